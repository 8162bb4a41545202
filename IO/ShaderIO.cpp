/*
 * File methods of the shaders: the UV boundary labels, and the registration
 * of the shader UV transform class.
 */
#include "IO/Label.h"
#include "IO/ObjectIO.h"

extern "C" {

TVgStatus ZiShaderIO_RegisterLabels(void) {
    static const TVgLabelEntry boundary[] = {{"Wrap", 0}, {"Clamp", 1}};
    return ZmLabel_RegisterList(17, boundary);
}

/* PENDING(object-io): the 'sduv' class; nothing is
 * registered until it lands. */
TVgStatus ZiShaderUVTransform_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
