/*
 * Elements: the typed values that sets, attribute sets and shapes hold.
 * Element types, the element method codes a class answers, and the exported
 * registration of element classes.
 */
#ifndef VG_ELEMENT_H
#define VG_ELEMENT_H

#include "VgObjectClass.h"

VG_EXTERN_C_BEGIN

/* Signed: 1 to 11 the built-in attributes, negative for classes registered
 * without a code; sets keep their elements in ascending signed order. */
typedef int32_t TVgElementType;

enum { kVgElementTypeNone = 0, kVgElementTypeUnknown = 32, kVgElementTypeSetElement = 33, kVgElementTypeEdited = 36 };

/* Method codes of element classes. 'elat' is a value: the element type. */
enum {
    kVgXMethodTypeElementType = 'elat',
    kVgXMethodTypeElementCopyAdd = 'ecpa',
    kVgXMethodTypeElementCopyReplace = 'ecpr',
    kVgXMethodTypeElementCopyGet = 'ecpg',
    kVgXMethodTypeElementCopyDuplicate = 'ecpd',
    kVgXMethodTypeElementDelete = 'edel'
};

/* Every copy method takes (source data, destination data); the delete
 * method releases what an element's data holds. */
typedef TVgStatus (*TVgXElementCopyMethod)(const void *fromData, void *toData);
typedef void (*TVgXElementDeleteMethod)(void *data);

VG3D_API TVgXObjectClass VgElementClass_Register(TVgElementType elementType, const char *name, uint32_t sizeOfElement,
                                                 TVgXMetaHandler metaHandler);
VG3D_API TVgXObjectClass VgXElementClass_Register(TVgElementType *elementType, const char *name, uint32_t sizeOfElement,
                                                  TVgXMetaHandler metaHandler);
VG3D_API TVgStatus VgElementType_GetElementSize(TVgElementType elementType, uint32_t *sizeOfElement);
VG3D_API TVgStatus VgXElementType_GetElementSize(TVgElementType elementType, uint32_t *sizeOfElement);

VG_EXTERN_C_END

#endif
