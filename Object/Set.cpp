/*
 * Sets: the class Set and the set level that Set and Shape share, whose
 * class record routes the element-list operations (so that attribute sets
 * can replace them) and carries the class's view state methods; the
 * dispatchers, the set-level object methods and attaching a set read from a
 * scene file to the shape before it.
 */
#include "Object/Set.h"

#include "VgObject.h"

#include "IO/ElementIO.h"
#include "Object/AttributeSet.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Shape.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <stddef.h>
#include <string.h>

// Routes the element-list operations of sets and shapes through a table of method pointers kept in
// each class's own record. ZiSetClass_Register fills that table once per class from the method
// lookups. Afterwards a dispatcher such as ZiSet_Add finds the object's class, takes the table
// from it and calls the matching pointer. The instance side is a single setData pointer, NULL
// until there is an element block. ZiSet_RegisterClass has to run before ZiSet_New, which needs
// ZgSetClass.
TVgXObjectClass ZgSetClass;

namespace {

enum {
    kSetAttachCode = 'attc',
    kFileReadCode = 'read',
    kFileTraverseCode = 'trvs',
    kFileTraverseDataCode = 'trvd',
    kFileWriteCode = 'writ'
};

enum { kSetDepth = 1 }; /* Set or Shape, directly below 'shrd' */

// The types run from the root down, so this also accepts classes derived from Set or Shape. The
// count is tested first because types[1] exists only from two levels on.
bool iHasSetLevel(TVgXObjectClass c) {
    return c->nTypes >= 2 && c->types[0] == kVgObjectTypeShared &&
           (c->types[1] == kVgSharedTypeSet || c->types[1] == kVgSharedTypeShape);
}

/* The set level of a class that has one. */
TVgXObjectClass iSetLevel(TVgXObjectClass c) { return ZiObjectClass_GetLevel(c, kSetDepth); }

// Asserts and gives NULL for an object without a set level, so each dispatcher tests the result
// before using a pointer from it.
TVgSetClassPrivate *iSetClass_Of(TVgObject set) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(set);
    TVgSetClassPrivate *p = c ? ZiSetClass_GetPrivate(c) : NULL;
    ZmAssert(p != NULL);
    return p;
}

// The compiler cannot check that T fits the code: a wrong pair compiles and then calls the method
// with the wrong signature.
template <typename T>
T iMethod(TVgXObjectClass c, TVgXMethodType code) {
    return (T)ZiObjectClass_GetMethod(c, code);
}

}  // namespace

extern "C" {

/* Records ---------------------------------------------------------------------- */

TVgBoolean ZiSet_IsSetOrShape(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && iHasSetLevel(c) ? kVgTrue : kVgFalse;
}

// Shapes are refused here although they share the set level; classes derived from Set are
// accepted.
TVgBoolean ZiSet_IsSet(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && c->nTypes >= 2 && c->types[0] == kVgObjectTypeShared && c->types[1] == kVgSharedTypeSet ? kVgTrue
                                                                                                        : kVgFalse;
}

// Gives the type one level below Set or Shape, or 0 when the class is that level itself: with
// types {shared, set} nTypes is 2, so 0. The object is read unchecked and must be valid.
TVgObjectType ZiSet_GetType(TVgObject set) {
    TVgXObjectClass c = set->header.objectClass;
    return c->nTypes > 2 ? c->types[2] : 0;
}

// The offset comes from the set level, not from the object's own class, so the record is found in
// the same way for every derived class.
TVgSetPrivate *ZiSet_GetPrivate(TVgObject object) {
    if (!ZiSet_IsSetOrShape(object)) return NULL;
    return (TVgSetPrivate *)((char *)object + iSetLevel(object->header.objectClass)->instanceOffset);
}

// The level says where the table lies, while the class passed in says whose table it is, so a
// derived class answers with its own methods.
TVgSetClassPrivate *ZiSetClass_GetPrivate(TVgXObjectClass objectClass) {
    if (!ZiObjectClass_IsClassRecord(objectClass) || !iHasSetLevel(objectClass)) return NULL;
    return (TVgSetClassPrivate *)ZiObjectClass_GetClassPrivate(iSetLevel(objectClass), objectClass);
}

/* Dispatchers ------------------------------------------------------------------ */

TVgObject ZiSet_New(void) {
    if (!ZmAssert(ZgSetClass != NULL)) return NULL;
    return ZiObjectHierarchy_NewObject(ZgSetClass, NULL, __FILE__, __LINE__);
}

// Adding the none type succeeds before the set is even looked at.
TVgStatus ZiSet_Add(TVgObject set, TVgElementType type, const void *data) {
    if (type == kVgElementTypeNone) return kVgSuccess;
    TVgSetClassPrivate *c = iSetClass_Of(set);
    if (c == NULL || !ZmAssert(c->add != NULL)) return kVgFailure;
    return c->add(set, type, data);
}

TVgStatus ZiSet_Get(TVgObject set, TVgElementType type, void *data) {
    TVgSetClassPrivate *c = iSetClass_Of(set);
    if (c == NULL || !ZmAssert(c->get != NULL)) return kVgFailure;
    return c->get(set, type, data);
}

// False can also mean that the object has no set level, not just that the element is absent.
TVgBoolean ZiSet_Contains(TVgObject set, TVgElementType type) {
    TVgSetClassPrivate *c = iSetClass_Of(set);
    if (c == NULL || !ZmAssert(c->contains != NULL)) return kVgFalse;
    return c->contains(set, type);
}

// The none type clears nothing; removing all the elements is the job of ZiSet_Empty.
TVgStatus ZiSet_Clear(TVgObject set, TVgElementType type) {
    if (type == kVgElementTypeNone) return kVgSuccess;
    TVgSetClassPrivate *c = iSetClass_Of(set);
    if (c == NULL || !ZmAssert(c->clear != NULL)) return kVgFailure;
    return c->clear(set, type);
}

TVgStatus ZiSet_Empty(TVgObject set) {
    TVgSetClassPrivate *c = iSetClass_Of(set);
    if (c == NULL || !ZmAssert(c->empty != NULL)) return kVgFailure;
    return c->empty(set);
}

// A NULL set is answered quietly here, before the assertion in iSetClass_Of can be reached.
void *ZiSet_GetPointer(TVgObject set, TVgElementType type) {
    if (set == NULL) return NULL;
    TVgSetClassPrivate *c = iSetClass_Of(set);
    if (c == NULL || !ZmAssert(c->getPointer != NULL)) return NULL;
    return c->getPointer(set, type);
}

// Unlike in ZiSet_Add and ZiSet_Clear, a none type is not filtered out but goes on to the class's
// method.
TVgStatus ZiSet_GetNextElementType(TVgObject set, TVgElementType *type) {
    TVgSetClassPrivate *c = iSetClass_Of(set);
    if (c == NULL || !ZmAssert(c->getNextType != NULL)) return kVgFailure;
    return c->getNextType(set, type);
}

/* The set level --------------------------------------------------------------- */

TVgXFunctionPointer ZiSet_VirtualMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeSetAdd: return (TVgXFunctionPointer)ZiSetData_Add;
        case kVgXMethodTypeSetGet: return (TVgXFunctionPointer)ZiSetData_Get;
        case kVgXMethodTypeSetContains: return (TVgXFunctionPointer)ZiSetData_Contains;
        case kVgXMethodTypeSetClear: return (TVgXFunctionPointer)ZiSetData_Clear;
        case kVgXMethodTypeSetEmpty: return (TVgXFunctionPointer)ZiSetData_Empty;
        case kVgXMethodTypeSetGetPointer: return (TVgXFunctionPointer)ZiSetData_GetPointer;
        case kVgXMethodTypeSetGetNextType: return (TVgXFunctionPointer)ZiSetData_GetNextType;
        default: return NULL;
    }
}

// Holds what Set and Shape have in common; ZiSet_MetaHandler falls back on it for the codes it
// does not answer itself.
TVgXFunctionPointer ZiSetClass_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)ZiSetClass_Register;
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)ZiSet_NewData;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)ZiSet_DeleteData;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)ZiSet_DuplicateData;
        case kFileTraverseCode:
        case kFileTraverseDataCode: return ZiSetIO_MetaHandler(methodType);
        default: return NULL;
    }
}

TVgXFunctionPointer ZiSet_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kSetAttachCode: return (TVgXFunctionPointer)ZiSet_AttachToShape;
        case kFileReadCode:
        case kFileTraverseCode: return ZiSetIO_MetaHandler(methodType);
        case kFileWriteCode: return NULL; /* a set has no data of its own to write */
        default: return ZiSetClass_MetaHandler(methodType);
    }
}

TVgStatus ZiSetClass_Register(TVgXObjectClass objectClass, void *classPrivate) {
    TVgSetClassPrivate *p = (TVgSetClassPrivate *)classPrivate;
    if (!ZmAssert(ZiObjectClass_IsClassRecord(objectClass)) || !ZmAssert(p != NULL)) return kVgFailure;
    p->add = iMethod<TVgXSetAddMethod>(objectClass, kVgXMethodTypeSetAdd);
    p->get = iMethod<TVgXSetGetMethod>(objectClass, kVgXMethodTypeSetGet);
    p->contains = iMethod<TVgXSetContainsMethod>(objectClass, kVgXMethodTypeSetContains);
    p->clear = iMethod<TVgXSetClearMethod>(objectClass, kVgXMethodTypeSetClear);
    p->empty = iMethod<TVgXSetEmptyMethod>(objectClass, kVgXMethodTypeSetEmpty);
    p->getPointer = iMethod<TVgXSetGetPointerMethod>(objectClass, kVgXMethodTypeSetGetPointer);
    p->getNextType = iMethod<TVgXSetGetNextTypeMethod>(objectClass, kVgXMethodTypeSetGetNextType);

    TVgShapeStateRecord &s = p->state;
    memset(&s, 0, sizeof s);
    s.sharing = kVgFalse;
    s.index = -1;
    // The size is a number carried in the lookup's result, not a method to call.
    s.size = (uint32_t)VgXMethod_ToValue(ZiObjectClass_GetMethod(objectClass, kVgXMethodTypeShapeStateSize));
    if (s.size != 0) {
        s.init = iMethod<TVgXShapeStateInitMethod>(objectClass, kVgXMethodTypeShapeStateInit);
        // State needs an init method. The other state methods are looked up only when there is
        // one; otherwise they stay NULL from the memset.
        if (s.init) {
            s.get = iMethod<TVgXShapeStateGetMethod>(objectClass, kVgXMethodTypeShapeStateGet);
            s.reserved = ZiObjectClass_GetMethod(objectClass, kVgXMethodTypeShapeStateP);
            s.update = iMethod<TVgXShapeStateUpdateMethod>(objectClass, kVgXMethodTypeShapeStateUpdate);
            s.deleteMethod = iMethod<TVgXShapeStateDeleteMethod>(objectClass, kVgXMethodTypeShapeStateDelete);
        } else {
            ZmWarning_Post(kVgWarningInternal,
                           ZiError_FormatString("Shape %s has state size of %ld but no init method. No state will "
                                                "be maintained in the view",
                                                objectClass->name ? objectClass->name : "", (long)s.size));
            // Cleared only after the warning has printed it: a class with size 16 and no init is
            // reported with 16 and then kept as having no state.
            s.size = 0;
        }
    }
    // Push and set are looked up whatever the size, so a class without view state can still have
    // them.
    s.push = iMethod<TVgXShapeStatePushMethod>(objectClass, kVgXMethodTypeShapeStatePush);
    s.set = iMethod<TVgXShapeStateSetMethod>(objectClass, kVgXMethodTypeShapeStateSet);
    return kVgSuccess;
}

TVgStatus ZiSet_NewData(TVgObject, void *privateData, const void *) {
    ((TVgSetPrivate *)privateData)->setData = NULL;
    return kVgSuccess;
}

// Calls the set level's own routine directly, so a class's replacement for the empty method is not
// used here, as it would be through ZiSet_Empty.
void ZiSet_DeleteData(TVgObject set, void *) { ZiSetData_Empty(set); }

// A deep copy: each element is duplicated, not shared. The target keeps a NULL setData until every
// element has been copied, so a failure leaves it an empty set.
TVgStatus ZiSet_DuplicateData(TVgObject, const void *fromPrivate, TVgObject, void *toPrivate) {
    const TVgSetPrivate *from = (const TVgSetPrivate *)fromPrivate;
    TVgSetPrivate *to = (TVgSetPrivate *)toPrivate;
    to->setData = NULL;
    if (from->setData == NULL) return kVgSuccess;
    uint32_t n = from->setData->nElements;
    // The elements follow the header in one block: three elements take the offset of the array
    // plus three object pointers.
    TVgSetData *block =
        (TVgSetData *)ZiMemory_Allocate((uint32_t)(offsetof(TVgSetData, elements) + (size_t)n * sizeof(TVgObject)));
    if (block == NULL) return kVgFailure;
    for (uint32_t i = 0; i < n; ++i) {
        block->elements[i] = ZiObjectHierarchy_DuplicateObject(from->setData->elements[i]);
        // Undoes the copies made so far, leaving out the failed entry: a failure at i = 2 disposes
        // of elements 1 and 0, then frees the block.
        if (block->elements[i] == NULL) {
            while (i-- > 0) ZiObject_Dispose(block->elements[i]);
            ZiMemory_Free(block);
            return kVgFailure;
        }
    }
    block->nElements = n;
    to->setData = block;
    return kVgSuccess;
}

// Fails unless the first object is a set and the one before it a shape; the shape then receives
// the set through ZiShape_SetSet.
TVgStatus ZiSet_AttachToShape(TVgObject set, TVgObject preceding) {
    if (!ZiSet_IsSet(set) || !ZiShape_IsShape(preceding)) return kVgFailure;
    return ZiShape_SetSet(preceding, set);
}

// Attribute sets are registered second, and only when Set itself succeeded.
TVgStatus ZiSet_RegisterClass(void) {
    ZgSetClass = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeShared, kVgSharedTypeSet, "Set", ZiSet_MetaHandler,
                                                       ZiSet_VirtualMetaHandler, sizeof(TVgSetClassPrivate),
                                                       sizeof(TVgSetPrivate));
    if (ZgSetClass == NULL) return kVgFailure;
    return ZiAttributeSet_RegisterClass();
}

}  // extern "C"
