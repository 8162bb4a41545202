/*
 * The geometry base class 'gmtr': the class-level record every geometry
 * class keeps of its decomposition, bounding, pick and attribute-set
 * methods, the inherited submit, the type and attribute-set queries, the
 * bounding fallbacks, and the registration of every geometry class.
 */
#ifndef ZI_GEOMETRY_H
#define ZI_GEOMETRY_H

#include "VgGeometry.h"

#include "Object/Object.h"
#include "Utility/MethodTable.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The geometry level's class data of every class at or below 'gmtr'. */
typedef struct TVgGeometryClassPrivate {
    TVgXGeometryDataMethod getDecomposition;
    TVgXGeometryDeleteDecompositionMethod deleteDecomposition;
    TVgXGeometryDataMethod boundingBox;
    TVgXGeometryDataMethod boundingSphere;
    TVgXMetaHandler pickMetaHandler;
    TVgMethodTable *pickMethodTable; /* at each pick kind's sibling index */
    TVgXMetaHandler convertMetaHandler;
    TVgMethodTable *convertMethodTable;
    TVgXGeometryGetAttributeSetMethod getAttributeSet;
    TVgXGeometrySetAttributeSetMethod setAttributeSet;
    TVgXObjectClass *global; /* the built-in kind's class global, cleared when the class goes; else NULL */
} TVgGeometryClassPrivate;

extern TVgXObjectClass ZgGeometryClass;

TVgStatus ZiGeometry_RegisterClass(void);
TVgXFunctionPointer ZiGeometry_MetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiGeometry_VirtualMetaHandler(TVgXMethodType methodType);
TVgStatus ZiGeometryClass_Register(TVgXObjectClass objectClass, void *classPrivate);
void ZiGeometryClass_Unregister(TVgXObjectClass objectClass, void *classPrivate);
TVgStatus ZiGeometryClass_AddPickMethod(TVgXObjectClass geometryClass, TVgXObjectClass pickClass);
void ZiGeometryClass_RemovePickMethod(TVgXObjectClass geometryClass, TVgXObjectClass pickClass);
/* Names the global that holds the class; unregistering the class clears
 * it. */
void ZiGeometryClass_SetGlobal(TVgXObjectClass objectClass, TVgXObjectClass *global);

/* The geometry-level record of a class at or below 'gmtr', else NULL. */
TVgGeometryClassPrivate *ZiGeometryClass_GetPrivate(TVgXObjectClass objectClass);
/* The class's pick method for a pick kind's sibling index, or NULL. */
TVgXGeometryDataMethod ZiGeometryClass_GetPickMethod(TVgXObjectClass geometryClass, int32_t pickIndex);

/* True for an object with both signatures whose path has 'shap' at depth 1
 * and 'gmtr' at depth 2. */
TVgBoolean ZiGeometry_IsGeometry(TVgObject object);
/* The type directly below 'gmtr'; -28473 and 0 outside the geometry class. */
TVgObjectType ZiGeometry_GetType(TVgObject geometry);
TVgObjectType ZiGeometryClass_GetType(TVgXObjectClass objectClass);
TVgXObjectClass ZiGeometry_FindClassByType(TVgObjectType type);

/* -28464 naming the class when it has no such method. */
TVgStatus ZiGeometry_GetAttributeSet(TVgObject geometry, TVgObject *attributeSet);
TVgStatus ZiGeometry_SetAttributeSet(TVgObject geometry, TVgObject attributeSet);
/* The attach method of a scene file: an attribute set that follows a
 * geometry becomes its attribute set. */
TVgStatus ZiGeometry_AttachAttributeSet(TVgObject attributeSet, TVgObject geometry);

TVgStatus ZiGeometry_Submit(TVgObject geometry, TVgObject view);
/* A geometry in a pick or a bound: its class's method for the loop (the
 * pick kind's at its sibling index, the bounding box's or sphere's), its
 * kind's where a frame of the view draws it as its kind, or else the
 * decomposition of the class it is served as; refused with -28488 naming
 * its class where there is none. */
TVgStatus ZiGeometry_SubmitPick(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData,
                                TVgObject view, int32_t pickIndex);
TVgStatus ZiGeometry_SubmitBoundingBox(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData,
                                       TVgObject view);
TVgStatus ZiGeometry_SubmitBoundingSphere(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData,
                                          TVgObject view);

/* The geometry classes, registered by ZiGeometry_RegisterClass in this
 * order. */
TVgStatus ZiBox_RegisterClass(void);
TVgStatus ZiFullDecomp_RegisterClass(void);
TVgStatus ZiGeneralPolygon_RegisterClass(void);
TVgStatus ZiGeometryBundle_RegisterClass(void);
TVgStatus ZiLine_RegisterClass(void);
TVgStatus ZiMarker_RegisterClass(void);
TVgStatus ZiPixmapMarker_RegisterClass(void);
TVgStatus ZiMesh_RegisterClass(void);
TVgStatus ZiNURBCurve_RegisterClass(void);
TVgStatus ZiNURBPatch_RegisterClass(void);
TVgStatus ZiPoint_RegisterClass(void);
TVgStatus ZiPolygon_RegisterClass(void);
TVgStatus ZiTriangle_RegisterClass(void);
TVgStatus ZiTriGrid_RegisterClass(void);
TVgStatus ZiPolyLine_RegisterClass(void);
TVgStatus ZiCone_RegisterClass(void);
TVgStatus ZiCylinder_RegisterClass(void);
TVgStatus ZiDisk_RegisterClass(void);
TVgStatus ZiEllipse_RegisterClass(void);
TVgStatus ZiEllipsoid_RegisterClass(void);
TVgStatus ZiPolyhedron_RegisterClass(void);
TVgStatus ZiTorus_RegisterClass(void);
TVgStatus ZiTriMesh_RegisterClass(void);

#ifdef __cplusplus
}
#endif

#endif
