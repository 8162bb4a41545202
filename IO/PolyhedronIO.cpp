/*
 * File methods of the polyhedron: the labels of its triangle edge mask.
 */
#include "IO/Label.h"
#include "IO/ObjectIO.h"

extern "C" {

TVgStatus ZiPolyhedronIO_RegisterLabels(void) {
    static const TVgLabelEntry edges[] = {{"None", 0}, {"Edge01", 1}, {"Edge12", 2}, {"Edge20", 4}};
    return ZmLabel_RegisterList(0x10014, edges);
}

}  // extern "C"
