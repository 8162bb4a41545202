/*
 * The renderer's modules as the frame methods and the geometry methods call
 * them: the plug-in globals, the instance and its settings, the draw module,
 * the render state, the camera and light caches, fast math and the task
 * table.
 */
#ifndef LY_METHODS_H
#define LY_METHODS_H

#include "LY_Memory.h"

#include <string.h>

/* Plug-in globals: the module handle from attach to detach, and the class. */
extern HMODULE LYgModule;
extern TVgXObjectClass LYgRendererClass;

TVgStatus LYiPlugIn_Register(void);
TVgXFunctionPointer LYiRenderer_MetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer LYiRenderer_GeometryMetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer LYiRenderer_MatrixUpdateMetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer LYiRenderer_ShaderUpdateMetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer LYiRenderer_StyleUpdateMetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer LYiRenderer_AttributeUpdateMetaHandler(TVgXMethodType methodType);
TVgStatus LYiRenderer_GetNickNameString(char *buffer, uint32_t capacity, uint32_t *length);

/* The renderer's classes in scene files, in their registration order, and
 * the renderer object's own file methods. */
enum {
    LYcFileClass_CSGId,
    LYcFileClass_Preferences,
    LYcFileClass_CSGEquation,
    LYcFileClass_DoubleBufferBypass,
    LYcFileClass_ContextHints,
    LYcFileClass_TextureFilterMode,
    LYcFileClass_OldCSGId,
    LYcFileClass_OldPreferences,
    LYcFileClass_OldCSGEquation,
    LYcFileClass_OldDoubleBufferBypass,
    LYcFileClass_Count
};
extern TVgXObjectClass LYgFileClasses[LYcFileClass_Count];
/* 1 when all are registered; 0 at the first that is not (those before stay). */
int LYiFileElements_Register(void);
TVgObject LYiRenderer_Read(TVgObject file);
TVgStatus LYiRenderer_Traverse(TVgObject renderer, const void *data, TVgObject view);

/* Instance, frame methods and settings. */
int LYiRenderer_New(TLYRendererPrivate *lyrelData);
void LYiRenderer_Delete(TLYRendererPrivate *lyrelData);
TVgStatus LYiRenderer_Duplicate(const TLYRendererPrivate *sourceData, TLYRendererPrivate *copyData);
TVgStatus LYiRenderer_StartFrame(TLYRendererPrivate *lyrelData, TVgObject drawContext);
TVgStatus LYiRenderer_StartPass(TLYRendererPrivate *lyrelData, TVgObject view, TVgObject camera, TVgObject lightGroup);
TVgViewStatus LYiRenderer_EndPass(TLYRendererPrivate *lyrelData, TVgObject view);
TVgStatus LYiRenderer_Flush(TLYRendererPrivate *lyrelData, TVgObject drawContext);
void LYiRenderer_Cancel(TLYRendererPrivate *lyrelData);
TVgStatus LYiRenderer_Sync(TLYRendererPrivate *lyrelData, TVgObject drawContext);
/* 1 to go on; 0 when the view's idle method asked to stop. */
int LYiIdleProgress_Tick(TVgObject view, TLYRendererPrivate *lyrelData);

TVgStatus LYiSettings_SetPreferences(TVgObject renderer, int32_t vendorID, int32_t engineID);
TVgStatus LYiSettings_GetPreferences(TVgObject renderer, int32_t *vendorID, int32_t *engineID);
TVgStatus LYiSettings_SetDoubleBufferBypass(TVgObject renderer, uint32_t value);
TVgStatus LYiSettings_GetDoubleBufferBypass(TVgObject renderer, uint32_t *value);
TVgStatus LYiSettings_SetCSGEquation(TVgObject renderer, uint32_t value);
TVgStatus LYiSettings_GetCSGEquation(TVgObject renderer, uint32_t *value);
TVgStatus LYiSettings_SetTextureFilter(TVgObject renderer, uint32_t value);
TVgStatus LYiSettings_GetTextureFilter(TVgObject renderer, uint32_t *value);
TVgStatus LYiSettings_SetContextHints(TVgObject renderer, uint32_t value);
TVgStatus LYiSettings_GetContextHints(TVgObject renderer, uint32_t *value);

/* Draw module: engine draw contexts per draw region. */
int LYiDraw_Init(TLYRendererPrivate *lyrelData);
void LYiDraw_Exit(TLYRendererPrivate *lyrelData);
int LYiDraw_StartFrame(TLYRendererPrivate *lyrelData, TVgObject drawContext);
int LYiDraw_ValidateContexts(TLYRendererPrivate *lyrelData, TVgObject drawContext);
void LYiDraw_ResetCurrent(TLYRendererPrivate *lyrelData);
int LYiDraw_ContextNew(TLYRendererPrivate *lyrelData, TVgObject drawContext, TVgXDrawRegion region,
                       uint32_t *regionIndex);
TKyEngine *LYiDraw_ChooseEngine(TLYRendererPrivate *lyrelData, const TKyDevice *device, uint32_t *optionalFeatures,
                                TKyEngine *previous);
int LYiDraw_StartPass(TLYRendererPrivate *lyrelData, TVgObject view);
TVgViewStatus LYiDraw_EndPass(TLYRendererPrivate *lyrelData, TVgObject view);
int LYiDraw_Flush(TLYRendererPrivate *lyrelData);
void LYiDraw_Abort(TLYRendererPrivate *lyrelData);
int LYiDraw_SyncAll(TLYRendererPrivate *lyrelData, TVgObject drawContext);
TLYDrawEngine *LYiDraw_GetEngine(TLYRendererPrivate *lyrelData, uint32_t engineIndex);
TLYDrawContext *LYiDraw_GetContext(TLYRendererPrivate *lyrelData, uint32_t regionIndex);

/* The engine draw context's methods, cast to the signature of their slot. */
template <typename Method>
static inline Method LYiDraw_Method(const TKyDrawContext *context, uint32_t slot) {
    return reinterpret_cast<Method>(context->methods[slot]);
}

/* Camera and light caches. */
int LYiCamera_Init(TLYRendererPrivate *lyrelData);
void LYiCamera_Exit(TLYRendererPrivate *lyrelData);
int LYiCamera_StartPass(TLYRendererPrivate *lyrelData, TVgObject camera);
int LYiLight_Init(TLYRendererPrivate *lyrelData);
void LYiLight_Exit(TLYRendererPrivate *lyrelData);
int LYiLight_StartPass(TLYRendererPrivate *lyrelData, TVgObject lightGroup);

/* Fast math. */
int LYiFastMath_Init(TLYRendererPrivate *lyrelData);
void LYiFastMath_Exit(TLYRendererPrivate *lyrelData);
float LYiFastMath_Pow(TLYRendererPrivate *lyrelData, float x, float e);
void LYiFastMath_MatrixMultiply(const TVgMatrix4x4 *a, const TVgMatrix4x4 *b, TVgMatrix4x4 *out);
/* The two tables, built when the plug-in is loaded: entry i of log2 is
 * 1024 log2(1 + i/1024), of exp2 1024 (2^(i/1024) - 1), rounded. */
struct TLYFastMathTables {
    uint16_t log2[1024];
    uint16_t exp2[1024];
    /* room for a 32-bit read at the last entry, as eight lanes read them */
    uint16_t padding[2];
    TLYFastMathTables();
};
extern const TLYFastMathTables LYgFastMathTables;
inline const uint16_t *LYiFastMath_Log2Table(void) { return LYgFastMathTables.log2; }
inline const uint16_t *LYiFastMath_Exp2Table(void) { return LYgFastMathTables.exp2; }

/* The base-2 logarithm of a float's bits in 10-bit fixed point, and its
 * inverse; inlined into the per-vertex and per-triangle loops. */
inline int32_t LYiFastMath_Log2(uint32_t bits) {
    const uint32_t m = bits >> 13;
    const int32_t exponent = (int32_t)((m >> 10) & 0xFFu);
    return (exponent - 127) * 1024 + LYgFastMathTables.log2[m & 0x3FFu];
}
/* The exponent field is kept at most 254, so a power too large for a float
 * gives the largest finite one rather than an infinity or a wrapped value. */
inline float LYiFastMath_Exp2(int32_t a) {
    int64_t t = (int64_t)a + 130048;
    if (t < 0) return 0.0f;
    if (t > 254 * 1024 + 1023) t = 254 * 1024 + 1023;
    const uint32_t bits = ((uint32_t)((t >> 10) & 0xFF) << 23) | ((uint32_t)LYgFastMathTables.exp2[t & 0x3FF] << 13);
    float result;
    memcpy(&result, &bits, sizeof result);
    return result;
}
inline float LYiFastMath_InvSqrt(TLYRendererPrivate *, float x) {
    uint32_t bits;
    memcpy(&bits, &x, sizeof bits);
    return LYiFastMath_Exp2(-(LYiFastMath_Log2(bits) >> 1));
}

/* Render state. */
int LYiRenderState_Init(TLYRendererPrivate *lyrelData);
void LYiRenderState_Exit(TLYRendererPrivate *lyrelData);
int LYiRenderState_StartFrame(TLYRendererPrivate *lyrelData);
TVgViewStatus LYiRenderState_EndPass(TLYRendererPrivate *lyrelData);
int LYiRenderState_Update(TLYRendererPrivate *lyrelData, TVgObject view, TVgObject attributeSet, int partHighlight);

/* Texture maps. */
int LYiTexture_Init(TLYRendererPrivate *lyrelData);
void LYiTexture_Exit(TLYRendererPrivate *lyrelData);
void LYiTexture_DeleteAll(TLYRendererPrivate *lyrelData);
int LYiTexture_StartFrame(TLYRendererPrivate *lyrelData);
void LYiTexture_EndPass(TLYRendererPrivate *lyrelData);
int LYiTexture_Map_SetActive(TLYRendererPrivate *lyrelData, TVgObject textureShader);

/* The general trimesh case's module start and end, and the task table. */
int LYiTM_All_Init(TLYRendererPrivate *lyrelData);
void LYiTM_All_Exit(TLYRendererPrivate *lyrelData);
int LYiTask_Init(TLYRendererPrivate *lyrelData);
void LYiTask_Exit(TLYRendererPrivate *lyrelData);

#endif
