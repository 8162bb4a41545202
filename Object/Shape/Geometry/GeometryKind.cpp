/*
 * The class part of the geometry kinds' frame: registration into the
 * kind's global, the guard of a global whose class has been unregistered,
 * the type checks and the order in which a kind's metahandler answers.
 */
#include "Object/Shape/Geometry/GeometryKind.h"

#include "VgErrors.h"

#include "Object/Shape/Geometry/Geometry.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"

// Binds each kind's constant descriptor to the class tree through one shared global, the pointer
// in kind.objectClass. Registration fills that global, even with NULL on failure, and creation and
// record submission read it through ZiGeometryKind_GetClass, so they fail with a posted error
// while no class is held. Instance data access reads it unguarded and needs a registered class.
TVgStatus ZiGeometryKind_Register(const TVgGeometryKindClass &kind, TVgXMetaHandler metaHandler) {
    TVgXObjectClass c = ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeGeometry, kind.type, kind.name, metaHandler,
                                                              NULL, 0, kind.instanceSize);
    *kind.objectClass = c;
    if (c == NULL) return kVgFailure;
    ZiGeometryClass_SetGlobal(c, kind.objectClass);
    return kVgSuccess;
}

TVgXObjectClass ZiGeometryKind_GetClass(const TVgGeometryKindClass &kind) {
    TVgXObjectClass c = *kind.objectClass;
    if (c == NULL)
        ZmError_Post(kVgErrorNoSubClassType, ZiError_FormatString("the %s class is not registered", kind.name));
    return c;
}

TVgObject ZiGeometryKind_NewObject(const TVgGeometryKindClass &kind, const void *parameter) {
    TVgXObjectClass c = ZiGeometryKind_GetClass(kind);
    return c ? ZiObjectHierarchy_NewObject(c, parameter, __FILE__, __LINE__) : NULL;
}

TVgObject ZiGeometryKind_NewUnfilled(const TVgGeometryKindClass &kind, const void *parameter) {
    TVgXObjectClass c = ZiGeometryKind_GetClass(kind);
    return c ? ZiObjectHierarchy_NewObjectWithMethod(c, NULL, parameter, __FILE__, __LINE__) : NULL;
}

void *ZiGeometryKind_GetPrivate(const TVgGeometryKindClass &kind, TVgObject object) {
    // The offset comes from the kind's class, not the object's, so an object of a subclass yields
    // the same slice.
    return (char *)object + (*kind.objectClass)->instanceOffset;
}

TVgStatus ZiGeometryKind_SubmitRecord(const TVgGeometryKindClass &kind, const void *record, TVgObject view) {
    TVgXObjectClass c = ZiGeometryKind_GetClass(kind);
    if (c == NULL) return kVgFailure;
    return ZiView_SubmitGeometry(view, c, NULL, record);
}

TVgBoolean ZiGeometryKind_Is(const TVgGeometryKindClass &kind, TVgObject object) {
    // The type compared is the one directly below 'gmtr', so objects of the kind's subclasses
    // match too.
    return ZiGeometry_GetType(object) == kind.type ? kVgTrue : kVgFalse;
}

TVgBoolean ZiGeometryKind_IsWithoutPost(const TVgGeometryKindClass &kind, TVgObject object) {
    // The geometry test must come first: it short-circuits the type query, which would post for an
    // outsider.
    return ZiGeometry_IsGeometry(object) && ZiGeometry_GetType(object) == kind.type ? kVgTrue : kVgFalse;
}

TVgXFunctionPointer ZiGeometryKind_Method(const TVgGeometryKindClass &kind, TVgXMethodType methodType,
                                          TVgXFunctionPointer shared) {
    // For the bundle, 'dlte' is answered here, 'newo' falls through to shared, and an unknown
    // method ends as NULL since it has no fileMethods.
    if (kind.methods)
        if (TVgXFunctionPointer own = kind.methods(methodType)) return own;
    if (shared) return shared;
    return kind.fileMethods ? kind.fileMethods(kind.type, methodType) : NULL;
}

void ZiGeometryKind_Unregister(const TVgGeometryKindClass &kind, TVgXObjectClass objectClass) {
    // The global must still hold the class at this point; once cleared, the comparison fails and
    // the class-wide state stays allocated.
    if (objectClass == *kind.objectClass && kind.unregister) kind.unregister();
}
