/*
 * The update methods through which the view reports its drawing state to
 * the renderer (matrices, shaders, styles, attributes), each answered by
 * the renderer's sub-metahandlers; they store and mark, and the render-state
 * update of every geometry consumes the marks.
 */
#ifndef LY_RENDER_STATE_H
#define LY_RENDER_STATE_H

#include "LY_Methods.h"

TVgStatus LYiRenderState_UpdateLocalToWorld(TVgObject view, void *lyrelData, const TVgMatrix4x4 *matrix);
TVgStatus LYiRenderState_UpdateNormalMatrix(TVgObject view, void *lyrelData, const TVgMatrix4x4 *matrix);
TVgStatus LYiRenderState_UpdateSurfaceShader(TVgObject view, void *lyrelData, const void *shader);
TVgStatus LYiRenderState_UpdateIllumination(TVgObject view, void *lyrelData, const void *shader);
TVgStatus LYiRenderState_UpdateBackfacing(TVgObject view, void *lyrelData, const void *style);
TVgStatus LYiRenderState_UpdateInterpolation(TVgObject view, void *lyrelData, const void *style);
TVgStatus LYiRenderState_UpdateOrientation(TVgObject view, void *lyrelData, const void *style);
TVgStatus LYiRenderState_UpdateFill(TVgObject view, void *lyrelData, const void *style);
TVgStatus LYiRenderState_UpdateHighlight(TVgObject view, void *lyrelData, const void *attributeSet);
TVgStatus LYiRenderState_UpdateAntiAlias(TVgObject view, void *lyrelData, const void *antiAlias);
TVgStatus LYiRenderState_UpdateAmbientCoefficient(TVgObject view, void *lyrelData, const void *value);
TVgStatus LYiRenderState_UpdateDiffuseColor(TVgObject view, void *lyrelData, const void *color);
TVgStatus LYiRenderState_UpdateSpecularColor(TVgObject view, void *lyrelData, const void *color);
TVgStatus LYiRenderState_UpdateSpecularControl(TVgObject view, void *lyrelData, const void *value);
TVgStatus LYiRenderState_UpdateTransparencyColor(TVgObject view, void *lyrelData, const void *color);
TVgStatus LYiRenderState_UpdateHighlightState(TVgObject view, void *lyrelData, const void *value);
TVgStatus LYiRenderState_UpdateSurfaceShaderAttribute(TVgObject view, void *lyrelData, const void *shader);
TVgStatus LYiRenderState_UpdateCSGId(TVgObject view, void *lyrelData, const void *value);

#endif
