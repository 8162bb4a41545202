/*
 * The general polygon triangulator: the triangles that cover exactly the
 * even-odd region of one or more contours, in one process-wide list that
 * the general polygon's decomposition and the mesh's face cache read. The
 * contours are projected onto the coordinate plane their normal faces most,
 * made into rings of working nodes, freed of crossings and nested
 * (GeneralPolygonCrossings.cpp), and swept by increasing v, cutting ears
 * off the chains of nodes the sweep has passed.
 */
#ifndef ZI_GEOMETRY_GENERAL_POLYGON_TRIANGULATOR_H
#define ZI_GEOMETRY_GENERAL_POLYGON_TRIANGULATOR_H

#include "VgGeometry.h"

/* Its callers submit general polygons as well as triangulating them. */
#include "Object/Shape/Geometry/Linear/GeneralPolygon.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Three vertex pointers per triangle, each into the caller's contours or at
 * a vertex the triangulator added at a crossing (with an attribute set of
 * its own); status is failure when the triangulation was cut short, so a
 * caller never keeps part of a region as the whole of it. Valid until the
 * next call without append, or until the buffers are freed. */
typedef struct TVgTriangleList {
    uint32_t numTriangles;
    TVgVertex3D **vertices;
    uint32_t numAddedVertices;
    TVgVertex3D **addedVertices;
    TVgStatus status;
} TVgTriangleList;

/* Without append the previous list and its added vertices are released
 * first; with append the new triangles follow the old ones. The shape hint
 * is not read. Calls must not overlap. */
TVgTriangleList *ZiGeneralPolygon_ComputeTriangles(const TVgGeneralPolygonData *data, TVgBoolean append);
/* Frees every buffer the triangulator keeps from call to call. */
TVgStatus ZiGeneralPolygon_FreeTriangulationBuffers(void);

/* The working records, shared by the sweep and the crossings pass. ------- */

typedef struct TVgTriangulatorNode {
    TVgVertex3D *vertex;
    float u, v; /* in the projection plane */
    struct TVgTriangulatorNode *prev, *next; /* the ring */
    struct TVgTriangulatorNode *sweepNext; /* the list of all nodes */
    int32_t mark;
    struct TVgTriangulatorNode *pair; /* scratch of the touching pass: the new prev */
} TVgTriangulatorNode;

typedef struct TVgTriangulatorChain {
    TVgTriangulatorNode *apex;
    TVgTriangulatorNode **nodes; /* in ring order, either direction */
    uint32_t count, capacity;
    struct TVgTriangulatorChain *next; /* the active list, or the free list */
} TVgTriangulatorChain;

typedef struct TVgTriangulatorContour {
    TVgTriangulatorNode *first;
    float area; /* negative for a counter-clockwise ring */
    float sampleU, sampleV; /* a point inside the ring */
    struct TVgTriangulatorContour *sibling, *children;
    struct TVgTriangulatorContour *parent; /* so the tree is walked without recursion */
} TVgTriangulatorContour;

/* The nodes of one call: the list (head first) and its length. */
typedef struct TVgTriangulatorNodes {
    TVgTriangulatorNode *head;
    uint32_t count;
} TVgTriangulatorNodes;
extern TVgTriangulatorNodes ZgTriangulatorNodes;
/* The list the triangles and the added vertices go into. */
extern TVgTriangleList ZgTriangleList;

#define ZcTriangulatorTolerance 1e-5f
#define ZcTriangulatorPi 3.1415927f

TVgTriangulatorNode *ZiGeneralPolygonTri_NewNode(void);
TVgBoolean ZiGeneralPolygonTri_Coincide(const TVgTriangulatorNode *a, const TVgTriangulatorNode *b);
/* An angle step wrapped into [-pi, pi]. */
float ZiGeneralPolygonTri_Wrap(float step);

/* Crossings and nesting. A failed allocation answers failure (or NULL). */
TVgStatus ZiGeneralPolygonTri_ResolveCrossings(TVgObject attributeSet, uint32_t *count);
TVgStatus ZiGeneralPolygonTri_NestContours(void);
/* After nesting, with the node list in sweep order: where nodes of one or
 * more rings lie on one point (a crossing relinked, a hole touching its
 * outline, two pieces of the region meeting at a corner), their ways in and
 * out are paired so that the corner of every node is one piece of the
 * region and holds no other edge of the point, as the sweep needs. */
void ZiGeneralPolygonTri_PairTouchingNodes(void);
TVgVertex3D *ZiGeneralPolygonTri_AddVertex(TVgObject attributeSet, const TVgTriangulatorNode *a,
                                           const TVgTriangulatorNode *b, float t);
void ZiGeneralPolygonTri_FreeAddedVertices(void);
void ZiGeneralPolygonTri_FreeCrossingBuffers(void);
TVgBoolean ZiGeneralPolygonTri_PointInRing(const TVgTriangulatorNode *node, float u, float v);
void ZiGeneralPolygonTri_OrientContours(TVgTriangulatorContour *list, int32_t sign);

/* The sweep's pieces, reachable by tests. */
TVgBoolean ZiGeneralPolygonTri_NodeComesAfter(const TVgTriangulatorNode *a, const TVgTriangulatorNode *b);
TVgBoolean ZiGeneralPolygonTri_IsReflex(const TVgTriangulatorNode *a, const TVgTriangulatorNode *b,
                                        const TVgTriangulatorNode *c);
/* Whether X lies in the region swept so far by the chain N0..Nk. */
TVgBoolean ZiGeneralPolygonTri_ChainHolds(const TVgTriangulatorChain *chain, const TVgTriangulatorNode *x);

#ifdef __cplusplus
}
#endif

#endif
