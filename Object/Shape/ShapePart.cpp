/*
 * Shape parts: registration of ShapePart and then the mesh parts below it;
 * a part takes a reference to its shape when it is made and gives it back
 * when it is deleted, so a shape outlives the parts that name it.
 */
#include "Object/Shape/ShapePart.h"

#include "VgObject.h"

#include "Object/SharedObject.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

TVgXObjectClass ZgShapePartClass;

extern "C" {

TVgXFunctionPointer ZiShapePart_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)ZiShapePart_New;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)ZiShapePart_Delete;
        default: return NULL;
    }
}

TVgStatus ZiShapePart_New(TVgObject, void *privateData, const void *parameter) {
    TVgShapePartPrivate *p = (TVgShapePartPrivate *)privateData;
    p->shape = NULL;
    /* A part names a part of some shape: it cannot be made without one
     * (a duplicate made without creation data included). */
    TVgObject shape = parameter ? *(const TVgObject *)parameter : NULL;
    if (shape == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "shape");
        return kVgFailure;
    }
    if (!ZiObject_IsLive(shape) || !ZiShared_IsShared(shape)) {
        ZmObject_PostInvalid(shape, "shape");
        return kVgFailure;
    }
    p->shape = ZiShared_GetReference(shape);
    return kVgSuccess;
}

void ZiShapePart_Delete(TVgObject, void *privateData) {
    TVgShapePartPrivate *p = (TVgShapePartPrivate *)privateData;
    if (p == NULL || p->shape == NULL) return;
    TVgObject shape = p->shape;
    p->shape = NULL;
    ZiObject_Dispose(shape);
}

TVgShapePartPrivate *ZiShapePart_GetPrivate(TVgObject part) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(part);
    if (ZgShapePartClass == NULL || c == NULL) return NULL;
    if (c->nTypes < 2 || c->types[0] != kVgObjectTypeShared || c->types[1] != kVgSharedTypeShapePart) return NULL;
    return (TVgShapePartPrivate *)ZiObjectClass_GetPrivate(ZgShapePartClass, part);
}

TVgStatus ZiShapePart_GetShape(TVgObject part, TVgObject *shape) {
    if (!ZmAssert(shape != NULL)) return kVgFailure;
    *shape = NULL;
    TVgShapePartPrivate *p = ZiShapePart_GetPrivate(part);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (p->shape) *shape = ZiShared_GetReference(p->shape);
    return kVgSuccess;
}

TVgStatus ZiShapePart_RegisterClass(void) {
    ZgShapePartClass =
        ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeShared, kVgSharedTypeShapePart, "ShapePart",
                                              ZiShapePart_MetaHandler, NULL, 0, sizeof(TVgShapePartPrivate));
    if (ZgShapePartClass == NULL) return kVgFailure;
    return ZiMeshShapePart_RegisterClass();
}

}  // extern "C"
