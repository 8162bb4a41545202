/*
 * Object lists: the packing labels of their file form.
 */
#include "IO/Label.h"
#include "IO/ObjectIO.h"

extern "C" {

/* PENDING(scene-file): the object-list operations land with the
 * reading and writing of object lists; the labels are whole. */
TVgStatus ZiObjectList_RegisterLabels(void) {
    static const TVgLabelEntry packing[] = {{"Include", 0}, {"Exclude", 1}};
    return ZmLabel_RegisterList(14, packing);
}

}  // extern "C"
