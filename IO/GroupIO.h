/*
 * The classes that shape a scene file: the 'mtfl' root of the file-only
 * classes, the Container and BeginGroup wrappers, EndGroup, Junk and the
 * display group state, with their file methods, and the read and traverse
 * methods of the group classes and of C strings.
 */
#ifndef ZI_IO_GROUP_IO_H
#define ZI_IO_GROUP_IO_H

#include "VgGroup.h"

#include "IO/ObjectRecord.h"
#include "Object/Shape/Group/Group.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    kVgObjectTypeContainer = 'cntr',
    kVgObjectTypeBeginGroup = 'bgng',
    kVgSharedTypeEndGroup = 'endg',
    kVgObjectTypeJunk = 'junk',
    kVgObjectTypeDisplayGroupState = 'dgst'
};
enum { ZcDisplayGroupStateLabelType = 0x10004 };

TVgStatus ZiContainer_RegisterClass(void);
TVgStatus ZiGroupIO_RegisterClasses(void);
TVgStatus ZiJunk_RegisterClass(void);
TVgXObjectClass ZiContainer_GetClass(void);
TVgXObjectClass ZiBeginGroup_GetClass(void);
TVgXObjectClass ZiEndGroup_GetClass(void);
TVgObject ZiEndGroup_Read(TVgObject file);
TVgStatus ZiEndGroup_Traverse(TVgObject object, const void *data, TVgObject view);

/* The display group state ('dgst'), registered with the display group. */
TVgStatus ZiDisplayGroupState_RegisterClass(void);
TVgXObjectClass ZiDisplayGroupState_GetClass(void);
TVgStatus ZiDisplayGroupState_ReadData(TVgObject displayGroup, TVgObject file);
TVgStatus ZiDisplayGroupState_Traverse(TVgObject object, const void *displayGroup, TVgObject view);
TVgStatus ZiDisplayGroupState_Write(const void *value, TVgObject file);

/* The file methods the group classes answer ('read' and 'trvs'). */
TVgObject ZiGroup_Read(TVgObject file);
TVgObject ZiInfoGroup_Read(TVgObject file);
TVgObject ZiDisplayGroup_Read(TVgObject file);
TVgObject ZiLightGroup_Read(TVgObject file);
TVgObject ZiOrderedDisplayGroup_Read(TVgObject file);
TVgObject ZiIOProxyDisplayGroup_Read(TVgObject file);
TVgStatus ZiGroup_Traverse(TVgObject group, const void *data, TVgObject view);
TVgStatus ZiInfoGroup_Traverse(TVgObject group, const void *data, TVgObject view);
TVgStatus ZiLightGroup_Traverse(TVgObject group, const void *data, TVgObject view);
TVgStatus ZiDisplayGroup_Traverse(TVgObject group, const void *data, TVgObject view);
TVgStatus ZiOrderedDisplayGroup_Traverse(TVgObject group, const void *data, TVgObject view);
TVgStatus ZiIOProxyDisplayGroup_Traverse(TVgObject group, const void *data, TVgObject view);

/* The file methods of C string objects ('read', 'trvs', 'writ'). */
TVgObject ZiCStringIO_Read(TVgObject file);
TVgStatus ZiCStringIO_Traverse(TVgObject object, const void *string, TVgObject view);
TVgStatus ZiCStringIO_Write(const void *string, TVgObject file);

#ifdef __cplusplus
}
#endif

#endif
