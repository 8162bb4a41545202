/*
 * File methods of the lights: the fall-off labels of spot lights.
 */
#include "IO/Label.h"
#include "IO/ObjectIO.h"

extern "C" {

TVgStatus ZiLightIO_RegisterLabels(void) {
    static const TVgLabelEntry fallOff[] = {{"None", 0}, {"Linear", 1}, {"Exponential", 2}, {"Cosine", 3}};
    return ZmLabel_RegisterList(15, fallOff);
}

}  // extern "C"
