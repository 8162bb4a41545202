/*
 * Engine choice and enumeration against a model written from the rules:
 * random sets of fake engines (enabled or not, accepting the device or not,
 * fast features, failing gestalts, device type 1 with its feature bit) under
 * random registry states, and the preference's own cases.
 */
#include "EngineTestSupport.h"

#include <algorithm>
#include <bit>
#include <random>

namespace {

/* What the model knows of one engine. */
struct ModelEngine {
    FakeEngine fake;
    // Kept beside the fake because the engine does not report it: the trial sets it through
    // KyEngineDisable, and eligibility needs both this flag and the fake's own answer.
    bool enabled;
};

// Only kUserKey and kMachineKeyOnly produce a preference in the model. A user key without values
// still hides the machine's values, and an id stored in eight bytes is not accepted.
enum RegistryState { kNoKey, kUserKey, kMachineKeyOnly, kUserKeyEmptyMachineNamed, kUserKeyWideValues };

struct Preference {
    RegistryState state;
    uint32_t vendorID, engineID;
};

// An engine whose vendor or engine id query fails can't be matched, even when its stored ids are
// equal. Each selector number is a bit position in failingSelectors.
bool ModelIds(const FakeEngine &f, uint32_t vendorID, uint32_t engineID) {
    const uint32_t idBits = 1u << kKyGestaltVendorID | 1u << kKyGestaltEngineID;
    return !(f.failingSelectors & idBits) && f.vendorID == vendorID && f.engineID == engineID;
}

// With a null device there is nothing to accept, so being enabled is enough.
bool ModelEligible(const ModelEngine &e, const TKyDevice *device) {
    return e.enabled && (!device || e.fake.acceptsDevice);
}

/* The engine the rules choose, as an index, or -1. */
int ModelChoose(const std::vector<ModelEngine> &engines, const TKyDevice *device, const Preference &preference) {
    const bool named = preference.state == kUserKey || preference.state == kMachineKeyOnly;
    if (named) {
        // The first engine with the named ids settles the search. If it is disabled or refuses the
        // device, the loop breaks and the choice falls through to the scoring below.
        for (size_t i = 0; i < engines.size(); ++i) {
            if (!ModelIds(engines[i].fake, preference.vendorID, preference.engineID)) continue;
            if (ModelEligible(engines[i], device)) return (int)i;
            break;
        }
    }
    // Starting at -1 lets an engine that scores 0 still be kept, so -1 comes back only when no
    // engine is eligible.
    int kept = -1, best = -1;
    for (size_t i = 0; i < engines.size(); ++i) {
        const FakeEngine &f = engines[i].fake;
        if (!ModelEligible(engines[i], device)) continue;
        // For device type 1 the first eligible engine with the 0x1000 bit wins at once, even over
        // an earlier one with a higher score. If selector 0 fails, the bit can't be known and the
        // engine is only scored.
        if (device && device->deviceType == kKyDeviceType1 && !(f.failingSelectors & 1u) &&
            (f.optionalFeatures & 0x1000))
            return (int)i;
        // The score is the number of fast feature bits, so 0x0B gives 3; a failure of selector 1
        // counts as 0. The strict comparison leaves a tie with the earlier engine.
        const int score = (f.failingSelectors & 2u) ? 0 : std::popcount(f.fastFeatures);
        if (score > best) {
            best = score;
            kept = (int)i;
        }
    }
    return kept;
}

// The chosen engine comes first and the other eligible ones follow in list order without repeating
// it: with 0, 2 and 3 eligible and 2 chosen, the order is 2, 0, 3.
std::vector<int> ModelEnumerate(const std::vector<ModelEngine> &engines, const TKyDevice *device,
                                const Preference &preference) {
    std::vector<int> order;
    const int first = ModelChoose(engines, device, preference);
    if (first < 0) return order;
    order.push_back(first);
    for (size_t i = 0; i < engines.size(); ++i)
        if ((int)i != first && ModelEligible(engines[i], device)) order.push_back((int)i);
    return order;
}

void SetPreference(const Preference &p) {
    const char *key = KY_PREFERENCE_KEY;
    // Same number as the 4-byte id, only stored in eight bytes, so nothing but the size can make
    // the value unacceptable.
    const uint64_t wide = p.vendorID;
    switch (p.state) {
        case kNoKey: break;
        case kUserKey:
            ZpRegistry_SetValue(HKEY_CURRENT_USER, key, "VendorID", REG_DWORD, &p.vendorID, 4);
            ZpRegistry_SetValue(HKEY_CURRENT_USER, key, "EngineID", REG_DWORD, &p.engineID, 4);
            break;
        // Stored as REG_BINARY rather than REG_DWORD, yet the model expects it to count: the size
        // of a value matters, not its type.
        case kMachineKeyOnly:
            ZpRegistry_SetValue(HKEY_LOCAL_MACHINE, key, "VendorID", REG_BINARY, &p.vendorID, 4);
            ZpRegistry_SetValue(HKEY_LOCAL_MACHINE, key, "EngineID", REG_BINARY, &p.engineID, 4);
            break;
        case kUserKeyEmptyMachineNamed:
            ZpRegistry_CreateKey(HKEY_CURRENT_USER, key);
            ZpRegistry_SetValue(HKEY_LOCAL_MACHINE, key, "VendorID", REG_DWORD, &p.vendorID, 4);
            ZpRegistry_SetValue(HKEY_LOCAL_MACHINE, key, "EngineID", REG_DWORD, &p.engineID, 4);
            break;
        // Only the vendor id is too wide here; one unacceptable value is enough to drop the whole
        // preference.
        case kUserKeyWideValues:
            ZpRegistry_SetValue(HKEY_CURRENT_USER, key, "VendorID", REG_BINARY, &wide, 8);
            ZpRegistry_SetValue(HKEY_CURRENT_USER, key, "EngineID", REG_DWORD, &p.engineID, 4);
            break;
    }
}

using ChoiceTest = ManagerTest;

TEST_F(ChoiceTest, ChoiceAndEnumerationFollowTheRulesOverRandomEngineSets) {
    // A fixed seed repeats the same trials on every run, so the trial number in a failure message
    // leads back to its case.
    std::mt19937 random(19);
    TKyDevice memory = MemoryDevice(nullptr, 0, kKyPixelARGB32);
    TKyDevice type1{};
    type1.deviceType = kKyDeviceType1;
    const TKyDevice *devices[] = {nullptr, &memory, &type1};
    for (int trial = 0; trial < 400; ++trial) {
        // Engines and registry values left from the trial before would shift the list positions
        // and the preference that the model works with.
        KyMgrReset();
        ZpRegistry_Clear();
        std::vector<ModelEngine> engines(1 + random() % 6);
        for (size_t i = 0; i < engines.size(); ++i) {
            FakeEngine &f = engines[i].fake;
            /* ids from a small range, kept apart: the registration of equal ids is tested elsewhere */
            f.vendorID = (uint32_t)i % 3;
            // The index keeps each pair of ids distinct although vendor ids repeat from the fourth
            // engine on: engine 4 has vendor 1 and engine id 4.
            f.engineID = (uint32_t)i;
            // Combining two draws sets each of the eight bits about one time in four, so scores
            // stay low and ties are frequent.
            f.fastFeatures = random() & random() & 0xFF;
            f.optionalFeatures = (random() % 3 == 0) ? 0x1000 : 0;
            f.acceptsDevice = random() % 4 != 0;
            engines[i].enabled = random() % 4 != 0;
            gFakes[i] = f;
            ASSERT_EQ(RegisterFake((int)i), kKyStatusOK);
            if (!engines[i].enabled) KyEngineDisable(f.vendorID, f.engineID);
            /* failures that start after registration */
            const uint32_t failing = (random() % 5 == 0 ? 1u : 0) | (random() % 5 == 0 ? 2u : 0) |
                                     (random() % 8 == 0 ? 1u << kKyGestaltEngineID : 0);
            // The live fake and the model's copy must get the same mask, or the two would judge
            // different engines. It comes after KyEngineDisable, which finds its engine by id.
            gFakes[i].failingSelectors = f.failingSelectors = failing;
        }
        // With four engines, 4 gives vendor 7, which no engine has because their vendor ids are 0
        // to 2.
        const size_t named = random() % (engines.size() + 1); /* one past the end names no engine */
        const Preference preference{RegistryState(random() % 5), named < engines.size() ? (uint32_t)named % 3 : 7,
                                    (uint32_t)named};
        SetPreference(preference);
        const TKyDevice *device = devices[random() % 3];

        // Positions in the manager's list stand for model indices, which holds because engines are
        // listed in the order they were registered.
        std::vector<TKyEngine *> listed;
        for (TKyEngine *e = KyMgrGlobals.head; e; e = e->next) listed.push_back(e);
        std::vector<int> got;
        // The size limit ends an enumeration that runs in a circle, yet lets one entry too many
        // through so that the comparison fails.
        for (TKyEngine *e = KyDeviceGetFirstEngine(device); e && got.size() <= engines.size();
             e = KyDeviceGetNextEngine(device, e))
            got.push_back((int)(std::find(listed.begin(), listed.end(), e) - listed.begin()));
        const std::vector<int> expected = ModelEnumerate(engines, device, preference);
        ASSERT_EQ(got, expected) << "trial " << trial << ": " << engines.size() << " engines, registry state "
                                 << preference.state << " naming " << named << ", device "
                                 << (device ? (int)device->deviceType : -1);
        EXPECT_EQ(ZpRegistry_OpenKeyCount(), 0u) << "the key is closed again";
    }
}

// The preferred engine is expected only when the preference counts; in the other cases the choice
// falls back to the first engine, so the result shows whether the preference was taken.
TEST_F(ChoiceTest, APreferenceCountsOnlyForAnUsableEngineNamedByFourByteValues) {
    gFakes[0] = Fake(1, 1, 1, 0xFF);
    gFakes[1] = Fake(5, 6, 1, 0x01);
    ASSERT_EQ(RegisterFake(0), kKyStatusOK);
    ASSERT_EQ(RegisterFake(1), kKyStatusOK);
    TKyEngine *fast = KyMgrGlobals.head, *preferred = fast->next;
    const uint32_t vendor = 5, engine = 6;
    // These hold the same numbers as vendor and engine above, so only their size sets those cases
    // apart.
    const uint16_t shortVendor = 5;
    const uint64_t wideEngine = 6;
    struct Case {
        const char *what;
        const void *vendorValue;
        DWORD vendorSize;
        const void *engineValue;
        DWORD engineSize;
        bool disabled;
        bool refuses;
        TKyEngine *chosen;
    };
    const Case cases[] = {
        {"named by 4-byte values", &vendor, 4, &engine, 4, false, false, preferred},
        {"a 2-byte vendor id", &shortVendor, 2, &engine, 4, false, false, fast},
        {"an 8-byte engine id", &vendor, 4, &wideEngine, 8, false, false, fast},
        {"the preferred engine disabled", &vendor, 4, &engine, 4, true, false, fast},
        {"the preferred engine refusing the device", &vendor, 4, &engine, 4, false, true, fast},
    };
    TKyDevice device = MemoryDevice(nullptr, 0, kKyPixelARGB32);
    for (const Case &c : cases) {
        ZpRegistry_Clear();
        ZpRegistry_SetValue(HKEY_CURRENT_USER, KY_PREFERENCE_KEY, "VendorID", REG_DWORD, c.vendorValue, c.vendorSize);
        ZpRegistry_SetValue(HKEY_CURRENT_USER, KY_PREFERENCE_KEY, "EngineID", REG_DWORD, c.engineValue, c.engineSize);
        // Both settings are written for each case, not just when true, so that the refusing case
        // does not inherit the disabled state of the one before it.
        preferred->enabled = c.disabled ? 0 : 1;
        gFakes[1].acceptsDevice = !c.refuses;
        EXPECT_EQ(KyDeviceGetFirstEngine(&device), c.chosen) << c.what;
    }
}

}  // namespace
