/*
 * The control strip: the toolbar along the bottom of the viewer window with
 * the camera-viewpoint button and its popup menu (fit to view, the six
 * standard views and the model's own cameras), the four mode buttons and
 * the reset button.
 */
#include "ViewerPrivate.h"

#include <stdio.h>
#include <string.h>

namespace {

// Builds the viewer's toolbar from a fixed table, subclasses it and turns its camera menu choices
// into new cameras. pvControlStrip_SetVisible creates or destroys the strip; while it exists,
// pvControlStrip_WindowProc sees its messages first, opens the menu on a press of the camera
// button and passes the chosen command to pvControlStrip_CameraCommand. The current mode lives in
// the viewer, not in the toolbar, so it outlasts a hidden strip and is shown again when one is
// created. The exported calls at the end check their pointers and turn the internal results into
// status codes.
struct StripButton {
    int image;
    int command;
    BYTE style;
    uint32_t flag; /* 0: always shown */
};

// The order here is the order on the strip, and the number of entries must agree with the 9 used
// in pvControlStrip_SetVisible. The four mode buttons stand side by side because adjacent
// TBSTYLE_CHECKGROUP buttons form one group, which a separator ends.
const StripButton kButtons[9] = {
    {0, 0, TBSTYLE_SEP, 0},
    {0, kVgViewerCmdCamera, TBSTYLE_BUTTON, kVgViewerFlagButtonCamera},
    {0, 0, TBSTYLE_SEP, 0},
    {1, kVgViewerCmdDolly, TBSTYLE_CHECKGROUP, kVgViewerFlagButtonDolly},
    {2, kVgViewerCmdRotate, TBSTYLE_CHECKGROUP, kVgViewerFlagButtonRotate},
    {3, kVgViewerCmdZoom, TBSTYLE_CHECKGROUP, kVgViewerFlagButtonZoom},
    {4, kVgViewerCmdPan, TBSTYLE_CHECKGROUP, kVgViewerFlagButtonPan},
    {0, 0, TBSTYLE_SEP, 0},
    {5, kVgViewerCmdReset, TBSTYLE_BUTTON, kVgViewerFlagButtonReset},
};

/* The strip command of a mode's button; 0 for the modes without one. */
int iMode_Command(TVgViewerMode mode) {
    // A mode not listed, such as kVgViewerModeCamera, takes the default and gets the rotate
    // command.
    switch (mode) {
        case kVgViewerModeDolly: return kVgViewerCmdDolly;
        case kVgViewerModeZoom: return kVgViewerCmdZoom;
        case kVgViewerModePan: return kVgViewerCmdPan;
        case kVgViewerModeNone: return 0;
        default: return kVgViewerCmdRotate;
    }
}

// Matches one whole flag: two flags combined, or an unknown one, give 0, which
// pvControlStrip_GetButtonRect treats as no button.
int iFlag_Command(uint32_t flag) {
    switch (flag) {
        case kVgViewerFlagButtonCamera: return kVgViewerCmdCamera;
        case kVgViewerFlagButtonDolly: return kVgViewerCmdDolly;
        case kVgViewerFlagButtonRotate: return kVgViewerCmdRotate;
        case kVgViewerFlagButtonZoom: return kVgViewerCmdZoom;
        case kVgViewerFlagButtonPan: return kVgViewerCmdPan;
        case kVgViewerFlagButtonReset: return kVgViewerCmdReset;
        default: return 0;
    }
}

// The rectangle is in the strip's client coordinates. TB_COMMANDTOINDEX answers -1 for a command
// not on the strip, and TB_GETITEMRECT fails for a hidden button, so both cases return false.
bool iStrip_ItemRect(HWND strip, int command, RECT *rect) {
    LRESULT index = SendMessageA(strip, TB_COMMANDTOINDEX, (WPARAM)command, 0);
    return index >= 0 && SendMessageA(strip, TB_GETITEMRECT, (WPARAM)index, (LPARAM)rect) != 0;
}

}  // namespace

// Does nothing when the strip is already in the wanted state, so flags are applied only when a
// strip is created. To apply other flags, hide the strip and show it again.
void pvControlStrip_SetVisible(TVgWinViewer *viewer, uint32_t flags, bool show) {
    if (!show) {
        if (!viewer->strip) return;
        // The toolbar's own procedure goes back and the fields are cleared before DestroyWindow,
        // because destruction sends messages synchronously. They then bypass
        // pvControlStrip_WindowProc, and code reached from them finds no strip.
        SetWindowLongPtrA(viewer->strip, GWL_WNDPROC, (LONG_PTR)viewer->stripProcedure);
        HWND strip = viewer->strip;
        viewer->strip = NULL;
        viewer->stripProcedure = NULL;
        DestroyWindow(strip);
        return;
    }
    if (viewer->strip || !viewer->window) return;
    // An inactive viewer gets its buttons greyed, while separators stay enabled. A button whose
    // flag is missing is still added but hidden, so item indexes match kButtons whatever the flags
    // are.
    BYTE state = (flags & kVgViewerFlagActive) ? TBSTATE_ENABLED : 0;
    for (int i = 0; i < 9; ++i) {
        const StripButton &button = kButtons[i];
        TBBUTTON &record = viewer->stripButtons[i];
        record = TBBUTTON{};
        record.iBitmap = button.image;
        record.idCommand = button.command;
        record.fsStyle = button.style;
        record.fsState = button.flag == 0 ? (BYTE)TBSTATE_ENABLED : state;
        if (button.flag && !(flags & button.flag)) record.fsState |= TBSTATE_HIDDEN;
    }
    // The strip bitmap holds 6 images of 31 by 24 pixels, matching image numbers 0 to 5 in
    // kButtons. The zero button sizes leave the sizing to the control.
    HWND strip = CreateToolbarEx(
        viewer->window, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_TOOLTIPS | CCS_BOTTOM, kVgViewerStripId, 6,
        pvLibrary_Module(), kVgViewerBitmapStrip, viewer->stripButtons, 9, 0, 0, 31, 24, sizeof(TBBUTTON));
    if (!strip) return;
    viewer->strip = strip;
    SendMessageA(strip, TB_AUTOSIZE, 0, 0);
    if (int command = iMode_Command(viewer->mode))
        SendMessageA(strip, TB_CHECKBUTTON, (WPARAM)command, MAKELPARAM(TRUE, 0));
    // Subclassing comes last, so the setup messages above go straight to the toolbar.
    // pvControlStrip_WindowProc answers 0 to everything while stripProcedure is still null.
    viewer->stripProcedure = (WNDPROC)SetWindowLongPtrA(strip, GWL_WNDPROC, (LONG_PTR)pvControlStrip_WindowProc);
    pvViewer_UpdateContentRect(viewer);
}

LRESULT pvControlStrip_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(window);
    TVgWinViewer *viewer = parent ? (TVgWinViewer *)GetWindowLongPtrA(parent, GWL_USERDATA) : NULL;
    if (!viewer || !viewer->stripProcedure) return 0;
    // Spans the rest of the call, since the viewer can be destroyed while the menu is open and
    // viewer->destroyed is read after that.
    TVgViewerHold hold(viewer);
    if (message == WM_COMMAND) {
        UINT command = LOWORD(wParam);
        uint32_t cameras = viewer->scene ? viewer->scene->cameraCount : 0;
        // Standard views are 10001 to 10006 and model cameras follow, so with two cameras the last
        // command accepted is 10008. Anything else goes to the toolbar's own procedure.
        if (command >= kVgViewerCmdFitToView && command <= 10006 + cameras) {
            pvControlStrip_CameraCommand(viewer, command);
            return 0;
        }
        return CallWindowProcA(viewer->stripProcedure, window, message, wParam, lParam);
    }
    // The toolbar handles the press first and draws the button down before the menu opens.
    LRESULT answer = CallWindowProcA(viewer->stripProcedure, window, message, wParam, lParam);
    if (message != WM_LBUTTONDOWN) return answer;
    RECT rect;
    // The casts to int16_t keep the sign: a coordinate word of 0xFFFF is -1, not 65535.
    POINT press{(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)};
    if ((viewer->flags & kVgViewerFlagActive) && iStrip_ItemRect(window, kVgViewerCmdCamera, &rect) &&
        PtInRect(&rect, press)) {
        pvControlStrip_CameraMenu(viewer, TVgViewerPoint{rect.top + 1, rect.right + 1});
        if (viewer->destroyed) return 0; /* the strip went with the viewer */
        // The menu's own message loop takes the mouse release, so the toolbar never sees it and
        // the button has to be raised by hand.
        SendMessageA(window, TB_PRESSBUTTON, kVgViewerCmdCamera, MAKELPARAM(FALSE, 0));
        UpdateWindow(window);
    }
    return 0;
}

HWND pvControlStrip_GetWindow(TVgWinViewer *viewer) { return viewer->strip; }

// The width is the right edge of the last item, the reset button, and the height that of the whole
// strip window. Both outputs are written only on success.
bool pvControlStrip_GetMinimumSize(TVgWinViewer *viewer, uint32_t *width, uint32_t *height) {
    if (!viewer->strip) return false;
    LRESULT count = SendMessageA(viewer->strip, TB_BUTTONCOUNT, 0, 0);
    RECT last, window;
    if (count <= 0 || !SendMessageA(viewer->strip, TB_GETITEMRECT, (WPARAM)(count - 1), (LPARAM)&last)) return false;
    GetWindowRect(viewer->strip, &window);
    *width = (uint32_t)last.right;
    *height = (uint32_t)(window.bottom - window.top);
    return true;
}

bool pvControlStrip_GetButtonRect(TVgWinViewer *viewer, uint32_t flag, RECT *rect) {
    int command = iFlag_Command(flag);
    if (!viewer->strip || !command) return false;
    return iStrip_ItemRect(viewer->strip, command, rect);
}

// Sets the mode even without a strip; one created later checks the matching button from
// viewer->mode. An unknown flag returns false and changes nothing.
bool pvControlStrip_SetCurrentButton(TVgWinViewer *viewer, uint32_t flag) {
    TVgViewerMode mode;
    switch (flag) {
        case kVgViewerFlagButtonCamera: viewer->mode = kVgViewerModeCamera; return true;
        case kVgViewerFlagButtonDolly: mode = kVgViewerModeDolly; break;
        case kVgViewerFlagButtonRotate: mode = kVgViewerModeRotate; break;
        case kVgViewerFlagButtonZoom: mode = kVgViewerModeZoom; break;
        case kVgViewerFlagButtonPan: mode = kVgViewerModePan; break;
        case kVgViewerFlagNoButton:
            // Relies on the dolly to pan modes being consecutive in the enum. The button must be
            // released before the mode is overwritten, as the old mode tells which one it is.
            if (viewer->strip && viewer->mode >= kVgViewerModeDolly && viewer->mode <= kVgViewerModePan)
                SendMessageA(viewer->strip, TB_CHECKBUTTON, (WPARAM)iMode_Command(viewer->mode), MAKELPARAM(FALSE, 0));
            viewer->mode = kVgViewerModeNone;
            return true;
        default: return false;
    }
    viewer->mode = mode;
    // Checking one button of the group makes the toolbar release the others, so the previous
    // mode's button needs no message.
    if (viewer->strip) SendMessageA(viewer->strip, TB_CHECKBUTTON, (WPARAM)iMode_Command(mode), MAKELPARAM(TRUE, 0));
    return true;
}

// The point is in the strip's client coordinates. The choice is not returned here: it arrives at
// the strip as WM_COMMAND, where pvControlStrip_WindowProc picks it up.
bool pvControlStrip_CameraMenu(TVgWinViewer *viewer, TVgViewerPoint point) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return false;
    bool built = true;
    char text[256];
    for (UINT i = 0; i < 7 && built; ++i) {
        // String resources 1 to 7 run parallel to the commands from kVgViewerCmdFitToView on, so
        // the two orders must change together.
        LoadStringA(pvLibrary_Module(), 1 + i, text, 255);
        built = AppendMenuA(menu, MF_STRING, kVgViewerCmdFitToView + i, text) != FALSE;
    }
    TVgViewerScene *scene = viewer->scene;
    if (built && scene && (viewer->state & kVgViewerStateModelCameras)) {
        built = AppendMenuA(menu, MF_SEPARATOR, 0, NULL) != FALSE;
        for (uint32_t i = 0; i < scene->cameraCount && built; ++i) {
            // An empty slot or a camera without a name still gets an entry: index 2 reads "Camera
            // #3". Skipping it would break the link between menu position and camera number.
            if (!scene->cameras[i] || !pvCamera_GetName(scene->cameras[i], text))
                snprintf(text, sizeof text, "Camera #%d", (int)(i + 1));
            built = AppendMenuA(menu, MF_STRING, kVgViewerCmdFirstModelCamera + i, text) != FALSE;
        }
    }
    POINT screen{point.h, point.v};
    if (!built || !ClientToScreen(viewer->strip, &screen) ||
        !TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, viewer->strip, NULL)) {
        DestroyMenu(menu);
        return false;
    }
    DestroyMenu(menu);
    viewer->state &= ~(uint32_t)kVgViewerStateButtonDown;
    return true;
}

// Returns false without touching the view's camera if no new one can be made. Exactly one of
// viewNumber and cameraNumber ends up nonzero, and that decides both the undo step and the
// notification.
bool pvControlStrip_CameraCommand(TVgWinViewer *viewer, uint32_t command) {
    TVgViewerScene *scene = viewer->scene;
    if (!scene || !scene->view) return false;
    /* The undo step is armed only once a camera is there to replace the
     * view's: a command that changes nothing (no model) leaves it as it
     * was. A model camera arms it itself. */
    TVgViewAngleAspectCameraData saved;
    // Has to be read first, because pvCamera_FitToView writes its new data into the camera it gets
    // from the view.
    bool hadCamera = pvViewer_GetViewCameraData(viewer, &saved);
    TVgObject camera = NULL;
    uint32_t viewNumber = 0, cameraNumber = 0;
    if (command == kVgViewerCmdFitToView) {
        camera = pvCamera_FitToView(viewer);
        viewNumber = 1;
    } else if (command <= 10006) {
        // Command 10001 becomes view 2 and 10006 view 7, as number 1 is fit to view. Command 10007
        // is model camera 1.
        viewNumber = command - 10001 + 2;
        camera = pvCamera_NewStandardView(viewer, viewNumber);
    } else {
        cameraNumber = command - 10006;
        camera = pvViewer_NewModelCamera(viewer, cameraNumber);
    }
    if (!camera) return false;
    // The standard views set their undo kind inside pvCamera_NewStandardView, so only fit to view
    // needs it here.
    if (command == kVgViewerCmdFitToView) viewer->undoKind = kVgViewerUndoFitToView;
    if (hadCamera && viewNumber) {
        viewer->undoCamera = saved;
        pvViewer_MarkUndoable(viewer);
        if (viewer->destroyed) { /* the parent destroyed the viewer */
            VgObject_Dispose(camera);
            return false;
        }
    }
    VgView_SetCamera(scene->view, camera);
    // Drops this function's own reference once the view has been given the camera; the early
    // return above has to do the same.
    VgObject_Dispose(camera);
    if (viewNumber)
        pvNotify_StandardView(viewer, viewNumber);
    else
        pvNotify_ModelCamera(viewer, cameraNumber);
    return pvDraw_WithCameraFit(viewer, pvDraw_EditFlags(viewer));
}

/* ---- Exported strip calls ---- */

HWND VgWinViewerGetControlStrip(TVgWinViewer *viewer) { return viewer ? pvControlStrip_GetWindow(viewer) : NULL; }

TVgStatus VgWinViewerGetMinimumDimension(TVgWinViewer *viewer, uint32_t *width, uint32_t *height) {
    if (!viewer || !width || !height) return kVgFailure;
    return pvControlStrip_GetMinimumSize(viewer, width, height) ? kVgSuccess : kVgFailure;
}

// Fails when there is no strip, when the button is hidden, or when the value isn't exactly one
// button flag.
TVgStatus VgWinViewerGetButtonRect(TVgWinViewer *viewer, uint32_t button, RECT *rect) {
    if (!viewer || !rect) return kVgFailure;
    return pvControlStrip_GetButtonRect(viewer, button, rect) ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerSetCurrentButton(TVgWinViewer *viewer, uint32_t button) {
    if (!viewer) return kVgFailure;
    return pvControlStrip_SetCurrentButton(viewer, button) ? kVgSuccess : kVgFailure;
}
