/*
 * Stand-ins for scene objects in tests of views: style-like state classes
 * holding one 32-bit value and geometries that may decompose into others;
 * each family's base class is taken from the library when it registers one,
 * and made here otherwise. Groups are the library's own.
 */
#ifndef VG_TEST_SCENE_DOUBLES_H
#define VG_TEST_SCENE_DOUBLES_H

#include "VgGroup.h"
#include "VgObjectClass.h"

#include <vector>

/* The class of the type, registered under the parent as a plain class when
 * the library has none. */
TVgXObjectClass EnsureFamily(TVgObjectType parent, TVgObjectType type, const char *name);

/* A state class below 'styl' whose view state is one 32-bit value, 0 at
 * first; its objects submit their value as a style. */
TVgXObjectClass RegisterTestStyle(TVgObjectType type);
TVgObject NewTestStyle(TVgXObjectClass styleClass, uint32_t value);

/* A geometry class below 'gmtr'; with parts, its decomposition submits one
 * geometry of each part class in turn. */
TVgXObjectClass RegisterTestGeometry(TVgObjectType type, const std::vector<TVgObjectType> &parts = {});
TVgObject NewTestObject(TVgXObjectClass objectClass);

/* A group of any kind the library registers ('grup', 'dspg', 'lghg', ...). */
TVgObject NewTestGroup(TVgObjectType groupType);
void SetDisplayGroupState(TVgObject displayGroup, TVgDisplayGroupState state);
/* Adds the object as VgGroup_AddObject does (the group then holds a
 * reference to it); false when the group refuses it. */
bool AddToGroup(TVgObject group, TVgObject object);

/* Forgets the parts tables when the library stops. */
void ResetSceneDoubles();

#endif
