/*
 * Elements: the root class Element with its registry from element type to
 * class, the element methods every element class inherits (creation,
 * deletion, duplication, replacement and copying out through the class's
 * copy methods), the exported registration helpers, and the UnknownElement
 * and SetElement classes that hold one object reference each.
 */
#include "Object/Element.h"

#include "VgObject.h"

#include "IO/IOClassMethods.h"
#include "Object/Attribute.h"
#include "Object/ObjectKind.h"
#include "Object/SharedObject.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

TVgXObjectClass ZgElementClass;
TVgHashTable *ZgElementClasses;

namespace {

enum { kElementRegistrySize = 30, kUnknownElementClassType = 'unke', kSetElementClassType = 'sete' };

TVgObjectType iLeafType(TVgXObjectClass c) { return c->types[c->nTypes - 1]; }

/* A class's copy method, which fills an element from its caller's data. A
 * plug-in's methods post nothing of their own, only the library calls they
 * make do: one that refuses the data without a post (a URL without its
 * text) is posted here, naming the class, so that no element is refused
 * without a word. A refusal met while a record is read stays without a
 * post: the reader passes over the record that failed with its warning and
 * reads on, the set kept without the element. */
TVgStatus iElement_Copy(TVgXObjectClass c, TVgXElementCopyMethod copy, const void *fromData, void *toData) {
    const uint32_t posted = ZiError_GetPostCount();
    if (copy(fromData, toData) == kVgSuccess) return kVgSuccess;
    if (ZiError_GetPostCount() == posted && !ZiIO_IsReadingRecord())
        ZmError_Post(kVgErrorInvalidData,
                     ZiError_FormatString("Element \"%s\" refused its data", c->name ? c->name : ""));
    return kVgFailure;
}

/* The class's 'elat' answer, or its own type when it gives none. */
TVgElementType iElementClass_ComputeType(TVgXObjectClass c) {
    TVgElementType type = (TVgElementType)VgXMethod_ToValue(ZiObjectClass_GetMethod(c, kVgXMethodTypeElementType));
    return type != 0 ? type : iLeafType(c);
}

void iElementClass_FillMethods(TVgXObjectClass c, TVgElementClassPrivate *p) {
    p->size = ZiElementClass_GetDataLevel(c)->instanceDataSize;
    p->copyAdd = (TVgXElementCopyMethod)ZiObjectClass_GetMethod(c, kVgXMethodTypeElementCopyAdd);
    p->copyReplace = (TVgXElementCopyMethod)ZiObjectClass_GetMethod(c, kVgXMethodTypeElementCopyReplace);
    p->copyGet = (TVgXElementCopyMethod)ZiObjectClass_GetMethod(c, kVgXMethodTypeElementCopyGet);
    p->copyDuplicate = (TVgXElementCopyMethod)ZiObjectClass_GetMethod(c, kVgXMethodTypeElementCopyDuplicate);
    p->copyDelete = (TVgXElementDeleteMethod)ZiObjectClass_GetMethod(c, kVgXMethodTypeElementDelete);
}

/* The element methods run for the level that holds the element's data, the
 * kind; the levels below it would otherwise see them again. */
bool iIsDataSlice(TVgObject element, const void *slice) {
    return slice != NULL && slice == ZiElement_GetPrivate(element);
}

/* A class below a kind that does not handle the kind's data as the kind
 * does (a plug-in's class gets only its own methods and the virtual ones)
 * makes no elements: it is refused, naming it. */
bool iServesAsKind(TVgXObjectClass c) {
    static const TVgXMethodType kData[] = {kVgXMethodTypeElementCopyAdd,       kVgXMethodTypeElementCopyReplace,
                                           kVgXMethodTypeElementCopyGet,       kVgXMethodTypeElementCopyDuplicate,
                                           kVgXMethodTypeElementDelete,        kVgXMethodTypeAttributeCopyInherit,
                                           kVgXMethodTypeAttributeInherit};
    return ZiObjectClass_ServesAsKind(c, kData, "Element \"%s\" does not hold its kind's data") != kVgFalse;
}

/* A level other than the kind's that inherits the element's duplicate
 * method from the family holds no element data: its slice is its own
 * class's, which answers for it as a level without a duplicate method
 * does, with its new method and no parameter (the family's own new method
 * leaves such a slice alone). Left as it is, the slice would be what the
 * duplicate's allocation or the level's delete method left there. */
TVgStatus iLevel_NewForDuplicate(TVgObject element, void *slice) {
    TVgXObjectClass level = ZiObject_GetSliceLevel(element, slice);
    if (level == NULL || level == ZiObjectClass_GetKind(element->header.objectClass) || level->newMethod == NULL)
        return kVgSuccess;
    return level->newMethod(element, slice, NULL) != kVgFailure ? kVgSuccess : kVgFailure;
}

/* The two reference-holding element classes ------------------------------ */

/* The object a reference element is given, or NULL after the post. */
TVgObject iReference_Source(const void *fromData) {
    TVgObject object = fromData ? *(const TVgObject *)fromData : NULL;
    if (object == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "Adding unknown element");
        return NULL;
    }
    /* Only a shared object can be held by reference. The object comes in the
     * element's data, past the export's checks, so it is checked here. */
    if (!ZiObject_IsLive(object) || !ZiShared_IsShared(object)) {
        ZmObject_PostInvalid(object, "Adding unknown element");
        return NULL;
    }
    return object;
}

TVgObject iSet_Source(const void *fromData) {
    TVgObject object = iReference_Source(fromData);
    if (object == NULL) return NULL;
    TVgXObjectClass c = object->header.objectClass;
    if (c->nTypes < 2 || c->types[1] != kVgSharedTypeSet) {
        ZmError_Post(kVgErrorInvalidObject, "Object is not a set");
        return NULL;
    }
    return object;
}

TVgStatus iReference_Store(TVgObject object, void *toData) {
    if (object == NULL) return kVgFailure;
    *(TVgObject *)toData = ZiShared_GetReference(object);
    return kVgSuccess;
}

TVgStatus iReference_Replace(TVgObject object, void *toData) {
    if (object == NULL) return kVgFailure;
    TVgObject held = *(TVgObject *)toData;
    *(TVgObject *)toData = ZiShared_GetReference(object);
    if (held) ZiObject_Dispose(held);
    return kVgSuccess;
}

TVgStatus iUnknownElement_Copy(const void *fromData, void *toData) {
    return iReference_Store(iReference_Source(fromData), toData);
}
TVgStatus iUnknownElement_Replace(const void *fromData, void *toData) {
    return iReference_Replace(iReference_Source(fromData), toData);
}
TVgStatus iSetElement_Copy(const void *fromData, void *toData) {
    return iReference_Store(iSet_Source(fromData), toData);
}
TVgStatus iSetElement_Replace(const void *fromData, void *toData) {
    return iReference_Replace(iSet_Source(fromData), toData);
}
void iReference_Delete(void *data) {
    TVgObject held = *(TVgObject *)data;
    *(TVgObject *)data = NULL;
    if (held) ZiObject_Dispose(held);
}

TVgXObjectClass iRegisterReferenceElement(TVgObjectType type, const char *name, TVgXMetaHandler metaHandler) {
    return ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeElement, type, name, metaHandler,
                                                 ZiElement_VirtualMetaHandler, 0, sizeof(TVgObject));
}

}  // namespace

extern "C" {

/* The root class and its registry ------------------------------------------ */

TVgXFunctionPointer ZiElement_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)ZiElementClass_Register;
        case kVgXMethodTypeObjectClassReplace: return (TVgXFunctionPointer)ZiElementClass_Replace;
        case kVgXMethodTypeObjectClassUnregister: return (TVgXFunctionPointer)ZiElementClass_Unregister;
        default: return NULL;
    }
}

TVgXFunctionPointer ZiElement_VirtualMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)ZiElement_NewData;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)ZiElement_DeleteData;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)ZiElement_DuplicateData;
        default: return NULL;
    }
}

TVgStatus ZiElementClass_Register(TVgXObjectClass objectClass, void *classPrivate) {
    TVgElementClassPrivate *p = (TVgElementClassPrivate *)classPrivate;
    if (!ZmAssert(p != NULL) || !ZmAssert(ZgElementClasses != NULL)) return kVgFailure;
    memset(p, 0, sizeof *p);
    p->elementType = iElementClass_ComputeType(objectClass);
    TVgBoolean exists = kVgFalse;
    if (ZiHashTable_Insert(ZgElementClasses, (uint32_t)p->elementType, objectClass, &exists) != kVgSuccess) {
        if (exists) ZmError_Post(kVgErrorInvalidObjectType, "Identical element access type registered");
        return kVgFailure;
    }
    iElementClass_FillMethods(objectClass, p);
    return kVgSuccess;
}

void ZiElementClass_Replace(TVgXObjectClass fromClass, void *fromPrivate, TVgXObjectClass toClass, void *toPrivate) {
    TVgElementClassPrivate *from = (TVgElementClassPrivate *)fromPrivate;
    TVgElementClassPrivate *to = (TVgElementClassPrivate *)toPrivate;
    if (!ZmAssert(from != NULL && to != NULL) || ZgElementClasses == NULL) return;
    TVgElementType type = iElementClass_ComputeType(toClass);
    ZmAssert(type == from->elementType);
    /* Called both ways: forward when the new version takes over, back when
     * its registration failed later on. */
    if (ZiHashTable_Find(ZgElementClasses, (uint32_t)type) != fromClass) return;
    if (ZiHashTable_Replace(ZgElementClasses, (uint32_t)type, toClass) != kVgSuccess) return;
    to->elementType = type;
    iElementClass_FillMethods(toClass, to);
}

void ZiElementClass_Unregister(TVgXObjectClass objectClass, void *classPrivate) {
    if (objectClass == ZgElementClass || iLeafType(objectClass) == kVgObjectTypeElement) {
        if (ZgElementClasses) ZiHashTable_Delete(ZgElementClasses);
        ZgElementClasses = NULL;
        ZgElementClass = NULL;
        return;
    }
    TVgElementClassPrivate *p = (TVgElementClassPrivate *)classPrivate;
    if (ZgElementClasses == NULL || !ZmAssert(p != NULL)) return;
    if (ZiHashTable_Find(ZgElementClasses, (uint32_t)p->elementType) == NULL) {
        ZmError_Post(kVgErrorInternal, "iElementClass_Unregister called with out-of-scope type.");
        return;
    }
    if (ZiHashTable_Remove(ZgElementClasses, (uint32_t)p->elementType) != kVgSuccess) {
        ZmError_Post(kVgErrorInternal, "ZiHashTable_RemoveNode failed?");
        return;
    }
    if (ZiHashTable_CountNodes(ZgElementClasses) == 0) {
        ZiHashTable_Delete(ZgElementClasses);
        ZgElementClasses = NULL;
    }
}

TVgStatus ZiElement_RegisterClass(void) {
    ZgElementClasses = ZiHashTable_New(kElementRegistrySize, 0, NULL, NULL);
    if (ZgElementClasses == NULL) return kVgFailure;
    ZgElementClass = ZiObjectHierarchy_RegisterClassByType(0, kVgObjectTypeElement, "Element", ZiElement_MetaHandler,
                                                           NULL, sizeof(TVgElementClassPrivate), 0);
    if (ZgElementClass == NULL) {
        if (ZgElementClasses) ZiHashTable_Delete(ZgElementClasses);
        ZgElementClasses = NULL;
        return kVgFailure;
    }
    if (iRegisterReferenceElement(kUnknownElementClassType, "UnknownElement", ZiUnknownElement_MetaHandler) == NULL)
        return kVgFailure;
    if (iRegisterReferenceElement(kSetElementClassType, "SetElement", ZiSetElement_MetaHandler) == NULL)
        return kVgFailure;
    return ZiAttribute_RegisterClass();
}

TVgXObjectClass ZiElementClass_RegisterDynamic(TVgElementType *elementType, const char *name, uint32_t sizeOfElement,
                                               TVgXMetaHandler metaHandler) {
    return ZiObjectHierarchy_RegisterClass(kVgObjectTypeElement, elementType, name, metaHandler,
                                           ZiElement_VirtualMetaHandler, 0, sizeOfElement);
}

/* Lookups --------------------------------------------------------------------- */

TVgXObjectClass ZiElementClass_GetDataLevel(TVgXObjectClass objectClass) {
    TVgXObjectClass kind = ZiObjectClass_GetKind(objectClass);
    return kind ? kind : objectClass;
}

TVgElementClassPrivate *ZiElementClass_GetPrivate(TVgXObjectClass objectClass) {
    if (!ZmAssert(ZiObjectClass_IsClassRecord(objectClass)) || !ZmAssert(ZgElementClass != NULL) ||
        !ZmAssert(objectClass->types[0] == kVgObjectTypeElement))
        return NULL;
    return (TVgElementClassPrivate *)ZiObjectClass_GetClassPrivate(ZgElementClass, objectClass);
}

void *ZiElement_GetPrivate(TVgObject element) {
    return (char *)element + ZiElementClass_GetDataLevel(element->header.objectClass)->instanceOffset;
}

TVgXObjectClass ZiElementType_FindClass(TVgElementType type) {
    return ZgElementClasses ? (TVgXObjectClass)ZiHashTable_Find(ZgElementClasses, (uint32_t)type) : NULL;
}

TVgXObjectClass ZiElementType_GetClass(TVgElementType type) {
    TVgXObjectClass c = ZiElementType_FindClass(type);
    if (c == NULL)
        ZmWarning_Post(kVgWarningUnknownElementType, ZiError_FormatString("Unknown element type %ld", (long)type));
    return c;
}

TVgStatus ZiElementType_GetElementSize(TVgElementType type, uint32_t *size) {
    if (type == kVgElementTypeNone) {
        *size = 0;
        return kVgSuccess;
    }
    TVgXObjectClass c = ZiElementType_GetClass(type);
    if (c == NULL) {
        ZmError_Post(kVgErrorUnknownElementType, "Unknown element type");
        return kVgFailure;
    }
    *size = ZiElementClass_GetPrivate(c)->size;
    return kVgSuccess;
}

void ZiElementType_ReleaseValues(TVgElementType type, void *values, uint32_t count, const char *present) {
    TVgXObjectClass c = values ? ZiElementType_FindClass(type) : NULL;
    TVgElementClassPrivate *p = c ? ZiElementClass_GetPrivate(c) : NULL;
    if (p == NULL || p->copyDelete == NULL) return;
    for (uint32_t i = 0; i < count; ++i)
        if (present == NULL || present[i]) p->copyDelete((char *)values + (size_t)i * p->size);
}

TVgElementType ZiElementClass_GetType(TVgXObjectClass objectClass) {
    TVgElementClassPrivate *p = ZiElementClass_GetPrivate(objectClass);
    return p ? p->elementType : kVgElementTypeNone;
}

TVgElementType ZiElement_GetType(TVgObject element) { return ZiElementClass_GetType(element->header.objectClass); }

int ZiElementType_Compare(TVgElementType a, TVgElementType b) { return a < b ? -1 : a > b ? 1 : 0; }

/* Element object methods --------------------------------------------------- */

TVgStatus ZiElement_NewData(TVgObject element, void *privateData, const void *parameter) {
    if (!iIsDataSlice(element, privateData)) return kVgSuccess;
    TVgElementClassPrivate *p = ZiElementClass_GetPrivate(element->header.objectClass);
    if (p == NULL || !iServesAsKind(element->header.objectClass)) return kVgFailure;
    /* An element is made from its caller's data, which its copy method
     * reads; without any there is nothing to copy from. */
    if (!ZiObject_CheckRecordGiven(parameter, "data")) return kVgFailure;
    if (p->copyAdd) return iElement_Copy(element->header.objectClass, p->copyAdd, parameter, privateData);
    memcpy(privateData, parameter, p->size);
    return kVgSuccess;
}

void ZiElement_DeleteData(TVgObject element, void *privateData) {
    if (!iIsDataSlice(element, privateData)) return;
    TVgElementClassPrivate *p = ZiElementClass_GetPrivate(element->header.objectClass);
    if (p && p->copyDelete) p->copyDelete(privateData);
}

TVgStatus ZiElement_DuplicateData(TVgObject fromElement, const void *fromPrivate, TVgObject toElement,
                                  void *toPrivate) {
    if (toPrivate != NULL && !iIsDataSlice(toElement, toPrivate)) return iLevel_NewForDuplicate(toElement, toPrivate);
    if (toPrivate == NULL || fromPrivate == NULL) return kVgSuccess;
    TVgElementClassPrivate *p = ZiElementClass_GetPrivate(fromElement->header.objectClass);
    if (p == NULL) return kVgFailure;
    if (p->copyDuplicate) return p->copyDuplicate(fromPrivate, toPrivate) == kVgSuccess ? kVgSuccess : kVgFailure;
    memcpy(toPrivate, fromPrivate, p->size);
    return kVgSuccess;
}

TVgStatus ZiElement_CopyReplace(TVgXObjectClass objectClass, const void *fromData, TVgObject element,
                                TVgBoolean *dataReleased) {
    if (dataReleased) *dataReleased = kVgFalse;
    TVgElementClassPrivate *p = ZiElementClass_GetPrivate(objectClass);
    if (p == NULL) return kVgFailure;
    void *data = ZiElement_GetPrivate(element);
    if (p->copyReplace) return iElement_Copy(objectClass, p->copyReplace, fromData, data);
    if (p->copyAdd == NULL) {
        if (fromData == NULL) return kVgFailure;
        if (p->copyDelete) p->copyDelete(data);
        memcpy(data, fromData, p->size);
        return kVgSuccess;
    }
    if (p->copyDelete) p->copyDelete(data);
    if (iElement_Copy(objectClass, p->copyAdd, fromData, data) == kVgSuccess) return kVgSuccess;
    /* What the element held is released and nothing new took its place. */
    memset(data, 0, p->size);
    if (dataReleased) *dataReleased = kVgTrue;
    return kVgFailure;
}

TVgStatus ZiElement_CopyGet(TVgXObjectClass objectClass, TVgObject element, void *toData) {
    TVgElementClassPrivate *p = ZiElementClass_GetPrivate(objectClass);
    if (p == NULL) return kVgFailure;
    const void *data = ZiElement_GetPrivate(element);
    if (p->copyGet) return p->copyGet(data, toData);
    memcpy(toData, data, p->size);
    return kVgSuccess;
}

void ZiElement_Discard(TVgObject element) {
    /* The delete method of the level that holds the data would release it a
     * second time; the levels below it release what is their own, the
     * levels above it hold no data. */
    TVgXObjectClass data = ZiElementClass_GetDataLevel(element->header.objectClass);
    for (TVgXObjectClass level = element->header.objectClass; level != data; level = level->parentClass)
        if (level->deleteMethod) level->deleteMethod(element, (char *)element + level->instanceOffset);
    if (data->parentClass)
        ZiObjectHierarchy_DeleteObjectFrom(data->parentClass, element);
    else
        ZiObjectHierarchy_DeleteObject(element);
}

/* UnknownElement and SetElement -------------------------------------------- */

TVgXFunctionPointer ZiUnknownElement_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeElementType: return VgXMethod_FromValue(kVgElementTypeUnknown);
        case kVgXMethodTypeElementCopyAdd:
        case kVgXMethodTypeElementCopyGet:
        case kVgXMethodTypeElementCopyDuplicate: return (TVgXFunctionPointer)iUnknownElement_Copy;
        case kVgXMethodTypeElementCopyReplace: return (TVgXFunctionPointer)iUnknownElement_Replace;
        case kVgXMethodTypeElementDelete: return (TVgXFunctionPointer)iReference_Delete;
        default: return NULL;
    }
}

TVgXFunctionPointer ZiSetElement_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeElementType: return VgXMethod_FromValue(kVgElementTypeSetElement);
        case kVgXMethodTypeElementCopyAdd:
        case kVgXMethodTypeElementCopyGet:
        case kVgXMethodTypeElementCopyDuplicate: return (TVgXFunctionPointer)iSetElement_Copy;
        case kVgXMethodTypeElementCopyReplace: return (TVgXFunctionPointer)iSetElement_Replace;
        case kVgXMethodTypeElementDelete: return (TVgXFunctionPointer)iReference_Delete;
        default: return NULL;
    }
}

}  // extern "C"
