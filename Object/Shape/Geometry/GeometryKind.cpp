/*
 * The class part of every geometry kind: registration into its global, and
 * the guard of a global whose class has been unregistered.
 */
#include "Object/Shape/Geometry/GeometryKind.h"

#include "VgErrors.h"

#include "Object/Object.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"

extern "C" {

TVgStatus ZiGeometryKind_Register(TVgXObjectClass *global, TVgObjectType type, const char *name,
                                  TVgXMetaHandler metaHandler) {
    TVgObjectClassData data;
    ZiObjectClassData_InitSimple(&data, type, name, metaHandler);
    *global = ZiObjectHierarchy_RegisterClassFromData(kVgShapeTypeGeometry, &data);
    if (*global == NULL) return kVgFailure;
    ZiGeometryClass_SetGlobal(*global, global);
    return kVgSuccess;
}

TVgXObjectClass ZiGeometryKind_GetClass(TVgXObjectClass global, const char *name) {
    if (global == NULL)
        ZmError_Post(kVgErrorNoSubClassType, ZiError_FormatString("the %s class is not registered", name));
    return global;
}

TVgStatus ZiGeometryKind_SubmitRecord(TVgXObjectClass global, const char *name, const void *record, TVgObject view) {
    if (ZiGeometryKind_GetClass(global, name) == NULL) return kVgFailure;
    return ZiView_SubmitGeometry(view, global, NULL, record);
}

}  // extern "C"
