/*
 * Elements and element classes: the element-level class record, the
 * registry from element type to class, the generic element methods built on
 * a class's copy methods, and the UnknownElement and SetElement classes.
 */
#ifndef ZI_OBJECT_ELEMENT_H
#define ZI_OBJECT_ELEMENT_H

#include "VgElement.h"

#include "Object/Object.h"
#include "Utility/HashTable.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The Element level's class-private slice of every element class. */
typedef struct TVgElementClassPrivate {
    TVgElementType elementType;
    uint32_t size; /* bytes of one element's data: the class's instance size */
    TVgXElementCopyMethod copyAdd;
    TVgXElementCopyMethod copyReplace;
    TVgXElementCopyMethod copyGet;
    TVgXElementCopyMethod copyDuplicate;
    TVgXElementDeleteMethod copyDelete;
} TVgElementClassPrivate;

extern TVgXObjectClass ZgElementClass;
extern TVgHashTable *ZgElementClasses;

TVgStatus ZiElement_RegisterClass(void);
TVgXFunctionPointer ZiElement_MetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiElement_VirtualMetaHandler(TVgXMethodType methodType);

/* Methods of the Element level. */
TVgStatus ZiElementClass_Register(TVgXObjectClass objectClass, void *classPrivate);
void ZiElementClass_Replace(TVgXObjectClass fromClass, void *fromPrivate, TVgXObjectClass toClass, void *toPrivate);
void ZiElementClass_Unregister(TVgXObjectClass objectClass, void *classPrivate);
TVgStatus ZiElement_NewData(TVgObject element, void *privateData, const void *parameter);
void ZiElement_DeleteData(TVgObject element, void *privateData);
TVgStatus ZiElement_DuplicateData(TVgObject fromElement, const void *fromPrivate, TVgObject toElement, void *toPrivate);

TVgXObjectClass ZiElementClass_RegisterDynamic(TVgElementType *elementType, const char *name, uint32_t sizeOfElement,
                                               TVgXMetaHandler metaHandler);

/* Lookups. */
TVgElementClassPrivate *ZiElementClass_GetPrivate(TVgXObjectClass objectClass);
/* The level that holds the data of a class's elements: its kind (a class
 * below a kind is served as the kind, with the kind's data). */
TVgXObjectClass ZiElementClass_GetDataLevel(TVgXObjectClass objectClass);
/* The element's data: the instance slice of its class's data level. */
void *ZiElement_GetPrivate(TVgObject element);
TVgXObjectClass ZiElementType_GetClass(TVgElementType type);
/* The same lookup without the warning, for callers to whom an unknown type
 * is no fault. */
TVgXObjectClass ZiElementType_FindClass(TVgElementType type);
/* Releases count values of the type, laid out one after another, through
 * the type's delete method: values that were copied through its class's
 * copy methods hold what those took (a reference, a copy of a string).
 * present, when given, marks the values there are. A type without a class
 * or a delete method holds nothing to release. */
void ZiElementType_ReleaseValues(TVgElementType type, void *values, uint32_t count, const char *present);
TVgStatus ZiElementType_GetElementSize(TVgElementType type, uint32_t *size);
TVgElementType ZiElement_GetType(TVgObject element);
TVgElementType ZiElementClass_GetType(TVgXObjectClass objectClass);
/* Three-way comparison of element types as signed values (never by
 * subtracting them, which overflows across the ends of the range). */
int ZiElementType_Compare(TVgElementType a, TVgElementType b);

/* Storing into and copying out of an existing element. When the class has
 * no replace method and its add method fails after its delete method ran,
 * the element's data is gone: it is reset to zero and *dataReleased set, so
 * that the holder discards the element without releasing it again. */
TVgStatus ZiElement_CopyReplace(TVgXObjectClass objectClass, const void *fromData, TVgObject element,
                                TVgBoolean *dataReleased);
TVgStatus ZiElement_CopyGet(TVgXObjectClass objectClass, TVgObject element, void *toData);
/* Frees an element object whose data was already released. */
void ZiElement_Discard(TVgObject element);

/* Element classes of the object model. */
TVgXFunctionPointer ZiUnknownElement_MetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiSetElement_MetaHandler(TVgXMethodType methodType);

#ifdef __cplusplus
}
#endif

#endif
