/*
 * Notifications from a viewer window to its parent: one sender per viewer
 * code and the forwarding of the standard codes, all through the one rule
 * that decides whether anything is sent.
 */
#include "ViewerPrivate.h"

namespace {

/* Nothing goes to a viewer without a parent, or one that asked for silence. */
void iNotify_Send(TVgWinViewer *viewer, int32_t code, bool hasValue, uintptr_t value) {
    HWND window = viewer->window;
    if (!window || ((DWORD)GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY)) return;
    HWND parent = GetParent(window);
    if (!parent) return;
    TVgViewerNotification notification{};
    notification.header.hwndFrom = window;
    notification.header.idFrom = (UINT_PTR)(DWORD)GetWindowLongA(window, GWL_ID);
    notification.header.code = (UINT)code;
    notification.value = hasValue ? value : 0;
    SendMessageA(parent, WM_NOTIFY, (WPARAM)notification.header.idFrom, (LPARAM)&notification);
}

}  // namespace

void pvNotify_Drawn(TVgWinViewer *viewer) { iNotify_Send(viewer, kVgViewerNotifyDrawn, false, 0); }

void pvNotify_CanUndo(TVgWinViewer *viewer) { iNotify_Send(viewer, kVgViewerNotifyCanUndo, false, 0); }

void pvNotify_StandardView(TVgWinViewer *viewer, uint32_t viewNumber) {
    iNotify_Send(viewer, kVgViewerNotifyStandardView, true, viewNumber);
}

void pvNotify_ModelCamera(TVgWinViewer *viewer, uint32_t cameraNumber) {
    iNotify_Send(viewer, kVgViewerNotifyModelCamera, true, cameraNumber);
}

void pvNotify_ModeChanged(TVgWinViewer *viewer, uint32_t button) {
    iNotify_Send(viewer, kVgViewerNotifyModeChanged, true, button);
}

void pvNotify_BadgeHit(TVgWinViewer *viewer) { iNotify_Send(viewer, kVgViewerNotifyBadgeHit, false, 0); }

void pvNotify_Forward(TVgWinViewer *viewer, int32_t code) { iNotify_Send(viewer, code, false, 0); }

void pvNotify_FileDropped(TVgWinViewer *viewer, HDROP drop) {
    iNotify_Send(viewer, kVgViewerNotifyFileDropped, true, (uintptr_t)drop);
}
