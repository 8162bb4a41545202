/*
 * NURB curves to polylines: the style's value clamped, the cache of a curve
 * object checked against the style and matrix in force, a number of
 * segments per knot span (the style's constant, or an estimate from the
 * span's Bezier polygon in world or frustum space), and the curve evaluated
 * at evenly spaced parameters of each span.
 */
#include "Object/Shape/Geometry/Nurbs/NURBCurve.h"

#include "VgErrors.h"

#include "Math/Scalar.h"
#include "Math/Transform.h"
#include "Object/Object.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/PolyLine.h"
#include "Object/Shape/Geometry/Nurbs/NURBView.h"
#include "Object/Shape/Geometry/Nurbs/NURBEvaluation.h"
#include "Object/Shape/Geometry/Nurbs/NURBSubdivision.h"
#include "Object/Shape/Style/Style.h"
#include "Object/Shape/Transform/Transform.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

const char *const kTesselate = "ZiNURBCurve_Tesselate";

struct TVgNURBCurveSpan {
    uint32_t index;
    float start, end;
    uint32_t count; /* parameter values of the span (segments + 1); 0 for an empty span */
};

void iWarn(const char *text) { ZmWarning_Post(kVgWarningInternal, ZiError_FormatString(text, kTesselate)); }

/* The style's value within what each method can use. */
void iClamp(TVgSubdivisionStyleData *style) {
    switch (style->method) {
        case kVgSubdivisionMethodConstant: {
            /* The whole part in 64 bits, so that no value wraps below the
             * upper limit; a negative one is taken above it, as an unsigned
             * whole number would be. */
            const int64_t whole = ZiMath_FloatToInt64((double)style->c1);
            if (whole == 0) {
                iWarn("%s: Subdivision value must be at least 1. Using 1");
                style->c1 = 1.0f;
            } else if (whole < 0 || whole > 1000) {
                iWarn("%s: Subdivision value must be at most 1000. Using 1000");
                style->c1 = 1000.0f;
            }
            break;
        }
        case kVgSubdivisionMethodWorldSpace:
            if (!(style->c1 >= 0.00001f)) {
                iWarn("%s: Subdivision value must be at least 0.00001. Using 0.00001");
                style->c1 = 0.00001f;
            }
            break;
        case kVgSubdivisionMethodScreenSpace:
            if (!(style->c1 >= 0.5f)) {
                iWarn("%s: Subdivision value must be at least 0.5. Using 0.5");
                style->c1 = 0.5f;
            }
            break;
        default: break;
    }
}

/* The matrix a method's estimate depends on; failure for a method that has
 * none. */
TVgStatus iKeyMatrix(TVgObject view, TVgSubdivisionMethod method, TVgMatrix4x4 *matrix) {
    if (method == kVgSubdivisionMethodWorldSpace) return ZiView_GetLocalToWorldMatrixState(view, matrix);
    if (method == kVgSubdivisionMethodScreenSpace) return ZiView_GetLocalToFrustumMatrixState(view, matrix);
    return kVgFailure;
}

TVgStatus iCacheMustRebuild(const TVgNURBCurvePrivate *curve, TVgObject view, const TVgSubdivisionStyleData &style,
                            bool *rebuild) {
    *rebuild = true;
    if (curve->styleData.method != style.method || curve->styleData.c1 != style.c1) return kVgSuccess;
    if (style.method == kVgSubdivisionMethodConstant) {
        *rebuild = false;
        return kVgSuccess;
    }
    if (style.method != kVgSubdivisionMethodWorldSpace && style.method != kVgSubdivisionMethodScreenSpace)
        return kVgSuccess;
    TVgMatrix4x4 m;
    if (iKeyMatrix(view, style.method, &m) != kVgSuccess) return kVgFailure;
    *rebuild = false;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.value[r][c] != curve->matrix.value[r][c]) *rebuild = true;
    return kVgSuccess;
}

TVgStatus iUpdateCache(TVgNURBCurvePrivate *curve, const TVgSubdivisionStyleData &style, TVgObject view) {
    curve->styleData = style;
    if (style.method == kVgSubdivisionMethodConstant) return kVgSuccess;
    return iKeyMatrix(view, style.method, &curve->matrix);
}

/* Segments of the span from its Bezier polygon under the matrix. */
TVgStatus iEstimate(const TVgNURBCurveData *d, const TVgNURBCurveSpan &span, const TVgSubdivisionStyleData &style,
                    TVgObject view, uint32_t *segments) {
    const int32_t k = (int32_t)d->order;
    TVgRationalPoint4D bezier[ZcNURBCurveMaxOrder];
    ZiNURBCurve_SpanToBezier(k, d->controlPoints + span.index, d->knots + span.index + 1, bezier);
    TVgMatrix4x4 m;
    if (iKeyMatrix(view, style.method, &m) != kVgSuccess) return kVgFailure;
    for (int32_t i = 0; i < k; ++i) ZiRationalPoint4D_Transform(&bezier[i], &m, &bezier[i]);
    if (style.method == kVgSubdivisionMethodWorldSpace) {
        ZiNURBSubdivision_CurveWorld(bezier, (uint32_t)k, style.c1, segments);
        if (*segments >= 100) *segments = 100;
    } else {
        uint32_t width, height;
        if (ZiNURB_GetDrawableSize(view, &width, &height) != kVgSuccess) return kVgFailure;
        ZiNURBSubdivision_CurveScreen(bezier, width, height, (uint32_t)k, style.c1, segments);
        if (*segments >= 1000) *segments = 1000;
    }
    if (*segments <= 1) *segments = 1;
    return kVgSuccess;
}

TVgStatus iSpanSubdivision(const TVgNURBCurveData *d, TVgNURBCurveSpan *span, const TVgSubdivisionStyleData &style,
                           TVgObject view) {
    uint32_t segments = 0;
    switch (style.method) {
        case kVgSubdivisionMethodConstant:
            span->count = (uint32_t)ZiMath_FloatToInt64((double)(style.c1 + 1.0f));
            return kVgSuccess;
        case kVgSubdivisionMethodWorldSpace:
        case kVgSubdivisionMethodScreenSpace:
            if (iEstimate(d, *span, style, view, &segments) != kVgSuccess) return kVgFailure;
            span->count = segments + 1;
            return kVgSuccess;
        default: return kVgFailure;
    }
}

/* The curve point at t. A parameter that no span holds (a range so short,
 * or knots so large, that end - 0.0001 leaves it) takes the end of the last
 * non-empty span instead. */
TVgPoint3D iCurvePoint(const TVgNURBCurveData *d, float t) {
    const uint32_t k = d->order, n = d->numPoints;
    int32_t s = ZiNURBCurve_FindSpan(d->knots, n + k, t);
    if (s < (int32_t)k - 1 || s > (int32_t)n - 1) {
        for (s = (int32_t)n - 1; s > (int32_t)k - 1 && !(d->knots[s] < d->knots[s + 1]); --s) {
        }
        t = d->knots[s + 1];
    }
    TVgRationalPoint4D c;
    ZiNURBCurve_EvaluatePoint(d->controlPoints + s - (int32_t)k + 1, (int32_t)k, d->knots + s - (int32_t)k + 2, t, &c);
    return TVgPoint3D{c.x / c.w, c.y / c.w, c.z / c.w};
}

/* The polyline of the curve made into the slot or submitted. A curve with
 * fewer points than its order, or only empty spans, gives nothing. */
TVgStatus iBuildPolyLine(const TVgNURBCurveData *d, const TVgSubdivisionStyleData &style, TVgBoolean objectMode,
                         TVgObject *slot, TVgObject view) {
    const uint32_t k = d->order, n = d->numPoints;
    if (n < k) return kVgSuccess;
    const uint32_t numSpans = n - k + 1;
    TVgNURBCurveSpan *spans = (TVgNURBCurveSpan *)ZiGeometry_NewArray(numSpans, sizeof *spans, kVgTrue);
    if (spans == NULL) return kVgFailure;
    uint64_t numVertices = 1;
    TVgStatus status = kVgSuccess;
    for (uint32_t i = 0; i < numSpans && status == kVgSuccess; ++i) {
        spans[i] = TVgNURBCurveSpan{i, d->knots[k - 1 + i], d->knots[k + i], 0};
        if (spans[i].start != spans[i].end) status = iSpanSubdivision(d, &spans[i], style, view);
        if (spans[i].count > 0) numVertices += spans[i].count - 1;
    }
    TVgPolyLineData line;
    memset(&line, 0, sizeof line);
    if (status == kVgSuccess && numVertices < 2) {
        /* Every span is empty: there is no curve to draw. */
        ZiMemory_Free(spans);
        return kVgSuccess;
    }
    if (status == kVgSuccess && numVertices > UINT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, kTesselate);
        status = kVgFailure;
    }
    if (status == kVgSuccess) {
        line.vertices = (TVgVertex3D *)ZiGeometry_NewArray((uint32_t)numVertices, sizeof(TVgVertex3D), kVgTrue);
        if (line.vertices == NULL ||
            ZiGeometry_CopySharedReference(d->curveAttributeSet, &line.polyLineAttributeSet) != kVgSuccess)
            status = kVgFailure;
    }
    if (status == kVgSuccess) {
        line.numVertices = (uint32_t)numVertices;
        uint32_t v = 0;
        for (uint32_t i = 0; i < numSpans; ++i) {
            const TVgNURBCurveSpan &span = spans[i];
            if (span.count == 0) continue;
            const float dt = (span.end - span.start) / (float)(span.count - 1);
            float t = span.start;
            for (uint32_t j = 0; j + 1 < span.count; ++j) {
                line.vertices[v++].point = iCurvePoint(d, t);
                t += dt;
            }
        }
        line.vertices[v].point = iCurvePoint(d, (float)((double)spans[numSpans - 1].end - 0.0001));
        if (objectMode) {
            *slot = ZiPolyLine_New(&line);
            status = *slot ? kVgSuccess : kVgFailure;
        } else {
            status = ZiPolyLine_Submit(&line, view);
        }
    }
    ZiPolyLineData_Empty(&line);
    ZiMemory_Free(spans);
    return status;
}

}  // namespace

extern "C" {

TVgStatus ZiNURBCurve_Tesselate(TVgNURBCurvePrivate *curve, const TVgNURBCurveData *curveData, TVgBoolean objectMode,
                                TVgObject *slot, TVgObject view) {
    TVgSubdivisionStyleData style;
    if (ZiView_GetSubdivisionStyleState(view, &style) != kVgSuccess) return kVgFailure;
    iClamp(&style);
    if (curveData->order > ZcNURBCurveMaxOrder) {
        ZmError_Post(kVgErrorParameterOutOfRange,
                     ZiError_FormatString("%s: NURB Curves above order 16 cannot be drawn.", kTesselate));
        return kVgFailure;
    }
    if (objectMode && *slot) {
        bool rebuild = true;
        if (iCacheMustRebuild(curve, view, style, &rebuild) != kVgSuccess) return kVgFailure;
        if (!rebuild) return kVgSuccess;
        ZiObject_Dispose(*slot);
        *slot = NULL;
    }
    if (iBuildPolyLine(curveData, style, objectMode, slot, view) != kVgSuccess) return kVgFailure;
    if (!objectMode || iUpdateCache(curve, style, view) == kVgSuccess) return kVgSuccess;
    /* A polyline without its key would be taken for valid next time. */
    if (*slot) ZiObject_Dispose(*slot);
    *slot = NULL;
    ZiNURBCurve_ResetCache(curve);
    return kVgFailure;
}

}  // extern "C"
