/*
 * What the scene file core asks of the readers and writers of the single
 * object kinds: the label sets they register at library start and the
 * file-only classes they add under 'mtfl'.
 */
#ifndef ZI_IO_OBJECT_IO_H
#define ZI_IO_OBJECT_IO_H

#include "VgGeometry.h"
#include "VgQuadric.h"
#include "VgFile.h"
#include "VgObjectClass.h"
#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Label sets, registered by ZiIO_Init in this order (with the header's and
 * the object lists' among them). */
TVgStatus ZiTransformIO_RegisterLabels(void);
TVgStatus ZiStyleIO_RegisterLabels(void);
TVgStatus ZiElementIO_RegisterLabels(void);
TVgStatus ZiCapsIO_RegisterLabels(void);
TVgStatus ZiLightIO_RegisterLabels(void);
TVgStatus ZiShaderIO_RegisterLabels(void);
TVgStatus ZiTextureIO_RegisterLabels(void);
TVgStatus ZiPolyhedronIO_RegisterLabels(void);
TVgStatus ZiObjectList_RegisterLabels(void);

/* File-only classes, registered by ZiMetafileData_RegisterClasses. */
TVgStatus ZiShaderUVTransform_RegisterClass(void);
TVgStatus ZiGeneralPolygonHint_RegisterClass(void);
TVgStatus ZiGeometryAttributeSetList_RegisterClasses(void);
TVgStatus ZiAttributeArray_RegisterClass(void);
TVgStatus ZiCapsIO_RegisterClasses(void);
TVgStatus ZiCameraIO_RegisterClasses(void);

/* The 'read', 'trvs' and 'writ' answers of an object record's class (NULL
 * for any other code, and for a method it has not). */
TVgXFunctionPointer ZiObjectIO_Methods(TVgXMethodType methodType, TVgXObjectReadMethod read,
                                       TVgXObjectTraverseMethod traverse, TVgXObjectWriteMethod write);

/* The file methods of the object kinds, answered from their classes'
 * metahandlers by kind. */
TVgXFunctionPointer ZiStyleIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType);
TVgXFunctionPointer ZiTransformIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType);
TVgXFunctionPointer ZiLightIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType);
TVgXFunctionPointer ZiCameraIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType);
TVgXFunctionPointer ZiShaderIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType);
TVgXFunctionPointer ZiTextureIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType);
TVgXFunctionPointer ZiGeometryIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType);
TVgXFunctionPointer ZiTriMeshIO_MetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiPolyhedronIO_MetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiMarkerIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType);
TVgXFunctionPointer ZiQuadricIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType);
TVgXFunctionPointer ZiNURBIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType);

/* The cap mask and the cap attribute sets of a geometry being written. */
TVgStatus ZiCapsIO_SubmitCylinder(const TVgCylinderData *cylinderData, TVgObject view);
TVgStatus ZiCapsIO_SubmitCone(const TVgConeData *coneData, TVgObject view);
TVgStatus ZiCapsIO_SubmitEllipsoid(const TVgEllipsoidData *ellipsoidData, TVgObject view);
TVgStatus ZiCapsIO_SubmitTorus(const TVgTorusData *torusData, TVgObject view);

/* The fields of a storage pixmap before its image (textures, pixmap
 * markers). */
TVgStatus ZiStoragePixmapFields_Write(const TVgStoragePixmap *pixmap, TVgObject file);
TVgStatus ZiStoragePixmapFields_Read(TVgStoragePixmap *pixmap, TVgObject file);
/* Whether the fields read make a pixmap an image can be read into: its
 * size, rows, pixel type and pixel size; -28452 with the rule when not. */
TVgBoolean ZiStoragePixmapFields_Check(const TVgStoragePixmap *pixmap);

/* Vertex lists: the points of count vertices; reading leaves each vertex
 * without attribute set. */
TVgStatus ZiVertices_Read(uint32_t count, TVgVertex3D *vertices, TVgObject file);
TVgStatus ZiVertices_Write(uint32_t count, const TVgVertex3D *vertices, TVgObject file);

#ifdef __cplusplus
}
#endif

#endif
