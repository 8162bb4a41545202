/*
 * The object methods every level of a class answers for its own slice. A
 * plug-in class that answers its kind's methods as its parent does passes
 * every other code on to the parent and leaves these to the levels above.
 */
#ifndef VG_TEST_OBJECT_METHODS_H
#define VG_TEST_OBJECT_METHODS_H

#include "VgFile.h"
#include "VgObjectClass.h"

inline bool IsObjectMethod(TVgXMethodType code) {
    switch (code) {
        case kVgXMethodTypeObjectClassRegister:
        case kVgXMethodTypeObjectClassReplace:
        case kVgXMethodTypeObjectClassUnregister:
        case kVgXMethodTypeObjectNew:
        case kVgXMethodTypeObjectDelete:
        case kVgXMethodTypeObjectDispose:
        case kVgXMethodTypeObjectCopy:
        case kVgXMethodTypeObjectDuplicate:
        case kVgXMethodTypeObjectClassVersion: return true;
        default: return false;
    }
}

/* The methods through which a file reads and writes a class's objects. */
inline bool IsFileMethod(TVgXMethodType code) {
    switch (code) {
        case kVgXMethodTypeObjectFileVersion:
        case kVgXMethodTypeObjectRead:
        case kVgXMethodTypeObjectReadData:
        case kVgXMethodTypeObjectAttach:
        case kVgXMethodTypeObjectTraverse:
        case kVgXMethodTypeObjectTraverseData:
        case kVgXMethodTypeObjectWrite: return true;
        default: return false;
    }
}

#endif
