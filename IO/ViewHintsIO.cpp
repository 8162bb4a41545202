/*
 * File methods of view hints: read as an empty view hints object, which the
 * objects that follow it in the file fill through its attach methods.
 */
#include "Object/ViewHints/ViewHints.h"

extern "C" {

TVgObject ZiViewHintsIO_Read(TVgObject) { return ZiViewHints_New(NULL); }

/* PENDING(object-io): the file-only classes of the clear colour, mask and
 * dimensions records ('imcc', 'immk', 'imdm') and the traversal that writes
 * them; nothing is registered until they land. */
TVgStatus ZiViewHintsIO_RegisterClasses(void) { return kVgSuccess; }

}  // extern "C"
