/*
 * Groups: shapes that hold an ordered list of other objects. The group kinds
 * a view tells apart, the state of a display group, the positions through
 * which a group's objects are addressed, and the iteration methods a group
 * class answers for the view's traversal.
 */
#ifndef VG_GROUP_H
#define VG_GROUP_H

#include "VgShape.h"

VG_EXTERN_C_BEGIN

enum { kVgShapeTypeGroup = 'grup' };
enum { kVgGroupTypeDisplay = 'dspg', kVgGroupTypeLight = 'lghg', kVgGroupTypeInfo = 'info' };

typedef uint32_t TVgDisplayGroupState;
enum {
    kVgDisplayGroupStateNone = 0,
    kVgDisplayGroupStateMaskIsDrawn = 1,
    kVgDisplayGroupStateMaskIsInline = 2,
    kVgDisplayGroupStateMaskUseBoundingBox = 4,
    kVgDisplayGroupStateMaskUseBoundingSphere = 8,
    kVgDisplayGroupStateMaskIsPicked = 16,
    kVgDisplayGroupStateMaskIsWritten = 32
};

/* Where an object sits in a group. */
typedef struct TVgGroupPositionPrivate *TVgGroupPosition;

enum {
    kVgXMethodTypeGroupAcceptObject = 'gaco',
    kVgXMethodTypeGroupStartIterate = 'gstd',
    kVgXMethodTypeGroupEndIterate = 'gitd'
};
typedef TVgBoolean (*TVgXGroupAcceptObjectMethod)(TVgObject group, TVgObject object);
/* Gives the first object a traversal submits (a new reference) and where it
 * sits, both NULL when there is none; then, after each object was submitted,
 * releases it and gives the next. */
typedef TVgStatus (*TVgXGroupStartIterateMethod)(TVgObject group, TVgGroupPosition *position, TVgObject *object,
                                                 TVgObject view);
typedef TVgStatus (*TVgXGroupEndIterateMethod)(TVgObject group, TVgGroupPosition *position, TVgObject *object,
                                               TVgObject view);

VG_EXTERN_C_END

#endif
