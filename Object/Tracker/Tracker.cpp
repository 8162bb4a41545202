/*
 * Tracker objects ('trkr' under 'shrd'): reference-counted objects that each
 * own one core tracker, made and deleted with it, and the routines behind
 * the tracker exports, each posting one error (-28386) that names itself and
 * the core routine when the core refuses.
 */
#include "Object/Tracker/Tracker.h"

#include "VgErrors.h"

#include "Object/Controller/Controller.h"
#include "Object/Object.h"
#include "Object/SharedObject.h"
#include "System/ErrorManager.h"

// Ties each tracker object to a core tracker and passes the tracker calls on to it.
// ZiTracker_Register stores the class in ZgTrackerClass, on which creation and private data lookup
// depend, so it must come first. ZiTracker_New then has the object model run iNew, which makes the
// core tracker and keeps it in the object's private data until ZiTracker_Delete. In between, the
// forwarding routines fetch it through iCore, call the core, and let iResult turn the core's
// status into the library's own, with an error posted on refusal.
TVgXObjectClass ZgTrackerClass;

namespace {

// Zero-based place of the tracker type in the class path, right below the shared type at 0.
enum { kTrackerDepth = 1 };

/* The creation parameter points to the notify function (which may be
 * NULL) that the tracker's New takes. */
TVgStatus iNew(TVgObject tracker, void *privateData, const void *parameter) {
    // This tests the pointer to the notify function, not the function itself, so a NULL function
    // still passes.
    if (!ZiObject_CheckRecordGiven(parameter, "notifyFunc")) return kVgFailure;
    TVgTrackerPrivate *p = (TVgTrackerPrivate *)privateData;
    // The core is given the object along with the function, which ties the new core tracker to
    // this tracker object.
    p->trackerRef = CrTracker_New(tracker, *(const TVgTrackerNotifyFunc *)parameter);
    if (p->trackerRef != NULL) return kVgSuccess;
    ZmError_Post(kVgErrorTrackerFailure, "iTracker_New: CrTracker_New failed.");
    return kVgFailure;
}

/* The core tracker detaches itself from every controller as it goes. */
void ZiTracker_Delete(TVgObject, void *privateData) {
    TVgTrackerPrivate *p = (TVgTrackerPrivate *)privateData;
    // A delete method has no status to return, so the posted error is the only sign of a refusal.
    if (CrTracker_Delete(p->trackerRef) != kCrSuccess)
        ZmError_Post(kVgErrorTrackerFailure, "ZiTracker_Delete: CrTracker_Delete failed.");
    // Cleared even when the core refuses, so the private data keeps no pointer to a tracker it has
    // given up.
    p->trackerRef = NULL;
}

/* The tracker class goes with the library's stop: the controllers, which
 * stay, let go of their tracker objects first. A subclass that leaves
 * takes nothing of the tracker level with it. */
void iUnregister(TVgXObjectClass objectClass, void *) {
    // This also runs when a subclass unregisters; without the test, that would clear the global
    // while the tracker class is still in use.
    if (objectClass != ZgTrackerClass) return;
    // The global is cleared last, so ZiTracker_GetPrivate still has its class while the
    // controllers let go of their trackers.
    ZiController_ForgetTrackers();
    ZiCursorTracker_Unregister();
    ZgTrackerClass = NULL;
}

// Only the methods this level needs are supplied; every other type yields NULL. The casts drop the
// signatures, so a changed parameter list here would not be caught by the compiler.
TVgXFunctionPointer iMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iNew;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)ZiTracker_Delete;
        case kVgXMethodTypeObjectClassUnregister: return (TVgXFunctionPointer)iUnregister;
        default: return NULL;
    }
}

// The text is used only on failure, and any core status other than kCrSuccess becomes the same
// kVgFailure, so callers cannot tell the core's reasons apart.
TVgStatus iResult(TCrStatus status, const char *text) {
    if (status == kCrSuccess) return kVgSuccess;
    ZmError_Post(kVgErrorTrackerFailure, text);
    return kVgFailure;
}

// Neither the object nor its private data is checked, so callers must pass a live tracker object
// while the class is registered.
TCrTracker *iCore(TVgTrackerObject trackerObject) { return ZiTracker_GetPrivate(trackerObject)->trackerRef; }

}  // namespace

/* Calls the core routine of the same verb on the object's core tracker. */
#define ZmTracker_Forward(verb, trackerObject, ...) \
    iResult(CrTracker_##verb(iCore(trackerObject), __VA_ARGS__), "ZiTracker_" #verb ": CrTracker_" #verb " failed.")

extern "C" {

TVgStatus ZiTracker_Register(void) {
    // The size given here reserves room for a TVgTrackerPrivate in each object, which iNew fills
    // and ZiTracker_GetPrivate finds again.
    ZgTrackerClass = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeShared, kVgSharedTypeTracker, "Tracker",
                                                           iMetaHandler, NULL, 0, sizeof(TVgTrackerPrivate));
    // The cursor tracker's step runs only once the tracker class exists, and its status becomes
    // the result.
    if (ZgTrackerClass == NULL) return kVgFailure;
    return ZiCursorTracker_Register();
}

TVgBoolean ZiTracker_IsTracker(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    // The length test comes first, so neither types entry is read from a path too short to hold
    // it. Subclasses of the tracker class count as trackers too.
    return c && c->nTypes > kTrackerDepth && c->types[0] == kVgObjectTypeShared &&
                   c->types[kTrackerDepth] == kVgSharedTypeTracker
               ? kVgTrue
               : kVgFalse;
}

TVgTrackerPrivate *ZiTracker_GetPrivate(TVgTrackerObject trackerObject) {
    // The lookup goes through the tracker class rather than the object's own, so it is the tracker
    // level's data that is found, in a subclass object as well.
    return (TVgTrackerPrivate *)ZiObjectClass_GetPrivate(ZgTrackerClass, trackerObject);
}

TVgTrackerObject ZiTracker_New(TVgTrackerNotifyFunc notifyFunc) {
    // Returns NULL without posting an error while the class is not registered.
    if (ZgTrackerClass == NULL) return NULL;
    // The address of the local parameter is passed, and iNew copies the function out during
    // creation. The address must not be kept, as it is dead once this routine returns.
    return ZmObject_New(ZgTrackerClass, &notifyFunc);
}

// Lends out the object's core tracker without giving up ownership. The pointer is good only until
// the object is deleted, and the caller must not delete it.
TVgStatus ZiTracker_GetTrackerRef(TVgTrackerObject trackerObject, TCrTracker **trackerRef) {
    *trackerRef = iCore(trackerObject);
    return kVgSuccess;
}

TVgStatus ZiTracker_SetNotifyThresholds(TVgTrackerObject trackerObject, float positionThresh, float orientationThresh) {
    // The verb is pasted into both the core routine's name and the error text, so it must match a
    // CrTracker_ routine exactly.
    return ZmTracker_Forward(SetNotifyThresholds, trackerObject, positionThresh, orientationThresh);
}

TVgStatus ZiTracker_GetNotifyThresholds(TVgTrackerObject trackerObject, float *positionThresh,
                                        float *orientationThresh) {
    return ZmTracker_Forward(GetNotifyThresholds, trackerObject, positionThresh, orientationThresh);
}

TVgStatus ZiTracker_SetActivation(TVgTrackerObject trackerObject, TVgBoolean active) {
    return ZmTracker_Forward(SetActivation, trackerObject, active);
}

TVgStatus ZiTracker_GetActivation(TVgTrackerObject trackerObject, TVgBoolean *active) {
    return ZmTracker_Forward(GetActivation, trackerObject, active);
}

TVgStatus ZiTracker_GetButtons(TVgTrackerObject trackerObject, uint32_t *buttons) {
    // With the verb GetButtons this calls CrTracker_GetButtons on the object's core tracker, and a
    // refusal posts "ZiTracker_GetButtons: CrTracker_GetButtons failed."
    return ZmTracker_Forward(GetButtons, trackerObject, buttons);
}

TVgStatus ZiTracker_ChangeButtons(TVgTrackerObject trackerObject, TVgControllerRef controllerRef, uint32_t buttons,
                                  uint32_t buttonMask) {
    // The controller reference goes to the core as given, with no test here; the same holds for
    // the position and orientation setters below.
    return ZmTracker_Forward(ChangeButtons, trackerObject, controllerRef, buttons, buttonMask);
}

TVgStatus ZiTracker_GetPosition(TVgTrackerObject trackerObject, TVgPoint3D *position, TVgVector3D *delta,
                                TVgBoolean *changed, uint32_t *serialNumber) {
    // The result pointers go straight to the core, which alone decides what is written to them,
    // also when it refuses.
    return ZmTracker_Forward(GetPosition, trackerObject, position, delta, changed, serialNumber);
}

TVgStatus ZiTracker_SetPosition(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                const TVgPoint3D *position) {
    return ZmTracker_Forward(SetPosition, trackerObject, controllerRef, position);
}

TVgStatus ZiTracker_MovePosition(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                 const TVgVector3D *delta) {
    // Takes a vector to move by, where ZiTracker_SetPosition takes a point.
    return ZmTracker_Forward(MovePosition, trackerObject, controllerRef, delta);
}

TVgStatus ZiTracker_GetOrientation(TVgTrackerObject trackerObject, TVgQuaternion *orientation, TVgQuaternion *delta,
                                   TVgBoolean *changed, uint32_t *serialNumber) {
    return ZmTracker_Forward(GetOrientation, trackerObject, orientation, delta, changed, serialNumber);
}

TVgStatus ZiTracker_SetOrientation(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                   const TVgQuaternion *orientation) {
    return ZmTracker_Forward(SetOrientation, trackerObject, controllerRef, orientation);
}

TVgStatus ZiTracker_MoveOrientation(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                    const TVgQuaternion *delta) {
    // The change is itself a quaternion, of the same type as the orientation
    // ZiTracker_SetOrientation takes, so the compiler will not notice if the two are mixed up.
    return ZmTracker_Forward(MoveOrientation, trackerObject, controllerRef, delta);
}

TVgStatus ZiTracker_SetEventCoordinates(TVgTrackerObject trackerObject, uint32_t timeStamp, uint32_t buttons,
                                        const TVgPoint3D *position, const TVgQuaternion *orientation) {
    return ZmTracker_Forward(SetEventCoordinates, trackerObject, timeStamp, buttons, position, orientation);
}

TVgStatus ZiTracker_GetEventCoordinates(TVgTrackerObject trackerObject, uint32_t timeStamp, uint32_t *buttons,
                                        TVgPoint3D *position, TVgQuaternion *orientation) {
    // The time stamp is an input here, passed by value to say which moment is asked about; the
    // buttons, position and orientation are the results.
    return ZmTracker_Forward(GetEventCoordinates, trackerObject, timeStamp, buttons, position, orientation);
}

}  // extern "C"
