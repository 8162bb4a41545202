/*
 * The fake engines of the engine layer's tests: one set of methods per
 * table entry, made from templates so that each fake has callbacks of its
 * own, as real engines do.
 */
#include "EngineTestSupport.h"

#include <string.h>

#include <array>
#include <utility>

// Supplies numbered fake engines that record requests and hand out addresses in place of real
// objects. RegisterFake gives the manager one callback per index; that callback returns the fake's
// methods by tag, and each method finds its settings in gFakes by the index compiled into it. The
// settings are read at the time of the call, so a test can change them between calls. Made objects
// are addresses inside gTokens, which FakeObject recomputes for comparison.
FakeEngine gFakes[kFakeEngines];
// Lines stand in call order. Gestalt, device checks and method lookups leave none.
std::vector<std::string> gFakeLog;

namespace {

// Only the addresses matter. Offset 0 is the draw private and objects start at offset 1, so a
// serial must stay below 63.
char gTokens[kFakeEngines][64];

void Log(int index, const char *what) { gFakeLog.push_back(std::to_string(index) + ": " + what); }

// The methods receive no engine argument that could tell the fakes apart, so the index has to be
// part of the type.
template <int I>
struct Fake {
    // Writes four bytes on success and leaves the answer untouched on failure. Selectors outside
    // the switch, the vendor name among them, are unknown.
    static TKyStatus Gestalt(uint32_t selector, void *answer) {
        const FakeEngine &f = gFakes[I];
        // The range check comes first because shifting a 32-bit value by 32 or more is undefined.
        // A mask of 4 fails selector 2.
        if (selector < 32 && (f.failingSelectors & (1u << selector))) return kKyStatusUnknownSelector;
        uint32_t value;
        switch (selector) {
            case kKyGestaltOptionalFeatures: value = f.optionalFeatures; break;
            case kKyGestaltFastFeatures: value = f.fastFeatures; break;
            case kKyGestaltVendorID: value = f.vendorID; break;
            case kKyGestaltEngineID: value = f.engineID; break;
            case kKyGestaltRevision: value = f.revision; break;
            default: return kKyStatusUnknownSelector;
        }
        memcpy(answer, &value, sizeof value);
        return kKyStatusOK;
    }
    static TKyStatus CheckDevice(const TKyDevice *) {
        return gFakes[I].acceptsDevice ? kKyStatusOK : kKyStatusBadParameter;
    }
    static TKyStatus PrivateNew(TKyDrawContext *context, const TKyDevice *, const TKyRect *, const TKyClip *,
                                uint32_t) {
        Log(I, "private new");
        // Registration comes before the status check, so a fake set to fail has already registered
        // its draw methods and logged the call.
        for (const auto &registration : gFakes[I].drawMethods)
            KyRegisterDrawMethod(context, registration.first, registration.second);
        if (gFakes[I].privateNewStatus != kKyStatusOK) return gFakes[I].privateNewStatus;
        context->drawPrivate = reinterpret_cast<TKyDrawPrivate *>(gTokens[I]);
        return kKyStatusOK;
    }
    static void PrivateDelete(TKyDrawPrivate *) { Log(I, "private delete"); }
    // Equal serials give equal addresses, so two textures of one fake cannot be told apart.
    static void *NewObject(int serial) { return gTokens[I] + 1 + serial; }
    static TKyStatus TextureNew(uint32_t, TKyPixelType, const TKyImage *, TKyTexture **texture) {
        Log(I, "texture new");
        *texture = static_cast<TKyTexture *>(NewObject(1));
        return kKyStatusOK;
    }
    static TKyStatus TextureDetach(TKyTexture *) {
        Log(I, "texture detach");
        return kKyStatusOK;
    }
    static void TextureDelete(TKyTexture *) { Log(I, "texture delete"); }
    static TKyStatus BitmapNew(uint32_t, TKyPixelType, const TKyImage *, TKyBitmap **bitmap) {
        Log(I, "bitmap new");
        *bitmap = static_cast<TKyBitmap *>(NewObject(2));
        return kKyStatusOK;
    }
    static TKyStatus BitmapDetach(TKyBitmap *) {
        Log(I, "bitmap detach");
        return kKyStatusOK;
    }
    static void BitmapDelete(TKyBitmap *) { Log(I, "bitmap delete"); }
    static TKyStatus ColorTableNew(uint32_t, const uint32_t *, uint32_t, TKyColorTable **table) {
        Log(I, "color table new");
        *table = static_cast<TKyColorTable *>(NewObject(3));
        return kKyStatusOK;
    }
    static void ColorTableDelete(TKyColorTable *) { Log(I, "color table delete"); }
    static TKyStatus TextureBind(TKyTexture *, TKyColorTable *) {
        Log(I, "texture bind");
        return kKyStatusOK;
    }
    static TKyStatus BitmapBind(TKyBitmap *, TKyColorTable *) {
        Log(I, "bitmap bind");
        return kKyStatusOK;
    }

    // A refused tag leaves the method pointer unwritten. A mask of 0x3FFB, for example, withholds
    // only tag 2, the device check.
    static TKyStatus GetMethod(uint32_t tag, TKyEngineMethod *method) {
        if (tag >= 14 || !(gFakes[I].answeredMethods & (1u << tag))) return kKyStatusBadParameter;
        // The position in this array is the tag, so the order must follow the tag numbering.
        const TKyEngineMethod methods[14] = {
            reinterpret_cast<TKyEngineMethod>(&PrivateNew),    reinterpret_cast<TKyEngineMethod>(&PrivateDelete),
            reinterpret_cast<TKyEngineMethod>(&CheckDevice),   reinterpret_cast<TKyEngineMethod>(&Gestalt),
            reinterpret_cast<TKyEngineMethod>(&TextureNew),    reinterpret_cast<TKyEngineMethod>(&TextureDetach),
            reinterpret_cast<TKyEngineMethod>(&TextureDelete), reinterpret_cast<TKyEngineMethod>(&BitmapNew),
            reinterpret_cast<TKyEngineMethod>(&BitmapDetach),  reinterpret_cast<TKyEngineMethod>(&BitmapDelete),
            reinterpret_cast<TKyEngineMethod>(&ColorTableNew), reinterpret_cast<TKyEngineMethod>(&ColorTableDelete),
            reinterpret_cast<TKyEngineMethod>(&TextureBind),   reinterpret_cast<TKyEngineMethod>(&BitmapBind),
        };
        *method = methods[tag];
        return kKyStatusOK;
    }
};

template <size_t... I>
constexpr auto MakeCallbacks(std::index_sequence<I...>) {
    // Expands to one callback per index, from Fake<0> to Fake<7>.
    return std::array<TKyEngineMethodCallback, sizeof...(I)>{&Fake<(int)I>::GetMethod...};
}

}  // namespace

// The table is built on first use. The index is not checked and must lie from 0 to 7.
TKyEngineMethodCallback FakeCallback(int index) {
    static const auto kCallbacks = MakeCallbacks(std::make_index_sequence<kFakeEngines>{});
    return kCallbacks[(size_t)index];
}

TKyStatus RegisterFake(int index) { return KyRegisterEngine(FakeCallback(index)); }

// Must match NewObject: serial 1 is the texture, 2 the bitmap and 3 the colour table.
void *FakeObject(int index, int serial) { return gTokens[index] + 1 + serial; }
