/*
 * The editable mesh: vertices, faces with holes, the edges between them,
 * corners (attribute sets of one vertex within one face) and connected
 * components, built and changed one vertex or face at a time and walked
 * with First/Next iterators; and the shape parts a pick hands back to name
 * the mesh vertex, edge or face it hit.
 */
#ifndef VG_MESH_H
#define VG_MESH_H

#include "VgGeometry.h"

VG_EXTERN_C_BEGIN

/* Handles into a mesh. They stay valid while the mesh keeps the item: an
 * edit that deletes a vertex, face or contour, or an update that re-splits
 * components, may free what they name. */
typedef struct TVgMeshVertexHandle *TVgMeshVertex;
typedef struct TVgMeshFaceHandle *TVgMeshFace;
typedef struct TVgMeshContourHandle *TVgMeshContour;
typedef struct TVgMeshEdgeHandle *TVgMeshEdge;
typedef struct TVgMeshComponentHandle *TVgMeshComponent;

/* The state of one walk, owned by the caller; it holds no references. Start
 * it again with a First call after any edit of the mesh. */
typedef struct TVgMeshIterator {
    void *component;
    void *node;
    void *ring;
    struct {
        void *record;
        int8_t rotation;
        int8_t flip;
    } edge;
} TVgMeshIterator;

VG3D_API TVgObject VgMesh_New(void);
VG3D_API TVgMeshVertex VgMesh_VertexNew(TVgObject mesh, const TVgVertex3D *vertex);
/* A face through numVertices vertices of the mesh, in order; the face lies
 * on the left of each of its edges as it runs through them. */
VG3D_API TVgMeshFace VgMesh_FaceNew(TVgObject mesh, uint32_t numVertices, const TVgMeshVertex *vertices,
                                    TVgObject attributeSet);
VG3D_API TVgStatus VgMesh_VertexDelete(TVgObject mesh, TVgMeshVertex vertex);
VG3D_API TVgStatus VgMesh_FaceDelete(TVgObject mesh, TVgMeshFace face);
/* Edits between these two calls update the mesh's components once, when the
 * outermost bracket closes. */
VG3D_API TVgStatus VgMesh_DelayUpdates(TVgObject mesh);
VG3D_API TVgStatus VgMesh_ResumeUpdates(TVgObject mesh);
/* The face becomes a hole of the container face; the answer is the first of
 * the contours it gave. */
VG3D_API TVgMeshContour VgMesh_FaceToContour(TVgObject mesh, TVgMeshFace containerFace, TVgMeshFace face);
VG3D_API TVgMeshFace VgMesh_ContourToFace(TVgObject mesh, TVgMeshContour contour);

VG3D_API TVgStatus VgMesh_GetNumComponents(TVgObject mesh, uint32_t *numComponents);
VG3D_API TVgStatus VgMesh_GetNumEdges(TVgObject mesh, uint32_t *numEdges);
VG3D_API TVgStatus VgMesh_GetNumVertices(TVgObject mesh, uint32_t *numVertices);
VG3D_API TVgStatus VgMesh_GetNumFaces(TVgObject mesh, uint32_t *numFaces);
VG3D_API TVgStatus VgMesh_GetNumCorners(TVgObject mesh, uint32_t *numCorners);
VG3D_API TVgStatus VgMesh_GetOrientable(TVgObject mesh, TVgBoolean *orientable);

VG3D_API TVgStatus VgMesh_GetComponentNumVertices(TVgObject mesh, TVgMeshComponent component, uint32_t *numVertices);
VG3D_API TVgStatus VgMesh_GetComponentNumEdges(TVgObject mesh, TVgMeshComponent component, uint32_t *numEdges);
VG3D_API TVgStatus VgMesh_GetComponentBoundingBox(TVgObject mesh, TVgMeshComponent component,
                                                  TVgBoundingBox *boundingBox);
VG3D_API TVgStatus VgMesh_GetComponentOrientable(TVgObject mesh, TVgMeshComponent component, TVgBoolean *orientable);

VG3D_API TVgStatus VgMesh_GetVertexCoordinates(TVgObject mesh, TVgMeshVertex vertex, TVgPoint3D *coordinates);
VG3D_API TVgStatus VgMesh_GetVertexIndex(TVgObject mesh, TVgMeshVertex vertex, uint32_t *index);
VG3D_API TVgStatus VgMesh_GetVertexOnBoundary(TVgObject mesh, TVgMeshVertex vertex, TVgBoolean *onBoundary);
VG3D_API TVgStatus VgMesh_GetVertexComponent(TVgObject mesh, TVgMeshVertex vertex, TVgMeshComponent *component);
VG3D_API TVgStatus VgMesh_GetVertexAttributeSet(TVgObject mesh, TVgMeshVertex vertex, TVgObject *attributeSet);
VG3D_API TVgStatus VgMesh_SetVertexCoordinates(TVgObject mesh, TVgMeshVertex vertex, const TVgPoint3D *coordinates);
VG3D_API TVgStatus VgMesh_SetVertexAttributeSet(TVgObject mesh, TVgMeshVertex vertex, TVgObject attributeSet);

VG3D_API TVgStatus VgMesh_GetFaceNumVertices(TVgObject mesh, TVgMeshFace face, uint32_t *numVertices);
VG3D_API TVgStatus VgMesh_GetFacePlaneEquation(TVgObject mesh, TVgMeshFace face, TVgPlaneEquation *planeEquation);
VG3D_API TVgStatus VgMesh_GetFaceNumContours(TVgObject mesh, TVgMeshFace face, uint32_t *numContours);
VG3D_API TVgStatus VgMesh_GetFaceIndex(TVgObject mesh, TVgMeshFace face, uint32_t *index);
VG3D_API TVgStatus VgMesh_GetFaceComponent(TVgObject mesh, TVgMeshFace face, TVgMeshComponent *component);
VG3D_API TVgStatus VgMesh_GetFaceAttributeSet(TVgObject mesh, TVgMeshFace face, TVgObject *attributeSet);
VG3D_API TVgStatus VgMesh_SetFaceAttributeSet(TVgObject mesh, TVgMeshFace face, TVgObject attributeSet);

/* face1 lies on the right of the edge from vertex1 to vertex2, face2 on its
 * left; a side without a face answers NULL. */
VG3D_API TVgStatus VgMesh_GetEdgeVertices(TVgObject mesh, TVgMeshEdge edge, TVgMeshVertex *vertex1,
                                          TVgMeshVertex *vertex2);
VG3D_API TVgStatus VgMesh_GetEdgeFaces(TVgObject mesh, TVgMeshEdge edge, TVgMeshFace *face1, TVgMeshFace *face2);
VG3D_API TVgStatus VgMesh_GetEdgeOnBoundary(TVgObject mesh, TVgMeshEdge edge, TVgBoolean *onBoundary);
VG3D_API TVgStatus VgMesh_GetEdgeComponent(TVgObject mesh, TVgMeshEdge edge, TVgMeshComponent *component);
VG3D_API TVgStatus VgMesh_GetEdgeAttributeSet(TVgObject mesh, TVgMeshEdge edge, TVgObject *attributeSet);
VG3D_API TVgStatus VgMesh_SetEdgeAttributeSet(TVgObject mesh, TVgMeshEdge edge, TVgObject attributeSet);
VG3D_API TVgStatus VgMesh_GetContourFace(TVgObject mesh, TVgMeshContour contour, TVgMeshFace *face);
VG3D_API TVgStatus VgMesh_GetContourNumVertices(TVgObject mesh, TVgMeshContour contour, uint32_t *numVertices);
VG3D_API TVgStatus VgMesh_GetCornerAttributeSet(TVgObject mesh, TVgMeshVertex vertex, TVgMeshFace face,
                                                TVgObject *attributeSet);
VG3D_API TVgStatus VgMesh_SetCornerAttributeSet(TVgObject mesh, TVgMeshVertex vertex, TVgMeshFace face,
                                                TVgObject attributeSet);

/* Walks: each First fills the iterator and answers the first item, each
 * Next the following one; NULL ends a walk. */
VG3D_API TVgMeshComponent VgMesh_FirstMeshComponent(TVgObject mesh, TVgMeshIterator *iterator);
VG3D_API TVgMeshComponent VgMesh_NextMeshComponent(TVgMeshIterator *iterator);
VG3D_API TVgMeshVertex VgMesh_FirstComponentVertex(TVgMeshComponent component, TVgMeshIterator *iterator);
VG3D_API TVgMeshVertex VgMesh_NextComponentVertex(TVgMeshIterator *iterator);
VG3D_API TVgMeshEdge VgMesh_FirstComponentEdge(TVgMeshComponent component, TVgMeshIterator *iterator);
VG3D_API TVgMeshEdge VgMesh_NextComponentEdge(TVgMeshIterator *iterator);
VG3D_API TVgMeshVertex VgMesh_FirstMeshVertex(TVgObject mesh, TVgMeshIterator *iterator);
VG3D_API TVgMeshVertex VgMesh_NextMeshVertex(TVgMeshIterator *iterator);
VG3D_API TVgMeshFace VgMesh_FirstMeshFace(TVgObject mesh, TVgMeshIterator *iterator);
VG3D_API TVgMeshFace VgMesh_NextMeshFace(TVgMeshIterator *iterator);
VG3D_API TVgMeshEdge VgMesh_FirstMeshEdge(TVgObject mesh, TVgMeshIterator *iterator);
VG3D_API TVgMeshEdge VgMesh_NextMeshEdge(TVgMeshIterator *iterator);
VG3D_API TVgMeshEdge VgMesh_FirstVertexEdge(TVgMeshVertex vertex, TVgMeshIterator *iterator);
VG3D_API TVgMeshEdge VgMesh_NextVertexEdge(TVgMeshIterator *iterator);
VG3D_API TVgMeshVertex VgMesh_FirstVertexVertex(TVgMeshVertex vertex, TVgMeshIterator *iterator);
VG3D_API TVgMeshVertex VgMesh_NextVertexVertex(TVgMeshIterator *iterator);
VG3D_API TVgMeshFace VgMesh_FirstVertexFace(TVgMeshVertex vertex, TVgMeshIterator *iterator);
VG3D_API TVgMeshFace VgMesh_NextVertexFace(TVgMeshIterator *iterator);
VG3D_API TVgMeshEdge VgMesh_FirstFaceEdge(TVgMeshFace face, TVgMeshIterator *iterator);
VG3D_API TVgMeshEdge VgMesh_NextFaceEdge(TVgMeshIterator *iterator);
VG3D_API TVgMeshVertex VgMesh_FirstFaceVertex(TVgMeshFace face, TVgMeshIterator *iterator);
VG3D_API TVgMeshVertex VgMesh_NextFaceVertex(TVgMeshIterator *iterator);
VG3D_API TVgMeshFace VgMesh_FirstFaceFace(TVgMeshFace face, TVgMeshIterator *iterator);
VG3D_API TVgMeshFace VgMesh_NextFaceFace(TVgMeshIterator *iterator);
VG3D_API TVgMeshContour VgMesh_FirstFaceContour(TVgMeshFace face, TVgMeshIterator *iterator);
VG3D_API TVgMeshContour VgMesh_NextFaceContour(TVgMeshIterator *iterator);
VG3D_API TVgMeshEdge VgMesh_FirstContourEdge(TVgMeshContour contour, TVgMeshIterator *iterator);
VG3D_API TVgMeshEdge VgMesh_NextContourEdge(TVgMeshIterator *iterator);
VG3D_API TVgMeshVertex VgMesh_FirstContourVertex(TVgMeshContour contour, TVgMeshIterator *iterator);
VG3D_API TVgMeshVertex VgMesh_NextContourVertex(TVgMeshIterator *iterator);
/* The faces across the contour's edges, once per edge; edges on the
 * boundary are passed over. */
VG3D_API TVgMeshFace VgMesh_FirstContourFace(TVgMeshContour contour, TVgMeshIterator *iterator);
VG3D_API TVgMeshFace VgMesh_NextContourFace(TVgMeshIterator *iterator);

/* Shape parts ------------------------------------------------------------------ */

enum { kVgShapePartTypeMeshPart = 'spmh' };
enum {
    kVgMeshPartTypeMeshFacePart = 'mfac',
    kVgMeshPartTypeMeshEdgePart = 'medg',
    kVgMeshPartTypeMeshVertexPart = 'mvtx'
};

VG3D_API TVgObjectType VgShapePart_GetType(TVgObject shapePartObject);
/* A new reference to the shape the part names a part of. */
VG3D_API TVgStatus VgShapePart_GetShape(TVgObject shapePartObject, TVgObject *shapeObject);
VG3D_API TVgObjectType VgMeshPart_GetType(TVgObject meshPartObject);
VG3D_API TVgStatus VgMeshPart_GetComponent(TVgObject meshPartObject, TVgMeshComponent *component);
VG3D_API TVgStatus VgMeshFacePart_GetFace(TVgObject meshFacePartObject, TVgMeshFace *face);
VG3D_API TVgStatus VgMeshEdgePart_GetEdge(TVgObject meshEdgePartObject, TVgMeshEdge *edge);
VG3D_API TVgStatus VgMeshVertexPart_GetVertex(TVgObject meshVertexPartObject, TVgMeshVertex *vertex);

VG_EXTERN_C_END

#endif
