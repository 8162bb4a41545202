/*
 * The render state: the update methods copy what the view reports (matrices,
 * shaders, styles, attributes) into the instance and mark what changed; the
 * update run by every geometry merges the geometry's own attribute set over
 * the view's, applies the highlight style, chooses the texture map,
 * recomputes the local-to-frustum matrix when marked and sends changed state
 * to the current engine draw context.
 */
#include "LY_RenderState.h"

namespace {

// Each attribute type has the bit one below its number, so type 1 is bit 0. The top bit stands for
// no single built-in type; it is tested before the custom CSG id is looked up.
enum : uint32_t {
    kMaskAmbient = 1u << (kVgAttributeTypeAmbientCoefficient - 1),
    kMaskDiffuse = 1u << (kVgAttributeTypeDiffuseColor - 1),
    kMaskSpecular = 1u << (kVgAttributeTypeSpecularColor - 1),
    kMaskSpecularControl = 1u << (kVgAttributeTypeSpecularControl - 1),
    kMaskTransparency = 1u << (kVgAttributeTypeTransparencyColor - 1),
    kMaskHighlight = 1u << (kVgAttributeTypeHighlightState - 1),
    kMaskSurfaceShader = 1u << (kVgAttributeTypeSurfaceShader - 1),
    kMaskCustom = 0x80000000u
};

TLYRendererPrivate *iData(void *p) { return static_cast<TLYRendererPrivate *>(p); }
TLYStateData &iState(void *p) { return iData(p)->renderData.stateData; }

TVgMatrix4x4 iIdentity() {
    TVgMatrix4x4 m = {};
    for (int i = 0; i < 4; ++i) m.value[i][i] = 1.0f;
    return m;
}

/* The references the state holds, each checked under its field's name. */
#define LYmStateReference(field)                             \
    "(unsigned long)pLyrelData->renderData.stateData." field \
    " != NULL && (unsigned long)pLyrelData->renderData.stateData." field " != 0xABABABAB"
constexpr const char kViewShader[] = LYmStateReference("viewShaderData.textureShader");
constexpr const char kViewAttributeShader[] = LYmStateReference("viewAttributeData.textureShader");
constexpr const char kAttributeShader[] = LYmStateReference("attributeData.textureShader");
constexpr const char kHighlightShader[] = LYmStateReference("highlightAttributeData.textureShader");
constexpr const char kHighlightSet[] = LYmStateReference("highlightAttributeSet");
#undef LYmStateReference

// Clears the reference after disposing of it, so a second call does nothing. The end of a pass,
// the start of a frame and the exit can therefore all release the same fields.
void iRelease(TVgObject *reference, const char *text) {
    if (*reference) {
        LYmAssertText(LYiPointer_IsGoodArgument(*reference), text);
        (void)VgObject_Dispose(*reference);
    }
    *reference = NULL;
}

/* reference = a new reference to object (the old one released first). */
void iHold(TVgObject *reference, TVgObject object, const char *text) {
    // The new reference is taken before the old one is dropped. Were it the other way round,
    // holding the same object again could destroy it if the state had the last reference. A NULL
    // object just releases.
    TVgObject held = object ? VgShared_GetReference(object) : NULL;
    iRelease(reference, text);
    *reference = held;
}

bool iIsTextureShader(TVgObject shader) { return shader && VgObject_IsType(shader, LYcShaderType_Texture); }

template <typename T>
const T *iAttribute(TVgObject set, TVgAttributeType type) {
    return static_cast<const T *>(VgXAttributeSet_GetPointer(set, type));
}

/* The five material values of a set over `base`, each where the mask has it. */
void iMaterialFrom(TVgObject set, uint32_t mask, TLYAttributeData &data) {
    // The mask must be that of the same set, because the two floats are read through the pointer
    // with no NULL test. The colours are kept as pointers handed out by the set, not as copies, so
    // they rely on the set staying in place until the geometry is drawn.
    if (mask & kMaskAmbient) data.ambientCoefficient = *iAttribute<float>(set, kVgAttributeTypeAmbientCoefficient);
    if (mask & kMaskSpecularControl) data.specularControl = *iAttribute<float>(set, kVgAttributeTypeSpecularControl);
    if (mask & kMaskDiffuse) data.diffuseColor = iAttribute<TVgColorRGB>(set, kVgAttributeTypeDiffuseColor);
    if (mask & kMaskSpecular) data.specularColor = iAttribute<TVgColorRGB>(set, kVgAttributeTypeSpecularColor);
    if (mask & kMaskTransparency)
        data.transparencyColor = iAttribute<TVgColorRGB>(set, kVgAttributeTypeTransparencyColor);
}

// Leaves textureShader out on purpose: it is a counted reference, and a plain copy would be
// released twice. highlightSwitch is left to the caller as well.
void iMaterialCopy(const TLYAttributeData &from, TLYAttributeData &to) {
    to.ambientCoefficient = from.ambientCoefficient;
    to.specularControl = from.specularControl;
    to.diffuseColor = from.diffuseColor;
    to.specularColor = from.specularColor;
    to.transparencyColor = from.transparencyColor;
}

// Reads the current draw context without a check, so it may run only after LYiRenderState_Update
// has tested it.
void iSendInt(TLYRendererPrivate *lyrelData, uint32_t tag, uint32_t value) {
    TKyDrawContext *context = lyrelData->drawData.curLYDrawContext->kyvexDrawContext;
    LYiDraw_Method<TKyDrawSetIntMethod>(context, kKyDrawMethodSetInt)(context, tag, value);
}

uint32_t iAntiAliasLevel(const TVgAntiAliasStyleData *style) {
    if (style == NULL || style->state != kVgOn) return 0;
    if (style->quality < 0.25f) return 1;
    if (style->quality <= 0.75f) return 2;
    return 3;
}

uint32_t iTextureOp(int32_t illumination) {
    switch (illumination) {
        case LYcIllumination_Lambert: return kKyTextureOpModulate;
        case LYcIllumination_Phong: return kKyTextureOpModulate | kKyTextureOpHighlight;
        default: return 0;
    }
}

// The three colours point into this same state, so the pointers hold only while it stays at its
// address, and clearing the state must come before this call. Later updates from the view replace
// them one by one.
void iViewDefaults(TLYStateData &state) {
    TLYAttributeData &view = state.viewAttributeData;
    view.ambientCoefficient = 1.0f;
    view.specularControl = 4.0f;
    view.diffuseColor = &state.defaultDiffuseColor;
    view.specularColor = &state.defaultSpecularColor;
    view.transparencyColor = &state.defaultTransparencyColor;
    view.highlightSwitch = kVgOff;
}

void iReleaseAll(TLYStateData &state) {
    iRelease(&state.viewShaderData.textureShader, kViewShader);
    iRelease(&state.viewAttributeData.textureShader, kViewAttributeShader);
    iRelease(&state.attributeData.textureShader, kAttributeShader);
    iRelease(&state.highlightAttributeData.textureShader, kHighlightShader);
    iRelease(&state.highlightAttributeSet, kHighlightSet);
}

/* The geometry's material: its own set over the view's attribute state. */
void iMergeGeometrySet(TLYStateData &state, TVgObject set, uint32_t mask) {
    TLYAttributeData &data = state.attributeData;
    const TLYAttributeData &view = state.viewAttributeData;
    // Starting from the view's values for each geometry keeps the previous geometry's material
    // from showing through.
    iMaterialCopy(view, data);
    data.highlightSwitch = view.highlightSwitch;
    // With no set, or an empty one, the view's material stands, and the texture shader held for an
    // earlier geometry is let go.
    if (mask == 0) {
        iRelease(&data.textureShader, kAttributeShader);
        return;
    }
    iMaterialFrom(set, mask, data);
    if (mask & kMaskHighlight)
        data.highlightSwitch = (int32_t)*iAttribute<uint32_t>(set, kVgAttributeTypeHighlightState);
    if (mask & kMaskSurfaceShader) {
        const TVgObject *shader = iAttribute<TVgObject>(set, kVgAttributeTypeSurfaceShader);
        if (shader && iIsTextureShader(*shader)) iHold(&data.textureShader, *shader, kAttributeShader);
    } else {
        iRelease(&data.textureShader, kAttributeShader);
    }
    // A geometry's own id is taken only while a CSG equation is set. Marking it here is early
    // enough for LYiRenderState_Update to send it in the same run.
    if (state.csgEquationSet == 1 && (mask & kMaskCustom)) {
        const int32_t *csgId = iAttribute<int32_t>(set, LYcAttributeType_CSGId);
        if (csgId) {
            state.csgId = *csgId;
            state.dirtyFlags |= LYcStateDirty_CSGId;
        }
    }
}

// With the highlight switch on, the highlight set goes straight over the geometry's own material.
// With it off but partHighlight given, a second material is built in highlightAttributeData and
// the geometry's own stays as it was. With neither, nothing changes.
void iApplyHighlight(TLYStateData &state, int partHighlight) {
    TVgObject set = state.highlightAttributeSet;
    if (set == NULL) {
        /* highlighted parts then look like the rest, never like a set gone since */
        if (partHighlight) iMaterialCopy(state.attributeData, state.highlightAttributeData);
        return;
    }
    const uint32_t h = VgXAttributeSet_GetMask(set);
    // The pointer is asked for only when the mask has the shader; otherwise it is NULL and both
    // branches below leave it alone.
    const TVgObject *shader =
        (h & kMaskSurfaceShader) ? iAttribute<TVgObject>(set, kVgAttributeTypeSurfaceShader) : NULL;
    if (state.attributeData.highlightSwitch == kVgOn) {
        iMaterialFrom(set, h, state.attributeData);
        if (h & kMaskSurfaceShader) {
            LYmAssertText(LYiPointer_IsGoodArgument(shader),
                          "(unsigned long)surfaceShader != NULL && (unsigned long)surfaceShader != 0xABABABAB");
            if (shader && iIsTextureShader(*shader))
                iHold(&state.attributeData.textureShader, *shader, kAttributeShader);
            // Records that the highlight set brought a surface shader, whether or not it is a
            // texture shader.
            state.highlightShaderApplied = 1;
        }
    } else if (partHighlight) {
        TLYAttributeData &highlight = state.highlightAttributeData;
        // The geometry's material comes first and the set goes over it, so a highlight set with
        // only a diffuse colour leaves specular, transparency and both coefficients as the
        // geometry has them.
        iMaterialCopy(state.attributeData, highlight);
        iMaterialFrom(set, h, highlight);
        if (h & kMaskSurfaceShader) {
            if (shader && iIsTextureShader(*shader)) iHold(&highlight.textureShader, *shader, kHighlightShader);
            state.highlightShaderApplied = 1;
        } else {
            // When the set brings no shader, highlighted parts share the geometry's texture. A
            // reference of its own is held, so that the two fields can be released independently.
            iHold(&highlight.textureShader, state.attributeData.textureShader, kHighlightShader);
        }
    }
}

// The order of choice is the geometry's own texture shader, then the view's surface shader, then
// the one among the view's attributes. activeTextureShader is borrowed from whichever field won
// and is not counted, so it must not be disposed of or used after those fields are released.
void iChooseTexture(TLYRendererPrivate *lyrelData) {
    TLYStateData &state = lyrelData->renderData.stateData;
    TLYTextureData &textures = lyrelData->drawData.textureData;
    state.activeTextureShader = state.attributeData.textureShader    ? state.attributeData.textureShader
                                : state.viewShaderData.textureShader ? state.viewShaderData.textureShader
                                                                     : state.viewAttributeData.textureShader;
    if (state.activeTextureShader == NULL) {
        textures.activeLYTextureMap = NULL;
    } else if (LYiTexture_Map_SetActive(lyrelData, state.activeTextureShader) != 1) {
        // If the map cannot be made active the geometry goes on without an active texture shader,
        // and the update does not fail.
        state.activeTextureShader = NULL;
    }
    LYmAssertText(lyrelData->drawData.textureData.activeLYTextureMap
                      ? lyrelData->drawData.textureData.activeLYTextureMap->loaded
                      : 1,
                  "pLyrelData->drawData.textureData.activeLYTextureMap ? "
                  "pLyrelData->drawData.textureData.activeLYTextureMap->loaded : 1");
}

}  // namespace

/* Module and frame -------------------------------------------------------------------------- */

int LYiRenderState_Init(TLYRendererPrivate *lyrelData) {
    TLYRenderData &render = lyrelData->renderData;
    TLYStateData &state = render.stateData;
    // Overwrites the references without releasing them, so this may run only on a state that holds
    // none.
    state = TLYStateData{};
    state.defaultDiffuseColor = TVgColorRGB{0.5f, 0.5f, 0.5f};
    state.defaultSpecularColor = TVgColorRGB{0.5f, 0.5f, 0.5f};
    state.defaultTransparencyColor = TVgColorRGB{1.0f, 1.0f, 1.0f};
    // -1 means no id; LYiRenderState_UpdateCSGId stores the same value when it is given no data.
    state.csgId = -1;
    state.illumination = LYcIllumination_None;
    iViewDefaults(state);
    // The copied colour pointers lead to the defaults, so both materials can be read before the
    // first geometry is merged.
    iMaterialCopy(state.viewAttributeData, state.attributeData);
    iMaterialCopy(state.viewAttributeData, state.highlightAttributeData);
    // The matrices start as identity so that they are usable before the view reports any.
    render.localToWorld = iIdentity();
    render.normalMatrix = iIdentity();
    render.localToFrustum = iIdentity();
    return 1;
}

void LYiRenderState_Exit(TLYRendererPrivate *lyrelData) { iReleaseAll(lyrelData->renderData.stateData); }

// Puts the view's attributes back to their defaults, so a value the view does not report in this
// frame is not left over from the last one.
int LYiRenderState_StartFrame(TLYRendererPrivate *lyrelData) {
    TLYStateData &state = lyrelData->renderData.stateData;
    iRelease(&state.viewShaderData.textureShader, kViewShader);
    iRelease(&state.viewAttributeData.textureShader, kViewAttributeShader);
    iRelease(&state.attributeData.textureShader, kAttributeShader);
    iRelease(&state.highlightAttributeData.textureShader, kHighlightShader);
    iViewDefaults(state);
    state.illumination = LYcIllumination_None;
    state.csgId = -1;
    /* The CSG equation goes out again in every frame; a texture filter set
     * since the last geometry still has to reach the engine. */
    uint32_t kept = state.dirtyFlags & (LYcStateDirty_CSGEquation | LYcStateDirty_TextureFilter);
    if (state.csgEquationSet == 1) kept |= LYcStateDirty_CSGEquation;
    // The other marks are dropped, since the update methods set them again when the view reports.
    // With Matrix and TextureFilter marked and an equation set, TextureFilter and CSGEquation
    // remain.
    state.dirtyFlags = kept;
    return 1;
}

// One pass is enough, so the answer is always done. The references are given up here and not kept
// until the next frame.
TVgViewStatus LYiRenderState_EndPass(TLYRendererPrivate *lyrelData) {
    iReleaseAll(lyrelData->renderData.stateData);
    return kVgViewStatusDone;
}

// Runs before a geometry is drawn, and its order matters: the highlight works on the merged
// material and may replace its texture shader, and the texture choice reads the result. With a bad
// draw context it returns 1 before touching anything, so the dirty marks stay for a later call.
int LYiRenderState_Update(TLYRendererPrivate *lyrelData, TVgObject, TVgObject attributeSet, int partHighlight) {
    TLYDrawContext *lyDrawContext = lyrelData->drawData.curLYDrawContext;
    LYmAssertPointer(lyDrawContext);
    if (!LYiPointer_IsGood(lyDrawContext)) return 1;
    TLYRenderData &render = lyrelData->renderData;
    TLYStateData &state = render.stateData;

    const uint32_t mask = attributeSet ? VgXAttributeSet_GetMask(attributeSet) : 0;
    iMergeGeometrySet(state, attributeSet, mask);
    // Cleared first, so the flag speaks only of the geometry at hand.
    state.highlightShaderApplied = 0;
    iApplyHighlight(state, partHighlight);
    iChooseTexture(lyrelData);

    // The product is formed only when a geometry needs it, so several matrix updates in a row cost
    // one multiplication.
    if (state.dirtyFlags & LYcStateDirty_Matrix) {
        state.dirtyFlags &= ~(uint32_t)LYcStateDirty_Matrix;
        LYiFastMath_MatrixMultiply(&render.localToWorld, &render.cameraData.worldToFrustum, &render.localToFrustum);
        // Copied this late because the local-to-world matrix may be reported after the normal
        // matrix. The mark is only looked at inside the matrix step.
        if (state.dirtyFlags & LYcStateDirty_NormalFromLocalToWorld) {
            state.dirtyFlags &= ~(uint32_t)LYcStateDirty_NormalFromLocalToWorld;
            render.normalMatrix = render.localToWorld;
        }
    }
    if (state.dirtyFlags & LYcStateDirty_Illumination) {
        state.dirtyFlags &= ~(uint32_t)LYcStateDirty_Illumination;
        iSendInt(lyrelData, kKyTagTextureOp, iTextureOp(state.illumination));
    }
    if (state.dirtyFlags & LYcStateDirty_AntiAlias) {
        state.dirtyFlags &= ~(uint32_t)LYcStateDirty_AntiAlias;
        iSendInt(lyrelData, kKyTagAntialias, iAntiAliasLevel(state.antiAliasStyle));
    }
    // While no equation is set the mark is left standing, so an id reported first still goes out
    // once an equation arrives in the same frame. An id of -1 is sent as 0xFFFFFFFF.
    if ((state.dirtyFlags & LYcStateDirty_CSGId) && state.csgEquationSet == 1) {
        state.dirtyFlags &= ~(uint32_t)LYcStateDirty_CSGId;
        iSendInt(lyrelData, kKyTagCSGId, (uint32_t)state.csgId);
    }
    if (state.dirtyFlags & LYcStateDirty_CSGEquation) {
        state.dirtyFlags &= ~(uint32_t)LYcStateDirty_CSGEquation;
        iSendInt(lyrelData, kKyTagCSGEquation, state.csgEquation);
    }
    if (state.dirtyFlags & LYcStateDirty_TextureFilter) {
        state.dirtyFlags &= ~(uint32_t)LYcStateDirty_TextureFilter;
        iSendInt(lyrelData, kKyTagTextureFilter, lyrelData->drawData.kyvexTextureFilter);
    }
    // Has no dirty mark and is sent for every geometry.
    iSendInt(lyrelData, kKyTagPerspective, render.cameraData.isPerspective == 1 ? 1u : 0u);
    return 1;
}

/* Update methods ---------------------------------------------------------------------------- */

TVgStatus LYiRenderState_UpdateLocalToWorld(TVgObject, void *lyrelData, const TVgMatrix4x4 *matrix) {
    TLYRenderData &render = iData(lyrelData)->renderData;
    // No matrix means identity. The product with the camera matrix is left to the next
    // LYiRenderState_Update.
    render.localToWorld = matrix ? *matrix : iIdentity();
    render.stateData.dirtyFlags |= LYcStateDirty_Matrix;
    return kVgSuccess;
}

TVgStatus LYiRenderState_UpdateNormalMatrix(TVgObject, void *lyrelData, const TVgMatrix4x4 *matrix) {
    TLYRenderData &render = iData(lyrelData)->renderData;
    if (matrix)
        render.normalMatrix = *matrix;
    else
        render.stateData.dirtyFlags |= LYcStateDirty_NormalFromLocalToWorld;
    // Marked even when only the normal matrix is concerned, because LYiRenderState_Update looks at
    // NormalFromLocalToWorld only when Matrix is set too.
    render.stateData.dirtyFlags |= LYcStateDirty_Matrix;
    return kVgSuccess;
}

TVgStatus LYiRenderState_UpdateSurfaceShader(TVgObject, void *lyrelData, const void *data) {
    const TVgObject *shader = static_cast<const TVgObject *>(data);
    TLYStateData &state = iState(lyrelData);
    // data points to the shader object, not to its contents. The old shader goes first, so NULL or
    // a shader of another kind leaves the view without a texture here.
    iRelease(&state.viewShaderData.textureShader, kViewShader);
    if (shader && iIsTextureShader(*shader)) iHold(&state.viewShaderData.textureShader, *shader, kViewShader);
    return kVgSuccess;
}

TVgStatus LYiRenderState_UpdateIllumination(TVgObject, void *lyrelData, const void *data) {
    const TVgObject *shader = static_cast<const TVgObject *>(data);
    TLYStateData &state = iState(lyrelData);
    // No shader, or one that is neither Lambert nor Phong, means unlit drawing.
    state.illumination = LYcIllumination_None;
    if (shader && *shader) {
        if (VgObject_IsType(*shader, LYcShaderType_Lambert))
            state.illumination = LYcIllumination_Lambert;
        else if (VgObject_IsType(*shader, LYcShaderType_Phong))
            state.illumination = LYcIllumination_Phong;
    }
    // Marked even if the value is the same; the engine hears of it with the next geometry.
    state.dirtyFlags |= LYcStateDirty_Illumination;
    return kVgSuccess;
}

// Defines one update method per style. Without data the style keeps its value, unlike the colours,
// which go back to their defaults.
#define LYmStyleUpdate(name, field)                                                          \
    TVgStatus LYiRenderState_Update##name(TVgObject, void *lyrelData, const void *data) {    \
        if (data) iState(lyrelData).field = (int32_t) * static_cast<const uint32_t *>(data); \
        return kVgSuccess;                                                                   \
    }
LYmStyleUpdate(Backfacing, backfacingStyle) LYmStyleUpdate(Interpolation, interpolationStyle)
    LYmStyleUpdate(Orientation, orientationStyle) LYmStyleUpdate(Fill, fillStyle)
#undef LYmStyleUpdate

        TVgStatus LYiRenderState_UpdateHighlight(TVgObject, void *lyrelData, const void *data) {
    const TVgObject *set = static_cast<const TVgObject *>(data);
    // The state holds its own reference until the next report or the end of the pass. No data, or
    // a NULL set, releases the old one and turns the highlight style off.
    iHold(&iState(lyrelData).highlightAttributeSet, set ? *set : NULL, kHighlightSet);
    return kVgSuccess;
}

TVgStatus LYiRenderState_UpdateAntiAlias(TVgObject, void *lyrelData, const void *data) {
    TLYStateData &state = iState(lyrelData);
    // Only the pointer is kept, and iAntiAliasLevel reads through it at the next geometry, so the
    // style data must still exist then. NULL is allowed and gives level 0.
    state.antiAliasStyle = static_cast<const TVgAntiAliasStyleData *>(data);
    state.dirtyFlags |= LYcStateDirty_AntiAlias;
    return kVgSuccess;
}

TVgStatus LYiRenderState_UpdateAmbientCoefficient(TVgObject, void *lyrelData, const void *data) {
    // Copied by value; without data the current coefficient stays.
    if (data) iState(lyrelData).viewAttributeData.ambientCoefficient = *static_cast<const float *>(data);
    return kVgSuccess;
}

TVgStatus LYiRenderState_UpdateSpecularControl(TVgObject, void *lyrelData, const void *data) {
    if (data) iState(lyrelData).viewAttributeData.specularControl = *static_cast<const float *>(data);
    return kVgSuccess;
}

TVgStatus LYiRenderState_UpdateDiffuseColor(TVgObject, void *lyrelData, const void *data) {
    TLYStateData &state = iState(lyrelData);
    // The view's colour is kept by pointer, so it must outlive the geometries drawn with it.
    // Without data the pointer returns to the default in the state, which means it is never NULL;
    // the specular and transparency updates do the same.
    state.viewAttributeData.diffuseColor = data ? static_cast<const TVgColorRGB *>(data) : &state.defaultDiffuseColor;
    return kVgSuccess;
}

TVgStatus LYiRenderState_UpdateSpecularColor(TVgObject, void *lyrelData, const void *data) {
    TLYStateData &state = iState(lyrelData);
    state.viewAttributeData.specularColor = data ? static_cast<const TVgColorRGB *>(data) : &state.defaultSpecularColor;
    return kVgSuccess;
}

TVgStatus LYiRenderState_UpdateTransparencyColor(TVgObject, void *lyrelData, const void *data) {
    TLYStateData &state = iState(lyrelData);
    state.viewAttributeData.transparencyColor =
        data ? static_cast<const TVgColorRGB *>(data) : &state.defaultTransparencyColor;
    return kVgSuccess;
}

TVgStatus LYiRenderState_UpdateHighlightState(TVgObject, void *lyrelData, const void *data) {
    // Missing data stores 0 here and does not keep the old switch.
    iState(lyrelData).viewAttributeData.highlightSwitch = data ? (int32_t) * static_cast<const uint32_t *>(data) : 0;
    return kVgSuccess;
}

TVgStatus LYiRenderState_UpdateSurfaceShaderAttribute(TVgObject, void *lyrelData, const void *data) {
    const TVgObject *shader = static_cast<const TVgObject *>(data);
    TLYStateData &state = iState(lyrelData);
    // This shader is the last choice in iChooseTexture, used only when neither the geometry nor
    // the view's surface shader supplies a texture.
    iRelease(&state.viewAttributeData.textureShader, kViewAttributeShader);
    if (shader && iIsTextureShader(*shader))
        iHold(&state.viewAttributeData.textureShader, *shader, kViewAttributeShader);
    return kVgSuccess;
}

TVgStatus LYiRenderState_UpdateCSGId(TVgObject, void *lyrelData, const void *data) {
    TLYStateData &state = iState(lyrelData);
    // This is the view's id; a geometry's own id may replace it in iMergeGeometrySet. The mark
    // leads to a send only while a CSG equation is set.
    state.csgId = data ? *static_cast<const int32_t *>(data) : -1;
    state.dirtyFlags |= LYcStateDirty_CSGId;
    return kVgSuccess;
}
