/*
 * The wireframe renderer's geometry methods: each takes (view, wfPriv, the
 * geometry object or NULL in immediate mode, its data record) and answers
 * success whenever it finishes, also when it draws nothing.
 */
#ifndef ZI_WF_GEOMETRY_H
#define ZI_WF_GEOMETRY_H

#include "VgGeometry.h"

#include "Object/Renderer/WF/WireFrame.h"
#include "Object/Shape/Geometry/Marker.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Draws each kind of geometry in wireframe through Submit methods of one common shape, with the
   renderer's private record passed untyped as wfPriv. Trimeshes and polyhedra also have separate
   steps: a transform fills an array of TVgWireFrameDCVertex, and edge or point drawing works from
   such device points and clip codes, so the transform has to come first. */
TVgStatus ZiWFPoint_Submit(TVgObject view, void *wfPriv, TVgObject point, const TVgPointData *pointData);
TVgStatus ZiWFLine_Submit(TVgObject view, void *wfPriv, TVgObject line, const TVgLineData *lineData);
TVgStatus ZiWFPolyLine_Submit(TVgObject view, void *wfPriv, TVgObject polyLine, const TVgPolyLineData *polyLineData);
TVgStatus ZiWFPolygon_Submit(TVgObject view, void *wfPriv, TVgObject polygon, const TVgPolygonData *polygonData);
TVgStatus ZiWFTriangle_Submit(TVgObject view, void *wfPriv, TVgObject triangle, const TVgTriangleData *triangleData);

/* Contours share one plane and colour but reserve pipeline arrays one by one: from zero capacity,
   contours of 4, 10 and 6 vertices allocate twice, and the third reuses the room for 10. Answers
   kVgFailure when a reservation fails. */
TVgStatus ZiWFGeneralPolygon_Submit(TVgObject view, void *wfPriv, TVgObject generalPolygon,
                                    const TVgGeneralPolygonData *generalPolygonData);

TVgStatus ZiWFTriMesh_Submit(TVgObject view, void *wfPriv, TVgObject triMesh, const TVgTriMeshData *triMeshData);
/* No capacity is passed, so the buffer must already have room for the vertices written. The shared
   ZiWFEdge_TransformPoints answers 0 when no code is set or none was asked for, 1 when all
   vertices share an outside bit, and 2 otherwise. */
uint32_t ZiWFTriMesh_TransformPoints(const TVgTriMeshData *triMesh, const TVgWFRenderInfo *renderInfo,
                                     TVgWireFrameDCVertex *buffer, TVgBoolean computeClipCodes);
TVgStatus ZiWFTriMesh_DrawEdges(TVgWireFramePrivate *wfPriv, const TVgTriMeshData *triMesh,
                                const TVgWFRenderInfo *renderInfo, uint32_t styleFlags);
TVgStatus ZiWFTriMesh_DrawPoints(TVgWireFramePrivate *wfPriv, const TVgTriMeshData *triMesh,
                                 const TVgWFRenderInfo *renderInfo, uint32_t styleFlags);

TVgStatus ZiWFPolyhedron_Submit(TVgObject view, void *wfPriv, TVgObject polyhedron,
                                const TVgPolyhedronData *polyhedronData);
uint32_t ZiWFPolyhedron_TransformVertices(const TVgPolyhedronData *polyhedronData, const TVgWFRenderInfo *renderInfo,
                                          TVgWireFrameDCVertex *deviceVertices, TVgBoolean computeClipCodes);
TVgStatus ZiWFPolyhedron_DrawEdges(TVgWireFramePrivate *wfPriv, const TVgPolyhedronData *polyhedronData,
                                   const TVgWFRenderInfo *renderInfo, uint32_t styleFlags);
/* In the point form of ZiWFEdge_Draw, an edge with one end outside the volume yields at most the
   inside end. */
TVgStatus ZiWFPolyhedron_DrawPoints(TVgWireFramePrivate *wfPriv, const TVgPolyhedronData *polyhedronData,
                                    const TVgWFRenderInfo *renderInfo, uint32_t styleFlags);

TVgStatus ZiWFMarker_Submit(TVgObject view, void *wfPriv, TVgObject geometry, const TVgMarkerData *markerData);
TVgStatus ZiWFPixmapMarker_Submit(TVgObject view, void *wfPriv, TVgObject geometry,
                                  const TVgPixmapMarkerData *pixmapMarkerData);

#ifdef __cplusplus
}
#endif

#endif
