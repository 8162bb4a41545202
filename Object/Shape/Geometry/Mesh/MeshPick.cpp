/*
 * Picking a mesh through its full decomposition: a window point hits the
 * vertices and edges within the pick's tolerances and the faces the pick
 * ray meets, a window rectangle the vertices, edges and faces that show in
 * it; each hit names the mesh vertex, edge or face (and its component) in
 * a shape part when the pick asks. Tolerances are measured in the
 * frustum's x and y, pane pixels scaled onto the frustum's unit square.
 */
#include "Object/Shape/Geometry/Mesh/MeshCache.h"

#include "Math/Matrix.h"
#include "Math/Point.h"
#include "Math/Scalar.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Object/AttributeSet.h"
#include "Object/Pick/Pick.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Decomposition/FullDecomp.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryPickTools.h"
#include "Object/Shape/Geometry/Linear/SurfacePick.h"
#include "Object/Shape/Style/Style.h"
#include "System/ErrorManager.h"

#include <float.h>
#include <math.h>

namespace {

/* One hit found: what was hit, and in which component. */
struct THit {
    // Also tells what record points to: a TVgMeshNode for 1 and 2, a TVgMeshEdgeRecord for 3.
    // iAttachShapePart casts by it and posts an internal error for other values.
    uint32_t kind; /* 1 vertex, 2 face, 3 edge */
    TVgMeshComponentRecord *component;
    void *record;
    TVgPoint3D point; /* local */
    TVgVector3D normal; /* local */
    bool hasUv;
    TVgParam2D uv;
    // The number reported as the hit's pick part, numbered differently from kind: 4 for a vertex,
    // 2 for an edge, 1 for a face. Both picks report 0 instead when the parts mask is 0.
    uint32_t part;
};

// Drops the depth, so x and y alone cannot tell whether a point lies within the frustum; callers
// clip the point or the edge before they come here.
TVgPoint2D iToFrustum(const TVgPoint3D *p, const TVgMatrix4x4 *localToFrustum) {
    TVgPoint3D f;
    ZiPoint3D_Transform(p, localToFrustum, &f);
    return TVgPoint2D{f.x, f.y};
}

TVgVector3D iAdd(TVgVector3D a, const TVgVector3D &b) { return TVgVector3D{a.x + b.x, a.y + b.y, a.z + b.z}; }

/* The walks of a hit search: vertices first, then edges, then faces. */
struct TSearch {
    TVgObject mesh;
    TVgMeshPrivate *m;
    TVgFullDecompData *d;
    TVgPickPartsMasks mask;
    TVgMatrix4x4 localToFrustum;
    // Each walk keeps its place here between calls of Advance. An iterator is set up when its
    // stage begins, and stays unset if the mask leaves that kind out.
    TVgMeshIterator vertices, edges, faces;
    TVgMeshNode *vertex = NULL, *face = NULL;
    TVgMeshEdgeRecord *edge = NULL;
    int stage = 0; /* 0 not started, 1 vertices, 2 edges, 3 faces, 4 done */
    // Counts faces in the order of the walk, and Triangles takes it as the row in
    // faceTable.firstTriangles, so the table has to follow that same order.
    uint32_t faceIndex = 0; /* of the face being walked */

    // Reads the full decomposition out of the mesh's slot, so ZiMesh_BeginPick must have succeeded
    // before a search is constructed, and the search must be finished before ZiMesh_EndPick swaps
    // the slot back.
    TSearch(TVgObject object, TVgMeshPrivate *meshPrivate, TVgPickPartsMasks parts, const TVgMatrix4x4 &l2f)
        : mesh(object), m(meshPrivate), d(ZiFullDecomp_GetData(meshPrivate->decomposition)), mask(parts),
          localToFrustum(l2f) {}

    // A face outside the table, or one whose plane slot is out of range, gives the zero vector,
    // which adds nothing to the sums below. The vector is static because a reference to it is
    // returned.
    const TVgVector3D &PlaneNormal(TVgMeshNode *f) const {
        static const TVgVector3D kNone = {0, 0, 0};
        if (f->index >= m->faceTable.numFaces) return kNone;
        const uint32_t slot = m->faceTable.planeSlots[f->index];
        return slot < d->nPlanes ? d->planes[slot].normal : kNone;
    }

    // A normal in the vertex's own attribute set wins; otherwise the plane normals of the faces
    // around it are added. Normals (0, 0, 1) and (1, 0, 0) give (1, 0, 1): the sum keeps its
    // length, and TWorld::Place normalizes it later. A vertex without faces gives zero.
    TVgVector3D VertexNormal(TVgMeshNode *v) const {
        if (v->attributeSet)
            if (const TVgVector3D *n = (const TVgVector3D *)ZiAttributeSet_GetPointer(v->attributeSet, kVgAttributeTypeNormal))
                return *n;
        TVgVector3D sum = {0, 0, 0};
        TVgMeshIterator it;
        for (TVgMeshNode *f = ZiMesh_FirstVertexFace(v, &it); f; f = ZiMesh_NextVertexFace(&it))
            sum = iAdd(sum, PlaneNormal(f));
        return sum;
    }

    // Either face may be NULL, as on a boundary edge, and the sum is then the other face's plane
    // normal alone. Like VertexNormal, it leaves the length to TWorld::Place.
    TVgVector3D EdgeNormal(TVgMeshEdgeRecord *e) const {
        TVgMeshNode *f1, *f2;
        ZiMesh_GetEdgeFaces(mesh, e, &f1, &f2);
        TVgVector3D sum = {0, 0, 0};
        if (f1) sum = iAdd(sum, PlaneNormal(f1));
        if (f2) sum = iAdd(sum, PlaneNormal(f2));
        return sum;
    }

    /* The triangles of face fi: from its first up to the next face's. */
    void Triangles(uint32_t fi, uint32_t *first, uint32_t *end) const {
        *first = *end = 0;
        // A negative entry marks a face without triangles; the range stays empty and the callers'
        // loops do nothing. Otherwise the range runs to the next triangle flagged firstOfFace:
        // with a start at 5 and the next flag at 8, it covers 5, 6 and 7.
        if (fi >= m->faceTable.numFaces || m->faceTable.firstTriangles[fi] < 0) return;
        *first = (uint32_t)m->faceTable.firstTriangles[fi];
        *end = *first + 1;
        while (*end < d->nTriangles && !d->triangles[*end].firstOfFace) ++*end;
    }

    const TVgPoint3D &Corner(uint32_t t, int k) const { return *d->vertices[d->triangles[t].vertexIndices[k]].point; }

    /* Steps the walks on; false when they are done. */
    bool Advance() {
        // A break below leaves the switch but not this loop, so a stage with no elements falls
        // through to the next within one call. With just the edge bit set, the first call passes
        // the vertex stage and returns the first edge.
        for (;;) {
            switch (stage) {
                case 0:
                    stage = 1;
                    vertex = (mask & kVgPickPartsMaskVertex) ? ZiMesh_FirstMeshVertex(mesh, &vertices) : NULL;
                    if (vertex) return true;
                    break;
                case 1:
                    // The test of vertex comes first because the iterator was not started when the
                    // mask left vertices out. The edge and face stages guard themselves the same
                    // way.
                    if (vertex && (vertex = ZiMesh_NextMeshVertex(&vertices)) != NULL) return true;
                    stage = 2;
                    edge = (mask & kVgPickPartsMaskEdge) ? ZiMesh_FirstMeshEdge(mesh, &edges) : NULL;
                    if (edge) return true;
                    break;
                case 2:
                    if (edge && (edge = ZiMesh_NextMeshEdge(&edges)) != NULL) return true;
                    stage = 3;
                    faceIndex = 0;
                    // A mask of 0 asks for the object as a whole: vertices and edges are skipped
                    // and the faces stand for it.
                    face = (mask & kVgPickPartsMaskFace) || mask == 0 ? ZiMesh_FirstMeshFace(mesh, &faces) : NULL;
                    if (face) return true;
                    break;
                case 3:
                    if (face && (face = ZiMesh_NextMeshFace(&faces)) != NULL) {
                        // Must advance for every face walked, even one without triangles, or the
                        // following faces would be tested against the wrong triangles.
                        ++faceIndex;
                        return true;
                    }
                    stage = 4;
                    return false;
                default: return false;
            }
        }
    }
};

/* A window-point search: the pick point and ray in local space, the
 * squared tolerances in the frustum. */
struct TPointSearch : TSearch {
    // In the frustum's x and y, where the tolerances are measured, while origin and direction
    // below are in local space. The inherited constructor sets none of these fields;
    // ZiMesh_PickWindowPoint fills them before the first Next.
    TVgPoint2D point;
    float vertexTolerance2, edgeTolerance2;
    TVgPoint3D origin;
    TVgVector3D direction;
    bool wantUv;

    using TSearch::TSearch;

    bool VertexHit(THit *hit) {
        if (ZiPick_IsPointClipped(&vertex->point, &localToFrustum)) return false;
        const TVgPoint2D p = iToFrustum(&vertex->point, &localToFrustum);
        // The comparison is strict, so a tolerance of 0 hits nothing, and writing it negated also
        // turns away a distance that is not a number.
        if (!(ZiPoint2D_DistanceSquared(&p, &point) < vertexTolerance2)) return false;
        *hit = THit{1, vertex->component, vertex, vertex->point, VertexNormal(vertex), false, {0, 0}, 4};
        return true;
    }

    // Works in two spaces: the clipped edge is tested against the pick point in the frustum, then
    // the reported point is found in local space from the unclipped ends.
    bool EdgeHit(THit *hit) {
        TVgMeshNode *ends[2];
        ZiMesh_GetEdgeVertices(mesh, edge, &ends[0], &ends[1]);
        const TVgPoint3D &p0 = ends[0]->point, &p1 = ends[1]->point;
        TVgPoint3D c0, c1;
        if (!ZiGeometry_ClipLineToFrustum(&p0, &p1, &localToFrustum, &c0, &c1)) return false;
        const TVgPoint2D a = iToFrustum(&c0, &localToFrustum), b = iToFrustum(&c1, &localToFrustum);
        const float dx = a.x - b.x, dy = a.y - b.y, dd = dx * dx + dy * dy;
        // An edge seen end on projects to a point, and the division below would fail. The limit,
        // about 1.2e-7, is on the squared length, so edges shorter than about 0.00035 in the
        // frustum are passed over.
        if (!(fabsf(dd) > FLT_EPSILON)) return false;
        // Runs from 0 at b to 1 at a. With a = (1, 0), b = (0, 0) and the pick point (0.25, 0.1),
        // t is 0.25, the nearest point is (0.25, 0) and the squared distance 0.01.
        const float t = ((point.x - b.x) * dx + (point.y - b.y) * dy) / dd;
        // A point beyond either end is no edge hit, however close it lies; the vertex test covers
        // the ends when the mask asks for vertices.
        if (!(t > 0.0f && t < 1.0f)) return false;
        const TVgPoint2D on = {a.x * t + (1 - t) * b.x, a.y * t + (1 - t) * b.y};
        if (!(ZiPoint2D_DistanceSquared(&point, &on) < edgeTolerance2)) return false;
        /* the point of the edge nearest the pick ray */
        TVgVector3D e, toStart, A, B;
        ZiPoint3D_Subtract(&p1, &p0, &e);
        ZiPoint3D_Subtract(&p0, &origin, &toStart);
        ZiVector3D_Cross(&direction, &e, &A);
        ZiVector3D_Cross(&direction, &toStart, &B);
        const float AA = ZiVector3D_Dot(&A, &A);
        // An edge point p0 + s * e lies |B + s * A| from the ray's line, as direction has unit
        // length, and that is least at s = -(B.A) / (A.A). With p0 = (-1, 0, 0), e = (2, 0, 0),
        // origin (0.5, 0, 5) and direction (0, 0, -1), A is (0, -2, 0), B is (0, 1.5, 0), and s =
        // 3 / 4 gives x = 0.5. AA is 0 for an edge along the ray, and p0 is taken.
        const float s = AA > 0.0f ? -ZiVector3D_Dot(&B, &A) / AA : 0.0f;
        const TVgPoint3D at = {ZiMath_Lerp(p0.x, p1.x, s), ZiMath_Lerp(p0.y, p1.y, s), ZiMath_Lerp(p0.z, p1.z, s)};
        TVgMeshComponentRecord *component = ends[0]->component;
        *hit = THit{3, component, edge, at, EdgeNormal(edge), false, {0, 0}, 2};
        return true;
    }

    // Goes through the face's triangles and stops at the first one the ray meets, so a face gives
    // at most one hit.
    bool FaceHit(THit *hit) {
        uint32_t first, end;
        Triangles(faceIndex, &first, &end);
        for (uint32_t t = first; t < end; ++t) {
            const TVgPoint3D &q0 = Corner(t, 0), &q1 = Corner(t, 1), &q2 = Corner(t, 2);
            TVgVector3D e1, e2, n;
            ZiPoint3D_Subtract(&q1, &q0, &e1);
            ZiPoint3D_Subtract(&q2, &q0, &e2);
            ZiVector3D_Cross(&e1, &e2, &n);
            const float nd = ZiVector3D_Dot(&n, &direction);
            // The normal is not normalized, so its length is carried to the other side: this
            // compares the cosine between ray and normal with epsilon. A ray in the triangle's
            // plane is skipped, and so is a triangle without area, where both sides are 0.
            if (fabsf(nd) <= FLT_EPSILON * ZiVector3D_Length(&n)) continue;
            TVgVector3D q0v = {q0.x, q0.y, q0.z}, ov = {origin.x, origin.y, origin.z};
            // Solves n.(origin + s * direction) = n.q0. For the plane z = 0, an origin at z = 5
            // and direction (0, 0, -1), s is (0 - 5) / -1 = 5. Negative values lie behind the
            // origin and are dropped below, but for a rounding margin.
            const float s = (ZiVector3D_Dot(&n, &q0v) - ZiVector3D_Dot(&n, &ov)) / nd;
            if (s <= -FLT_EPSILON) continue;
            const TVgPoint3D x = {origin.x + s * direction.x, origin.y + s * direction.y, origin.z + s * direction.z};
            uint32_t axis, negative;
            // The inside test is done in two dimensions, and dropping the normal's dominant axis
            // keeps the triangle from collapsing to a line. The sign is not needed, since it
            // cancels in the divisions by area.
            ZiGeometry_GetDominantAxis(&n, &axis, &negative);
            TVgPoint2D p[3], px;
            const TVgPoint3D *q[3] = {&q0, &q1, &q2};
            for (int k = 0; k < 3; ++k) ZiGeometry_ProjectAlongDominantAxis(q[k], axis, &p[k]);
            ZiGeometry_ProjectAlongDominantAxis(&x, axis, &px);
            const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
            if (area == 0.0f) continue;
            float w[3];
            // Weights of the corners at x, each a part of the triangle's doubled signed area. For
            // corners (0, 0), (4, 0), (0, 4) and the point (1, 1), area is 16, w[1] and w[2] are 4
            // / 16 = 0.25 and w[0] is 0.5.
            w[1] = ((px.x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (px.y - p[0].y)) / area;
            w[2] = ((p[1].x - p[0].x) * (px.y - p[0].y) - (px.x - p[0].x) * (p[1].y - p[0].y)) / area;
            w[0] = 1.0f - w[1] - w[2];
            // A weight of 0 passes, so a point exactly on a side or corner counts as inside, and a
            // ray through an edge shared by two faces can hit both.
            if (w[0] < 0 || w[1] < 0 || w[2] < 0) continue;
            TVgPoint3D normals[3];
            for (int k = 0; k < 3; ++k) {
                const TVgFullDecompVertex &v = d->vertices[d->triangles[t].vertexIndices[k]];
                // Corners without a normal take the face's plane normal. Normals from the
                // decomposition are normalized first, so that a longer one does not pull the blend
                // its way.
                TVgVector3D nk = v.normal ? *v.normal : PlaneNormal(face);
                if (v.normal) ZiVector3D_Normalize(&nk, &nk);
                normals[k] = TVgPoint3D{nk.x, nk.y, nk.z};
            }
            TVgPoint3D sum;
            ZiPoint3D_AffineComb(normals, w, 3, &sum);
            TVgMeshComponentRecord *component = NULL;
            ZiMesh_GetFaceComponent(mesh, face, &component);
            *hit = THit{2, component, face, x, TVgVector3D{sum.x, sum.y, sum.z}, false, {0, 0}, 1};
            if (wantUv) {
                TVgVertex3D corners[3];
                for (int k = 0; k < 3; ++k) {
                    const TVgFullDecompVertex &v = d->vertices[d->triangles[t].vertexIndices[k]];
                    corners[k] = TVgVertex3D{*v.point, v.attributeSet};
                }
                // A failure here does not lose the hit: hasUv stays false and iFillPointHit leaves
                // the UV unset.
                hit->hasUv = ZiGeometry_InterpolateTriangleUV(&x, corners, &hit->uv) == kVgSuccess;
            }
            return true;
        }
        return false;
    }

    // Each call resumes behind the last hit, since Advance steps before anything is tested.
    bool Next(THit *hit) {
        while (Advance()) {
            if (stage == 1 && VertexHit(hit)) return true;
            if (stage == 2 && EdgeHit(hit)) return true;
            if (stage == 3 && FaceHit(hit)) return true;
        }
        return false;
    }
};

/* A window-rect search: the rectangle in the frustum and in the window. */
struct TRectSearch : TSearch {
    TVgPoint2D c1, c2; /* the min and max corners in the frustum: c1.y > c2.y */
    TVgArea rect;
    TVgMatrix4x4 frustumToWindow;
    // Next returns false both at the end of the walks and on an error; this tells them apart, so
    // the caller has to look at it after its loop.
    bool failed = false;

    using TSearch::TSearch;

    // Hits carry a zero normal, as the rectangle pick reports neither normals nor distances.
    bool Next(THit *hit) {
        while (Advance()) {
            if (stage == 1) {
                if (ZiPick_IsPointClipped(&vertex->point, &localToFrustum)) continue;
                const TVgPoint2D p = iToFrustum(&vertex->point, &localToFrustum);
                if (c1.x <= p.x && p.x <= c2.x && c2.y <= p.y && p.y <= c1.y) {
                    *hit = THit{1, vertex->component, vertex, vertex->point, {0, 0, 0}, false, {0, 0}, 4};
                    return true;
                }
            } else if (stage == 2) {
                TVgMeshNode *ends[2];
                ZiMesh_GetEdgeVertices(mesh, edge, &ends[0], &ends[1]);
                TVgPoint3D e0, e1;
                if (!ZiGeometry_ClipLineToFrustum(&ends[0]->point, &ends[1]->point, &localToFrustum, &e0, &e1))
                    continue;
                const TVgPoint2D a = iToFrustum(&e0, &localToFrustum), b = iToFrustum(&e1, &localToFrustum);
                // The frustum's y runs against the window's, so the y values trade places: c1 =
                // (-0.5, 0.5) and c2 = (0.5, -0.5) give a minimum of (-0.5, -0.5) and a maximum of
                // (0.5, 0.5).
                const TVgArea frustumRect = {{c1.x, c2.y}, {c2.x, c1.y}};
                if (ZiGeometry_LineSegmentIntersectsRect(&a, &b, &frustumRect)) {
                    *hit = THit{3, ends[0]->component, edge, e0, {0, 0, 0}, false, {0, 0}, 2};
                    return true;
                }
            } else if (stage == 3) {
                uint32_t first, end;
                Triangles(faceIndex, &first, &end);
                // One triangle that meets the rectangle is enough, and the return keeps the face
                // from being reported again for its other triangles.
                for (uint32_t t = first; t < end; ++t) {
                    const TVgPoint3D corners[3] = {Corner(t, 0), Corner(t, 1), Corner(t, 2)};
                    TVgBoolean meets = kVgFalse;
                    if (ZiSurfacePick_MeetsRect(corners, &localToFrustum, &frustumToWindow, &rect, &meets) !=
                        kVgSuccess) {
                        failed = true;
                        return false;
                    }
                    if (!meets) continue;
                    TVgMeshComponentRecord *component = NULL;
                    ZiMesh_GetFaceComponent(mesh, face, &component);
                    *hit = THit{2, component, face, corners[0], {0, 0, 0}, false, {0, 0}, 1};
                    return true;
                }
            }
        }
        return false;
    }
};

TVgStatus iAttachShapePart(const TVgPickPrivate *pick, TVgHitDataPrivate *node, TVgObject mesh, const THit &hit) {
    if (!(pick->mask & kVgPickDetailMaskShapePart)) return kVgSuccess;
    TVgObject part = NULL;
    switch (hit.kind) {
        case 1: part = ZiMeshVertexPart_New(mesh, hit.component, (TVgMeshNode *)hit.record); break;
        case 2: part = ZiMeshFacePart_New(mesh, hit.component, (TVgMeshNode *)hit.record); break;
        case 3: part = ZiMeshEdgePart_New(mesh, hit.component, (TVgMeshEdgeRecord *)hit.record); break;
        default: ZmError_Post(kVgErrorInternal, NULL); return kVgFailure;
    }
    // The node's earlier part is released after this test, so a failed allocation leaves the node
    // as it was. On success the node takes over the new part.
    if (part == NULL) return kVgFailure;
    ZiShared_ReleaseHeld(&node->data.shapePart);
    node->data.shapePart = part;
    node->data.validMask |= kVgPickDetailMaskShapePart;
    return kVgSuccess;
}

/* A window-point hit's details, in world space. */
struct TWorld {
    // The normal matrix is the transposed inverse of localToWorld, which keeps normals
    // perpendicular under uneven scaling. With x doubled, the normal (1, 1, 0) becomes (0.5, 1,
    // 0), still at right angles to the direction (1, -1, 0), which becomes (2, -1, 0).
    TVgMatrix4x4 localToWorld, normalMatrix;
    TVgPoint3D rayOrigin;
    void Place(const THit &hit, TVgPoint3D *point, TVgVector3D *normal, float *distance) const {
        ZiPoint3D_Transform(&hit.point, &localToWorld, point);
        ZiVector3D_Transform(&hit.normal, &normalMatrix, normal);
        ZiVector3D_Normalize(normal, normal);
        *distance = ZiPoint3D_Distance(&rayOrigin, point);
    }
};

// Takes the world-space values from TWorld::Place, as hit itself holds local ones. The node is
// already in the pick, so a failure here is passed up to end the whole pick.
TVgStatus iFillPointHit(TVgPickPrivate *pick, TVgHitDataPrivate *node, TVgObject view, TVgObject mesh, const THit &hit,
                        const TVgPoint3D &world, const TVgVector3D &normal, float distance) {
    node->data.pickPart = hit.part;
    if (ZiPick_SetHitPathDetails(pick, node, view) != kVgSuccess) return kVgFailure;
    ZiPick_SetHitXYZ(pick, node, &world);
    ZiPick_SetHitDistance(pick, node, distance);
    ZiPick_SetHitNormal(pick, node, &normal);
    if (hit.hasUv) ZiPick_SetHitUV(pick, node, &hit.uv);
    return iAttachShapePart(pick, node, mesh, hit);
}

/* The frustum point of a window point. */
TVgPoint2D iWindowToFrustum(const TVgPoint2D &window, const TVgMatrix4x4 &windowToFrustum) {
    const TVgPoint3D w = {window.x, window.y, 0.0f};
    TVgPoint3D f;
    ZiPoint3D_Transform(&w, &windowToFrustum, &f);
    return TVgPoint2D{f.x, f.y};
}

}  // namespace

extern "C" {

// Swaps the full decomposition into the mesh's slot and sets aside the one that was there,
// building or refreshing the full one as needed. After a return of 1 the caller must call
// ZiMesh_EndPick; after 0 the slots are already back in place and it must not.
uint32_t ZiMesh_BeginPick(TVgObject mesh) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    TVgObject swap = m->decomposition;
    m->decomposition = m->savedDecomposition;
    m->savedDecomposition = swap;
    // A reference to the slot itself, not a copy: releasing through it empties m->decomposition,
    // and the NULL test that decides on a build depends on that.
    TVgObject &current = m->decomposition;
    if (current && ZiGeometry_GetType(current) == kVgGeometryTypeFullDecomp) {
        /* A full decomposition kept from an earlier pick is built again when
         * a face changed its shape or an attribute set it resolved was
         * edited; otherwise the faces next to moved vertices get their
         * planes again. Sets edited elsewhere in the library (a second
         * mesh's build makes some) leave it as it is, and its stamp moves
         * on, so the next pick needs no look at the sets. */
        TVgFullDecompData *d = ZiFullDecomp_GetData(current);
        if ((m->flags & ZcMeshRebuild) || d == NULL || ZiMesh_SetsEditedSince(m, d->editIndex)) {
            ZiShared_ReleaseHeld(&current);
            // The table's rows point into the triangles and planes of the decomposition just
            // released, so the two have to go together.
            ZiMeshFaceTable_Free(&m->faceTable);
            m->flags &= ~(uint32_t)ZcMeshRebuild;
        } else {
            d->editIndex = ZiAttributeSet_GetLatestEditIndex();
            ZiMesh_RefreshFacePlanes(m);
        }
    } else if (current) {
        ZiShared_ReleaseHeld(&current);
    }
    if (current == NULL && !ZiMesh_BuildFullDecomposition(mesh, &m->decomposition, &m->faceTable)) {
        swap = m->decomposition;
        m->decomposition = m->savedDecomposition;
        m->savedDecomposition = swap;
        return 0;
    }
    return 1;
}

// Undoes the swap of ZiMesh_BeginPick. The full decomposition is kept in savedDecomposition, where
// the next pick finds it and may use it again.
void ZiMesh_EndPick(TVgObject mesh) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    TVgObject swap = m->decomposition;
    m->decomposition = m->savedDecomposition;
    m->savedDecomposition = swap;
}

TVgStatus ZiMesh_PickWindowPoint(TVgObject mesh, const void *, TVgObject view) {
    TVgPickPrivate *pick = NULL;
    TVgWindowPointPickPrivate *wp = NULL;
    if (ZiSurfacePick_Get(view, kVgPickTypeWindowPoint, &pick, (void **)&wp) != kVgSuccess) return kVgFailure;
    TVgPoint2D windowPoint;
    // A pick without a window point, like a matrix below that has no inverse, is a success without
    // hits.
    if (!ZiPick_GetWindowPoint(wp, &windowPoint)) return kVgSuccess;
    TVgMatrix4x4 worldToFrustum, frustumToWindow, localToFrustum, windowToFrustum, worldToLocal;
    TWorld world;
    ZiPick_GetMatrices(view, &worldToFrustum, &frustumToWindow, &world.localToWorld, &localToFrustum, NULL);
    if (ZiMatrix4x4_Invert(&world.localToWorld, &worldToLocal) == NULL ||
        ZiMatrix4x4_Invert(&frustumToWindow, &windowToFrustum) == NULL)
        return kVgSuccess;
    ZiMatrix4x4_Transpose(&worldToLocal, &world.normalMatrix);
    world.rayOrigin = wp->ray.origin;
    TVgPoint2D origin, size;
    ZiPick_GetPaneBounds(view, &origin, &size);
    // Turns squared pixels into squared frustum units: 8 is the squared diagonal of a square two
    // units wide, divided by the pane's squared diagonal. A 400 by 300 pane gives 8 / 250000 =
    // 0.000032, so a tolerance of 5 pixels becomes 25 * 0.000032 = 0.0008.
    const float scale = 8.0f / (size.x * size.x + size.y * size.y);
    TVgPickPartsMasks mask = 0;
    ZiView_GetPickPartsStyleState(view, &mask);
    // Past this point nothing may return early; failures go into status so that ZiMesh_EndPick is
    // reached.
    if (!ZiMesh_BeginPick(mesh)) return kVgFailure;
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    TPointSearch search(mesh, m, mask, localToFrustum);
    search.point = iWindowToFrustum(windowPoint, windowToFrustum);
    search.vertexTolerance2 = wp->vertexTolerance * wp->vertexTolerance * scale;
    search.edgeTolerance2 = wp->edgeTolerance * wp->edgeTolerance * scale;
    ZiPoint3D_Transform(&wp->ray.origin, &worldToLocal, &search.origin);
    ZiVector3D_Transform(&wp->ray.direction, &worldToLocal, &search.direction);
    // FaceHit's parallel test and EdgeHit's distance count on unit length, which a scaling
    // worldToLocal does not keep.
    ZiVector3D_Normalize(&search.direction, &search.direction);
    search.wantUv = (pick->mask & kVgPickDetailMaskUV) != 0;

    TVgStatus status = kVgSuccess;
    bool remembered = false;
    THit nearest = {};
    TVgPoint3D nearestPoint = {0, 0, 0};
    TVgVector3D nearestNormal = {0, 0, 0};
    float nearestDistance = 0.0f;
    THit hit;
    while (status == kVgSuccess && search.Next(&hit)) {
        // The searches clip vertices and edges, but the point on a face, or the edge point nearest
        // the ray, can still lie outside the frustum, for instance before its near plane.
        if (ZiPick_IsPointClipped(&hit.point, &localToFrustum)) continue;
        TVgPoint3D point;
        TVgVector3D normal;
        float distance;
        world.Place(hit, &point, &normal, &distance);
        if (mask == 0) {
            // For a mask of 0 the nearest face hit is held back until the walk ends, and at equal
            // distances the first one found stays.
            if (!remembered || distance < nearestDistance) {
                remembered = true;
                nearest = hit;
                nearestPoint = point;
                nearestNormal = normal;
                nearestDistance = distance;
            }
            continue;
        }
        TVgHitDataPrivate *node = NULL;
        // Success with a NULL node means there is no record to fill for this hit, and the search
        // goes on.
        if (ZiPick_AddHit(pick, distance, hit.part, &node) != kVgSuccess) {
            status = kVgFailure;
        } else if (node) {
            status = iFillPointHit(pick, node, view, mesh, hit, point, normal, distance);
        }
    }
    if (status == kVgSuccess && remembered) {
        // The hit stands for the whole object, so the face's part number is cleared before
        // iFillPointHit copies it to the node.
        nearest.part = 0;
        TVgHitDataPrivate *node = NULL;
        status = ZiPick_NewBestHit(pick, nearestDistance, 0, &node);
        if (status == kVgSuccess && node)
            status = iFillPointHit(pick, node, view, mesh, nearest, nearestPoint, nearestNormal, nearestDistance);
    }
    ZiMesh_EndPick(mesh);
    return status;
}

TVgStatus ZiMesh_PickWindowRect(TVgObject mesh, const void *, TVgObject view) {
    TVgPickPrivate *pick = NULL;
    TVgWindowRectPickPrivate *rp = NULL;
    if (ZiSurfacePick_Get(view, kVgPickTypeWindowRect, &pick, (void **)&rp) != kVgSuccess) return kVgFailure;
    TVgArea rect;
    if (!ZiPick_GetWindowRect(rp, &rect)) return kVgSuccess;
    TVgMatrix4x4 frustumToWindow, localToFrustum, windowToFrustum;
    ZiPick_GetMatrices(view, NULL, &frustumToWindow, NULL, &localToFrustum, NULL);
    if (ZiMatrix4x4_Invert(&frustumToWindow, &windowToFrustum) == NULL) return kVgSuccess;
    TVgPickPartsMasks mask = 0;
    ZiView_GetPickPartsStyleState(view, &mask);
    if (!ZiMesh_BeginPick(mesh)) return kVgFailure;
    TRectSearch search(mesh, ZiMesh_GetPrivate(mesh), mask, localToFrustum);
    // The window rectangle's min and max become c1 and c2. These fields, like rect and
    // frustumToWindow, have to be set before the first Next.
    search.c1 = iWindowToFrustum(rect.min, windowToFrustum);
    search.c2 = iWindowToFrustum(rect.max, windowToFrustum);
    search.rect = rect;
    search.frustumToWindow = frustumToWindow;
    TVgStatus status = kVgSuccess;
    THit hit;
    while (search.Next(&hit)) {
        TVgHitDataPrivate *node = NULL;
        const uint32_t part = mask == 0 ? 0 : hit.part;
        if (ZiPick_AddHit(pick, 0.0f, part, &node) != kVgSuccess) {
            status = kVgFailure;
            break;
        }
        // Unlike the window-point pick, a missing node ends the walk here.
        if (node == NULL) break;
        node->data.pickPart = part;
        if (ZiPick_SetHitPathDetails(pick, node, view) != kVgSuccess ||
            iAttachShapePart(pick, node, mesh, hit) != kVgSuccess) {
            status = kVgFailure;
            break;
        }
        // With a mask of 0 one face in the rectangle is enough to report the object, so the
        // remaining faces are not tested.
        if (mask == 0) break;
    }
    if (search.failed) status = kVgFailure;
    ZiMesh_EndPick(mesh);
    return status;
}

}  // extern "C"
