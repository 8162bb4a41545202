/*
 * Exported entry points of the system cursor tracker: preparing the
 * platform cursor for tracking, switching delta tracking, reading and
 * clearing the deltas, and the application's cursor notify function.
 */
#include "VgController.h"

#include "VgErrors.h"

#include "Object/Tracker/Tracker.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

extern "C" {

TVgStatus VgCursorTracker_PrepareTracking(void) {
    return ZiStub_Run([] { return ZiCursorTracker_PrepareTracking(); });
}

TVgStatus VgCursorTracker_SetTrackDeltas(TVgBoolean trackDeltas) {
    return ZiStub_Run([&] { return ZiCursorTracker_SetTrackDeltas(trackDeltas); });
}

TVgStatus VgCursorTracker_GetAndClearDeltas(float *depth, TVgQuaternion *orientation, TVgBoolean *hasOrientation,
                                            TVgBoolean *changed, uint32_t *serialNumber) {
    return ZiStub_Run(
        [&] { return ZiCursorTracker_GetAndClearDeltas(depth, orientation, hasOrientation, changed, serialNumber); });
}

TVgStatus VgCursorTracker_SetNotifyFunc(TVgCursorTrackerNotifyFunc notifyFunc) {
    return ZiStub_Run([&] { return ZiCursorTracker_SetNotifyFunc(notifyFunc); });
}

TVgStatus VgCursorTracker_GetNotifyFunc(TVgCursorTrackerNotifyFunc *notifyFunc) {
    if (!ZmStub_CheckPointer(notifyFunc, "notifyFunc")) return kVgFailure;
    return ZiStub_Run([&] { return ZiCursorTracker_GetNotifyFunc(notifyFunc); });
}

}  // extern "C"
