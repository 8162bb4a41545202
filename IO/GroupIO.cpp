/*
 * The wrappers and markers of a scene file: Container and BeginGroup, which
 * wrap an object with its sub-objects; EndGroup, which closes a group's
 * members; Junk, which readers skip; and the read and traverse methods of
 * the group classes, whose members are records of their own.
 */
#include "IO/GroupIO.h"

#include "IO/ReadState.h"
#include "Object/ObjectHierarchy.h"
#include "Object/View/ViewWriteFile.h"

static TVgXObjectClass ZgContainerClass, ZgBeginGroupClass, ZgEndGroupClass;

namespace {

TVgXFunctionPointer iGroupIO_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)ZiEndGroup_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)ZiEndGroup_Traverse;
        default: return NULL;
    }
}

TVgStatus iSubmitEmpty(TVgObject view) { return ZiView_SubmitWriteData(view, 0, NULL, NULL); }

/* A group read method: the object read is a group start, then an empty
 * group of the class; the members follow as records of their own. */
TVgObject iGroup_Read(TVgObject file, TVgObject (*make)(void)) {
    ZiFile_CheckBeginGroup(file);
    return make();
}

/* A display group's own record carries its state as a sub-object. */
TVgStatus iDisplayGroup_Traverse(TVgObject group, TVgObject view) {
    if (iSubmitEmpty(view) != kVgSuccess) return kVgFailure;
    return ZiView_SubmitWriteClassData(view, ZiDisplayGroupState_GetClass(), group);
}

}  // namespace

extern "C" {

TVgStatus ZiContainer_RegisterClass(void) {
    TVgObjectClassData data;
    ZiObjectClassData_InitSimple(&data, kVgObjectTypeContainer, "Container", NULL);
    ZgContainerClass = ZiObjectHierarchy_RegisterClassFromData(kVgObjectTypeMetafileData, &data);
    return ZgContainerClass ? kVgSuccess : kVgFailure;
}

TVgStatus ZiGroupIO_RegisterClasses(void) {
    ZgEndGroupClass = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeShared, kVgSharedTypeEndGroup, "EndGroup",
                                                            iGroupIO_MetaHandler, NULL, 0, 0);
    if (ZgEndGroupClass == NULL) return kVgFailure;
    ZgBeginGroupClass = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeMetafileData, kVgObjectTypeBeginGroup,
                                                              "BeginGroup", iGroupIO_MetaHandler, NULL, 0, 0);
    return ZgBeginGroupClass ? kVgSuccess : kVgFailure;
}

TVgStatus ZiJunk_RegisterClass(void) {
    return ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeMetafileData, kVgObjectTypeJunk, "Junk", NULL, NULL, 0, 0)
               ? kVgSuccess
               : kVgFailure;
}

TVgXObjectClass ZiContainer_GetClass(void) { return ZgContainerClass; }
TVgXObjectClass ZiBeginGroup_GetClass(void) { return ZgBeginGroupClass; }
TVgXObjectClass ZiEndGroup_GetClass(void) { return ZgEndGroupClass; }

TVgObject ZiEndGroup_Read(TVgObject) { return ZgEndGroupClass ? ZmObject_New(ZgEndGroupClass, NULL) : NULL; }

TVgStatus ZiEndGroup_Traverse(TVgObject, const void *, TVgObject view) { return iSubmitEmpty(view); }

/* Groups ------------------------------------------------------------------------------------------- */

TVgObject ZiGroup_Read(TVgObject file) { return iGroup_Read(file, ZiGroup_New); }
TVgObject ZiInfoGroup_Read(TVgObject file) { return iGroup_Read(file, ZiInfoGroup_New); }
TVgObject ZiDisplayGroup_Read(TVgObject file) { return iGroup_Read(file, ZiDisplayGroup_New); }
TVgObject ZiLightGroup_Read(TVgObject file) { return iGroup_Read(file, ZiLightGroup_New); }
TVgObject ZiOrderedDisplayGroup_Read(TVgObject file) { return iGroup_Read(file, ZiOrderedDisplayGroup_New); }
TVgObject ZiIOProxyDisplayGroup_Read(TVgObject file) { return iGroup_Read(file, ZiIOProxyDisplayGroup_New); }

TVgStatus ZiGroup_Traverse(TVgObject, const void *, TVgObject view) { return iSubmitEmpty(view); }
TVgStatus ZiInfoGroup_Traverse(TVgObject, const void *, TVgObject view) { return iSubmitEmpty(view); }
TVgStatus ZiLightGroup_Traverse(TVgObject, const void *, TVgObject view) { return iSubmitEmpty(view); }
TVgStatus ZiDisplayGroup_Traverse(TVgObject group, const void *, TVgObject view) {
    return iDisplayGroup_Traverse(group, view);
}
TVgStatus ZiOrderedDisplayGroup_Traverse(TVgObject group, const void *, TVgObject view) {
    return iDisplayGroup_Traverse(group, view);
}
TVgStatus ZiIOProxyDisplayGroup_Traverse(TVgObject group, const void *, TVgObject view) {
    return iDisplayGroup_Traverse(group, view);
}

}  // extern "C"
