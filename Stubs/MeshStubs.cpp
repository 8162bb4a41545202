/*
 * Exported entry points of the mesh: each checks its arguments in order (the
 * mesh, then element handles and result pointers for NULL, then attribute
 * sets), posts the first fault and answers NULL or failure; otherwise it
 * runs the operation inside the entry guard. Whether a handle is of the
 * right kind and of this mesh is the operation's check.
 */
#include "VgMesh.h"

#include "VgErrors.h"

#include "Object/AttributeSet.h"
#include "Object/Shape/Geometry/Mesh/Mesh.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

// Expands to an expression, not a statement, so it can head an || chain; C++ stops such a chain at
// the first failing test, which is how one call posts one fault. The literal is the argument name
// the fault is posted under, so a parameter with another name needs a check with its own text.
#define ZmCheck_Mesh(mesh) ZmStub_CheckObjectIs((mesh), ZiMesh_IsMesh, "mesh")
/* NULL, or a live attribute set. */
#define ZmCheck_Set(set) ((set) == NULL || ZmStub_CheckObjectIs((set), ZiAttributeSet_IsAttributeSet, "attributeSet"))

/* The frame of an export that answers a handle: NULL when the library is
 * down. */
template <typename F>
auto iRun(F operation) -> decltype(operation()) {
    // A refused entry is not paired with ZiStub_Leave, and the operation is never called. The NULL
    // answered here looks the same to the caller as a NULL from an argument check or from the
    // operation itself.
    if (!ZiStub_Enter()) return NULL;
    // The answer is held in a local because ZiStub_Leave must still run after the operation.
    // Handle conversions written inside the lambda therefore also happen before the library is
    // left.
    auto result = operation();
    // One leave for the one successful enter above; a new return path added between them would
    // have to leave as well.
    ZiStub_Leave();
    return result;
}

// Turns the public handle into the type the internal calls take and tests nothing itself, so any
// test of the handle belongs before the call.
TVgMeshNode *V(TVgMeshVertex v) { return ZiMesh_VertexNode(v); }
// Gives the same TVgMeshNode type as V, so once converted a vertex and a face look alike to the
// compiler. Swapping the two in a corner call, which takes both, would still compile.
TVgMeshNode *F(TVgMeshFace f) { return ZiMesh_FaceNode(f); }
// Contours go inside as rings; the contour getters and the walks that start from a contour pass
// their handle through here.
TVgMeshRing *R(TVgMeshContour c) { return ZiMesh_ContourRing(c); }
// Covers one direction, from handle to record. The opposite one, for edges answered by the walks,
// is ZiMesh_EdgeHandle.
TVgMeshEdgeRecord *E(TVgMeshEdge e) { return ZiMesh_EdgeRecord(e); }
// Serves component handles coming in. The getters that answer a component write it through a cast,
// while the component walk uses ZiMesh_ComponentHandle.
TVgMeshComponentRecord *C(TVgMeshComponent c) { return ZiMesh_ComponentRecord(c); }

}  // namespace

extern "C" {

/* Creation, editing and updates --------------------------------------------------------- */

TVgObject VgMesh_New(void) {
    // There is no argument to check, so the one NULL this level adds is that of a refused entry.
    return iRun([&] { return ZiMesh_New(); });
}

// The record is const here and must be given, while the attribute set inside it may be NULL.
TVgMeshVertex VgMesh_VertexNew(TVgObject mesh, const TVgVertex3D *vertex) {
    // The order is needed: vertex->attributeSet is read only after the pointer test has passed.
    // ZmCheck_Set uses its argument more than once in its expansion, which does no harm for a
    // plain field but could run a call with side effects twice.
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(vertex, "vertex") || !ZmCheck_Set(vertex->attributeSet))
        return NULL;
    // ZiMesh_VertexNew answers an internal node and ZiMesh_VertexHandle turns it into the public
    // handle, both within the guard.
    return iRun([&] { return ZiMesh_VertexHandle(ZiMesh_VertexNew(mesh, vertex)); });
}

// Makes a face from an array of vertex handles, after going through the array here to find NULL
// entries. A refusal at any of the checks returns before the guard, so no part of a face has been
// made by then.
TVgMeshFace VgMesh_FaceNew(TVgObject mesh, uint32_t numVertices, const TVgMeshVertex *vertices,
                           TVgObject attributeSet) {
    if (!ZmCheck_Mesh(mesh)) return NULL;
    // A polygon needs three corners, so 0, 1 and 2 are refused and 3 is the smallest count
    // accepted. Since the count is tested before the array, a call with 2 vertices and a NULL
    // array posts the count fault and not the pointer fault.
    if (numVertices < 3) {
        ZmError_Post(kVgErrorParameterOutOfRange, "numVertices");
        return NULL;
    }
    // Must come before the loop, which indexes the array.
    if (!ZmStub_CheckPointer(vertices, "vertices")) return NULL;
    // Looks for NULL entries and stops at the first; a vertex listed twice is not noticed here.
    // The posted name is the literal text vertices[i], so it does not tell which entry was NULL.
    // With 4 vertices and the third NULL, the call is refused at i = 2 and the fourth is not
    // looked at.
    for (uint32_t i = 0; i < numVertices; ++i)
        if (!ZmStub_CheckPointer(vertices[i], "vertices[i]")) return NULL;
    // Comes last, so a bad set is posted only once the count and the vertices have passed. NULL is
    // accepted and handed on as it is.
    if (!ZmCheck_Set(attributeSet)) return NULL;
    return iRun([&] {
        // The array is passed by a cast, not converted entry by entry with V, so it relies on a
        // vertex handle and a node pointer having the same representation. If ZiMesh_VertexNode
        // ever did more than reinterpret its argument, this call would need a converted copy of
        // the array.
        return ZiMesh_FaceHandle(ZiMesh_FaceNew(mesh, numVertices, (TVgMeshNode *const *)vertices, attributeSet));
    });
}

// What becomes of faces that use the vertex is decided in ZiMesh_VertexDelete; nothing is done
// about them at this level.
TVgStatus VgMesh_VertexDelete(TVgObject mesh, TVgMeshVertex vertex) {
    // A failed check is answered as kVgFailure, the status counterpart of the NULL given by the
    // exports that answer a handle.
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(vertex, "vertex")) return kVgFailure;
    // ZiStub_Run is to a status what iRun is to a handle. The lambda captures the parameters by
    // reference, which works because it is run before this function returns and is not kept.
    return ZiStub_Run([&] { return ZiMesh_VertexDelete(mesh, V(vertex)); });
}

TVgStatus VgMesh_FaceDelete(TVgObject mesh, TVgMeshFace face) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(face, "face")) return kVgFailure;
    // F(face) sits inside the lambda, so even the handle conversion waits until the library has
    // been entered.
    return ZiStub_Run([&] { return ZiMesh_FaceDelete(mesh, F(face)); });
}

// Whether updates are already being held back is not tested here, so a repeated call reaches the
// operation like the first.
TVgStatus VgMesh_DelayUpdates(TVgObject mesh) {
    if (!ZmCheck_Mesh(mesh)) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_DelayUpdates(mesh); });
}

// No matching VgMesh_DelayUpdates is looked for here; if the pairing matters, the operation has to
// judge it and answer through its status.
TVgStatus VgMesh_ResumeUpdates(TVgObject mesh) {
    if (!ZmCheck_Mesh(mesh)) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_ResumeUpdates(mesh); });
}

// The argument order carries the meaning: first the face that will contain, then the face that
// becomes a contour in it. Both have the same handle type, so the compiler cannot catch a swap,
// and passing one face for both is not refused at this level.
TVgMeshContour VgMesh_FaceToContour(TVgObject mesh, TVgMeshFace containerFace, TVgMeshFace face) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(containerFace, "containerFace") ||
        !ZmStub_CheckPointer(face, "face"))
        return NULL;
    // Both inputs are faces and go through F, but the answer is a ring and so needs
    // ZiMesh_ContourHandle.
    return iRun([&] { return ZiMesh_ContourHandle(ZiMesh_FaceToContour(mesh, F(containerFace), F(face))); });
}

// Goes the opposite way to VgMesh_FaceToContour: a ring goes in and a face handle comes out. The
// containing face is not an argument, so the operation has to find it from the contour if it needs
// it.
TVgMeshFace VgMesh_ContourToFace(TVgObject mesh, TVgMeshContour contour) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(contour, "contour")) return NULL;
    return iRun([&] { return ZiMesh_FaceHandle(ZiMesh_ContourToFace(mesh, R(contour))); });
}

/* Counts and mesh-wide queries ---------------------------------------------------------- */

TVgStatus VgMesh_GetNumComponents(TVgObject mesh, uint32_t *numComponents) {
    // The result pointer is tested before the library is entered, so the operation is never handed
    // a NULL to write through. On a failed check the caller's variable is left untouched.
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(numComponents, "numComponents")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetNumComponents(mesh, numComponents); });
}

// The count getters share one shape and differ in the operation called and the name posted. When
// one is copied for a new count, both have to change, or a fault will name the wrong parameter.
TVgStatus VgMesh_GetNumEdges(TVgObject mesh, uint32_t *numEdges) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(numEdges, "numEdges")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetNumEdges(mesh, numEdges); });
}

TVgStatus VgMesh_GetNumVertices(TVgObject mesh, uint32_t *numVertices) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(numVertices, "numVertices")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetNumVertices(mesh, numVertices); });
}

TVgStatus VgMesh_GetNumFaces(TVgObject mesh, uint32_t *numFaces) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(numFaces, "numFaces")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetNumFaces(mesh, numFaces); });
}

TVgStatus VgMesh_GetNumCorners(TVgObject mesh, uint32_t *numCorners) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(numCorners, "numCorners")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetNumCorners(mesh, numCorners); });
}

// A false answer and a failure are different things: the answer arrives through the pointer, and
// the status tells whether the query succeeded.
TVgStatus VgMesh_GetOrientable(TVgObject mesh, TVgBoolean *orientable) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(orientable, "orientable")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetOrientable(mesh, orientable); });
}

/* Components -------------------------------------------------------------------------- */

TVgStatus VgMesh_GetComponentNumVertices(TVgObject mesh, TVgMeshComponent component, uint32_t *numVertices) {
    // The component gets a NULL test here and no more. The mesh is passed on beside it, since
    // telling whether the two belong together takes both.
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(component, "component") || !ZmStub_CheckPointer(numVertices, "numVertices")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetComponentNumVertices(mesh, C(component), numVertices); });
}

TVgStatus VgMesh_GetComponentNumEdges(TVgObject mesh, TVgMeshComponent component, uint32_t *numEdges) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(component, "component") || !ZmStub_CheckPointer(numEdges, "numEdges")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetComponentNumEdges(mesh, C(component), numEdges); });
}

// The box is the caller's own storage, so nothing is allocated at this level and there is nothing
// to free afterwards.
TVgStatus VgMesh_GetComponentBoundingBox(TVgObject mesh, TVgMeshComponent component, TVgBoundingBox *boundingBox) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(component, "component") || !ZmStub_CheckPointer(boundingBox, "boundingBox")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetComponentBoundingBox(mesh, C(component), boundingBox); });
}

// Asks of one component what VgMesh_GetOrientable asks of the whole mesh.
TVgStatus VgMesh_GetComponentOrientable(TVgObject mesh, TVgMeshComponent component, TVgBoolean *orientable) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(component, "component") || !ZmStub_CheckPointer(orientable, "orientable")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetComponentOrientable(mesh, C(component), orientable); });
}

/* Vertices ---------------------------------------------------------------------------- */

TVgStatus VgMesh_GetVertexCoordinates(TVgObject mesh, TVgMeshVertex vertex, TVgPoint3D *coordinates) {
    // When both vertex and coordinates are NULL, the chain stops at the first and the fault posted
    // names vertex.
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(vertex, "vertex") || !ZmStub_CheckPointer(coordinates, "coordinates"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetVertexCoordinates(mesh, V(vertex), coordinates); });
}

TVgStatus VgMesh_GetVertexIndex(TVgObject mesh, TVgMeshVertex vertex, uint32_t *index) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(vertex, "vertex") || !ZmStub_CheckPointer(index, "index"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetVertexIndex(mesh, V(vertex), index); });
}

TVgStatus VgMesh_GetVertexOnBoundary(TVgObject mesh, TVgMeshVertex vertex, TVgBoolean *onBoundary) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(vertex, "vertex") || !ZmStub_CheckPointer(onBoundary, "onBoundary"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetVertexOnBoundary(mesh, V(vertex), onBoundary); });
}

TVgStatus VgMesh_GetVertexComponent(TVgObject mesh, TVgMeshVertex vertex, TVgMeshComponent *component) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(vertex, "vertex") || !ZmStub_CheckPointer(component, "component"))
        return kVgFailure;
    // The record pointer is written straight into the caller's handle variable through the cast,
    // with no ZiMesh_ComponentHandle in between. This holds as long as a handle and a record
    // pointer share one representation; the creation calls and the walks convert their answers
    // instead.
    return ZiStub_Run([&] { return ZiMesh_GetVertexComponent(mesh, V(vertex), (TVgMeshComponentRecord **)component); });
}

// Here attributeSet is the address for the answer, so NULL is a fault. In
// VgMesh_SetVertexAttributeSet the same name is the set itself, and NULL is accepted.
TVgStatus VgMesh_GetVertexAttributeSet(TVgObject mesh, TVgMeshVertex vertex, TVgObject *attributeSet) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(vertex, "vertex") ||
        !ZmStub_CheckPointer(attributeSet, "attributeSet"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetVertexAttributeSet(mesh, V(vertex), attributeSet); });
}

// The pointer is tested but the three values are not looked at here, so an infinity or a NaN goes
// on to the operation.
TVgStatus VgMesh_SetVertexCoordinates(TVgObject mesh, TVgMeshVertex vertex, const TVgPoint3D *coordinates) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(vertex, "vertex") || !ZmStub_CheckPointer(coordinates, "coordinates"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_SetVertexCoordinates(mesh, V(vertex), coordinates); });
}

// A NULL set passes ZmCheck_Set and is handed on; anything else must be an attribute set, or the
// call fails before the vertex is touched.
TVgStatus VgMesh_SetVertexAttributeSet(TVgObject mesh, TVgMeshVertex vertex, TVgObject attributeSet) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(vertex, "vertex") || !ZmCheck_Set(attributeSet)) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_SetVertexAttributeSet(mesh, V(vertex), attributeSet); });
}

/* Faces --------------------------------------------------------------------------------- */

TVgStatus VgMesh_GetFaceNumVertices(TVgObject mesh, TVgMeshFace face, uint32_t *numVertices) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(face, "face") || !ZmStub_CheckPointer(numVertices, "numVertices")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetFaceNumVertices(mesh, F(face), numVertices); });
}

// Whether a face has a usable plane is not considered here; the operation's status is the caller's
// sign that the equation was filled in.
TVgStatus VgMesh_GetFacePlaneEquation(TVgObject mesh, TVgMeshFace face, TVgPlaneEquation *planeEquation) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(face, "face") || !ZmStub_CheckPointer(planeEquation, "planeEquation")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetFacePlaneEquation(mesh, F(face), planeEquation); });
}

TVgStatus VgMesh_GetFaceNumContours(TVgObject mesh, TVgMeshFace face, uint32_t *numContours) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(face, "face") || !ZmStub_CheckPointer(numContours, "numContours")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetFaceNumContours(mesh, F(face), numContours); });
}

TVgStatus VgMesh_GetFaceIndex(TVgObject mesh, TVgMeshFace face, uint32_t *index) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(face, "face") || !ZmStub_CheckPointer(index, "index")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetFaceIndex(mesh, F(face), index); });
}

TVgStatus VgMesh_GetFaceComponent(TVgObject mesh, TVgMeshFace face, TVgMeshComponent *component) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(face, "face") || !ZmStub_CheckPointer(component, "component")) return kVgFailure;
    // Uses the same cast as VgMesh_GetVertexComponent, so a change in how component handles are
    // represented has to reach this line and the edge version too.
    return ZiStub_Run([&] { return ZiMesh_GetFaceComponent(mesh, F(face), (TVgMeshComponentRecord **)component); });
}

TVgStatus VgMesh_GetFaceAttributeSet(TVgObject mesh, TVgMeshFace face, TVgObject *attributeSet) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(face, "face") || !ZmStub_CheckPointer(attributeSet, "attributeSet")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetFaceAttributeSet(mesh, F(face), attributeSet); });
}

// The face is tested before the set, so a call with a NULL face and a bad set posts the face
// fault.
TVgStatus VgMesh_SetFaceAttributeSet(TVgObject mesh, TVgMeshFace face, TVgObject attributeSet) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(face, "face") || !ZmCheck_Set(attributeSet)) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_SetFaceAttributeSet(mesh, F(face), attributeSet); });
}

/* Edges, contours and corners -------------------------------------------------------------- */

TVgStatus VgMesh_GetEdgeVertices(TVgObject mesh, TVgMeshEdge edge, TVgMeshVertex *vertex1, TVgMeshVertex *vertex2) {
    // Both results are required: a caller interested in one end must still supply room for the
    // other. Both are tested before anything is written, so a NULL vertex2 cannot leave vertex1
    // filled in by a call that failed its checks.
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(edge, "edge") || !ZmStub_CheckPointer(vertex1, "vertex1") ||
        !ZmStub_CheckPointer(vertex2, "vertex2"))
        return kVgFailure;
    return ZiStub_Run(
        [&] { return ZiMesh_GetEdgeVertices(mesh, E(edge), (TVgMeshNode **)vertex1, (TVgMeshNode **)vertex2); });
}

TVgStatus VgMesh_GetEdgeFaces(TVgObject mesh, TVgMeshEdge edge, TVgMeshFace *face1, TVgMeshFace *face2) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(edge, "edge") || !ZmStub_CheckPointer(face1, "face1") ||
        !ZmStub_CheckPointer(face2, "face2"))
        return kVgFailure;
    // The face results are cast to the same TVgMeshNode ** type as the vertex results of
    // VgMesh_GetEdgeVertices, so the compiler would not notice if the two operations were
    // exchanged.
    return ZiStub_Run([&] { return ZiMesh_GetEdgeFaces(mesh, E(edge), (TVgMeshNode **)face1, (TVgMeshNode **)face2); });
}

TVgStatus VgMesh_GetEdgeOnBoundary(TVgObject mesh, TVgMeshEdge edge, TVgBoolean *onBoundary) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(edge, "edge") || !ZmStub_CheckPointer(onBoundary, "onBoundary"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetEdgeOnBoundary(mesh, E(edge), onBoundary); });
}

TVgStatus VgMesh_GetEdgeComponent(TVgObject mesh, TVgMeshEdge edge, TVgMeshComponent *component) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(edge, "edge") || !ZmStub_CheckPointer(component, "component"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetEdgeComponent(mesh, E(edge), (TVgMeshComponentRecord **)component); });
}

TVgStatus VgMesh_GetEdgeAttributeSet(TVgObject mesh, TVgMeshEdge edge, TVgObject *attributeSet) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(edge, "edge") || !ZmStub_CheckPointer(attributeSet, "attributeSet"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetEdgeAttributeSet(mesh, E(edge), attributeSet); });
}

// Whether the edge already has a set is not tested here; replacing one is left to the operation.
TVgStatus VgMesh_SetEdgeAttributeSet(TVgObject mesh, TVgMeshEdge edge, TVgObject attributeSet) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(edge, "edge") || !ZmCheck_Set(attributeSet)) return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_SetEdgeAttributeSet(mesh, E(edge), attributeSet); });
}

// Leads from a contour back to a face, where VgMesh_FirstFaceContour leads from a face to its
// contours.
TVgStatus VgMesh_GetContourFace(TVgObject mesh, TVgMeshContour contour, TVgMeshFace *face) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(contour, "contour") || !ZmStub_CheckPointer(face, "face"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetContourFace(mesh, R(contour), (TVgMeshNode **)face); });
}

TVgStatus VgMesh_GetContourNumVertices(TVgObject mesh, TVgMeshContour contour, uint32_t *numVertices) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(contour, "contour") ||
        !ZmStub_CheckPointer(numVertices, "numVertices"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_GetContourNumVertices(mesh, R(contour), numVertices); });
}

// A corner has no handle of its own and is named by a vertex and a face together, so both are
// required. Whether the vertex lies on that face is not tested at this level.
TVgStatus VgMesh_GetCornerAttributeSet(TVgObject mesh, TVgMeshVertex vertex, TVgMeshFace face, TVgObject *attributeSet) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(vertex, "vertex") || !ZmStub_CheckPointer(face, "face") ||
        !ZmStub_CheckPointer(attributeSet, "attributeSet"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_CornerGetAttributeSet(mesh, V(vertex), F(face), attributeSet); });
}

TVgStatus VgMesh_SetCornerAttributeSet(TVgObject mesh, TVgMeshVertex vertex, TVgMeshFace face, TVgObject attributeSet) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(vertex, "vertex") || !ZmStub_CheckPointer(face, "face") ||
        !ZmCheck_Set(attributeSet))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMesh_CornerSetAttributeSet(mesh, V(vertex), F(face), attributeSet); });
}

/* Iterators --------------------------------------------------------------------------------- */

TVgMeshComponent VgMesh_FirstMeshComponent(TVgObject mesh, TVgMeshIterator *iterator) {
    // A First function gets the thing to walk over and an iterator owned by the caller. The
    // matching Next gets that iterator alone, so whatever the walk needs to go on has to be kept
    // in it.
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_ComponentHandle(ZiMesh_FirstMeshComponent(mesh, iterator)); });
}

// There is no mesh to check here, so the iterator must already have been through
// VgMesh_FirstMeshComponent. It is tested for NULL, not for whether a walk was started in it.
TVgMeshComponent VgMesh_NextMeshComponent(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_ComponentHandle(ZiMesh_NextMeshComponent(iterator)); });
}

// Takes no mesh, unlike the component getters: the operation has to work from the component handle
// and the iterator.
TVgMeshVertex VgMesh_FirstComponentVertex(TVgMeshComponent component, TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(component, "component") || !ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_VertexHandle(ZiMesh_FirstComponentVertex(C(component), iterator)); });
}

// The Next called must be the partner of the First that began the walk; nothing at this level
// notes which one filled the iterator.
TVgMeshVertex VgMesh_NextComponentVertex(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_VertexHandle(ZiMesh_NextComponentVertex(iterator)); });
}

TVgMeshEdge VgMesh_FirstComponentEdge(TVgMeshComponent component, TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(component, "component") || !ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_EdgeHandle(ZiMesh_FirstComponentEdge(C(component), iterator)); });
}

TVgMeshEdge VgMesh_NextComponentEdge(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_EdgeHandle(ZiMesh_NextComponentEdge(iterator)); });
}

// Covers the whole mesh, where VgMesh_FirstComponentVertex covers one component. Both answer
// vertex handles, yet each has its own Next.
TVgMeshVertex VgMesh_FirstMeshVertex(TVgObject mesh, TVgMeshIterator *iterator) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_VertexHandle(ZiMesh_FirstMeshVertex(mesh, iterator)); });
}

// An iterator serves one walk at a time, so a walk nested inside this one needs an iterator of its
// own or the outer one would lose its place.
TVgMeshVertex VgMesh_NextMeshVertex(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_VertexHandle(ZiMesh_NextMeshVertex(iterator)); });
}

TVgMeshFace VgMesh_FirstMeshFace(TVgObject mesh, TVgMeshIterator *iterator) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_FaceHandle(ZiMesh_FirstMeshFace(mesh, iterator)); });
}

TVgMeshFace VgMesh_NextMeshFace(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_FaceHandle(ZiMesh_NextMeshFace(iterator)); });
}

TVgMeshEdge VgMesh_FirstMeshEdge(TVgObject mesh, TVgMeshIterator *iterator) {
    if (!ZmCheck_Mesh(mesh) || !ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_EdgeHandle(ZiMesh_FirstMeshEdge(mesh, iterator)); });
}

TVgMeshEdge VgMesh_NextMeshEdge(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_EdgeHandle(ZiMesh_NextMeshEdge(iterator)); });
}

TVgMeshEdge VgMesh_FirstVertexEdge(TVgMeshVertex vertex, TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(vertex, "vertex") || !ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_EdgeHandle(ZiMesh_FirstVertexEdge(V(vertex), iterator)); });
}

TVgMeshEdge VgMesh_NextVertexEdge(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_EdgeHandle(ZiMesh_NextVertexEdge(iterator)); });
}

TVgMeshVertex VgMesh_FirstVertexVertex(TVgMeshVertex vertex, TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_VertexHandle(ZiMesh_FirstVertexVertex(V(vertex), iterator)); });
}

TVgMeshVertex VgMesh_NextVertexVertex(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_VertexHandle(ZiMesh_NextVertexVertex(iterator)); });
}

TVgMeshFace VgMesh_FirstVertexFace(TVgMeshVertex vertex, TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(vertex, "vertex") || !ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_FaceHandle(ZiMesh_FirstVertexFace(V(vertex), iterator)); });
}

TVgMeshFace VgMesh_NextVertexFace(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_FaceHandle(ZiMesh_NextVertexFace(iterator)); });
}

// The conversion in follows what is walked over and the conversion out follows what is found: F
// for the face, ZiMesh_EdgeHandle for the edge. A new walk has to choose the two separately.
TVgMeshEdge VgMesh_FirstFaceEdge(TVgMeshFace face, TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(face, "face") || !ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_EdgeHandle(ZiMesh_FirstFaceEdge(F(face), iterator)); });
}

TVgMeshEdge VgMesh_NextFaceEdge(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_EdgeHandle(ZiMesh_NextFaceEdge(iterator)); });
}

TVgMeshVertex VgMesh_FirstFaceVertex(TVgMeshFace face, TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(face, "face") || !ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_VertexHandle(ZiMesh_FirstFaceVertex(F(face), iterator)); });
}

TVgMeshVertex VgMesh_NextFaceVertex(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_VertexHandle(ZiMesh_NextFaceVertex(iterator)); });
}

// Faces are both walked from and answered, so F and ZiMesh_FaceHandle appear together, one for
// each direction.
TVgMeshFace VgMesh_FirstFaceFace(TVgMeshFace face, TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(face, "face") || !ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_FaceHandle(ZiMesh_FirstFaceFace(F(face), iterator)); });
}

TVgMeshFace VgMesh_NextFaceFace(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_FaceHandle(ZiMesh_NextFaceFace(iterator)); });
}

// The contour answered can itself be handed to VgMesh_FirstContourEdge or
// VgMesh_FirstContourVertex to walk around it, with a second iterator for the inner loop.
TVgMeshContour VgMesh_FirstFaceContour(TVgMeshFace face, TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(face, "face") || !ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_ContourHandle(ZiMesh_FirstFaceContour(F(face), iterator)); });
}

TVgMeshContour VgMesh_NextFaceContour(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_ContourHandle(ZiMesh_NextFaceContour(iterator)); });
}

TVgMeshEdge VgMesh_FirstContourEdge(TVgMeshContour contour, TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(contour, "contour") || !ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_EdgeHandle(ZiMesh_FirstContourEdge(R(contour), iterator)); });
}

TVgMeshEdge VgMesh_NextContourEdge(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_EdgeHandle(ZiMesh_NextContourEdge(iterator)); });
}

TVgMeshVertex VgMesh_FirstContourVertex(TVgMeshContour contour, TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(contour, "contour") || !ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_VertexHandle(ZiMesh_FirstContourVertex(R(contour), iterator)); });
}

TVgMeshVertex VgMesh_NextContourVertex(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_VertexHandle(ZiMesh_NextContourVertex(iterator)); });
}

TVgMeshFace VgMesh_FirstContourFace(TVgMeshContour contour, TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(contour, "contour") || !ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_FaceHandle(ZiMesh_FirstContourFace(R(contour), iterator)); });
}

// Like the other Next functions, it answers a NULL iterator with NULL before the library is
// entered.
TVgMeshFace VgMesh_NextContourFace(TVgMeshIterator *iterator) {
    if (!ZmStub_CheckPointer(iterator, "iterator")) return NULL;
    return iRun([&] { return ZiMesh_FaceHandle(ZiMesh_NextContourFace(iterator)); });
}

}  // extern "C"
