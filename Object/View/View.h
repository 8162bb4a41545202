/*
 * The view: its record, the five frame loops over one state machine, the
 * studio (camera, light group and the matrices derived from the camera), and
 * the checks made before a loop starts. The state stacks are in ViewStack.h,
 * submitting and the renderer defaults in ViewRenderer.h.
 */
#ifndef ZI_VIEW_H
#define ZI_VIEW_H

#include "VgView.h"

#include "Object/Object.h"
#include "Object/Renderer/Renderer.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { ZcIdleProgressState_None = 0, ZcIdleProgressState_Started = 1, ZcIdleProgressState_Done = 2 };

/* The loop a Start is about to run, which decides what it checks. */
enum { ZcViewLoop_Render = 0, ZcViewLoop_Bound = 1, ZcViewLoop_Write = 2, ZcViewLoop_Pick = 3 };

/* Which cached studio matrices are valid. */
enum {
    ZcMatrixState_WorldToCamera = 1,
    ZcMatrixState_CameraToWorld = 2,
    ZcMatrixState_WorldToFrustum = 4,
    ZcMatrixState_FrustumToWorld = 8,
    ZcMatrixState_CameraToFrustum = 16
};

typedef struct TVgViewState TVgViewState;

typedef struct TVgViewStudioState {
    TVgObject camera;
    TVgObject lightGroup;
    TVgObject traversalCamera;
    TVgObject traversalLightGroup;
    uint32_t cameraEditIndex;
    uint32_t matrixState;
    TVgMatrix4x4 worldToCamera;
    TVgMatrix4x4 cameraToWorld;
    TVgMatrix4x4 worldToFrustum;
    TVgMatrix4x4 frustumToWorld;
    TVgMatrix4x4 cameraToFrustum;
} TVgViewStudioState;

typedef struct TVgViewPrivate {
    TVgViewState *viewState;
    TVgObject traversalRenderer; /* counted; NULL outside a loop */
    TVgRendererClass *rendererClass; /* of the traversal renderer */
    void *rendererPrivate; /* of the traversal renderer */
    TVgBoolean inLoop;
    TVgBoolean startedAsync;
    TVgBoolean cancelled;
    uint32_t passCount;
    TVgViewStudioState *studioState;
    TVgViewIdleMethod idleMethod;
    const void *idleData;
    uint32_t idleProgressState;
    TVgViewIdleProgressMethod idleProgressMethod;
    const void *idleProgressData;
    TVgViewEndFrameMethod endFrameMethod;
    void *endFrameData;
    TVgObject drawContext;
    TVgObject renderer;
    TVgObject defaultAttributeSet;
    /* A loop of another renderer than the view's own (picking, writing,
     * bounding) that starts while the view's frame is pending keeps that
     * frame pending when it ends: the flag as the loop found it. */
    TVgBoolean pendingFrameAtStart;
} TVgViewPrivate;

extern TVgXObjectClass ZgViewClass;

/* The class ------------------------------------------------------------------ */
TVgStatus ZiView_Register(void);
TVgXFunctionPointer ZiView_MetaHandler(TVgXMethodType methodType);
TVgStatus ZiView_NewMethod(TVgObject view, void *privateData, const void *parameter);
void ZiView_DeleteMethod(TVgObject view, void *privateData);
TVgStatus ZiView_ClassRegistered(TVgXObjectClass objectClass, void *classPrivate);
void ZiView_ClassUnregistered(TVgXObjectClass objectClass, void *classPrivate);

/* True for a valid object whose root type is 'view'. */
TVgBoolean ZiView_IsView(TVgObject object);

/* The counted references a view keeps: a new one to the object (NULL for
 * none), a slot's released, and a slot given the object in place of what it
 * held (the new reference taken first, so the same object survives). */
TVgObject ZiViewReference_New(TVgObject object);
void ZiViewReference_Release(TVgObject *slot);
void ZiViewReference_Replace(TVgObject *slot, TVgObject object);
TVgViewPrivate *ZiView_GetPrivate(TVgObject view);
TVgObject ZiView_New(void);

/* Settings ---------------------------------------------------------------------- */
TVgStatus ZiView_SetRenderer(TVgObject view, TVgObject renderer);
TVgStatus ZiView_SetRendererByType(TVgObject view, TVgObjectType theType);
TVgStatus ZiView_GetRenderer(TVgObject view, TVgObject *renderer);
TVgStatus ZiView_SetDrawContext(TVgObject view, TVgObject drawContext);
TVgStatus ZiView_GetDrawContext(TVgObject view, TVgObject *drawContext);
TVgStatus ZiView_SetIdleMethod(TVgObject view, TVgViewIdleMethod idleMethod, const void *idleData);
TVgStatus ZiView_SetIdleProgressMethod(TVgObject view, TVgViewIdleProgressMethod idleProgressMethod,
                                       const void *idleProgressData);
TVgStatus ZiView_SetEndFrameMethod(TVgObject view, TVgViewEndFrameMethod endFrameMethod, void *endFrameData);
TVgStatus ZiView_GetDefaultAttributeSet(TVgObject view, TVgObject *attributeSet);
TVgStatus ZiView_SetDefaultAttributeSet(TVgObject view, TVgObject attributeSet);

/* Loops -------------------------------------------------------------------------- */
TVgStatus ZiView_Start(TVgObject view, TVgObject renderer);
TVgViewStatus ZiView_End(TVgObject view, TVgObject *renderer);
TVgStatus ZiView_StartRendering(TVgObject view);
TVgViewStatus ZiView_EndRendering(TVgObject view);
TVgStatus ZiView_EndFrame(TVgObject view);
TVgStatus ZiView_Cancel(TVgObject view);
TVgStatus ZiView_Flush(TVgObject view);
TVgStatus ZiView_Sync(TVgObject view);
TVgStatus ZiView_IdleProgress(TVgObject view, uint32_t current, uint32_t completed);
/* The renderer of the running loop, borrowed; NULL outside a loop. */
TVgObject ZiView_GetTraversalRenderer(TVgObject view);
/* The running loop's renderer instance data; the caller names the renderer
 * class it expects, which must be the traversal renderer's. */
void *ZiView_GetRendererPrivate(TVgObject view, const TVgRendererClass *rendererClass);
/* Ends a loop still running without its end pass (the renderer cancelled
 * unless the loop was, the state and studio reset); Start runs it before a
 * new loop begins. Abandon also waits for a pending frame as a sync would
 * and frees the draw context when this view holds it; disposal runs it. */
void ZiView_EndRunningLoop(TVgObject view);
void ZiView_Abandon(TVgObject view);
/* True while the view's draw context is bound to this view (started by its
 * rendering loop and not yet ended or cancelled). */
TVgBoolean ZiView_HoldsDrawContext(TVgObject view);

/* Studio ------------------------------------------------------------------------- */
TVgStatus ZiView_NewStudioState(TVgObject view);
void ZiView_DeleteStudioState(TVgObject view);
TVgStatus ZiView_SetCamera(TVgObject view, TVgObject camera);
TVgStatus ZiView_GetCamera(TVgObject view, TVgObject *camera);
TVgStatus ZiView_SetLightGroup(TVgObject view, TVgObject lightGroup);
TVgStatus ZiView_GetLightGroup(TVgObject view, TVgObject *lightGroup);
/* The camera the running loop draws with, borrowed; NULL outside a loop. */
TVgObject ZiView_GetTraversalCamera(TVgObject view);
TVgStatus ZiView_StartStudioPass(TVgObject view, TVgViewPrivate *viewPrivate);
void ZiView_EndStudioPass(TVgObject view, TVgViewPrivate *viewPrivate);
TVgViewStatus ZiView_EndPass(TVgObject view, TVgViewPrivate *viewPrivate);
uint32_t ZiView_GetCameraEditIndex(TVgObject view);
TVgStatus ZiView_GetWorldToCameraMatrix(TVgObject view, TVgMatrix4x4 *matrix);
TVgStatus ZiView_GetCameraToWorldMatrix(TVgObject view, TVgMatrix4x4 *matrix);
TVgStatus ZiView_GetWorldToFrustumMatrix(TVgObject view, TVgMatrix4x4 *matrix);
TVgStatus ZiView_GetFrustumToWorldMatrix(TVgObject view, TVgMatrix4x4 *matrix);
TVgStatus ZiView_GetCameraToFrustumMatrix(TVgObject view, TVgMatrix4x4 *matrix);
TVgStatus ZiView_GetFrustumToWindowMatrix(TVgObject view, TVgMatrix4x4 *matrix);

/* Checks before a loop; each posts what it refuses ------------------------------- */
TVgBoolean ZiView_ValidateForLoop(TVgObject view, uint32_t kind);
TVgBoolean ZiView_ValidateCamera(TVgObject camera);
TVgBoolean ZiView_ValidateDrawContext(TVgObject drawContext);
TVgBoolean ZiView_ValidateLightGroup(TVgObject lightGroup);
TVgBoolean ZiView_ValidateLight(TVgObject light);

#ifdef __cplusplus
}
#endif

#endif
