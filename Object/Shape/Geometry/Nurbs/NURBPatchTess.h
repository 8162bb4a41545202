/*
 * The NURB patch tessellator: a grid over the distinct knot values, one
 * cell per polynomial piece of the surface, each with a subdivision step
 * from the view's style; every cell's boundary becomes a closed region
 * whose points are shared with the neighbouring cells as far as the
 * surface's continuity across the grid line allows; regions are filled
 * column by column and triangulated, and each triangle is submitted with a
 * normal, a surface uv and a shading uv at every vertex.
 */
#ifndef ZI_NURB_PATCH_TESS_H
#define ZI_NURB_PATCH_TESS_H

#include "VgStyle.h"

#include "Object/Shape/Geometry/Nurbs/TrimPolyline.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A trim curve in the (u, v) plane: points (u w, v w, w). */
typedef struct TVgTrimCurveNode {
    uint32_t numPoints;
    uint32_t order;
    const float *knots;
    const TVgRationalPoint3D *controlPoints;
    struct TVgTrimCurveNode *next;
} TVgTrimCurveNode;

/* The patch as the tessellator reads it; the caller's, never changed. */
typedef struct TVgNURBPatchTessData {
    int32_t uOrder; /* 2 to 11 */
    int32_t vOrder;
    uint32_t numColumns; /* at least uOrder */
    uint32_t numRows; /* at least vOrder */
    const float *uKnots; /* numColumns + uOrder, a non-empty span in the valid range */
    const float *vKnots;
    const TVgRationalPoint4D *controlPoints; /* row j, column i at numColumns j + i */
    const TVgTrimCurveNode *trimCurves; /* NULL: the whole patch */
} TVgNURBPatchTessData;

/* The crossing of the segment from s to e with the line v = line
 * (horizontal) or u = line (vertical): a segment whose start lies on the
 * line crosses it there, one whose end lies on it does not. */
TVgBoolean ZiNURBPatchTess_CrossHorizontal(const TVgTrimPoint *s, const TVgTrimPoint *e, float line, float *u);
TVgBoolean ZiNURBPatchTess_CrossVertical(const TVgTrimPoint *s, const TVgTrimPoint *e, float line, float *v);

/* True once every triangle was submitted (wantResult false) or appended to
 * the bundle (true). The style's values are already clamped. Trim curves
 * of an order outside 2 .. 11, with fewer points than their order, without
 * a span, with a weight that is not positive or a value that is not finite
 * are refused: false, and nothing emitted. */
TVgBoolean ZiNURBPatchTess_Tesselate(TVgObject patch, const TVgNURBPatchTessData *data, TVgObject attributeSet,
                                     const TVgSubdivisionStyleData *subdivision, TVgBoolean wantResult,
                                     TVgObject resultBundle, TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
