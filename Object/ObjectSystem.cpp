/*
 * Start and exit of the object system: the class tree is created and the
 * root classes are registered in a fixed order (view, element, pick, then
 * the shared class with every shared family); exit tears the tree down.
 */
#include "Object/Object.h"
#include "Object/ObjectSystem.h"
#include "Object/SharedObject.h"

extern "C" {

TVgStatus ZiObjectSystem_Init(void) {
    if (ZiObjectHierarchy_Init() != kVgSuccess) return kVgFailure;
    if (ZiView_Register() != kVgSuccess || ZiElement_RegisterClass() != kVgSuccess || ZiPick_Register() != kVgSuccess ||
        ZiSharedObject_RegisterClass() != kVgSuccess) {
        ZiObjectHierarchy_Exit();
        ZiObject_ForgetAll();
        return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiObjectSystem_Exit(void) {
    TVgStatus status = ZiObjectHierarchy_Exit();
    ZiObject_ForgetAll();
    return status;
}

}  // extern "C"
