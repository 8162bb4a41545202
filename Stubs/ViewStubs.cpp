/*
 * Exported entry points of views: making a view and giving it a renderer,
 * draw context, camera, lights, callbacks and default attribute set; the
 * rendering loop with its checks at the start; cancel, flush, sync and the
 * renderers' progress and end-of-frame calls; and the matrices and state in
 * force that a view answers.
 */
#include "VgView.h"

#include "VgCamera.h"
#include "VgGroup.h"

#include "Object/AttributeSet.h"
#include "Object/DrawContext/DrawContext.h"
#include "Object/Pick/Pick.h"
#include "Object/Renderer/BoundingRenderer.h"
#include "Object/Renderer/WritingRenderer.h"
#include "IO/File.h"
#include "Object/Renderer/PickRenderer.h"
#include "Object/Renderer/Renderer.h"
#include "Object/Shape/Shape.h"
#include "Object/View/View.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

/* A view and, when given, an object of the family (NULL is allowed). */
bool iCheck_ViewAndOptional(TVgObject view, TVgObject object, TVgBoolean (*isFamily)(TVgObject), const char *name) {
    // The view is tested first, so a bad view is reported even when the optional object is bad
    // too. The family test is a function pointer, which lets renderers, cameras, groups and
    // attribute sets share this check.
    if (!ZmStub_CheckObjectIs(view, ZiView_IsView, "view")) return false;
    // NULL returns true before the family test is called. The setters then pass the NULL on to the
    // library as the new value.
    return object == NULL || ZmStub_CheckObjectIs(object, isFamily, name);
}

bool iCheck_View(TVgObject view) { return ZmStub_CheckObjectIs(view, ZiView_IsView, "view"); }

/* The frame of most view exports: check the view, enter, run, leave. */
template <typename Operation>
TVgStatus iRun(TVgObject view, Operation operation) {
    // || makes entry the last step: a bad view returns before it, and a refused entry returns
    // without a leave. From here on there is one path, so each successful entry is matched by one
    // leave.
    if (!iCheck_View(view) || !ZiStub_Enter()) return kVgFailure;
    TVgStatus status = operation();
    ZiStub_Leave();
    return status;
}

/* The End of a loop: its failure value is the error status. */
TVgViewStatus iEndLoop(TVgObject view, TVgViewStatus (*end)(TVgObject view)) {
    // A view status is a different type from the plain status that iRun returns, hence the
    // separate frame. The end function gets no call if the view is bad or entry is refused.
    if (!iCheck_View(view) || !ZiStub_Enter()) return kVgViewStatusError;
    TVgViewStatus status = end(view);
    ZiStub_Leave();
    return status;
}

// The part of iRun after the view check, for exports that have more to test than the view. It
// checks nothing itself, so callers must finish all their argument checks first.
template <typename Operation>
TVgStatus iEnterAndRun(Operation operation) {
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = operation();
    ZiStub_Leave();
    return status;
}

/* computeBounds picks one of two point methods. */
bool iCheck_ComputeBounds(TVgComputeBounds computeBounds) {
    // The comparison relies on the approximate method having the highest accepted value; adding a
    // method above it means changing this bound.
    if (computeBounds <= kVgComputeBoundsApproximate) return true;
    ZmError_Post(kVgErrorParameterOutOfRange, "computeBounds");
    return false;
}

// Serves both boxes and spheres. TVolume is deduced from the out pointer and from the end function
// alike, so pairing a box with the sphere's function does not compile.
template <typename TVolume>
TVgViewStatus iEndBounding(TVgObject view, TVolume *volume, const char *name,
                           TVgViewStatus (*end)(TVgObject, TVolume *)) {
    // A NULL volume returns the error status before the end function is reached, so that call does
    // not end the loop in the library.
    if (!iCheck_View(view) || !ZmStub_CheckPointer(volume, name) || !ZiStub_Enter()) return kVgViewStatusError;
    TVgViewStatus status = end(view, volume);
    ZiStub_Leave();
    return status;
}

}  // namespace

extern "C" {

/* The view and its settings ------------------------------------------------------------ */

TVgObject VgView_New(void) {
    // There is no argument to check, so entry is the first step; NULL stands for a refused entry.
    if (!ZiStub_Enter()) return NULL;
    TVgObject view = ZiView_New();
    ZiStub_Leave();
    return view;
}

TVgStatus VgView_SetRendererByType(TVgObject view, TVgObjectType theType) {
    // Only the view is checked here. The type goes to the library as given, and the library's
    // status is the answer.
    return iRun(view, [&] { return ZiView_SetRendererByType(view, theType); });
}

TVgStatus VgView_SetRenderer(TVgObject view, TVgObject renderer) {
    // The optional check has already covered the view, so iEnterAndRun follows and not iRun, which
    // would test the view a second time. The other setters that take an object follow the same
    // pattern.
    if (!iCheck_ViewAndOptional(view, renderer, ZiRenderer_IsRenderer, "renderer")) return kVgFailure;
    return iEnterAndRun([&] { return ZiView_SetRenderer(view, renderer); });
}

TVgStatus VgView_GetRenderer(TVgObject view, TVgObject *renderer) {
    // The getters test the out pointer before entry, so a NULL one is refused while the library is
    // still untouched.
    if (!iCheck_View(view) || !ZmStub_CheckPointer(renderer, "renderer")) return kVgFailure;
    return iEnterAndRun([&] { return ZiView_GetRenderer(view, renderer); });
}

TVgStatus VgView_SetDrawContext(TVgObject view, TVgObject drawContext) {
    if (!iCheck_ViewAndOptional(view, drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    return iEnterAndRun([&] { return ZiView_SetDrawContext(view, drawContext); });
}

TVgStatus VgView_GetDrawContext(TVgObject view, TVgObject *drawContext) {
    if (!iCheck_View(view) || !ZmStub_CheckPointer(drawContext, "drawContext")) return kVgFailure;
    return iEnterAndRun([&] { return ZiView_GetDrawContext(view, drawContext); });
}

TVgStatus VgView_SetCamera(TVgObject view, TVgObject camera) {
    // The shape test is a template instantiated for one shape type, which gives it the plain
    // function signature the check expects.
    if (!iCheck_ViewAndOptional(view, camera, ZiShape_IsOf<kVgShapeTypeCamera>, "camera")) return kVgFailure;
    return iEnterAndRun([&] { return ZiView_SetCamera(view, camera); });
}

TVgStatus VgView_GetCamera(TVgObject view, TVgObject *camera) {
    if (!iCheck_View(view) || !ZmStub_CheckPointer(camera, "camera")) return kVgFailure;
    return iEnterAndRun([&] { return ZiView_GetCamera(view, camera); });
}

TVgStatus VgView_SetLightGroup(TVgObject view, TVgObject lightGroup) {
    // This asks only that the object be a group shape; it does not test for the light kind, as
    // VgViewHints_SetLightGroup does.
    if (!iCheck_ViewAndOptional(view, lightGroup, ZiShape_IsOf<kVgShapeTypeGroup>, "lightGroup")) return kVgFailure;
    return iEnterAndRun([&] { return ZiView_SetLightGroup(view, lightGroup); });
}

TVgStatus VgView_GetLightGroup(TVgObject view, TVgObject *lightGroup) {
    if (!iCheck_View(view) || !ZmStub_CheckPointer(lightGroup, "lightGroup")) return kVgFailure;
    return iEnterAndRun([&] { return ZiView_GetLightGroup(view, lightGroup); });
}

TVgStatus VgView_SetDefaultAttributeSet(TVgObject view, TVgObject attributeSet) {
    if (!iCheck_ViewAndOptional(view, attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet")) return kVgFailure;
    return iEnterAndRun([&] { return ZiView_SetDefaultAttributeSet(view, attributeSet); });
}

TVgStatus VgView_GetDefaultAttributeSet(TVgObject view, TVgObject *attributeSet) {
    if (!iCheck_View(view) || !ZmStub_CheckPointer(attributeSet, "attributeSet")) return kVgFailure;
    return iEnterAndRun([&] { return ZiView_GetDefaultAttributeSet(view, attributeSet); });
}

TVgStatus VgView_SetIdleMethod(TVgObject view, TVgViewIdleMethod idleMethod, const void *idleData) {
    // Neither the method nor its data is tested, so NULL reaches the library for either. The data
    // pointer is passed through without being read here.
    return iRun(view, [&] { return ZiView_SetIdleMethod(view, idleMethod, idleData); });
}

TVgStatus VgView_SetIdleProgressMethod(TVgObject view, TVgViewIdleProgressMethod idleProgressMethod,
                                       const void *idleProgressData) {
    return iRun(view, [&] { return ZiView_SetIdleProgressMethod(view, idleProgressMethod, idleProgressData); });
}

TVgStatus VgView_SetEndFrameMethod(TVgObject view, TVgViewEndFrameMethod endFrameMethod, void *endFrameData) {
    return iRun(view, [&] { return ZiView_SetEndFrameMethod(view, endFrameMethod, endFrameData); });
}

/* The rendering loop -------------------------------------------------------------------- */

TVgStatus VgView_StartRendering(TVgObject view) {
    // The loop validation reads the view and so must follow the view check. It also comes before
    // entry, so a view that is not ready for rendering is refused without starting the loop.
    if (!iCheck_View(view) || !ZiView_ValidateForLoop(view, ZcViewLoop_Render)) return kVgFailure;
    return iEnterAndRun([&] { return ZiView_StartRendering(view); });
}

TVgViewStatus VgView_EndRendering(TVgObject view) { return iEndLoop(view, ZiView_EndRendering); }

/* The picking loop ------------------------------------------------------------------------ */

TVgStatus VgView_StartPicking(TVgObject view, TVgObject pick) {
    // The pick is tested before the view is validated, so a wrong pick is reported ahead of any
    // fault in the view's setup.
    if (!iCheck_View(view) || !ZmStub_CheckObjectIs(pick, ZiPick_IsPick, "pick") ||
        !ZiView_ValidateForLoop(view, ZcViewLoop_Pick))
        return kVgFailure;
    return iEnterAndRun([&] { return ZiView_StartPicking(view, pick); });
}

TVgViewStatus VgView_EndPicking(TVgObject view) { return iEndLoop(view, ZiView_EndPicking); }

/* The writing loop ------------------------------------------------------------------------ */

TVgStatus VgView_StartWriting(TVgObject view, TVgObject file) {
    if (!iCheck_View(view) || !ZmStub_CheckObjectIs(file, ZiFile_IsFile, "file")) return kVgFailure;
    // Whether the file is open can be asked only after the line above has shown that it is a file.
    // An unopened file gets its own error, distinct from that for a wrong object.
    if (!ZiFile_IsOpen(file)) {
        ZmError_Post(kVgErrorFileNotOpen, "File not open");
        return kVgFailure;
    }
    // Validation is for the writing loop in particular; each Start passes the constant for its own
    // kind of loop, so the right one must be kept when copying this pattern.
    if (!ZiView_ValidateForLoop(view, ZcViewLoop_Write)) return kVgFailure;
    return iEnterAndRun([&] { return ZiView_StartWriting(view, file); });
}

TVgViewStatus VgView_EndWriting(TVgObject view) { return iEndLoop(view, ZiView_EndWriting); }

/* The bounding loops ------------------------------------------------------------------------ */

TVgStatus VgView_StartBoundingBox(TVgObject view, TVgComputeBounds computeBounds) {
    // The box and sphere loops are validated under the same loop constant and differ only in the
    // start function called, which must be matched by the End of the same volume.
    if (!iCheck_View(view) || !iCheck_ComputeBounds(computeBounds) || !ZiView_ValidateForLoop(view, ZcViewLoop_Bound))
        return kVgFailure;
    return iEnterAndRun([&] { return ZiView_StartBoundingBox(view, computeBounds); });
}

TVgViewStatus VgView_EndBoundingBox(TVgObject view, TVgBoundingBox *bBox) {
    return iEndBounding(view, bBox, "bBox", ZiView_EndBoundingBox);
}

TVgStatus VgView_StartBoundingSphere(TVgObject view, TVgComputeBounds computeBounds) {
    if (!iCheck_View(view) || !iCheck_ComputeBounds(computeBounds) || !ZiView_ValidateForLoop(view, ZcViewLoop_Bound))
        return kVgFailure;
    return iEnterAndRun([&] { return ZiView_StartBoundingSphere(view, computeBounds); });
}

TVgViewStatus VgView_EndBoundingSphere(TVgObject view, TVgBoundingSphere *bSphere) {
    return iEndBounding(view, bSphere, "bSphere", ZiView_EndBoundingSphere);
}

TVgStatus VgView_Cancel(TVgObject view) {
    // Cancel, flush and sync need nothing but a view, so iRun covers their whole check and entry.
    return iRun(view, [&] { return ZiView_Cancel(view); });
}

TVgStatus VgView_Flush(TVgObject view) {
    return iRun(view, [&] { return ZiView_Flush(view); });
}

TVgStatus VgView_Sync(TVgObject view) {
    return iRun(view, [&] { return ZiView_Sync(view); });
}

TVgStatus VgXView_IdleProgress(TVgObject view, uint32_t current, uint32_t completed) {
    // Entry is made through ZiStub_EnterExtension and not ZiStub_Enter, which is why iRun cannot
    // be used here. The same ZiStub_Leave closes it.
    if (!iCheck_View(view) || !ZiStub_EnterExtension()) return kVgFailure;
    TVgStatus status = ZiView_IdleProgress(view, current, completed);
    ZiStub_Leave();
    return status;
}

TVgStatus VgXView_EndFrame(TVgObject view) {
    // Unlike the progress call above, this one uses the ordinary entry through iRun.
    return iRun(view, [&] { return ZiView_EndFrame(view); });
}

/* State in force --------------------------------------------------------------------- */

TVgStatus VgView_GetAttributeSetState(TVgObject view, TVgObject *attributeSet) {
    if (!iCheck_View(view) || !ZmStub_CheckPointer(attributeSet, "attributeSet")) return kVgFailure;
    // The answer comes from the attribute set code and not from the view's own functions, with the
    // view passed as the source.
    return iEnterAndRun([&] { return ZiAttributeSet_GetViewState(view, attributeSet); });
}

TVgStatus VgView_GetAttributeState(TVgObject view, TVgAttributeType attributeType, void *data) {
    // The buffer is untyped, so only NULL can be caught here. The caller must supply storage that
    // fits the attribute type it names.
    if (!iCheck_View(view) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iEnterAndRun([&] { return ZiView_GetAttributeState(view, attributeType, data); });
}

TVgStatus VgView_GetWorldToFrustumMatrixState(TVgObject view, TVgMatrix4x4 *matrix) {
    // The matrix is written into the caller's storage, which stays unchanged if the view is
    // refused or entry fails.
    if (!iCheck_View(view) || !ZmStub_CheckPointer(matrix, "matrix")) return kVgFailure;
    return iEnterAndRun([&] { return ZiView_GetWorldToFrustumMatrix(view, matrix); });
}

TVgStatus VgView_GetFrustumToWindowMatrixState(TVgObject view, TVgMatrix4x4 *matrix) {
    if (!iCheck_View(view) || !ZmStub_CheckPointer(matrix, "matrix")) return kVgFailure;
    return iEnterAndRun([&] { return ZiView_GetFrustumToWindowMatrix(view, matrix); });
}

}  // extern "C"
