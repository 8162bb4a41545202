/*
 * File methods of the end caps of cylinders, cones, tori and ellipsoids:
 * the caps labels, and the registration of the caps classes.
 */
#include "IO/Label.h"
#include "IO/ObjectIO.h"

extern "C" {

TVgStatus ZiCapsIO_RegisterLabels(void) {
    static const TVgLabelEntry caps[] = {{"None", 0}, {"Interior", 4}, {"Top", 1}, {"Bottom", 2}};
    return ZmLabel_RegisterList(0x10002, caps);
}

/* PENDING(object-io): the caps classes ('caps', 'icas',
 * 'tcas', 'bcas', 'fcas'); nothing is registered until they land. */
TVgStatus ZiCapsIO_RegisterClasses(void) { return kVgSuccess; }

}  // extern "C"
