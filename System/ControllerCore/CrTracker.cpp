/*
 * Trackers of the controller core: what controllers report (counted button
 * presses, a position, an orientation, moves of both) gathered into one
 * state, a notify function called when it changes past a threshold, folded
 * into one further call when raised from inside itself, and a ring of the
 * last ten time-stamped events.
 */
#include "System/ControllerCore/ControllerCore.h"

#include <math.h>

#include <initializer_list>

namespace {

// Controllers push values in through the Set, Move and Change routines, which check the reference,
// update the record and, once a change crosses the stored threshold, raise CrTracker_Notify.
// Readers pull the values out with the Get routines and can pass back the serial number they last
// saw, to learn whether a reportable change came in between. Absolute values and accumulated moves
// are kept apart until a read joins them or hands them out separately. The event ring is a
// separate path that neither notifies nor looks at the activation. All state sits in the one
// TCrTracker record and nothing here locks it.
enum { kEventSlots = 10, kButtonBits = 32 };

struct TCrTrackerEvent {
    uint32_t timeStamp;
    uint32_t buttons;
    TVgPoint3D position;
    TVgQuaternion orientation;
};

}  // namespace

struct TCrTracker {
    // iCheck compares this word before a routine uses the rest of the record; iFree sets it to 0.
    uint32_t signatureWord; /* kCrTrackerSignature */
    TVgObject trackerObject;
    // May be NULL: changes are then stored and numbered as usual, but no call is made.
    TVgTrackerNotifyFunc notifyFunc;
    float positionThresh;
    // Kept squared so that a distance can be compared without taking a square root.
    float positionThreshSquared;
    float orientationThresh;
    // Cosine of orientationThresh. A larger turn gives a smaller cosine, so the orientation tests
    // notify at or below this value, where the position tests notify above theirs.
    float orientationThreshCosine;
    // Nonzero while notifyFunc is running. CrTracker_Notify uses it to detect a nested raise, and
    // CrTracker_Delete uses it to put off the release.
    uint32_t notifying;
    uint32_t notifyAgain;
    uint32_t active;
    // For each button, how many presses have not yet been matched by a release.
    uint32_t pressCounts[kButtonBits];
    // Bit i is set while pressCounts[i] is above zero. It is kept up to date even when inactive,
    // whereas reportedButtons follows only when an active tracker takes the change over.
    uint32_t buttonState;
    uint32_t reportedButtons;
    TVgPoint3D position;
    // Sum of the relative moves since the last read that handed out a position; it is not yet part
    // of position.
    TVgVector3D positionDelta;
    // Starts at 1 and rises with each change past the threshold, so a reader that begins with 0
    // gets the first state as changed.
    uint32_t positionSerialNumber;
    TVgQuaternion orientation;
    TVgQuaternion orientationDelta;
    uint32_t orientationSerialNumber;
    // With a full ring marked by NULL, equal read and write pointers can only mean empty, and all
    // ten slots can be used.
    TCrTrackerEvent *eventWrite; /* NULL while the ring is full */
    TCrTrackerEvent *eventRead;
    TCrTrackerEvent events[kEventSlots];
    /* Deleted by its own notify function: the notify loop frees the record
     * once that call returns. */
    uint32_t releasePending;
};

namespace {

// Pairs a caller's pointer with the assertion text to print if it is NULL.
struct Required {
    const void *pointer;
    const char *text;
};

/* The checks of every tracker routine: the reference, the required
 * pointers, then the signature. */
TCrStatus iCheck(const TCrTracker *tracker, std::initializer_list<Required> required = {}) {
    if (tracker == NULL) {
        CrmAssertFailed("trackerRef != NULL");
        return kCrNullTrackerRef;
    }
    // A missing pointer is reported before a wrong signature, so a call with both faults returns
    // kCrNullParameter. The first NULL in list order decides the text.
    for (const Required &r : required)
        if (r.pointer == NULL) {
            CrmAssertFailed(r.text);
            return kCrNullParameter;
        }
    if (tracker->signatureWord != kCrTrackerSignature) {
        CrmAssertFailed("tracker != NULL");
        return kCrNotATracker;
    }
    return kCrSuccess;
}

// The signature is cleared before the block is given back, so the block no longer carries the mark
// that iCheck looks for.
void iFree(TCrTracker *tracker) {
    tracker->signatureWord = 0;
    CrMemory_Free(tracker);
}

/* The event ring ------------------------------------------------------ */

TCrTrackerEvent *iAdvance(TCrTracker *t, TCrTrackerEvent *slot) {
    // Steps to the following slot and wraps from the last one, index 9, to index 0.
    return slot + 1 == t->events + kEventSlots ? t->events : slot + 1;
}

void CrTracker_InitEventQueue(TCrTracker *t) { t->eventWrite = t->eventRead = t->events; }
bool CrTracker_IsEventQueueFull(const TCrTracker *t) { return t->eventWrite == NULL; }
bool CrTracker_IsEventQueueEmpty(const TCrTracker *t) { return t->eventWrite == t->eventRead; }

// Hands out the slot to write and moves on; the caller fills it in. With nine events in slots 0 to
// 8 and the read pointer at 0, taking slot 9 wraps the write pointer to 0, where it meets the read
// pointer and becomes NULL for full.
TCrTrackerEvent *CrTracker_AllocEvent(TCrTracker *t) {
    if (CrTracker_IsEventQueueFull(t)) return NULL;
    TCrTrackerEvent *slot = t->eventWrite;
    t->eventWrite = iAdvance(t, slot);
    if (t->eventWrite == t->eventRead) t->eventWrite = NULL;
    return slot;
}

/* The slot of the removed event keeps its contents until a slot is taken. */
TCrTrackerEvent *CrTracker_RemoveOldestEvent(TCrTracker *t) {
    if (CrTracker_IsEventQueueEmpty(t)) return NULL;
    TCrTrackerEvent *oldest = t->eventRead;
    // A full ring has no write position, so the slot being freed becomes the next one to write.
    // Without this the ring would stay marked full after the removal.
    if (CrTracker_IsEventQueueFull(t)) t->eventWrite = oldest;
    t->eventRead = iAdvance(t, oldest);
    return oldest;
}

TCrTrackerEvent *CrTracker_PeekOldestEvent(TCrTracker *t) {
    return CrTracker_IsEventQueueEmpty(t) ? NULL : t->eventRead;
}

}  // namespace

extern "C" {

// Returns NULL when the allocation fails. The new tracker is active, has zero thresholds, identity
// orientations and an empty ring.
TCrTracker *CrTracker_New(TVgObject trackerObject, TVgTrackerNotifyFunc notifyFunc) {
    TCrTracker *t = (TCrTracker *)CrMemory_Allocate(sizeof(TCrTracker));
    if (t == NULL) return NULL;
    *t = {};
    // Must be set before CrTracker_SetNotifyThresholds below, which checks the signature and would
    // otherwise refuse the record.
    t->signatureWord = kCrTrackerSignature;
    t->trackerObject = trackerObject;
    t->notifyFunc = notifyFunc;
    t->active = 1;
    CrTracker_SetNotifyThresholds(t, 0.0f, 0.0f);
    t->positionSerialNumber = 1;
    t->orientationSerialNumber = 1;
    CrQuaternion_SetIdentity(&t->orientation);
    CrQuaternion_SetIdentity(&t->orientationDelta);
    CrTracker_InitEventQueue(t);
    return t;
}

// First detaches the tracker from each controller that uses it, then frees it at once or leaves
// that to the running notify loop.
TCrStatus CrTracker_Delete(TCrTracker *trackerRef) {
    TCrStatus status = iCheck(trackerRef);
    if (status != kCrSuccess) return status;
    /* Detaching runs notifications, which may change the list: the search
     * starts again from the newest controller after each one. */
    for (;;) {
        TCrController *c = NULL, *user = NULL;
        // Walks the controllers from the start until one is found whose tracker is this one; a
        // failing or finished walk leaves user NULL and ends the outer loop.
        while (user == NULL && CrController_Next(c, &c) == kCrSuccess && c != NULL) {
            TCrTracker *tracker = NULL;
            if (CrController_GetTracker(c, &tracker) == kCrSuccess && tracker == trackerRef) user = c;
        }
        if (user == NULL) break;
        CrController_SetTracker(user, NULL);
        // Reads the setting back: if the controller still names this tracker, a new search would
        // find the same controller again and the loop would never end.
        TCrTracker *still = NULL;
        if (CrController_GetTracker(user, &still) == kCrSuccess && still == trackerRef) break;
    }
    /* Everything runs on the caller's thread: a tracker still notifying is
     * being deleted by its own notify function, and waiting could never
     * see the call end. Its notify loop frees it instead. */
    if (trackerRef->notifying)
        trackerRef->releasePending = 1;
    else
        iFree(trackerRef);
    return kCrSuccess;
}

// Calls the notify function, and calls it again for as long as each call raises another change. A
// nested raise returns success at once, before its notification has run, and the repeated call
// passes the outer controllerRef, not that of the nested raise.
TCrStatus CrTracker_Notify(TCrTracker *trackerRef, TVgControllerRef controllerRef) {
    TCrStatus status = iCheck(trackerRef);
    if (status != kCrSuccess || trackerRef->notifyFunc == NULL) return status;
    if (trackerRef->notifying) {
        trackerRef->notifyAgain = 1;
        return kCrSuccess;
    }
    trackerRef->notifying = 1;
    do {
        // Cleared before the call, so that a raise made during the call is still seen by the loop
        // condition.
        trackerRef->notifyAgain = 0;
        trackerRef->notifyFunc(trackerRef->trackerObject, controllerRef);
        // Tested before notifyAgain, because the record is gone after iFree: a repeat that was
        // also asked for is dropped, and notifying is not reset.
        if (trackerRef->releasePending) {
            iFree(trackerRef);
            return kCrSuccess;
        }
    } while (trackerRef->notifyAgain);
    trackerRef->notifying = 0;
    return kCrSuccess;
}

TCrStatus CrTracker_GetTrackerObject(TCrTracker *trackerRef, TVgObject *trackerObject) {
    TCrStatus status = iCheck(trackerRef, {{trackerObject, "trackerObject != NULL"}});
    if (status == kCrSuccess) *trackerObject = trackerRef->trackerObject;
    return status;
}

// The ranges are tested before the signature, so a bad value is reported first. A failing call
// leaves the old thresholds in place, and the derived square and cosine change only together with
// their sources.
TCrStatus CrTracker_SetNotifyThresholds(TCrTracker *trackerRef, float positionThresh, float orientationThresh) {
    if (trackerRef == NULL) {
        CrmAssertFailed("trackerRef != NULL");
        return kCrNullTrackerRef;
    }
    /* NaN fails none of these tests: as a threshold it never notifies. */
    const struct {
        bool outOfRange;
        const char *text;
    } ranges[] = {{positionThresh < 0.0f, "positionThresh >= 0.0"},
                  {orientationThresh < 0.0f, "orientationThresh >= 0.0"},
                  {orientationThresh >= 3.15f, "orientationThresh < 3.15"}};
    for (const auto &r : ranges)
        if (r.outOfRange) {
            CrmAssertFailed(r.text);
            return kCrParameterOutOfRange;
        }
    TCrStatus status = iCheck(trackerRef);
    if (status != kCrSuccess) return status;
    trackerRef->positionThresh = positionThresh;
    trackerRef->positionThreshSquared = positionThresh * positionThresh;
    trackerRef->orientationThresh = orientationThresh;
    trackerRef->orientationThreshCosine = (float)cos((double)orientationThresh);
    return kCrSuccess;
}

TCrStatus CrTracker_GetNotifyThresholds(TCrTracker *trackerRef, float *positionThresh, float *orientationThresh) {
    TCrStatus status = iCheck(
        trackerRef, {{positionThresh, "positionThresh != NULL"}, {orientationThresh, "orientationThresh != NULL"}});
    if (status != kCrSuccess) return status;
    *positionThresh = trackerRef->positionThresh;
    *orientationThresh = trackerRef->orientationThresh;
    return kCrSuccess;
}

// Only stores the flag: no notification is raised and the stored state is kept. Button changes
// counted while inactive are reported by the next CrTracker_ChangeButtons call after activation.
TCrStatus CrTracker_SetActivation(TCrTracker *trackerRef, TVgBoolean active) {
    TCrStatus status = iCheck(trackerRef);
    if (status == kCrSuccess) trackerRef->active = active;
    return status;
}

TCrStatus CrTracker_GetActivation(TCrTracker *trackerRef, TVgBoolean *active) {
    TCrStatus status = iCheck(trackerRef, {{active, "active != NULL"}});
    if (status == kCrSuccess) *active = trackerRef->active;
    return status;
}

TCrStatus CrTracker_GetButtons(TCrTracker *trackerRef, uint32_t *buttons) {
    TCrStatus status = iCheck(trackerRef, {{buttons, "buttons != NULL"}});
    // Gives the last reported buttons, not the running buttonState, and 0 while inactive.
    if (status == kCrSuccess) *buttons = trackerRef->active ? trackerRef->reportedButtons : 0;
    return status;
}

/* Each button stays down while any controller holds it. Presses are
 * counted whatever the activation; only an active tracker reports. */
TCrStatus CrTracker_ChangeButtons(TCrTracker *trackerRef, TVgControllerRef controllerRef, uint32_t buttons,
                                  uint32_t buttonMask) {
    TCrStatus status = iCheck(trackerRef);
    if (status != kCrSuccess) return status;
    TCrTracker *t = trackerRef;
    // With an empty mask nothing is counted, but the comparison further down still reports a state
    // that changed while the tracker was inactive.
    if (buttonMask != 0) {
        uint32_t state = 0;
        for (uint32_t i = 0; i < kButtonBits; ++i) {
            const uint32_t bit = 1u << i;
            if (buttonMask & bit) {
                // If two controllers press button 0 its count is 2; the first release leaves 1 and
                // the bit stays set, the second leaves 0 and clears it. A release without a press
                // is ignored, so the unsigned count cannot wrap below zero.
                if (buttons & bit)
                    ++t->pressCounts[i];
                else if (t->pressCounts[i] > 0)
                    --t->pressCounts[i];
            }
            if (t->pressCounts[i] > 0) state |= bit;
        }
        t->buttonState = state;
    }
    if (t->active && t->reportedButtons != t->buttonState) {
        t->reportedButtons = t->buttonState;
        return CrTracker_Notify(t, controllerRef);
    }
    return kCrSuccess;
}

// Reading uses up the pending moves. Only position is required; the other pointers may be NULL,
// and without a serial number every read of an active tracker counts as changed.
TCrStatus CrTracker_GetPosition(TCrTracker *trackerRef, TVgPoint3D *position, TVgVector3D *delta, TVgBoolean *changed,
                                uint32_t *serialNumber) {
    TCrStatus status = iCheck(trackerRef, {{position, "position != NULL"}});
    if (status != kCrSuccess) return status;
    TCrTracker *t = trackerRef;
    // An inactive tracker reads as the origin without motion. The caller's serial number and the
    // pending moves are left as they are.
    if (!t->active) {
        *position = {0.0f, 0.0f, 0.0f};
        if (delta) *delta = {0.0f, 0.0f, 0.0f};
        if (changed) *changed = kVgFalse;
        return kCrSuccess;
    }
    // Nothing reportable happened since the caller's last read: position and delta are not
    // written, and moves still below the threshold go on accumulating.
    if (serialNumber != NULL && *serialNumber == t->positionSerialNumber) {
        if (changed) *changed = kVgFalse;
        return kCrSuccess;
    }
    // With position.x at 10 and a pending move of 2, a caller asking for delta gets 10 and 2, and
    // the stored position stays 10. A caller without delta gets 12, which is then stored.
    if (delta) {
        *delta = t->positionDelta;
    } else {
        t->position.x += t->positionDelta.x;
        t->position.y += t->positionDelta.y;
        t->position.z += t->positionDelta.z;
    }
    *position = t->position;
    t->positionDelta = {0.0f, 0.0f, 0.0f};
    if (changed) *changed = kVgTrue;
    if (serialNumber) *serialNumber = t->positionSerialNumber;
    return kCrSuccess;
}

TCrStatus CrTracker_SetPosition(TCrTracker *trackerRef, TVgControllerRef controllerRef, const TVgPoint3D *position) {
    TCrStatus status = iCheck(trackerRef, {{position, "position != NULL"}});
    if (status != kCrSuccess || !trackerRef->active) return status;
    TCrTracker *t = trackerRef;
    // The distance is measured from the last stored position, which is replaced even when nothing
    // is notified. With a threshold of 5, steps of 3 therefore never notify, however many follow.
    // Pending relative moves stay untouched.
    const float dx = t->position.x - position->x, dy = t->position.y - position->y, dz = t->position.z - position->z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    t->position = *position;
    if (!(d2 > t->positionThreshSquared)) return kCrSuccess;
    ++t->positionSerialNumber;
    return CrTracker_Notify(t, controllerRef);
}

TCrStatus CrTracker_MovePosition(TCrTracker *trackerRef, TVgControllerRef controllerRef, const TVgVector3D *delta) {
    TCrStatus status = iCheck(trackerRef, {{delta, "delta != NULL"}});
    if (status != kCrSuccess || !trackerRef->active) return status;
    TVgVector3D &d = trackerRef->positionDelta;
    d.x += delta->x;
    d.y += delta->y;
    d.z += delta->z;
    // The whole accumulated move is tested, so small steps add up here: with a threshold of 5, a
    // first move of 3 gives 9 against 25 and stays quiet, a second gives 36 and notifies. The sum
    // is kept until it is read.
    if (!(d.x * d.x + d.y * d.y + d.z * d.z > trackerRef->positionThreshSquared)) return kCrSuccess;
    ++trackerRef->positionSerialNumber;
    return CrTracker_Notify(trackerRef, controllerRef);
}

// Follows CrTracker_GetPosition, with the identity quaternion in the place of zero and
// multiplication in the place of addition.
TCrStatus CrTracker_GetOrientation(TCrTracker *trackerRef, TVgQuaternion *orientation, TVgQuaternion *delta,
                                   TVgBoolean *changed, uint32_t *serialNumber) {
    TCrStatus status = iCheck(trackerRef, {{orientation, "orientation != NULL"}});
    if (status != kCrSuccess) return status;
    TCrTracker *t = trackerRef;
    if (!t->active) {
        CrQuaternion_SetIdentity(orientation);
        if (delta) CrQuaternion_SetIdentity(delta);
        if (changed) *changed = kVgFalse;
        return kCrSuccess;
    }
    if (serialNumber != NULL && *serialNumber == t->orientationSerialNumber) {
        if (changed) *changed = kVgFalse;
        return kCrSuccess;
    }
    if (delta)
        *delta = t->orientationDelta;
    else
        CrQuaternion_Multiply(&t->orientation, &t->orientationDelta, &t->orientation);
    *orientation = t->orientation;
    CrQuaternion_SetIdentity(&t->orientationDelta);
    if (changed) *changed = kVgTrue;
    if (serialNumber) *serialNumber = t->orientationSerialNumber;
    return kCrSuccess;
}

/* The dot product of unit quaternions is the cosine of half the angle
 * between them; the old one is first taken to the new one's side. */
TCrStatus CrTracker_SetOrientation(TCrTracker *trackerRef, TVgControllerRef controllerRef,
                                   const TVgQuaternion *orientation) {
    TCrStatus status = iCheck(trackerRef, {{orientation, "orientation != NULL"}});
    if (status != kCrSuccess || !trackerRef->active) return status;
    TCrTracker *t = trackerRef;
    TVgQuaternion matched;
    // q and -q are the same rotation, yet their dot product is -1. Without this step a mere change
    // of sign would look like a large turn.
    CrQuaternion_MatchReflection(&t->orientation, orientation, &matched);
    // The test includes equality: at threshold 0 the cosine is 1, so reporting the identity twice
    // notifies again, while an unchanged position does not.
    const bool notifies = CrQuaternion_Dot(&matched, orientation) <= t->orientationThreshCosine;
    t->orientation = *orientation;
    if (!notifies) return kCrSuccess;
    ++t->orientationSerialNumber;
    return CrTracker_Notify(t, controllerRef);
}

TCrStatus CrTracker_MoveOrientation(TCrTracker *trackerRef, TVgControllerRef controllerRef,
                                    const TVgQuaternion *delta) {
    TCrStatus status = iCheck(trackerRef, {{delta, "delta != NULL"}});
    if (status != kCrSuccess || !trackerRef->active) return status;
    TCrTracker *t = trackerRef;
    // The result may overwrite an operand because CrQuaternion_Multiply copies both operands
    // first.
    CrQuaternion_Multiply(delta, &t->orientationDelta, &t->orientationDelta);
    // For a unit quaternion w is the cosine of half its angle, which is also its dot product with
    // the identity, so the accumulated turn is measured from no turn at all.
    if (!(t->orientationDelta.w <= t->orientationThreshCosine)) return kCrSuccess;
    ++t->orientationSerialNumber;
    return CrTracker_Notify(t, controllerRef);
}

/* Events are recorded whatever the activation; a full ring loses its
 * oldest. */
TCrStatus CrTracker_SetEventCoordinates(TCrTracker *trackerRef, uint32_t timeStamp, uint32_t buttons,
                                        const TVgPoint3D *position, const TVgQuaternion *orientation) {
    TCrStatus status = iCheck(trackerRef, {{position, "position != NULL"}, {orientation, "orientation != NULL"}});
    if (status != kCrSuccess) return status;
    // Room is made first, so the NULL test after CrTracker_AllocEvent is only a guard.
    if (CrTracker_IsEventQueueFull(trackerRef)) CrTracker_RemoveOldestEvent(trackerRef);
    TCrTrackerEvent *event = CrTracker_AllocEvent(trackerRef);
    if (event == NULL) {
        CrmAssertFailed("event != NULL");
        return kCrFailure;
    }
    *event = {timeStamp, buttons, *position, *orientation};
    return kCrSuccess;
}

/* Events are consumed from the oldest while the next one lies nearer the
 * requested time; midway goes to the older. Distances are measured in 64
 * bits, so time stamps on either side of 2^31 compare as they lie. */
TCrStatus CrTracker_GetEventCoordinates(TCrTracker *trackerRef, uint32_t timeStamp, uint32_t *buttons,
                                        TVgPoint3D *position, TVgQuaternion *orientation) {
    TCrStatus status = iCheck(trackerRef);
    if (status != kCrSuccess) return status;
    if (CrTracker_IsEventQueueEmpty(trackerRef)) return kCrNoEvents;
    TCrTrackerEvent current;
    // With stamps 10, 20, 30 and a request for 24, 10 goes because 10+20 is below 48, and 20 is
    // kept because 20+30 is not. The answer is used up as well, leaving only 30. A request later
    // than all stamps empties the ring and gets the newest event.
    for (;;) {
        TCrTrackerEvent *removed = CrTracker_RemoveOldestEvent(trackerRef);
        if (removed == NULL) {
            CrmAssertFailed("currEvent != NULL");
            return kCrFailure;
        }
        current = *removed;
        const TCrTrackerEvent *next = CrTracker_PeekOldestEvent(trackerRef);
        /* Stop once the request lies at or before the midpoint of the two
         * stamps; summed in 64 bits, so stamps past 2^31 do not wrap. */
        if (next == NULL || (uint64_t)current.timeStamp + next->timeStamp >= 2 * (uint64_t)timeStamp) break;
    }
    if (buttons) *buttons = current.buttons;
    if (position) *position = current.position;
    if (orientation) *orientation = current.orientation;
    return kCrSuccess;
}

}  // extern "C"
