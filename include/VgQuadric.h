/*
 * The conics and quadrics: the cylinder, cone, disk, ellipse, ellipsoid and
 * torus, each given by an origin and radius vectors, with the end caps of
 * the kinds that have them, their records and their exported functions.
 * They are drawn, bounded and picked through the trimeshes (the ellipse:
 * the polyline) they decompose into.
 */
#ifndef VG_QUADRIC_H
#define VG_QUADRIC_H

#include "VgGeometry.h"

VG_EXTERN_C_BEGIN

/* Which ends of a cylinder or cone are closed. The interior bit is kept in
 * records read from scene files; the exports refuse it. */
typedef uint32_t TVgEndCapMasks;
enum {
    kVgEndCapNone = 0,
    kVgEndCapMaskTop = 1,
    kVgEndCapMaskBottom = 2,
    kVgEndCapMaskInterior = 4
};

/* Cylinder ------------------------------------------------------------------- */

/* P(u, v) = origin + cos(2 pi u) majorRadius + sin(2 pi u) minorRadius
 * + v orientation. The limits must be 0, 1, 0, 1 on creation and are never
 * used: a cylinder is always whole. */
typedef struct TVgCylinderData {
    TVgPoint3D origin;
    TVgVector3D orientation;
    TVgVector3D majorRadius;
    TVgVector3D minorRadius;
    float uMin, uMax, vMin, vMax;
    TVgEndCapMasks caps;
    TVgObject interiorAttributeSet;
    TVgObject topAttributeSet;
    TVgObject faceAttributeSet;
    TVgObject bottomAttributeSet;
    TVgObject cylinderAttributeSet;
} TVgCylinderData;

VG3D_API TVgObject VgCylinder_New(const TVgCylinderData *cylinderData);
VG3D_API TVgStatus VgCylinder_Submit(const TVgCylinderData *cylinderData, TVgObject view);
VG3D_API TVgStatus VgCylinder_SetData(TVgObject cylinder, const TVgCylinderData *cylinderData);
VG3D_API TVgStatus VgCylinder_GetData(TVgObject cylinder, TVgCylinderData *cylinderData);
VG3D_API TVgStatus VgCylinder_SetOrigin(TVgObject cylinder, const TVgPoint3D *origin);
VG3D_API TVgStatus VgCylinder_SetOrientation(TVgObject cylinder, const TVgVector3D *orientation);
VG3D_API TVgStatus VgCylinder_SetMajorRadius(TVgObject cylinder, const TVgVector3D *majorRadius);
VG3D_API TVgStatus VgCylinder_SetMinorRadius(TVgObject cylinder, const TVgVector3D *minorRadius);
VG3D_API TVgStatus VgCylinder_GetOrigin(TVgObject cylinder, TVgPoint3D *origin);
VG3D_API TVgStatus VgCylinder_GetOrientation(TVgObject cylinder, TVgVector3D *orientation);
VG3D_API TVgStatus VgCylinder_GetMajorRadius(TVgObject cylinder, TVgVector3D *majorRadius);
VG3D_API TVgStatus VgCylinder_GetMinorRadius(TVgObject cylinder, TVgVector3D *minorRadius);
VG3D_API TVgStatus VgCylinder_SetCaps(TVgObject cylinder, TVgEndCapMasks caps);
VG3D_API TVgStatus VgCylinder_GetCaps(TVgObject cylinder, TVgEndCapMasks *caps);
VG3D_API TVgStatus VgCylinder_SetTopAttributeSet(TVgObject cylinder, TVgObject topAttributeSet);
VG3D_API TVgStatus VgCylinder_SetFaceAttributeSet(TVgObject cylinder, TVgObject faceAttributeSet);
VG3D_API TVgStatus VgCylinder_SetBottomAttributeSet(TVgObject cylinder, TVgObject bottomAttributeSet);
VG3D_API TVgStatus VgCylinder_GetTopAttributeSet(TVgObject cylinder, TVgObject *topAttributeSet);
VG3D_API TVgStatus VgCylinder_GetFaceAttributeSet(TVgObject cylinder, TVgObject *faceAttributeSet);
VG3D_API TVgStatus VgCylinder_GetBottomAttributeSet(TVgObject cylinder, TVgObject *bottomAttributeSet);
VG3D_API TVgStatus VgCylinder_EmptyData(TVgCylinderData *cylinderData);

/* Cone ----------------------------------------------------------------------- */

/* An elliptic cone from the base (origin, the two radii) to the apex
 * origin + orientation; only the bottom cap is ever drawn. */
typedef struct TVgConeData {
    TVgPoint3D origin;
    TVgVector3D orientation;
    TVgVector3D majorRadius;
    TVgVector3D minorRadius;
    float uMin, uMax, vMin, vMax;
    TVgEndCapMasks caps;
    TVgObject interiorAttributeSet;
    TVgObject faceAttributeSet;
    TVgObject bottomAttributeSet;
    TVgObject coneAttributeSet;
} TVgConeData;

VG3D_API TVgObject VgCone_New(const TVgConeData *coneData);
VG3D_API TVgStatus VgCone_Submit(const TVgConeData *coneData, TVgObject view);
VG3D_API TVgStatus VgCone_SetData(TVgObject cone, const TVgConeData *coneData);
VG3D_API TVgStatus VgCone_GetData(TVgObject cone, TVgConeData *coneData);
VG3D_API TVgStatus VgCone_SetOrigin(TVgObject cone, const TVgPoint3D *origin);
VG3D_API TVgStatus VgCone_SetOrientation(TVgObject cone, const TVgVector3D *orientation);
VG3D_API TVgStatus VgCone_SetMajorRadius(TVgObject cone, const TVgVector3D *majorRadius);
VG3D_API TVgStatus VgCone_SetMinorRadius(TVgObject cone, const TVgVector3D *minorRadius);
VG3D_API TVgStatus VgCone_GetOrigin(TVgObject cone, TVgPoint3D *origin);
VG3D_API TVgStatus VgCone_GetOrientation(TVgObject cone, TVgVector3D *orientation);
VG3D_API TVgStatus VgCone_GetMajorRadius(TVgObject cone, TVgVector3D *majorRadius);
VG3D_API TVgStatus VgCone_GetMinorRadius(TVgObject cone, TVgVector3D *minorRadius);
VG3D_API TVgStatus VgCone_SetCaps(TVgObject cone, TVgEndCapMasks caps);
VG3D_API TVgStatus VgCone_GetCaps(TVgObject cone, TVgEndCapMasks *caps);
VG3D_API TVgStatus VgCone_SetBottomAttributeSet(TVgObject cone, TVgObject bottomAttributeSet);
VG3D_API TVgStatus VgCone_GetBottomAttributeSet(TVgObject cone, TVgObject *bottomAttributeSet);
VG3D_API TVgStatus VgCone_SetFaceAttributeSet(TVgObject cone, TVgObject faceAttributeSet);
VG3D_API TVgStatus VgCone_GetFaceAttributeSet(TVgObject cone, TVgObject *faceAttributeSet);
VG3D_API TVgStatus VgCone_EmptyData(TVgConeData *coneData);

/* Disk ----------------------------------------------------------------------- */

/* A flat elliptic disk facing along majorRadius x minorRadius. */
typedef struct TVgDiskData {
    TVgPoint3D origin;
    TVgVector3D majorRadius;
    TVgVector3D minorRadius;
    float uMin, uMax, vMin, vMax;
    TVgObject diskAttributeSet;
} TVgDiskData;

VG3D_API TVgObject VgDisk_New(const TVgDiskData *diskData);
VG3D_API TVgStatus VgDisk_Submit(const TVgDiskData *diskData, TVgObject view);
VG3D_API TVgStatus VgDisk_SetData(TVgObject disk, const TVgDiskData *diskData);
VG3D_API TVgStatus VgDisk_GetData(TVgObject disk, TVgDiskData *diskData);
VG3D_API TVgStatus VgDisk_SetOrigin(TVgObject disk, const TVgPoint3D *origin);
VG3D_API TVgStatus VgDisk_SetMajorRadius(TVgObject disk, const TVgVector3D *majorRadius);
VG3D_API TVgStatus VgDisk_SetMinorRadius(TVgObject disk, const TVgVector3D *minorRadius);
VG3D_API TVgStatus VgDisk_GetOrigin(TVgObject disk, TVgPoint3D *origin);
VG3D_API TVgStatus VgDisk_GetMajorRadius(TVgObject disk, TVgVector3D *majorRadius);
VG3D_API TVgStatus VgDisk_GetMinorRadius(TVgObject disk, TVgVector3D *minorRadius);
VG3D_API TVgStatus VgDisk_EmptyData(TVgDiskData *diskData);

/* Ellipse -------------------------------------------------------------------- */

/* P(t) = origin + cos(2 pi t) majorRadius + sin(2 pi t) minorRadius for t
 * from uMin to uMax, in turns; uMin >= uMax runs up through 1. */
typedef struct TVgEllipseData {
    TVgPoint3D origin;
    TVgVector3D majorRadius;
    TVgVector3D minorRadius;
    float uMin, uMax;
    TVgObject ellipseAttributeSet;
} TVgEllipseData;

VG3D_API TVgObject VgEllipse_New(const TVgEllipseData *ellipseData);
VG3D_API TVgStatus VgEllipse_Submit(const TVgEllipseData *ellipseData, TVgObject view);
VG3D_API TVgStatus VgEllipse_SetData(TVgObject ellipse, const TVgEllipseData *ellipseData);
VG3D_API TVgStatus VgEllipse_GetData(TVgObject ellipse, TVgEllipseData *ellipseData);
VG3D_API TVgStatus VgEllipse_SetOrigin(TVgObject ellipse, const TVgPoint3D *origin);
VG3D_API TVgStatus VgEllipse_SetMajorRadius(TVgObject ellipse, const TVgVector3D *majorRadius);
VG3D_API TVgStatus VgEllipse_SetMinorRadius(TVgObject ellipse, const TVgVector3D *minorRadius);
VG3D_API TVgStatus VgEllipse_GetOrigin(TVgObject ellipse, TVgPoint3D *origin);
VG3D_API TVgStatus VgEllipse_GetMajorRadius(TVgObject ellipse, TVgVector3D *majorRadius);
VG3D_API TVgStatus VgEllipse_GetMinorRadius(TVgObject ellipse, TVgVector3D *minorRadius);
VG3D_API TVgStatus VgEllipse_EmptyData(TVgEllipseData *ellipseData);

/* Ellipsoid ------------------------------------------------------------------ */

/* From the pole origin - orientation (v = 0) through the equator of the
 * two radii to the pole origin + orientation (v = 1). */
typedef struct TVgEllipsoidData {
    TVgPoint3D origin;
    TVgVector3D orientation;
    TVgVector3D majorRadius;
    TVgVector3D minorRadius;
    float uMin, uMax, vMin, vMax;
    TVgEndCapMasks caps;
    TVgObject interiorAttributeSet;
    TVgObject ellipsoidAttributeSet;
} TVgEllipsoidData;

VG3D_API TVgObject VgEllipsoid_New(const TVgEllipsoidData *ellipsoidData);
VG3D_API TVgStatus VgEllipsoid_Submit(const TVgEllipsoidData *ellipsoidData, TVgObject view);
VG3D_API TVgStatus VgEllipsoid_SetData(TVgObject ellipsoid, const TVgEllipsoidData *ellipsoidData);
VG3D_API TVgStatus VgEllipsoid_GetData(TVgObject ellipsoid, TVgEllipsoidData *ellipsoidData);
VG3D_API TVgStatus VgEllipsoid_SetOrigin(TVgObject ellipsoid, const TVgPoint3D *origin);
VG3D_API TVgStatus VgEllipsoid_SetOrientation(TVgObject ellipsoid, const TVgVector3D *orientation);
VG3D_API TVgStatus VgEllipsoid_SetMajorRadius(TVgObject ellipsoid, const TVgVector3D *majorRadius);
VG3D_API TVgStatus VgEllipsoid_SetMinorRadius(TVgObject ellipsoid, const TVgVector3D *minorRadius);
VG3D_API TVgStatus VgEllipsoid_GetOrigin(TVgObject ellipsoid, TVgPoint3D *origin);
VG3D_API TVgStatus VgEllipsoid_GetOrientation(TVgObject ellipsoid, TVgVector3D *orientation);
VG3D_API TVgStatus VgEllipsoid_GetMajorRadius(TVgObject ellipsoid, TVgVector3D *majorRadius);
VG3D_API TVgStatus VgEllipsoid_GetMinorRadius(TVgObject ellipsoid, TVgVector3D *minorRadius);
VG3D_API TVgStatus VgEllipsoid_EmptyData(TVgEllipsoidData *ellipsoidData);

/* Torus ---------------------------------------------------------------------- */

/* With R(u) = cos(2 pi u) majorRadius + sin(2 pi u) minorRadius and
 * b = ratio |orientation| / |majorRadius|:
 * P(u, v) = origin + (1 - b cos(2 pi v)) R(u) - sin(2 pi v) orientation. */
typedef struct TVgTorusData {
    TVgPoint3D origin;
    TVgVector3D orientation;
    TVgVector3D majorRadius;
    TVgVector3D minorRadius;
    float ratio;
    float uMin, uMax, vMin, vMax;
    TVgEndCapMasks caps;
    TVgObject interiorAttributeSet;
    TVgObject torusAttributeSet;
} TVgTorusData;

VG3D_API TVgObject VgTorus_New(const TVgTorusData *torusData);
VG3D_API TVgStatus VgTorus_Submit(const TVgTorusData *torusData, TVgObject view);
VG3D_API TVgStatus VgTorus_SetData(TVgObject torus, const TVgTorusData *torusData);
VG3D_API TVgStatus VgTorus_GetData(TVgObject torus, TVgTorusData *torusData);
VG3D_API TVgStatus VgTorus_SetOrigin(TVgObject torus, const TVgPoint3D *origin);
VG3D_API TVgStatus VgTorus_SetOrientation(TVgObject torus, const TVgVector3D *orientation);
VG3D_API TVgStatus VgTorus_SetMajorRadius(TVgObject torus, const TVgVector3D *majorRadius);
VG3D_API TVgStatus VgTorus_SetMinorRadius(TVgObject torus, const TVgVector3D *minorRadius);
VG3D_API TVgStatus VgTorus_GetOrigin(TVgObject torus, TVgPoint3D *origin);
VG3D_API TVgStatus VgTorus_GetOrientation(TVgObject torus, TVgVector3D *orientation);
VG3D_API TVgStatus VgTorus_GetMajorRadius(TVgObject torus, TVgVector3D *majorRadius);
VG3D_API TVgStatus VgTorus_GetMinorRadius(TVgObject torus, TVgVector3D *minorRadius);
VG3D_API TVgStatus VgTorus_SetRatio(TVgObject torus, float ratio);
VG3D_API TVgStatus VgTorus_GetRatio(TVgObject torus, float *ratio);
VG3D_API TVgStatus VgTorus_EmptyData(TVgTorusData *torusData);

VG_EXTERN_C_END

#endif
