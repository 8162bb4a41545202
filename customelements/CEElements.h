/*
 * What the plug-in's files share: the two element classes and their data,
 * the registration the core library calls, and the plug-in's own heap, from
 * which every URL text and every block handed to a caller comes.
 */
#ifndef CE_ELEMENTS_H
#define CE_ELEMENTS_H

#include "VG3D.h"
#include "VgCustomElements.h"

#include <stddef.h>

extern "C" {

/* The data of a URL element: a non-empty url owned by the element, a
 * C-string object holding the description (one reference) or NULL, and the
 * options word. */
typedef struct TCEUrlElementPrivate {
    char *url;
    TVgObject description;
    TVgUns32 options;
} TCEUrlElementPrivate;

enum { CEcClassVersion = 0x10000 };

/* NULL until registered; the entry forgets them when the plug-in goes. */
extern TVgXObjectClass CEgNameElementClass;
extern TVgXObjectClass CEgUrlElementClass;

TVgStatus CEElements_Register(void);
TVgStatus CENameElement_Register(void);
TVgStatus CEUrlElement_Register(void);
TVgXFunctionPointer CENameElement_MetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer CEUrlElement_MetaHandler(TVgXMethodType methodType);

/* The element type the class has now, asked of the class at every use. */
TVgStatus CEElementClass_GetType(TVgXObjectClass elementClass, TVgElementType *type);
/* Shapes and sets (attribute sets among them) carry elements. */
TVgBoolean CEObject_CarriesElements(TVgObject object);

void *CEMemory_Allocate(size_t size);
void *CEMemory_Reallocate(void *block, size_t size);
void CEMemory_Free(void *block);
/* A copy of the text in a new block of the plug-in's heap, or NULL. */
char *CEString_Copy(const char *text);

}  // extern "C"

#endif
