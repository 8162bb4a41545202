/*
 * The test engine: one source built into every engine plug-in of the
 * scenarios. Definitions give it a name, the ids, revision and fast
 * features of its engines, how many it registers from its entry (none, one
 * or more; an extra one that is refused), and whether its entry answers
 * failure. Its engines make contexts, textures and bitmaps of tokens, and
 * it reports what happens to it on the debugger output, where the tests
 * read it.
 */
#include "KYVEX.h"
#include "Kernel.h"

#include <stdio.h>
#include <string.h>

#ifndef KY_TEST_ENGINES
#define KY_TEST_ENGINES 1
#endif
#ifndef KY_TEST_FAST
#define KY_TEST_FAST 0
#endif
#ifndef KY_TEST_REFUSED_TOO
#define KY_TEST_REFUSED_TOO 0
#endif
#ifndef KY_TEST_ENTRY_FAILS
#define KY_TEST_ENTRY_FAILS 0
#endif

namespace {

/* Counts attaches since this copy of the library was mapped: it is 1 again
 * only after the library really was unloaded. */
int gAttaches;
char gToken[8];

void iSay(const char *what) {
    char line[160];
    snprintf(line, sizeof line, "%s: %s\n", KY_TEST_NAME, what);
    OutputDebugStringA(line);
}

/* Engine I of the library: ids KY_TEST_VENDOR and KY_TEST_ENGINE + I; the
 * refused extra one has the software engine's ids and an older revision. */
template <int I>
struct Engine {
    static constexpr bool kRefused = I == KY_TEST_ENGINES;

    static TKyStatus Gestalt(uint32_t selector, void *answer) {
        uint32_t value;
        switch (selector) {
            case kKyGestaltOptionalFeatures: value = 0; break;
            case kKyGestaltFastFeatures: value = KY_TEST_FAST; break;
            case kKyGestaltVendorID: value = kRefused ? 0 : KY_TEST_VENDOR; break;
            case kKyGestaltEngineID: value = kRefused ? 0 : KY_TEST_ENGINE + I; break;
            case kKyGestaltRevision: value = kRefused ? 1 : KY_TEST_REVISION; break;
            case kKyGestaltVendorName: snprintf(static_cast<char *>(answer), 32, "%s#%d", KY_TEST_NAME, I); return 0;
            default: return kKyStatusUnknownSelector;
        }
        memcpy(answer, &value, sizeof value);
        return kKyStatusOK;
    }
    static TKyStatus CheckDevice(const TKyDevice *) { return kKyStatusOK; }
    static TKyStatus PrivateNew(TKyDrawContext *context, const TKyDevice *, const TKyRect *, const TKyClip *,
                                uint32_t) {
        iSay("private new");
        context->drawPrivate = reinterpret_cast<TKyDrawPrivate *>(gToken);
        return kKyStatusOK;
    }
    static void PrivateDelete(TKyDrawPrivate *) { iSay("private delete"); }
    static TKyStatus TextureNew(uint32_t, TKyPixelType, const TKyImage *, TKyTexture **texture) {
        *texture = reinterpret_cast<TKyTexture *>(gToken + 1);
        return kKyStatusOK;
    }
    static TKyStatus TextureDetach(TKyTexture *) { return kKyStatusOK; }
    static void TextureDelete(TKyTexture *) { iSay("texture delete"); }
    static TKyStatus BitmapNew(uint32_t, TKyPixelType, const TKyImage *, TKyBitmap **bitmap) {
        *bitmap = reinterpret_cast<TKyBitmap *>(gToken + 2);
        return kKyStatusOK;
    }
    static TKyStatus BitmapDetach(TKyBitmap *) { return kKyStatusOK; }
    static void BitmapDelete(TKyBitmap *) { iSay("bitmap delete"); }

    /* Methods 0 to 9; no colour tables. */
    static TKyStatus GetMethod(uint32_t tag, TKyEngineMethod *method) {
        const TKyEngineMethod methods[10] = {
            reinterpret_cast<TKyEngineMethod>(&PrivateNew),    reinterpret_cast<TKyEngineMethod>(&PrivateDelete),
            reinterpret_cast<TKyEngineMethod>(&CheckDevice),   reinterpret_cast<TKyEngineMethod>(&Gestalt),
            reinterpret_cast<TKyEngineMethod>(&TextureNew),    reinterpret_cast<TKyEngineMethod>(&TextureDetach),
            reinterpret_cast<TKyEngineMethod>(&TextureDelete), reinterpret_cast<TKyEngineMethod>(&BitmapNew),
            reinterpret_cast<TKyEngineMethod>(&BitmapDetach),  reinterpret_cast<TKyEngineMethod>(&BitmapDelete),
        };
        if (tag >= 10) return kKyStatusBadParameter;
        *method = methods[tag];
        return kKyStatusOK;
    }

    static void Register() {
        char what[64];
        snprintf(what, sizeof what, "register %d -> %u", I, (unsigned)KyRegisterEngine(&GetMethod));
        iSay(what);
    }
};

void iRegisterAll(void) {
    if (KY_TEST_ENGINES > 0) Engine<0>::Register();
    if (KY_TEST_ENGINES > 1) Engine<1>::Register();
    if (KY_TEST_ENGINES > 2) Engine<2>::Register();
    if (KY_TEST_REFUSED_TOO) Engine<KY_TEST_ENGINES>::Register();
}

BOOL iEntry(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        char what[32];
        snprintf(what, sizeof what, "attach %d", ++gAttaches);
        iSay(what);
        iRegisterAll();
        return KY_TEST_ENTRY_FAILS ? FALSE : TRUE;
    }
    if (reason == DLL_PROCESS_DETACH) iSay("detach");
    return TRUE;
}

}  // namespace

ZP_MODULE_ENTRY(iEntry)
