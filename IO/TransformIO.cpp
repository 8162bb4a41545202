/*
 * File methods of the transforms: the axis labels of rotations.
 */
#include "IO/Label.h"
#include "IO/ObjectIO.h"

extern "C" {

TVgStatus ZiTransformIO_RegisterLabels(void) {
    static const TVgLabelEntry axis[] = {{"X", 0}, {"Y", 1}, {"Z", 2}};
    return ZmLabel_RegisterList(13, axis);
}

}  // extern "C"
