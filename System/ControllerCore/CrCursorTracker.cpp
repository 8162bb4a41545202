/*
 * The system cursor tracker: the one tracker without an object that every
 * controller without a tracker of its own drives. Its notify function puts
 * the tracker's state on the platform cursor, accumulates depth and
 * orientation deltas for an application's 3D cursor while asked to, and
 * calls the application's cursor notify function.
 */
#include "System/ControllerCore/ControllerCore.h"

namespace {

/* What a core start resets; the rest of the state below lives from load to
 * unload. */
struct CursorState {
    // Owned here: made by CrCursorTracker_Init, deleted and set to NULL by CrCursorTracker_Exit.
    // NULL turns notifications into no-ops.
    TCrTracker *tracker;
    uint32_t trackDeltas;
    TVgCursorTrackerNotifyFunc notifyFunc;
    // Starts at 1 and goes up once for each notification that changed something; readers of the
    // deltas compare against it.
    uint32_t serialNumber;
    float depth;
    TVgQuaternion orientationDelta;
    // This and the next reference are compared, not followed. They are cleared when their
    // controller is freed, as a new one at the same address would pass for the old.
    TVgControllerRef lastPositionController;
    TVgControllerRef lastOrientationController;
    uint32_t lastButtons;
    uint32_t positionSerialSeen;
    uint32_t orientationSerialSeen;
};

CursorState gCursor;
// Not part of CursorState, so a successful preparation still counts after an exit and a new start.
uint32_t gPrepared;
uint32_t gHasOrientation;
TVgPoint3D gLastPosition;
TVgQuaternion gLastOrientation;

/* The position part of a notification: answers whether anything changed. */
bool iFollowPosition(TVgControllerRef controllerRef) {
    TVgPoint3D position;
    TVgVector3D delta;
    TVgBoolean positionChanged = kVgFalse;
    // The stored serial number goes in by address, so that positionChanged refers to what the last
    // notification saw.
    if (CrTracker_GetPosition(gCursor.tracker, &position, &delta, &positionChanged, &gCursor.positionSerialSeen) !=
            kCrSuccess ||
        !positionChanged)
        return false;
    bool changed = false;
    // A move in z alone leaves the cursor where it is.
    if (position.x != gLastPosition.x || position.y != gLastPosition.y) {
        // The sign of y is turned round, here and in the relative move below: position (1, 2)
        // becomes (72, -144).
        CrPlatformCursor_SetPosition(position.x * 72.0f, position.y * -72.0f);
        changed = true;
    }
    if (delta.x != 0.0f || delta.y != 0.0f) {
        CrPlatformCursor_Move(delta.x, -delta.y);
        changed = true;
    }
    if (gCursor.trackDeltas) {
        /* Jumps between two controllers' positions are not depth moves. */
        float d = delta.z;
        // With the same controller, z going from 2.0 to 2.5 and a delta of 0.25 give 0.75; after a
        // change of controller only the 0.25 counts.
        if (controllerRef == gCursor.lastPositionController) d = (position.z - gLastPosition.z) + delta.z;
        if (d != 0.0f) {
            gCursor.depth += d;
            changed = true;
        }
    }
    gCursor.lastPositionController = controllerRef;
    // Kept even while deltas are not tracked, so tracking starts from the current position rather
    // than an old one.
    gLastPosition = position;
    return changed;
}

bool iFollowOrientation(TVgControllerRef controllerRef) {
    TVgQuaternion orientation;
    TVgBoolean orientationChanged = kVgFalse;
    if (CrTracker_GetOrientation(gCursor.tracker, &orientation, NULL, &orientationChanged,
                                 &gCursor.orientationSerialSeen) != kCrSuccess ||
        !orientationChanged)
        return false;
    bool changed = false;
    // The first turn by another controller only sets the starting point, since the difference
    // between two devices' orientations is not a rotation the user made.
    if (gCursor.trackDeltas && controllerRef == gCursor.lastOrientationController) {
        TVgQuaternion inverse, r;
        // The new orientation times the inverse of the last one is the rotation between them.
        CrQuaternion_Multiply(&orientation, CrQuaternion_Invert(&gLastOrientation, &inverse), &r);
        // The identity has w = 1, so no turn adds nothing; a turn of 60 degrees has w = cos 30,
        // about 0.87, and is added.
        if (r.w < 1.0f) {
            CrQuaternion_Multiply(&gCursor.orientationDelta, &r, &gCursor.orientationDelta);
            gHasOrientation = 1;
            changed = true;
        }
    }
    gCursor.lastOrientationController = controllerRef;
    gLastOrientation = orientation;
    return changed;
}

// The platform gets the buttons at each notification, but only a word that differs from the last
// one counts as a change.
bool iFollowButtons(void) {
    uint32_t buttons = 0;
    if (CrTracker_GetButtons(gCursor.tracker, &buttons) != kCrSuccess) return false;
    CrPlatformCursor_SetButtons(buttons);
    if (buttons == gCursor.lastButtons) return false;
    gCursor.lastButtons = buttons;
    return true;
}

}  // namespace

extern "C" {

TCrStatus CrCursorTracker_Init(void) {
    gCursor = {};
    gCursor.serialNumber = 1;
    CrQuaternion_SetIdentity(&gCursor.orientationDelta);
    // Made without an object; the notify function is therefore given a NULL object and works on
    // gCursor instead.
    gCursor.tracker = CrTracker_New(NULL, CrCursorTracker_Notify);
    // Controllers are not given a tracker in this case, as the call that installs it is not
    // reached.
    if (gCursor.tracker == NULL) return kCrNoCursorTracker;
    return CrController_SetCursorTracker(gCursor.tracker, CrCursorTracker_Tracks2DCursor,
                                         CrCursorTracker_Tracks3DCursor);
}

void CrCursorTracker_ForgetController(TVgControllerRef controllerRef) {
    if (gCursor.lastPositionController == controllerRef) gCursor.lastPositionController = NULL;
    if (gCursor.lastOrientationController == controllerRef) gCursor.lastOrientationController = NULL;
}

TCrStatus CrCursorTracker_Exit(void) {
    // Comes before the deletion, so that controllers cannot reach a tracker that is going away. A
    // second exit finds NULL and does nothing more.
    CrController_SetCursorTracker(NULL, NULL, NULL);
    if (gCursor.tracker) {
        CrTracker_Delete(gCursor.tracker);
        gCursor.tracker = NULL;
    }
    return kCrSuccess;
}

// Runs when the cursor tracker reports input. The three parts each bring the platform or the
// stored state up to date and answer whether something changed; the application hears of it once,
// however many parts did.
TVgStatus CrCursorTracker_Notify(TVgObject, TVgControllerRef controllerRef) {
    if (gCursor.tracker == NULL) return kVgSuccess;
    bool changed = iFollowPosition(controllerRef);
    // The call stands left of the || on purpose: the other way round, a changed position would
    // skip the orientation and leave its last state out of date.
    changed = iFollowOrientation(controllerRef) || changed;
    changed = iFollowButtons() || changed;
    if (changed) {
        // Raised before the callback, so an application that fetches the deltas from inside it
        // already sees a new serial number.
        ++gCursor.serialNumber;
        if (gCursor.notifyFunc) gCursor.notifyFunc();
    }
    return kVgSuccess;
}

// Prepares the platform once; a failure leaves the flag unset, so the next call tries again.
TCrStatus CrCursorTracker_PrepareTracking(void) {
    if (gPrepared) return kCrSuccess;
    TCrStatus status = CrPlatformTracking_Prepare();
    if (status != kCrSuccess) return status;
    gPrepared = 1;
    return kCrSuccess;
}

TCrStatus CrCursorTracker_SetTrackDeltas(TVgBoolean trackDeltas) {
    if (trackDeltas == gCursor.trackDeltas) return kCrSuccess;
    if (gCursor.trackDeltas != 0) {
        if (gCursor.tracker == NULL) return kCrNoCursorTracker;
        CrCursorTracker_PrepareTracking();
        gCursor.depth = 0.0f;
        CrQuaternion_SetIdentity(&gCursor.orientationDelta);
        gHasOrientation = 0;
    }
    gCursor.trackDeltas = trackDeltas;
    return kCrSuccess;
}

/* The copy is made again when a notification moved the serial number while
 * it was being made. */
TCrStatus CrCursorTracker_GetAndClearDeltas(float *depth, TVgQuaternion *orientation, TVgBoolean *hasOrientation,
                                            TVgBoolean *changed, uint32_t *serialNumber) {
    // The outputs are left untouched in this case, changed included.
    if (gCursor.trackDeltas == 0) return kCrNotTrackingDeltas;
    if (changed) *changed = kVgFalse;
    uint32_t s;
    do {
        s = gCursor.serialNumber;
        // In a do-while loop, continue goes to the condition below. An up-to-date caller therefore
        // leaves with changed false and the deltas neither copied nor cleared; a NULL serialNumber
        // gets a copy each time.
        if (serialNumber != NULL && *serialNumber == s) continue;
        if (depth) *depth = gCursor.depth;
        if (orientation) *orientation = gCursor.orientationDelta;
        if (hasOrientation) *hasOrientation = gHasOrientation;
        if (changed) *changed = kVgTrue;
        if (serialNumber) *serialNumber = s;
        // Clearing makes each fetch return the movement since the one before, not a running total.
        gCursor.depth = 0.0f;
        CrQuaternion_SetIdentity(&gCursor.orientationDelta);
    } while (*(volatile uint32_t *)&gCursor.serialNumber != s);
    return kCrSuccess;
}

TCrStatus CrCursorTracker_SetNotifyFunc(TVgCursorTrackerNotifyFunc notifyFunc) {
    // NULL is allowed and stops the callbacks; CrCursorTracker_Init also resets it, so it has to
    // be set again after a restart.
    gCursor.notifyFunc = notifyFunc;
    return kCrSuccess;
}

TCrStatus CrCursorTracker_GetNotifyFunc(TVgCursorTrackerNotifyFunc *notifyFunc) {
    if (notifyFunc == NULL) {
        CrmAssertFailed("notifyFunc != NULL");
        return kCrNullParameter;
    }
    *notifyFunc = gCursor.notifyFunc;
    return kCrSuccess;
}

TVgBoolean CrCursorTracker_Tracks2DCursor(void) { return gCursor.tracker != NULL ? kVgTrue : kVgFalse; }

// Needs delta tracking as well as a tracker, since depth and rotation are gathered only while it
// is on.
TVgBoolean CrCursorTracker_Tracks3DCursor(void) {
    return gCursor.tracker != NULL && gCursor.trackDeltas != 0 ? kVgTrue : kVgFalse;
}

}  // extern "C"
