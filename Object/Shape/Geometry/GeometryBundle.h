/*
 * The geometry bundle 'gbdl': an ordered list of geometry objects that
 * stands for one geometry. A geometry that keeps its decomposition as an
 * object (the polyline's lines, the polygon's triangles, and the kinds that
 * decompose the same way) builds a bundle once, keeps it in a slot of its
 * instance data until its next edit, and submits the bundle in its place.
 *
 * No renderer draws a bundle: the view decomposes it into its parts, each
 * submitted as nested geometry, so bounds come from the parts and pick hits
 * belong to the outermost geometry being picked. Bundles are internal; they
 * are never written to scene files nor made through the exported interface.
 *
 * How a geometry kind uses it:
 *
 *     if (p->decomposition == NULL) {           // 'gdcp', retained object
 *         TVgObject bundle = ZiGeometryBundle_New();
 *         ... ZiGeometryBundle_AddGeometry(bundle, part); ZiObject_Dispose(part); ...
 *         p->decomposition = bundle;             // only once it is whole
 *     }
 *     return ZiGeometryBundle_Submit(p->decomposition, view);
 *
 * and every edit of the object calls ZiGeometryBundle_Release(&p->decomposition).
 */
#ifndef ZI_GEOMETRY_BUNDLE_H
#define ZI_GEOMETRY_BUNDLE_H

#include "VgGeometry.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kVgGeometryTypeGeometryBundle = 'gbdl' };

/* The bundle's public record, which its 'peek' answers: the parts in order,
 * one reference to each owned by the bundle; NULL when there are none. */
typedef struct TVgGeometryBundleData {
    int32_t numGeometries;
    TVgObject *geometries;
} TVgGeometryBundleData;

extern TVgXObjectClass ZgGeometryBundleClass;

TVgStatus ZiGeometryBundle_RegisterClass(void);

/* Live, and a geometry of type 'gbdl'. */
TVgBoolean ZiGeometryBundle_IsGeometryBundle(TVgObject object);

/* A new, empty bundle, or NULL when memory runs out. */
TVgObject ZiGeometryBundle_New(void);
/* Appends a new reference to the geometry; the caller keeps its own.
 * Failure (the bundle unchanged) when the array cannot grow. */
TVgStatus ZiGeometryBundle_AddGeometry(TVgObject bundle, TVgObject geometry);
/* Appends a triangle object made from the record (which takes references
 * of its own) to the bundle: the part of the kinds that decompose into
 * triangles. */
TVgStatus ZiGeometryBundle_AddTriangle(TVgObject bundle, const TVgTriangleData *triangleData);
/* The bundle's record. */
const TVgGeometryBundleData *ZiGeometryBundle_GetData(TVgObject bundle);

/* Submits the bundle as one retained geometry, which the view decomposes
 * into its parts. */
TVgStatus ZiGeometryBundle_Submit(TVgObject bundle, TVgObject view);
/* Disposes the bundle held in the slot, if any, and clears the slot: the
 * 'ddcp' of every kind that caches one. */
void ZiGeometryBundle_Release(TVgObject *slot);

/* The bundle's decomposition: each part submitted to the view in order;
 * the first part that fails stops it with failure. */
TVgStatus ZiGeometryBundle_SubmitGeometries(TVgObject bundle, const void *bundleData, TVgObject view);
/* The bundle's pick method for both pick kinds: its parts picked through
 * the view in order (a window-rect pick stops at the first part hit). An
 * empty bundle is a miss. */
TVgStatus ZiGeometryBundle_Pick(TVgObject bundle, const void *bundleData, TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
