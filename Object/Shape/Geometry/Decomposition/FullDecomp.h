/*
 * The full decomposition 'fldc': a surface already broken into triangles
 * over shared vertices, grouped by the faces they came from, with each
 * vertex's shading attributes resolved to pointers once, when it is built.
 * The mesh keeps one as its decomposition; renderers that know the class
 * read the record, the others get its triangles. Its picks are in
 * FullDecompPick.cpp.
 */
#ifndef ZI_GEOMETRY_FULL_DECOMP_H
#define ZI_GEOMETRY_FULL_DECOMP_H

#include "VgGeometry.h"

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgFullDecompTriangle {
    uint32_t vertexIndices[3];
    TVgObject attributeSet; /* the face's set, or NULL */
    uint32_t firstOfFace; /* 1 on a face's first triangle, whose plane is the next of planes */
} TVgFullDecompTriangle;

/* The attribute pointers of a vertex point into its set, its face's set or
 * the record's defaults; a NULL diffuseColor marks it unresolved. */
typedef struct TVgFullDecompVertex {
    TVgPoint3D *point; /* into the mesh's vertices or the record's points */
    TVgVector3D *normal;
    TVgColorRGB *diffuseColor;
    TVgColorRGB *specularColor;
    TVgColorRGB *transparencyColor;
    TVgParam2D *uv; /* the shading uv, else the surface uv */
    float *ambientCoefficient;
    float *specularControl;
    TVgSwitch *highlightState;
    TVgObject attributeSet;
} TVgFullDecompVertex;

typedef struct TVgFullDecompEdge {
    TVgObject attributeSet;
    uint32_t reserved; /* 0 */
    uint32_t vertexIndices[2];
    uint32_t triangleIndices[2]; /* the first triangle of the faces beside it; -1 for none */
    uint32_t planeIndices[2];
} TVgFullDecompEdge;

typedef struct TVgFullDecompData {
    TVgObject attributeSet; /* of the geometry decomposed */
    uint32_t editIndex; /* the latest attribute-set edit index when the attributes were resolved */
    uint32_t nTriangles;
    TVgFullDecompTriangle *triangles;
    uint32_t nVertices;
    TVgFullDecompVertex *vertices;
    uint32_t nEdges;
    TVgFullDecompEdge *edges;
    uint32_t nPoints;
    TVgPoint3D *points; /* positions the triangulation of the faces added */
    uint32_t nPlanes;
    TVgPlaneEquation *planes; /* one per face, in face order */
    uint32_t nPointAttributeSets;
    TVgObject *pointAttributeSets; /* one per added point, NULL allowed */
    /* What vertices without their own value point at; a renderer writes the
     * current state into them before it draws. */
    TVgColorRGB defaultDiffuseColor, defaultSpecularColor, defaultTransparencyColor;
    float defaultAmbientCoefficient, defaultSpecularControl;
    uint32_t defaultHighlightState;
    TVgBoolean hasVertexNormals;
    TVgBoolean boundsValid;
    TVgPoint3D boundingCorners[8]; /* z changing fastest, then y, then x */
} TVgFullDecompData;

typedef struct TVgFullDecompPrivate {
    TVgFullDecompData *data; /* owned */
    TVgObject decomposition; /* never filled */
} TVgFullDecompPrivate;

extern TVgXObjectClass ZgFullDecompClass;

TVgStatus ZiFullDecomp_RegisterClass(void);

/* An object and its record with cleared arrays of the counts; NULL (and
 * nothing left behind) when either cannot be made. */
TVgObject ZiFullDecomp_New(uint32_t nTriangles, uint32_t nVertices, uint32_t nPoints, uint32_t nEdges, uint32_t nPlanes,
                           uint32_t nPointAttributeSets);
TVgFullDecompData *ZiFullDecompData_New(uint32_t nTriangles, uint32_t nVertices, uint32_t nPoints, uint32_t nEdges,
                                        uint32_t nPlanes, uint32_t nPointAttributeSets);
/* Releases every reference the record holds, its arrays and the record. */
void ZiFullDecompData_Delete(TVgFullDecompData *fullDecomp);
TVgFullDecompData *ZiFullDecomp_GetData(TVgObject fullDecomp);

TVgStatus ZiFullDecompVertex_ClearDiffuseColor(TVgFullDecompVertex *vertex);
/* The face planes (when the record has none), the vertices split where
 * faces need different shading, every vertex's attribute pointers and the
 * bounds; failure when a vertex index is out of range or memory runs out. */
TVgStatus ZiFullDecomp_BuildVertexAttributes(TVgFullDecompData *fullDecomp);
TVgStatus ZiFullDecomp_UpdateAttributeEditIndex(TVgObject fullDecomp);

/* One triangle per triangle, each with the record's set under its face's. */
TVgStatus ZiFullDecomp_SubmitTriangles(TVgObject fullDecomp, const void *fullDecompData, TVgObject view);
TVgStatus ZiFullDecomp_PickWindowPoint(TVgObject fullDecomp, const void *fullDecompData, TVgObject view);
TVgStatus ZiFullDecomp_PickWindowRect(TVgObject fullDecomp, const void *fullDecompData, TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
