/*
 * The front of the trimesh pipeline: the trimesh method tests the mesh's
 * bounding box against the view volume, decides texturing, scans the
 * attribute arrays and picks a case by vertex sharing, clipping and
 * backfacing style, or the general case, or the point and edge drawing;
 * a case that cannot grow its work arrays hands the mesh to the general
 * case. Beside it, what every case shares: the attribute lookups, the
 * facing test, the mesh call and the task table.
 */
#include "LY_TriMesh.h"

#include <initializer_list>

namespace {

// The search runs from the end, so when a type is listed twice the later entry wins. A NULL array
// gives NULL whatever the count says, and the pointer returned points into the caller's own array.
const TVgTriMeshAttributeData *iFind(const TVgTriMeshAttributeData *arrays, uint32_t n, TVgAttributeType type) {
    if (arrays == NULL) return NULL;
    for (uint32_t i = n; i-- > 0;)
        if (arrays[i].attributeType == type) return &arrays[i];
    return NULL;
}

bool iAnyOf(const TVgTriMeshAttributeData *arrays, uint32_t n, std::initializer_list<TVgAttributeType> types) {
    for (TVgAttributeType t : types)
        if (iFind(arrays, n, t)) return true;
    return false;
}

// The types that count as color. One list serves both the vertex and the face scan in
// LYrTM_Submit, so a type added here changes hasVertexColors and hasFaceColors together.
const std::initializer_list<TVgAttributeType> kColorTypes = {
    kVgAttributeTypeAmbientCoefficient, kVgAttributeTypeDiffuseColor,      kVgAttributeTypeSpecularColor,
    kVgAttributeTypeSpecularControl,    kVgAttributeTypeTransparencyColor, kVgAttributeTypeHighlightState};

/* The OR and AND of the clip flags of the box's eight corners; a corner
 * that is not finite rejects nothing. */
void iBoxFlags(const TVgTriMeshData *data, const TVgMatrix4x4 &m, uint32_t *clipOr, uint32_t *clipAnd) {
    // With an empty box or fewer than 40 points the corners are not tested at all. The values set
    // here mean "may cross every plane, rejected by none", so such a mesh is never skipped and
    // takes a clipping case unless the general case claims it.
    if (data->bBox.isEmpty || data->numPoints < 40) {
        *clipOr = 0xFFFF;
        *clipAnd = 0;
        return;
    }
    *clipOr = 0;
    *clipAnd = 0xFF;
    // Bits 0, 1 and 2 of the counter choose max or min for x, y and z: corner 5, binary 101, is
    // max x, min y, max z.
    for (int corner = 0; corner < 8; ++corner) {
        const TVgPoint3D p = {(corner & 1) ? data->bBox.max.x : data->bBox.min.x,
                              (corner & 2) ? data->bBox.max.y : data->bBox.min.y,
                              (corner & 4) ? data->bBox.max.z : data->bBox.min.z};
        const TLYClipPoint c = LYiClip_Transform(p, m);
        uint8_t clip, equal;
        // A bit survives in the AND only if all eight corners lie beyond that same plane, which
        // puts the whole box outside. Seven corners beyond a plane and one within it leave the bit
        // in the OR alone, which asks for clipping.
        LYiClip_ComputeFlags(c.x, c.y, c.z, c.w, &clip, &equal);
        *clipOr |= clip;
        *clipAnd &= (clip & LYcClipFlag_NonFinite) ? 0 : clip;
    }
}

int iRunCase(TLYRendererPrivate *d, const TVgTriMeshData *data, TLYTMCase c) {
    // Recorded before the case runs, so after a retry or a fallback it names the last case
    // started. The clamped vertex count is zeroed here too, because each attempt starts the mesh
    // over.
    LYgTM_LastCase = c;
    d->renderData.geomData.clampedVertices = 0;
    switch (c) {
        case LYcTMCase_Share1_Clip1_Both: return LYrTM_Share1_Clip1_Both(d, data);
        case LYcTMCase_Share1_Clip1_Culled: return LYrTM_Share1_Clip1_Culled(d, data);
        case LYcTMCase_Share0_Clip1: return LYrTM_Share0_Clip1(d, data);
        case LYcTMCase_Share1_Clip0_Both: return LYrTM_Share1_Clip0_Both(d, data);
        case LYcTMCase_Share1_Clip0_Culled: return LYrTM_Share1_Clip0_Culled(d, data);
        case LYcTMCase_Share0_Clip0_Culled: return LYrTM_Share0_Clip0_Culled(d, data);
        case LYcTMCase_Share0_Clip0_Both: return LYrTM_Share0_Clip0_Both(d, data);
        default: return LYrTM_All_Case(d, data);
    }
}

// Runs the chosen case and deals with its two special results: LYcTM_TakeClipped asks for the
// clipping variant, and 0 means that the case gave up and the general case must draw the mesh.
int iChooseCase(TLYRendererPrivate *d, const TVgTriMeshData *data, uint32_t clipOr) {
    const TLYStateData &state = d->renderData.stateData;
    const TLYGeomData &geom = d->renderData.geomData;
    // One output vertex can stand for a point in all its triangles only if nothing in it varies by
    // face, hence vertex normals, vertex interpolation and no face colors.
    const bool shareable =
        geom.hasVertexNormals && state.interpolationStyle == kVgInterpolationStyleVertex && !geom.hasFaceColors;
    TLYTMCase c = LYiTM_ChooseCase(clipOr, shareable, state.backfacingStyle, data->numPoints);
    // The general case is the last resort, so its result is returned as it is; a fallback from it
    // would only run it again.
    if (c == LYcTMCase_General) return iRunCase(d, data, c);
    int result = iRunCase(d, data, c);
    if (result == LYcTM_TakeClipped) {
        /* the box missed a point: the clipped case of the same kind */
        c = LYiTM_ChooseCase(0xFFFF, shareable, state.backfacingStyle, data->numPoints);
        // The retry can itself return 0, so the test for the general case has to come after it.
        result = iRunCase(d, data, c);
    }
    if (result == 0) return iRunCase(d, data, LYcTMCase_General);
    LYiMemory_ValidateAll(d);
    return result;
}

}  // namespace

TLYTMCase LYgTM_LastCase = LYcTMCase_General;

// Picks a case from its arguments alone. A nonzero clipOr means clipping is needed; which bits are
// set makes no difference, so iChooseCase can pass 0xFFFF to force the clipping variants.
TLYTMCase LYiTM_ChooseCase(uint32_t clipOr, bool shareable, uint32_t style, uint32_t numPoints) {
    // The highest point index is numPoints - 1, so exactly LYcRemap_MaxIndex + 1 points still fit
    // and one more does not.
    if (numPoints > LYcRemap_MaxIndex + 1u) return LYcTMCase_General;
    if (shareable && style == kVgBackfacingStyleFlipped) return LYcTMCase_General;
    if (clipOr) {
        // Unshared clipping has a single case for every backfacing style, while the other kinds
        // have a separate one for culling.
        if (!shareable) return LYcTMCase_Share0_Clip1;
        return style == kVgBackfacingStyleCulled ? LYcTMCase_Share1_Clip1_Culled : LYcTMCase_Share1_Clip1_Both;
    }
    if (!shareable) return style == kVgBackfacingStyleCulled ? LYcTMCase_Share0_Clip0_Culled : LYcTMCase_Share0_Clip0_Both;
    return style == kVgBackfacingStyleCulled ? LYcTMCase_Share1_Clip0_Culled : LYcTMCase_Share1_Clip0_Both;
}

const TVgTriMeshAttributeData *LYiTM_FindVertexAttribute(const TVgTriMeshData *data, TVgAttributeType type) {
    return iFind(data->vertexAttributeTypes, data->numVertexAttributeTypes, type);
}
const TVgTriMeshAttributeData *LYiTM_FindFaceAttribute(const TVgTriMeshData *data, TVgAttributeType type) {
    return iFind(data->triangleAttributeTypes, data->numTriangleAttributeTypes, type);
}
const TVgTriMeshAttributeData *LYiTM_FindEdgeAttribute(const TVgTriMeshData *data, TVgAttributeType type) {
    return iFind(data->edgeAttributeTypes, data->numEdgeAttributeTypes, type);
}

// Returns success both when the mesh is drawn and when there is nothing to draw, as when its box
// is outside the view. Failure is kept for a bad mesh pointer, a failed state update or a drawing
// routine that returns 0.
TVgStatus LYrTM_Submit(TVgObject view, void *lyrelData, TVgObject, const void *meshData) {
    TLYRendererPrivate *pLyrelData = static_cast<TLYRendererPrivate *>(lyrelData);
    const TVgTriMeshData *pTriMeshData = static_cast<const TVgTriMeshData *>(meshData);
    LYmAssertArgument(pTriMeshData);
    LYmAssertArgument(pLyrelData);
    if (!LYiPointer_IsGoodArgument(pTriMeshData)) return kVgFailure;
    TLYRendererPrivate *d = pLyrelData;
    const TVgTriMeshData *data = pTriMeshData;
    LYiMemory_ValidateAll(d);
    if (!LYiGeometry_Begin(view, d)) return kVgSuccess;

    const bool faceHighlights = LYiTM_FindFaceAttribute(data, kVgAttributeTypeHighlightState) != NULL;
    if (!LYiRenderState_Update(d, view, data->triMeshAttributeSet, faceHighlights)) return kVgFailure;
    uint32_t clipOr, clipAnd;
    iBoxFlags(data, d->renderData.localToFrustum, &clipOr, &clipAnd);
    if (clipAnd) return kVgSuccess;

    TLYGeomData &geom = d->renderData.geomData;
    const TLYStateData &state = d->renderData.stateData;
    // geomData outlives the call, so whatever the previous mesh left there is cleared before the
    // tests below, which set some of these fields only on certain paths.
    geom.textured = 0;
    geom.needsGeneralCase = 0;
    geom.pointsOutside = 0;
    LYgTM_LastCase = LYcTMCase_General;
    geom.uvAttribute = NULL;
    // Highlighted geometry loses its texture unless the highlight shader itself is applied.
    // Shading u/v are preferred, with surface u/v taken only when those are absent.
    if (state.attributeData.highlightSwitch == 0 || state.highlightShaderApplied == 1) {
        geom.uvAttribute = LYiTM_FindVertexAttribute(data, kVgAttributeTypeShadingUV);
        if (geom.uvAttribute == NULL) geom.uvAttribute = LYiTM_FindVertexAttribute(data, kVgAttributeTypeSurfaceUV);
        if (geom.uvAttribute) {
            if (LYiTM_FindFaceAttribute(data, kVgAttributeTypeSurfaceShader)) geom.needsGeneralCase = 1;
            const TLYTextureMap *map = d->drawData.textureData.activeLYTextureMap;
            if (state.activeTextureShader && map) {
                geom.textured = 1;
                // Clamping on one axis is enough: u clamped and v not still gives 1, and the mesh
                // then skips the shared and unshared cases.
                geom.needsGeneralCase =
                    map->uBoundary == LYcShaderBoundary_Clamp || map->vBoundary == LYcShaderBoundary_Clamp ? 1 : 0;
            }
        }
    }
    geom.hasVertexNormals = LYiTM_FindVertexAttribute(data, kVgAttributeTypeNormal) != NULL;
    geom.hasVertexColors = iAnyOf(data->vertexAttributeTypes, data->numVertexAttributeTypes, kColorTypes);
    geom.hasFaceColors = iAnyOf(data->triangleAttributeTypes, data->numTriangleAttributeTypes, kColorTypes);
    // Must be set before any case runs, since LYiTM_FacesAway and LYiTM_RunStage reach the mesh
    // through this field and not through an argument.
    geom.triMeshData = data;

    // Shaders given per face take precedence over the fill style and all the case choices below.
    if (LYiTM_FindFaceAttribute(data, kVgAttributeTypeSurfaceShader))
        return LYrTM_All_ByTriangle(d, data) ? kVgSuccess : kVgFailure;
    if (state.fillStyle != kVgFillStyleFilled) {
        const bool edgeHighlights = LYiTM_FindEdgeAttribute(data, kVgAttributeTypeHighlightState) != NULL;
        // The state is updated a second time, now with the edge highlights in place of the face
        // highlights. A mesh without an edge list goes on to the general case, which the fill
        // style test below ensures.
        if (!LYiRenderState_Update(d, view, data->triMeshAttributeSet, edgeHighlights)) return kVgFailure;
        if (data->edges) return LYrTM_PointEdge_Render(d, data) ? kVgSuccess : kVgFailure;
    }
    if (geom.needsGeneralCase == 1 || (d->drawData.kyvexContextHints & kKyContextNoZBuffer) || faceHighlights ||
        state.fillStyle != kVgFillStyleFilled)
        return LYrTM_All_Case(d, data) ? kVgSuccess : kVgFailure;
    return iChooseCase(d, data, clipOr) ? kVgSuccess : kVgFailure;
}

// Needs the world points of the triangle's vertices to be computed already. The normal is written
// whichever way the triangle faces, and may be NULL if not wanted. An edge-on triangle, with a dot
// product of 0, does not count as facing away.
bool LYiTM_FacesAway(TLYRendererPrivate *d, uint32_t t, bool unitGiven, TVgVector3D *normal) {
    const TLYRenderData &render = d->renderData;
    const TVgTriMeshData *data = render.geomData.triMeshData;
    const TLYWorldVertex *world = LYiWork<TLYWorldVertex>(render.workData.world_VertexArray);
    const uint32_t *p = data->triangles[t].pointIndices;
    const TVgPoint3D &p0 = world[p[0]].worldPoint, &p1 = world[p[1]].worldPoint, &p2 = world[p[2]].worldPoint;
    const TVgTriMeshAttributeData *given = LYiTM_FindFaceAttribute(data, kVgAttributeTypeNormal);
    TVgVector3D n;
    if (given) {
        n = LYiVector_Transform(static_cast<const TVgVector3D *>(given->data)[t], render.normalMatrix);
        // The facing test uses only the sign of a dot product, so a given normal needs unit length
        // only when the caller wants to use it further.
        if (unitGiven) n = LYiNormalize(d, n);
    } else {
        // For points (0,0,0), (1,0,0), (0,1,0) the edges (1,0,0) and (-1,1,0) give the normal
        // (0,0,1), toward a viewer who sees the points run counterclockwise. Clockwise orientation
        // therefore negates it.
        n = LYiNormalize(d, LYiCross(LYiSubtract(p1, p0), LYiSubtract(p2, p1)));
        if (render.stateData.orientationStyle == kVgOrientationStyleClockwise) n = LYiNegate(n);
    }
    if (normal) *normal = n;
    const TLYCameraData &camera = render.cameraData;
    // In perspective the direction to the eye differs by triangle, so it is taken from p0: normal
    // (0,0,1) at the origin with the camera at (0,0,5) gives 5, facing the viewer. Otherwise one
    // view vector serves all, pointing into the scene, which is why the comparison is reversed.
    if (camera.isPerspective == 1) return LYiDot(n, LYiSubtract(camera.cameraLocation, p0)) < 0.0f;
    return LYiDot(n, camera.viewVector) > 0.0f;
}

// The vertices go first because the triangles refer to them by index. The textured flag must be
// the same as when the case filled its vertex array, since it selects which array is read.
void LYiTM_DrawMesh(TLYRendererPrivate *d, uint32_t vertexCount, uint32_t triangleCount) {
    TKyDrawContext *k = d->drawData.curLYDrawContext->kyvexDrawContext;
    const TLYWorkData &work = d->renderData.workData;
    const TKyIndexedTriangle *triangles = LYiWork<TKyIndexedTriangle>(work.kyvexTriangleArray);
    if (d->renderData.geomData.textured == 1) {
        LYiDraw_Method<TKyDrawSubmitVerticesTextureMethod>(k, kKyDrawMethodSubmitVerticesTexture)(
            k, vertexCount, LYiWork<TKyVertexTexture>(work.kyvexVTextureArray[0]));
        LYiDraw_Method<TKyDrawTriMeshMethod>(k, kKyDrawMethodDrawTriMeshTexture)(k, triangleCount, triangles);
    } else {
        LYiDraw_Method<TKyDrawSubmitVerticesGouraudMethod>(k, kKyDrawMethodSubmitVerticesGouraud)(
            k, vertexCount, LYiWork<TKyVertexGouraud>(work.kyvexVGouraudArray[0]));
        LYiDraw_Method<TKyDrawTriMeshMethod>(k, kKyDrawMethodDrawTriMeshGouraud)(k, triangleCount, triangles);
    }
}

// Splits n items among the workers and the calling thread, and returns only when all are finished,
// so the next stage can read what this one wrote. With n = 10 and 4 processors, three workers take
// 2 items each and the caller takes the last 4, remainder included.
void LYiTM_RunStage(TLYRendererPrivate *d, int stage, uint32_t n) {
    const TLYTaskData &task = d->renderData.taskData;
    // The processor count includes the calling thread. The threshold looks at the mesh's points
    // even when n counts something else; with 20 or fewer everything runs in the caller.
    const uint32_t workers = d->renderData.geomData.triMeshData->numPoints > 20 ? task.numProcessors - 1 : 0;
    const uint32_t chunk = n / (workers + 1);
    uint32_t start = 0;
    for (uint32_t w = workers; w-- > 0;) {
        LYiTask_Submit(d, stage, w, start, chunk);
        start += chunk;
    }
    // The caller passes the number just past the workers' 0 to workers - 1, so no two threads
    // share a number.
    task.taskFunctions[stage](d, start, n - start, workers);
    for (uint32_t w = workers; w-- > 0;) LYiTask_Wait(d, stage, w);
}
