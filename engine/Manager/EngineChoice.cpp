/*
 * Choosing an engine for a device: the preference the registry names, else
 * the eligible engine with the most fast features (the first of equals),
 * and the enumeration that yields the chosen engine first and then every
 * other eligible engine in list order.
 */
#include "engine/Manager/Manager.h"

#include "Registry.h"

#include <bit>

namespace {

/* Enabled, and willing to draw to the device when one is given. */
bool iEngine_Eligible(const TKyEngine *engine, const TKyDevice *device) {
    return engine->enabled == 1 && (!device || KyMgrCheckDevice(engine, device) == kKyStatusOK);
}

/* A preference id counts only as a 4-byte value. */
bool iPreference_Read(HKEY key, const char *name, uint32_t *value) {
    DWORD word = 0, size = sizeof word;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE *>(&word), &size) != ERROR_SUCCESS)
        return false;
    *value = word;
    return size == sizeof word;
}

}  // namespace

uint32_t KyMgrCountBits(uint32_t word) { return (uint32_t)std::popcount(word); }

TKyEngine *KyMgrPreferredEngine(const TKyDevice *device) {
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, KY_PREFERENCE_KEY, &key) != ERROR_SUCCESS &&
        RegOpenKeyA(HKEY_LOCAL_MACHINE, KY_PREFERENCE_KEY, &key) != ERROR_SUCCESS)
        return nullptr;
    uint32_t vendorID = 0, engineID = 0;
    bool named = iPreference_Read(key, "VendorID", &vendorID) && iPreference_Read(key, "EngineID", &engineID);
    RegCloseKey(key);
    if (!named) return nullptr;
    TKyEngine *engine = KyMgrFindEngine(vendorID, engineID);
    return engine && iEngine_Eligible(engine, device) ? engine : nullptr;
}

TKyEngine *KyMgrChooseEngine(const TKyDevice *device) {
    if (TKyEngine *preferred = KyMgrPreferredEngine(device)) return preferred;
    TKyEngine *kept = nullptr;
    int64_t best = -1;
    for (TKyEngine *e = KyMgrGlobals.head; e; e = e->next) {
        if (!iEngine_Eligible(e, device)) continue;
        if (device && device->deviceType == kKyDeviceType1) {
            uint32_t features = 0;
            if (e->gestalt(kKyGestaltOptionalFeatures, &features) == kKyStatusOK &&
                (features & kKyOptionalFeatureDeviceType1))
                return e;
        }
        uint32_t fast = 0;
        int64_t score = e->gestalt(kKyGestaltFastFeatures, &fast) == kKyStatusOK ? KyMgrCountBits(fast) : 0;
        if (score > best) {
            best = score;
            kept = e;
        }
    }
    return kept;
}

extern "C" {

TKyEngine *KyDeviceGetFirstEngine(const TKyDevice *device) { return KyMgrChooseEngine(device); }

TKyEngine *KyDeviceGetNextEngine(const TKyDevice *device, TKyEngine *engine) {
    TKyEngine *first = KyMgrChooseEngine(device);
    TKyEngine *e = engine == first ? KyMgrGlobals.head : engine ? engine->next : nullptr;
    for (; e; e = e->next)
        if (e != first && iEngine_Eligible(e, device)) return e;
    return nullptr;
}

}  // extern "C"
