/*
 * What every geometry kind's class shares: registration under 'gmtr' into
 * the kind's class global, which the geometry base clears again when the
 * class is unregistered, and the guard that makes a kind's New and Submit
 * fail with -28466 instead of reading a class that is gone.
 */
#ifndef ZI_GEOMETRY_KIND_H
#define ZI_GEOMETRY_KIND_H

#include "VgGeometry.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Registers the class (type, name and metahandler) under 'gmtr' into
 * *global; NULL there and failure when it cannot be registered. */
TVgStatus ZiGeometryKind_Register(TVgXObjectClass *global, TVgObjectType type, const char *name,
                                  TVgXMetaHandler metaHandler);
/* The class a kind's global holds, or NULL with -28466 "the <name> class
 * is not registered" posted. */
TVgXObjectClass ZiGeometryKind_GetClass(TVgXObjectClass global, const char *name);
/* The immediate submit of a kind's record through the view. */
TVgStatus ZiGeometryKind_SubmitRecord(TVgXObjectClass global, const char *name, const void *record, TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
