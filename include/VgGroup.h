/*
 * Groups: shapes that hold an ordered list of references to other objects.
 * The group kinds (plain, display, ordered display, I/O proxy, light and
 * info groups), the display group's state word, the positions through which
 * a group's objects are addressed, the group method codes a group class of
 * an extension answers, and the exported group functions.
 */
#ifndef VG_GROUP_H
#define VG_GROUP_H

#include "VgObjectClass.h"
#include "VgShape.h"

VG_EXTERN_C_BEGIN

enum { kVgShapeTypeGroup = 'grup' };
enum { kVgGroupTypeDisplay = 'dspg', kVgGroupTypeLight = 'lghg', kVgGroupTypeInfo = 'info' };
enum { kVgDisplayGroupTypeOrdered = 'ordg', kVgDisplayGroupTypeIOProxy = 'iopx' };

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

/* Where an object sits in a group; valid until the position is removed or
 * its group emptied or deleted. */
typedef struct TVgGroupPositionPrivate *TVgGroupPosition;

/* The group methods, in the order of a group class's method slots. */
enum {
    kVgXMethodTypeGroupAcceptObject = 'gaco',
    kVgXMethodTypeGroupAddObject = 'gado',
    kVgXMethodTypeGroupAddObjectBefore = 'gaob',
    kVgXMethodTypeGroupAddObjectAfter = 'gaoa',
    kVgXMethodTypeGroupSetPositionObject = 'gspo',
    kVgXMethodTypeGroupRemovePosition = 'grmp',
    kVgXMethodTypeGroupPositionSize = 'ggpz',
    kVgXMethodTypeGroupPositionNew = 'ggpn',
    kVgXMethodTypeGroupPositionCopy = 'ggpc',
    kVgXMethodTypeGroupPositionDelete = 'ggpd',
    kVgXMethodTypeGroupGetFirstPositionOfType = 'gfrt',
    kVgXMethodTypeGroupGetLastPositionOfType = 'glst',
    kVgXMethodTypeGroupGetNextPositionOfType = 'gnxt',
    kVgXMethodTypeGroupGetPreviousPositionOfType = 'gpvt',
    kVgXMethodTypeGroupCountObjectsOfType = 'gcnt',
    kVgXMethodTypeGroupEmptyObjectsOfType = 'geot',
    kVgXMethodTypeGroupGetFirstObjectPosition = 'gfop',
    kVgXMethodTypeGroupGetLastObjectPosition = 'glop',
    kVgXMethodTypeGroupGetNextObjectPosition = 'gnop',
    kVgXMethodTypeGroupGetPreviousObjectPosition = 'gpop',
    kVgXMethodTypeGroupStartIterate = 'gstd',
    kVgXMethodTypeGroupEndIterate = 'gitd',
    kVgXMethodTypeGroupEndRead = 'gerd'
};

typedef TVgBoolean (*TVgXGroupAcceptObjectMethod)(TVgObject group, TVgObject object);
typedef TVgGroupPosition (*TVgXGroupAddObjectMethod)(TVgObject group, TVgObject object);
typedef TVgGroupPosition (*TVgXGroupAddObjectAtMethod)(TVgObject group, TVgGroupPosition position, TVgObject object);
typedef TVgStatus (*TVgXGroupSetPositionObjectMethod)(TVgObject group, TVgGroupPosition position, TVgObject object);
typedef TVgObject (*TVgXGroupRemovePositionMethod)(TVgObject group, TVgGroupPosition position);
/* The hooks of a class that extends the position record with its own part
 * (which the hooks are given). */
typedef TVgStatus (*TVgXGroupPositionNewMethod)(void *positionPrivate, TVgObject object, const void *extra);
typedef TVgStatus (*TVgXGroupPositionCopyMethod)(const void *fromPrivate, void *toPrivate);
typedef void (*TVgXGroupPositionDeleteMethod)(void *positionPrivate);
typedef TVgStatus (*TVgXGroupPositionOfTypeMethod)(TVgObject group, TVgObjectType type, TVgGroupPosition *position);
typedef TVgStatus (*TVgXGroupCountObjectsOfTypeMethod)(TVgObject group, TVgObjectType type, uint32_t *nObjects);
typedef TVgStatus (*TVgXGroupEmptyObjectsOfTypeMethod)(TVgObject group, TVgObjectType type);
typedef TVgStatus (*TVgXGroupObjectPositionMethod)(TVgObject group, TVgObject object, TVgGroupPosition *position);
/* Gives the first object a traversal submits (a new reference) and where it
 * sits, both NULL when there is none; then, after each object was submitted,
 * releases it and gives the next. Called with no object, the end only undoes
 * what the start set up. */
typedef TVgStatus (*TVgXGroupStartIterateMethod)(TVgObject group, TVgGroupPosition *position, TVgObject *object,
                                                 TVgObject view);
typedef TVgStatus (*TVgXGroupEndIterateMethod)(TVgObject group, TVgGroupPosition *position, TVgObject *object,
                                               TVgObject view);
typedef TVgStatus (*TVgXGroupEndReadMethod)(TVgObject group);

/* Every group -------------------------------------------------------------- */
VG3D_API TVgObject VgGroup_New(void);
VG3D_API TVgObjectType VgGroup_GetType(TVgObject group);
VG3D_API TVgGroupPosition VgGroup_AddObject(TVgObject group, TVgObject object);
VG3D_API TVgGroupPosition VgGroup_AddObjectBefore(TVgObject group, TVgGroupPosition position, TVgObject object);
VG3D_API TVgGroupPosition VgGroup_AddObjectAfter(TVgObject group, TVgGroupPosition position, TVgObject object);
VG3D_API TVgStatus VgGroup_GetPositionObject(TVgObject group, TVgGroupPosition position, TVgObject *object);
VG3D_API TVgStatus VgGroup_SetPositionObject(TVgObject group, TVgGroupPosition position, TVgObject object);
VG3D_API TVgObject VgGroup_RemovePosition(TVgObject group, TVgGroupPosition position);
VG3D_API TVgStatus VgGroup_GetFirstPosition(TVgObject group, TVgGroupPosition *position);
VG3D_API TVgStatus VgGroup_GetLastPosition(TVgObject group, TVgGroupPosition *position);
VG3D_API TVgStatus VgGroup_GetNextPosition(TVgObject group, TVgGroupPosition *position);
VG3D_API TVgStatus VgGroup_GetPreviousPosition(TVgObject group, TVgGroupPosition *position);
VG3D_API TVgStatus VgGroup_CountObjects(TVgObject group, uint32_t *nObjects);
VG3D_API TVgStatus VgGroup_EmptyObjects(TVgObject group);
VG3D_API TVgStatus VgGroup_GetFirstPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position);
VG3D_API TVgStatus VgGroup_GetLastPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position);
VG3D_API TVgStatus VgGroup_GetNextPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position);
VG3D_API TVgStatus VgGroup_GetPreviousPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position);
VG3D_API TVgStatus VgGroup_CountObjectsOfType(TVgObject group, TVgObjectType type, uint32_t *nObjects);
VG3D_API TVgStatus VgGroup_EmptyObjectsOfType(TVgObject group, TVgObjectType type);
VG3D_API TVgStatus VgGroup_GetFirstObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position);
VG3D_API TVgStatus VgGroup_GetLastObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position);
VG3D_API TVgStatus VgGroup_GetNextObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position);
VG3D_API TVgStatus VgGroup_GetPreviousObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position);
/* The part of the position record that the group's own class added, NULL
 * when it added none. */
VG3D_API void *VgXGroup_GetPositionPrivate(TVgObject group, TVgGroupPosition position);

/* Display groups and the other kinds ----------------------------------------- */
VG3D_API TVgObject VgDisplayGroup_New(void);
VG3D_API TVgObjectType VgDisplayGroup_GetType(TVgObject group);
VG3D_API TVgStatus VgDisplayGroup_GetState(TVgObject group, TVgDisplayGroupState *state);
VG3D_API TVgStatus VgDisplayGroup_SetState(TVgObject group, TVgDisplayGroupState state);
VG3D_API TVgObject VgOrderedDisplayGroup_New(void);
VG3D_API TVgObject VgIOProxyDisplayGroup_New(void);
VG3D_API TVgObject VgLightGroup_New(void);
VG3D_API TVgObject VgInfoGroup_New(void);

VG_EXTERN_C_END

#endif
