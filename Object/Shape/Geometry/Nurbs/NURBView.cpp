/*
 * The drawable size of a view for screen-space subdivision, and the bounds
 * of a control net.
 */
#include "Object/Shape/Geometry/Nurbs/NURBView.h"

#include "Math/Scalar.h"
#include "Object/DrawContext/DrawContext.h"
#include "Object/Object.h"
#include "Object/Renderer/BoundingRenderer.h"
#include "Object/View/View.h"

extern "C" {

TVgStatus ZiNURB_GetDrawableSize(TVgObject view, uint32_t *width, uint32_t *height) {
    TVgObject drawContext = NULL;
    if (ZiView_GetDrawContext(view, &drawContext) != kVgSuccess || drawContext == NULL) return kVgFailure;
    const TVgDrawContextPrivate *dc = ZiDrawContext_GetPrivate(drawContext);
    uint32_t w = 0, h = 0;
    bool known = dc != NULL;
    if (known && dc->paneState) {
        /* The pane is in pixels; a reversed or huge one gives no size. */
        const int32_t pw = ZiMath_FloatToInt(dc->pane.max.x - dc->pane.min.x + 1.0f);
        const int32_t ph = ZiMath_FloatToInt(dc->pane.max.y - dc->pane.min.y + 1.0f);
        w = pw > 0 ? (uint32_t)pw : 0;
        h = ph > 0 ? (uint32_t)ph : 0;
    } else if (known) {
        known = ZiDrawContext_GetWindowSize(drawContext, &w, &h);
    }
    ZiObject_Dispose(drawContext);
    if (!known || w == 0 || h == 0) return kVgFailure;
    *width = w;
    *height = h;
    return kVgSuccess;
}

TVgStatus ZiNURB_AddControlPointBounds(const TVgRationalPoint4D *points, uint32_t count, TVgObject view) {
    for (uint32_t i = 0; i < count; ++i) {
        const TVgRationalPoint4D &p = points[i];
        const TVgPoint3D point = {p.x / p.w, p.y / p.w, p.z / p.w};
        if (ZiView_AddBoundingPoints(view, 1, &point, sizeof point) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

}  // extern "C"
