/*
 * The editable mesh 'mesh': its records (nodes for vertices, faces and the
 * boundaries of components, rings for the orbits of a quad-edge structure
 * with a flip bit, edge records, corners and components), the edge algebra
 * and splice, vertex and face editing, the deferred component update,
 * corners, iterators, the decomposition cache, drawing, duplication and
 * picking. The records are plain structures the mesh owns; only attribute
 * sets and decompositions are objects.
 */
#ifndef ZI_GEOMETRY_MESH_H
#define ZI_GEOMETRY_MESH_H

#include "VgMesh.h"

#include "Math/MathTypes.h"
#include "Object/Object.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgMeshNode TVgMeshNode;
typedef struct TVgMeshRing TVgMeshRing;
typedef struct TVgMeshEdgeRecord TVgMeshEdgeRecord;
typedef struct TVgMeshComponentRecord TVgMeshComponentRecord;
typedef struct TVgMeshCorner TVgMeshCorner;
typedef struct TVgMeshPrivate TVgMeshPrivate;

/* One rotation of an edge record, possibly flipped (left and right
 * exchanged); passed and compared by value. */
typedef struct TVgMeshEdgeRef {
    TVgMeshEdgeRecord *record;
    int8_t rotation; /* 0 to 3: 0 and 2 the edge from either end, 1 and 3 its dual */
    int8_t flip; /* 0 or 1 */
} TVgMeshEdgeRef;

/* Node kinds (flag bits 0-1) and the other node flags. */
enum {
    ZcMeshNodeVertex = 0,
    ZcMeshNodeFace = 1,
    ZcMeshNodeBoundary = 3,
    ZcMeshNodeKindMask = 3,
    ZcMeshNodeVisited = 8, /* edge walks */
    ZcMeshNodeParity = 16, /* orientation during a component split */
    ZcMeshNodeGeometryChanged = 32, /* a moved vertex, or a face next to one */
    ZcMeshNodeGeneral = 64, /* a face the triangulator must break up */
    ZcMeshNodeCountShift = 7 /* bits 7-31: a face's cached vertex count */
};
#define ZcMeshMaxFaceVertices (1u << 25)

/* A vertex, a face, or the boundary node of a component. */
struct TVgMeshNode {
    TVgMeshNode *next; /* the component's member list */
    TVgMeshNode *prev; /* NULL for the first member */
    uint32_t flags;
    TVgMeshRing *rings; /* a vertex's fans, a face's contours (outline first), a boundary node's loops */
    TVgMeshComponentRecord *component; /* member of (vertex, face) or owned by (boundary) */
    TVgPoint3D point; /* vertices only */
    uint32_t cacheCount;
    TVgObject attributeSet; /* one reference */
    uint32_t index;
    int32_t cacheIndex;
};

/* One Onext orbit: a vertex fan (even rotations) or a contour or boundary
 * loop (odd rotations). A ring owned by a boundary node is free. */
struct TVgMeshRing {
    TVgMeshRing *next; /* the owner's ring list */
    TVgMeshRing *prev; /* NULL for the first ring of the list */
    TVgMeshEdgeRef edge; /* one reference of the orbit, with the owner at its origin */
    TVgMeshNode *owner;
};

struct TVgMeshEdgeRecord {
    TVgMeshEdgeRecord *next[4]; /* Onext of the unflipped rotation r */
    uint8_t nextIndex[4]; /* its rotation (bits 0-1) and flip (bit 2) */
    TVgMeshRing *rings[4]; /* 0, 2: the fans at vertex1 and vertex2; 1, 3: the two sides */
    TVgMeshCorner *corners[4]; /* vertex1 on side 3, vertex1 on 1, vertex2 on 1, vertex2 on 3 */
    TVgObject attributeSet; /* one reference */
};

/* Component flags. */
enum {
    ZcMeshComponentFaceList = 1, /* bit 0: the face list, else the vertex list */
    ZcMeshComponentDirty = 4,
    ZcMeshComponentOrientable = 8,
    ZcMeshComponentChanged = 16, /* a member's geometry changed */
    ZcMeshComponentSplitting = 32 /* kept while its own split runs, even when emptied */
};

struct TVgMeshComponentRecord {
    TVgMeshComponentRecord *next;
    TVgMeshComponentRecord *prev;
    TVgMeshComponentRecord **head; /* the head of the list that holds it, NULL while unlinked */
    uint32_t flags;
    TVgMeshNode *members;
    TVgMeshNode *boundary; /* owned */
    uint32_t numMembers;
    TVgBoundingBox bBox;
    TVgMeshPrivate *mesh;
};

/* An attribute set of one vertex in one or more faces. */
struct TVgMeshCorner {
    TVgMeshCorner *prev, *next;
    TVgMeshNode *vertex;
    TVgObject attributeSet; /* one reference, never NULL */
    int32_t refCount; /* the (vertex, face) pairs that use it */
    uint32_t index;
};

/* Per face of the cached full decomposition, by face index: the plane it
 * keeps for the face and the face's first triangle (-1 for none). */
typedef struct TVgMeshFaceTable {
    uint32_t numFaces;
    uint32_t *planeSlots;
    int32_t *firstTriangles;
} TVgMeshFaceTable;

/* Mesh flags. */
enum {
    ZcMeshScratchVertices = 1,
    ZcMeshScratchFaces = 2,
    ZcMeshCoordinatesChanged = 4,
    ZcMeshRebuild = 8,
    ZcMeshIndicesStale = 16,
    ZcMeshUsesViewState = 32,
    ZcMeshKeepFaces = 64, /* while an update turns no face over */
    ZcMeshListAsMade = 128 /* the edges a face took depended on the faces made before it */
};

/* The instance data of class "Mesh". */
struct TVgMeshPrivate {
    uint32_t flags;
    TVgMeshComponentRecord *components[2]; /* vertex components (the public ones), face components */
    uint32_t numVertices;
    uint32_t numFaces;
    uint32_t nextIndex[2]; /* of the next vertex, the next face */
    uint32_t numCorners;
    uint32_t delayCount;
    TVgMeshCorner *cornerHead, *cornerTail;
    TVgObject decomposition; /* a full decomposition or a trimesh */
    TVgObject attributeSet;
    uint32_t decompositionEditIndex;
    TVgObject savedDecomposition; /* the other decomposition while a pick runs or between picks */
    TVgMeshComponentRecord *scratch[2]; /* where new vertices and faces gather while updates are delayed */
    TVgMeshFaceTable faceTable; /* of whichever slot holds the full decomposition */
    void *readState; /* the scene file reader's, while it reads this mesh */
};

extern TVgXObjectClass ZgMeshClass;

/* Handles and records -------------------------------------------------------- */

static inline TVgMeshNode *ZiMesh_VertexNode(TVgMeshVertex v) { return (TVgMeshNode *)(void *)v; }
static inline TVgMeshNode *ZiMesh_FaceNode(TVgMeshFace f) { return (TVgMeshNode *)(void *)f; }
static inline TVgMeshRing *ZiMesh_ContourRing(TVgMeshContour c) { return (TVgMeshRing *)(void *)c; }
static inline TVgMeshEdgeRecord *ZiMesh_EdgeRecord(TVgMeshEdge e) { return (TVgMeshEdgeRecord *)(void *)e; }
static inline TVgMeshComponentRecord *ZiMesh_ComponentRecord(TVgMeshComponent c) {
    return (TVgMeshComponentRecord *)(void *)c;
}
static inline TVgMeshVertex ZiMesh_VertexHandle(TVgMeshNode *n) { return (TVgMeshVertex)(void *)n; }
static inline TVgMeshFace ZiMesh_FaceHandle(TVgMeshNode *n) { return (TVgMeshFace)(void *)n; }
static inline TVgMeshContour ZiMesh_ContourHandle(TVgMeshRing *r) { return (TVgMeshContour)(void *)r; }
static inline TVgMeshEdge ZiMesh_EdgeHandle(TVgMeshEdgeRecord *e) { return (TVgMeshEdge)(void *)e; }
static inline TVgMeshComponent ZiMesh_ComponentHandle(TVgMeshComponentRecord *c) {
    return (TVgMeshComponent)(void *)c;
}
static inline uint32_t ZiMeshNode_Kind(const TVgMeshNode *n) { return n->flags & ZcMeshNodeKindMask; }
static inline uint32_t ZiMeshNode_CachedCount(const TVgMeshNode *n) { return n->flags >> ZcMeshNodeCountShift; }
static inline void ZiMeshNode_SetCachedCount(TVgMeshNode *n, uint32_t count) {
    n->flags = (n->flags & ((1u << ZcMeshNodeCountShift) - 1)) | (count << ZcMeshNodeCountShift);
}

/* Record allocation: uninitialised records from the memory layer (NULL
 * after its out-of-memory post). */
TVgMeshEdgeRecord *ZiMeshMemory_NewEdge(void);
TVgMeshRing *ZiMeshMemory_NewRing(void);
TVgMeshNode *ZiMeshMemory_NewNode(void);
TVgMeshCorner *ZiMeshMemory_NewCorner(void);
TVgMeshComponentRecord *ZiMeshMemory_NewComponent(void);
void ZiMeshMemory_FreeEdge(TVgMeshEdgeRecord *edge);
void ZiMeshMemory_FreeRing(TVgMeshRing *ring);
void ZiMeshMemory_FreeNode(TVgMeshNode *node);
void ZiMeshMemory_FreeCorner(TVgMeshCorner *corner);
void ZiMeshMemory_FreeComponent(TVgMeshComponentRecord *component);

/* The class -------------------------------------------------------------------- */

TVgStatus ZiMesh_RegisterClass(void);
TVgXFunctionPointer ZiMesh_Metahandler(TVgXMethodType methodType);
TVgObject ZiMesh_New(void);
TVgBoolean ZiMesh_IsMesh(TVgObject object);
/* The private record of a live mesh, else NULL. */
TVgMeshPrivate *ZiMesh_PeekPrivate(TVgObject mesh);
TVgMeshPrivate *ZiMesh_GetPrivate(TVgObject mesh);
TVgStatus ZiMesh_NewMethod(TVgObject object, void *privateData, const void *parameter);
void ZiMesh_DeleteMethod(TVgObject object, void *privateData);
/* Releases everything the record holds and leaves it as 'newo' does. */
void ZiMesh_ReleasePrivate(TVgMeshPrivate *m);
TVgStatus ZiMesh_GetAttributeSet(TVgObject mesh, TVgObject *attributeSet);
TVgStatus ZiMesh_SetAttributeSet(TVgObject mesh, TVgObject attributeSet);
TVgStatus ZiMesh_DeleteDecomposition(TVgObject mesh);
void ZiMesh_DiscardDecompositions(TVgMeshPrivate *m);

TVgStatus ZiMesh_GetNumVertices(TVgObject mesh, uint32_t *numVertices);
TVgStatus ZiMesh_GetNumFaces(TVgObject mesh, uint32_t *numFaces);
TVgStatus ZiMesh_GetNumCorners(TVgObject mesh, uint32_t *numCorners);
TVgStatus ZiMesh_GetNumComponents(TVgObject mesh, uint32_t *numComponents);
TVgStatus ZiMesh_GetNumEdges(TVgObject mesh, uint32_t *numEdges);
TVgStatus ZiMesh_GetOrientable(TVgObject mesh, TVgBoolean *orientable);

/* Lists and nodes. */
void ZiMesh_MeshAddComponent(TVgMeshPrivate *m, TVgMeshComponentRecord *component);
void ZiMesh_MeshRemoveComponent(TVgMeshComponentRecord *component);
TVgMeshComponentRecord *ZiMesh_MeshPopComponent(uint32_t kind, TVgMeshPrivate *m);
/* Pushes an unlinked component at the front of the list at head. */
void ZiMesh_ListPushComponent(TVgMeshComponentRecord **head, TVgMeshComponentRecord *component);
TVgMeshComponentRecord *ZiMesh_GetNewNodeComponent(TVgMeshPrivate *m, uint32_t kind);
TVgMeshNode *ZiMesh_NewNode(TVgMeshComponentRecord *component, uint32_t kind);
void ZiMesh_FreeNode(TVgMeshNode *node);
/* Frees the node's rings, clearing every edge slot that names them; an
 * edge record none of whose slots names a ring is freed. */
void ZiMesh_FreeNodeRings(TVgMeshNode *node);
void ZiMesh_NodeAddRing(TVgMeshNode *node, TVgMeshRing *ring);
void ZiMesh_VertexRemoveRing(TVgMeshRing *ring);
/* A consistency check: every ring's orbit names it in every edge it
 * passes. */
TVgBoolean ZiMesh_CheckRings(TVgObject mesh);

/* Edge topology ----------------------------------------------------------------- */

static inline TVgMeshEdgeRef ZiMesh_MakeEdgeRef(TVgMeshEdgeRecord *record, int rotation, int flip) {
    TVgMeshEdgeRef e;
    e.record = record;
    e.rotation = (int8_t)(rotation & 3);
    e.flip = (int8_t)(flip & 1);
    return e;
}
static inline int ZiMeshEdgeRef_Equal(TVgMeshEdgeRef a, TVgMeshEdgeRef b) {
    return a.record == b.record && a.rotation == b.rotation && a.flip == b.flip;
}
static inline TVgMeshEdgeRef ZiMesh_Rot(TVgMeshEdgeRef e) {
    return e.flip ? ZiMesh_MakeEdgeRef(e.record, e.rotation + 3, 1) : ZiMesh_MakeEdgeRef(e.record, e.rotation + 1, 0);
}
static inline TVgMeshEdgeRef ZiMesh_Sym(TVgMeshEdgeRef e) {
    return ZiMesh_MakeEdgeRef(e.record, e.rotation + 2, e.flip);
}
static inline TVgMeshEdgeRef ZiMesh_InvRot(TVgMeshEdgeRef e) {
    return ZiMesh_MakeEdgeRef(e.record, e.rotation + 3 + 2 * e.flip, e.flip);
}
static inline TVgMeshEdgeRef ZiMesh_Flip(TVgMeshEdgeRef e) { return ZiMesh_MakeEdgeRef(e.record, e.rotation, !e.flip); }
static inline TVgMeshEdgeRef ZiMesh_StoredOnext(TVgMeshEdgeRecord *r, int rotation) {
    const uint8_t n = r->nextIndex[rotation];
    return ZiMesh_MakeEdgeRef(r->next[rotation], n & 3, (n >> 2) & 1);
}
static inline TVgMeshEdgeRef ZiMesh_Onext(TVgMeshEdgeRef e) {
    if (!e.flip) return ZiMesh_StoredOnext(e.record, e.rotation);
    return ZiMesh_Flip(ZiMesh_Rot(ZiMesh_StoredOnext(e.record, (e.rotation + 1) & 3)));
}
static inline TVgMeshEdgeRef ZiMesh_Oprev(TVgMeshEdgeRef e) { return ZiMesh_Rot(ZiMesh_Onext(ZiMesh_Rot(e))); }
static inline TVgMeshRing *ZiMesh_OriginRing(TVgMeshEdgeRef e) { return e.record->rings[e.rotation]; }
static inline TVgMeshRing *ZiMesh_DestRing(TVgMeshEdgeRef e) { return e.record->rings[(e.rotation + 2) & 3]; }
static inline TVgMeshRing *ZiMesh_LeftRing(TVgMeshEdgeRef e) {
    return e.record->rings[(e.rotation + (e.flip ? 1 : 3)) & 3];
}
static inline TVgMeshRing *ZiMesh_RightRing(TVgMeshEdgeRef e) {
    return e.record->rings[(e.rotation + (e.flip ? 3 : 1)) & 3];
}
static inline TVgMeshCorner **ZiMesh_CornerSlot(TVgMeshEdgeRef e) {
    return &e.record->corners[(e.rotation + (e.flip ? 1 : 0)) & 3];
}
static inline int ZiMeshRing_IsFree(const TVgMeshRing *r) { return ZiMeshNode_Kind(r->owner) == ZcMeshNodeBoundary; }

void ZiMesh_SetOnext(TVgMeshEdgeRef e, TVgMeshEdgeRef n);
/* Names the record's ends (vertex1 and vertex2), its sides (face1 and
 * face2) or both the other way round, changing no orbit: every reference
 * the mesh holds to the record is renamed with them, its corners and rings
 * follow, and every walk visits what it visited before. */
enum { ZcMeshEdgeRenameEnds = 1, ZcMeshEdgeRenameSides = 2, ZcMeshEdgeRenameBoth = 3 };
void ZiMesh_RenameEdge(TVgMeshEdgeRecord *record, uint32_t how);
/* The name the reference takes when its record is renamed so. */
static inline TVgMeshEdgeRef ZiMesh_RenamedRef(TVgMeshEdgeRef e, uint32_t how) {
    switch (how & ZcMeshEdgeRenameBoth) {
        case ZcMeshEdgeRenameEnds: return ZiMesh_MakeEdgeRef(e.record, 2 - e.rotation, !e.flip);
        case ZcMeshEdgeRenameSides: return ZiMesh_MakeEdgeRef(e.record, -e.rotation, !e.flip);
        case ZcMeshEdgeRenameBoth: return ZiMesh_Sym(e);
        default: return e;
    }
}
TVgMeshEdgeRecord *ZiMesh_NewEdge(TVgMeshNode *boundary);
void ZiMesh_FreeEdge(TVgMeshEdgeRecord *record);
TVgMeshRing *ZiMesh_NewRing(TVgMeshEdgeRef e, TVgMeshNode *owner);
void ZiMesh_FreeRing(TVgMeshRing *ring);
void ZiMesh_SetRing(TVgMeshEdgeRef e, TVgMeshRing *ring, TVgBoolean freeOld);
void ZiMesh_MoveRing(TVgMeshEdgeRef e, TVgMeshNode *owner);
/* The length of the orbit of e. */
uint32_t ZiMesh_OrbitLength(TVgMeshEdgeRef e);

/* What a splice changed, kept so that it can be taken back exactly (the
 * rings it merged away are kept unfreed until the undo record is dropped). */
typedef struct TVgMeshSpliceSide {
    uint32_t change; /* 0 none, 1 merged, 2 split */
    TVgMeshRing *survivor; /* merged: the ring both orbits took; split: the ring kept */
    TVgMeshEdgeRef survivorEdge; /* the survivor's edge before */
    TVgMeshRing *other; /* merged: the ring given up; split: the ring made */
    TVgMeshNode *otherOwner; /* merged: its owner */
    TVgMeshRing *otherPrev; /* merged: where it stood in the owner's list */
    TVgMeshEdgeRef otherEdge; /* merged: a reference of its orbit */
} TVgMeshSpliceSide;
typedef struct TVgMeshSpliceUndo {
    TVgMeshEdgeRef a, b;
    TVgMeshSpliceSide origin, dual;
} TVgMeshSpliceUndo;

TVgStatus ZiMesh_Splice(TVgMeshEdgeRef a, TVgMeshEdgeRef b);
/* As ZiMesh_Splice; with undo, rings merged away are kept in the record. */
TVgStatus ZiMesh_SpliceKeeping(TVgMeshEdgeRef a, TVgMeshEdgeRef b, TVgMeshSpliceUndo *undo);
/* Takes a kept splice back, or (commit) frees the rings it kept. */
void ZiMesh_SpliceUndo(TVgMeshSpliceUndo *undo);
void ZiMesh_SpliceCommit(TVgMeshSpliceUndo *undo);
TVgStatus ZiMesh_DetachEdgeOrigin(TVgMeshEdgeRef e);
TVgStatus ZiMesh_DeleteEdge(TVgMeshEdgeRef e);
TVgBoolean ZiMesh_RingTouchesBoundary(TVgMeshRing *ring);

TVgStatus ZiMesh_GetEdgeVertices(TVgObject mesh, TVgMeshEdgeRecord *edge, TVgMeshNode **vertex1, TVgMeshNode **vertex2);
TVgStatus ZiMesh_GetEdgeFaces(TVgObject mesh, TVgMeshEdgeRecord *edge, TVgMeshNode **face1, TVgMeshNode **face2);
TVgStatus ZiMesh_GetEdgeOnBoundary(TVgObject mesh, TVgMeshEdgeRecord *edge, TVgBoolean *onBoundary);
TVgStatus ZiMesh_GetEdgeComponent(TVgObject mesh, TVgMeshEdgeRecord *edge, TVgMeshComponentRecord **component);
TVgStatus ZiMesh_GetEdgeAttributeSet(TVgObject mesh, TVgMeshEdgeRecord *edge, TVgObject *attributeSet);
TVgStatus ZiMesh_SetEdgeAttributeSet(TVgObject mesh, TVgMeshEdgeRecord *edge, TVgObject attributeSet);
TVgStatus ZiMesh_GetContourFace(TVgObject mesh, TVgMeshRing *contour, TVgMeshNode **face);
TVgStatus ZiMesh_GetContourNumVertices(TVgObject mesh, TVgMeshRing *contour, uint32_t *numVertices);

/* Checks of handles passed in: the kind, and that the item is this mesh's;
 * each posts -28479 with the operation's name and answers false. */
TVgBoolean ZiMesh_CheckVertex(TVgMeshPrivate *m, TVgMeshNode *vertex, const char *operation);
TVgBoolean ZiMesh_CheckFace(TVgMeshPrivate *m, TVgMeshNode *face, const char *operation);
TVgBoolean ZiMesh_CheckEdge(TVgMeshPrivate *m, TVgMeshEdgeRecord *edge, const char *operation);
TVgBoolean ZiMesh_CheckContour(TVgMeshPrivate *m, TVgMeshRing *contour, const char *operation);
/* The mesh whose list holds the node's component, NULL for none. */
TVgMeshPrivate *ZiMesh_NodeMesh(const TVgMeshNode *node);

/* Vertex and face editing ------------------------------------------------------- */

TVgMeshNode *ZiMesh_VertexNew(TVgObject mesh, const TVgVertex3D *vertex);
TVgMeshNode *ZiMesh_FaceNew(TVgObject mesh, uint32_t numVertices, TVgMeshNode *const *vertices,
                            TVgObject attributeSet);
TVgStatus ZiMesh_VertexDelete(TVgObject mesh, TVgMeshNode *vertex);
TVgStatus ZiMesh_FaceDelete(TVgObject mesh, TVgMeshNode *face);
TVgMeshRing *ZiMesh_FaceToContour(TVgObject mesh, TVgMeshNode *container, TVgMeshNode *face);
TVgMeshNode *ZiMesh_ContourToFace(TVgObject mesh, TVgMeshRing *contour);
TVgStatus ZiMesh_GetVertexCoordinates(TVgObject mesh, TVgMeshNode *vertex, TVgPoint3D *point);
TVgStatus ZiMesh_SetVertexCoordinates(TVgObject mesh, TVgMeshNode *vertex, const TVgPoint3D *point);
TVgStatus ZiMesh_GetVertexIndex(TVgObject mesh, TVgMeshNode *vertex, uint32_t *index);
TVgStatus ZiMesh_GetVertexOnBoundary(TVgObject mesh, TVgMeshNode *vertex, TVgBoolean *onBoundary);
TVgStatus ZiMesh_GetVertexComponent(TVgObject mesh, TVgMeshNode *vertex, TVgMeshComponentRecord **component);
TVgStatus ZiMesh_GetVertexAttributeSet(TVgObject mesh, TVgMeshNode *vertex, TVgObject *attributeSet);
TVgStatus ZiMesh_SetVertexAttributeSet(TVgObject mesh, TVgMeshNode *vertex, TVgObject attributeSet);
TVgStatus ZiMesh_GetFaceNumVertices(TVgObject mesh, TVgMeshNode *face, uint32_t *numVertices);
TVgStatus ZiMesh_GetFacePlaneEquation(TVgObject mesh, TVgMeshNode *face, TVgPlaneEquation *plane);
TVgStatus ZiMesh_GetFaceNumContours(TVgObject mesh, TVgMeshNode *face, uint32_t *numContours);
TVgStatus ZiMesh_GetFaceIndex(TVgObject mesh, TVgMeshNode *face, uint32_t *index);
TVgStatus ZiMesh_GetFaceComponent(TVgObject mesh, TVgMeshNode *face, TVgMeshComponentRecord **component);
TVgStatus ZiMesh_GetFaceAttributeSet(TVgObject mesh, TVgMeshNode *face, TVgObject *attributeSet);
TVgStatus ZiMesh_SetFaceAttributeSet(TVgObject mesh, TVgMeshNode *face, TVgObject attributeSet);

/* 0 one edge with a free side, 1 none, 2 a equals b, 3 an edge with faces
 * on both sides, 4 more than one edge. */
uint32_t ZiMesh_ClassifyVertexPair(TVgMeshNode *a, TVgMeshNode *b);
TVgBoolean ZiMesh_FindFaceEdge(TVgMeshNode *a, TVgMeshNode *b, TVgMeshRing *prevRing, TVgMeshRing *firstRing,
                               TVgMeshEdgeRef *edge);
TVgBoolean ZiMesh_UpdateFaceShape(TVgMeshNode *face);
/* The vertex count of a face: the cached one for one contour, else the
 * sum of its contours' lengths. */
uint32_t ZiMesh_FaceVertexCount(TVgMeshNode *face);
/* The face's points in face-vertex order into a growing array; false
 * when it cannot grow. */
TVgBoolean ZiMesh_GatherFacePoints(TVgMeshNode *face, TVgPoint3D **points, uint32_t *capacity, uint32_t *count);
void ZiMesh_ComputeFacePlane(uint32_t count, const TVgPoint3D *points, TVgPlaneEquation *plane);

/* Components and deferred updates ------------------------------------------------- */

TVgStatus ZiMesh_DelayUpdates(TVgObject mesh);
TVgStatus ZiMesh_ResumeUpdates(TVgObject mesh);
TVgStatus ZiMesh_PrivateDelayUpdates(TVgMeshPrivate *m);
TVgStatus ZiMesh_PrivateResumeUpdates(TVgMeshPrivate *m);
/* The same for a mesh rebuilt face by face from a description of it, such
 * as a scene file's record: its parts are found as always, but each face
 * keeps the way round it was made, agreeing with its neighbours or not. */
TVgStatus ZiMesh_PrivateResumeUpdatesKeepingFaces(TVgMeshPrivate *m);
TVgMeshComponentRecord *ZiMesh_NewComponent(TVgMeshPrivate *m, uint32_t kind);
void ZiMesh_FreeComponent(TVgMeshComponentRecord *component);
void ZiMesh_ComponentAddNode(TVgMeshComponentRecord *component, TVgMeshNode *node);
void ZiMesh_ComponentInsertNodeAfter(TVgMeshComponentRecord *component, TVgMeshNode *node, TVgMeshNode *previous);
void ZiMesh_ComponentRemoveVertex(TVgMeshNode *node);
TVgMeshNode *ZiMesh_ComponentPopNode(TVgMeshComponentRecord *component);
TVgStatus ZiMesh_SplitComponent(TVgMeshComponentRecord *component);
static inline void ZiMesh_MarkDirty(TVgMeshComponentRecord *c) {
    if (c) c->flags |= ZcMeshComponentDirty;
}
TVgStatus ZiMesh_GetComponentNumVertices(TVgObject mesh, TVgMeshComponentRecord *component, uint32_t *numVertices);
TVgStatus ZiMesh_GetComponentNumEdges(TVgObject mesh, TVgMeshComponentRecord *component, uint32_t *numEdges);
TVgStatus ZiMesh_GetComponentBoundingBox(TVgObject mesh, TVgMeshComponentRecord *component, TVgBoundingBox *box);
TVgStatus ZiMesh_GetComponentOrientable(TVgObject mesh, TVgMeshComponentRecord *component,
                                        TVgBoolean *orientable);
void ZiMesh_ComputeComponentBox(TVgMeshComponentRecord *component);
/* Orders the list of the kind as the nodes given (NULL entries passed
 * over): its components by the first node met, each node where it stands
 * among its component's; members not given follow them, components not met
 * follow those met. */
void ZiMesh_OrderLists(TVgMeshPrivate *m, uint32_t kind, TVgMeshNode *const *nodes, uint32_t count);

/* Corners ------------------------------------------------------------------------ */

TVgStatus ZiMesh_CornerGetAttributeSet(TVgObject mesh, TVgMeshNode *vertex, TVgMeshNode *face,
                                       TVgObject *attributeSet);
TVgStatus ZiMesh_CornerSetAttributeSet(TVgObject mesh, TVgMeshNode *vertex, TVgMeshNode *face,
                                       TVgObject attributeSet);
TVgMeshCorner *ZiMesh_NewCorner(TVgMeshPrivate *m, TVgMeshNode *vertex);
void ZiMesh_ReleaseCorner(TVgMeshPrivate *m, TVgMeshCorner *corner);
/* The corner of the pair when it has an attribute set, else NULL. */
TVgMeshCorner *ZiMesh_FindCorner(TVgMeshNode *vertex, TVgMeshNode *face);

/* Iterators ------------------------------------------------------------------------ */

TVgMeshComponentRecord *ZiMesh_FirstMeshComponent(TVgObject mesh, TVgMeshIterator *it);
TVgMeshComponentRecord *ZiMesh_NextMeshComponent(TVgMeshIterator *it);
TVgMeshNode *ZiMesh_FirstComponentVertex(TVgMeshComponentRecord *component, TVgMeshIterator *it);
TVgMeshNode *ZiMesh_NextComponentVertex(TVgMeshIterator *it);
TVgMeshEdgeRecord *ZiMesh_FirstComponentEdge(TVgMeshComponentRecord *component, TVgMeshIterator *it);
TVgMeshEdgeRecord *ZiMesh_NextComponentEdge(TVgMeshIterator *it);
TVgMeshNode *ZiMesh_FirstMeshVertex(TVgObject mesh, TVgMeshIterator *it);
TVgMeshNode *ZiMesh_NextMeshVertex(TVgMeshIterator *it);
TVgMeshNode *ZiMesh_FirstMeshFace(TVgObject mesh, TVgMeshIterator *it);
TVgMeshNode *ZiMesh_NextMeshFace(TVgMeshIterator *it);
TVgMeshEdgeRecord *ZiMesh_FirstMeshEdge(TVgObject mesh, TVgMeshIterator *it);
TVgMeshEdgeRecord *ZiMesh_NextMeshEdge(TVgMeshIterator *it);
TVgMeshEdgeRecord *ZiMesh_FirstVertexEdge(TVgMeshNode *vertex, TVgMeshIterator *it);
TVgMeshEdgeRecord *ZiMesh_NextVertexEdge(TVgMeshIterator *it);
TVgMeshNode *ZiMesh_FirstVertexVertex(TVgMeshNode *vertex, TVgMeshIterator *it);
TVgMeshNode *ZiMesh_NextVertexVertex(TVgMeshIterator *it);
TVgMeshNode *ZiMesh_FirstVertexFace(TVgMeshNode *vertex, TVgMeshIterator *it);
TVgMeshNode *ZiMesh_NextVertexFace(TVgMeshIterator *it);
TVgMeshEdgeRecord *ZiMesh_FirstFaceEdge(TVgMeshNode *face, TVgMeshIterator *it);
TVgMeshEdgeRecord *ZiMesh_NextFaceEdge(TVgMeshIterator *it);
TVgMeshNode *ZiMesh_FirstFaceVertex(TVgMeshNode *face, TVgMeshIterator *it);
TVgMeshNode *ZiMesh_NextFaceVertex(TVgMeshIterator *it);
TVgMeshNode *ZiMesh_FirstFaceFace(TVgMeshNode *face, TVgMeshIterator *it);
TVgMeshNode *ZiMesh_NextFaceFace(TVgMeshIterator *it);
TVgMeshRing *ZiMesh_FirstFaceContour(TVgMeshNode *face, TVgMeshIterator *it);
TVgMeshRing *ZiMesh_NextFaceContour(TVgMeshIterator *it);
TVgMeshEdgeRecord *ZiMesh_FirstContourEdge(TVgMeshRing *contour, TVgMeshIterator *it);
TVgMeshEdgeRecord *ZiMesh_NextContourEdge(TVgMeshIterator *it);
TVgMeshNode *ZiMesh_FirstContourVertex(TVgMeshRing *contour, TVgMeshIterator *it);
TVgMeshNode *ZiMesh_NextContourVertex(TVgMeshIterator *it);
TVgMeshNode *ZiMesh_FirstContourFace(TVgMeshRing *contour, TVgMeshIterator *it);
TVgMeshNode *ZiMesh_NextContourFace(TVgMeshIterator *it);
TVgMeshRing *ZiMesh_FirstBoundaryContour(TVgObject mesh, TVgMeshIterator *it);
TVgMeshRing *ZiMesh_NextBoundaryContour(TVgMeshIterator *it);
TVgMeshEdgeRecord *ZiMesh_FirstRingEdge(TVgMeshRing *ring, TVgMeshIterator *it);
TVgMeshEdgeRecord *ZiMesh_NextRingEdge(TVgMeshIterator *it);
TVgMeshNode *ZiMesh_FirstRingVertex(TVgMeshRing *ring, TVgMeshIterator *it);
TVgMeshNode *ZiMesh_NextRingVertex(TVgMeshIterator *it);
TVgMeshNode *ZiMesh_FirstRingFace(TVgMeshRing *ring, TVgMeshIterator *it);
TVgMeshNode *ZiMesh_NextRingFace(TVgMeshIterator *it);
TVgMeshEdgeRecord *ZiForEachBoundaryEdgeEdge(TVgMeshEdgeRecord *edge, TVgMeshNode *vertex, TVgMeshIterator *it);
TVgMeshEdgeRecord *ZiNextBoundaryEdgeEdge(TVgMeshIterator *it);
/* The edge reference the iterator stands on. */
TVgMeshEdgeRef ZiMeshIterator_Edge(const TVgMeshIterator *it);

/* Decomposition cache -------------------------------------------------------------- */

TVgStatus ZiMesh_UpdateIndices(TVgMeshPrivate *m);
TVgBoolean ZiMesh_NumberNodes(uint32_t kind, TVgMeshPrivate *m);
void ZiMesh_NumberCorners(TVgMeshPrivate *m);
/* The full decomposition built into *result (NULL: disposed again), its
 * per-face table into table; 1 on success. */
uint32_t ZiMesh_BuildFullDecomposition(TVgObject mesh, TVgObject *result, TVgMeshFaceTable *table);
uint32_t ZiMesh_BuildTriMesh(TVgObject mesh, TVgBoolean store, TVgObject *result, TVgObject view);
TVgBoolean ZiMeshFaceTable_New(TVgMeshFaceTable *table, uint32_t numFaces);
void ZiMeshFaceTable_Free(TVgMeshFaceTable *table);

/* Drawing and duplication --------------------------------------------------------- */

TVgStatus ZiMesh_GetDecomposition(TVgObject mesh, const void *data, TVgObject view);
void ZiMesh_RefreshFacePlanes(TVgMeshPrivate *m);
TVgStatus ZiMesh_SubmitTriMeshDecomposition(TVgObject mesh, TVgObject view);
TVgStatus ZiMesh_SubmitFaces(TVgMeshPrivate *m, TVgObject view);
TVgBoolean ZiMesh_IsTriMeshDecompositionValid(TVgMeshPrivate *m, TVgObject view);
TVgStatus ZiMesh_StampDecomposition(TVgMeshPrivate *m);
TVgStatus ZiMesh_Duplicate(TVgObject srcObject, const void *srcPrivate, TVgObject dstObject, void *dstPrivate);

/* Picking --------------------------------------------------------------------------- */

TVgStatus ZiMesh_PickWindowPoint(TVgObject mesh, const void *meshPrivate, TVgObject view);
TVgStatus ZiMesh_PickWindowRect(TVgObject mesh, const void *meshPrivate, TVgObject view);
uint32_t ZiMesh_BeginPick(TVgObject mesh);
void ZiMesh_EndPick(TVgObject mesh);

/* Shape parts ------------------------------------------------------------------------ */

TVgObject ZiMeshVertexPart_New(TVgObject mesh, TVgMeshComponentRecord *component, TVgMeshNode *vertex);
TVgObject ZiMeshFacePart_New(TVgObject mesh, TVgMeshComponentRecord *component, TVgMeshNode *face);
TVgObject ZiMeshEdgePart_New(TVgObject mesh, TVgMeshComponentRecord *component, TVgMeshEdgeRecord *edge);
/* The class tests of the exported getters: the path holds 'sprt', 'spmh'
 * and (for the leaves) the leaf type. */
TVgBoolean ZiMeshPart_IsMeshPart(TVgObject object);
TVgBoolean ZiMeshPart_IsOfType(TVgObject object, TVgObjectType leafType);
TVgObjectType ZiMeshPart_GetLeafType(TVgObject part);
TVgStatus ZiMeshPart_GetComponent(TVgObject part, TVgMeshComponentRecord **component);
TVgStatus ZiMeshFacePart_GetFace(TVgObject part, TVgMeshNode **face);
TVgStatus ZiMeshEdgePart_GetEdge(TVgObject part, TVgMeshEdgeRecord **edge);
TVgStatus ZiMeshVertexPart_GetVertex(TVgObject part, TVgMeshNode **vertex);

/* Scene file records --------------------------------------------------------------- */

TVgStatus ZiMeshIO_RegisterClasses(void);
TVgXFunctionPointer ZiMeshIO_MetaHandler(TVgXMethodType methodType);

#ifdef __cplusplus
}
#endif

#endif
