/*
 * The display group state as scene files carry it: its labels and the
 * class 'dgst' that writes it. The scene file layer registers them; until it
 * does, the display group's registration finds nothing to add.
 */
#include "Object/Shape/Group/Group.h"

extern "C" {

/* PENDING(scene-file) */
TVgStatus ZiDisplayGroupState_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
