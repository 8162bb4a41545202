/*
 * Public draw contexts: made by an engine's method 0 with every slot it
 * leaves empty given the manager's default, kept in the list of live
 * contexts, and deleted through the methods of the engine that made them.
 */
#include "engine/Manager/Manager.h"

#include "engine/Manager/Memory.h"

extern "C" {

TKyStatus KyDrawContextNew(const TKyDevice *device, const TKyRect *rect, const TKyClip *clip, TKyEngine *engine,
                           uint32_t flags, TKyDrawContext **drawContext) {
    if (!drawContext) return kKyStatusBadParameter;
    *drawContext = nullptr;
    // The output is already null at this point, so every failure return below leaves the caller
    // with a null context.
    if (!engine) return kKyStatusBadParameter;
    if (!engine->privateNew) return kKyStatusUnsupported;
    KyMgrContext *record = static_cast<KyMgrContext *>(KyMgrAllocate(sizeof(KyMgrContext)));
    if (!record) return kKyStatusOutOfMemory;
    TKyDrawContext *context = &record->context;
    context->version = kKyDrawContextVersion;
    context->engine = engine;
    // Deletion goes by maker, not by context->engine: when a newer revision takes the engine's
    // record, iEngine_Vacate points maker at the retired copy that keeps the old methods.
    record->maker = engine;
    TKyStatus status = engine->privateNew(context, device, rect, clip, flags);
    // The record is neither linked nor counted yet, so freeing it undoes everything done here;
    // privateDelete is not called.
    if (status != kKyStatusOK) {
        KyMgrFree(record);
        return status;
    }
    // This follows privateNew so that the methods the engine set there are kept and only null
    // slots get a default.
    for (uint32_t tag = 0; tag < kKyDrawMethodCount; ++tag)
        if (!context->methods[tag]) context->methods[tag] = KyMgrDefaultMethod(tag);
    context->next = KyMgrGlobals.contexts;
    KyMgrGlobals.contexts = context;
    KyMgrHoldMaker(engine);
    *drawContext = context;
    return kKyStatusOK;
}

void KyDrawContextDelete(TKyDrawContext *drawContext) {
    // A context that is not in the list, null included, matches nothing and the call does nothing.
    for (TKyDrawContext **p = &KyMgrGlobals.contexts; *p; p = &(*p)->next) {
        if (*p != drawContext) continue;
        *p = drawContext->next;
        KyMgrContext *record = KyMgrContextOf(drawContext);
        // The maker is read before its record is freed, and released last because that may unload
        // the library that holds privateDelete.
        TKyEngine *maker = record->maker;
        if (maker->privateDelete) maker->privateDelete(drawContext->drawPrivate);
        KyMgrFree(record);
        KyMgrReleaseMaker(maker);
        return;
    }
}

TKyStatus KyRegisterDrawMethod(TKyDrawContext *drawContext, uint32_t tag, TKyDrawMethod method) {
    if (!drawContext || tag >= kKyDrawMethodCount) return kKyStatusBadParameter;
    drawContext->methods[tag] = method;
    return kKyStatusOK;
}

}  // extern "C"
