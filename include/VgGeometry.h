/*
 * Geometries: the geometry base class (its type codes, the methods a
 * geometry class answers, its attribute set), the vertex record the
 * polygonal kinds share, and the triangle and trimesh records with their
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

VG_EXTERN_C_END

#endif
