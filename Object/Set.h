/*
 * Sets: the set-level class record that routes the element-list operations
 * and carries the class's view state record, the element list that sets and
 * shapes share, the dispatchers other families call, and the Set class.
 */
#ifndef ZI_OBJECT_SET_H
#define ZI_OBJECT_SET_H

#include "VgSet.h"

#include "Object/Element.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The element list: nElements (at least 1) element objects in strictly
 * ascending signed element type. */
typedef struct TVgSetData {
    uint32_t nElements;
    TVgObject elements[];
} TVgSetData;

/* Set-level instance data of sets and shapes. */
typedef struct TVgSetPrivate {
    TVgSetData *setData; /* NULL while the set holds no element */
} TVgSetPrivate;

/* The view state methods a state-bearing class answers; the view's state
 * stack calls them with the view first. */
typedef TVgStatus (*TVgXShapeStateInitMethod)(TVgObject view, void *state);
typedef TVgStatus (*TVgXShapeStateSetMethod)(TVgObject view, void *state, TVgXObjectClass objectClass, TVgObject object,
                                             const void *data);
typedef TVgStatus (*TVgXShapeStatePushMethod)(TVgObject view, void *oldState, void *newState,
                                              TVgXObjectClass objectClass, TVgObject object, const void *data);
typedef TVgStatus (*TVgXShapeStateUpdateMethod)(TVgObject view, void *state);
typedef TVgStatus (*TVgXShapeStateGetMethod)(TVgObject view, void *state, void *destination);
typedef void (*TVgXShapeStateDeleteMethod)(TVgObject view, void *state);

typedef struct TVgShapeStateRecord {
    TVgBoolean sharing; /* uses an ancestor's state */
    int32_t index; /* state index on the view's stacks, -1 until numbered */
    uint32_t size; /* bytes of state, the 'spss' value */
    TVgXShapeStateInitMethod init;
    TVgXShapeStateSetMethod set;
    TVgXShapeStatePushMethod push;
    TVgXShapeStateUpdateMethod update;
    TVgXShapeStateGetMethod get;
    TVgXFunctionPointer reserved;
    TVgXShapeStateDeleteMethod deleteMethod;
} TVgShapeStateRecord;

/* Set-level class record of every class that is, or lies below, Set or
 * Shape. */
typedef struct TVgSetClassPrivate {
    TVgXSetAddMethod add;
    TVgXSetGetMethod get;
    TVgXSetContainsMethod contains;
    TVgXSetClearMethod clear;
    TVgXSetEmptyMethod empty;
    TVgXSetGetPointerMethod getPointer;
    TVgXSetGetNextTypeMethod getNextType;
    TVgShapeStateRecord state;
} TVgSetClassPrivate;

extern TVgXObjectClass ZgSetClass;

TVgStatus ZiSet_RegisterClass(void);
TVgXFunctionPointer ZiSet_MetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiSetClass_MetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiSet_VirtualMetaHandler(TVgXMethodType methodType);

/* Set-level records of objects and classes whose shared type is 'set ' or
 * 'shap'; NULL for anything else. */
TVgSetPrivate *ZiSet_GetPrivate(TVgObject object);
TVgSetClassPrivate *ZiSetClass_GetPrivate(TVgXObjectClass objectClass);
/* True for a valid object whose shared type is 'set ' (attribute sets
 * included), respectively 'set ' or 'shap'. */
TVgBoolean ZiSet_IsSet(TVgObject object);
TVgBoolean ZiSet_IsSetOrShape(TVgObject object);
/* The type one level below 'set ' of a set, 0 for a plain set. */
TVgObjectType ZiSet_GetType(TVgObject set);

/* Dispatchers through the object's class record. */
TVgObject ZiSet_New(void);
TVgStatus ZiSet_Add(TVgObject set, TVgElementType type, const void *data);
TVgStatus ZiSet_Get(TVgObject set, TVgElementType type, void *data);
TVgBoolean ZiSet_Contains(TVgObject set, TVgElementType type);
TVgStatus ZiSet_Clear(TVgObject set, TVgElementType type);
TVgStatus ZiSet_Empty(TVgObject set);
void *ZiSet_GetPointer(TVgObject set, TVgElementType type);
TVgStatus ZiSet_GetNextElementType(TVgObject set, TVgElementType *type);

/* The element list itself. */
TVgStatus ZiSetData_Add(TVgObject set, TVgElementType type, const void *data);
TVgStatus ZiSetData_AddByClass(TVgObject set, TVgXObjectClass elementClass, const void *data);
TVgStatus ZiSetData_Get(TVgObject set, TVgElementType type, void *data);
TVgBoolean ZiSetData_Contains(TVgObject set, TVgElementType type);
TVgStatus ZiSetData_Clear(TVgObject set, TVgElementType type);
TVgStatus ZiSetData_Empty(TVgObject set);
void *ZiSetData_GetPointer(TVgObject set, TVgElementType type);
TVgStatus ZiSetData_GetNextType(TVgObject set, TVgElementType *type);
/* Whether the set holds an element of the type, and where it is or would go. */
TVgBoolean ZiSetData_Find(const TVgSetPrivate *set, TVgElementType type, uint32_t *position);
uint32_t ZiSetData_GetCount(TVgObject set);

/* Methods of the set level. */
TVgStatus ZiSetClass_Register(TVgXObjectClass objectClass, void *classPrivate);
TVgStatus ZiSet_NewData(TVgObject set, void *privateData, const void *parameter);
void ZiSet_DeleteData(TVgObject set, void *privateData);
TVgStatus ZiSet_DuplicateData(TVgObject fromSet, const void *fromPrivate, TVgObject toSet, void *toPrivate);
TVgStatus ZiSet_AttachToShape(TVgObject set, TVgObject preceding);

#ifdef __cplusplus
}
#endif

#endif
