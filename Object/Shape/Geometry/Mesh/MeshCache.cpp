/*
 * The mesh's flat forms: the renumbering of vertices, faces and corners,
 * the triangles of each face (fanned when the face is one convex outline,
 * from the general polygon triangulator otherwise), and the full
 * decomposition that picks read, whose vertices point at the mesh's own
 * coordinates. The trimesh drawn in place of the mesh is built in
 * MeshTriMesh.cpp. Both share one numbering of points: vertices, then
 * corners, then the points the triangulator added.
 */
#include "Object/Shape/Geometry/Mesh/MeshCache.h"

#include "Math/Normal.h"
#include "Math/Vector.h"
#include "Object/AttributeSet.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Decomposition/FullDecomp.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/GeneralPolygonTriangulator.h"
#include "System/Memory.h"

namespace {

// Gives the number a face's triangle uses for a vertex: a corner takes V plus its own index, so
// with V = 8 corner 2 becomes 10, while a vertex with no corner on this face keeps its plain
// index.
uint32_t iPointOf(TVgMeshNode *vertex, TVgMeshNode *face, uint32_t V) {
    TVgMeshCorner *corner = ZiMesh_FindCorner(vertex, face);
    return corner ? V + corner->index : vertex->index;
}

/* Full decomposition ------------------------------------------------------------------------ */

struct TFullBuild {
    // The counts are copied here once, so the mesh must already be renumbered: they size the
    // arrays and serve as the bases of the corner and added-point ranges.
    TFullBuild(TVgMeshPrivate *meshPrivate, TVgFullDecompData *data)
        : m(meshPrivate), d(data), V(meshPrivate->numVertices), C(meshPrivate->numCorners), F(meshPrivate->numFaces) {}
    TVgMeshPrivate *m;
    TVgFullDecompData *d;
    uint32_t V, C, F;
    // These start at 0 because the record is created with no triangles, points or edges; those
    // arrays are grown through Room, while vertices and planes are sized when the record is made.
    uint32_t triangleCapacity = 0, pointCapacity = 0, setCapacity = 0, edgeCapacity = 0;
    // Starts zeroed because ZiMeshFaceTable_New frees whatever the table holds before it
    // allocates.
    TVgMeshFaceTable table = {};
    ~TFullBuild() { ZiMeshFaceTable_Free(&table); }

    /* Arrays of the record grow to twice their capacity and 20 more. */
    template <typename T>
    static bool Room(T **array, uint32_t *capacity, uint32_t count) {
        if (count < *capacity) return true;
        const uint64_t grown = 2 * (uint64_t)*capacity + 20;
        if (grown > 0x0FFFFFFF) return false;
        T *p = (T *)ZiGeometry_ResizeArray(*array, (uint32_t)grown, sizeof(T));
        if (p == NULL) return false;
        *array = p;
        *capacity = (uint32_t)grown;
        return true;
    }

    // Stores both pointers as given: the point is shared, not copied, and the record takes over
    // the caller's reference to the set, so callers pass one they have just acquired or created.
    void Vertex(TVgFullDecompVertex *record, TVgPoint3D *point, TVgObject set) {
        record->point = point;
        record->normal = NULL;
        record->attributeSet = set;
        ZiFullDecompVertex_ClearDiffuseColor(record);
    }

    // Fills the first V + C records, vertices by index and then corners from V on. A corner's
    // record points at its vertex's coordinates, so the two differ only in their attributes.
    bool Vertices() {
        for (TVgMeshComponentRecord *c = m->components[0]; c; c = c->next)
            for (TVgMeshNode *v = c->members; v; v = v->next)
                Vertex(&d->vertices[v->index], &v->point, ZiShared_GetReferenceOrNull(v->attributeSet));
        for (TVgMeshCorner *corner = m->cornerHead; corner; corner = corner->next) {
            TVgObject vertexSet = corner->vertex->attributeSet, set = NULL;
            // When both vertex and corner carry attributes, a new set is built from the two;
            // otherwise the corner's own set can be shared by reference. A set whose merge fails
            // is in no record yet, so it has to be disposed of here.
            if (vertexSet) {
                if ((set = ZiAttributeSet_New()) == NULL) return false;
                if (ZiAttributeSet_Inherit(vertexSet, corner->attributeSet, set) != kVgSuccess) {
                    ZiObject_Dispose(set);
                    return false;
                }
            } else {
                set = ZiShared_GetReference(corner->attributeSet);
            }
            Vertex(&d->vertices[V + corner->index], &corner->vertex->point, set);
        }
        return true;
    }

    // Triangulates each face and records its plane, first triangle and plane slot. The counter fi
    // follows the same component and member order that ZiMesh_NumberNodes used, so it equals the
    // face's index, which Edges later uses to look into the table.
    bool Faces() {
        TZiMeshFaceTriangles tri(V);
        TVgPoint3D *points = NULL;
        uint32_t capacity = 0, count = 0, withTriangles = 0;
        bool ok = true;
        uint32_t fi = 0;
        for (TVgMeshComponentRecord *c = m->components[1]; c && ok; c = c->next)
            for (TVgMeshNode *f = c->members; f && ok; f = f->next, ++fi) {
                f->flags &= ~(uint32_t)ZcMeshNodeGeometryChanged;
                if (!(ok = ZiMesh_GatherFacePoints(f, &points, &capacity, &count))) break;
                ZiMesh_ComputeFacePlane(count, points, &d->planes[fi]);
                tri.triangles.count = 0;
                // The base passed is the final number of the next added point. With V = 8, C = 2
                // and 3 points already stored, this face's first added point is numbered 13; it is
                // then stored as points[3], which AddedVertices places at vertex 8 + 2 + 3 = 13.
                if (!(ok = tri.Face(f, V + C + d->nPoints))) break;
                const uint32_t n = tri.triangles.count / 3;
                // A face that yields no triangles is marked with -1, and its slot with UINT32_MAX
                // until the loop below assigns one. Its plane is still kept.
                if (n == 0) {
                    table.firstTriangles[fi] = -1;
                    table.planeSlots[fi] = UINT32_MAX;
                    continue;
                }
                table.firstTriangles[fi] = (int32_t)d->nTriangles;
                // Slots are handed out in order to the faces that have triangles, so the plane
                // slot also counts those faces from the start of the triangle list, where
                // firstOfFace marks each beginning.
                table.planeSlots[fi] = withTriangles++;
                for (uint32_t t = 0; t < n && ok; ++t) {
                    if (!(ok = Room(&d->triangles, &triangleCapacity, d->nTriangles))) break;
                    TVgFullDecompTriangle &out = d->triangles[d->nTriangles++];
                    for (int k = 0; k < 3; ++k) out.vertexIndices[k] = tri.triangles[3 * t + k];
                    out.attributeSet = ZiShared_GetReferenceOrNull(f->attributeSet);
                    out.firstOfFace = t == 0 ? 1 : 0;
                }
                // The added vertices are copied out before the next call to Face, which resets the
                // list. Points and their attribute sets grow in step, so one index serves both.
                for (uint32_t k = 0; k < tri.numAdded && ok; ++k) {
                    if (!(ok = Room(&d->points, &pointCapacity, d->nPoints) &&
                               Room(&d->pointAttributeSets, &setCapacity, d->nPointAttributeSets)))
                        break;
                    d->points[d->nPoints++] = tri.added[k]->point;
                    d->pointAttributeSets[d->nPointAttributeSets++] =
                        ZiShared_GetReferenceOrNull(tri.added[k]->attributeSet);
                }
            }
        ZiMemory_Free(points);
        if (!ok) return false;
        /* Faces without triangles take the planes after those with. */
        for (uint32_t i = 0, next = withTriangles; i < F; ++i)
            if (table.planeSlots[i] == UINT32_MAX) table.planeSlots[i] = next++;
        /* The record keeps its planes by slot. */
        TVgPlaneEquation *bySlot = F ? (TVgPlaneEquation *)ZiGeometry_NewArray(F, sizeof(TVgPlaneEquation), kVgFalse)
                                     : NULL;
        if (F && bySlot == NULL) return false;
        // Reorders the planes from face index to slot. With three faces of which face 1 has no
        // triangles, the slots are 0, 2, 1 and the planes end up in the order face 0, face 2, face
        // 1.
        for (uint32_t i = 0; i < F; ++i) bySlot[table.planeSlots[i]] = d->planes[i];
        ZiMemory_Free(d->planes);
        d->planes = bySlot;
        return true;
    }

    // Appends a vertex record for each added point. It must run after Faces has finished, because
    // the records hold addresses inside d->points and a later growth of that array would leave
    // them dangling.
    bool AddedVertices() {
        const uint32_t total = V + C + d->nPoints;
        if (d->nPoints == 0) return true;
        TVgFullDecompVertex *v =
            (TVgFullDecompVertex *)ZiGeometry_ResizeArray(d->vertices, total, sizeof(TVgFullDecompVertex));
        if (v == NULL) return false;
        d->vertices = v;
        for (uint32_t k = 0; k < d->nPoints; ++k) {
            TVgFullDecompVertex *record = &d->vertices[V + C + k];
            *record = TVgFullDecompVertex{};
            Vertex(record, &d->points[k], ZiShared_GetReferenceOrNull(d->pointAttributeSets[k]));
        }
        d->nVertices = total;
        return true;
    }

    // Needs the finished table from Faces. Ends are given by plain vertex index, without regard to
    // corners, since an edge may have a different corner on each side.
    bool Edges(TVgObject mesh) {
        TVgMeshIterator it;
        for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it)) {
            TVgMeshNode *faces[2], *ends[2];
            ZiMesh_GetEdgeFaces(mesh, e, &faces[0], &faces[1]);
            ZiMesh_GetEdgeVertices(mesh, e, &ends[0], &ends[1]);
            int32_t first[2];
            for (int k = 0; k < 2; ++k) first[k] = faces[k] ? table.firstTriangles[faces[k]->index] : -1;
            // An edge with no triangles on either side is left out, whether the face is absent or
            // simply produced none.
            if (first[0] < 0 && first[1] < 0) continue;
            // The side that has triangles goes first. With first = {-1, 12}, a is 1 and b is 0, so
            // the triangle indices become 12 and UINT32_MAX, and faces[a] is certain to exist.
            const int a = first[0] >= 0 ? 0 : 1, b = 1 - a;
            if (!Room(&d->edges, &edgeCapacity, d->nEdges)) return false;
            TVgFullDecompEdge &out = d->edges[d->nEdges++];
            out.attributeSet = ZiShared_GetReferenceOrNull(e->attributeSet);
            out.reserved = 0;
            out.vertexIndices[0] = ends[0]->index;
            out.vertexIndices[1] = ends[1]->index;
            out.triangleIndices[0] = (uint32_t)first[a];
            out.triangleIndices[1] = (uint32_t)first[b];
            out.planeIndices[0] = table.planeSlots[faces[a]->index];
            // The second side can have a plane but no triangle: a face without triangles still
            // owns a slot, and only an absent face gives UINT32_MAX here.
            out.planeIndices[1] = faces[b] ? table.planeSlots[faces[b]->index] : UINT32_MAX;
        }
        return true;
    }
};

}  // namespace

/* One face's triangles -------------------------------------------------------------------------- */

bool TZiMeshFaceTriangles::Fan(TVgMeshNode *face) {
    TVgMeshIterator it;
    submittedPoints.count = 0;
    for (TVgMeshNode *v = ZiMesh_FirstFaceVertex(face, &it); v; v = ZiMesh_NextFaceVertex(&it))
        if (!submittedPoints.Add(iPointOf(v, face, V))) return false;
    const uint32_t n = submittedPoints.count;
    if (n < 3) return true;
    if (!triangles.Reserve((uint64_t)triangles.count + 3 * (uint64_t)(n - 2))) return false;
    for (uint32_t i = 1; i + 1 < n; ++i) {
        triangles[triangles.count++] = submittedPoints[0];
        triangles[triangles.count++] = submittedPoints[i];
        triangles[triangles.count++] = submittedPoints[i + 1];
    }
    return true;
}

// Turns a vertex pointer returned by the triangulator into a point number by identity, not by
// coordinates, so coincident points stay distinct. It relies on the submitted array not having
// moved since the call; a pointer found in neither array is a failure.
bool TZiMeshFaceTriangles::Map(const TVgVertex3D *p, uint32_t addedBase, uint32_t *index) const {
    if (p >= submitted.data && p < submitted.data + submitted.count) {
        *index = submittedPoints.data[(size_t)(p - submitted.data)];
        return true;
    }
    for (uint32_t k = 0; k < numAdded; ++k)
        if (added[k] == p) {
            *index = addedBase + k;
            return true;
        }
    return false;
}

// Submits all contours as one polygon and appends the resulting triangles. The submitted and
// submittedPoints arrays run in parallel, one holding the vertex data and the other its number,
// which is what lets Map translate results back.
bool TZiMeshFaceTriangles::General(TVgMeshNode *face, uint32_t addedBase) {
    submitted.count = submittedPoints.count = contours.count = 0;
    for (TVgMeshRing *c = face->rings; c; c = c->next) {
        if (c->edge.record == NULL) continue;
        const uint32_t first = submitted.count;
        TVgMeshIterator it;
        for (TVgMeshNode *v = ZiMesh_FirstContourVertex(c, &it); v; v = ZiMesh_NextContourVertex(&it)) {
            if (!submitted.Reserve((uint64_t)submitted.count + 1, 5) ||
                !submittedPoints.Reserve((uint64_t)submitted.count + 1, 5))
                return false;
            submitted[submitted.count++] = TVgVertex3D{v->point, v->attributeSet};
            submittedPoints[submittedPoints.count++] = iPointOf(v, face, V);
        }
        // The vertex pointer stays null for now, since a further Reserve could move the array;
        // only the length is recorded. Contours of 4 and 3 vertices later start at positions 0 and
        // 4.
        if (submitted.count > first && !contours.Add(TVgGeneralPolygonContourData{submitted.count - first, NULL}))
            return false;
    }
    if (contours.count == 0) return true;
    /* the contours point into the vertex array once it no longer moves */
    for (uint32_t k = 0, at = 0; k < contours.count; at += contours[k].numVertices, ++k)
        contours[k].vertices = &submitted[at];
    TVgGeneralPolygonData polygon = {contours.count, contours.data, kVgGeneralPolygonShapeHintComplex,
                                     face->attributeSet};
    const TVgTriangleList *list = ZiGeneralPolygon_ComputeTriangles(&polygon, kVgFalse);
    if (list->status != kVgSuccess) return false;
    // These stay the list's own vertices: Map compares against them below, and Faces copies them
    // once Face returns.
    numAdded = list->numAddedVertices;
    added = list->addedVertices;
    if (list->numTriangles == 0) return true;

    /* Written the way the face faces: the first triangle with a normal of
     * its own is compared with the face's plane. */
    coordinates.count = 0;
    if (!coordinates.Reserve(submitted.count, 5)) return false;
    for (uint32_t i = 0; i < submitted.count; ++i) coordinates[coordinates.count++] = submitted[i].point;
    TVgPlaneEquation plane;
    ZiMesh_ComputeFacePlane(coordinates.count, coordinates.data, &plane);
    bool reverse = false;
    for (uint32_t t = 0; t < list->numTriangles; ++t) {
        const TVgPoint3D corners[3] = {list->vertices[3 * t]->point, list->vertices[3 * t + 1]->point,
                                       list->vertices[3 * t + 2]->point};
        TVgVector3D n;
        ZiPolygon_ComputeNewellNormal(3, corners, &n, sizeof(TVgPoint3D));
        // A triangle whose normal cannot be normalized tells nothing about direction, so the next
        // one is tried. If none qualifies, the triangulator's order is kept.
        if (ZiVector3D_Normalize(&n, &n) == NULL) continue;
        // This single test decides for the whole face, so all its triangles are written in the
        // same sense. When reversed, corners a, b, c are written as c, b, a.
        reverse = ZiVector3D_Dot(&n, &plane.normal) < 0.5f;
        break;
    }
    if (!triangles.Reserve((uint64_t)triangles.count + 3 * (uint64_t)list->numTriangles)) return false;
    for (uint32_t t = 0; t < list->numTriangles; ++t)
        for (int j = 0; j < 3; ++j) {
            uint32_t index;
            if (!Map(list->vertices[3 * t + (reverse ? 2 - j : j)], addedBase, &index)) return false;
            triangles[triangles.count++] = index;
        }
    return true;
}

// Clears the added vertices first because Fan never sets them; otherwise a fanned face would seem
// to own those of the general face before it. A face without rings goes to General, which finds no
// contours and succeeds with no triangles.
bool TZiMeshFaceTriangles::Face(TVgMeshNode *face, uint32_t addedBase) {
    numAdded = 0;
    added = NULL;
    const bool fanned = face->rings && face->rings->next == NULL && !(face->flags & ZcMeshNodeGeneral);
    return fanned ? Fan(face) : General(face, addedBase);
}

extern "C" {

// Resets the fields after freeing, so a table can be freed again or refilled without touching old
// arrays.
void ZiMeshFaceTable_Free(TVgMeshFaceTable *table) {
    ZiMemory_Free(table->planeSlots);
    ZiMemory_Free(table->firstTriangles);
    table->planeSlots = NULL;
    table->firstTriangles = NULL;
    table->numFaces = 0;
}

// Numbers the vertices (kind 0) or faces (kind 1) consecutively from 0 across all components, and
// reports whether any node's number differs from before.
TVgBoolean ZiMesh_NumberNodes(uint32_t kind, TVgMeshPrivate *m) {
    bool changed = false;
    uint32_t index = 0;
    for (TVgMeshComponentRecord *c = m->components[kind]; c; c = c->next)
        for (TVgMeshNode *n = c->members; n; n = n->next, ++index) {
            if (n->index != index) changed = true;
            n->index = index;
        }
    m->nextIndex[kind] = index;
    return changed ? kVgTrue : kVgFalse;
}

void ZiMesh_NumberCorners(TVgMeshPrivate *m) {
    uint32_t index = 0;
    for (TVgMeshCorner *c = m->cornerHead; c; c = c->next) c->index = index++;
    m->numCorners = index;
}

TVgStatus ZiMesh_UpdateIndices(TVgMeshPrivate *m) {
    // Both results are stored before they are tested, so faces are renumbered even when the
    // vertices have already changed.
    const bool vertices = ZiMesh_NumberNodes(0, m), faces = ZiMesh_NumberNodes(1, m);
    m->flags &= ~(uint32_t)ZcMeshIndicesStale;
    // Kept decompositions refer to nodes by the old numbers, so they cannot outlive a change in
    // them.
    if ((vertices || faces) && (m->decomposition || m->savedDecomposition)) ZiMesh_DiscardDecompositions(m);
    ZiMesh_NumberCorners(m);
    return kVgSuccess;
}

// Returns 1 on success and 0 on failure. Either output may be null: without result the
// decomposition is disposed of after the build, which still lets a caller obtain just the table.
uint32_t ZiMesh_BuildFullDecomposition(TVgObject mesh, TVgObject *result, TVgMeshFaceTable *table) {
    if (result && *result) ZiShared_ReleaseHeld(result);
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    // Must come before the counts are read and before any index is used as an array position; it
    // is also what sets numCorners.
    ZiMesh_UpdateIndices(m);
    const uint32_t V = m->numVertices, C = m->numCorners, F = m->numFaces;
    if ((uint64_t)V + C > 0x0FFFFFFF) return 0;
    TVgObject object = ZiFullDecomp_New(0, V + C, 0, 0, F, 0);
    if (object == NULL) return 0;
    TFullBuild b(m, ZiFullDecomp_GetData(object));
    b.d->attributeSet = ZiShared_GetReferenceOrNull(m->attributeSet);
    /* Every plane is computed afresh: the moves before are seen. */
    m->flags &= ~(uint32_t)ZcMeshCoordinatesChanged;
    for (TVgMeshComponentRecord *c = m->components[1]; c; c = c->next)
        c->flags &= ~(uint32_t)ZcMeshComponentChanged;
    // The order matters: Faces fills the points that AddedVertices turns into vertices, the vertex
    // attributes are built once the vertex array is complete, and Edges reads the face table. The
    // chain stops at the first failure, and the partly filled record is disposed of as a whole.
    const bool built = ZiMeshFaceTable_New(&b.table, F) && b.Vertices() && b.Faces() && b.AddedVertices() &&
                       ZiFullDecomp_BuildVertexAttributes(b.d) == kVgSuccess && b.Edges(mesh);
    if (!built) {
        ZiObject_Dispose(object);
        return 0;
    }
    ZiFullDecomp_UpdateAttributeEditIndex(object);
    if (table) {
        ZiMeshFaceTable_Free(table);
        *table = b.table;
        // The arrays now belong to the caller's table. Without this reset, the destructor of b
        // would free them on return.
        b.table = TVgMeshFaceTable{};
    }
    if (result)
        *result = object;
    else
        ZiObject_Dispose(object);
    return 1;
}

TVgBoolean ZiMeshFaceTable_New(TVgMeshFaceTable *table, uint32_t numFaces) {
    ZiMeshFaceTable_Free(table);
    // At least one element is requested even for no faces, so a null array means a failed
    // allocation rather than an empty mesh; numFaces still records 0.
    const uint32_t n = numFaces ? numFaces : 1;
    table->planeSlots = (uint32_t *)ZiGeometry_NewArray(n, sizeof(uint32_t), kVgTrue);
    table->firstTriangles = (int32_t *)ZiGeometry_NewArray(n, sizeof(int32_t), kVgTrue);
    table->numFaces = numFaces;
    if (table->planeSlots && table->firstTriangles) return kVgTrue;
    // Only one of the two allocations may have failed, so the other is released and the table is
    // left empty.
    ZiMeshFaceTable_Free(table);
    return kVgFalse;
}

}  // extern "C"
