/*
 * Attach methods: how a class takes an object that a scene file holds
 * among its sub-objects (a surface shader after an attribute set), kept per
 * class as a list of accepted child types.
 */
#ifndef ZI_IO_ATTACH_METHODS_H
#define ZI_IO_ATTACH_METHODS_H

#include "VgFile.h"
#include "VgObjectClass.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Fails when the class has no file methods or memory runs out. */
TVgStatus ZiIO_AddAttachMethod(TVgXObjectClass objectClass, TVgObjectType acceptType, TVgXObjectAttachMethod attach);
TVgBoolean ZiIO_ClassHasFileMethods(TVgXObjectClass objectClass);
/* Gives the child to the parent: the parent class's first attach entry
 * that accepts the child's class, else the child class's own attach. */
TVgStatus ZiIO_Attach(TVgObject child, TVgObject parent, TVgObject file);
/* Whether an entry of the parent class accepts the child class. */
TVgBoolean ZiIO_CanAttach(TVgXObjectClass childClass, TVgObject parent, TVgObject file);

#ifdef __cplusplus
}
#endif

#endif
