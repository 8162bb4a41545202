/*
 * The renderer instance: its creation, deletion and duplication, the
 * modules it starts and ends in a fixed order, the frame methods that hand
 * each step of a frame to the modules and the draw module, the idle-progress
 * countdown, and the five engine settings behind the core library's
 * VgInteractiveRenderer_Set.../Get... exports.
 */
#include "LY_Methods.h"

namespace {

// The init returns 0 on failure and must then have undone its own work, since the exit is called
// only for a module whose init succeeded.
struct TLYModule {
    int (*init)(TLYRendererPrivate *);
    void (*exit)(TLYRendererPrivate *);
};

/* The start order; the ends run in the same order. */
const TLYModule kModules[] = {
    {LYiCamera_Init, LYiCamera_Exit},     {LYiTM_All_Init, LYiTM_All_Exit},           {LYiLight_Init, LYiLight_Exit},
    {LYiFastMath_Init, LYiFastMath_Exit}, {LYiRenderState_Init, LYiRenderState_Exit}, {LYiTask_Init, LYiTask_Exit},
    {LYiWork_Init, LYiWork_Exit},
};
constexpr int kNumModules = (int)(sizeof kModules / sizeof kModules[0]);

// A failed start leaves no module running. If LYiLight_Init fails at i = 2, LYiCamera_Exit and
// LYiTM_All_Exit run, in that order, and the light module itself is not ended.
int LYiModules_Init(TLYRendererPrivate *lyrelData) {
    for (int i = 0; i < kNumModules; ++i) {
        if (!kModules[i].init(lyrelData)) {
            for (int j = 0; j < i; ++j) kModules[j].exit(lyrelData);
            return 0;
        }
    }
    return 1;
}

void LYiModules_Exit(TLYRendererPrivate *lyrelData) {
    for (const TLYModule &m : kModules) m.exit(lyrelData);
}

/* The private record of a renderer of this class, or NULL after -28474. */
TLYRendererPrivate *iSettingsData(TVgObject renderer) {
    // While the class is still NULL the core is not asked, and the caller gets the same error as
    // for a foreign object.
    void *data = LYgRendererClass ? VgXObjectClass_GetPrivate(LYgRendererClass, renderer) : NULL;
    if (data == NULL) VgXError_Post(kVgErrorInvalidObject);
    return static_cast<TLYRendererPrivate *>(data);
}

// The stored choice takes effect only when LYiDraw_ChooseEngine next runs, so the flag makes the
// next frame start rebuild the contexts.
void iSetPreferences(TLYRendererPrivate *d, int32_t vendorID, int32_t engineID) {
    d->drawData.preferredVendorID = vendorID;
    d->drawData.preferredEngineID = engineID;
    d->drawData.rebuildDrawContexts = 1;
}

void iSetDoubleBufferBypass(TLYRendererPrivate *d, uint32_t value) {
    d->drawData.doubleBufferBypass = value;
    d->drawData.rebuildDrawContexts = 1;
}

// Needs no context rebuild. The dirty flag covers the current region, and csgEquationSet makes
// iMakeCurrent raise that flag again for each later region.
void iSetCSGEquation(TLYRendererPrivate *d, uint32_t value) {
    TLYStateData &state = d->renderData.stateData;
    state.csgEquation = value;
    state.dirtyFlags |= LYcStateDirty_CSGEquation;
    state.csgEquationSet = 1;
}

void iSetTextureFilter(TLYRendererPrivate *d, uint32_t value) {
    d->drawData.kyvexTextureFilter = value;
    d->drawData.rebuildDrawContexts = 1;
    d->renderData.stateData.dirtyFlags |= LYcStateDirty_TextureFilter;
}

/* The double-buffer flags are the renderer's own choice. */
void iSetContextHints(TLYRendererPrivate *d, uint32_t value) {
    // LYiDraw_ContextNew adds the double-buffer flag itself. Setting kKyContextDeepZ |
    // kKyContextDoubleBuffer therefore reads back as kKyContextDeepZ alone.
    d->drawData.kyvexContextHints = value & ~(uint32_t)(kKyContextDoubleBuffer | kKyContextDoubleBufferNoBlit);
    d->drawData.rebuildDrawContexts = 1;
}

// Errors and cancels come first, the modules' before the draw module's, so Error with Cancelled
// gives Error. Otherwise one Retraverse is enough to have the scene submitted again: Done with
// Retraverse gives Retraverse.
TVgViewStatus iCombine(TVgViewStatus modules, TVgViewStatus draw) {
    if (modules == kVgViewStatusError || modules == kVgViewStatusCancelled) return modules;
    if (draw == kVgViewStatusError || draw == kVgViewStatusCancelled) return draw;
    if (modules == kVgViewStatusRetraverse || draw == kVgViewStatusRetraverse) return kVgViewStatusRetraverse;
    return kVgViewStatusDone;
}

}  // namespace

/* Instance ---------------------------------------------------------------------------------- */

int LYiRenderer_New(TLYRendererPrivate *lyrelData) {
    (void)LYiMemory_NewInstance(lyrelData);
    // The draw module starts first and sets the defaults of the draw settings. When it fails no
    // other module has been started.
    if (!LYiDraw_Init(lyrelData)) {
        LYiMemory_DeleteInstance(lyrelData);
        LYgInstanceCounters.failed++;
        return 0;
    }
    // LYiModules_Init has already ended what it started, so only the draw module is left to end
    // here.
    if (!LYiModules_Init(lyrelData)) {
        LYiMemory_DeleteInstance(lyrelData);
        LYiDraw_Exit(lyrelData);
        LYgInstanceCounters.failed++;
        return 0;
    }
    // The tick counts down before it compares with 0, so the countdown needs its full value before
    // the first tick.
    lyrelData->idleCountdown = LYcIdleProgress_Interval;
    LYgInstanceCounters.created++;
    return 1;
}

// The instance's memory record goes last, because the draw module and the other modules still free
// their arrays through lyrelData.
void LYiRenderer_Delete(TLYRendererPrivate *lyrelData) {
    LYgInstanceCounters.deleted++;
    LYiDraw_Exit(lyrelData);
    LYiModules_Exit(lyrelData);
    LYiMemory_DeleteInstance(lyrelData);
}

// The copy starts from the defaults of LYiRenderer_New, so the settings must follow it. On failure
// New has already cleaned up. The setters leave rebuildDrawContexts at 1, and csgEquationSet at 1
// even if the source never had an equation set.
TVgStatus LYiRenderer_Duplicate(const TLYRendererPrivate *sourceData, TLYRendererPrivate *copyData) {
    if (!LYiRenderer_New(copyData)) return kVgFailure;
    /* The settings go over as the setting methods set them, side effects
     * included; nothing else of the source is copied. */
    iSetCSGEquation(copyData, sourceData->renderData.stateData.csgEquation);
    iSetPreferences(copyData, sourceData->drawData.preferredVendorID, sourceData->drawData.preferredEngineID);
    iSetDoubleBufferBypass(copyData, sourceData->drawData.doubleBufferBypass);
    iSetTextureFilter(copyData, sourceData->drawData.kyvexTextureFilter);
    iSetContextHints(copyData, sourceData->drawData.kyvexContextHints);
    return kVgSuccess;
}

/* Frame methods ---------------------------------------------------------------------------- */

TVgStatus LYiRenderer_StartFrame(TLYRendererPrivate *lyrelData, TVgObject drawContext) {
    LYiMemory_ValidateAll(lyrelData);
    // The render state is started before the draw module, whose start makes the first region
    // current and marks state dirty for it.
    if (!LYiRenderState_StartFrame(lyrelData)) return kVgFailure;
    return LYiDraw_StartFrame(lyrelData, drawContext) ? kVgSuccess : kVgFailure;
}

TVgStatus LYiRenderer_StartPass(TLYRendererPrivate *lyrelData, TVgObject view, TVgObject camera, TVgObject lightGroup) {
    LYiMemory_ValidateAll(lyrelData);
    if (!LYiDraw_StartPass(lyrelData, view)) return kVgFailure;
    // Without a current context there is nothing to draw into. The pass still succeeds, but the
    // camera and light caches are not started.
    if (lyrelData->drawData.curLYDrawContext == NULL) return kVgSuccess;
    if (!LYiCamera_StartPass(lyrelData, camera) || !LYiLight_StartPass(lyrelData, lightGroup)) return kVgFailure;
    // Each pass that draws begins a full interval, so ticks left over from the pass before do not
    // shorten it.
    lyrelData->idleCountdown = LYcIdleProgress_Interval;
    return kVgSuccess;
}

TVgViewStatus LYiRenderer_EndPass(TLYRendererPrivate *lyrelData, TVgObject view) {
    LYiMemory_ValidateAll(lyrelData);
    TVgViewStatus modules = kVgViewStatusDone;
    if (lyrelData->drawData.curLYDrawContext) modules = LYiRenderState_EndPass(lyrelData);
    // An error or cancel returns at once, so the draw module neither ends the render nor steps to
    // the next region.
    if (modules == kVgViewStatusError || modules == kVgViewStatusCancelled) return modules;
    return iCombine(modules, LYiDraw_EndPass(lyrelData, view));
}

// Flushes the current region's context only; the draw context argument is not used.
TVgStatus LYiRenderer_Flush(TLYRendererPrivate *lyrelData, TVgObject) {
    LYiMemory_ValidateAll(lyrelData);
    return LYiDraw_Flush(lyrelData) ? kVgSuccess : kVgFailure;
}

void LYiRenderer_Cancel(TLYRendererPrivate *lyrelData) {
    LYiMemory_ValidateAll(lyrelData);
    LYiDraw_Abort(lyrelData);
}

// Unlike the flush, this goes over the active regions of the draw context given, whichever of them
// is current.
TVgStatus LYiRenderer_Sync(TLYRendererPrivate *lyrelData, TVgObject drawContext) {
    LYiMemory_ValidateAll(lyrelData);
    return LYiDraw_SyncAll(lyrelData, drawContext) ? kVgSuccess : kVgFailure;
}

int LYiIdleProgress_Tick(TVgObject view, TLYRendererPrivate *lyrelData) {
    // Asks the view once per interval. With an interval of 3 the first two ticks return 1 and the
    // third calls the idle method. The countdown is reset before that call, so it holds a full
    // interval whatever the answer.
    if (--lyrelData->idleCountdown != 0) return 1;
    lyrelData->idleCountdown = LYcIdleProgress_Interval;
    return VgXView_IdleProgress(view, 0, 0) == kVgSuccess ? 1 : 0;
}

/* Settings --------------------------------------------------------------------------------- */

#define LYmSettingsData(renderer)                    \
    TLYRendererPrivate *d = iSettingsData(renderer); \
    if (d == NULL) return kVgFailure

// The macro declares d and returns kVgFailure from the method itself when there is no record, so
// the lines after it can use d unchecked.
TVgStatus LYiSettings_SetPreferences(TVgObject renderer, int32_t vendorID, int32_t engineID) {
    LYmSettingsData(renderer);
    iSetPreferences(d, vendorID, engineID);
    return kVgSuccess;
}

// On failure both outputs are left untouched. Neither pointer is tested, so both must be valid.
TVgStatus LYiSettings_GetPreferences(TVgObject renderer, int32_t *vendorID, int32_t *engineID) {
    LYmSettingsData(renderer);
    *vendorID = d->drawData.preferredVendorID;
    *engineID = d->drawData.preferredEngineID;
    return kVgSuccess;
}

TVgStatus LYiSettings_SetDoubleBufferBypass(TVgObject renderer, uint32_t value) {
    LYmSettingsData(renderer);
    iSetDoubleBufferBypass(d, value);
    return kVgSuccess;
}

TVgStatus LYiSettings_GetDoubleBufferBypass(TVgObject renderer, uint32_t *value) {
    LYmSettingsData(renderer);
    *value = d->drawData.doubleBufferBypass;
    return kVgSuccess;
}

TVgStatus LYiSettings_SetCSGEquation(TVgObject renderer, uint32_t value) {
    LYmSettingsData(renderer);
    iSetCSGEquation(d, value);
    return kVgSuccess;
}

TVgStatus LYiSettings_GetCSGEquation(TVgObject renderer, uint32_t *value) {
    LYmSettingsData(renderer);
    *value = d->renderData.stateData.csgEquation;
    return kVgSuccess;
}

TVgStatus LYiSettings_SetTextureFilter(TVgObject renderer, uint32_t value) {
    LYmSettingsData(renderer);
    iSetTextureFilter(d, value);
    return kVgSuccess;
}

TVgStatus LYiSettings_GetTextureFilter(TVgObject renderer, uint32_t *value) {
    LYmSettingsData(renderer);
    *value = d->drawData.kyvexTextureFilter;
    return kVgSuccess;
}

TVgStatus LYiSettings_SetContextHints(TVgObject renderer, uint32_t value) {
    LYmSettingsData(renderer);
    iSetContextHints(d, value);
    return kVgSuccess;
}

// Gives the stored value, without the double-buffer flags that the setter masks out.
TVgStatus LYiSettings_GetContextHints(TVgObject renderer, uint32_t *value) {
    LYmSettingsData(renderer);
    *value = d->drawData.kyvexContextHints;
    return kVgSuccess;
}
