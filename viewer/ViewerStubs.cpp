/*
 * The exported calls that front the viewer record: dimensions, state, mode,
 * the view and the model group, the background colour, the model cameras
 * and the version. Each checks its pointers, runs the record's operation
 * and answers its result.
 */
#include "ViewerPrivate.h"

// Stores a size hint only; nothing is resized here. Setting both figures to 0 makes
// VgWinViewerGetDimension answer the content's size again.
TVgStatus VgWinViewerSetDimension(TVgWinViewer *viewer, uint32_t width, uint32_t height) {
    if (!viewer || !viewer->scene) return kVgFailure;
    viewer->scene->widthHint = (int32_t)width;
    viewer->scene->heightHint = (int32_t)height;
    return kVgSuccess;
}

TVgStatus VgWinViewerGetDimension(TVgWinViewer *viewer, uint32_t *width, uint32_t *height) {
    // The output pointers are tested before the viewer because they are zeroed next: a call that
    // fails for want of a viewer or scene still leaves 0 by 0.
    if (!width || !height) return kVgFailure;
    *width = *height = 0;
    if (!viewer || !viewer->scene) return kVgFailure;
    const TVgViewerScene *scene = viewer->scene;
    // Both hints must be 0 for the content size to be used. A hint of 300 by 0 is answered as it
    // stands.
    if (scene->widthHint == 0 && scene->heightHint == 0) {
        *width = (uint32_t)pvViewer_GetContentWidth(viewer);
        *height = (uint32_t)pvViewer_GetContentHeight(viewer);
    } else {
        *width = (uint32_t)scene->widthHint;
        *height = (uint32_t)scene->heightHint;
    }
    return kVgSuccess;
}

uint32_t VgWinViewerGetState(TVgWinViewer *viewer) {
    // Only these two bits are passed on; the tracking and key flags kept in the same word stay
    // internal.
    return viewer ? viewer->state & (kVgViewerStateHasModel | kVgViewerStateCanUndo) : 0;
}

uint32_t VgWinViewerGetCurrentButton(TVgWinViewer *viewer) { return viewer ? pvViewer_GetCurrentButton(viewer) : 0; }

// Hands out the viewer's own view without taking a reference, unlike VgWinViewerGetGroup, so the
// caller must not dispose of it.
TVgObject VgWinViewerGetView(TVgWinViewer *viewer) { return viewer && viewer->scene ? viewer->scene->view : NULL; }

TVgObject VgWinViewerGetGroup(TVgWinViewer *viewer) {
    if (!viewer || !viewer->scene || !viewer->scene->model) return NULL;
    // The caller receives a reference of its own and has to dispose of it.
    return VgShared_GetReference(viewer->scene->model);
}

TVgStatus VgWinViewerUseGroup(TVgWinViewer *viewer, TVgObject group) {
    if (!viewer || !group) return kVgFailure;
    return pvViewer_UseGroup(viewer, group) ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerSetBackgroundColor(TVgWinViewer *viewer, const TVgColorARGB *color) {
    if (!viewer || !color) return kVgFailure;
    return pvViewer_SetBackgroundColor(viewer, *color) ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerGetBackgroundColor(TVgWinViewer *viewer, TVgColorARGB *color) {
    if (!viewer || !color || !viewer->drawContext) return kVgFailure;
    // The colour comes from the draw context, not from the scene's clearColor, which is why a
    // viewer without a draw context fails.
    return VgDrawContext_GetClearImageColor(viewer->drawContext, color);
}

TVgStatus VgWinViewerGetCameraCount(TVgWinViewer *viewer, uint32_t *count) {
    if (!viewer || !count || !viewer->scene) return kVgFailure;
    /* The front view made for a model without cameras is not the model's. */
    *count = (viewer->state & kVgViewerStateModelCameras) ? viewer->scene->cameraCount : 0;
    return kVgSuccess;
}

TVgStatus VgWinViewerSetCameraNumber(TVgWinViewer *viewer, uint32_t cameraNumber) {
    if (!viewer || !viewer->scene) return kVgFailure;
    // Stays in scope until the function returns, so it spans both the making of the camera and the
    // change to the view.
    TVgViewerHold hold(viewer);
    TVgObject camera = pvViewer_NewModelCamera(viewer, cameraNumber);
    if (!camera) return kVgFailure;
    TVgStatus set = VgView_SetCamera(viewer->scene->view, camera);
    // The view keeps its own hold on the camera, so this reference goes whether or not the call
    // succeeded; the caller gets the view's status.
    VgObject_Dispose(camera);
    return set;
}

TVgStatus VgWinViewerGetVersion(uint32_t *major, uint32_t *minor) {
    // Either pointer may be null when the caller wants just one of the numbers.
    if (major) *major = 1;
    if (minor) *minor = 5;
    return kVgSuccess;
}

TVgStatus VgWinViewerGetReleaseVersion(uint32_t *version) {
    if (version) *version = 0x01548000;
    return kVgSuccess;
}
