/*
 * File methods of the geometries: the registration of the file-only
 * classes their records use (polygon hints, attribute set lists, attribute
 * arrays).
 */
#include "IO/ObjectIO.h"

extern "C" {

/* PENDING(object-io): 'gplh', the attribute set lists
 * ('gasl', 'fasl', 'vasl') and 'atar'; nothing is registered until they
 * land. */
TVgStatus ZiGeneralPolygonHint_RegisterClass(void) { return kVgSuccess; }
TVgStatus ZiGeometryAttributeSetList_RegisterClasses(void) { return kVgSuccess; }
TVgStatus ZiAttributeArray_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
