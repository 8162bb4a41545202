/*
 * File methods of the styles: the labels of every style enumeration.
 */
#include "IO/Label.h"
#include "IO/ObjectIO.h"

extern "C" {

TVgStatus ZiStyleIO_RegisterLabels(void) {
    static const TVgLabelEntry backfacing[] = {{"Both", 0}, {"Culled", 1}, {"Flipped", 2}};
    static const TVgLabelEntry fill[] = {{"Filled", 0}, {"Edges", 1}, {"Points", 2}};
    static const TVgLabelEntry interpolation[] = {{"None", 0}, {"Vertex", 1}, {"Pixel", 2}};
    static const TVgLabelEntry orientation[] = {{"CounterClockwise", 0}, {"Clockwise", 1}};
    static const TVgLabelEntry subdivision[] = {{"Constant", 0}, {"WorldSpace", 1}, {"ScreenSpace", 2}};
    static const TVgLabelEntry pickParts[] = {{"Object", 0}, {"Face", 1}, {"Edge", 2}, {"Vertex", 4}};
    static const TVgLabelEntry antiAlias[] = {{"Edges", 1}, {"Filled", 2}};
    return ZmLabel_RegisterList(6, backfacing) && ZmLabel_RegisterList(7, fill) &&
                   ZmLabel_RegisterList(8, interpolation) && ZmLabel_RegisterList(10, orientation) &&
                   ZmLabel_RegisterList(9, subdivision) && ZmLabel_RegisterList(12, pickParts) &&
                   ZmLabel_RegisterList(0x10015, antiAlias)
               ? kVgSuccess
               : kVgFailure;
}

}  // extern "C"
