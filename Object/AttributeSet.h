/*
 * Attribute sets: the eleven built-in attributes kept by value in one block
 * addressed by a fixed table of sizes and offsets, with a presence mask;
 * custom attributes kept in the set's element list; the default attribute
 * set, and the table that numbers attribute classes for renderers.
 */
#ifndef ZI_OBJECT_ATTRIBUTE_SET_H
#define ZI_OBJECT_ATTRIBUTE_SET_H

#include "VgAttribute.h"

#include "Object/Set.h"
#include "Utility/MethodTable.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgAttributeSetPrivate {
    TVgXAttributeMask mask;
    int32_t maxType; /* the highest built-in type the block is sized for, 0 without one */
    unsigned char *data; /* the value block, NULL while no built-in attribute is stored */
} TVgAttributeSetPrivate;

/* Size and offset in the value block of each type; types 1 to 11 are built
 * in, entry 12 marks the end. The surface shader's reference lies on a
 * pointer boundary (offset 104, block of 112 bytes). */
typedef struct TVgAttributeLookup {
    uint32_t size;
    uint32_t offset;
} TVgAttributeLookup;

extern TVgAttributeLookup ZgAttributeLookupTable[kVgAttributeTypeNumTypes + 1];
extern TVgXObjectClass ZgAttributeSetClass;
extern TVgObject gDefaultAttributeSet;
/* Mask index -> attribute class, kept current by the class notifications. */
extern TVgMethodTable *ZgAttributeIndexTable;
extern uint32_t ZgAttributeSetLatestEditIndex;

TVgStatus ZiAttributeSet_RegisterClass(void);
TVgXFunctionPointer ZiAttributeSet_MetaHandler(TVgXMethodType methodType);

TVgBoolean ZiAttributeType_IsBuiltIn(TVgAttributeType type);
/* True for a valid object whose class path is shared / 'set ' / 'attr'. */
TVgBoolean ZiAttributeSet_IsAttributeSet(TVgObject object);
TVgAttributeSetPrivate *ZiAttributeSet_GetPrivate(TVgObject attributeSet);

TVgObject ZiAttributeSet_New(void);
TVgStatus ZiAttributeSet_Add(TVgObject attributeSet, TVgAttributeType type, const void *data);
TVgStatus ZiAttributeSet_Get(TVgObject attributeSet, TVgAttributeType type, void *data);
TVgBoolean ZiAttributeSet_Contains(TVgObject attributeSet, TVgAttributeType type);
TVgStatus ZiAttributeSet_Clear(TVgObject attributeSet, TVgAttributeType type);
TVgStatus ZiAttributeSet_Empty(TVgObject attributeSet);
void *ZiAttributeSet_GetPointer(TVgObject attributeSet, TVgAttributeType type);
TVgStatus ZiAttributeSet_GetNextAttributeType(TVgObject attributeSet, TVgAttributeType *type);
TVgXAttributeMask ZiAttributeSet_GetMask(TVgObject attributeSet);
void ZiAttributeSet_MarkEdited(TVgObject attributeSet);
uint32_t ZiAttributeSet_GetLatestEditIndex(void);
/* Grows the value block to hold type and keeps its contents. */
TVgStatus ZiAttributeSet_ResizeValueBlock(TVgAttributeSetPrivate *attributeSet, TVgAttributeType type);
/* The built-in type of the lowest built-in bit of a mask, 0 for none. */
TVgAttributeType ZiAttributeMask_GetLowestType(TVgXAttributeMask mask);

/* -1 for a class that is not tracked. */
int32_t ZiAttributeClass_GetMaskIndex(TVgXObjectClass objectClass);
/* The number of mask indices the index table spans. */
uint32_t ZiAttributeSet_GetAttributeClassCount(void);

/* Methods of the class. */
TVgStatus ZiAttributeSet_NewData(TVgObject attributeSet, void *privateData, const void *parameter);
void ZiAttributeSet_DeleteData(TVgObject attributeSet, void *privateData);
TVgStatus ZiAttributeSet_DuplicateData(TVgObject fromSet, const void *fromPrivate, TVgObject toSet, void *toPrivate);
void ZiAttributeSet_UnregisterClass(TVgXObjectClass objectClass, void *classPrivate);
TVgStatus ZiAttributeSet_AttributeClassAdded(TVgXObjectClass watcher, TVgXObjectClass attributeClass);
void ZiAttributeSet_AttributeClassRemoved(TVgXObjectClass watcher, TVgXObjectClass attributeClass);
TVgStatus ZiAttributeSet_AttachSurfaceShader(TVgObject shader, TVgObject preceding);

#ifdef __cplusplus
}
#endif

#endif
