/*
 * Trimeshes drawn as edges or points when they carry an edge list: each
 * edge is transformed, tested against the frustum, culled or flipped by the
 * triangles on its two sides, lit at its ends (or once, flat), and drawn as
 * one line (clipped when needed) or as its two end points.
 */
#include "LY_TriMesh.h"

#include <string.h>

namespace {

/* The material and normal of one end, as the walk gathers them. */
struct TLYEdgeEnd {
    TVgPoint3D point;
    TLYVertexLightInput input;
    // Kept apart from the input because it is applied last: a highlighted end has its material
    // replaced after the vertex, edge, triangle and state values have been merged.
    int highlight;
};

// Puts the end in the unset state that the merging relies on: NULL for the normal and the colours,
// 0 for the two coefficients. The point is left alone, so it may be set before or after this call.
void iClear(TLYEdgeEnd &end) {
    end.input = TLYVertexLightInput{};
    end.highlight = 0;
}

/* Sets one field of the end from an attribute value; `onlyUnset` keeps a value already there. */
void iTake(TLYEdgeEnd &end, TVgAttributeType type, const void *value, bool onlyUnset) {
    // Normals and colours are kept as pointers into the caller's arrays, while the two
    // coefficients are copied. The arrays must therefore outlive the end.
    TLYVertexLightInput &r = end.input;
    switch (type) {
        case kVgAttributeTypeNormal:
            if (!onlyUnset || r.normal == NULL) r.normal = static_cast<const TVgVector3D *>(value);
            break;
        case kVgAttributeTypeAmbientCoefficient:
            // For the two coefficients 0 doubles as "not set". A given value of 0 can't be told
            // from a missing one, and a later source may replace it.
            if (!onlyUnset || r.ambientCoefficient == 0.0f) r.ambientCoefficient = *static_cast<const float *>(value);
            break;
        case kVgAttributeTypeSpecularControl:
            if (!onlyUnset || r.specularControl == 0.0f) r.specularControl = *static_cast<const float *>(value);
            break;
        case kVgAttributeTypeDiffuseColor:
            if (!onlyUnset || r.diffuseColor == NULL) r.diffuseColor = static_cast<const TVgColorRGB *>(value);
            break;
        case kVgAttributeTypeSpecularColor:
            if (!onlyUnset || r.specularColor == NULL) r.specularColor = static_cast<const TVgColorRGB *>(value);
            break;
        case kVgAttributeTypeTransparencyColor:
            if (!onlyUnset || r.transparencyColor == NULL)
                r.transparencyColor = static_cast<const TVgColorRGB *>(value);
            break;
        default: break;
    }
}

/* The value for element i of an attribute array. */
const void *iElement(const TVgTriMeshAttributeData &array, uint32_t i) {
    // Element size in bytes, which depends only on the attribute type. Types that play no part
    // here give NULL, so a caller that may meet them has to test the result.
    size_t size;
    switch (array.attributeType) {
        case kVgAttributeTypeNormal: size = sizeof(TVgVector3D); break;
        case kVgAttributeTypeDiffuseColor:
        case kVgAttributeTypeSpecularColor:
        case kVgAttributeTypeTransparencyColor: size = sizeof(TVgColorRGB); break;
        case kVgAttributeTypeAmbientCoefficient:
        case kVgAttributeTypeSpecularControl:
        case kVgAttributeTypeHighlightState: size = 4; break;
        default: return NULL;
    }
    // The array is addressed in bytes. With 12-byte elements, for example, element 5 starts 60
    // bytes in.
    return static_cast<const uint8_t *>(array.data) + size * i;
}

/* Both ends take an edge's or triangle's value for fields end 0 has not set. */
void iTakeShared(TLYEdgeEnd *ends, const TVgTriMeshAttributeData *arrays, uint32_t n, uint32_t element,
                 int *highlight) {
    // Arrays are taken in order, so when two of them carry the same attribute the first one that
    // sets a non-zero value wins, and the later one finds the field taken.
    for (uint32_t a = 0; a < n; ++a) {
        const TVgTriMeshAttributeData &array = arrays[a];
        if (array.attributeType == kVgAttributeTypeHighlightState) {
            // A caller passes NULL when the element's highlight state must not count, as is done
            // for triangles. Only the value 1 switches the highlight on.
            if (highlight) *highlight = *static_cast<const uint32_t *>(iElement(array, element)) == 1;
            continue;
        }
        if (array.attributeType < kVgAttributeTypeNormal || array.attributeType > kVgAttributeTypeTransparencyColor)
            continue;
        const void *value = iElement(array, element);
        // The value is tried on a copy of end 0 in fill-if-unset mode. If the copy comes out
        // unchanged, the field was already set, or the value is itself the unset one, and neither
        // end is touched.
        TLYEdgeEnd probe = ends[0];
        iTake(probe, array.attributeType, value, true);
        if (memcmp(&probe.input, &ends[0].input, sizeof probe.input) == 0) continue;
        // End 0 decides for both ends, so a value end 1 already had is overwritten. With an
        // ambient coefficient of 0 at end 0, 0.4 at end 1 and 0.3 on the edge, both ends finish
        // with 0.3.
        for (int k = 0; k < 2; ++k) iTake(ends[k], array.attributeType, value, false);
    }
}

// Replaces the whole material but not the normal, so a highlighted end is still lit by its own
// geometry. Colours that are NULL in the source become NULL here too, which is why the state's
// colours are filled in after the last use of this.
void iMaterialFrom(TLYEdgeEnd &end, const TLYAttributeData &a) {
    end.input.diffuseColor = a.diffuseColor;
    end.input.specularColor = a.specularColor;
    end.input.transparencyColor = a.transparencyColor;
    end.input.ambientCoefficient = a.ambientCoefficient;
    end.input.specularControl = a.specularControl;
}

// Lights one end at world point w with unit normal n and writes only the colour and alpha of v,
// leaving its position as it was. All three colour pointers in r must be set, since they are read
// without a test.
void iLightEnd(TLYRendererPrivate *d, const TVgPoint3D &w, const TVgVector3D &n, const TLYVertexLightInput &r,
               TKyVertexTexture *v) {
    const TLYStateData &state = d->renderData.stateData;
    const bool alphaOn = LYiDraw_Blends(d->drawData.curLYDrawContext);
    // The luminance of the transparency colour serves as a single opacity: 1 leaves the colour
    // whole, and smaller values fade it when blending is on.
    const float lum = LYiLuminance(*r.transparencyColor);
    const TVgColorRGB &diffuse = *r.diffuseColor;
    if (state.illumination == LYcIllumination_None) {
        // Without lighting the diffuse colour is used directly, already multiplied by the opacity
        // when blending. Without blending the opacity is ignored and alpha is written as 0.
        const float s = alphaOn ? lum : 1.0f;
        v->r = diffuse.r * s, v->g = diffuse.g * s, v->b = diffuse.b * s;
        v->a = alphaOn ? lum : 0.0f;
        return;
    }
    const TVgVector3D view = LYiNormalize(d, LYiSubtract(d->renderData.cameraData.cameraLocation, w));
    // Highlights need both the Phong model and a non-zero specular control. Lambert-like models
    // and a control of 0 skip the specular term entirely.
    const bool specular = state.illumination == LYcIllumination_Phong && r.specularControl != 0.0f;
    TVgVector3D reflection;
    // The reflection vector is worked out only when there are lights in the array to use it.
    // Otherwise it stays unfilled, and NULL is passed to the summing call in its place.
    const bool reflect = specular && d->renderData.lightData.lightArray.numElemsUsed > 0;
    if (reflect) reflection = LYiLight_Reflect(d, n, view);
    TLYLightSums sums;
    LYiLight_Sum(d, w, n, reflect ? &reflection : NULL, r.ambientCoefficient, r.specularControl, &sums);
    float alpha = 0.0f;
    if (alphaOn) {
        // Only the diffuse sum is scaled by opacity, so a specular highlight keeps its full
        // strength on a see-through edge. With opacity 0.5, a diffuse sum of 0.8, a specular sum
        // of 0.3 and white colours, a channel becomes 0.4 + 0.3 = 0.7 with alpha 0.5.
        sums.diffuse = TVgColorRGB{sums.diffuse.r * lum, sums.diffuse.g * lum, sums.diffuse.b * lum};
        alpha = lum < 1.0f ? lum : 1.0f;
    }
    TVgColorRGB c = {sums.diffuse.r * diffuse.r, sums.diffuse.g * diffuse.g, sums.diffuse.b * diffuse.b};
    if (specular) {
        const TVgColorRGB &s = *r.specularColor;
        c = TVgColorRGB{c.r + sums.specular.r * s.r, c.g + sums.specular.g * s.g, c.b + sums.specular.b * s.b};
    }
    // Several lights or a strong highlight can push a channel past 1, so the sum is clamped here,
    // after the specular part has been added.
    v->r = LYiClamp01(c.r), v->g = LYiClamp01(c.g), v->b = LYiClamp01(c.b);
    v->a = alpha;
}

// Takes one edge from local space to the screen: clip test, normals, facing, lighting, then
// drawing. The ends must arrive with complete materials; only the normal may be missing. tNormals
// holds the local-space normals of the two neighbouring triangles, with NULL for a side that has
// none.
void iRenderEdge(TLYRendererPrivate *d, TLYEdgeEnd *ends, const TVgVector3D *const *tNormals, int useVertexAttributes) {
    TLYRenderData &render = d->renderData;
    TLYMemoryArray &omniArray = render.workData.omni_VertexArray;
    if (!LYmArrayGrow(d, &omniArray, 2)) {
        VgXError_Post(kVgErrorOutOfMemory);
        return;
    }
    // Fetched after the array has grown, because growing may move its storage.
    TLYOmniVertex *o = LYiWork<TLYOmniVertex>(omniArray);
    const TLYDrawContext *context = d->drawData.curLYDrawContext;
    for (int k = 0; k < 2; ++k) {
        o[k] = TLYOmniVertex{};
        o[k].clipCoord = LYiClip_Transform(ends[k].point, render.localToFrustum);
        LYiClip_ComputeFlags(o[k].clipCoord.x, o[k].clipCoord.y, o[k].clipCoord.z, o[k].clipCoord.w, &o[k].clipFlags,
                             &o[k].equalFlags);
        /* only the left and bottom planes are placed exactly here; an end on
         * the right or top plane goes through the division */
        TKyVertexTexture &v = o[k].kyvexVertex;
        // Only an end inside the volume gets its device position here. An edge with an end outside
        // goes to the line clipper instead, and in points mode such an end is not drawn.
        if (o[k].clipFlags == 0)
            LYiDevice_Transform(o[k].clipCoord, o[k].equalFlags & (LYcClipFlag_NegX | LYcClipFlag_NegY),
                                context->deviceScaleX, context->deviceScaleY, &v.x, &v.y, &v.z, &v.invW);
    }
    // A flag common to both ends means that the whole edge lies beyond one plane, so it is dropped
    // before any lighting work. Ends outside different planes share no flag and go on, since the
    // line between them may still cross the volume.
    if (o[0].clipFlags & o[1].clipFlags) return;
    for (int k = 0; k < 2; ++k) o[k].worldPoint = LYiPoint_Transform(ends[k].point, render.localToWorld);

    TVgVector3D normals[2];
    // With no normal at end 0, both ends get the part of the direction to the eye that is
    // perpendicular to the edge. For an edge (2,0,0) and an eye offset (1,0,3) the dot product is
    // 2 and the squared length 4, so half the edge is taken off, leaving (0,0,3).
    if (ends[0].input.normal == NULL) {
        const TVgVector3D dd = LYiSubtract(o[1].worldPoint, o[0].worldPoint);
        const TVgVector3D e = LYiSubtract(render.cameraData.cameraLocation, o[0].worldPoint);
        // This is the squared length, which is what the projection has to be divided by; no square
        // root is needed.
        const float length = LYiDot(dd, dd);
        /* an edge of no length faces the eye straight on */
        const TVgVector3D n = length > 0.0f
                                  ? LYiSubtract(TVgPoint3D{e.x, e.y, e.z}, TVgPoint3D{dd.x * (LYiDot(e, dd) / length),
                                                                                      dd.y * (LYiDot(e, dd) / length),
                                                                                      dd.z * (LYiDot(e, dd) / length)})
                                  : e;
        normals[0] = normals[1] = LYiNormalize(d, n);
    } else {
        for (int k = 0; k < 2; ++k) {
            // End 1 borrows end 0's normal when it has none of its own. The normals given are in
            // local space, so they go through the normal matrix and are brought back to unit
            // length.
            const TVgVector3D *given = ends[k].input.normal ? ends[k].input.normal : ends[0].input.normal;
            normals[k] = LYiNormalize(d, LYiVector_Transform(*given, render.normalMatrix));
        }
    }
    const TLYStateData &state = render.stateData;
    // Facing matters only when the style treats the two sides differently; with Both the triangle
    // normals are not looked at.
    if (state.backfacingStyle != kVgBackfacingStyleBoth) {
        LYmAssertText(tNormals != NULL, "(unsigned long)tNormals != NULL");
        static const char *const kSideTexts[2] = {"(unsigned long)tNormals[0] != NULL",
                                                  "(unsigned long)tNormals[1] != NULL"};
        bool away[2];
        for (int j = 0; j < 2; ++j) {
            /* a side without a triangle faces away */
            const TVgVector3D *side = tNormals ? tNormals[j] : NULL;
            if (side == NULL) {
                away[j] = true;
                continue;
            }
            LYmAssertText(tNormals[j] != NULL, kSideTexts[j]);
            TVgVector3D t = LYiNormalize(d, LYiVector_Transform(*tNormals[j], render.normalMatrix));
            // Triangle normals follow the order of the points, so clockwise meshes need them
            // reversed before the facing test.
            if (state.orientationStyle == kVgOrientationStyleClockwise) t = LYiNegate(t);
            const TLYCameraData &camera = render.cameraData;
            // In perspective the test uses the direction from the edge to the eye, and end 0 will
            // do for it because it lies in the planes of both triangles. In a parallel view the
            // direction is the same everywhere, so the view vector is used, with the opposite sign
            // because it points away from the eye.
            away[j] = camera.isPerspective == 1 ? LYiDot(t, LYiSubtract(camera.cameraLocation, o[0].worldPoint)) < 0.0f
                                                : LYiDot(camera.viewVector, t) > 0.0f;
        }
        // The edge counts as turned away only if both sides are, so an outline edge with one
        // visible triangle is kept. An edge with no triangle at all counts as turned away as well.
        if (away[0] && away[1]) {
            if (state.backfacingStyle == kVgBackfacingStyleCulled) return;
            // For styles other than Culled the edge stays, and its normals are reversed so that
            // the lighting treats its back as a front.
            normals[0] = LYiNegate(normals[0]);
            normals[1] = LYiNegate(normals[1]);
        }
    }
    // Lighting comes before clipping so that the clipper receives both ends with their final
    // colours.
    iLightEnd(d, o[0].worldPoint, normals[0], ends[0].input, &o[0].kyvexVertex);
    if (useVertexAttributes) {
        iLightEnd(d, o[1].worldPoint, normals[1], ends[1].input, &o[1].kyvexVertex);
    } else {
        // A flat edge is lit once, at end 0, and that colour is copied so that the line has one
        // colour along its whole length.
        o[1].kyvexVertex.r = o[0].kyvexVertex.r, o[1].kyvexVertex.g = o[0].kyvexVertex.g;
        o[1].kyvexVertex.b = o[0].kyvexVertex.b, o[1].kyvexVertex.a = o[0].kyvexVertex.a;
    }
    TKyDrawContext *k = context->kyvexDrawContext;
    if (state.fillStyle == kVgFillStyleEdges) {
        if (o[0].clipFlags == 0 && o[1].clipFlags == 0)
            LYiKy_Line(k, &o[0].kyvexVertex, &o[1].kyvexVertex);
        else
            LYiLineClip_ClipAndDraw(d, &o[0], &o[1]);
        return;
    }
    // Each edge draws its own two ends, so a point shared by several edges is drawn once for each
    // of them.
    for (int j = 0; j < 2; ++j)
        if (o[j].clipFlags == 0) LYiKy_Point(k, &o[j].kyvexVertex);
}

}  // namespace

// Draws the mesh by walking its edge list. Returns 0, with an error posted, when the triangle
// normals can't be stored, and 1 once all the edges have been walked.
int LYrTM_PointEdge_Render(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    TLYRenderData &render = d->renderData;
    TLYMemoryArray &normalArray = render.workData.normal_TriangleArray;
    if (!LYmArrayGrow(d, &normalArray, data->numTriangles)) {
        VgXError_Post(kVgErrorOutOfMemory);
        return 0;
    }
    // One local-space normal per triangle is prepared up front, because an edge looks up its two
    // neighbours by index and a triangle is usually reached from several edges.
    TVgVector3D *normals = LYiWork<TVgVector3D>(normalArray);
    const TVgTriMeshAttributeData *given = NULL;
    for (uint32_t a = 0; a < data->numTriangleAttributeTypes && given == NULL; ++a)
        if (data->triangleAttributeTypes[a].attributeType == kVgAttributeTypeNormal)
            given = &data->triangleAttributeTypes[a];
    for (uint32_t t = 0; t < data->numTriangles; ++t) {
        if (given) {
            normals[t] = static_cast<const TVgVector3D *>(given->data)[t];
            continue;
        }
        // Without given normals the cross product of the three points is used, so the point order
        // decides which side is the front. The result is scaled to unit length in place.
        const uint32_t *p = data->triangles[t].pointIndices;
        (void)VgPoint3D_CrossProductTri(&data->points[p[0]], &data->points[p[1]], &data->points[p[2]], &normals[t]);
        (void)VgVector3D_Normalize(&normals[t], &normals[t]);
    }
    const TLYStateData &state = render.stateData;
    // Points always use the values of their own vertices. Edges do so only with some
    // interpolation; otherwise vertex attributes are ignored and one colour serves the whole edge.
    const int useVertexAttributes =
        state.interpolationStyle != kVgInterpolationStyleNone || state.fillStyle == kVgFillStylePoints;
    for (uint32_t e = 0; e < data->numEdges; ++e) {
        // Values are merged from the most specific source to the most general: vertex, edge,
        // neighbouring triangle, then the state. Each later source fills only what end 0 still
        // lacks, so the order of the blocks below is the order of priority.
        const TVgTriMeshEdgeData &edge = data->edges[e];
        const TVgVector3D *tNormals[2];
        // Any index at or past the number of triangles stands for "no triangle on this side". With
        // 10 triangles, the indices 0 to 9 give a normal and anything larger gives NULL.
        for (int k = 0; k < 2; ++k)
            tNormals[k] = edge.triangleIndices[k] < data->numTriangles ? &normals[edge.triangleIndices[k]] : NULL;
        TLYEdgeEnd ends[2];
        int edgeHighlight = 0;
        for (int k = 0; k < 2; ++k) {
            ends[k].point = data->points[edge.pointIndices[k]];
            iClear(ends[k]);
        }
        if (useVertexAttributes) {
            for (uint32_t a = 0; a < data->numVertexAttributeTypes; ++a) {
                const TVgTriMeshAttributeData &array = data->vertexAttributeTypes[a];
                for (int k = 0; k < 2; ++k) {
                    const void *value = iElement(array, edge.pointIndices[k]);
                    if (value == NULL) continue;
                    if (array.attributeType == kVgAttributeTypeHighlightState)
                        ends[k].highlight = *static_cast<const uint32_t *>(value) == 1;
                    else
                        iTake(ends[k], array.attributeType, value, false);
                }
            }
        }
        iTakeShared(ends, data->edgeAttributeTypes, data->numEdgeAttributeTypes, e, &edgeHighlight);
        /* an edge without a first triangle takes its second one's attributes */
        const uint32_t side =
            edge.triangleIndices[0] < data->numTriangles ? edge.triangleIndices[0] : edge.triangleIndices[1];
        if (side < data->numTriangles)
            iTakeShared(ends, data->triangleAttributeTypes, data->numTriangleAttributeTypes, side, NULL);
        // Comes after the merging because an edge's highlight outranks the values found for it, at
        // both ends.
        if (edgeHighlight)
            for (TLYEdgeEnd &end : ends) iMaterialFrom(end, state.highlightAttributeData);
        // With the state's highlight switch on, clearing end 0 is enough to reset both ends: the
        // tests that follow look at end 0 alone and write the state's value to both. The normal is
        // not cleared.
        if (state.attributeData.highlightSwitch == 1) {
            TLYVertexLightInput &r = ends[0].input;
            r.diffuseColor = r.specularColor = r.transparencyColor = NULL;
            r.ambientCoefficient = r.specularControl = 0.0f;
        }
        const TLYAttributeData &a = state.attributeData;
        // A reference, so each test sees end 0 as it is now. Each field is tested before it is
        // filled, and the fields do not affect one another.
        TLYVertexLightInput &first = ends[0].input;
        if (first.diffuseColor == NULL) ends[0].input.diffuseColor = ends[1].input.diffuseColor = a.diffuseColor;
        if (first.specularColor == NULL) ends[0].input.specularColor = ends[1].input.specularColor = a.specularColor;
        if (first.transparencyColor == NULL)
            ends[0].input.transparencyColor = ends[1].input.transparencyColor = a.transparencyColor;
        if (first.ambientCoefficient == 0.0f)
            ends[0].input.ambientCoefficient = ends[1].input.ambientCoefficient = a.ambientCoefficient;
        if (first.specularControl == 0.0f)
            ends[0].input.specularControl = ends[1].input.specularControl = a.specularControl;
        for (TLYEdgeEnd &end : ends) {
            // The highlight of a single vertex is applied last and outranks even the edge's and
            // the state's. It affects its own end only, so a line can run from a highlighted
            // colour to a plain one.
            if (end.highlight) iMaterialFrom(end, state.highlightAttributeData);
            /* an end the rules above left without a colour takes the state's */
            if (end.input.diffuseColor == NULL) end.input.diffuseColor = a.diffuseColor;
            if (end.input.specularColor == NULL) end.input.specularColor = a.specularColor;
            if (end.input.transparencyColor == NULL) end.input.transparencyColor = a.transparencyColor;
        }
        iRenderEdge(d, ends, tNormals, useVertexAttributes);
    }
    return 1;
}
