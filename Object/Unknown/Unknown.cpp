/*
 * The unknown object family ('unkn' under the shape class): the dirty
 * state every unknown object carries, the attach method that keeps an
 * unknown object on the shape or set it followed in the file (in element
 * 32, a plain group from the second one on), and the registration of the
 * family with its binary and text kinds.
 */
#include "Object/Unknown/Unknown.h"

#include "IO/AttachMethods.h"
#include "IO/GroupIO.h"
#include "IO/IOClassMethods.h"
#include "Object/Set.h"
#include "Object/Shape/Group/Group.h"
#include "Object/SharedObject.h"
#include "System/ErrorManager.h"

#include <set>
#include <vector>

static TVgXObjectClass ZgUnknownClass;

namespace {

enum { kUnknownDepth = 2 };

TVgUnknownPrivate *iPrivate(TVgObject object) {
    return ZgUnknownClass ? (TVgUnknownPrivate *)ZiObjectClass_GetPrivate(ZgUnknownClass, object) : NULL;
}

/* An unknown object is a binary or a text one, and only the readers make
 * those. */
TVgStatus iUnknown_New(TVgObject object, void *privateData, const void *) {
    if (ZiObject_IsOfClass(object, ZgUnknownClass)) return ZiUnknown_RefuseCreation(object);
    ((TVgUnknownPrivate *)privateData)->dirty = kVgTrue;
    return kVgSuccess;
}

TVgStatus iUnknown_Duplicate(TVgObject, const void *fromPrivate, TVgObject, void *toPrivate) {
    ((TVgUnknownPrivate *)toPrivate)->dirty = ((const TVgUnknownPrivate *)fromPrivate)->dirty;
    return kVgSuccess;
}

/* Every class at or below 'unkn' with file methods keeps what the reader
 * attaches to it among its own unknown objects. */
TVgStatus iUnknown_Registered(TVgXObjectClass objectClass, void *) {
    if (!ZiIO_ClassHasFileMethods(objectClass)) return kVgSuccess;
    TVgFileMethods *methods = ZiIO_GetFileMethods(objectClass);
    for (TVgFileAttachment *a = methods->attachments; a; a = a->next)
        if (a->attach == ZiUnknown_Attach && a->acceptType == kVgObjectTypeShared) return kVgSuccess;
    return ZiIO_AddAttachMethod(objectClass, kVgObjectTypeShared, ZiUnknown_Attach);
}

TVgXFunctionPointer iUnknown_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iUnknown_New;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iUnknown_Duplicate;
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)iUnknown_Registered;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        default: return NULL;
    }
}

/* What the binary and text kinds inherit: an unknown object that no enclosing
 * group takes is kept by the object it followed. */
TVgXFunctionPointer iUnknown_VirtualMetaHandler(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeObjectAttach ? (TVgXFunctionPointer)ZiUnknown_Attach : NULL;
}

}  // namespace

extern "C" {

TVgStatus ZiUnknown_RegisterClass(void) {
    ZgUnknownClass =
        ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, kVgShapeTypeUnknown, "Unknown", iUnknown_MetaHandler,
                                              iUnknown_VirtualMetaHandler, 0, sizeof(TVgUnknownPrivate));
    if (ZgUnknownClass == NULL) return kVgFailure;
    if (ZiUnknownText_RegisterClass() != kVgSuccess) return kVgFailure;
    return ZiUnknownBinary_RegisterClass();
}

TVgStatus ZiUnknown_RefuseCreation(TVgObject object) {
    return ZiObject_RefuseCreation(object, "only by the scene file readers");
}

TVgBoolean ZiUnknown_IsUnknown(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && c->nTypes > kUnknownDepth && c->types[0] == kVgObjectTypeShared && c->types[1] == kVgSharedTypeShape &&
                   c->types[kUnknownDepth] == kVgShapeTypeUnknown
               ? kVgTrue
               : kVgFalse;
}

TVgObjectType ZiUnknown_GetType(TVgObject object) {
    TVgXObjectClass c = object->header.objectClass;
    return c->nTypes > kUnknownDepth + 1 ? c->types[kUnknownDepth + 1] : 0;
}

TVgBoolean ZiUnknown_GetDirtyState(TVgObject object) {
    TVgUnknownPrivate *p = iPrivate(object);
    return p ? p->dirty : (TVgBoolean)kVgFalse;
}

void ZiUnknown_SetDirtyState(TVgObject object, TVgBoolean isDirty) {
    if (TVgUnknownPrivate *p = iPrivate(object)) p->dirty = isDirty;
}

TVgBoolean ZiUnknown_Reaches(TVgObject from, TVgObject target) {
    std::vector<TVgObject> work{from};
    std::set<TVgObject> seen;
    while (!work.empty()) {
        TVgObject o = work.back();
        work.pop_back();
        if (o == target) return kVgTrue;
        if (!seen.insert(o).second) continue;
        if (ZiGroup_GetType(o)) {
            TVgGroupPosition at = NULL;
            for (ZiGroup_GetFirstPosition(o, &at); at; ZiGroup_GetNextPosition(o, &at)) {
                TVgObject member = NULL;
                if (ZiGroup_GetPositionObject(o, at, &member) == kVgSuccess && member) {
                    work.push_back(member);
                    ZiObject_Dispose(member);
                }
            }
        }
        for (TVgElementType element : {kVgElementTypeUnknown, kVgElementTypeSetElement}) {
            TVgObject held = NULL;
            if (ZiSet_IsSetOrShape(o) && ZiSet_Contains(o, element) && ZiSet_Get(o, element, &held) == kVgSuccess &&
                held) {
                work.push_back(held);
                ZiObject_Dispose(held);
            }
        }
    }
    return kVgFalse;
}

TVgStatus ZiUnknown_Attach(TVgObject object, TVgObject parent) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(parent);
    if (c == NULL || c->nTypes < 2 || c->types[0] != kVgObjectTypeShared ||
        (c->types[1] != kVgSharedTypeSet && c->types[1] != kVgSharedTypeShape)) {
        ZmWarning_Post(kVgWarningUnknownObjectNotStored, "No place to store unknown object");
        return kVgSuccess;
    }
    /* An object that holds its parent would hold itself. */
    if (ZiUnknown_Reaches(object, parent)) {
        ZmWarning_Post(kVgWarningUnknownObjectNotStored, "No place to store unknown object");
        return kVgSuccess;
    }
    if (!ZiSet_Contains(parent, kVgElementTypeUnknown)) return ZiSet_Add(parent, kVgElementTypeUnknown, &object);
    TVgObject held = NULL;
    if (ZiSet_Get(parent, kVgElementTypeUnknown, &held) != kVgSuccess || held == NULL) return kVgFailure;
    TVgStatus status = kVgFailure;
    if (ZiObject_IsType(held, kVgShapeTypeGroup)) {
        if (ZiUnknown_Reaches(object, held))
            ZmWarning_Post(kVgWarningUnknownObjectNotStored, "No place to store unknown object");
        status = ZiUnknown_Reaches(object, held) || ZiGroup_AddObject(held, object) ? kVgSuccess : kVgFailure;
    } else if (TVgObject group = ZiGroup_New()) {
        if (ZiGroup_AddObject(group, held) && ZiGroup_AddObject(group, object))
            status = ZiSet_Add(parent, kVgElementTypeUnknown, &group);
        ZiObject_Dispose(group);
    }
    ZiObject_Dispose(held);
    return status;
}

}  // extern "C"
