/*
 * Points, lines and polylines: vertices become omni vertices, each segment
 * is coloured flat or per vertex, unlit or lit, by the precedence of its
 * vertices', its segment's and the geometry's attributes (a highlighted
 * segment taking what the highlight style carries), and drawn as a line,
 * clipped when it leaves the view volume, or as its two end points.
 */
#include "LY_Geometry.h"

#include <initializer_list>

namespace {

TLYRendererPrivate *iData(void *p) { return static_cast<TLYRendererPrivate *>(p); }

// The caller's T must match the data stored for the type, as the pointer is only cast. NULL means
// that there is no set or no such attribute.
template <typename T>
const T *iAttribute(TVgObject set, TVgAttributeType type) {
    return set ? static_cast<const T *>(VgXAttributeSet_GetPointer(set, type)) : NULL;
}

uint32_t iMask(TVgObject set) { return set ? VgXAttributeSet_GetMask(set) : 0; }
// Attribute types count from 1, so type 1 is bit 0 and type 3 gives the mask 4.
uint32_t iBit(TVgAttributeType type) { return 1u << (type - 1); }

/* The five material values of a segment or an end. */
struct TLYLineMaterial {
    float ambient, control;
    // These point into the attribute sets or the state and are not owned, so a material must not
    // outlive them.
    const TVgColorRGB *diffuse, *specular, *transparency;
};

/* What decides a segment's material: its set, whether it is highlighted,
 * and what the highlight style's set carries then. */
struct TLYSegment {
    TVgObject set;
    // NULL, with a mask of 0, unless the segment is highlighted and a highlight style exists;
    // iPick then falls through to the ordinary precedence.
    TVgObject highlightSet;
    uint32_t highlightMask;
};

TLYSegment iSegment(const TLYStateData &state, TVgObject set) {
    bool highlighted = state.attributeData.highlightSwitch == kVgOn;
    // A highlight state in the segment's own set overrides the geometry's in both directions, and
    // a failed read counts as not highlighted.
    if (set && (iMask(set) & iBit(kVgAttributeTypeHighlightState))) {
        uint32_t on = 0;
        highlighted = VgAttributeSet_Get(set, kVgAttributeTypeHighlightState, &on) == kVgSuccess && on == kVgOn;
    }
    TLYSegment s = {set, NULL, 0};
    if (highlighted && state.highlightAttributeSet) {
        s.highlightSet = state.highlightAttributeSet;
        s.highlightMask = iMask(s.highlightSet);
    }
    return s;
}

/* One value: the highlight's (from the state, or from its set itself), else
 * the vertex's, else the segment's, else the state's. */
template <typename T>
const T *iPick(TVgAttributeType type, const TLYSegment &s, TVgObject vertexSet, bool highlightFromSet, const T *state) {
    // A type that the highlight carries hides the vertex's and the segment's values altogether,
    // even when the value returned is the state's.
    if (s.highlightMask & iBit(type)) {
        const T *h = highlightFromSet ? iAttribute<T>(s.highlightSet, type) : NULL;
        return h ? h : state;
    }
    if (const T *v = iAttribute<T>(vertexSet, type)) return v;
    if (const T *v = iAttribute<T>(s.set, type)) return v;
    return state;
}

// The two coefficients are copied through the pointer, which cannot be NULL because the address of
// the state's own field is the last resort. The colours stay pointers.
TLYLineMaterial iMaterial(const TLYAttributeData &a, const TLYSegment &s, TVgObject vertexSet, bool highlightFromSet) {
    TLYLineMaterial m;
    m.ambient = *iPick(kVgAttributeTypeAmbientCoefficient, s, vertexSet, highlightFromSet, &a.ambientCoefficient);
    m.control = *iPick(kVgAttributeTypeSpecularControl, s, vertexSet, highlightFromSet, &a.specularControl);
    m.diffuse = iPick(kVgAttributeTypeDiffuseColor, s, vertexSet, highlightFromSet, a.diffuseColor);
    m.specular = iPick(kVgAttributeTypeSpecularColor, s, vertexSet, highlightFromSet, a.specularColor);
    m.transparency = iPick(kVgAttributeTypeTransparencyColor, s, vertexSet, highlightFromSet, a.transparencyColor);
    return m;
}

// No light is applied: the diffuse colour goes through unchanged and the transparency's luminance
// becomes alpha.
void iUnlit(TKyVertexTexture &k, const TLYLineMaterial &m) {
    k.r = m.diffuse->r, k.g = m.diffuse->g, k.b = m.diffuse->b;
    k.a = LYiLuminance(*m.transparency);
}

// The vertex's world point must be filled in before this call, because both the light input and
// the direction to the camera are taken from it.
void iLit(TLYRendererPrivate *d, const TLYOmniVertex &v, const TVgVector3D &normal, const TLYLineMaterial &m,
          TKyVertexTexture *out) {
    TLYVertexLightInput input;
    input.worldPoint = &v.worldPoint;
    input.normal = &normal;
    input.viewVector = LYiNormalize(d, LYiSubtract(d->renderData.cameraData.cameraLocation, v.worldPoint));
    input.ambientCoefficient = m.ambient;
    input.specularControl = m.control;
    input.diffuseColor = m.diffuse;
    input.specularColor = m.specular;
    input.transparencyColor = m.transparency;
    LYiOmniVertex_Light(d, &input, out);
}

/* The normal of a segment: its set's normal, or the eye direction's part
 * square to the segment. */
TVgVector3D iSegmentNormal(TLYRendererPrivate *d, TVgObject set, const TLYOmniVertex &a, const TLYOmniVertex &b) {
    if (const TVgVector3D *n = iAttribute<TVgVector3D>(set, kVgAttributeTypeNormal))
        return LYiVector_Transform(*n, d->renderData.normalMatrix);
    const TVgVector3D along = LYiNormalize(d, LYiSubtract(b.worldPoint, a.worldPoint));
    const TVgVector3D eye = LYiNormalize(d, LYiSubtract(d->renderData.cameraData.cameraLocation, a.worldPoint));
    // The double cross product removes the part of the eye direction that runs along the segment:
    // along (1, 0, 0) and eye (0.6, 0, 0.8) give (0, 0, 0.8). The result is not brought back to
    // unit length, and it is zero when the eye looks straight down the segment.
    return LYiCross(along, LYiCross(eye, along));
}

void iDrawSegment(TLYRendererPrivate *d, const TLYOmniVertex *a, const TLYOmniVertex *b) {
    TKyDrawContext *k = d->drawData.curLYDrawContext->kyvexDrawContext;
    if (d->renderData.stateData.fillStyle == kVgFillStylePoints) {
        // Points are not cut, only dropped when they carry a clip flag. A vertex shared by two
        // segments is drawn with each of them, in that segment's colour.
        for (const TLYOmniVertex *v : {a, b})
            if (v->clipFlags == 0) LYiKy_Point(k, &v->kyvexVertex);
        return;
    }
    // A clip flag on either end is enough to take the slower path, where the clipper decides
    // whether to draw, cut or drop the line.
    if (a->clipFlags == 0 && b->clipFlags == 0)
        LYiKy_Line(k, &a->kyvexVertex, &b->kyvexVertex);
    else
        LYiLineClip_ClipAndDraw(d, a, b);
}

/* The four segment routines, by illumination and interpolation. */
void iRenderSegments(TLYRendererPrivate *d, uint32_t count, const TVgVertex3D *pVertices, const TVgObject *segments) {
    // The work array must already hold count vertices; iStart grows it before this routine runs.
    TLYOmniVertex *omniVertexArray = static_cast<TLYOmniVertex *>(d->renderData.workData.omni_VertexArray.data);
    TLYOmniVertex *omni = omniVertexArray;
    const TLYDrawContext *lyDrawContext = d->drawData.curLYDrawContext;
    LYmAssertPointer(lyDrawContext);
    LYmAssertPointer(omniVertexArray);
    LYmAssertArgument(pVertices);
    const TLYStateData &state = d->renderData.stateData;
    const bool lit = state.illumination != LYcIllumination_None;
    const bool perVertex = state.interpolationStyle != kVgInterpolationStyleNone;
    // World points serve only the lighting, so unlit segments do without them.
    if (lit) LYiOmniVertex_ToWorld(count, pVertices, &d->renderData.localToWorld, omni);
    (void)LYiOmniVertex_Transform(d, count, pVertices, omni, 1);
    // Comparing i + 1 with the count avoids an unsigned wrap when the count is 0; four vertices
    // give three segments.
    for (uint32_t i = 0; i + 1 < count; ++i) {
        TLYOmniVertex &a = omni[i], &b = omni[i + 1];
        const TLYSegment s = iSegment(state, segments ? segments[i] : NULL);
        TLYOmniVertex *ends[2] = {&a, &b};
        if (!lit) {
            // The segment's material is found once without a vertex set, and each end may then
            // replace its diffuse and transparency colours.
            const TLYLineMaterial segment = iMaterial(state.attributeData, s, NULL, false);
            for (int k = 0; k < 2; ++k) {
                TLYLineMaterial m = segment;
                if (perVertex) {
                    const TVgObject vertexSet = pVertices[i + k].attributeSet;
                    const TLYLineMaterial own = iMaterial(state.attributeData, s, vertexSet, false);
                    // The vertex's colour wins only if it really has one and the highlight does
                    // not carry that type; otherwise the segment's colour stays.
                    if (!(s.highlightMask & iBit(kVgAttributeTypeDiffuseColor)) &&
                        iAttribute<TVgColorRGB>(vertexSet, kVgAttributeTypeDiffuseColor))
                        m.diffuse = own.diffuse;
                    if (!(s.highlightMask & iBit(kVgAttributeTypeTransparencyColor)) &&
                        iAttribute<TVgColorRGB>(vertexSet, kVgAttributeTypeTransparencyColor))
                        m.transparency = own.transparency;
                }
                iUnlit(ends[k]->kyvexVertex, m);
            }
        } else if (!perVertex) {
            // Flat shading lights the first end only and copies its colour to the second. Only the
            // four colour channels are copied, so the second end keeps its own device position.
            const TVgVector3D normal = iSegmentNormal(d, s.set, a, b);
            iLit(d, a, normal, iMaterial(state.attributeData, s, NULL, false), &a.kyvexVertex);
            b.kyvexVertex.r = a.kyvexVertex.r, b.kyvexVertex.g = a.kyvexVertex.g;
            b.kyvexVertex.b = a.kyvexVertex.b, b.kyvexVertex.a = a.kyvexVertex.a;
        } else {
            // This normal serves an end whose vertex set brings none, so one segment can mix a
            // given normal with a derived one.
            const TVgVector3D segmentNormal = iSegmentNormal(d, s.set, a, b);
            for (int k = 0; k < 2; ++k) {
                const TVgObject vertexSet = pVertices[i + k].attributeSet;
                const TVgVector3D *own = iAttribute<TVgVector3D>(vertexSet, kVgAttributeTypeNormal);
                const TVgVector3D normal = own ? LYiVector_Transform(*own, d->renderData.normalMatrix) : segmentNormal;
                // In this branch highlight values are read from the highlight set itself, whereas
                // the other branches take the state's values for those types.
                iLit(d, *ends[k], normal, iMaterial(state.attributeData, s, vertexSet, true), &ends[k]->kyvexVertex);
            }
        }
        // Each segment must be drawn before the next is coloured, because its second end is the
        // next one's first and its colour is overwritten there.
        iDrawSegment(d, &a, &b);
    }
}

/* The arguments every point, line and polyline submit checks first. */
void iCheckArguments(TVgObject pView, TLYRendererPrivate *pLyrelData) {
    LYmAssertArgument(pView);
    LYmAssertArgument(pLyrelData);
}

/* The start every point, line and polyline shares: 0 skips the geometry,
 * -1 fails it. */
int iStart(TVgObject view, TLYRendererPrivate *d, uint32_t count, TVgObject set) {
    // The view check comes first, so skipped geometry neither grows the array nor touches the
    // render state. The submits turn 0 into success and -1 into failure.
    if (!LYiGeometry_Begin(view, d)) return 0;
    if (!LYmArrayGrow(d, &d->renderData.workData.omni_VertexArray, count)) {
        VgXError_Post(kVgErrorOutOfMemory);
        return -1;
    }
    return LYiRenderState_Update(d, view, set, 0) ? 1 : -1;
}

}  // namespace

TVgStatus LYrPoint_Submit(TVgObject view, void *lyrelData, TVgObject, const void *data) {
    TLYRendererPrivate *d = iData(lyrelData);
    const TVgPointData *pPointData = static_cast<const TVgPointData *>(data);
    iCheckArguments(view, d);
    LYmAssertArgument(pPointData);
    const int start = iStart(view, d, 1, pPointData->pointAttributeSet);
    if (start <= 0) return start == 0 ? kVgSuccess : kVgFailure;
    TLYOmniVertex *v = static_cast<TLYOmniVertex *>(d->renderData.workData.omni_VertexArray.data);
    const TVgVertex3D vertex = {pPointData->point, pPointData->pointAttributeSet};
    (void)LYiOmniVertex_Transform(d, 1, &vertex, v, 1);
    // A point has no part to cut off, so one clip flag drops it whole. That is a success, not an
    // error.
    if (v->clipFlags) return kVgSuccess;
    // The world position is needed only for lighting and is therefore worked out after the
    // visibility test.
    LYiOmniVertex_ToWorld(1, &vertex, &d->renderData.localToWorld, v);
    const TLYAttributeData &a = d->renderData.stateData.attributeData;
    TLYVertexLightInput input;
    input.worldPoint = &v->worldPoint;
    input.viewVector = LYiNormalize(d, LYiSubtract(d->renderData.cameraData.cameraLocation, v->worldPoint));
    // A point has no surface, so it is lit as if it faced the camera. The normal points into the
    // input itself, which has to stay in place during the call.
    input.normal = &input.viewVector;
    input.ambientCoefficient = a.ambientCoefficient;
    input.specularControl = a.specularControl;
    input.diffuseColor = a.diffuseColor;
    input.specularColor = a.specularColor;
    input.transparencyColor = a.transparencyColor;
    LYiOmniVertex_Light(d, &input, &v->kyvexVertex);
    TKyDrawContext *k = d->drawData.curLYDrawContext->kyvexDrawContext;
    LYiKy_Point(k, &v->kyvexVertex);
    return kVgSuccess;
}

TVgStatus LYrLine_Submit(TVgObject view, void *lyrelData, TVgObject, const void *data) {
    TLYRendererPrivate *d = iData(lyrelData);
    const TVgLineData *line = static_cast<const TVgLineData *>(data);
    iCheckArguments(view, d);
    const int start = iStart(view, d, 2, line->lineAttributeSet);
    if (start <= 0) return start == 0 ? kVgSuccess : kVgFailure;
    // Without a segment array the line has no set of its own here, so its material comes from its
    // vertices, the highlight and the state updated by iStart.
    iRenderSegments(d, 2, line->vertices, NULL);
    return kVgSuccess;
}

TVgStatus LYrPolyLine_Submit(TVgObject view, void *lyrelData, TVgObject, const void *data) {
    TLYRendererPrivate *d = iData(lyrelData);
    const TVgPolyLineData *polyLine = static_cast<const TVgPolyLineData *>(data);
    iCheckArguments(view, d);
    // Fewer than two vertices make no segment, and this returns before the view or the state is
    // touched.
    if (polyLine->numVertices < 2) return kVgSuccess;
    const int start = iStart(view, d, polyLine->numVertices, polyLine->polyLineAttributeSet);
    if (start <= 0) return start == 0 ? kVgSuccess : kVgFailure;
    // The segment sets are indexed by each segment's first vertex, so when given, the array needs
    // one entry fewer than there are vertices.
    iRenderSegments(d, polyLine->numVertices, polyLine->vertices, polyLine->segmentAttributeSet);
    return kVgSuccess;
}
