/*
 * Views: the object every scene reaches a renderer through. Making a view and
 * giving it a renderer, a draw context, a camera and lights; the rendering
 * frame loop and its callbacks; submitting objects and pushing and popping
 * the view state; and reading the state in force.
 */
#ifndef VG_VIEW_H
#define VG_VIEW_H

#include "VgAttribute.h"
#include "VgRenderer.h"

VG_EXTERN_C_BEGIN

/* Called while a renderer works; an answer of kVgFailure cancels the loop. */
typedef TVgStatus (*TVgViewIdleMethod)(TVgObject view, const void *idleData);
typedef TVgStatus (*TVgViewIdleProgressMethod)(TVgObject view, const void *idleProgressData, uint32_t current,
                                               uint32_t completed);
/* Called when a rendering frame is complete. */
typedef void (*TVgViewEndFrameMethod)(TVgObject view, void *endFrameData);

/* The view and its settings. */
VG3D_API TVgObject VgView_New(void);
VG3D_API TVgStatus VgView_SetRendererByType(TVgObject view, TVgObjectType theType);
VG3D_API TVgStatus VgView_SetRenderer(TVgObject view, TVgObject renderer);
VG3D_API TVgStatus VgView_GetRenderer(TVgObject view, TVgObject *renderer);
VG3D_API TVgStatus VgView_SetDrawContext(TVgObject view, TVgObject drawContext);
VG3D_API TVgStatus VgView_GetDrawContext(TVgObject view, TVgObject *drawContext);
VG3D_API TVgStatus VgView_SetCamera(TVgObject view, TVgObject camera);
VG3D_API TVgStatus VgView_GetCamera(TVgObject view, TVgObject *camera);
VG3D_API TVgStatus VgView_SetLightGroup(TVgObject view, TVgObject lightGroup);
VG3D_API TVgStatus VgView_GetLightGroup(TVgObject view, TVgObject *lightGroup);
VG3D_API TVgStatus VgView_SetDefaultAttributeSet(TVgObject view, TVgObject attributeSet);
VG3D_API TVgStatus VgView_GetDefaultAttributeSet(TVgObject view, TVgObject *attributeSet);
VG3D_API TVgStatus VgView_SetIdleMethod(TVgObject view, TVgViewIdleMethod idleMethod, const void *idleData);
VG3D_API TVgStatus VgView_SetIdleProgressMethod(TVgObject view, TVgViewIdleProgressMethod idleProgressMethod,
                                                const void *idleProgressData);
VG3D_API TVgStatus VgView_SetEndFrameMethod(TVgObject view, TVgViewEndFrameMethod endFrameMethod, void *endFrameData);

/* The rendering loop. */
VG3D_API TVgStatus VgView_StartRendering(TVgObject view);
VG3D_API TVgViewStatus VgView_EndRendering(TVgObject view);
VG3D_API TVgStatus VgView_Cancel(TVgObject view);
VG3D_API TVgStatus VgView_Flush(TVgObject view);
VG3D_API TVgStatus VgView_Sync(TVgObject view);

/* The picking loop: the hits go into the pick. */
VG3D_API TVgStatus VgView_StartPicking(TVgObject view, TVgObject pick);
VG3D_API TVgViewStatus VgView_EndPicking(TVgObject view);

/* The writing loop: the scene goes to a file open for writing. */
VG3D_API TVgStatus VgView_StartWriting(TVgObject view, TVgObject file);
VG3D_API TVgViewStatus VgView_EndWriting(TVgObject view);

/* The bounding loops: the box or sphere, in world coordinates, of what is
 * submitted; exact, or approximate (boxes of each geometry's box). */
typedef uint32_t TVgComputeBounds;
enum { kVgComputeBoundsExact = 0, kVgComputeBoundsApproximate = 1 };
VG3D_API TVgStatus VgView_StartBoundingBox(TVgObject view, TVgComputeBounds computeBounds);
VG3D_API TVgViewStatus VgView_EndBoundingBox(TVgObject view, TVgBoundingBox *bBox);
VG3D_API TVgStatus VgView_StartBoundingSphere(TVgObject view, TVgComputeBounds computeBounds);
VG3D_API TVgViewStatus VgView_EndBoundingSphere(TVgObject view, TVgBoundingSphere *bSphere);

/* For renderers: progress while they work, and the end of a frame they
 * finish on their own. */
VG3D_API TVgStatus VgXView_IdleProgress(TVgObject view, uint32_t current, uint32_t completed);
VG3D_API TVgStatus VgXView_EndFrame(TVgObject view);

/* Submitting inside a loop. */
VG3D_API TVgStatus VgObject_Submit(TVgObject object, TVgObject view);
VG3D_API TVgStatus VgStyle_Submit(TVgObject style, TVgObject view);
VG3D_API TVgStatus VgAttributeSet_Submit(TVgObject attributeSet, TVgObject view);
VG3D_API TVgStatus VgShader_Submit(TVgObject shader, TVgObject view);
VG3D_API TVgStatus VgGeometry_Submit(TVgObject geometry, TVgObject view);
VG3D_API TVgStatus VgTransform_Submit(TVgObject transform, TVgObject view);
VG3D_API TVgStatus VgDisplayGroup_Submit(TVgObject group, TVgObject view);
VG3D_API TVgStatus VgAttribute_Submit(TVgAttributeType attributeType, const void *data, TVgObject view);
VG3D_API TVgStatus VgPush_Submit(TVgObject view);
VG3D_API TVgStatus VgPop_Submit(TVgObject view);
VG3D_API TVgBoolean VgView_IsBoundingBoxVisible(TVgObject view, const TVgBoundingBox *bBox);

/* The state in force. */
VG3D_API TVgStatus VgView_GetAttributeSetState(TVgObject view, TVgObject *attributeSet);
VG3D_API TVgStatus VgView_GetAttributeState(TVgObject view, TVgAttributeType attributeType, void *data);
VG3D_API TVgStatus VgView_GetWorldToFrustumMatrixState(TVgObject view, TVgMatrix4x4 *matrix);
VG3D_API TVgStatus VgView_GetFrustumToWindowMatrixState(TVgObject view, TVgMatrix4x4 *matrix);

VG_EXTERN_C_END

#endif
