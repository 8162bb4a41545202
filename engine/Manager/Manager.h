/*
 * The engine manager's own records: the engine record and the list it sits
 * in, the manager's side of a draw context, the live textures, bitmaps and
 * colour tables, the plug-in load state, and the internal operations that
 * the manager's files share.
 */
#ifndef KY_MANAGER_H
#define KY_MANAGER_H

#include "KYVEX.h"
#include "Kernel.h"

/* One registered engine. The fields up to `library` are the engine's record;
 * the rest is the manager's accounting. */
struct TKyEngine {
    TKyEngine *next;
    TKyEngineMethodCallback getMethod;
    TKyPrivateNewMethod privateNew; /* 0 */
    TKyPrivateDeleteMethod privateDelete; /* 1 */
    TKyCheckDeviceMethod checkDevice; /* 2 */
    TKyGestaltMethod gestalt; /* 3 */
    TKyColorTableNewMethod colorTableNew; /* 10 */
    TKyColorTableDeleteMethod colorTableDelete; /* 11 */
    TKyTextureNewMethod textureNew; /* 4 */
    TKyTextureDetachMethod textureDetach; /* 5 */
    TKyTextureDeleteMethod textureDelete; /* 6 */
    TKyTextureBindColorTableMethod textureBindColorTable; /* 12 */
    TKyBitmapNewMethod bitmapNew; /* 7 */
    TKyBitmapDetachMethod bitmapDetach; /* 8 */
    TKyBitmapDeleteMethod bitmapDelete; /* 9 */
    TKyBitmapBindColorTableMethod bitmapBindColorTable; /* 13 */
    uint32_t enabled;
    uint32_t fromPlugin;
    HMODULE library;
    /* The plug-in load that registered these methods (0: none): every engine
     * of a load gets the load's library. */
    uint32_t loadSerial;
    /* Contexts, textures, bitmaps and colour tables made with these methods
     * and not yet deleted. */
    uint32_t liveObjects;
    /* 1 for a copy that a newer registration left behind: it is in the list
     * of retired engines, keeping the old methods (and their library) for
     * its live objects until the last of them is deleted. */
    uint32_t retired;
};

/* A draw context as the manager keeps it: the client's record first. */
struct KyMgrContext {
    TKyDrawContext context;
    TKyEngine *maker; /* whose methods made it and delete it */
    /* The arrays the default submit methods recorded, with their counts. */
    const TKyVertexGouraud *submittedGouraud;
    uint32_t gouraudCount;
    const TKyVertexTexture *submittedTexture;
    uint32_t textureCount;
};

inline KyMgrContext *KyMgrContextOf(TKyDrawContext *drawContext) {
    return reinterpret_cast<KyMgrContext *>(drawContext);
}

/* A live texture, bitmap or colour table and the engine methods it was made with. */
enum KyMgrObjectKind : uint32_t { kKyMgrTexture = 0, kKyMgrBitmap = 1, kKyMgrColorTable = 2 };
struct KyMgrObject {
    KyMgrObjectKind kind;
    void *object;
    TKyEngine *maker;
    KyMgrObject *next;
};

struct KyMgrLoad {
    uint32_t loading; /* a plug-in library is being loaded */
    TKyStatus result; /* non-zero until an engine registers during the load */
    TKyEngine *engine; /* registered last during the load */
    uint32_t serial; /* of the load under way, or of the last one */
};

struct KyMgrState {
    TKyEngine *head;
    TKyEngine *tail;
    TKyEngine *retired;
    TKyDrawContext *contexts; /* live, newest first */
    KyMgrObject *objects;
    HMODULE module;
    KyMgrLoad load;
};

extern KyMgrState KyMgrGlobals;

/* The registry key that names the preferred engine. */
#define KY_PREFERENCE_KEY "Software\\Tavrin\\Velograph3D Kyvex\\1.5"

/* Library entry and start. */
BOOL KyMgrDllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
void KyMgrStartup(void);
void KyMgrLoadPlugins(void);

/* The engine list. */
TKyEngine *KyMgrFindEngine(uint32_t vendorID, uint32_t engineID);
TKyEngine *KyMgrChooseEngine(const TKyDevice *device);
TKyEngine *KyMgrPreferredEngine(const TKyDevice *device);
uint32_t KyMgrCountBits(uint32_t word);
/* Method 2 of the engine, or 3 when it has none. */
TKyStatus KyMgrCheckDevice(const TKyEngine *engine, const TKyDevice *device);
/* Frees the engine's plug-in library unless another engine, registered or
 * retired, comes from it; the engine forgets it either way. */
void KyMgrFreePlugin(TKyEngine *engine);
/* Forgets the engines that the plug-in load `serial` registered: their
 * library failed its entry and is gone. */
void KyMgrDropLoad(uint32_t serial);

/* Live objects: one more or one less made with the maker's methods. A
 * retired maker whose last object goes is released with its library. */
void KyMgrHoldMaker(TKyEngine *maker);
void KyMgrReleaseMaker(TKyEngine *maker);

/* The manager's default for a draw-method tag (0 to 23). */
TKyDrawMethod KyMgrDefaultMethod(uint32_t tag);

/* Whether the context's vertex array is the one a default submit method
 * recorded, and then its count: a mesh skips the triangles that index at or
 * past it. An array an engine's own submit method set has no count. */
inline bool KyMgrSubmittedGouraudCount(TKyDrawContext *drawContext, uint32_t *count) {
    const KyMgrContext *record = KyMgrContextOf(drawContext);
    *count = record->gouraudCount;
    return drawContext->gouraudVertices == record->submittedGouraud;
}
inline bool KyMgrSubmittedTextureCount(TKyDrawContext *drawContext, uint32_t *count) {
    const KyMgrContext *record = KyMgrContextOf(drawContext);
    *count = record->textureCount;
    return drawContext->textureVertices == record->submittedTexture;
}

/* Test hook: forgets every engine, context, object and retired engine
 * (nothing is called and no library is freed). */
void KyMgrReset(void);

#endif
