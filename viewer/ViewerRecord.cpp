/*
 * The viewer record behind every viewer window: its creation with the
 * normalised flags, its content rectangle above the control strip, the
 * current mode, the model's cameras and the standard views put into the
 * view, the one undo camera, the background colour, installing and clearing
 * the model, and the edit operations on the record.
 */
#include "ViewerPrivate.h"

#include <stdlib.h>

namespace {

/* A value of 0 at creation means the default buttons without drops. */
uint32_t iFlags_NormaliseAtCreation(uint32_t flags) {
    // Zero must be caught here: it has no default-buttons bit, so the test below would pass it
    // through as no flags at all.
    if (flags == 0) return (uint32_t)kVgViewerFlagsDefaultSet | kVgViewerFlagNoDrop;
    // The default-buttons bit is a request, not a state. It is replaced by the set it stands for,
    // while the caller's other bits are kept.
    if (flags & kVgViewerFlagDefaultButtons)
        return (flags | kVgViewerFlagsDefaultSet) & ~(uint32_t)kVgViewerFlagDefaultButtons;
    return flags;
}

// Unlike at creation, 0 here gives the default set without the no-drop flag.
uint32_t iFlags_NormaliseLater(uint32_t flags) {
    if (flags == 0 || (flags & kVgViewerFlagDefaultButtons))
        return (flags | kVgViewerFlagsDefaultSet) & ~(uint32_t)kVgViewerFlagDefaultButtons;
    return flags;
}

// The view is borrowed from the scene, so callers must not dispose of it. NULL covers a missing
// viewer as well as one already disposed of.
TVgObject iView_Of(TVgWinViewer *viewer) { return viewer && viewer->scene ? viewer->scene->view : NULL; }

bool iViewer_Redraw(TVgWinViewer *viewer) { return pvDraw_WithCameraFit(viewer, pvDraw_EditFlags(viewer)); }

}  // namespace

/* ---- Rectangles ---- */

TVgViewerRect pvRect_FromWindowRect(const RECT &rect) {
    // The two rectangle types order their fields differently: top, left, bottom, right here
    // against left, top, right, bottom in RECT. The initialisers go by position, so they must not
    // be copied across as they stand.
    return TVgViewerRect{rect.top, rect.left, rect.bottom, rect.right};
}

RECT pvRect_ToWindowRect(const TVgViewerRect &rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

void pvRect_Set(TVgViewerRect *rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    *rect = TVgViewerRect{top, left, bottom, right};
}

// All four edges count as inside: a rectangle from 0 to 100 holds the point 100, although its
// width is 100.
bool pvRect_ContainsPoint(const TVgViewerRect &rect, TVgViewerPoint point) {
    return point.v >= rect.top && point.v <= rect.bottom && point.h >= rect.left && point.h <= rect.right;
}

int32_t pvViewer_GetContentWidth(const TVgWinViewer *viewer) { return viewer->content.right - viewer->content.left; }

int32_t pvViewer_GetContentHeight(const TVgWinViewer *viewer) { return viewer->content.bottom - viewer->content.top; }

/* ---- Construction and teardown ---- */

TVgWinViewer *pvViewer_New(const TVgViewerRect *rect, uint32_t flags) {
    // Zeroed memory matters: pointers start NULL, holds at 0 and destroyed at false, which the
    // teardown code relies on.
    TVgWinViewer *viewer = static_cast<TVgWinViewer *>(calloc(1, sizeof(TVgWinViewer)));
    if (!viewer) return NULL;
    viewer->flags = iFlags_NormaliseAtCreation(flags);
    viewer->mode = kVgViewerModeRotate;
    viewer->background = TVgColorARGB{1.0f, 1.0f, 1.0f, 1.0f};
    viewer->modelCentre = TVgPoint3D{1.0f, 1.0f, 1.0f};
    viewer->undoKind = kVgViewerUndoNone;
    viewer->trackingState = 3; /* a stray release does nothing */
    // Stands when no rectangle is given or the given one is negative in origin or too small.
    pvRect_Set(&viewer->content, 0, 0, 100, 100);
    // A rectangle exactly as tall as the strip is accepted; with the strip on, that leaves a
    // content height of zero, which pvProjection_Init refuses.
    if (rect && rect->top >= 0 && rect->left >= 0 && rect->right - rect->left > 0 &&
        rect->bottom - rect->top >= kVgViewerStripHeight) {
        viewer->content = *rect;
        if (viewer->flags & kVgViewerFlagControlStrip) viewer->content.bottom -= kVgViewerStripHeight;
    }
    return viewer;
}

// Each failure undoes the steps before it and answers NULL. Without a window no draw context is
// made, and the scene is created with a NULL one.
TVgWinViewer *pvViewer_Create(HWND window, const TVgViewerRect *rect, uint32_t flags) {
    TVgWinViewer *viewer = pvViewer_New(rect, flags);
    if (!viewer) return NULL;
    viewer->window = window;
    pvControlStrip_SetVisible(viewer, viewer->flags, (viewer->flags & kVgViewerFlagControlStrip) != 0);
    if (window && !(viewer->drawContext = pvDraw_NewWindowDrawContext(viewer))) {
        pvControlStrip_SetVisible(viewer, viewer->flags, false);
        free(viewer);
        return NULL;
    }
    viewer->scene = pvScene_New(viewer->drawContext, 'lyrl');
    if (!viewer->scene) {
        // The strip and the draw context exist by now and are let go before the record that points
        // to them.
        pvControlStrip_SetVisible(viewer, viewer->flags, false);
        pvObject_Release(&viewer->drawContext);
        free(viewer);
        return NULL;
    }
    return viewer;
}

namespace {

// Frees plain memory only. The objects the record refers to, including the camera inside
// mouseTrack, must have been released by pvViewer_Dispose first.
void iViewer_Free(TVgWinViewer *viewer) {
    free(viewer->track);
    free(viewer->mouseTrack);
    free(viewer);
}

}  // namespace

/* Lets go of everything the viewer holds at once; the record itself stays
 * while a call under way still holds it. */
void pvViewer_Dispose(TVgWinViewer *viewer) {
    if (!viewer) return;
    pvScene_Dispose(viewer->scene);
    // From here on iView_Of answers NULL, so calls still under way on a held record fail early
    // instead of using the old view.
    viewer->scene = NULL;
    pvObject_Release(&viewer->pick);
    pvObject_Release(&viewer->drawContext);
    pvObject_Release(&viewer->boundsView);
    pvObject_Release(&viewer->sizedScene);
    if (viewer->mouseTrack) pvObject_Release(&viewer->mouseTrack->camera);
    viewer->window = NULL;
    viewer->strip = NULL;
    viewer->state &= ~(uint32_t)(kVgViewerStateHasModel | kVgViewerStateCanUndo);
    // Set before the holds test, since it tells pvViewer_Release that the last hold must free the
    // record.
    viewer->destroyed = true;
    if (viewer->holds == 0) iViewer_Free(viewer);
}

// Each call must match one earlier hold. The record may be gone on return, so the caller must not
// touch it afterwards.
void pvViewer_Release(TVgWinViewer *viewer) {
    if (--viewer->holds == 0 && viewer->destroyed) iViewer_Free(viewer);
}

/* ---- Geometry ---- */

bool pvViewer_SetFlags(TVgWinViewer *viewer, uint32_t flags) {
    uint32_t oldFlags = viewer->flags;
    uint32_t newFlags = iFlags_NormaliseLater(flags);
    // Runs while the record still carries the old flags, and is handed both values to compare.
    pvViewer_ApplyFlagChange(viewer, oldFlags, newFlags);
    viewer->flags = newFlags;
    bool wasOn = (oldFlags & kVgViewerFlagControlStrip) != 0, isOn = (newFlags & kVgViewerFlagControlStrip) != 0;
    if (wasOn && !isOn) {
        // The content excludes the strip, while pvViewer_SetBounds expects the whole rectangle.
        // The strip's height is therefore added back, and as the flag is already off, it is not
        // taken away again.
        viewer->content.bottom += kVgViewerStripHeight;
        return pvViewer_SetBounds(viewer, viewer->content);
    }
    // Without a strip the content was the whole rectangle, so it is passed as it is and
    // pvViewer_SetBounds takes the strip's height off.
    if (!wasOn && isOn) return pvViewer_SetBounds(viewer, viewer->content);
    return true;
}

// The real window sizes win over the computed ones. Without a window, or when its client area
// cannot be read, the content stays as it was.
void pvViewer_UpdateContentRect(TVgWinViewer *viewer) {
    RECT client;
    if (!viewer->window || !GetClientRect(viewer->window, &client)) return;
    RECT strip;
    // GetWindowRect answers in screen coordinates, so only the difference is usable. A client
    // bottom of 400 and a strip 30 tall give a content bottom of 370.
    if (viewer->strip && GetWindowRect(viewer->strip, &strip)) client.bottom -= strip.bottom - strip.top;
    viewer->content = pvRect_FromWindowRect(client);
}

bool pvViewer_SetBounds(TVgWinViewer *viewer, const TVgViewerRect &rect) {
    // Strictly taller than the strip, so that at least one row of content remains whether or not
    // the strip is shown.
    if (rect.right - rect.left <= 0 || rect.bottom - rect.top <= kVgViewerStripHeight) return false;
    TVgObject view = iView_Of(viewer);
    if (!view) return false;
    // A provisional value, computed from the strip's nominal height; pvViewer_UpdateContentRect
    // replaces it when there is a window to measure.
    viewer->content = rect;
    if (viewer->flags & kVgViewerFlagControlStrip) viewer->content.bottom -= kVgViewerStripHeight;
    // The toolbar has to resize itself before it is measured on the next line.
    if (viewer->strip) SendMessageA(viewer->strip, TB_AUTOSIZE, 0, 0);
    pvViewer_UpdateContentRect(viewer);
    if (viewer->drawContext) {
        // The pane is given as its minimum and maximum corners in window pixels, and must follow
        // every content change or drawing would keep to the old area.
        TVgArea pane{{(float)viewer->content.left, (float)viewer->content.top},
                     {(float)(viewer->content.left + pvViewer_GetContentWidth(viewer)),
                      (float)(viewer->content.top + pvViewer_GetContentHeight(viewer))}};
        VgDrawContext_SetPane(viewer->drawContext, &pane);
    }
    TVgObject camera = NULL;
    // The content and the pane are already changed when this answers false; only the camera's
    // aspect ratio is left undone.
    if (VgView_GetCamera(view, &camera) != kVgSuccess || !camera) return false;
    pvCamera_UpdateAspectRatio(viewer, camera);
    VgObject_Dispose(camera);
    return true;
}

/* ---- Mode ---- */

uint32_t pvViewer_GetCurrentButton(const TVgWinViewer *viewer) {
    switch (viewer->mode) {
        case kVgViewerModeCamera: return kVgViewerFlagButtonCamera;
        case kVgViewerModeDolly: return kVgViewerFlagButtonDolly;
        case kVgViewerModeRotate: return kVgViewerFlagButtonRotate;
        case kVgViewerModeZoom: return kVgViewerFlagButtonZoom;
        case kVgViewerModePan: return kVgViewerFlagButtonPan;
        case kVgViewerModeNone: return kVgViewerFlagNoButton;
        // An unlisted mode answers 0, which is no button flag.
        default: return 0;
    }
}

bool pvViewer_SetModeFromButton(TVgWinViewer *viewer, uint32_t button) {
    switch (button) {
        case kVgViewerFlagButtonCamera: viewer->mode = kVgViewerModeCamera; break;
        case kVgViewerFlagButtonDolly: viewer->mode = kVgViewerModeDolly; break;
        case kVgViewerFlagButtonRotate: viewer->mode = kVgViewerModeRotate; break;
        case kVgViewerFlagButtonZoom: viewer->mode = kVgViewerModeZoom; break;
        case kVgViewerFlagButtonPan: viewer->mode = kVgViewerModePan; break;
        // The mode is left alone and nobody is notified. This includes kVgViewerFlagNoButton,
        // although pvViewer_GetCurrentButton can answer it.
        default: return false;
    }
    // Comes after the change, so a handler that asks for the current button gets the new one.
    pvNotify_ModeChanged(viewer, button);
    return true;
}

/* ---- Cameras ---- */

bool pvViewer_GetViewCameraData(TVgWinViewer *viewer, TVgViewAngleAspectCameraData *data) {
    TVgObject view = iView_Of(viewer), camera = NULL;
    if (!view || VgView_GetCamera(view, &camera) != kVgSuccess || !camera) return false;
    bool read = VgViewAngleAspectCamera_GetData(camera, data) == kVgSuccess;
    // The reference is given back whether or not the read succeeded. The data may be used only
    // when true is answered.
    VgObject_Dispose(camera);
    return read;
}

/* Only the model's own cameras are chosen by number: the front view made
 * for a model without cameras is not one of them. */
TVgObject pvViewer_NewModelCamera(TVgWinViewer *viewer, uint32_t cameraNumber) {
    TVgViewerScene *scene = viewer->scene;
    // Numbers run from 1 to this count. It becomes 0 when the model brought no cameras, so every
    // number is then refused.
    uint32_t own = (viewer->state & kVgViewerStateModelCameras) && scene ? scene->cameraCount : 0;
    if (!scene || !scene->view || cameraNumber < 1 || cameraNumber > own || !scene->cameras[cameraNumber - 1])
        return NULL;
    TVgViewAngleAspectCameraData saved;
    // The current camera is saved before the caller replaces it. If it cannot be read, the new
    // camera is still made, but no undo is armed.
    if (pvViewer_GetViewCameraData(viewer, &saved)) {
        viewer->undoCamera = saved;
        viewer->undoKind = kVgViewerUndoModelCamera;
        pvViewer_MarkUndoable(viewer);
        if (viewer->destroyed) return NULL; /* the parent destroyed the viewer */
    }
    // A copy, because fitting the aspect ratio would otherwise alter the model's stored camera.
    // The caller owns it and must dispose of it.
    TVgObject camera = VgObject_Duplicate(scene->cameras[cameraNumber - 1]);
    if (camera) pvCamera_UpdateAspectRatio(viewer, camera);
    return camera;
}

// View 0 means the first stored camera, treated as a reset; other numbers are built by
// pvCamera_NewStandardView. The view itself is changed, but redrawing is left to the caller.
bool pvViewer_SetStandardView(TVgWinViewer *viewer, uint32_t viewNumber) {
    TVgObject view = iView_Of(viewer);
    if (!view) return false;
    TVgViewAngleAspectCameraData saved;
    bool hadCamera = pvViewer_GetViewCameraData(viewer, &saved);
    if (hadCamera) viewer->undoCamera = saved;
    TVgObject camera = NULL;
    if (viewNumber != 0) {
        camera = pvCamera_NewStandardView(viewer, viewNumber);
    } else {
        TVgViewerScene *scene = viewer->scene;
        if (scene->cameraCount == 0 || !scene->cameras[0]) return false;
        camera = VgObject_Duplicate(scene->cameras[0]);
        viewer->undoKind = kVgViewerUndoReset;
    }
    if (!camera) return false;
    VgView_SetCamera(view, camera);
    pvCamera_UpdateAspectRatio(viewer, camera);
    VgObject_Dispose(camera);
    // Armed only when there was a camera to go back to, and left until last because the
    // notification can lead to the viewer being destroyed.
    if (hadCamera) pvViewer_MarkUndoable(viewer);
    return true;
}

void pvViewer_MarkUndoable(TVgWinViewer *viewer) {
    // The bit is set before the notification, so a handler that checks it sees the undo as
    // available.
    viewer->state |= kVgViewerStateCanUndo;
    pvNotify_CanUndo(viewer);
}

// Writes the saved values into the camera the view already has. The values being overwritten are
// not kept, so a restore cannot itself be undone.
bool pvViewer_RestoreUndoCamera(TVgWinViewer *viewer) {
    TVgObject view = iView_Of(viewer), camera = NULL;
    if (!view || VgView_GetCamera(view, &camera) != kVgSuccess || !camera) return false;
    bool set = VgViewAngleAspectCamera_SetData(camera, &viewer->undoCamera) == kVgSuccess;
    VgObject_Dispose(camera);
    return set;
}

/* ---- Model and colour ---- */

bool pvViewer_SetContent(TVgWinViewer *viewer, TVgViewerScene *source) {
    if (!viewer->scene) return false;
    pvScene_SetContent(viewer->scene, source);
    // The scene's clear colour may have come with the new content, so the viewer's background is
    // brought into line with it.
    pvViewer_SetBackgroundColor(viewer, viewer->scene->clearColor);
    // A NULL source empties the viewer. For a model, the flag is set only once the setup has
    // succeeded.
    if (source) {
        if (!pvViewer_SetupModel(viewer)) return false;
        viewer->state |= kVgViewerStateHasModel;
    } else {
        viewer->state &= ~(uint32_t)kVgViewerStateHasModel;
    }
    // The saved camera belongs to the previous content. pvViewer_Cut depends on this order and
    // arms its own undo after clearing.
    viewer->state &= ~(uint32_t)kVgViewerStateCanUndo;
    return true;
}

// The order matters: the box gives the centre, and the orbit and a standard view are set up after
// both. A scene without a model counts as success and leaves the old values in place.
bool pvViewer_SetupModel(TVgWinViewer *viewer) {
    TVgViewerScene *scene = viewer->scene;
    if (!scene) return false;
    if (!scene->model) return true;
    if (!pvModel_GetBoundingBox(viewer, scene->model, &viewer->modelBox)) return false;
    pvBox_GetCenter(&viewer->modelBox, &viewer->modelCentre);
    pvModel_SetOrbit(viewer);
    if (!scene->view) return true;
    TVgObject camera = NULL;
    if (scene->cameraCount > 0 && scene->cameras[0]) {
        viewer->state |= kVgViewerStateModelCameras;
        camera = VgObject_Duplicate(scene->cameras[0]);
    } else {
        viewer->state &= ~(uint32_t)kVgViewerStateModelCameras;
        camera = pvCamera_NewStandardView(viewer, 2);
        if (camera && scene->cameraCapacity > 0) {
            // The made view is stored as camera 0, so that a reset through view 0 has something to
            // return to. The model-cameras bit stays off, which keeps it from being chosen by
            // number.
            pvScene_ReleaseCameras(scene);
            if ((scene->cameras[0] = VgObject_Duplicate(camera))) scene->cameraCount = 1;
        }
    }
    if (!camera) return false;
    // Fitted to the content before the view gets it. The stored camera 0 is a separate object and
    // keeps its own ratio.
    pvCamera_UpdateAspectRatio(viewer, camera);
    VgView_SetCamera(scene->view, camera);
    VgObject_Dispose(camera);
    return true;
}

bool pvViewer_UseGroup(TVgWinViewer *viewer, TVgObject group) {
    TVgViewerScene *scene = viewer->scene;
    if (!scene) return false;
    // Taken before the old model is released, so installing the group that is already shown cannot
    // destroy it in between.
    TVgObject reference = VgShared_GetReference(group);
    if (!reference) return false;
    pvObject_Release(&scene->model);
    scene->model = reference;
    viewer->state |= kVgViewerStateHasModel;
    return pvViewer_SetupModel(viewer);
}

bool pvViewer_SetBackgroundColor(TVgWinViewer *viewer, const TVgColorARGB &color) {
    viewer->background = color;
    // With no draw context the colour is only remembered in the record, and that counts as
    // success.
    if (!viewer->drawContext) return true;
    return VgDrawContext_SetClearImageColor(viewer->drawContext, &color) == kVgSuccess;
}

/* ---- Edit operations ---- */

bool pvViewer_Copy(TVgWinViewer *viewer) { return pvClipboard_Copy(viewer); }

bool pvViewer_Paste(TVgWinViewer *viewer) {
    TVgViewerScene *read = pvClipboard_ReadModel(viewer);
    // A failed read returns before anything is changed, so the present model stays on show.
    if (!read) return false;
    pvViewer_SetContent(viewer, read);
    return iViewer_Redraw(viewer);
}

bool pvViewer_Clear(TVgWinViewer *viewer) {
    if (!pvViewer_SetContent(viewer, NULL)) return false;
    // The content is already gone, so the outcome of the redraw does not affect the answer.
    iViewer_Redraw(viewer);
    return true;
}

bool pvViewer_Cut(TVgWinViewer *viewer) {
    // The copy comes first: if it fails, the model is not cleared and nothing is lost.
    if (!pvViewer_Copy(viewer) || !pvViewer_Clear(viewer)) return false;
    // Must follow the clearing, because pvViewer_SetContent switches the undo bit off.
    pvViewer_MarkUndoable(viewer);
    viewer->undoKind = kVgViewerUndoCut;
    return true;
}

/* The step is disarmed whatever happens. Undoing a cut pastes the model
 * back; a clipboard that no longer holds the viewer's format (another
 * program copied since) has nothing to give back, and the viewer stays
 * empty with the undo done. A scene on the clipboard that cannot be read
 * fails it. */
bool pvViewer_Undo(TVgWinViewer *viewer) {
    if (!(viewer->state & kVgViewerStateCanUndo)) return false;
    bool undone = true;
    if (viewer->undoKind == kVgViewerUndoCut || viewer->undoKind == kVgViewerUndoClear)
        undone = !pvClipboard_CanPaste(viewer) || pvViewer_Paste(viewer);
    else
        pvViewer_RestoreUndoCamera(viewer);
    // A successful paste has already cleared this bit through pvViewer_SetContent, but a camera
    // restore or a failed paste has not.
    viewer->state &= ~(uint32_t)kVgViewerStateCanUndo;
    return undone;
}
