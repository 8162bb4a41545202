/*
 * Sets: reference-counted objects holding at most one element per element
 * type. The method codes through which set classes route their element
 * operations and keep per-view state, and the exported set functions.
 */
#ifndef VG_SET_H
#define VG_SET_H

#include "VgElement.h"

VG_EXTERN_C_BEGIN

enum { kVgSetTypeAttribute = 'attr' };

/* Element-list operations of a set class. */
enum {
    kVgXMethodTypeSetAdd = 'sadd',
    kVgXMethodTypeSetGet = 'sget',
    kVgXMethodTypeSetContains = 'scnt',
    kVgXMethodTypeSetClear = 'sclr',
    kVgXMethodTypeSetEmpty = 'semt',
    kVgXMethodTypeSetGetPointer = 'sgpt',
    kVgXMethodTypeSetGetNextType = 'sgnt'
};

/* View state of a set or shape class; 'spss' is a value (the state size). */
enum {
    kVgXMethodTypeShapeStateSize = 'spss',
    kVgXMethodTypeShapeStateInit = 'spsi',
    kVgXMethodTypeShapeStateSet = 'spso',
    kVgXMethodTypeShapeStatePush = 'spsh',
    kVgXMethodTypeShapeStateUpdate = 'spsu',
    kVgXMethodTypeShapeStateGet = 'spsg',
    kVgXMethodTypeShapeStateP = 'spsp',
    kVgXMethodTypeShapeStateDelete = 'spsd'
};

typedef TVgStatus (*TVgXSetAddMethod)(TVgObject set, TVgElementType type, const void *data);
typedef TVgStatus (*TVgXSetGetMethod)(TVgObject set, TVgElementType type, void *data);
typedef TVgBoolean (*TVgXSetContainsMethod)(TVgObject set, TVgElementType type);
typedef TVgStatus (*TVgXSetClearMethod)(TVgObject set, TVgElementType type);
typedef TVgStatus (*TVgXSetEmptyMethod)(TVgObject set);
typedef void *(*TVgXSetGetPointerMethod)(TVgObject set, TVgElementType type);
typedef TVgStatus (*TVgXSetGetNextTypeMethod)(TVgObject set, TVgElementType *type);

VG3D_API TVgObject VgSet_New(void);
VG3D_API TVgObjectType VgSet_GetType(TVgObject set);
VG3D_API TVgStatus VgSet_Add(TVgObject set, TVgElementType type, const void *data);
VG3D_API TVgStatus VgSet_Get(TVgObject set, TVgElementType type, void *data);
VG3D_API TVgBoolean VgSet_Contains(TVgObject set, TVgElementType type);
VG3D_API TVgStatus VgSet_Clear(TVgObject set, TVgElementType type);
VG3D_API TVgStatus VgSet_Empty(TVgObject set);
VG3D_API TVgStatus VgSet_GetNextElementType(TVgObject set, TVgElementType *type);

VG_EXTERN_C_END

#endif
