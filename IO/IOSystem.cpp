/*
 * Start and exit of the scene file layer: every label set of the format is
 * registered in a fixed order, then the primitive layer starts; a failure
 * takes every label back.
 */
#include "IO/Header.h"
#include "IO/IOClassMethods.h"
#include "IO/Label.h"
#include "IO/ObjectIO.h"
#include "IO/Primitives.h"

extern "C" {

TVgStatus ZiIO_Init(void) {
    static TVgStatus (*const registrars[])(void) = {ZiTransformIO_RegisterLabels, ZiStyleIO_RegisterLabels,
                                                    ZiElementIO_RegisterLabels,   ZiHeaderIO_RegisterLabels,
                                                    ZiCapsIO_RegisterLabels,      ZiObjectList_RegisterLabels,
                                                    ZiLightIO_RegisterLabels,     ZiShaderIO_RegisterLabels,
                                                    ZiTextureIO_RegisterLabels,   ZiPolyhedronIO_RegisterLabels};
    for (TVgStatus (*registrar)(void) : registrars) {
        if (registrar() != kVgSuccess) {
            ZiLabel_Exit();
            return kVgFailure;
        }
    }
    if (ZiIOPrimitives_Init() != kVgSuccess) {
        ZiLabel_Exit();
        return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiIO_Exit(void) {
    TVgStatus status = ZiLabel_Exit();
    ZiIOPrimitives_Exit();
    return status;
}

}  // extern "C"
