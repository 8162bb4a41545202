/*
 * Geometries: the geometry base class (its type codes, the methods a
 * geometry class answers, its attribute set), the vertex record the
 * polygonal kinds share, and the records of the point, line, polyline,
 * polygon, box, triangle, trimesh, tri-grid and polyhedron with their
 * exported functions.
 */
#ifndef VG_GEOMETRY_H
#define VG_GEOMETRY_H

#include "VgAttribute.h"

VG_EXTERN_C_BEGIN

enum { kVgShapeTypeGeometry = 'gmtr' };

/* The geometry classes directly below 'gmtr'. */
enum {
    kVgGeometryTypeBox = 'box ',
    kVgGeometryTypeFullDecomp = 'fldc',
    kVgGeometryTypeGeneralPolygon = 'gpgn',
    kVgGeometryTypeLine = 'line',
    kVgGeometryTypeMarker = 'mrkr',
    kVgGeometryTypePixmapMarker = 'mrkp',
    kVgGeometryTypeMesh = 'mesh',
    kVgGeometryTypeNURBCurve = 'nrbc',
    kVgGeometryTypeNURBPatch = 'nrbp',
    kVgGeometryTypePoint = 'pnt ',
    kVgGeometryTypePolygon = 'plyg',
    kVgGeometryTypeTriangle = 'trng',
    kVgGeometryTypeTriGrid = 'trig',
    kVgGeometryTypePolyLine = 'plyl',
    kVgGeometryTypeCone = 'cone',
    kVgGeometryTypeCylinder = 'cyln',
    kVgGeometryTypeDisk = 'disk',
    kVgGeometryTypeEllipse = 'elps',
    kVgGeometryTypeEllipsoid = 'elpd',
    kVgGeometryTypePolyhedron = 'plhd',
    kVgGeometryTypeTorus = 'tors',
    kVgGeometryTypeTriMesh = 'tmsh'
};

/* The methods a geometry class answers beside the object methods. */
enum {
    kVgXMethodTypeGeometryGetDecomposition = 'gdcp',
    kVgXMethodTypeGeometryDeleteDecomposition = 'ddcp',
    kVgXMethodTypeGeometryBoundingBox = 'gmbx',
    kVgXMethodTypeGeometryBoundingSphere = 'gmsp',
    kVgXMethodTypeGeometryPickMetaHandler = 'gpmh',
    kVgXMethodTypeGeometryGetAttributeSet = 'ggat',
    kVgXMethodTypeGeometrySetAttributeSet = 'gsat'
};

/* Decomposition, bounding and pick methods take the object (NULL for
 * immediate data), its public data record and the view. */
typedef TVgStatus (*TVgXGeometryDataMethod)(TVgObject geometry, const void *publicData, TVgObject view);
typedef TVgStatus (*TVgXGeometryDeleteDecompositionMethod)(TVgObject geometry);
typedef TVgStatus (*TVgXGeometryGetAttributeSetMethod)(TVgObject geometry, TVgObject *attributeSet);
typedef TVgStatus (*TVgXGeometrySetAttributeSetMethod)(TVgObject geometry, TVgObject attributeSet);

/* A corner of the polygonal kinds: a point and an attribute set or NULL. */
typedef struct TVgVertex3D {
    TVgPoint3D point;
    TVgObject attributeSet;
} TVgVertex3D;

VG3D_API TVgObjectType VgGeometry_GetType(TVgObject geometry);
VG3D_API TVgStatus VgGeometry_GetAttributeSet(TVgObject geometry, TVgObject *attributeSet);
VG3D_API TVgStatus VgGeometry_SetAttributeSet(TVgObject geometry, TVgObject attributeSet);

/* Point ---------------------------------------------------------------------- */

typedef struct TVgPointData {
    TVgPoint3D point;
    TVgObject pointAttributeSet;
} TVgPointData;

VG3D_API TVgObject VgPoint_New(const TVgPointData *pointData);
VG3D_API TVgStatus VgPoint_Submit(const TVgPointData *pointData, TVgObject view);
VG3D_API TVgStatus VgPoint_GetData(TVgObject point, TVgPointData *pointData);
VG3D_API TVgStatus VgPoint_SetData(TVgObject point, const TVgPointData *pointData);
VG3D_API TVgStatus VgPoint_EmptyData(TVgPointData *pointData);
VG3D_API TVgStatus VgPoint_SetPosition(TVgObject point, const TVgPoint3D *position);
VG3D_API TVgStatus VgPoint_GetPosition(TVgObject point, TVgPoint3D *position);

/* Line ----------------------------------------------------------------------- */

typedef struct TVgLineData {
    TVgVertex3D vertices[2];
    TVgObject lineAttributeSet;
} TVgLineData;

VG3D_API TVgObject VgLine_New(const TVgLineData *lineData);
VG3D_API TVgStatus VgLine_Submit(const TVgLineData *lineData, TVgObject view);
VG3D_API TVgStatus VgLine_GetData(TVgObject line, TVgLineData *lineData);
VG3D_API TVgStatus VgLine_SetData(TVgObject line, const TVgLineData *lineData);
VG3D_API TVgStatus VgLine_GetVertexPosition(TVgObject line, uint32_t index, TVgPoint3D *position);
VG3D_API TVgStatus VgLine_SetVertexPosition(TVgObject line, uint32_t index, const TVgPoint3D *position);
VG3D_API TVgStatus VgLine_GetVertexAttributeSet(TVgObject line, uint32_t index, TVgObject *attributeSet);
VG3D_API TVgStatus VgLine_SetVertexAttributeSet(TVgObject line, uint32_t index, TVgObject attributeSet);
VG3D_API TVgStatus VgLine_EmptyData(TVgLineData *lineData);

/* PolyLine ------------------------------------------------------------------- */

/* An open chain of at least two vertices; segment i joins vertices i and
 * i + 1, and segmentAttributeSet, when given, holds numVertices - 1 entries
 * (each may be NULL). */
typedef struct TVgPolyLineData {
    uint32_t numVertices;
    TVgVertex3D *vertices;
    TVgObject *segmentAttributeSet;
    TVgObject polyLineAttributeSet;
} TVgPolyLineData;

VG3D_API TVgObject VgPolyLine_New(const TVgPolyLineData *polyLineData);
VG3D_API TVgStatus VgPolyLine_Submit(const TVgPolyLineData *polyLineData, TVgObject view);
VG3D_API TVgStatus VgPolyLine_SetData(TVgObject polyLine, const TVgPolyLineData *polyLineData);
VG3D_API TVgStatus VgPolyLine_GetData(TVgObject polyLine, TVgPolyLineData *polyLineData);
VG3D_API TVgStatus VgPolyLine_EmptyData(TVgPolyLineData *polyLineData);
VG3D_API TVgStatus VgPolyLine_GetVertexPosition(TVgObject polyLine, uint32_t index, TVgPoint3D *position);
VG3D_API TVgStatus VgPolyLine_SetVertexPosition(TVgObject polyLine, uint32_t index, const TVgPoint3D *position);
VG3D_API TVgStatus VgPolyLine_GetVertexAttributeSet(TVgObject polyLine, uint32_t index, TVgObject *attributeSet);
VG3D_API TVgStatus VgPolyLine_SetVertexAttributeSet(TVgObject polyLine, uint32_t index, TVgObject attributeSet);
VG3D_API TVgStatus VgPolyLine_GetSegmentAttributeSet(TVgObject polyLine, uint32_t index, TVgObject *attributeSet);
VG3D_API TVgStatus VgPolyLine_SetSegmentAttributeSet(TVgObject polyLine, uint32_t index, TVgObject attributeSet);

/* Polygon -------------------------------------------------------------------- */

/* A closed planar outline of at least three vertices; the last vertex joins
 * back to the first. */
typedef struct TVgPolygonData {
    uint32_t numVertices;
    TVgVertex3D *vertices;
    TVgObject polygonAttributeSet;
} TVgPolygonData;

VG3D_API TVgObject VgPolygon_New(const TVgPolygonData *polygonData);
VG3D_API TVgStatus VgPolygon_Submit(const TVgPolygonData *polygonData, TVgObject view);
VG3D_API TVgStatus VgPolygon_SetData(TVgObject polygon, const TVgPolygonData *polygonData);
VG3D_API TVgStatus VgPolygon_GetData(TVgObject polygon, TVgPolygonData *polygonData);
VG3D_API TVgStatus VgPolygon_EmptyData(TVgPolygonData *polygonData);
VG3D_API TVgStatus VgPolygon_GetVertexPosition(TVgObject polygon, uint32_t index, TVgPoint3D *point);
VG3D_API TVgStatus VgPolygon_SetVertexPosition(TVgObject polygon, uint32_t index, const TVgPoint3D *point);
VG3D_API TVgStatus VgPolygon_GetVertexAttributeSet(TVgObject polygon, uint32_t index, TVgObject *attributeSet);
VG3D_API TVgStatus VgPolygon_SetVertexAttributeSet(TVgObject polygon, uint32_t index, TVgObject attributeSet);

/* Box ------------------------------------------------------------------------ */

/* A parallelepiped: one corner and three edge vectors, with an attribute set
 * per face (faceAttributeSet, when given, holds six entries, each may be
 * NULL) and one for the whole box. */
typedef struct TVgBoxData {
    TVgPoint3D origin;
    TVgVector3D orientation;
    TVgVector3D majorAxis;
    TVgVector3D minorAxis;
    TVgObject *faceAttributeSet;
    TVgObject boxAttributeSet;
} TVgBoxData;

VG3D_API TVgObject VgBox_New(const TVgBoxData *boxData);
VG3D_API TVgStatus VgBox_Submit(const TVgBoxData *boxData, TVgObject view);
VG3D_API TVgStatus VgBox_SetData(TVgObject box, const TVgBoxData *boxData);
VG3D_API TVgStatus VgBox_GetData(TVgObject box, TVgBoxData *boxData);
VG3D_API TVgStatus VgBox_EmptyData(TVgBoxData *boxData);
VG3D_API TVgStatus VgBox_SetOrigin(TVgObject box, const TVgPoint3D *origin);
VG3D_API TVgStatus VgBox_SetOrientation(TVgObject box, const TVgVector3D *orientation);
VG3D_API TVgStatus VgBox_SetMajorAxis(TVgObject box, const TVgVector3D *majorAxis);
VG3D_API TVgStatus VgBox_SetMinorAxis(TVgObject box, const TVgVector3D *minorAxis);
VG3D_API TVgStatus VgBox_GetOrigin(TVgObject box, TVgPoint3D *origin);
VG3D_API TVgStatus VgBox_GetOrientation(TVgObject box, TVgVector3D *orientation);
VG3D_API TVgStatus VgBox_GetMajorAxis(TVgObject box, TVgVector3D *majorAxis);
VG3D_API TVgStatus VgBox_GetMinorAxis(TVgObject box, TVgVector3D *minorAxis);
VG3D_API TVgStatus VgBox_GetFaceAttributeSet(TVgObject box, uint32_t faceIndex, TVgObject *attributeSet);
VG3D_API TVgStatus VgBox_SetFaceAttributeSet(TVgObject box, uint32_t faceIndex, TVgObject attributeSet);

/* Triangle ------------------------------------------------------------------- */

typedef struct TVgTriangleData {
    TVgVertex3D vertices[3];
    TVgObject triangleAttributeSet;
} TVgTriangleData;

VG3D_API TVgObject VgTriangle_New(const TVgTriangleData *triangleData);
VG3D_API TVgStatus VgTriangle_Submit(const TVgTriangleData *triangleData, TVgObject view);
VG3D_API TVgStatus VgTriangle_SetData(TVgObject triangle, const TVgTriangleData *triangleData);
VG3D_API TVgStatus VgTriangle_GetData(TVgObject triangle, TVgTriangleData *triangleData);
VG3D_API TVgStatus VgTriangle_EmptyData(TVgTriangleData *triangleData);
VG3D_API TVgStatus VgTriangle_GetVertexPosition(TVgObject triangle, uint32_t index, TVgPoint3D *point);
VG3D_API TVgStatus VgTriangle_SetVertexPosition(TVgObject triangle, uint32_t index, const TVgPoint3D *point);
VG3D_API TVgStatus VgTriangle_GetVertexAttributeSet(TVgObject triangle, uint32_t index, TVgObject *attributeSet);
VG3D_API TVgStatus VgTriangle_SetVertexAttributeSet(TVgObject triangle, uint32_t index, TVgObject attributeSet);

/* TriMesh -------------------------------------------------------------------- */

#define kVgTriMeshNoTriangle 0xFFFFFFFFu

typedef struct TVgTriMeshTriangleData {
    uint32_t pointIndices[3];
} TVgTriMeshTriangleData;

typedef struct TVgTriMeshEdgeData {
    uint32_t pointIndices[2];
    uint32_t triangleIndices[2]; /* kVgTriMeshNoTriangle where no triangle lies */
} TVgTriMeshEdgeData;

/* One attribute array: a value per triangle, edge or point, packed at the
 * type's element size; a use byte of 0 marks an element without the value
 * (no use array: every element has it; built-in types take none). */
typedef struct TVgTriMeshAttributeData {
    TVgAttributeType attributeType;
    void *data;
    char *attributeUseArray;
} TVgTriMeshAttributeData;

typedef struct TVgTriMeshData {
    TVgObject triMeshAttributeSet;
    uint32_t numTriangles;
    TVgTriMeshTriangleData *triangles;
    uint32_t numTriangleAttributeTypes;
    TVgTriMeshAttributeData *triangleAttributeTypes;
    uint32_t numEdges;
    TVgTriMeshEdgeData *edges;
    uint32_t numEdgeAttributeTypes;
    TVgTriMeshAttributeData *edgeAttributeTypes;
    uint32_t numPoints;
    TVgPoint3D *points;
    uint32_t numVertexAttributeTypes;
    TVgTriMeshAttributeData *vertexAttributeTypes;
    TVgBoundingBox bBox;
} TVgTriMeshData;

VG3D_API TVgObject VgTriMesh_New(const TVgTriMeshData *triMeshData);
VG3D_API TVgStatus VgTriMesh_Submit(const TVgTriMeshData *triMeshData, TVgObject view);
VG3D_API TVgStatus VgTriMesh_SetData(TVgObject triMesh, const TVgTriMeshData *triMeshData);
VG3D_API TVgStatus VgTriMesh_GetData(TVgObject triMesh, TVgTriMeshData *triMeshData);
VG3D_API TVgStatus VgTriMesh_EmptyData(TVgTriMeshData *triMeshData);

/* TriGrid -------------------------------------------------------------------- */

/* numRows x numColumns vertices, row by row; each cell between four
 * neighbours holds two triangles (facets), and the diagonal alternates from
 * cell to cell like the squares of a chessboard. */
typedef struct TVgTriGridData {
    uint32_t numRows; /* at least 2 */
    uint32_t numColumns; /* at least 2 */
    TVgVertex3D *vertices; /* numRows * numColumns, row-major */
    TVgObject *facetAttributeSet; /* 2 (numRows - 1) (numColumns - 1) entries, or NULL for none */
    TVgObject triGridAttributeSet;
} TVgTriGridData;

VG3D_API TVgObject VgTriGrid_New(const TVgTriGridData *triGridData);
VG3D_API TVgStatus VgTriGrid_Submit(const TVgTriGridData *triGridData, TVgObject view);
VG3D_API TVgStatus VgTriGrid_SetData(TVgObject triGrid, const TVgTriGridData *triGridData);
VG3D_API TVgStatus VgTriGrid_GetData(TVgObject triGrid, TVgTriGridData *triGridData);
VG3D_API TVgStatus VgTriGrid_EmptyData(TVgTriGridData *triGridData);
VG3D_API TVgStatus VgTriGrid_GetVertexPosition(TVgObject triGrid, uint32_t rowIndex, uint32_t columnIndex,
                                               TVgPoint3D *position);
VG3D_API TVgStatus VgTriGrid_SetVertexPosition(TVgObject triGrid, uint32_t rowIndex, uint32_t columnIndex,
                                               const TVgPoint3D *position);
VG3D_API TVgStatus VgTriGrid_GetVertexAttributeSet(TVgObject triGrid, uint32_t rowIndex, uint32_t columnIndex,
                                                   TVgObject *attributeSet);
VG3D_API TVgStatus VgTriGrid_SetVertexAttributeSet(TVgObject triGrid, uint32_t rowIndex, uint32_t columnIndex,
                                                   TVgObject attributeSet);
VG3D_API TVgStatus VgTriGrid_GetFacetAttributeSet(TVgObject triGrid, uint32_t faceIndex, TVgObject *facetAttributeSet);
VG3D_API TVgStatus VgTriGrid_SetFacetAttributeSet(TVgObject triGrid, uint32_t faceIndex, TVgObject facetAttributeSet);

/* Polyhedron ----------------------------------------------------------------- */

/* The sides of a polyhedron triangle that carry an edge flag. */
enum {
    kVgPolyhedronEdgeNone = 0,
    kVgPolyhedronEdge01 = 1, /* from vertex 0 to vertex 1 */
    kVgPolyhedronEdge12 = 2,
    kVgPolyhedronEdge20 = 4
};

#define kVgPolyhedronNoTriangle 0xFFFFFFFFu

typedef struct TVgPolyhedronTriangleData {
    uint32_t vertexIndices[3];
    uint32_t edgeFlag; /* kVgPolyhedronEdge01 | kVgPolyhedronEdge12 | kVgPolyhedronEdge20 */
    TVgObject triangleAttributeSet;
} TVgPolyhedronTriangleData;

typedef struct TVgPolyhedronEdgeData {
    uint32_t vertexIndices[2];
    uint32_t triangleIndices[2]; /* kVgPolyhedronNoTriangle where no triangle lies; at least one is a triangle */
    TVgObject edgeAttributeSet;
} TVgPolyhedronEdgeData;

typedef struct TVgPolyhedronData {
    uint32_t numVertices; /* at least 1 */
    TVgVertex3D *vertices;
    uint32_t numEdges; /* may be 0 */
    TVgPolyhedronEdgeData *edges; /* NULL when numEdges is 0 */
    uint32_t numTriangles; /* at least 1 */
    TVgPolyhedronTriangleData *triangles;
    TVgObject polyhedronAttributeSet;
} TVgPolyhedronData;

VG3D_API TVgObject VgPolyhedron_New(const TVgPolyhedronData *polyhedronData);
VG3D_API TVgStatus VgPolyhedron_Submit(const TVgPolyhedronData *polyhedronData, TVgObject view);
VG3D_API TVgStatus VgPolyhedron_SetData(TVgObject polyhedron, const TVgPolyhedronData *polyhedronData);
VG3D_API TVgStatus VgPolyhedron_GetData(TVgObject polyhedron, TVgPolyhedronData *polyhedronData);
VG3D_API TVgStatus VgPolyhedron_EmptyData(TVgPolyhedronData *polyhedronData);
VG3D_API TVgStatus VgPolyhedron_GetVertexPosition(TVgObject polyhedron, uint32_t index, TVgPoint3D *point);
VG3D_API TVgStatus VgPolyhedron_SetVertexPosition(TVgObject polyhedron, uint32_t index, const TVgPoint3D *point);
VG3D_API TVgStatus VgPolyhedron_GetVertexAttributeSet(TVgObject polyhedron, uint32_t index, TVgObject *attributeSet);
VG3D_API TVgStatus VgPolyhedron_SetVertexAttributeSet(TVgObject polyhedron, uint32_t index, TVgObject attributeSet);
VG3D_API TVgStatus VgPolyhedron_GetTriangleData(TVgObject polyhedron, uint32_t triangleIndex,
                                                TVgPolyhedronTriangleData *triangleData);
VG3D_API TVgStatus VgPolyhedron_SetTriangleData(TVgObject polyhedron, uint32_t triangleIndex,
                                                const TVgPolyhedronTriangleData *triangleData);
VG3D_API TVgStatus VgPolyhedron_GetEdgeData(TVgObject polyhedron, uint32_t edgeIndex, TVgPolyhedronEdgeData *edgeData);
VG3D_API TVgStatus VgPolyhedron_SetEdgeData(TVgObject polyhedron, uint32_t edgeIndex,
                                            const TVgPolyhedronEdgeData *edgeData);

/* General polygon -------------------------------------------------------------- */

/* A planar region bounded by one or more closed contours: holes, islands,
 * crossing outlines; what lies inside an odd number of contours is inside.
 * The shape hint is carried, not used. */
typedef uint32_t TVgGeneralPolygonShapeHint;
enum {
    kVgGeneralPolygonShapeHintComplex = 0,
    kVgGeneralPolygonShapeHintConcave = 1,
    kVgGeneralPolygonShapeHintConvex = 2
};

/* A closed contour of at least three vertices. */
typedef struct TVgGeneralPolygonContourData {
    uint32_t numVertices;
    TVgVertex3D *vertices;
} TVgGeneralPolygonContourData;

typedef struct TVgGeneralPolygonData {
    uint32_t numContours;
    TVgGeneralPolygonContourData *contours;
    TVgGeneralPolygonShapeHint shapeHint;
    TVgObject generalPolygonAttributeSet;
} TVgGeneralPolygonData;

VG3D_API TVgObject VgGeneralPolygon_New(const TVgGeneralPolygonData *generalPolygonData);
VG3D_API TVgStatus VgGeneralPolygon_Submit(const TVgGeneralPolygonData *generalPolygonData, TVgObject view);
VG3D_API TVgStatus VgGeneralPolygon_SetData(TVgObject generalPolygon, const TVgGeneralPolygonData *generalPolygonData);
VG3D_API TVgStatus VgGeneralPolygon_GetData(TVgObject generalPolygon, TVgGeneralPolygonData *generalPolygonData);
VG3D_API TVgStatus VgGeneralPolygon_EmptyData(TVgGeneralPolygonData *generalPolygonData);
VG3D_API TVgStatus VgGeneralPolygon_GetVertexPosition(TVgObject generalPolygon, uint32_t contourIndex,
                                                      uint32_t pointIndex, TVgPoint3D *position);
VG3D_API TVgStatus VgGeneralPolygon_SetVertexPosition(TVgObject generalPolygon, uint32_t contourIndex,
                                                      uint32_t pointIndex, const TVgPoint3D *position);
VG3D_API TVgStatus VgGeneralPolygon_GetVertexAttributeSet(TVgObject generalPolygon, uint32_t contourIndex,
                                                          uint32_t pointIndex, TVgObject *attributeSet);
VG3D_API TVgStatus VgGeneralPolygon_SetVertexAttributeSet(TVgObject generalPolygon, uint32_t contourIndex,
                                                          uint32_t pointIndex, TVgObject attributeSet);
VG3D_API TVgStatus VgGeneralPolygon_SetShapeHint(TVgObject generalPolygon, TVgGeneralPolygonShapeHint shapeHint);
VG3D_API TVgStatus VgGeneralPolygon_GetShapeHint(TVgObject generalPolygon, TVgGeneralPolygonShapeHint *shapeHint);

VG_EXTERN_C_END

#endif
