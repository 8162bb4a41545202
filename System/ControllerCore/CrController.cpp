/*
 * Controllers of the controller core: the process-wide list of the records
 * through which drivers announce devices, with its serial number, and each
 * controller's values, channels, buttons and the tracker it drives (its own,
 * or else the system cursor tracker).
 */
#include "System/ControllerCore/ControllerCore.h"

#include <string.h>

// Keeps a linked list of heap records, newest first, and passes each controller's input to one
// tracker. A record is linked as the last step of CrController_New and unlinked before
// CrController_Decommission frees it. Buttons, position and orientation go to the controller's own
// tracker or, without one, to the tracker set by CrController_SetCursorTracker; values stay in the
// record and channels go to the driver's functions. A tracker call may run application code that
// frees the controller, so the record must be looked up again afterwards. Serial numbers for the
// list and for the values let callers poll for changes.
struct TVgOpaqueController {
    uint32_t signatureWord; /* kCrControllerSignature */
    TCrController *next; /* the next older controller */
    char *signature; /* own copy, NULL for none */
    // Number of words in values; with 0, values stays NULL.
    uint32_t valueCount;
    uint32_t channelCount;
    TVgChannelGetFunc channelGetFunc;
    TVgChannelSetFunc channelSetFunc;
    uint32_t decommissioned;
    uint32_t active; /* the caller's word */
    // NULL means that the cursor tracker is driven instead. It must be NULL again before the
    // controller can be decommissioned.
    TCrTracker *trackerRef;
    // The last button word passed to a tracker, and the base from which the next change mask is
    // worked out.
    uint32_t buttons;
    // Starts at 1 and goes up with each CrController_SetValues, so a reader that begins with 0
    // gets the initial zeros as a change.
    uint32_t valueSerialNumber;
    uint32_t *values;
};

namespace {

/* The list lives from load to unload: neither start nor exit resets it. */
TCrController *gListHead;
// Raised when a controller is added, removed or switched on or off. It starts at 1, so a caller
// that begins with 0 is told of a change at its first poll.
uint32_t gListSerialNumber = 1;
// Set and cleared together with the two predicates below. It is borrowed: CrCursorTracker_Exit
// clears it here before deleting the tracker.
TCrTracker *gCursorTracker;
TCrCursorPredicate gTrack2DCursor;
TCrCursorPredicate gTrack3DCursor;

/* A controller reference is checked against the list before a byte of it is
 * read, so a reference that was decommissioned (and freed) is refused like
 * any record that is not a controller. */
bool iIsListed(const TCrController *controller) {
    // Compares addresses only, so a freed pointer can be passed in; the cost grows with the number
    // of controllers.
    for (const TCrController *c = gListHead; c; c = c->next)
        if (c == controller) return true;
    return false;
}

// NULL and an unknown reference get different statuses, and both are reported as failed
// assertions. Callers go on to read the record only after kCrSuccess.
TCrStatus iCheck(const TCrController *controller) {
    if (controller == NULL) {
        CrmAssertFailed("controllerRef != NULL");
        return kCrNullControllerRef;
    }
    if (!iIsListed(controller) || controller->signatureWord != kCrControllerSignature) {
        CrmAssertFailed("controller != NULL");
        return kCrNotAController;
    }
    return kCrSuccess;
}

/* Active and in service: what every input needs. */
bool iIsActive(const TCrController *c) { return !c->decommissioned && c->active; }

// Ignores activation on both sides; may return NULL when the controller has no tracker and no
// cursor tracker is installed.
TCrTracker *iEffectiveTracker(const TCrController *c) { return c->trackerRef ? c->trackerRef : gCursorTracker; }

// A tracker whose activation can't be read counts as inactive.
bool iTrackerIsActive(TCrTracker *tracker) {
    TVgBoolean active = kVgFalse;
    return CrTracker_GetActivation(tracker, &active) == kCrSuccess && active;
}

// Also used for half-built records, which is why CrController_New clears the record before filling
// it: a member not yet allocated is NULL and is skipped. The record goes last because its pointers
// are read first, and a listed record has to be unlinked beforehand.
void iRelease(TCrController *c) {
    if (c->signature) CrMemory_Free(c->signature);
    if (c->values) CrMemory_Free(c->values);
    CrMemory_Free(c);
}

void iUnlink(TCrController *controller) {
    // Walks the links rather than the records, so removing the head needs no case of its own: link
    // then points at gListHead itself.
    for (TCrController **link = &gListHead; *link; link = &(*link)->next)
        if (*link == controller) {
            *link = controller->next;
            return;
        }
}

/* A notification raised by a button update may run application code that
 * decommissions the controller; the record is not touched again then. */
TCrStatus iGoneDuringNotification(const TCrController *controller) {
    // Searches by address and reads nothing from the record, which may already be freed.
    if (iIsListed(controller)) return kCrSuccess;
    CrmAssertFailed("controller != NULL");
    return kCrNotAController;
}

}  // namespace

extern "C" {

// Copies at most size - 1 characters and ends the copy with a zero byte: "mouse" into a size of 4
// gives "mou". With size 0 not even the terminator is written, and space after the terminator is
// left as it was.
char *CrString_CopyBounded(char *destination, const char *source, uint32_t size) {
    if (size == 0) return destination;
    uint32_t n = 0;
    while (n < size - 1 && source[n] != '\0') {
        destination[n] = source[n];
        ++n;
    }
    destination[n] = '\0';
    return destination;
}

// Three NULLs take the cursor tracker away; controllers without their own tracker then have none,
// and their input is accepted without effect.
TCrStatus CrController_SetCursorTracker(TCrTracker *tracker, TCrCursorPredicate track2D, TCrCursorPredicate track3D) {
    gCursorTracker = tracker;
    gTrack2DCursor = track2D;
    gTrack3DCursor = track3D;
    return kCrSuccess;
}

// The caller keeps serialNumber between polls. It is brought up to date here, so one change, or
// several since the last poll, is reported once.
TCrStatus CrController_GetListChanged(TVgBoolean *listChanged, uint32_t *serialNumber) {
    if (*serialNumber != gListSerialNumber) {
        *listChanged = kVgTrue;
        *serialNumber = gListSerialNumber;
    } else {
        *listChanged = kVgFalse;
    }
    return kCrSuccess;
}

// NULL starts at the newest controller, and the end of the list is a NULL result with kCrSuccess.
// A loop that decommissions controllers must fetch the next one first, since a freed reference is
// refused.
TCrStatus CrController_Next(TCrController *controllerRef, TCrController **nextControllerRef) {
    TCrController *c = gListHead;
    if (controllerRef != NULL) {
        TCrStatus status = iCheck(controllerRef);
        if (status != kCrSuccess) return status;
        c = controllerRef->next;
    }
    while (c && c->decommissioned) c = c->next;
    *nextControllerRef = c;
    return kCrSuccess;
}

// Each failure gives NULL and leaves the list and its serial number alone, because linking comes
// after the last allocation. The signature is copied, so the caller's text need not outlive the
// call.
TCrController *CrController_New(const TVgControllerData *controllerData) {
    if (controllerData == NULL) return NULL;
    /* The values of one controller are held in at most 4 GB. */
    if (controllerData->valueCount > UINT32_MAX / sizeof(uint32_t)) return NULL;
    TCrController *c = (TCrController *)CrMemory_Allocate(sizeof(TCrController));
    if (c == NULL) return NULL;
    *c = {};
    c->signatureWord = kCrControllerSignature;
    c->valueCount = controllerData->valueCount;
    c->channelCount = controllerData->channelCount;
    c->channelGetFunc = controllerData->channelGetFunc;
    c->channelSetFunc = controllerData->channelSetFunc;
    c->active = 1;
    c->valueSerialNumber = 1;
    const char *text = controllerData->signature;
    const size_t length = text ? strlen(text) : 0;
    // An empty signature is stored as NULL, just like a missing one; CrController_GetSignature
    // returns "" for both.
    if (length > 0) {
        c->signature = (char *)CrMemory_Allocate(length + 1);
        if (c->signature == NULL) {
            iRelease(c);
            return NULL;
        }
        memcpy(c->signature, text, length + 1);
    }
    if (c->valueCount > 0) {
        c->values = (uint32_t *)CrMemory_Allocate((size_t)c->valueCount * sizeof(uint32_t));
        if (c->values == NULL) {
            iRelease(c);
            return NULL;
        }
        memset(c->values, 0, c->valueCount * sizeof(uint32_t));
    }
    // From here on the record can be found by iCheck, so it has to be complete by now.
    c->next = gListHead;
    gListHead = c;
    ++gListSerialNumber;
    return c;
}

TCrStatus CrController_Decommission(TCrController *controllerRef) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess) return status;
    // The caller has to detach its tracker first, through CrController_SetTracker or
    // CrController_ForgetTracker; until then the controller stays in the list unchanged.
    if (controllerRef->trackerRef != NULL) {
        CrmAssertFailed("controller->trackerRef == NULL");
        return kCrTrackerAttached;
    }
    controllerRef->decommissioned = 1;
    ++gListSerialNumber;
    // Unlinking comes before the release, so that no list walk meets freed memory.
    iUnlink(controllerRef);
    /* A new controller may get the same address. */
    CrCursorTracker_ForgetController(controllerRef);
    iRelease(controllerRef);
    return kCrSuccess;
}

// A text too long for the buffer is cut without a special status.
TCrStatus CrController_GetSignature(TCrController *controllerRef, char *signature, uint32_t bufferSize) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess || bufferSize == 0) return status; /* no room: nothing is written */
    const char *text = !controllerRef->decommissioned && controllerRef->signature ? controllerRef->signature : "";
    CrString_CopyBounded(signature, text, bufferSize);
    return kCrSuccess;
}

// kCrSuccess means that the reference was good, not that the driver supplied data; without a get
// function the size comes back as 0.
TCrStatus CrController_GetChannel(TCrController *controllerRef, uint32_t channel, void *data, uint32_t *dataSize) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess) return status;
    if (controllerRef->decommissioned || controllerRef->channelGetFunc == NULL)
        *dataSize = 0;
    else
        controllerRef->channelGetFunc(controllerRef, channel, data, dataSize);
    return kCrSuccess;
}

// Without a set function the data is dropped and the call still succeeds.
TCrStatus CrController_SetChannel(TCrController *controllerRef, uint32_t channel, const void *data, uint32_t dataSize) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess) return status;
    if (!controllerRef->decommissioned && controllerRef->channelSetFunc)
        controllerRef->channelSetFunc(controllerRef, channel, data, dataSize);
    return kCrSuccess;
}

TCrStatus CrController_GetValueCount(TCrController *controllerRef, uint32_t *valueCount) {
    TCrStatus status = iCheck(controllerRef);
    if (status == kCrSuccess) *valueCount = controllerRef->decommissioned ? 0 : controllerRef->valueCount;
    return status;
}

TCrStatus CrController_GetChannelCount(TCrController *controllerRef, uint32_t *channelCount) {
    TCrStatus status = iCheck(controllerRef);
    if (status == kCrSuccess) *channelCount = controllerRef->decommissioned ? 0 : controllerRef->channelCount;
    return status;
}

namespace {

/* The button update on a tracker named by the caller. */
TCrStatus iUpdateButtonsOn(TCrController *controller, TCrTracker *tracker, uint32_t buttons) {
    if (controller == NULL) {
        CrmAssertFailed("controller != NULL");
        return kCrFailure;
    }
    // Input to an inactive controller or tracker is dropped as a success, and the stored buttons
    // stay as they were.
    if (!iIsActive(controller) || tracker == NULL || !iTrackerIsActive(tracker)) return kCrSuccess;
    // The mask holds the bits that differ: from 0011 to 0110 it is 0101, bit 0 released and bit 2
    // pressed.
    const uint32_t mask = controller->buttons ^ buttons;
    // Stored before the tracker is told, because the notification may read the buttons or free the
    // controller. Nothing may touch the record after the next call.
    controller->buttons = buttons;
    CrTracker_ChangeButtons(tracker, controller, buttons, mask);
    return kCrSuccess;
}

}  // namespace

// Unlike the other entry points this one does not go through iCheck: it refuses NULL, and its
// callers in this file have checked the reference.
TCrStatus CrController_UpdateTrackerButtons(TCrController *controller, uint32_t buttons) {
    return iUpdateButtonsOn(controller, controller ? iEffectiveTracker(controller) : NULL, buttons);
}

/* Deactivating releases the controller's buttons on its tracker while it
 * still counts as active; activating lets the tracker report its buttons. */
TCrStatus CrController_SetActivation(TCrController *controllerRef, TVgBoolean active) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess) return status;
    // Compares the caller's word itself, so a second non-zero value that differs from the first
    // counts as a change.
    if (controllerRef->decommissioned || active == controllerRef->active) return kCrSuccess;
    if (!active) {
        status = CrController_UpdateTrackerButtons(controllerRef, 0);
        // Without this check the next line could write into a freed record.
        if (iGoneDuringNotification(controllerRef) != kCrSuccess) return kCrNotAController;
        controllerRef->active = active;
    } else {
        // Must be set first, as the button update ignores an inactive controller.
        controllerRef->active = active;
        status = CrController_UpdateTrackerButtons(controllerRef, controllerRef->buttons);
    }
    // Touches the list's counter only; after an activation the notification may have freed the
    // record.
    ++gListSerialNumber;
    return status;
}

TCrStatus CrController_GetActivation(TCrController *controllerRef, TVgBoolean *active) {
    TCrStatus status = iCheck(controllerRef);
    // An active controller returns the word it was activated with, which need not equal kVgTrue.
    if (status == kCrSuccess) *active = iIsActive(controllerRef) ? controllerRef->active : (TVgBoolean)kVgFalse;
    return status;
}

TCrStatus CrController_GetTracker(TCrController *controllerRef, TCrTracker **tracker) {
    TCrStatus status = iCheck(controllerRef);
    if (status == kCrSuccess) *tracker = controllerRef->trackerRef;
    return status;
}

/* The buttons the controller holds move with it from the old effective
 * tracker to the new one. The new tracker is in place before either
 * tracker reports, so that a notify function that looks at the controller
 * (or changes its tracker again) sees the switch made. */
TCrStatus CrController_SetTracker(TCrController *controllerRef, TCrTracker *tracker) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess) return status;
    // Setting the same tracker again sends no button reports.
    if (controllerRef->decommissioned || tracker == controllerRef->trackerRef) return kCrSuccess;
    // Saved because the update on the old tracker sets the stored buttons to 0. With 0101 held and
    // both trackers active, the old one gets buttons 0 with mask 0101, then the new one gets 0101
    // with mask 0101.
    const uint32_t held = controllerRef->buttons;
    // Has to be read before the switch. With NULL on either side this is the cursor tracker, so
    // buttons also move to and from it.
    TCrTracker *old = iEffectiveTracker(controllerRef);
    controllerRef->trackerRef = tracker;
    status = iUpdateButtonsOn(controllerRef, old, 0);
    if (status != kCrSuccess) return status;
    if (iGoneDuringNotification(controllerRef) != kCrSuccess) return kCrNotAController;
    // Looks the tracker up afresh, so if a notify function changed it again, the buttons go to the
    // latest one.
    return CrController_UpdateTrackerButtons(controllerRef, held);
}

TCrStatus CrController_ForgetTracker(TCrController *controllerRef) {
    TCrStatus status = iCheck(controllerRef);
    if (status == kCrSuccess) controllerRef->trackerRef = NULL;
    return status;
}

// True only if the controller is active and its effective tracker, which may be the cursor
// tracker, is active too.
TCrStatus CrController_HasTracker(TCrController *controllerRef, TVgBoolean *hasTracker) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess) return status;
    *hasTracker = kVgFalse;
    TCrTracker *tracker = iEffectiveTracker(controllerRef);
    if (iIsActive(controllerRef) && tracker) CrTracker_GetActivation(tracker, hasTracker);
    return kCrSuccess;
}

namespace {

// A controller with its own tracker does not move the cursor, so the predicate is asked only when
// trackerRef is NULL. A NULL predicate, as after the cursor tracker's exit, gives false.
TCrStatus iTracksCursor(TCrController *controllerRef, TVgBoolean *tracks, TCrCursorPredicate predicate) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess) return status;
    *tracks =
        iIsActive(controllerRef) && controllerRef->trackerRef == NULL && predicate ? predicate() : (TVgBoolean)kVgFalse;
    return kCrSuccess;
}

}  // namespace

TCrStatus CrController_Track2DCursor(TCrController *controllerRef, TVgBoolean *track2DCursor) {
    return iTracksCursor(controllerRef, track2DCursor, gTrack2DCursor);
}

TCrStatus CrController_Track3DCursor(TCrController *controllerRef, TVgBoolean *track3DCursor) {
    return iTracksCursor(controllerRef, track3DCursor, gTrack3DCursor);
}

TCrStatus CrController_GetButtons(TCrController *controllerRef, uint32_t *buttons) {
    TCrStatus status = iCheck(controllerRef);
    if (status == kCrSuccess) *buttons = controllerRef->decommissioned ? 0 : controllerRef->buttons;
    return status;
}

// Buttons sent to an inactive controller are dropped, not kept for its next activation.
TCrStatus CrController_SetButtons(TCrController *controllerRef, uint32_t buttons) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess) return status;
    return iIsActive(controllerRef) ? CrController_UpdateTrackerButtons(controllerRef, buttons) : kCrSuccess;
}

namespace {

/* The tracker an input goes to: the effective one of an active controller
 * in service, else none. */
TCrTracker *iInputTracker(const TCrController *c) { return iIsActive(c) ? iEffectiveTracker(c) : NULL; }

/* What a reader sees: the effective tracker whatever the activation. */
TCrTracker *iReadTracker(const TCrController *c) { return c->decommissioned ? NULL : iEffectiveTracker(c); }

}  // namespace

// Without a tracker the origin is returned with kCrSuccess. Reading works while the controller is
// inactive, whereas setting and moving do not.
TCrStatus CrController_GetTrackerPosition(TCrController *controllerRef, TVgPoint3D *position) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess) return status;
    *position = {0.0f, 0.0f, 0.0f};
    TCrTracker *tracker = iReadTracker(controllerRef);
    return tracker ? CrTracker_GetPosition(tracker, position, NULL, NULL, NULL) : kCrSuccess;
}

// The controller goes along with the position so that the notify function can tell which device
// moved the tracker.
TCrStatus CrController_SetTrackerPosition(TCrController *controllerRef, const TVgPoint3D *position) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess) return status;
    TCrTracker *tracker = iInputTracker(controllerRef);
    return tracker ? CrTracker_SetPosition(tracker, controllerRef, position) : kCrSuccess;
}

TCrStatus CrController_MoveTrackerPosition(TCrController *controllerRef, const TVgVector3D *delta) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess) return status;
    TCrTracker *tracker = iInputTracker(controllerRef);
    return tracker ? CrTracker_MovePosition(tracker, controllerRef, delta) : kCrSuccess;
}

TCrStatus CrController_GetTrackerOrientation(TCrController *controllerRef, TVgQuaternion *orientation) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess) return status;
    // The identity is the answer when there is no tracker to ask.
    CrQuaternion_SetIdentity(orientation);
    TCrTracker *tracker = iReadTracker(controllerRef);
    return tracker ? CrTracker_GetOrientation(tracker, orientation, NULL, NULL, NULL) : kCrSuccess;
}

TCrStatus CrController_SetTrackerOrientation(TCrController *controllerRef, const TVgQuaternion *orientation) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess) return status;
    TCrTracker *tracker = iInputTracker(controllerRef);
    return tracker ? CrTracker_SetOrientation(tracker, controllerRef, orientation) : kCrSuccess;
}

TCrStatus CrController_MoveTrackerOrientation(TCrController *controllerRef, const TVgQuaternion *delta) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess) return status;
    TCrTracker *tracker = iInputTracker(controllerRef);
    return tracker ? CrTracker_MoveOrientation(tracker, controllerRef, delta) : kCrSuccess;
}

// Copies the smaller of the two counts: 5 values for a controller with 3 store 3, and 2 values
// leave the third as it was. Activation is not asked for, so values set while inactive are seen by
// readers after activation.
TCrStatus CrController_SetValues(TCrController *controllerRef, const uint32_t *values, uint32_t valueCount) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess || controllerRef->decommissioned) return status;
    const uint32_t n = valueCount < controllerRef->valueCount ? valueCount : controllerRef->valueCount;
    if (n > 0) memcpy(controllerRef->values, values, n * sizeof(uint32_t));
    // Goes up even if no value differs or none was copied, so readers are told of each accepted
    // call.
    ++controllerRef->valueSerialNumber;
    return kCrSuccess;
}

// Copies only if the caller's serial number is out of date, and then updates it. An inactive
// controller reports no change and leaves the serial number alone, so the change is still waiting
// after activation. A short buffer gets the first values, and the rest are not reported again for
// that serial number.
TCrStatus CrController_GetValues(TCrController *controllerRef, uint32_t valueCount, uint32_t *values,
                                 TVgBoolean *changed, uint32_t *serialNumber) {
    TCrStatus status = iCheck(controllerRef);
    if (status != kCrSuccess) return status;
    if (changed == NULL || serialNumber == NULL) {
        // When both are missing, only changed is reported.
        CrmAssertFailed(changed == NULL ? "changed != NULL" : "serialNumber != NULL");
        return kCrNullParameter;
    }
    const TCrController *c = controllerRef;
    if (iIsActive(c) && *serialNumber != c->valueSerialNumber) {
        const uint32_t n = valueCount < c->valueCount ? valueCount : c->valueCount;
        if (n > 0) memcpy(values, c->values, n * sizeof(uint32_t));
        *changed = kVgTrue;
        *serialNumber = c->valueSerialNumber;
    } else {
        *changed = kVgFalse;
    }
    return kCrSuccess;
}

}  // extern "C"
