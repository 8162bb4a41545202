/*
 * The ordered display group's summary of its content: which kinds of object
 * it holds and where the run of each kind begins, so that it inserts and
 * looks up by kind without scanning.
 */
#ifndef ZI_OBJECT_ORDERED_DISPLAY_GROUP_H
#define ZI_OBJECT_ORDERED_DISPLAY_GROUP_H

#include "Object/Shape/Group/Group.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The kinds in their order; the list holds one run of each kind present,
 * runs in this order. */
enum {
    ZcODGType_None = -1,
    ZcODGType_Transform = 0,
    ZcODGType_Style,
    ZcODGType_AttributeSet,
    ZcODGType_Shader,
    ZcODGType_Camera,
    ZcODGType_Light,
    ZcODGType_Geometry,
    ZcODGType_Group,
    ZcODGType_Unknown,
    ZcODGType_Count
};

typedef struct TVgOrderedDisplayGroupPrivate {
    uint16_t mask; /* bit k: a run of kind k is held */
    int16_t nPos; /* the number of runs minus one, 0 when empty */
    /* pos[i]: the first position of the (i+2)-th run; the first run starts
     * at the group's first position. NULL when nPos is 0. */
    TVgGroupPosition *pos;
} TVgOrderedDisplayGroupPrivate;

/* The kind of a type, ZcODGType_None for every type that is not a kind. */
int32_t ZiOrderedDisplayGroup_GetTypeIndex(TVgObjectType type);
/* The type an object is sorted by: 'attr' for an attribute set, the shape
 * type for a shape, 0 for anything else. */
TVgObjectType ZiOrderedDisplayGroup_GetObjectType(TVgObject object);
TVgOrderedDisplayGroupPrivate *ZiOrderedDisplayGroup_GetPrivate(TVgObject group);

#ifdef __cplusplus
}
#endif

#endif
