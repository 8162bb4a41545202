/*
 * The mesh shape parts: what a pick that asks for shape parts hands back
 * with each hit on a mesh, naming the mesh (through the shape part base,
 * which holds a reference), the component and the vertex, edge or face
 * that was hit. The component and the item are plain pointers into the
 * mesh: they are meaningful while the mesh keeps those records.
 */
#include "Object/Shape/ShapePart.h"

#include "VgMesh.h"
#include "VgObject.h"

#include "Object/Shape/Geometry/Mesh/Mesh.h"
#include "System/Assertion.h"

namespace {

// Builds a class chain under the shape part class: a middle class that keeps a component pointer
// and three leaves that each keep one item pointer. Registration must run before the rest, since
// it fills the class handles that creation and the getters depend on. A creator packs mesh,
// component and item into one record, and the new method of each level copies its own field out of
// it. The type tests use no private data: they read the class's path of types, where index 1 is
// the shape part, 2 the mesh part and 3 the leaf.
enum { kShapePartDepth = 1, kMeshPartDepth = 2, kLeafDepth = 3 };

/* The creation data every new method of the chain reads: the shape first,
 * as the shape part base expects. */
struct TMeshPartData {
    TVgObject shape;
    TVgMeshComponentRecord *component;
    void *edge; /* the item: a vertex, edge or face, whatever the leaf */
};

TVgXObjectClass gMeshPartClass, gFaceClass, gEdgeClass, gVertexClass;

// Each level has its own pointer-sized block in the object, so the class handle decides which
// pointer is reached. The part must belong to that level.
void **iSlot(TVgXObjectClass level, TVgObject part) { return (void **)ZiObjectClass_GetPrivate(level, part); }

TVgStatus iMeshPartNew(TVgObject part, void *privateData, const void *parameter) {
    const TMeshPartData *data = (const TMeshPartData *)parameter;
    if (!ZmAssert(data != NULL) || !ZmAssert(data->component != NULL)) return kVgFailure;
    // The block filled here is the one iSlot finds later, which lets ZiMeshPart_GetComponent read
    // the pointer back.
    ZmAssert(privateData == iSlot(gMeshPartClass, part));
    *(TVgMeshComponentRecord **)privateData = data->component;
    return kVgSuccess;
}

// One new method serves all three leaves because it stores an untyped pointer; the getter of each
// leaf casts it back to the type its creator took.
TVgStatus iLeafNew(TVgObject, void *privateData, const void *parameter) {
    const TMeshPartData *data = (const TMeshPartData *)parameter;
    if (!ZmAssert(data != NULL) || !ZmAssert(data->edge != NULL)) return kVgFailure;
    *(void **)privateData = data->edge;
    return kVgSuccess;
}

// Only creation needs a method: the slot holds a borrowed pointer, so there is nothing to release.
TVgXFunctionPointer iMeshPartMeta(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeObjectNew ? (TVgXFunctionPointer)iMeshPartNew : NULL;
}

TVgXFunctionPointer iLeafMeta(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeObjectNew ? (TVgXFunctionPointer)iLeafNew : NULL;
}

TVgXObjectClass iRegister(TVgObjectType parent, TVgObjectType type, const char *name, TVgXMetaHandler meta) {
    return ZiObjectHierarchy_RegisterClassByType(parent, type, name, meta, NULL, 0, sizeof(void *));
}

TVgObject iNew(TVgXObjectClass leaf, TVgObject mesh, TVgMeshComponentRecord *component, void *item) {
    if (!ZmAssert(item != NULL) || leaf == NULL) return NULL;
    // This record lives on the stack, so the new methods must copy what they keep.
    TMeshPartData data = {mesh, component, item};
    return ZiObjectHierarchy_NewObject(leaf, &data, __FILE__, __LINE__);
}

bool iPathHas(TVgObject object, uint32_t depth, TVgObjectType type) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    // The length is tested before types[depth] is read; depth 2, for example, needs a path of at
    // least three types.
    return c && c->nTypes > depth && c->types[0] == kVgObjectTypeShared && c->types[kShapePartDepth] ==
                                                                               kVgSharedTypeShapePart &&
           c->types[depth] == type;
}

}  // namespace

extern "C" {

TVgStatus ZiMeshShapePart_RegisterClass(void) {
    // Clearing all handles first means that a failure part way leaves the later leaves NULL, and
    // iNew then answers NULL for them.
    gMeshPartClass = gFaceClass = gEdgeClass = gVertexClass = NULL;
    // The leaves name this class as their parent by type, so it has to be registered first.
    if ((gMeshPartClass = iRegister(kVgSharedTypeShapePart, kVgShapePartTypeMeshPart, "MeshShapePart",
                                    iMeshPartMeta)) == NULL)
        return kVgFailure;
    if ((gFaceClass = iRegister(kVgShapePartTypeMeshPart, kVgMeshPartTypeMeshFacePart, "MeshFacePart", iLeafMeta)) ==
        NULL)
        return kVgFailure;
    if ((gEdgeClass = iRegister(kVgShapePartTypeMeshPart, kVgMeshPartTypeMeshEdgePart, "MeshEdgePart", iLeafMeta)) ==
        NULL)
        return kVgFailure;
    gVertexClass = iRegister(kVgShapePartTypeMeshPart, kVgMeshPartTypeMeshVertexPart, "MeshVertexPart", iLeafMeta);
    return gVertexClass ? kVgSuccess : kVgFailure;
}

// Vertices and faces are both TVgMeshNode pointers, so only the leaf class tells the two kinds of
// part apart.
TVgObject ZiMeshVertexPart_New(TVgObject mesh, TVgMeshComponentRecord *component, TVgMeshNode *vertex) {
    return iNew(gVertexClass, mesh, component, vertex);
}

TVgObject ZiMeshFacePart_New(TVgObject mesh, TVgMeshComponentRecord *component, TVgMeshNode *face) {
    return iNew(gFaceClass, mesh, component, face);
}

TVgObject ZiMeshEdgePart_New(TVgObject mesh, TVgMeshComponentRecord *component, TVgMeshEdgeRecord *edge) {
    return iNew(gEdgeClass, mesh, component, edge);
}

TVgBoolean ZiMeshPart_IsMeshPart(TVgObject object) {
    return iPathHas(object, kMeshPartDepth, kVgShapePartTypeMeshPart) ? kVgTrue : kVgFalse;
}

TVgBoolean ZiMeshPart_IsOfType(TVgObject object, TVgObjectType leafType) {
    return ZiMeshPart_IsMeshPart(object) && iPathHas(object, kLeafDepth, leafType) ? kVgTrue : kVgFalse;
}

TVgObjectType ZiMeshPart_GetLeafType(TVgObject part) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(part);
    // The mesh part test also rejects a NULL class, so it must come before nTypes is read. A path
    // of exactly three types is a mesh part without a leaf and gives the invalid type.
    if (!ZiMeshPart_IsMeshPart(part) || c->nTypes <= kLeafDepth) return kVgObjectTypeInvalid;
    return c->types[kLeafDepth];
}

TVgStatus ZiMeshPart_GetComponent(TVgObject part, TVgMeshComponentRecord **component) {
    *component = *(TVgMeshComponentRecord **)iSlot(gMeshPartClass, part);
    return kVgSuccess;
}

// The face slot exists only in face parts, so the caller must know the leaf type first; the status
// is success in every case.
TVgStatus ZiMeshFacePart_GetFace(TVgObject part, TVgMeshNode **face) {
    *face = *(TVgMeshNode **)iSlot(gFaceClass, part);
    return kVgSuccess;
}

TVgStatus ZiMeshEdgePart_GetEdge(TVgObject part, TVgMeshEdgeRecord **edge) {
    *edge = *(TVgMeshEdgeRecord **)iSlot(gEdgeClass, part);
    return kVgSuccess;
}

TVgStatus ZiMeshVertexPart_GetVertex(TVgObject part, TVgMeshNode **vertex) {
    *vertex = *(TVgMeshNode **)iSlot(gVertexClass, part);
    return kVgSuccess;
}

}  // extern "C"
