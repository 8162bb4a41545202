/*
 * The checks a Start makes before any loop: the camera (every loop but
 * writing), the draw context (rendering and picking) and the light group
 * (every loop), applied again to the data the objects hold at that moment
 * with the limits and texts of the objects' own setters, so that a renderer
 * never sees a camera, context or light it cannot work with.
 */
#include "Object/View/View.h"

#include "Object/DrawContext/DrawContext.h"
#include "Object/Shape/Camera/Camera.h"
#include "Object/Shape/Group/Group.h"
#include "Object/Shape/Light/Light.h"
#include "Object/Storage/Bitmap.h"
#include "System/ErrorManager.h"

namespace {

// Posts the error and yields kVgFalse, so that a refusal can be written as one return statement.
TVgBoolean iRefuse(int32_t code, const char *text) {
    ZmError_Post(code, text);
    return kVgFalse;
}

/* The kind's data, and the kind's own checks after those of every camera. */
template <typename Data>
TVgBoolean iCamera_Check(TVgObject camera, TVgStatus (*get)(TVgObject, Data *), TVgBoolean (*checkKind)(const Data *),
                         const char *unreadable) {
    // Data must have a member named cameraData holding the part common to all cameras; that is
    // what lets one template serve the three kinds.
    Data data;
    if (get(camera, &data) != kVgSuccess) return iRefuse(kVgErrorInternal, unreadable);
    // The common check runs first and stops the expression when it fails, so checkKind only sees
    // data whose common part has passed.
    return ZiCamera_CheckData(&data.cameraData, kVgTrue) && checkKind(&data) ? kVgTrue : kVgFalse;
}

// Applies the checks that need both the context's data and its pixmap. The mask inside data still
// belongs to ZiView_ValidateDrawContext, which empties it, so the early returns here need no
// cleanup.
TVgBoolean iPixmap_Check(TVgObject drawContext, const TVgDrawContextData *data) {
    TVgPixmap pixmap;
    if (ZiPixmapDrawContext_GetPixmap(drawContext, &pixmap) != kVgSuccess)
        return iRefuse(kVgErrorInternal, "Couldn't get pixmap draw context internals.");
    if (!ZiDrawContext_CheckData(data) || !ZiPixmapDrawContext_CheckPixmap(&pixmap)) return kVgFalse;
    // Double buffering on a pixmap only brings a notice; the loop is not refused for it.
    if (data->doubleBufferState != kVgFalse)
        ZmNotice_Post(kVgNoticeDoubleBufferIgnored, "double buffering not valid on pixmap draw context");
    // The pane is kept as two corners, so its size is their difference: x from 10 to 110 is 100
    // wide.
    const float paneWidth = data->pane.max.x - data->pane.min.x, paneHeight = data->pane.max.y - data->pane.min.y;
    // An exact fit passes: a pane 100 wide is accepted on a pixmap 100 wide and refused on one 99
    // wide. With paneState off, the pane's numbers are not considered.
    if (data->paneState && ((float)pixmap.width < paneWidth || (float)pixmap.height < paneHeight))
        return iRefuse(kVgErrorParameterOutOfRange, "Pane is larger than pixmap.");
    if (data->maskState) {
        // The mask is measured against the pane when there is one, otherwise against the whole
        // pixmap. A mask 80 wide on a pane 64 wide draws the warning even if the pixmap is 200
        // wide, but the loop still goes ahead.
        const float areaWidth = data->paneState ? paneWidth : (float)pixmap.width;
        const float areaHeight = data->paneState ? paneHeight : (float)pixmap.height;
        if ((float)data->mask.width > areaWidth || (float)data->mask.height > areaHeight)
            ZmWarning_Post(kVgWarningSuspiciousValue, "Mask is larger than pixmap or pane.");
    }
    return kVgTrue;
}

}  // namespace

extern "C" {

// Checks camera, draw context and light group in that order and stops at the first refusal. Each
// object is fetched as a reference of its own, which has to be disposed of on every path.
TVgBoolean ZiView_ValidateForLoop(TVgObject view, uint32_t kind) {
    if (kind != ZcViewLoop_Write) {
        TVgObject camera = NULL;
        if (ZiView_GetCamera(view, &camera) != kVgSuccess)
            return iRefuse(kVgErrorUnrecoverable, "Couldn't get camera from view.");
        if (camera == NULL) return iRefuse(kVgErrorParameterNULL, "View has no camera.");
        TVgBoolean valid = ZiView_ValidateCamera(camera);
        // Disposed of before the answer is looked at, so that a refusal does not leave the
        // reference behind.
        ZiObject_Dispose(camera);
        if (!valid) return kVgFalse;
    }
    // These two kinds of loop start without a draw context, so its absence is an error only for
    // the others.
    if (kind != ZcViewLoop_Bound && kind != ZcViewLoop_Write) {
        TVgObject drawContext = NULL;
        if (ZiView_GetDrawContext(view, &drawContext) != kVgSuccess)
            return iRefuse(kVgErrorUnrecoverable, "Couldn't get draw context from view.");
        if (drawContext == NULL) return iRefuse(kVgErrorParameterNULL, "View has no draw context");
        TVgBoolean valid = ZiView_ValidateDrawContext(drawContext);
        ZiObject_Dispose(drawContext);
        if (!valid) return kVgFalse;
    }
    TVgObject lightGroup = NULL;
    if (ZiView_GetLightGroup(view, &lightGroup) != kVgSuccess)
        return iRefuse(kVgErrorUnrecoverable, "Couldn't get light group from view.");
    // Unlike the camera, the light group is optional: a view without one passes.
    if (lightGroup == NULL) return kVgTrue;
    TVgBoolean valid = ZiView_ValidateLightGroup(lightGroup);
    ZiObject_Dispose(lightGroup);
    return valid;
}

/* A camera whose class cannot build its matrices (a plug-in's class below
 * a kind without the kind's 'bmat') is refused with the loop's start too,
 * so that no renderer starts a frame it cannot see through. */
TVgBoolean ZiView_ValidateCamera(TVgObject camera) {
    TVgBoolean valid;
    // The type selects a getter and a check that work on the same data structure. A new camera
    // kind needs a case here, or the default refuses it.
    switch (ZiCamera_GetType(camera)) {
        case kVgCameraTypeViewPlane:
            valid = iCamera_Check(camera, ZiViewPlaneCamera_GetData, ZiViewPlaneCamera_CheckData,
                                  "Couldn't get view plane camera internal data.");
            break;
        case kVgCameraTypeViewAngleAspect:
            valid = iCamera_Check(camera, ZiViewAngleAspectCamera_GetData, ZiViewAngleAspectCamera_CheckData,
                                  "Couldn't get view angle aspect camera internal data.");
            break;
        case kVgCameraTypeOrthographic:
            valid = iCamera_Check(camera, ZiOrthographicCamera_GetData, ZiOrthographicCamera_CheckData,
                                  "Couldn't get orthographic camera internal data.");
            break;
        default: return iRefuse(kVgErrorParameterOutOfRange, "Invalid camera type.");
    }
    // The question about matrices comes last and is put only to a camera whose data has passed.
    return valid && ZiCamera_CanBuildMatrices(camera);
}

// Reading the data also yields a copy of the mask, so every path after a successful read runs
// through the single exit that empties it.
TVgBoolean ZiView_ValidateDrawContext(TVgObject drawContext) {
    TVgDrawContextData data;
    if (ZiDrawContext_GetData(drawContext, &data) != kVgSuccess) return kVgFalse;
    TVgBoolean valid = kVgTrue;
    switch (ZiDrawContext_GetType(drawContext)) {
        // Type 0 is refused outright, and only pixmap contexts get further checks in this switch.
        case 0: valid = iRefuse(kVgErrorParameterOutOfRange, "Invalid drawContext type."); break;
        case kVgDrawContextTypePixmap: valid = iPixmap_Check(drawContext, &data); break;
        default: break;
    }
    /* the copy of the mask goes whatever the answer */
    ZiBitmap_Empty(&data.mask);
    return valid;
}

TVgBoolean ZiView_ValidateLightGroup(TVgObject lightGroup) {
    // The type is tested first because the walk below takes every member for a light.
    if (ZiGroup_GetType(lightGroup) != kVgGroupTypeLight)
        return iRefuse(kVgErrorInvalidData, "View's light group is not of type kVgGroupTypeLight.");
    TVgGroupPosition position = NULL;
    if (ZiGroup_GetFirstPosition(lightGroup, &position) != kVgSuccess)
        return iRefuse(kVgErrorInternal, "Couldn't get first position in view's light group.");
    // A NULL first position skips the loop, so a group without lights is valid. The walk ends at
    // the first light refused.
    while (position) {
        TVgObject light = NULL;
        if (ZiGroup_GetPositionObject(lightGroup, position, &light) != kVgSuccess)
            return iRefuse(kVgErrorInternal, "Couldn't get light from view's light group.");
        TVgBoolean valid = ZiView_ValidateLight(light);
        // The reference to the light is given up before the answer is tested, which covers both
        // the refusal and the next turn.
        ZiObject_Dispose(light);
        if (!valid) return kVgFalse;
        // Moves position on in place; a NULL there ends the loop.
        if (ZiGroup_GetNextPosition(lightGroup, &position) != kVgSuccess)
            return iRefuse(kVgErrorInternal, "Couldn't get next position from view's light group.");
    }
    return kVgTrue;
}

// Only the spot light has its data read here, for the one rule that ties two of its fields
// together; for the other kinds a known type is enough.
TVgBoolean ZiView_ValidateLight(TVgObject light) {
    switch (ZiLight_GetType(light)) {
        case kVgLightTypeAmbient:
        case kVgLightTypeDirectional:
        case kVgLightTypePoint: return kVgTrue;
        case kVgLightTypeSpot: {
            TVgSpotLightData data;
            if (ZiSpotLight_GetData(light, &data) != kVgSuccess)
                return iRefuse(kVgErrorInternal, "couldn't get spot light internal data!");
            // Equal angles are allowed: hot 0.4 with outer 0.4 passes, hot 0.5 with outer 0.4 is
            // refused.
            if (data.outerAngle < data.hotAngle)
                return iRefuse(kVgErrorParameterOutOfRange, "outerAngle must be >= hotAngle.");
            return kVgTrue;
        }
        default: return iRefuse(kVgErrorInternal, "invalid light type!");
    }
}

}  // extern "C"
