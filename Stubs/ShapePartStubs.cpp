/*
 * Exported entry points of shape parts and of the mesh parts a pick hands
 * back: each checks that the object's class path has the types it needs
 * (before the NULL check of its result pointer), then answers inside the
 * entry guard.
 */
#include "VgMesh.h"

#include "VgErrors.h"
#include "VgObject.h"

#include "Object/Shape/Geometry/Mesh/Mesh.h"
#include "Object/Shape/ShapePart.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

// Tests the class path from its root: shared at index 0, shape part at index 1. It is the
// predicate of the shape part entry points and also the family test inside iTypeBelow.
TVgBoolean iIsShapePart(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    // The order of the tests matters: a NULL class stops first, and nTypes > 1 guarantees that
    // both entries exist before types[0] and types[1] are read.
    return c && c->nTypes > 1 && c->types[0] == kVgObjectTypeShared && c->types[1] == kVgSharedTypeShapePart
               ? kVgTrue
               : kVgFalse;
}

// Binds the leaf type at compile time, turning the two-argument ZiMeshPart_IsOfType into the
// one-argument predicate that ZmStub_CheckObjectIs takes.
template <TVgObjectType Leaf>
TVgBoolean iIsPart(TVgObject object) {
    return ZiMeshPart_IsOfType(object, Leaf);
}

/* The type one level below depth in the object's class path, 0 when the
 * class is that level itself or no longer of the family. */
TVgObjectType iTypeBelow(TVgObject object, TVgBoolean (*isFamily)(TVgObject), uint32_t depth) {
    // The family is tested again here, inside the guard, because the caller's own check ran before
    // the entry.
    if (!isFamily(object)) return kVgObjectTypeInvalid;
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    // Index depth holds the family and depth + 1 the type below it. For depth 1, a path of three
    // types passes (3 > 2) and gives types[2]; a path of two fails (2 > 2) and gives the invalid
    // type.
    return c->nTypes > depth + 1 ? c->types[depth + 1] : kVgObjectTypeInvalid;
}

// The guard for operations that return something other than a status; here these are type queries.
// A refused entry returns 0, so the operation's result type must accept 0 as its failure value.
template <typename F>
auto iRun(F operation) -> decltype(operation()) {
    if (!ZiStub_Enter()) return 0;
    auto result = operation();
    ZiStub_Leave();
    return result;
}

}  // namespace

extern "C" {

TVgObjectType VgShapePart_GetType(TVgObject shapePartObject) {
    if (!ZmStub_CheckObjectIs(shapePartObject, iIsShapePart, "shapePartObject")) return kVgObjectTypeInvalid;
    // Depth 1, because the shape part type sits at index 1 of the path, as iIsShapePart tests.
    return iRun([&] { return iTypeBelow(shapePartObject, iIsShapePart, 1); });
}

TVgStatus VgShapePart_GetShape(TVgObject shapePartObject, TVgObject *shapeObject) {
    if (!ZmStub_CheckObjectIs(shapePartObject, iIsShapePart, "shapePartObject") ||
        !ZmStub_CheckPointer(shapeObject, "shapeObject"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiShapePart_GetShape(shapePartObject, shapeObject); });
}

TVgObjectType VgMeshPart_GetType(TVgObject meshPartObject) {
    if (!ZmStub_CheckObjectIs(meshPartObject, ZiMeshPart_IsMeshPart, "meshPartObject")) return kVgObjectTypeInvalid;
    // Depth 2 is one level further down than for shape parts: the answer is types[3], and a class
    // with just three types in its path gives the invalid type.
    return iRun([&] { return iTypeBelow(meshPartObject, ZiMeshPart_IsMeshPart, 2); });
}

TVgStatus VgMeshPart_GetComponent(TVgObject meshPartObject, TVgMeshComponent *component) {
    if (!ZmStub_CheckObjectIs(meshPartObject, ZiMeshPart_IsMeshPart, "meshPartObject") ||
        !ZmStub_CheckPointer(component, "component"))
        return kVgFailure;
    // The cast lets the internal function store its record pointer straight into the caller's
    // public handle. It holds as long as the handle is itself a pointer to that record.
    return ZiStub_Run([&] { return ZiMeshPart_GetComponent(meshPartObject, (TVgMeshComponentRecord **)component); });
}

TVgStatus VgMeshFacePart_GetFace(TVgObject meshFacePartObject, TVgMeshFace *face) {
    // The predicate asks for the exact leaf, so a mesh part of another kind, such as an edge part,
    // is refused even though VgMeshPart_GetComponent takes it.
    if (!ZmStub_CheckObjectIs(meshFacePartObject, iIsPart<kVgMeshPartTypeMeshFacePart>, "meshFacePartObject") ||
        !ZmStub_CheckPointer(face, "face"))
        return kVgFailure;
    // Faces and vertices are both handed out as TVgMeshNode pointers, so the leaf check above is
    // what keeps the two kinds apart.
    return ZiStub_Run([&] { return ZiMeshFacePart_GetFace(meshFacePartObject, (TVgMeshNode **)face); });
}

TVgStatus VgMeshEdgePart_GetEdge(TVgObject meshEdgePartObject, TVgMeshEdge *edge) {
    if (!ZmStub_CheckObjectIs(meshEdgePartObject, iIsPart<kVgMeshPartTypeMeshEdgePart>, "meshEdgePartObject") ||
        !ZmStub_CheckPointer(edge, "edge"))
        return kVgFailure;
    // Edges have a record type of their own, unlike faces and vertices, so this cast must not be
    // copied to the other two.
    return ZiStub_Run([&] { return ZiMeshEdgePart_GetEdge(meshEdgePartObject, (TVgMeshEdgeRecord **)edge); });
}

TVgStatus VgMeshVertexPart_GetVertex(TVgObject meshVertexPartObject, TVgMeshVertex *vertex) {
    if (!ZmStub_CheckObjectIs(meshVertexPartObject, iIsPart<kVgMeshPartTypeMeshVertexPart>, "meshVertexPartObject") ||
        !ZmStub_CheckPointer(vertex, "vertex"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMeshVertexPart_GetVertex(meshVertexPartObject, (TVgMeshNode **)vertex); });
}

}  // extern "C"
