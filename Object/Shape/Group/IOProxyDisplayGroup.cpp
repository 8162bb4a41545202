/*
 * The I/O proxy display group: several representations of one thing, as a
 * scene file may carry them. It is written whole, but drawn, picked and
 * bounded through one of them only, the proxy: the first object that is not
 * an unknown object read from a file (the first of all when every one is).
 * The proxy is found again on the first traversal after any change.
 */
#include "IO/GroupIO.h"
#include "Object/Shape/Group/Group.h"

#include "VgObject.h"

#include "Object/ObjectHierarchy.h"
#include "Object/SharedObject.h"

namespace {

enum { kProxyDepth = 4, kUnknownType = 'unkn' };

TVgXObjectClass gIOProxyClass;

TVgGroupPosition *iProxy(TVgObject group) {
    if (gIOProxyClass == NULL) return NULL;
    return (TVgGroupPosition *)ZiObject_GetFamilyPrivate(group, kProxyDepth, kVgDisplayGroupTypeIOProxy,
                                                         gIOProxyClass->instanceOffset);
}

TVgStatus iFindProxy(TVgObject group, TVgGroupPosition *proxy) {
    TVgGroupPosition first = NULL;
    if (ZiGroup_GetFirstPosition(group, &first) != kVgSuccess) return kVgFailure;
    TVgGroupPosition p = first;
    while (p && ZiObject_IsType(p->object, kUnknownType))
        if (ZiGroup_GetNextPosition(group, &p) != kVgSuccess) return kVgFailure;
    *proxy = p ? p : first;
    return kVgSuccess;
}

TVgStatus iProxy_New(TVgObject, void *privateData, const void *) {
    *(TVgGroupPosition *)privateData = NULL;
    return kVgSuccess;
}

TVgStatus iProxy_Duplicate(TVgObject, const void *, TVgObject, void *copyPrivate) {
    *(TVgGroupPosition *)copyPrivate = NULL;
    return kVgSuccess;
}

/* Every change forgets the proxy, even one the base method then refuses. */
TVgGroupPosition iAddObject(TVgObject group, TVgObject object) {
    *iProxy(group) = NULL;
    return ZiGroupBase_AddObject(group, object);
}
TVgGroupPosition iAddObjectBefore(TVgObject group, TVgGroupPosition position, TVgObject object) {
    *iProxy(group) = NULL;
    return ZiGroupBase_AddObjectBefore(group, position, object);
}
TVgGroupPosition iAddObjectAfter(TVgObject group, TVgGroupPosition position, TVgObject object) {
    *iProxy(group) = NULL;
    return ZiGroupBase_AddObjectAfter(group, position, object);
}
TVgStatus iSetPositionObject(TVgObject group, TVgGroupPosition position, TVgObject object) {
    *iProxy(group) = NULL;
    return ZiGroupBase_SetPositionObject(group, position, object);
}
TVgObject iRemovePosition(TVgObject group, TVgGroupPosition position) {
    *iProxy(group) = NULL;
    return ZiGroupBase_RemovePosition(group, position);
}

TVgXFunctionPointer iIOProxy_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)ZiIOProxyDisplayGroup_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)ZiIOProxyDisplayGroup_Traverse;
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iProxy_New;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iProxy_Duplicate;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeGroupAcceptObject: return (TVgXFunctionPointer)ZiIOProxyDisplayGroup_AcceptObject;
        case kVgXMethodTypeGroupAddObject: return (TVgXFunctionPointer)iAddObject;
        case kVgXMethodTypeGroupAddObjectBefore: return (TVgXFunctionPointer)iAddObjectBefore;
        case kVgXMethodTypeGroupAddObjectAfter: return (TVgXFunctionPointer)iAddObjectAfter;
        case kVgXMethodTypeGroupSetPositionObject: return (TVgXFunctionPointer)iSetPositionObject;
        case kVgXMethodTypeGroupRemovePosition: return (TVgXFunctionPointer)iRemovePosition;
        case kVgXMethodTypeGroupStartIterate: return (TVgXFunctionPointer)ZiIOProxyDisplayGroup_StartIterate;
        case kVgXMethodTypeGroupEndIterate: return (TVgXFunctionPointer)ZiIOProxyDisplayGroup_EndIterate;
        default: return NULL;
    }
}

}  // namespace

extern "C" {

TVgStatus ZiIOProxyDisplayGroup_RegisterClass(void) {
    gIOProxyClass =
        ZiObjectHierarchy_RegisterClassByType(kVgGroupTypeDisplay, kVgDisplayGroupTypeIOProxy, "IOProxyDisplayGroup",
                                              iIOProxy_MetaHandler, NULL, 0, sizeof(TVgGroupPosition));
    return gIOProxyClass ? kVgSuccess : kVgFailure;
}

TVgObject ZiIOProxyDisplayGroup_New(void) { return ZmObject_New(gIOProxyClass, NULL); }

TVgBoolean ZiIOProxyDisplayGroup_AcceptObject(TVgObject, TVgObject object) { return ZiObject_IsDrawable(object); }

/* Only the proxy is submitted, framed by a push and pop of the view state
 * unless the group is inline. */
TVgStatus ZiIOProxyDisplayGroup_StartIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object,
                                             TVgObject view) {
    *position = NULL;
    *object = NULL;
    TVgGroupPosition *proxy = iProxy(group);
    if (*proxy == NULL && iFindProxy(group, proxy) != kVgSuccess) return kVgFailure;
    *position = *proxy;
    if (*position == NULL) return kVgSuccess;
    if (ZiDisplayGroup_PushState(group, view) != kVgSuccess) {
        *position = NULL;
        return kVgFailure;
    }
    *object = ZiShared_GetReference((*position)->object);
    return kVgSuccess;
}

TVgStatus ZiIOProxyDisplayGroup_EndIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object,
                                           TVgObject view) {
    if (*object) {
        ZiObject_Dispose(*object);
        *object = NULL;
    }
    *position = NULL;
    ZiDisplayGroup_PopState(group, view);
    return kVgSuccess;
}

}  // extern "C"
