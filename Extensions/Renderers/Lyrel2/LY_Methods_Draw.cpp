/*
 * Engine draw contexts per draw region: the engine chosen for each region's
 * device, the device record by draw context kind, the context flags and the
 * renderer's notices, the contexts kept in a list per engine and rebuilt
 * when the draw context or an engine setting changes, and each region's
 * frame: clear colour and render start at pass start, render end and the
 * step to the next region at pass end, flush, abort and sync.
 */
#include "LY_Methods.h"

#include <math.h>

namespace {

/* Validation flags that make the contexts be rebuilt: double buffer, the
 * pane's place and size (0x2, 0x20), device, size, and the two bits a new
 * or invalidated draw context has. */
constexpr uint32_t kRebuildFlags = 0xEA3u;
/* A region's renderer-private value: its region index (engine index << 16 |
 * context index) plus one, so that 0 names no context. */
constexpr uint32_t kNoRegionIndex = 0xFFFFFFFFu;

// Engine 1 with context 2 gives 0x00010002, which the region holds as 0x00010003. iEngineEntry and
// LYiDraw_ContextNew keep both parts at 0xFFFE or less, so no index equals kNoRegionIndex and
// adding one cannot wrap to 0.
uint32_t iRegionIndex(uint32_t engineIndex, uint32_t contextIndex) { return (engineIndex << 16) | contextIndex; }

/* The region index a region holds, or kNoRegionIndex. */
uint32_t iRegion_GetIndex(TVgXDrawRegion region) {
    // A failed read counts the same as an empty value, and the caller then treats the region as
    // having no context.
    void *value = NULL;
    if (VgXDrawRegion_GetRendererPrivate(region, &value) != kVgSuccess || value == NULL) return kNoRegionIndex;
    return (uint32_t)(uintptr_t)value - 1;
}

// The region's private value is a number and not a pointer to memory, so there is nothing to free.
void LYiDraw_RegionPrivateDelete(void *) {}

/* A region the renderer draws into: active, and not wholly hidden (such a
 * region gets no engine draw context). */
bool iRegion_IsDrawn(TVgXDrawRegion region) {
    TVgBoolean active = kVgFalse;
    if (VgXDrawRegion_IsActive(region, &active) != kVgSuccess || !active) return false;
    TVgXClipMaskState clip = kVgXClipMaskStateUnclipped;
    // A region whose clip state cannot be read counts as visible.
    return VgXDrawRegion_GetClipFlags(region, &clip) != kVgSuccess || clip != kVgXClipMaskStateHidden;
}

// Does not look at the clip state, so it can be asked before the region is started.
bool iRegion_IsActive(TVgXDrawRegion region) {
    TVgBoolean active = kVgFalse;
    return VgXDrawRegion_IsActive(region, &active) == kVgSuccess && active;
}

// A failed call ends the walk just as the last region does.
TVgXDrawRegion iRegion_Next(TVgXDrawRegion region) {
    TVgXDrawRegion next = NULL;
    if (VgXDrawRegion_GetNextRegion(region, &next) != kVgSuccess) return NULL;
    return next;
}

TVgXDrawRegion iRegion_First(TVgObject drawContext) {
    TVgXDrawRegion first = NULL;
    if (VgXDrawContext_GetDrawRegion(drawContext, &first) != kVgSuccess) return NULL;
    return first;
}

/* A region made current gets the engine settings that are not submitted
 * with the scene again: the texture filter and the CSG equation. */
void iMakeCurrent(TLYRendererPrivate *lyrelData, TVgXDrawRegion region) {
    TLYDrawData &draw = lyrelData->drawData;
    const uint32_t index = iRegion_GetIndex(region);
    draw.curDrawRegion = region;
    // The region becomes current even if its index is missing or stale. The context and engine are
    // then NULL, and the pass methods do nothing.
    draw.curLYDrawContext = index == kNoRegionIndex ? NULL : LYiDraw_GetContext(lyrelData, index);
    draw.curLYDrawEngine = draw.curLYDrawContext ? LYiDraw_GetEngine(lyrelData, index >> 16) : NULL;
    TLYStateData &state = lyrelData->renderData.stateData;
    state.dirtyFlags |= LYcStateDirty_TextureFilter;
    // The equation is sent again only if it was set through the setting method; otherwise the new
    // context keeps the engine's own default.
    if (state.csgEquationSet == 1) state.dirtyFlags |= LYcStateDirty_CSGEquation;
}

/* Whether an active region has lost its context (or never had one): the
 * contexts are then rebuilt. (Read before the region is started, so its
 * clip state is not asked; the draw contexts of this system never hide a
 * region.) */
bool iRegion_LacksContext(TLYRendererPrivate *lyrelData, TVgXDrawRegion region) {
    const uint32_t index = iRegion_GetIndex(region);
    return index == kNoRegionIndex || LYiDraw_GetContext(lyrelData, index) == NULL;
}

/* The first region from `region` on that the renderer draws into, made current. */
bool iMakeCurrentFrom(TLYRendererPrivate *lyrelData, TVgXDrawRegion region) {
    // When no region is left this returns false and leaves the current region, context and engine
    // as they were.
    for (; region; region = iRegion_Next(region)) {
        if (iRegion_IsDrawn(region)) {
            iMakeCurrent(lyrelData, region);
            return true;
        }
    }
    return false;
}

// The inner lists live in the elements of the engine list, so that list is freed last. Regions
// keep their old indices afterwards, which LYiDraw_GetContext checks against the list lengths. The
// current pointers lead into these arrays, so callers run LYiDraw_ResetCurrent first.
void iDeleteContexts(TLYRendererPrivate *lyrelData) {
    TLYMemoryArray &engines = lyrelData->drawData.drawEngineList;
    for (uint32_t e = 0; e < engines.numElemsUsed; ++e) {
        TLYDrawEngine *engine = LYiArray_At<TLYDrawEngine>(engines, e);
        for (uint32_t c = 0; c < engine->drawContextList.numElemsUsed; ++c) {
            TLYDrawContext *context = LYiArray_At<TLYDrawContext>(engine->drawContextList, c);
            if (context->kyvexDrawContext) KyDrawContextDelete(context->kyvexDrawContext);
            context->kyvexDrawContext = NULL;
        }
        LYmArrayFree(lyrelData, &engine->drawContextList);
    }
    LYmArrayFree(lyrelData, &engines);
}

// Called by the engine, with the private record as user data. It only sets the flag: the rebuild
// waits for the next frame start, so a context is not deleted from inside its own notice.
void LYiDraw_NoticeRebuild(TKyDrawContext *, uintptr_t userData) {
    reinterpret_cast<TLYRendererPrivate *>(userData)->drawData.rebuildDrawContexts = 1;
}

// Left empty on purpose: it is installed only for draw contexts whose clear method is none, where
// the buffer's content is to stay.
void LYiDraw_NoticeBufferInit(TKyDrawContext *, const TKyBuffer *, const TKyRect *, uintptr_t) {}

/* The region's place and size on its device, and the rectangle they make. */
struct TLYRegionPlace {
    float offsetX, offsetY, scaleX, scaleY;
};

// Stops at the first failing call, so on false the place may be only partly filled.
bool iRegion_GetPlace(TVgXDrawRegion region, TLYRegionPlace *place) {
    return VgXDrawRegion_GetDeviceOffsetX(region, &place->offsetX) == kVgSuccess &&
           VgXDrawRegion_GetDeviceOffsetY(region, &place->offsetY) == kVgSuccess &&
           VgXDrawRegion_GetDeviceScaleX(region, &place->scaleX) == kVgSuccess &&
           VgXDrawRegion_GetDeviceScaleY(region, &place->scaleY) == kVgSuccess;
}

// Converting a float outside the int32_t range is undefined in C++, so the value is clamped first.
// 2147483520 is the largest float below 2^31. 3e9 gives INT32_MAX and -3e9 gives INT32_MIN. The
// first test is negated so that a NaN enters it too and gives INT32_MIN.
int32_t iTruncate(float value) {
    if (!(value > -2147483520.0f)) return value > 0 ? INT32_MAX : INT32_MIN;
    if (value > 2147483520.0f) return INT32_MAX;
    return (int32_t)value;
}

// The two ways of adding differ when the sum is negative with a fraction. For offset -3.2 and
// scale 2.5, left is -3; the float sum -0.5 truncates to a right edge of 0, while the integer sum
// -3 + 2 gives -1.
TKyRect iRegion_Rect(const TLYRegionPlace &place, bool sumInFloat) {
    TKyRect rect;
    rect.left = iTruncate(place.offsetX);
    rect.top = iTruncate(place.offsetY);
    if (sumInFloat) {
        rect.right = iTruncate((float)rect.left + place.scaleX);
        rect.bottom = iTruncate((float)rect.top + place.scaleY);
    } else {
        // The sum is made in 64 bits because two clamped values can add up to more than an int32_t
        // holds.
        rect.right = (int32_t)((int64_t)rect.left + iTruncate(place.scaleX));
        rect.bottom = (int32_t)((int64_t)rect.top + iTruncate(place.scaleY));
    }
    return rect;
}

// The formats with and without alpha share one engine type, so RGB32 and ARGB32 both give
// kKyPixelARGB32. The pixel size must agree with the type: RGB32 with a size of 24 is refused. On
// false the output is left as it was.
bool iPixmapPixelType(const TVgXDrawRegionDescriptor *d, TKyPixelType *type) {
    switch (d->pixelType) {
        case kVgXDevicePixelTypeRGB16:
        case kVgXDevicePixelTypeARGB16:
            if (d->pixelSize != 16) return false;
            *type = kKyPixelARGB16;
            return true;
        case kVgXDevicePixelTypeRGB32:
        case kVgXDevicePixelTypeARGB32:
            if (d->pixelSize != 32) return false;
            *type = kKyPixelARGB32;
            return true;
        case kVgXDevicePixelTypeRGB24:
            if (d->pixelSize != 24) return false;
            *type = kKyPixelRGB24;
            return true;
        case kVgXDevicePixelTypeRGB16_565:
            if (d->pixelSize != 16) return false;
            *type = kKyPixelRGB16_565;
            return true;
        default: return false;
    }
}

/* The entry of an engine in the engine list, made when missing; its index. */
bool iEngineEntry(TLYRendererPrivate *lyrelData, TKyEngine *engine, uint32_t *index) {
    TLYMemoryArray &engines = lyrelData->drawData.drawEngineList;
    for (uint32_t e = 0; e < engines.numElemsUsed; ++e) {
        if (LYiArray_At<TLYDrawEngine>(engines, e)->kyvexDrawEngine == engine) {
            *index = e;
            return true;
        }
    }
    // The limit keeps the engine index within the 16 bits it has in a region index.
    if (engines.numElemsUsed >= 0xFFFFu || !LYmArrayGrow(lyrelData, &engines, engines.numElemsUsed + 1)) return false;
    // The new entry is the slot just past the used ones. The count goes up only after the entry is
    // filled, and its value before that is the index handed back.
    TLYDrawEngine *entry = LYiArray_At<TLYDrawEngine>(engines, engines.numElemsUsed);
    entry->kyvexDrawEngine = engine;
    (void)LYmArrayInit(lyrelData, &entry->drawContextList, (uint32_t)sizeof(TLYDrawContext), 0);
    *index = engines.numElemsUsed++;
    return true;
}

}  // namespace

/* Module ------------------------------------------------------------------------------------ */

int LYiDraw_Init(TLYRendererPrivate *lyrelData) {
    // The texture module starts first; if it fails, the draw module has set up nothing of its own
    // that would need undoing.
    if (!LYiTexture_Init(lyrelData)) return 0;
    TLYDrawData &draw = lyrelData->drawData;
    (void)LYmArrayInit(lyrelData, &draw.drawEngineList, (uint32_t)sizeof(TLYDrawEngine), 0);
    // A vendor of -1 means no preference, so LYiDraw_ChooseEngine takes the first engine it is
    // offered and ignores the engine ID.
    draw.preferredVendorID = -1;
    draw.preferredEngineID = 0;
    draw.doubleBufferBypass = 0;
    draw.kyvexContextHints = kKyContextDeepZ;
    draw.kyvexTextureFilter = 2;
    // The first frame builds its contexts without this flag, because its active regions hold no
    // context of this renderer yet.
    draw.rebuildDrawContexts = 0;
    draw.clearColor = TVgColorARGB{1.0f, 0.0f, 0.0f, 0.0f};
    LYiDraw_ResetCurrent(lyrelData);
    return 1;
}

// The textures are given up while the engine contexts still exist, and the current pointers are
// cleared before the arrays they lead into are freed.
void LYiDraw_Exit(TLYRendererPrivate *lyrelData) {
    LYiTexture_Exit(lyrelData);
    LYiDraw_ResetCurrent(lyrelData);
    iDeleteContexts(lyrelData);
}

void LYiDraw_ResetCurrent(TLYRendererPrivate *lyrelData) {
    lyrelData->drawData.curLYDrawContext = NULL;
    lyrelData->drawData.curLYDrawEngine = NULL;
    lyrelData->drawData.curDrawRegion = NULL;
}

// The pointer leads into the engine list, so it must not be kept across a rebuild or the adding of
// an engine.
TLYDrawEngine *LYiDraw_GetEngine(TLYRendererPrivate *lyrelData, uint32_t engineIndex) {
    TLYMemoryArray &engines = lyrelData->drawData.drawEngineList;
    return engineIndex < engines.numElemsUsed ? LYiArray_At<TLYDrawEngine>(engines, engineIndex) : NULL;
}

/* NULL for an index that names no context (a stale index of a region not
 * rebuilt yet is never followed). */
TLYDrawContext *LYiDraw_GetContext(TLYRendererPrivate *lyrelData, uint32_t regionIndex) {
    // 0x00010002 splits into engine 1 and context 2. Both are checked against the list lengths,
    // and kNoRegionIndex fails the first check because the engine list never reaches an index of
    // 0xFFFF.
    TLYDrawEngine *engine = LYiDraw_GetEngine(lyrelData, regionIndex >> 16);
    if (engine == NULL) return NULL;
    const uint32_t c = regionIndex & 0xFFFFu;
    if (c >= engine->drawContextList.numElemsUsed) return NULL;
    TLYDrawContext *context = LYiArray_At<TLYDrawContext>(engine->drawContextList, c);
    return context->kyvexDrawContext ? context : NULL;
}

/* Frame ------------------------------------------------------------------------------------- */

int LYiDraw_StartFrame(TLYRendererPrivate *lyrelData, TVgObject drawContext) {
    if (!LYiTexture_StartFrame(lyrelData)) return 0;
    // Afterwards the drawn regions are started, whichever way validation went, and LYiDraw_EndPass
    // ends each one after its pass.
    if (!LYiDraw_ValidateContexts(lyrelData, drawContext)) return 0;
    // If no region turns out to be drawn, the current context stays NULL and the passes of this
    // frame draw nothing.
    LYiDraw_ResetCurrent(lyrelData);
    TLYDrawData &draw = lyrelData->drawData;
    if (VgDrawContext_GetClearImageColor(drawContext, &draw.clearColor) != kVgSuccess)
        draw.clearColor = TVgColorARGB{1.0f, 0.0f, 0.0f, 0.0f};
    (void)iMakeCurrentFrom(lyrelData, iRegion_First(drawContext));
    return 1;
}

int LYiDraw_ValidateContexts(TLYRendererPrivate *lyrelData, TVgObject drawContext) {
    TLYDrawData &draw = lyrelData->drawData;
    // Stays 0 if the flags cannot be read; the rebuild then depends on the renderer's own flag and
    // on regions without a context.
    uint32_t flags = 0;
    (void)VgXDrawContext_GetValidationFlags(drawContext, &flags);
    bool rebuild = draw.rebuildDrawContexts == 1 || (flags & kRebuildFlags);
    for (TVgXDrawRegion region = iRegion_First(drawContext); region && !rebuild; region = iRegion_Next(region))
        rebuild = iRegion_IsActive(region) && iRegion_LacksContext(lyrelData, region);
    // The contexts are synced before anything is torn down, then the textures go, then the current
    // pointers, and the context lists last. The sync needs the regions' old indices, so it must
    // come before those lists are freed.
    if (rebuild) {
        (void)LYiDraw_SyncAll(lyrelData, drawContext);
        LYiTexture_DeleteAll(lyrelData);
        LYiDraw_ResetCurrent(lyrelData);
        iDeleteContexts(lyrelData);
        for (TVgXDrawRegion region = iRegion_First(drawContext); region; region = iRegion_Next(region)) {
            uint32_t index = kNoRegionIndex;
            // On failure the region's value is emptied and the validation flags stay uncleared, so
            // the next frame start tries the rebuild again. A hidden region is no failure: it
            // succeeds with kNoRegionIndex.
            if (iRegion_IsActive(region) && !LYiDraw_ContextNew(lyrelData, drawContext, region, &index)) {
                (void)VgXDrawRegion_SetRendererPrivate(region, NULL, LYiDraw_RegionPrivateDelete);
                return 0;
            }
            // Inactive and hidden regions get NULL here, which also removes an index left from
            // before the rebuild.
            void *value = index == kNoRegionIndex ? NULL : (void *)(uintptr_t)(index + 1);
            (void)VgXDrawRegion_SetRendererPrivate(region, value, LYiDraw_RegionPrivateDelete);
        }
    } else {
        /* The region is started without the library's clear: the engine
         * clears the whole context at render start (or keeps the picture
         * when the draw context does not clear), so a second clear would
         * only cost time. Nor is a surface locked here, which would keep
         * the engine from locking it for the frame. */
        for (TVgXDrawRegion region = iRegion_First(drawContext); region; region = iRegion_Next(region)) {
            if (!iRegion_IsActive(region)) continue;
            TVgXDrawRegionDescriptor *descriptor = NULL;
            // The clip state is asked after the start. A hidden region is ended right here,
            // because iMakeCurrentFrom will pass over it and no pass end would do it.
            if (VgXDrawRegion_Start(region, kVgXDrawRegionStartNoLock, &descriptor) == kVgSuccess &&
                !iRegion_IsDrawn(region))
                (void)VgXDrawRegion_End(region);
        }
    }
    // Cleared only once the contexts are in order, so the failed return above keeps the request
    // standing.
    draw.rebuildDrawContexts = 0;
    (void)VgXDrawContext_ClearValidationFlags(drawContext);
    return 1;
}

// Starts the region, describes its device to the engine library, tries engines until one makes a
// context, and records that context in the engine's list. Returns 1 with *regionIndex at
// kNoRegionIndex for a hidden region, and 0 on failure, in most cases with an error posted.
int LYiDraw_ContextNew(TLYRendererPrivate *lyrelData, TVgObject drawContext, TVgXDrawRegion region,
                       uint32_t *regionIndex) {
    TLYDrawData &draw = lyrelData->drawData;
    *regionIndex = kNoRegionIndex;
    // A working copy: the changes below depend on the device and the engine and must not reach the
    // setting itself.
    uint32_t flags = draw.kyvexContextHints;
    TVgBoolean doubleBuffer = kVgFalse;
    TVgClearImageMethod clearMethod = kVgClearImageMethodNone;
    (void)VgDrawContext_GetDoubleBufferState(drawContext, &doubleBuffer);
    (void)VgDrawContext_GetClearImageMethod(drawContext, &clearMethod);

    TKyDevice device = {};
    TLYRegionPlace place = {};
    TVgXDrawRegionDescriptor *descriptor = NULL;
    TVgXClipMaskState clip = kVgXClipMaskStateUnclipped;
    bool pixmap = false;
    switch (VgDrawContext_GetType(drawContext)) {
        case kVgDrawContextTypeWin32DC:
        case kVgDrawContextTypeDDSurface: {
            const bool surface = VgDrawContext_GetType(drawContext) == kVgDrawContextTypeDDSurface;
            /* a surface stays unlocked: the engine locks it at each render start */
            if (VgXDrawRegion_Start(region, surface ? kVgXDrawRegionStartNoLock : 0, &descriptor) != kVgSuccess)
                return 0;
            (void)VgXDrawRegion_GetClipFlags(region, &clip);
            // Ended at once and reported as success; iRegion_IsDrawn keeps the passes away from
            // this region.
            if (clip == kVgXClipMaskStateHidden) {
                (void)VgXDrawRegion_End(region);
                return 1;
            }
            if (!iRegion_GetPlace(region, &place)) return 0;
            if (surface) {
                TVgDDSurfaceDescriptor dd = {};
                if (VgDDSurfaceDrawContext_GetDirectDrawSurface(drawContext, &dd) != kVgSuccess) {
                    VgXError_Post(LYcError_DeviceUnavailable);
                    return 0;
                }
                device.deviceType = kKyDeviceDirectDraw;
                device.directDraw = TKyDirectDrawDevice{1, dd.lpDirectDraw, 1, dd.lpDirectDrawSurface};
            } else {
                HDC hdc = NULL;
                if (VgWin32DCDrawContext_GetDC(drawContext, &hdc) != kVgSuccess) {
                    VgXError_Post(LYcError_DeviceUnavailable);
                    return 0;
                }
                device.deviceType = kKyDeviceWin32DC;
                device.win32DC.hdc = hdc;
            }
            break;
        }
        case kVgDrawContextTypePixmap: {
            void *image = NULL;
            // The engine will draw straight into the image buffer, so its address, row length and
            // pixel type are needed here, and not only a started region.
            if (VgXDrawRegion_StartAccessToImageBuffer(region, 0, &descriptor, &image) != kVgSuccess) return 0;
            (void)VgXDrawRegion_GetClipFlags(region, &clip);
            if (clip == kVgXClipMaskStateHidden) {
                (void)VgXDrawRegion_End(region);
                return 1;
            }
            if (!iRegion_GetPlace(region, &place)) return 0;
            TKyPixelType pixelType = kKyPixelARGB32;
            // A layout the engine library has no type for is refused before an engine is tried.
            if (descriptor == NULL || !iPixmapPixelType(descriptor, &pixelType)) {
                VgXError_Post(kVgErrorInvalidObjectType);
                return 0;
            }
            device.deviceType = kKyDeviceMemory;
            device.memory = TKyMemoryDevice{(int32_t)descriptor->rowBytes, pixelType, (int32_t)descriptor->width,
                                            (int32_t)descriptor->height, image};
            flags &= ~(uint32_t)kKyContextDoubleBuffer;
            pixmap = true;
            break;
        }
        default: VgXError_Post(kVgErrorInvalidObjectType); return 0;
    }
    // Pixmap regions add place and size as floats, the others as integers; see iRegion_Rect.
    const TKyRect rect = iRegion_Rect(place, pixmap);

    TKyEngine *engine = NULL;
    uint32_t features = 0;
    TKyDrawContext *context = NULL;
    // Each round hands the engine that just failed back to LYiDraw_ChooseEngine, which goes on
    // behind it. The loop ends with a context or, when the engines run out, with an error.
    for (;;) {
        engine = LYiDraw_ChooseEngine(lyrelData, &device, &features, engine);
        if (engine == NULL) {
            VgXError_Post(LYcError_NoEngine);
            return 0;
        }
        // The double buffer is left out only when the setting asks for it and this engine reports
        // the feature, so the choice is made per engine.
        const bool bypass = draw.doubleBufferBypass == 1 && (features & kKyOptionalFeatureBypassDoubleBuffer);
        if (doubleBuffer && device.deviceType != kKyDeviceMemory && !bypass) flags |= kKyContextDoubleBuffer;
        // The no-dither hint is passed on only to an engine that reports support for it.
        if (!(features & kKyOptionalFeatureNoDither)) flags &= ~(uint32_t)kKyContextNoDither;
        context = NULL;
        if (KyDrawContextNew(&device, &rect, NULL, engine, flags, &context) == kKyStatusOK && context) break;
    }
    // Checked before a method slot is used, since the code below relies on the method table of
    // this version.
    if (context->version < kKyDrawContextVersion) {
        VgXError_Post(LYcError_NoEngine);
        KyDrawContextDelete(context);
        return 0;
    }
    uint32_t engineIndex = 0;
    // Until the context is in a list nothing else would delete it, so each failure from here to
    // the recording below must do so.
    if (!iEngineEntry(lyrelData, engine, &engineIndex)) {
        KyDrawContextDelete(context);
        return 0;
    }
    // Looked up by index only now, because adding an engine entry may have grown the list that
    // holds it.
    TLYMemoryArray &contexts = LYiDraw_GetEngine(lyrelData, engineIndex)->drawContextList;
    if (contexts.numElemsUsed >= 0xFFFFu || !LYmArrayGrow(lyrelData, &contexts, contexts.numElemsUsed + 1)) {
        KyDrawContextDelete(context);
        return 0;
    }
    const uint32_t contextIndex = contexts.numElemsUsed++;
    TLYDrawContext *record = LYiArray_At<TLYDrawContext>(contexts, contextIndex);
    // From here on the list owns the context, and iDeleteContexts deletes it.
    record->kyvexDrawContext = context;

    const auto setNotice = LYiDraw_Method<TKyDrawSetNoticeMethodMethod>(context, kKyDrawMethodSetNoticeMethod);
    // The notices get the private record back through this value, so the record has to outlive the
    // context.
    const uintptr_t user = reinterpret_cast<uintptr_t>(lyrelData);
    (void)setNotice(context, kKyNoticeSlot1, reinterpret_cast<TKyNoticeMethod>(LYiDraw_NoticeRebuild), user);
    (void)setNotice(context, kKyNoticeSlot2, reinterpret_cast<TKyNoticeMethod>(LYiDraw_NoticeRebuild), user);
    // A refused notice is only a warning, and the context is used all the same.
    if (clearMethod == kVgClearImageMethodNone &&
        setNotice(context, kKyNoticeBufferInitialize, reinterpret_cast<TKyNoticeMethod>(LYiDraw_NoticeBufferInit),
                  user) != kKyStatusOK)
        VgXWarning_Post(kVgWarningInternal);

    // Half the size, so that coordinates from -1 to 1 span the region, less a hundredth of a pixel
    // to stay inside its far edge. A width of 640 gives 319.995, a span of 639.99. The height is
    // negated because device rows count downwards: 480 gives -239.995.
    record->deviceScaleX = (place.scaleX - 0.01f) / 2.0f;
    record->deviceScaleY = -(place.scaleY - 0.01f) / 2.0f;
    record->optionalFeatures = features;
    *regionIndex = iRegionIndex(engineIndex, contextIndex);
    return 1;
}

// Takes the first engine for the device, or the one after previous on a retry, unless a preferred
// engine is found from there on. When no engine is left it returns NULL and *optionalFeatures
// keeps its old value.
TKyEngine *LYiDraw_ChooseEngine(TLYRendererPrivate *lyrelData, const TKyDevice *device, uint32_t *optionalFeatures,
                                TKyEngine *previous) {
    (void)KyEngineEnable(0, 0xFFFFFFFFu);
    TKyEngine *candidate = previous ? KyDeviceGetNextEngine(device, previous) : KyDeviceGetFirstEngine(device);
    if (candidate == NULL) return NULL;
    *optionalFeatures = 0;
    (void)KyEngineGestalt(candidate, kKyGestaltOptionalFeatures, optionalFeatures);
    const TLYDrawData &draw = lyrelData->drawData;
    if (draw.preferredVendorID == -1) return candidate;
    // Vendor and engine ID must both match. An engine that does not answer for either is passed
    // over, and the search begins at the candidate, not at the head of the list.
    for (TKyEngine *e = candidate; e; e = KyDeviceGetNextEngine(device, e)) {
        uint32_t vendor = 0, id = 0;
        if (KyEngineGestalt(e, kKyGestaltVendorID, &vendor) != kKyStatusOK ||
            KyEngineGestalt(e, kKyGestaltEngineID, &id) != kKyStatusOK)
            continue;
        if ((int32_t)vendor == draw.preferredVendorID && (int32_t)id == draw.preferredEngineID) {
            *optionalFeatures = 0;
            (void)KyEngineGestalt(e, kKyGestaltOptionalFeatures, optionalFeatures);
            return e;
        }
    }
    // The preferred engine is not available, so the candidate serves; *optionalFeatures still
    // holds the candidate's features from above.
    return candidate;
}

int LYiDraw_StartPass(TLYRendererPrivate *lyrelData, TVgObject) {
    const TLYDrawData &draw = lyrelData->drawData;
    // No drawn region is no error: the pass succeeds without starting a render.
    if (draw.curLYDrawContext == NULL) return 1;
    TKyDrawContext *context = draw.curLYDrawContext->kyvexDrawContext;
    const auto setFloat = LYiDraw_Method<TKyDrawSetFloatMethod>(context, kKyDrawMethodSetFloat);
    // The colour has to be set before the render start below, because the engine clears the
    // context there.
    setFloat(context, kKyTagBackgroundAlpha, draw.clearColor.a);
    setFloat(context, kKyTagBackgroundRed, draw.clearColor.r);
    setFloat(context, kKyTagBackgroundGreen, draw.clearColor.g);
    setFloat(context, kKyTagBackgroundBlue, draw.clearColor.b);
    LYiDraw_Method<TKyDrawRenderStartMethod>(context, kKyDrawMethodRenderStart)(context, NULL, NULL);
    return 1;
}

// Ends the render of the current region and makes the next drawn one current. With two drawn
// regions the first pass returns Retraverse, so the scene is submitted again for the second, and
// the second pass returns Done.
TVgViewStatus LYiDraw_EndPass(TLYRendererPrivate *lyrelData, TVgObject view) {
    // Runs for a pass without a context too.
    LYiTexture_EndPass(lyrelData);
    TLYDrawData &draw = lyrelData->drawData;
    if (draw.curLYDrawContext == NULL) return kVgViewStatusDone;
    TKyDrawContext *context = draw.curLYDrawContext->kyvexDrawContext;
    // On an error the region is neither ended nor left; it stays current.
    if (LYiDraw_Method<TKyDrawRenderEndMethod>(context, kKyDrawMethodRenderEnd)(context, NULL) != kKyStatusOK)
        return kVgViewStatusError;
    TVgObject drawContext = NULL;
    if (VgView_GetDrawContext(view, &drawContext) != kVgSuccess || drawContext == NULL) {
        VgXError_Post(kVgErrorDrawContextNotSet);
        return kVgViewStatusError;
    }
    (void)VgXDrawRegion_End(draw.curDrawRegion);
    // The next region is looked up before the current one is replaced. After the last region the
    // current pointers stay on it until the next frame start resets them.
    const bool another = iMakeCurrentFrom(lyrelData, iRegion_Next(draw.curDrawRegion));
    (void)VgObject_Dispose(drawContext);
    return another ? kVgViewStatusRetraverse : kVgViewStatusDone;
}

int LYiDraw_Flush(TLYRendererPrivate *lyrelData) {
    const TLYDrawContext *current = lyrelData->drawData.curLYDrawContext;
    // With nothing being drawn there is nothing to flush, which counts as success.
    if (current == NULL) return 1;
    TKyDrawContext *context = current->kyvexDrawContext;
    return LYiDraw_Method<TKyDrawFrameMethod>(context, kKyDrawMethodFlush)(context) == kKyStatusOK ? 1 : 0;
}

// Aborts the current region's render only. The region stays current, and the engine's result is
// ignored.
void LYiDraw_Abort(TLYRendererPrivate *lyrelData) {
    const TLYDrawContext *current = lyrelData->drawData.curLYDrawContext;
    if (current == NULL) return;
    TKyDrawContext *context = current->kyvexDrawContext;
    (void)LYiDraw_Method<TKyDrawFrameMethod>(context, kKyDrawMethodRenderAbort)(context);
}

int LYiDraw_SyncAll(TLYRendererPrivate *lyrelData, TVgObject drawContext) {
    // Without engines there are no contexts, so the regions need not be walked; this is the case
    // when the first frame is built.
    if (lyrelData->drawData.drawEngineList.numElemsUsed == 0) return 1;
    for (TVgXDrawRegion region = iRegion_First(drawContext); region; region = iRegion_Next(region)) {
        if (!iRegion_IsActive(region)) continue;
        const uint32_t index = iRegion_GetIndex(region);
        const TLYDrawContext *record = index == kNoRegionIndex ? NULL : LYiDraw_GetContext(lyrelData, index);
        // A region with no context, or with an index the lists no longer cover, is passed over.
        if (record == NULL) continue;
        TKyDrawContext *context = record->kyvexDrawContext;
        (void)LYiDraw_Method<TKyDrawFrameMethod>(context, kKyDrawMethodSync)(context);
    }
    // The engines' results are ignored, so the sync always reports success.
    return 1;
}
