/*
 * Attribute classes: the abstract class Attribute below Element with its
 * inheritance record, the twelve built-in attribute classes, and inherited
 * copies of attribute elements.
 */
#ifndef ZI_OBJECT_ATTRIBUTE_H
#define ZI_OBJECT_ATTRIBUTE_H

#include "VgAttribute.h"

#include "Object/Element.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The Attribute level's class-private slice of every attribute class. */
typedef struct TVgAttributeClassPrivate {
    TVgXElementCopyMethod copyInherit;
    uint32_t inherit;
    TVgXFunctionPointer reserved1; /* 'asdf': answered by no class */
    TVgXFunctionPointer reserved2; /* 'aidf': answered by no class */
} TVgAttributeClassPrivate;

extern TVgXObjectClass ZgAttributeClass;

TVgStatus ZiAttribute_RegisterClass(void);
TVgXFunctionPointer ZiAttribute_MetaHandler(TVgXMethodType methodType);
TVgStatus ZiAttributeClass_Register(TVgXObjectClass objectClass, void *classPrivate);
TVgXObjectClass ZiAttributeClass_RegisterDynamic(TVgAttributeType *attributeType, const char *creatorName,
                                                 uint32_t sizeOfElement, TVgXMetaHandler metaHandler);
/* NULL for a class outside Attribute. */
TVgAttributeClassPrivate *ZiAttributeClass_GetPrivate(TVgXObjectClass objectClass);

/* A new element of the attribute's class made from its data through the
 * class's copy-inherit method (or a byte copy), or NULL. */
TVgObject ZiAttribute_CopyInherit(TVgObject attribute);
TVgStatus ZiAttribute_NewInherited(TVgObject attribute, void *privateData, const void *sourceData);

#ifdef __cplusplus
}
#endif

#endif
