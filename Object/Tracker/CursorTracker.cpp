/*
 * The system cursor tracker as the library exports it: no object and no
 * class, only routines over the controller core's one cursor tracker, each
 * posting one error (-28386) that names itself and the core routine when the
 * core refuses, and the two registration steps the tracker class runs.
 */
#include "Object/Tracker/Tracker.h"

#include "VgErrors.h"

#include "System/ErrorManager.h"

namespace {

TVgStatus iResult(TCrStatus status, const char *text) {
    if (status == kCrSuccess) return kVgSuccess;
    ZmError_Post(kVgErrorTrackerFailure, text);
    return kVgFailure;
}

}  // namespace

#define ZmCursorTracker_Forward(verb, ...) \
    iResult(CrCursorTracker_##verb(__VA_ARGS__), "ZiCursorTracker_" #verb ": CrCursorTracker_" #verb " failed.")

extern "C" {

TVgStatus ZiCursorTracker_Register(void) { return kVgSuccess; }
TVgStatus ZiCursorTracker_Unregister(void) { return kVgSuccess; }

TVgStatus ZiCursorTracker_PrepareTracking(void) { return ZmCursorTracker_Forward(PrepareTracking); }

TVgStatus ZiCursorTracker_SetTrackDeltas(TVgBoolean trackDeltas) {
    return ZmCursorTracker_Forward(SetTrackDeltas, trackDeltas);
}

TVgStatus ZiCursorTracker_GetAndClearDeltas(float *depth, TVgQuaternion *orientation, TVgBoolean *hasOrientation,
                                            TVgBoolean *changed, uint32_t *serialNumber) {
    return ZmCursorTracker_Forward(GetAndClearDeltas, depth, orientation, hasOrientation, changed, serialNumber);
}

TVgStatus ZiCursorTracker_SetNotifyFunc(TVgCursorTrackerNotifyFunc notifyFunc) {
    return ZmCursorTracker_Forward(SetNotifyFunc, notifyFunc);
}

TVgStatus ZiCursorTracker_GetNotifyFunc(TVgCursorTrackerNotifyFunc *notifyFunc) {
    return ZmCursorTracker_Forward(GetNotifyFunc, notifyFunc);
}

}  // extern "C"
