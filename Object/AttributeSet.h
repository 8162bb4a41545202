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
#include "Utility/BitField.h"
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
/* The type an attribute set keeps an attribute of the type as: the
 * built-in kind of a class below one, else the type itself. */
TVgAttributeType ZiAttributeType_GetServedType(TVgAttributeType type);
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

/* -1 for a class that is not tracked. A class below another attribute
 * class is tracked under the index of its kind (below). */
int32_t ZiAttributeClass_GetMaskIndex(TVgXObjectClass objectClass);
/* The class directly below Attribute that the class is or descends from
 * (NULL for Attribute itself); the tables kept by mask index hold these
 * kinds only. */
TVgXObjectClass ZiAttributeClass_GetKind(TVgXObjectClass objectClass);
/* The number of mask indices the index table spans. */
uint32_t ZiAttributeSet_GetAttributeClassCount(void);

/* A new attribute set holding the default attributes. */
TVgObject ZiAttributeSet_NewDefault(void);

/* Inheritance: the child's attributes win, the parent's fill in; either may
 * be NULL and the result may be either. The marked form records in changed
 * the mask indices of the attributes the child supplies. */
TVgStatus ZiAttributeSet_Inherit(TVgObject parent, TVgObject child, TVgObject result);
TVgStatus ZiAttributeSet_InheritMarked(TVgObject parent, TVgObject child, TVgObject result, TVgBitField *changed);
/* The destination becomes a copy of the source's built-in and inheritable
 * custom attributes. */
TVgStatus ZiAttributeSet_Copy(TVgObject source, TVgObject destination, TVgBitField *changed);
/* The custom-attribute halves of the two above, on element lists. */
TVgStatus ZiSet_Inherit(TVgObject parent, TVgObject child, TVgObject result, TVgBitField *changed);
TVgStatus ZiSet_CopyInheritable(TVgObject source, TVgObject destination, TVgBitField *changed);
TVgBoolean ZiSet_HasInheritableAttribute(TVgObject set);
/* The attributes of a vertex at t from set0 to set1, the base standing in
 * for a missing end; a new set the caller owns, or NULL. */
TVgObject ZiAttributeSet_Interpolate(TVgObject base, TVgObject set0, TVgObject set1, float t);
TVgStatus ZiAttributeSet_InterpolatePair(TVgObject x, TVgObject y, float t, TVgObject result);

/* The attribute set class's state on a view's stacks. */
typedef struct TVgAttributeSetState {
    TVgObject attributeSet; /* the set in force; a reference the state owns */
    TVgBitField *changed; /* by mask index: may differ from what the renderer was told */
    struct TVgAttributeSetState *previous; /* the state below, NULL at the bottom */
} TVgAttributeSetState;

TVgStatus ZiAttributeSet_Submit(TVgObject attributeSet, TVgObject view);
TVgStatus ZiAttributeSet_StateInit(TVgObject view, void *state);
TVgStatus ZiAttributeSet_StatePush(TVgObject view, void *oldState, void *newState, TVgXObjectClass objectClass,
                                   TVgObject object, const void *data);
TVgStatus ZiAttributeSet_StateSet(TVgObject view, void *state, TVgXObjectClass objectClass, TVgObject object,
                                  const void *data);
TVgStatus ZiAttributeSet_StateGet(TVgObject view, void *state, void *destination);
TVgStatus ZiAttributeSet_StateUpdate(TVgObject view, void *state);
void ZiAttributeSet_StateDelete(TVgObject view, void *state);
/* A new reference to the set in force in the view, and one attribute of it. */
TVgStatus ZiAttributeSet_GetViewState(TVgObject view, TVgObject *attributeSet);
TVgStatus ZiView_GetAttributeState(TVgObject view, TVgAttributeType attributeType, void *data);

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
