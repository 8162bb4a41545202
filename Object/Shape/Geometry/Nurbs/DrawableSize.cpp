/*
 * The drawable size of a view for screen-space subdivision.
 */
#include "Object/Shape/Geometry/Nurbs/DrawableSize.h"

#include "Math/Scalar.h"
#include "Object/DrawContext/DrawContext.h"
#include "Object/Object.h"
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

}  // extern "C"
