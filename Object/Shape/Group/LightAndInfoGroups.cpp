/*
 * The light group, which holds a view's lights and nothing else, and the
 * info group, which holds the strings that describe a scene. Both traverse
 * as plain groups (no view state of their own) and duplicate their content
 * through the group level.
 */
#include "IO/GroupIO.h"
#include "Object/Shape/Group/Group.h"

#include "VgObject.h"

#include "Object/ObjectHierarchy.h"

namespace {

enum { kLightType = 'lght' };

TVgXObjectClass gLightGroupClass, gInfoGroupClass;

/* Nothing of their own to copy: the group level copied the content. */
TVgStatus iGroupKind_Duplicate(TVgObject, const void *, TVgObject, void *) { return kVgSuccess; }

TVgXFunctionPointer iLightGroup_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)ZiLightGroup_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)ZiLightGroup_Traverse;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iGroupKind_Duplicate;
        case kVgXMethodTypeGroupAcceptObject: return (TVgXFunctionPointer)ZiLightGroup_AcceptObject;
        default: return NULL;
    }
}

/* The info group duplicates as the light group does, so that a tree holding
 * one can be duplicated. */
TVgXFunctionPointer iInfoGroup_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)ZiInfoGroup_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)ZiInfoGroup_Traverse;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iGroupKind_Duplicate;
        case kVgXMethodTypeGroupAcceptObject: return (TVgXFunctionPointer)ZiInfoGroup_AcceptObject;
        default: return NULL;
    }
}

}  // namespace

extern "C" {

TVgStatus ZiLightGroup_RegisterClass(void) {
    gLightGroupClass = ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeGroup, kVgGroupTypeLight, "LightGroup",
                                                             iLightGroup_MetaHandler, NULL, 0, 0);
    return gLightGroupClass ? kVgSuccess : kVgFailure;
}

TVgStatus ZiInfoGroup_RegisterClass(void) {
    gInfoGroupClass = ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeGroup, kVgGroupTypeInfo, "InfoGroup",
                                                            iInfoGroup_MetaHandler, NULL, 0, 0);
    return gInfoGroupClass ? kVgSuccess : kVgFailure;
}

TVgObject ZiLightGroup_New(void) { return ZmObject_New(gLightGroupClass, NULL); }
TVgObject ZiInfoGroup_New(void) { return ZmObject_New(gInfoGroupClass, NULL); }

TVgBoolean ZiLightGroup_AcceptObject(TVgObject, TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && c->nTypes > 2 && c->types[1] == kVgSharedTypeShape && c->types[2] == kLightType ? kVgTrue : kVgFalse;
}

TVgBoolean ZiInfoGroup_AcceptObject(TVgObject, TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && c->nTypes > 1 && c->types[0] == kVgObjectTypeShared && c->types[1] == kVgSharedTypeString ? kVgTrue
                                                                                                          : kVgFalse;
}

}  // extern "C"
