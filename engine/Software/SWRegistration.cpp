/*
 * The software engine's registration with the manager: its method callback,
 * its gestalt answers and its device check.
 */
#include "engine/Software/SoftwareEngine.h"

#include <string.h>

uint32_t KySWNoticeSlot1Permitted;

namespace {

const char kVendorName[] = "Tavrin Software";

enum : uint32_t {
    kOptionalFeatures = 0x1E003,
    kRevision = 3,
};

// Erases the function's type so that methods of different signatures fit one table; a caller must
// cast the pointer back to the method's real type before calling it.
template <typename F>
TKyEngineMethod iMethod(F f) {
    return reinterpret_cast<TKyEngineMethod>(f);
}

}  // namespace

TKyStatus KySWRegister(void) {
    TKyStatus status = KyRegisterEngine(KySWEngineGetMethod);
    // Cleared on every registration, whether or not the manager accepted the engine; the status is
    // passed on unchanged.
    KySWNoticeSlot1Permitted = 0;
    return status;
}

TKyStatus KySWEngineGetMethod(uint32_t tag, TKyEngineMethod *method) {
    // The tag is the index into this table, so the order must match the method tags' values, and a
    // new method has to go at the position of its tag.
    static const TKyEngineMethod kMethods[] = {
        iMethod(&KySWDrawPrivateNew),
        iMethod(&KySWDrawPrivateDelete),
        iMethod(&KySWEngineCheckDevice),
        iMethod(&KySWEngineGestalt),
        iMethod(&KySWTextureNew),
        iMethod(&KySWTextureDetach),
        iMethod(&KySWTextureDelete),
        iMethod(&KySWBitmapNew),
        iMethod(&KySWBitmapDetach),
        iMethod(&KySWBitmapDelete),
        iMethod(&KySWColorTableNew),
        iMethod(&KySWColorTableDelete),
        iMethod(&KySWTextureBindColorTable),
        iMethod(&KySWBitmapBindColorTable),
    };
    // A tag past the table's end leaves *method untouched.
    if (tag >= sizeof kMethods / sizeof kMethods[0]) return kKyStatusBadParameter;
    *method = kMethods[tag];
    return kKyStatusOK;
}

// The type of the answer depends on the selector: the vendor name is copied as characters, the
// others as one 32-bit value. Both go through memcpy, so answer needs no alignment. An unknown
// selector writes nothing.
TKyStatus KySWEngineGestalt(uint32_t selector, void *answer) {
    uint32_t value;
    switch (selector) {
        case kKyGestaltOptionalFeatures: value = kOptionalFeatures; break;
        case kKyGestaltRevision: value = kRevision; break;
        // Counts the characters without the terminator, 15 here, while kKyGestaltVendorName writes
        // 16 bytes, so a buffer needs one byte more than this answer.
        case kKyGestaltVendorNameLength: value = (uint32_t)strlen(kVendorName); break;
        case kKyGestaltFastFeatures:
        case kKyGestaltVendorID:
        case kKyGestaltEngineID:
        case kKyGestaltSelector8: value = 0; break;
        case kKyGestaltTextureMemory: {
            /* 64-bit machines can have more than a 32-bit answer holds */
            MEMORYSTATUS status;
            status.dwLength = sizeof status;
            GlobalMemoryStatus(&status);
            value = status.dwAvailPhys > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)status.dwAvailPhys;
            break;
        }
        case kKyGestaltVendorName: memcpy(answer, kVendorName, sizeof kVendorName); return kKyStatusOK;
        default: return kKyStatusUnknownSelector;
    }
    memcpy(answer, &value, sizeof value);
    return kKyStatusOK;
}

// Only memory devices have their pixel type checked; other device types are accepted here without
// a look at their format.
TKyStatus KySWEngineCheckDevice(const TKyDevice *device) {
    if (device->deviceType != kKyDeviceMemory) return kKyStatusOK;
    switch (device->memory.pixelType) {
        case kKyPixelARGB16:
        case kKyPixelARGB32:
        case kKyPixelRGB16_565:
        case kKyPixelRGB24: return kKyStatusOK;
        default: return kKyStatusBadParameter;
    }
}
