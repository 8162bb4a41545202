/*
 * File methods of the cameras: the registration of their file-only element
 * classes.
 */
#include "IO/ObjectIO.h"

extern "C" {

/* PENDING(object-io): the camera element classes ('cmpl',
 * 'cmrg', 'cmvp'); nothing is registered until they land. */
TVgStatus ZiCameraIO_RegisterClasses(void) { return kVgSuccess; }

}  // extern "C"
