/*
 * The studio of a view: the camera and light group the application sets,
 * the ones a running loop fixes at its first pass and keeps through every
 * retraverse pass, and five matrices derived from the loop's camera, cached
 * from frame to frame while the camera keeps its edit index.
 */
#include "Object/View/View.h"

#include "Math/Matrix.h"
#include "Object/DrawContext/DrawContext.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Camera/Camera.h"
#include "Object/View/ViewStack.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

// The studio hangs off the view's private data, and NULL comes back both when there is no private
// data and when ZiView_NewStudioState has not filled the field. The assertion's result is not used
// here, so the callers test the pointer themselves.
TVgViewStudioState *iStudio(TVgObject view) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    TVgViewStudioState *s = p ? p->studioState : NULL;
    ZmAssert(s != NULL);
    return s;
}

// The common shape of the three ZiCamera matrix getters, so that iFromCamera can hold the test for
// a missing camera once for all of them.
typedef TVgStatus (*TCameraMatrix)(TVgObject camera, TVgMatrix4x4 *matrix);

/* A cached matrix, computed when its bit is clear; a failed computation
 * leaves the bit clear. */
TVgStatus iCached(TVgViewStudioState *s, uint32_t bit, TVgMatrix4x4 *cache, TVgMatrix4x4 *out,
                  TVgStatus (*compute)(TVgViewStudioState *s, TVgMatrix4x4 *into)) {
    if ((s->matrixState & bit) == 0) {
        // The computation writes straight into the cache slot, so the bit is set only after it has
        // succeeded, and out is not written on failure.
        if (compute(s, cache) != kVgSuccess) return kVgFailure;
        s->matrixState |= bit;
    }
    // A NULL out still fills the cache; only the copy is left out.
    if (out) *out = *cache;
    return kVgSuccess;
}

// Reads the camera fixed for the loop, not the one the application set. A matrix that is not
// cached therefore cannot be computed once ZiView_EndStudioPass has released that camera.
TVgStatus iFromCamera(TVgViewStudioState *s, TVgMatrix4x4 *into, TCameraMatrix get) {
    if (s->traversalCamera == NULL) {
        ZmError_Post(kVgErrorCameraNotSet, "Camera not set");
        return kVgFailure;
    }
    return get(s->traversalCamera, into);
}

TVgStatus iWorldToCamera(TVgViewStudioState *s, TVgMatrix4x4 *into) {
    return iFromCamera(s, into, ZiCamera_GetWorldToView);
}
TVgStatus iWorldToFrustum(TVgViewStudioState *s, TVgMatrix4x4 *into) {
    return iFromCamera(s, into, ZiCamera_GetWorldToFrustum);
}
TVgStatus iCameraToFrustum(TVgViewStudioState *s, TVgMatrix4x4 *into) {
    return iFromCamera(s, into, ZiCamera_GetViewToFrustum);
}
// Inverts the forward matrix, fetched through iCached rather than from the camera. Asking for this
// one first thus fills the world to camera slot as well, and a later request for that costs only a
// copy.
TVgStatus iCameraToWorld(TVgViewStudioState *s, TVgMatrix4x4 *into) {
    TVgMatrix4x4 forward;
    if (iCached(s, ZcMatrixState_WorldToCamera, &s->worldToCamera, &forward, iWorldToCamera) != kVgSuccess)
        return kVgFailure;
    // When the inversion fails, the forward bit stays set and only the bit of the inverse stays
    // clear.
    return ZiMatrix4x4_Invert(&forward, into) ? kVgSuccess : kVgFailure;
}
TVgStatus iFrustumToWorld(TVgViewStudioState *s, TVgMatrix4x4 *into) {
    TVgMatrix4x4 forward;
    // Needs the world to frustum slot alone; neither the world to camera nor the camera to frustum
    // matrix is computed on the way.
    if (iCached(s, ZcMatrixState_WorldToFrustum, &s->worldToFrustum, &forward, iWorldToFrustum) != kVgSuccess)
        return kVgFailure;
    return ZiMatrix4x4_Invert(&forward, into) ? kVgSuccess : kVgFailure;
}

/* A matrix getter of the view: its cache slot and how it is computed. */
TVgStatus iMatrix(TVgObject view, uint32_t bit, TVgMatrix4x4 TVgViewStudioState::*slot,
                  TVgStatus (*compute)(TVgViewStudioState *s, TVgMatrix4x4 *into), TVgMatrix4x4 *out) {
    TVgViewStudioState *s = iStudio(view);
    if (s == NULL) return kVgFailure;
    // The member pointer selects the slot inside this view's studio. Bit, slot and compute
    // function must name the same matrix, or a set bit would vouch for a slot that was never
    // filled.
    return iCached(s, bit, &(s->*slot), out, compute);
}

}  // namespace

extern "C" {

TVgStatus ZiView_NewStudioState(TVgObject view) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    TVgViewStudioState *s = (TVgViewStudioState *)ZiMemory_Allocate((uint32_t)sizeof(TVgViewStudioState));
    if (s == NULL) return kVgFailure;
    // Zeroing gives four empty references and a clear matrixState, so that no matrix counts as
    // computed before the first request.
    memset(s, 0, sizeof *s);
    p->studioState = s;
    return kVgSuccess;
}

void ZiView_DeleteStudioState(TVgObject view) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    TVgViewStudioState *s = p ? p->studioState : NULL;
    if (s == NULL) return;
    // The view lets go of the studio before the references are released, so that code reached from
    // those releases cannot find a half-emptied one.
    p->studioState = NULL;
    ZiViewReference_Release(&s->camera);
    ZiViewReference_Release(&s->lightGroup);
    ZiViewReference_Release(&s->traversalCamera);
    ZiViewReference_Release(&s->traversalLightGroup);
    ZiMemory_Free(s);
}

TVgStatus ZiView_SetCamera(TVgObject view, TVgObject camera) {
    TVgViewStudioState *s = iStudio(view);
    // Changes only the application's slot. A running loop goes on with its traversal camera, and
    // the new one is taken up at the next pass that starts with passCount 0.
    if (s) ZiViewReference_Replace(&s->camera, camera);
    return kVgSuccess;
}

// The caller receives a reference of its own to dispose of; a view without a camera gives NULL and
// still succeeds.
TVgStatus ZiView_GetCamera(TVgObject view, TVgObject *camera) {
    TVgViewStudioState *s = iStudio(view);
    *camera = ZiViewReference_New(s ? s->camera : NULL);
    return kVgSuccess;
}

TVgStatus ZiView_SetLightGroup(TVgObject view, TVgObject lightGroup) {
    TVgViewStudioState *s = iStudio(view);
    if (s) ZiViewReference_Replace(&s->lightGroup, lightGroup);
    return kVgSuccess;
}

TVgStatus ZiView_GetLightGroup(TVgObject view, TVgObject *lightGroup) {
    TVgViewStudioState *s = iStudio(view);
    *lightGroup = ZiViewReference_New(s ? s->lightGroup : NULL);
    return kVgSuccess;
}

// Lends the pointer without taking a reference, so it must not be disposed of or kept beyond the
// end of the loop.
TVgObject ZiView_GetTraversalCamera(TVgObject view) {
    TVgViewStudioState *s = iStudio(view);
    return s ? s->traversalCamera : NULL;
}

// The index noted at the last first pass that had a camera. It outlives the loop, which is what
// lets the next frame recognise an unchanged camera.
uint32_t ZiView_GetCameraEditIndex(TVgObject view) {
    TVgViewStudioState *s = iStudio(view);
    return s ? s->cameraEditIndex : 0;
}

TVgStatus ZiView_StartStudioPass(TVgObject view, TVgViewPrivate *p) {
    TVgViewStudioState *s = p->studioState;
    if (!ZmAssert(s != NULL)) return kVgFailure;
    // Retraverse passes come with a higher passCount and skip this block, so every pass of a frame
    // sees the same camera and lights.
    if (p->passCount == 0) {
        /* One comparison catches an edited camera and another camera alike:
         * edit indexes come from one counter. */
        ZiViewReference_Replace(&s->traversalCamera, s->camera);
        if (s->camera) {
            uint32_t editIndex = ZiShared_GetEditIndex(s->camera);
            if (editIndex != s->cameraEditIndex) {
                // All the bits go together, because the inverses depend on the forward matrices.
                // With 12 noted and the camera now at 15, the cache is dropped and 15 noted; a
                // next frame still at 15 keeps it.
                s->matrixState = 0;
                s->cameraEditIndex = editIndex;
            }
        }
        ZiViewReference_Replace(&s->traversalLightGroup, s->lightGroup);
    }
    // The pending view state goes to the renderer before its pass starts, and a failure there
    // means startPass is not called. Either failure gives back the references taken above.
    if (ZiViewStack_UpdateRenderer(view) != kVgSuccess ||
        p->rendererClass->startPass(view, p->rendererPrivate, s->traversalCamera, s->traversalLightGroup) !=
            kVgSuccess) {
        ZiView_EndStudioPass(view, p);
        return kVgFailure;
    }
    return kVgSuccess;
}

// Drops only the loop's two references; the matrices and the edit index stay for the next frame.
void ZiView_EndStudioPass(TVgObject, TVgViewPrivate *p) {
    TVgViewStudioState *s = p->studioState;
    if (s == NULL) return;
    ZiViewReference_Release(&s->traversalCamera);
    ZiViewReference_Release(&s->traversalLightGroup);
}

TVgViewStatus ZiView_EndPass(TVgObject view, TVgViewPrivate *p) {
    TVgViewStatus status = p->rendererClass->endPass(view, p->rendererPrivate);
    // Only a retraverse keeps the loop's camera and lights, since another pass will need them. Any
    // other status, errors included, ends their use.
    if (status != kVgViewStatusRetraverse) ZiView_EndStudioPass(view, p);
    return status;
}

/* Matrices ---------------------------------------------------------------------- */

TVgStatus ZiView_GetWorldToCameraMatrix(TVgObject view, TVgMatrix4x4 *matrix) {
    return iMatrix(view, ZcMatrixState_WorldToCamera, &TVgViewStudioState::worldToCamera, iWorldToCamera, matrix);
}

TVgStatus ZiView_GetCameraToWorldMatrix(TVgObject view, TVgMatrix4x4 *matrix) {
    return iMatrix(view, ZcMatrixState_CameraToWorld, &TVgViewStudioState::cameraToWorld, iCameraToWorld, matrix);
}

TVgStatus ZiView_GetWorldToFrustumMatrix(TVgObject view, TVgMatrix4x4 *matrix) {
    return iMatrix(view, ZcMatrixState_WorldToFrustum, &TVgViewStudioState::worldToFrustum, iWorldToFrustum, matrix);
}

TVgStatus ZiView_GetFrustumToWorldMatrix(TVgObject view, TVgMatrix4x4 *matrix) {
    return iMatrix(view, ZcMatrixState_FrustumToWorld, &TVgViewStudioState::frustumToWorld, iFrustumToWorld, matrix);
}

TVgStatus ZiView_GetCameraToFrustumMatrix(TVgObject view, TVgMatrix4x4 *matrix) {
    return iMatrix(view, ZcMatrixState_CameraToFrustum, &TVgViewStudioState::cameraToFrustum, iCameraToFrustum, matrix);
}

// Depends on the draw context and not on the camera, so it has no bit in matrixState and is asked
// for anew at each call.
TVgStatus ZiView_GetFrustumToWindowMatrix(TVgObject view, TVgMatrix4x4 *matrix) {
    TVgObject drawContext = NULL;
    // The returned status is not looked at; the pointer preset to NULL decides whether there is a
    // context.
    ZiView_GetDrawContext(view, &drawContext);
    if (drawContext == NULL) {
        ZmError_Post(kVgErrorDrawContextNotSet, "Can't get frustum to window matrixwhen no draw context is present.");
        return kVgFailure;
    }
    TVgStatus status = ZiDrawContext_GetFrustumToWindowMatrix(drawContext, matrix) ? kVgSuccess : kVgFailure;
    ZiObject_Dispose(drawContext);
    return status;
}

}  // extern "C"
