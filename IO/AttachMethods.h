/*
 * Attach methods: how a class takes an object that a scene file holds right
 * after one of its objects (a surface shader after an attribute set).
 */
#ifndef ZI_IO_ATTACH_METHODS_H
#define ZI_IO_ATTACH_METHODS_H

#include "VgObjectClass.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Called with the object just read and the object read before it; failure
 * means the object was not attached. */
typedef TVgStatus (*TVgXObjectAttachMethod)(TVgObject object, TVgObject preceding);

TVgStatus ZiIO_AddAttachMethod(TVgXObjectClass objectClass, TVgObjectType acceptedType,
                               TVgXObjectAttachMethod attachMethod);

#ifdef __cplusplus
}
#endif

#endif
