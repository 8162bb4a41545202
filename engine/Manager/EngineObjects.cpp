/*
 * Textures, bitmaps and colour tables: the exports forward to the engine's
 * methods, and the manager remembers which engine methods made each live
 * object, so that it is detached, bound and deleted by the same code even
 * after a newer revision of its engine has taken the engine's place.
 */
#include "engine/Manager/Manager.h"

#include "engine/Manager/Memory.h"

namespace {

bool iPixelType_Indexed(TKyPixelType pixelType) {
    return pixelType == kKyPixelIndexed4 || pixelType == kKyPixelIndexed8;
}

KyMgrObject *iObject_Find(KyMgrObjectKind kind, const void *object) {
    for (KyMgrObject *o = KyMgrGlobals.objects; o; o = o->next)
        if (o->kind == kind && o->object == object) return o;
    return nullptr;
}

/* The engine whose methods made the object, or the one given for an object
 * the manager does not know. */
TKyEngine *iObject_Maker(KyMgrObjectKind kind, const void *object, TKyEngine *given) {
    KyMgrObject *known = iObject_Find(kind, object);
    return known ? known->maker : given;
}

bool iObject_Track(KyMgrObjectKind kind, void *object, TKyEngine *maker) {
    KyMgrObject *record = static_cast<KyMgrObject *>(KyMgrAllocate(sizeof(KyMgrObject)));
    if (!record) return false;
    *record = KyMgrObject{kind, object, maker, KyMgrGlobals.objects};
    KyMgrGlobals.objects = record;
    KyMgrHoldMaker(maker);
    return true;
}

/* Calls a method of the engine that made the object, or 3 when it has none. */
template <typename Object, typename Method, typename... Arguments>
TKyStatus iObject_Call(KyMgrObjectKind kind, Object *object, TKyEngine *engine, Method TKyEngine::*method,
                       Arguments... arguments) {
    TKyEngine *maker = iObject_Maker(kind, object, engine);
    if (!(maker->*method)) return kKyStatusUnsupported;
    return (maker->*method)(object, arguments...);
}

/* Unlinks the object's record; answers its maker (NULL when unknown), which
 * the caller releases once the object is deleted. */
TKyEngine *iObject_Forget(KyMgrObjectKind kind, const void *object) {
    for (KyMgrObject **p = &KyMgrGlobals.objects; *p; p = &(*p)->next) {
        KyMgrObject *record = *p;
        if (record->kind != kind || record->object != object) continue;
        *p = record->next;
        TKyEngine *maker = record->maker;
        KyMgrFree(record);
        return maker;
    }
    return nullptr;
}

/* Deletes an object through its maker's method, then lets the maker go. */
template <typename Object, typename DeleteMethod>
void iObject_Delete(KyMgrObjectKind kind, Object *object, TKyEngine *engine, DeleteMethod TKyEngine::*method) {
    TKyEngine *maker = iObject_Forget(kind, object);
    TKyEngine *by = maker ? maker : engine;
    if (by->*method) (by->*method)(object);
    if (maker) KyMgrReleaseMaker(maker);
}

/* After the engine made an object: remember it, or (out of memory) delete
 * it again and answer 2. */
template <typename Object, typename DeleteMethod>
TKyStatus iObject_Made(KyMgrObjectKind kind, TKyStatus status, Object **object, TKyEngine *engine,
                       DeleteMethod TKyEngine::*method) {
    if (status != kKyStatusOK || !*object || iObject_Track(kind, *object, engine)) return status;
    if (engine->*method) (engine->*method)(*object);
    *object = nullptr;
    return kKyStatusOutOfMemory;
}

}  // namespace

extern "C" {

TKyStatus KyColorTableNew(TKyEngine *engine, uint32_t tableType, const uint32_t *pixelData, uint32_t transparentIndex,
                          TKyColorTable **colorTable) {
    if (!engine->colorTableNew) return kKyStatusUnsupported;
    TKyStatus status = engine->colorTableNew(tableType, pixelData, transparentIndex, colorTable);
    return iObject_Made(kKyMgrColorTable, status, colorTable, engine, &TKyEngine::colorTableDelete);
}

void KyColorTableDelete(TKyEngine *engine, TKyColorTable *colorTable) {
    iObject_Delete(kKyMgrColorTable, colorTable, engine, &TKyEngine::colorTableDelete);
}

TKyStatus KyTextureNew(TKyEngine *engine, uint32_t flags, TKyPixelType pixelType, const TKyImage *images,
                       TKyTexture **texture) {
    if ((iPixelType_Indexed(pixelType) && !engine->colorTableNew) || !engine->textureNew) {
        *texture = nullptr;
        return kKyStatusUnsupported;
    }
    TKyStatus status = engine->textureNew(flags, pixelType, images, texture);
    return iObject_Made(kKyMgrTexture, status, texture, engine, &TKyEngine::textureDelete);
}

TKyStatus KyTextureDetach(TKyEngine *engine, TKyTexture *texture) {
    return iObject_Call(kKyMgrTexture, texture, engine, &TKyEngine::textureDetach);
}

void KyTextureDelete(TKyEngine *engine, TKyTexture *texture) {
    iObject_Delete(kKyMgrTexture, texture, engine, &TKyEngine::textureDelete);
}

TKyStatus KyTextureBindColorTable(TKyEngine *engine, TKyTexture *texture, TKyColorTable *colorTable) {
    return iObject_Call(kKyMgrTexture, texture, engine, &TKyEngine::textureBindColorTable, colorTable);
}

TKyStatus KyBitmapNew(TKyEngine *engine, uint32_t flags, TKyPixelType pixelType, const TKyImage *image,
                      TKyBitmap **bitmap) {
    if (iPixelType_Indexed(pixelType) && !engine->colorTableNew) return kKyStatusUnsupported;
    if (!engine->bitmapNew) return kKyStatusUnsupported;
    TKyStatus status = engine->bitmapNew(flags, pixelType, image, bitmap);
    return iObject_Made(kKyMgrBitmap, status, bitmap, engine, &TKyEngine::bitmapDelete);
}

TKyStatus KyBitmapDetach(TKyEngine *engine, TKyBitmap *bitmap) {
    return iObject_Call(kKyMgrBitmap, bitmap, engine, &TKyEngine::bitmapDetach);
}

void KyBitmapDelete(TKyEngine *engine, TKyBitmap *bitmap) {
    iObject_Delete(kKyMgrBitmap, bitmap, engine, &TKyEngine::bitmapDelete);
}

TKyStatus KyBitmapBindColorTable(TKyEngine *engine, TKyBitmap *bitmap, TKyColorTable *colorTable) {
    return iObject_Call(kKyMgrBitmap, bitmap, engine, &TKyEngine::bitmapBindColorTable, colorTable);
}

}  // extern "C"
