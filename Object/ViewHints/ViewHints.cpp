/*
 * View hints ('vwhn'): a shared object that records how a scene is meant to
 * be looked at. Made from a view (its renderer, camera, lights, default
 * attribute set and what its draw context says of size, mask and clear) or
 * filled piece by piece, duplicated deep, and filled by the scene file
 * reader through its attach methods.
 */
#include "Object/ViewHints/ViewHints.h"

#include "VgCamera.h"
#include "VgErrors.h"
#include "VgFile.h"
#include "VgLight.h"
#include "VgObject.h"
#include "VgSet.h"

#include "IO/AttachMethods.h"
#include "Object/DrawContext/DrawContext.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Group/Group.h"
#include "Object/Storage/Bitmap.h"
#include "Object/View/View.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

#include <string.h>

namespace {

// The width and height stand in until real ones are given. The depth is the place of the view
// hints type in a class's list of types, where place 0 holds the shared type.
enum { kDefaultWidth = 320, kDefaultHeight = 240, kViewHintsDepth = 1 };

// Filled by ZiViewHints_Register. While it is NULL, ZiViewHints_GetPrivate returns NULL and
// ZiViewHints_New makes nothing.
TVgXObjectClass gViewHintsClass;

// The colour new hints start with, and the one handed out while the clear method is not the colour
// method.
const TVgColorARGB kNoClearColor = {1.0f, 0.0f, 0.0f, 0.0f};

TVgViewHintsPrivate *iPrivate(void *privateData) { return (TVgViewHintsPrivate *)privateData; }

// Lets NULL through, so that empty slots and cleared fields need no test at the callers.
TVgObject iReference(TVgObject object) { return object ? ZiShared_GetReference(object) : NULL; }

// Takes the address of the slot so that it can be set to NULL; releasing the same slot twice then
// does nothing the second time.
void iRelease(TVgObject *slot) {
    if (*slot) ZiObject_Dispose(*slot);
    *slot = NULL;
}

/* A slot given a new reference, the old one released after, so that the
 * same object survives. */
void iReplace(TVgObject *slot, TVgObject object) {
    TVgObject held = *slot;
    *slot = iReference(object);
    if (held) ZiObject_Dispose(held);
}

// The zeroed flags leave size and mask marked invalid: 320 by 240 is stored, yet
// ZiViewHints_GetDimensions refuses to give it out.
void iInit(TVgViewHintsPrivate *v) {
    memset(v, 0, sizeof *v);
    v->width = kDefaultWidth;
    v->height = kDefaultHeight;
    v->clearImageColor = kNoClearColor;
    v->clearImageMethod = kVgClearImageMethodNone;
}

// Gives back all the record owns, for deletion and for a creation or duplication that failed
// halfway. The slots must hold NULL or an owned reference, so iInit has to have run before. Flags,
// size and clear settings are left as they are.
void iEmpty(TVgViewHintsPrivate *v) {
    iRelease(&v->renderer);
    iRelease(&v->camera);
    iRelease(&v->lightGroup);
    iRelease(&v->atmospheric);
    iRelease(&v->attributeSet);
    ZiBitmap_Empty(&v->mask);
}

/* What the view's draw context says of the picture. A size the context
 * cannot give leaves the default size, marked invalid. */
TVgStatus iFromDrawContext(TVgViewHintsPrivate *v, TVgObject drawContext) {
    uint32_t width = 0, height = 0;
    // A window of 640 by 480 replaces the defaults and sets the flag; otherwise 320 by 240 stays
    // with the flag clear.
    if (ZiDrawContext_GetWindowSize(drawContext, &width, &height)) {
        v->width = width;
        v->height = height;
        v->flags |= ZcViewHintsDimensionsValid;
    }
    ZiDrawContext_GetClearImageMethod(drawContext, &v->clearImageMethod);
    // The colour is fetched only when the method uses it, so under any other method kNoClearColor
    // from iInit remains.
    if (v->clearImageMethod == kVgClearImageMethodColor)
        ZiDrawContext_GetClearImageColor(drawContext, &v->clearImageColor);
    // Preset to false because the status of the next call is not looked at; a state that was not
    // written counts as no mask.
    TVgBoolean maskState = kVgFalse;
    ZiDrawContext_GetMaskState(drawContext, &maskState);
    if (maskState) {
        // The one failure this function reports. The flag is set only after the mask has arrived,
        // and the caller empties the record.
        if (ZiDrawContext_GetMask(drawContext, &v->mask) != kVgSuccess) return kVgFailure;
        v->flags |= ZcViewHintsMaskValid;
    }
    return kVgSuccess;
}

// Fills the private data of new hints. The parameter is the view to take them from, or NULL for
// hints that start with the defaults.
TVgStatus iNew(TVgObject, void *privateData, const void *parameter) {
    TVgViewHintsPrivate *v = iPrivate(privateData);
    // Comes before anything that can fail, so that the slots are NULL and not random memory on
    // every way out.
    iInit(v);
    TVgObject view = (TVgObject)parameter;
    /* The creation parameter reaches here unchecked through the class. */
    if (!ZiViewHints_CheckNew(view)) return kVgFailure;
    if (view == NULL) return kVgSuccess;
    // The getters write new references straight into the slots, which own them from then on. A
    // view without one of these objects leaves that slot NULL, and their statuses are not looked
    // at. The atmospheric slot is not taken from the view.
    ZiView_GetRenderer(view, &v->renderer);
    ZiView_GetCamera(view, &v->camera);
    ZiView_GetLightGroup(view, &v->lightGroup);
    ZiView_GetDefaultAttributeSet(view, &v->attributeSet);
    TVgObject drawContext = NULL;
    ZiView_GetDrawContext(view, &drawContext);
    // A view without a draw context still makes good hints, with the default size and no mask.
    if (drawContext == NULL) return kVgSuccess;
    TVgStatus status = iFromDrawContext(v, drawContext);
    ZiObject_Dispose(drawContext);
    // Releases the renderer, camera, lights and attributes gathered above when the mask could not
    // be had.
    if (status != kVgSuccess) iEmpty(v);
    return status;
}

void iDelete(TVgObject, void *privateData) { iEmpty(iPrivate(privateData)); }

/* A deep copy: the objects named are duplicated, not shared. */
TVgStatus iDuplicateObject(TVgObject source, TVgObject *destination) {
    *destination = source ? ZiObjectHierarchy_DuplicateObject(source) : NULL;
    // Succeeds for an absent source too: NULL gives NULL with success, and only a source that
    // yielded no duplicate is a failure.
    return source == NULL || *destination ? kVgSuccess : kVgFailure;
}

// Builds the copy in a fresh record, so that the new hints share none of the objects named by the
// old ones.
TVgStatus iDuplicate(TVgObject, const void *fromPrivate, TVgObject, void *toPrivate) {
    const TVgViewHintsPrivate *from = (const TVgViewHintsPrivate *)fromPrivate;
    TVgViewHintsPrivate *to = iPrivate(toPrivate);
    // Clears every slot first, so that iEmpty after a partial failure releases only the duplicates
    // already made.
    iInit(to);
    // Only these two bits are carried over; any other flag starts clear in the copy.
    to->flags = from->flags & (ZcViewHintsDimensionsValid | ZcViewHintsMaskValid);
    // A size marked invalid is not copied. A source holding 800 by 600 with the flag off gives a
    // copy that holds 320 by 240, also with the flag off.
    if (to->flags & ZcViewHintsDimensionsValid) {
        to->width = from->width;
        to->height = from->height;
    }
    to->clearImageMethod = from->clearImageMethod;
    to->clearImageColor = from->clearImageColor;
    // The chain stops at the first failure and leaves the later slots NULL. The mask comes last
    // and is copied whether or not its flag is set.
    if (iDuplicateObject(from->renderer, &to->renderer) == kVgSuccess &&
        iDuplicateObject(from->camera, &to->camera) == kVgSuccess &&
        iDuplicateObject(from->lightGroup, &to->lightGroup) == kVgSuccess &&
        iDuplicateObject(from->atmospheric, &to->atmospheric) == kVgSuccess &&
        iDuplicateObject(from->attributeSet, &to->attributeSet) == kVgSuccess &&
        ZiBitmap_Copy(&from->mask, &to->mask) == kVgSuccess)
        return kVgSuccess;
    iEmpty(to);
    return kVgFailure;
}

const void *iPeek(TVgObject viewHints) { return ZiViewHints_GetPrivate(viewHints); }

// Maps each method type to the function that implements it, with reading and traversing handled by
// the ZiViewHintsIO functions. The casts drop the signatures, so the compiler cannot notice a
// function whose parameters do not fit its method type.
TVgXFunctionPointer iMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iNew;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iDelete;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iDuplicate;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iPeek;
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)ZiViewHintsIO_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)ZiViewHintsIO_Traverse;
        default: return NULL;
    }
}

/* A reference field behind Set and Get. */
TVgStatus iSet(TVgObject viewHints, TVgObject TVgViewHintsPrivate::*field, TVgObject object) {
    TVgViewHintsPrivate *v = ZiViewHints_GetPrivate(viewHints);
    if (v == NULL) return kVgFailure;
    // The hints take a reference of their own and the caller keeps its own. NULL empties the
    // field.
    iReplace(&(v->*field), object);
    // Marks the hints as edited even when the object set is the one already held.
    ZiShared_Edited(viewHints);
    return kVgSuccess;
}

// Gives the caller a new reference to dispose of. An empty field gives NULL with success, while
// failure means the private data could not be reached and leaves the output unwritten.
TVgStatus iGet(TVgObject viewHints, TVgObject TVgViewHintsPrivate::*field, TVgObject *object) {
    const TVgViewHintsPrivate *v = ZiViewHints_GetPrivate(viewHints);
    if (v == NULL) return kVgFailure;
    *object = iReference(v->*field);
    return kVgSuccess;
}

TVgStatus iSetFlag(TVgObject viewHints, uint32_t flag, TVgBoolean on) {
    TVgViewHintsPrivate *v = ZiViewHints_GetPrivate(viewHints);
    if (v == NULL) return kVgFailure;
    // Only the exact value kVgTrue sets the bit; any other value clears it.
    if (on == kVgTrue)
        v->flags |= flag;
    else
        v->flags &= ~flag;
    ZiShared_Edited(viewHints);
    return kVgSuccess;
}

// The result is normalised to kVgTrue or kVgFalse, whatever the position of the bit.
TVgStatus iGetFlag(TVgObject viewHints, uint32_t flag, TVgBoolean *on) {
    const TVgViewHintsPrivate *v = ZiViewHints_GetPrivate(viewHints);
    if (v == NULL) return kVgFailure;
    *on = (v->flags & flag) ? kVgTrue : kVgFalse;
    return kVgSuccess;
}

}  // namespace

extern "C" {

/* The class ------------------------------------------------------------------------ */

TVgStatus ZiViewHints_Register(void) {
    gViewHintsClass = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeShared, kVgSharedTypeViewHints, "ViewHints",
                                                            iMetaHandler, NULL, 0, sizeof(TVgViewHintsPrivate));
    if (gViewHintsClass == NULL) return kVgFailure;
    // Pairs the type of a sub-object met in a file with the method that stores it. A single light
    // and a whole light group have separate entries, and both end up in the lightGroup slot.
    const struct {
        TVgObjectType type;
        TVgXObjectAttachMethod attach;
    } attachments[] = {
        {kVgSharedTypeRenderer, ZiViewHints_AttachRenderer},   {kVgShapeTypeLight, ZiViewHints_AttachLight},
        {kVgGroupTypeLight, ZiViewHints_AttachLightGroup},     {kVgShapeTypeCamera, ZiViewHints_AttachCamera},
        {kVgSetTypeAttribute, ZiViewHints_AttachAttributeSet},
    };
    for (const auto &a : attachments)
        if (ZiIO_AddAttachMethod(gViewHintsClass, a.type, a.attach) != kVgSuccess) return kVgFailure;
    return ZiViewHintsIO_RegisterClasses();
}

TVgBoolean ZiViewHints_IsViewHints(TVgObject object) {
    // The length is tested before the list is read: place 1 exists only when nTypes is at least 2.
    // An object without a checked class gives false.
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && c->nTypes > kViewHintsDepth && c->types[0] == kVgObjectTypeShared &&
                   c->types[kViewHintsDepth] == kVgSharedTypeViewHints
               ? kVgTrue
               : kVgFalse;
}

// Looks the data up by family, using the instance offset fixed at registration. The accessors here
// rely on its NULL to turn away objects that are not view hints.
TVgViewHintsPrivate *ZiViewHints_GetPrivate(TVgObject viewHints) {
    if (gViewHintsClass == NULL) return NULL;
    return (TVgViewHintsPrivate *)ZiObject_GetFamilyPrivate(viewHints, kViewHintsDepth, kVgSharedTypeViewHints,
                                                            gViewHintsClass->instanceOffset);
}

// NULL is a valid choice and means hints without a view; anything else must pass ZiView_IsView.
// iNew calls this too, so creation through the class meets the same test.
TVgBoolean ZiViewHints_CheckNew(TVgObject view) {
    return view == NULL || ZmStub_CheckObjectIs(view, ZiView_IsView, "view") ? kVgTrue : kVgFalse;
}

TVgObject ZiViewHints_New(TVgObject view) {
    if (!ZmAssert(gViewHintsClass != NULL)) return NULL;
    return ZmObject_New(gViewHintsClass, view);
}

/* References -------------------------------------------------------------------------- */

TVgStatus ZiViewHints_SetRenderer(TVgObject viewHints, TVgObject renderer) {
    return iSet(viewHints, &TVgViewHintsPrivate::renderer, renderer);
}
TVgStatus ZiViewHints_GetRenderer(TVgObject viewHints, TVgObject *renderer) {
    return iGet(viewHints, &TVgViewHintsPrivate::renderer, renderer);
}
TVgStatus ZiViewHints_SetCamera(TVgObject viewHints, TVgObject camera) {
    return iSet(viewHints, &TVgViewHintsPrivate::camera, camera);
}
TVgStatus ZiViewHints_GetCamera(TVgObject viewHints, TVgObject *camera) {
    return iGet(viewHints, &TVgViewHintsPrivate::camera, camera);
}
TVgStatus ZiViewHints_SetLightGroup(TVgObject viewHints, TVgObject lightGroup) {
    return iSet(viewHints, &TVgViewHintsPrivate::lightGroup, lightGroup);
}
TVgStatus ZiViewHints_GetLightGroup(TVgObject viewHints, TVgObject *lightGroup) {
    return iGet(viewHints, &TVgViewHintsPrivate::lightGroup, lightGroup);
}
// Among the methods here this setter is the way to fill the atmospheric slot; neither creation
// from a view nor an attach method does it.
TVgStatus ZiViewHints_SetAtmospheric(TVgObject viewHints, TVgObject atmospheric) {
    return iSet(viewHints, &TVgViewHintsPrivate::atmospheric, atmospheric);
}
TVgStatus ZiViewHints_GetAtmospheric(TVgObject viewHints, TVgObject *atmospheric) {
    return iGet(viewHints, &TVgViewHintsPrivate::atmospheric, atmospheric);
}
TVgStatus ZiViewHints_SetAttributeSet(TVgObject viewHints, TVgObject attributeSet) {
    return iSet(viewHints, &TVgViewHintsPrivate::attributeSet, attributeSet);
}
TVgStatus ZiViewHints_GetAttributeSet(TVgObject viewHints, TVgObject *attributeSet) {
    return iGet(viewHints, &TVgViewHintsPrivate::attributeSet, attributeSet);
}

/* The picture ---------------------------------------------------------------------------- */

TVgStatus ZiViewHints_SetDimensionsState(TVgObject viewHints, TVgBoolean isValid) {
    // Switches the flag alone and leaves the numbers. Turning it on for new hints makes
    // ZiViewHints_GetDimensions return 320 by 240.
    return iSetFlag(viewHints, ZcViewHintsDimensionsValid, isValid);
}

TVgStatus ZiViewHints_GetDimensionsState(TVgObject viewHints, TVgBoolean *isValid) {
    return iGetFlag(viewHints, ZcViewHintsDimensionsValid, isValid);
}

TVgStatus ZiViewHints_SetDimensions(TVgObject viewHints, uint32_t width, uint32_t height) {
    TVgViewHintsPrivate *v = ZiViewHints_GetPrivate(viewHints);
    if (v == NULL) return kVgFailure;
    v->width = width;
    v->height = height;
    // Giving a size also makes it valid, so no separate call to ZiViewHints_SetDimensionsState is
    // needed.
    v->flags |= ZcViewHintsDimensionsValid;
    ZiShared_Edited(viewHints);
    return kVgSuccess;
}

TVgStatus ZiViewHints_GetDimensions(TVgObject viewHints, uint32_t *width, uint32_t *height) {
    const TVgViewHintsPrivate *v = ZiViewHints_GetPrivate(viewHints);
    if (v == NULL) return kVgFailure;
    // The numbers are handed out only while marked valid; otherwise the outputs stay unwritten and
    // an error is posted.
    if ((v->flags & ZcViewHintsDimensionsValid) == 0) {
        ZmError_Post(kVgErrorViewHintsDataInvalid, "Dimensions aren't valid!");
        return kVgFailure;
    }
    *width = v->width;
    *height = v->height;
    return kVgSuccess;
}

// The mask itself stays held when the state goes off, so turning the state on again brings the
// same mask back.
TVgStatus ZiViewHints_SetMaskState(TVgObject viewHints, TVgBoolean state) {
    return iSetFlag(viewHints, ZcViewHintsMaskValid, state);
}

TVgStatus ZiViewHints_GetMaskState(TVgObject viewHints, TVgBoolean *state) {
    return iGetFlag(viewHints, ZcViewHintsMaskValid, state);
}

/* The copy is made first: when it fails the mask held stays. */
TVgStatus ZiViewHints_SetMask(TVgObject viewHints, const TVgBitmap *mask) {
    TVgViewHintsPrivate *v = ZiViewHints_GetPrivate(viewHints);
    if (v == NULL) return kVgFailure;
    TVgBitmap copy;
    if (ZiBitmap_Copy(mask, &copy) != kVgSuccess) return kVgFailure;
    // The old mask's storage has to go before the structure is overwritten, as nothing else points
    // to it. The assignment then passes the copy's storage to the hints, which is why the local
    // copy is not emptied.
    ZiBitmap_Empty(&v->mask);
    v->mask = copy;
    v->flags |= ZcViewHintsMaskValid;
    ZiShared_Edited(viewHints);
    return kVgSuccess;
}

TVgStatus ZiViewHints_GetMask(TVgObject viewHints, TVgBitmap *mask) {
    const TVgViewHintsPrivate *v = ZiViewHints_GetPrivate(viewHints);
    if (v == NULL) return kVgFailure;
    if ((v->flags & ZcViewHintsMaskValid) == 0) {
        ZmError_Post(kVgErrorViewHintsDataInvalid, "Mask ain't valid.");
        return kVgFailure;
    }
    // The caller gets a copy of its own to empty, and the mask held is unaffected by what is done
    // to it.
    return ZiBitmap_Copy(&v->mask, mask);
}

TVgStatus ZiViewHints_SetClearImageMethod(TVgObject viewHints, uint32_t clearMethod) {
    TVgViewHintsPrivate *v = ZiViewHints_GetPrivate(viewHints);
    if (v == NULL) return kVgFailure;
    // The colour is left alone, so changing to another method and back to the colour method finds
    // the earlier colour again.
    v->clearImageMethod = clearMethod;
    ZiShared_Edited(viewHints);
    return kVgSuccess;
}

TVgStatus ZiViewHints_GetClearImageMethod(TVgObject viewHints, uint32_t *clearMethod) {
    const TVgViewHintsPrivate *v = ZiViewHints_GetPrivate(viewHints);
    if (v == NULL) return kVgFailure;
    *clearMethod = v->clearImageMethod;
    return kVgSuccess;
}

TVgStatus ZiViewHints_SetClearImageColor(TVgObject viewHints, const TVgColorARGB *color) {
    TVgViewHintsPrivate *v = ZiViewHints_GetPrivate(viewHints);
    if (v == NULL) return kVgFailure;
    v->clearImageColor = *color;
    // Setting a colour also selects the colour method; otherwise ZiViewHints_GetClearImageColor
    // would refuse to return it.
    v->clearImageMethod = kVgClearImageMethodColor;
    ZiShared_Edited(viewHints);
    return kVgSuccess;
}

TVgStatus ZiViewHints_GetClearImageColor(TVgObject viewHints, TVgColorARGB *color) {
    const TVgViewHintsPrivate *v = ZiViewHints_GetPrivate(viewHints);
    if (v == NULL) return kVgFailure;
    // The output is written even though the call fails here, so a caller that overlooks the status
    // reads kNoClearColor and not stale memory.
    if (v->clearImageMethod != kVgClearImageMethodColor) {
        *color = kNoClearColor;
        return kVgFailure;
    }
    *color = v->clearImageColor;
    return kVgSuccess;
}

/* Attach methods ------------------------------------------------------------------------- */

TVgStatus ZiViewHints_AttachRenderer(TVgObject renderer, TVgObject viewHints) {
    // Attach methods receive the sub-object first and the hints second, the reverse of the
    // setters.
    return ZiViewHints_SetRenderer(viewHints, renderer);
}

TVgStatus ZiViewHints_AttachLight(TVgObject light, TVgObject viewHints) {
    TVgViewHintsPrivate *v = ZiViewHints_GetPrivate(viewHints);
    if (v == NULL) return kVgFailure;
    // The group is made when the first light arrives and kept for the rest: three lights attached
    // in turn end up in one group of three. A group that could not be made leaves the slot NULL.
    if (v->lightGroup == NULL && (v->lightGroup = ZiLightGroup_New()) == NULL) return kVgFailure;
    // The group answers with the position of the new member, so zero means the light was not
    // added.
    return ZiGroup_AddObject(v->lightGroup, light) ? kVgSuccess : kVgFailure;
}

/* A later light group's lights join the one held. */
TVgStatus ZiViewHints_AttachLightGroup(TVgObject lightGroup, TVgObject viewHints) {
    TVgViewHintsPrivate *v = ZiViewHints_GetPrivate(viewHints);
    if (v == NULL) return kVgFailure;
    if (v->lightGroup == NULL) {
        // The first group is shared and not copied, so lights attached later are added to this
        // same object.
        v->lightGroup = iReference(lightGroup);
        return kVgSuccess;
    }
    TVgGroupPosition position = NULL;
    // The header has no step because moving on can fail; the body does it at its end, where the
    // status can be tested.
    for (ZiGroup_GetFirstPosition(lightGroup, &position); position;) {
        TVgObject light = NULL;
        if (ZiGroup_GetPositionObject(lightGroup, position, &light) != kVgSuccess) return kVgFailure;
        const bool added = ZiGroup_AddObject(v->lightGroup, light) != NULL;
        // The reference from ZiGroup_GetPositionObject is ended before the result is tested, so
        // the failure path does not keep it.
        ZiObject_Dispose(light);
        // A failure partway leaves the lights already added in the group held.
        if (!added || ZiGroup_GetNextPosition(lightGroup, &position) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

// Goes through the setter, so a second camera replaces the first, whereas lights accumulate.
TVgStatus ZiViewHints_AttachCamera(TVgObject camera, TVgObject viewHints) {
    return ZiViewHints_SetCamera(viewHints, camera);
}

// Here too the last one attached wins, and the set held before is released.
TVgStatus ZiViewHints_AttachAttributeSet(TVgObject attributeSet, TVgObject viewHints) {
    return ZiViewHints_SetAttributeSet(viewHints, attributeSet);
}

}  // extern "C"
