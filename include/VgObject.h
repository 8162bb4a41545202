/*
 * Objects, shared objects and strings: disposal, duplication, type tests,
 * reference counts and edit indexes, and the C string objects.
 */
#ifndef VG_OBJECT_H
#define VG_OBJECT_H

#include "VgObjectClass.h"

/* Objects of different kinds all travel through these calls as the one handle type TVgObject, so
   the compiler accepts a shape where a string is expected. The type queries let a caller tell
   kinds apart at run time, by four-character codes. */
VG_EXTERN_C_BEGIN

enum {
    /* Each code fills four characters, so the space in 'set ' is part of its value: with the usual
       packing it is 0x73657420, while 'set' would be 0x00736574 and match nothing here. */
    kVgSharedTypeShape = 'shap',
    kVgSharedTypeSet = 'set ',
    kVgSharedTypeRenderer = 'rddr',
    kVgSharedTypeStorage = 'strg',
    kVgSharedTypeFile = 'file',
    kVgSharedTypeDrawContext = 'dctx',
    kVgSharedTypeControllerState = 'ctst',
    kVgSharedTypeTracker = 'trkr',
    kVgSharedTypeString = 'strn',
    kVgSharedTypeShapePart = 'sprt',
    kVgSharedTypeViewHints = 'vwhn'
};

enum { kVgStringTypeC = 'strc' };

VG3D_API TVgStatus VgObject_Dispose(TVgObject object);
VG3D_API TVgObject VgObject_Duplicate(TVgObject object);
VG3D_API TVgBoolean VgObject_IsDrawable(TVgObject object);
VG3D_API TVgBoolean VgObject_IsWritable(TVgObject object, TVgObject file);
VG3D_API TVgObjectType VgObject_GetLeafType(TVgObject object);
VG3D_API TVgObjectType VgObject_GetType(TVgObject object);
VG3D_API TVgBoolean VgObject_IsType(TVgObject object, TVgObjectType type);

VG3D_API TVgObject VgShared_GetReference(TVgObject sharedObject);
VG3D_API TVgObjectType VgShared_GetType(TVgObject sharedObject);
VG3D_API TVgBoolean VgShared_IsReferenced(TVgObject sharedObject);
/* The index comes back directly, not through a status, so no return value is set apart here to
   report failure. */
VG3D_API uint32_t VgShared_GetEditIndex(TVgObject sharedObject);
VG3D_API TVgStatus VgShared_Edited(TVgObject sharedObject);

VG3D_API TVgObjectType VgString_GetType(TVgObject string);
VG3D_API TVgObject VgCString_New(const char *string);
VG3D_API TVgStatus VgCString_GetLength(TVgObject stringObj, uint32_t *length);
VG3D_API TVgStatus VgCString_SetString(TVgObject stringObj, const char *string);
/* Takes the address of the caller's pointer, so the call can set that pointer itself;
   VgCString_EmptyData takes the same address. */
VG3D_API TVgStatus VgCString_GetString(TVgObject stringObj, char **string);
VG3D_API TVgStatus VgCString_EmptyData(char **string);

VG_EXTERN_C_END

#endif
