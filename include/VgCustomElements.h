/*
 * The custom elements plug-in's interface: a name or a URL attached to a
 * shape or a set (attribute sets included), read back as texts and records
 * that the plug-in allocates and that only its EmptyData functions free.
 */
#ifndef VG_CUSTOM_ELEMENTS_H
#define VG_CUSTOM_ELEMENTS_H

#include "VgTypes.h"

#define CE_API VG_VISIBLE

VG_EXTERN_C_BEGIN

/* A URL as the caller sees it: the url must not be NULL when the record is
 * set; the description may be; options travel unchanged. */
typedef struct TCEUrlElementData {
    char *url;
    char *description;
    TVgUns32 options;
} TCEUrlElementData;

CE_API TVgStatus CENameElement_SetData(TVgObject object, const char *name);
CE_API TVgStatus CENameElement_GetData(TVgObject object, char **name);
CE_API TVgStatus CENameElement_EmptyData(char **name);

CE_API TVgStatus CEUrlElement_SetData(TVgObject object, const TCEUrlElementData *urlData);
CE_API TVgStatus CEUrlElement_GetData(TVgObject object, TCEUrlElementData **urlData);
CE_API TVgStatus CEUrlElement_EmptyData(TCEUrlElementData **urlData);

VG_EXTERN_C_END

#endif
