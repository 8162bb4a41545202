/*
 * File methods of the textures: the pixel-type labels and the byte and bit
 * order labels that images (and the bitmap primitive) are written with.
 */
#include "IO/Label.h"
#include "IO/ObjectIO.h"

extern "C" {

TVgStatus ZiTextureIO_RegisterLabels(void) {
    static const TVgLabelEntry pixelType[] = {{"ARGB16", 3}, {"RGB16", 2}, {"ARGB32", 1}, {"RGB32", 0}};
    static const TVgLabelEntry order[] = {{"BigEndian", 0}, {"LittleEndian", 1}};
    return ZmLabel_RegisterList(18, pixelType) && ZmLabel_RegisterList(19, order) ? kVgSuccess : kVgFailure;
}

}  // extern "C"
