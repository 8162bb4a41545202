/*
 * The viewer library: a window that shows one scene, with a control strip
 * for camera moves, undo, the clipboard and dropped files. An application
 * makes viewer windows, hands them scenes and drives them through these
 * calls; a viewer that is a child window tells its parent what happened
 * through WM_NOTIFY.
 */
#ifndef VG_VIEWER_H
#define VG_VIEWER_H

#include "VgTypes.h"
#include "User.h"

#define VG_VIEWER_API VG_VISIBLE

VG_EXTERN_C_BEGIN

/* The record behind every viewer handle. */
typedef struct TVgWinViewer TVgWinViewer;

/* The viewer flags, kept in the low word of the viewer window's style. */
typedef uint32_t TVgViewerFlags;
enum {
    kVgViewerFlagShowBadge = 0x1,
    kVgViewerFlagActive = 0x2,
    kVgViewerFlagControlStrip = 0x4,
    kVgViewerFlagButtonCamera = 0x8,
    kVgViewerFlagButtonDolly = 0x10,
    kVgViewerFlagButtonRotate = 0x20,
    kVgViewerFlagButtonZoom = 0x40,
    kVgViewerFlagButtonPan = 0x80,
    kVgViewerFlagButtonReset = 0x100,
    kVgViewerFlagNoButton = 0x200,
    kVgViewerFlagTextFiles = 0x400,
    kVgViewerFlagNoDrop = 0x800,
    /* An instruction, never kept: the active and strip flags and every
     * button but zoom. */
    kVgViewerFlagDefaultButtons = 0x8000
};

/* What VgWinViewerGetState reports. */
typedef uint32_t TVgViewerState;
enum { kVgViewerStateHasModel = 0x1, kVgViewerStateCanUndo = 0x2 };

/* Notification codes sent to the parent with WM_NOTIFY. */
enum {
    kVgViewerNotifyFileDropped = 0x5000, /* value: the drop handle, which stays the viewer's */
    kVgViewerNotifyCanUndo = 0x5001,
    kVgViewerNotifyDrawn = 0x5002,
    kVgViewerNotifyStandardView = 0x5003, /* value: 1 fit to view, 2 front ... 7 bottom */
    kVgViewerNotifyModelCamera = 0x5004, /* value: model camera number from 1 */
    kVgViewerNotifyModeChanged = 0x5005, /* value: the button value of the new mode */
    kVgViewerNotifyBadgeHit = 0x5006
};

/* The record a WM_NOTIFY's lParam points to; `value` only for the codes that
 * carry one. It lives while the parent handles the message. */
typedef struct TVgViewerNotification {
    NMHDR header;
    uintptr_t value;
} TVgViewerNotification;

VG_VIEWER_API TVgWinViewer *VgWinViewerNew(HWND parent, const RECT *rect, uint32_t flags);
VG_VIEWER_API TVgStatus VgWinViewerDispose(TVgWinViewer *viewer);

VG_VIEWER_API TVgStatus VgWinViewerUseFile(TVgWinViewer *viewer, HANDLE file);
VG_VIEWER_API TVgStatus VgWinViewerUseData(TVgWinViewer *viewer, const void *data, uint32_t size);
VG_VIEWER_API TVgStatus VgWinViewerWriteFile(TVgWinViewer *viewer, HANDLE file);
VG_VIEWER_API TVgStatus VgWinViewerWriteData(TVgWinViewer *viewer, void *buffer, uint32_t bufferSize, uint32_t *size);

VG_VIEWER_API TVgStatus VgWinViewerDraw(TVgWinViewer *viewer);
VG_VIEWER_API TVgStatus VgWinViewerDrawContent(TVgWinViewer *viewer);
VG_VIEWER_API TVgStatus VgWinViewerDrawControlStrip(TVgWinViewer *viewer);
/* A 32-bit top-down DIB section of the content on white; the caller deletes it. */
VG_VIEWER_API HBITMAP VgWinViewerGetBitmap(TVgWinViewer *viewer);

VG_VIEWER_API TVgStatus VgWinViewerSetBounds(TVgWinViewer *viewer, const RECT *bounds);
VG_VIEWER_API TVgStatus VgWinViewerGetBounds(TVgWinViewer *viewer, RECT *bounds);
VG_VIEWER_API TVgStatus VgWinViewerSetDimension(TVgWinViewer *viewer, uint32_t width, uint32_t height);
VG_VIEWER_API TVgStatus VgWinViewerGetDimension(TVgWinViewer *viewer, uint32_t *width, uint32_t *height);
VG_VIEWER_API TVgStatus VgWinViewerGetMinimumDimension(TVgWinViewer *viewer, uint32_t *width, uint32_t *height);

VG_VIEWER_API TVgStatus VgWinViewerSetFlags(TVgWinViewer *viewer, uint32_t flags);
VG_VIEWER_API uint32_t VgWinViewerGetFlags(TVgWinViewer *viewer);
VG_VIEWER_API uint32_t VgWinViewerGetState(TVgWinViewer *viewer);

VG_VIEWER_API HWND VgWinViewerGetWindow(TVgWinViewer *viewer);
VG_VIEWER_API TVgStatus VgWinViewerSetWindow(TVgWinViewer *viewer, HWND parent);
VG_VIEWER_API TVgWinViewer *VgWinViewerGetViewer(HWND window);
VG_VIEWER_API HWND VgWinViewerGetControlStrip(TVgWinViewer *viewer);
VG_VIEWER_API TVgStatus VgWinViewerGetButtonRect(TVgWinViewer *viewer, uint32_t button, RECT *rect);
VG_VIEWER_API uint32_t VgWinViewerGetCurrentButton(TVgWinViewer *viewer);
VG_VIEWER_API TVgStatus VgWinViewerSetCurrentButton(TVgWinViewer *viewer, uint32_t button);

VG_VIEWER_API TVgStatus VgWinViewerMouseDown(TVgWinViewer *viewer, int32_t x, int32_t y);
VG_VIEWER_API TVgStatus VgWinViewerContinueTracking(TVgWinViewer *viewer, int32_t x, int32_t y);
VG_VIEWER_API TVgStatus VgWinViewerMouseUp(TVgWinViewer *viewer, int32_t x, int32_t y);
VG_VIEWER_API TVgStatus VgWinViewerAdjustCursor(TVgWinViewer *viewer, int32_t x, int32_t y);
VG_VIEWER_API TVgStatus VgWinViewerCursorChanged(TVgWinViewer *viewer);

/* The viewer's own view: not a new reference, never to be released. */
VG_VIEWER_API TVgObject VgWinViewerGetView(TVgWinViewer *viewer);
/* A new reference to the model group, which the caller releases. */
VG_VIEWER_API TVgObject VgWinViewerGetGroup(TVgWinViewer *viewer);
VG_VIEWER_API TVgStatus VgWinViewerUseGroup(TVgWinViewer *viewer, TVgObject group);

VG_VIEWER_API TVgStatus VgWinViewerSetBackgroundColor(TVgWinViewer *viewer, const TVgColorARGB *color);
VG_VIEWER_API TVgStatus VgWinViewerGetBackgroundColor(TVgWinViewer *viewer, TVgColorARGB *color);

VG_VIEWER_API TVgStatus VgWinViewerGetCameraCount(TVgWinViewer *viewer, uint32_t *count);
VG_VIEWER_API TVgStatus VgWinViewerSetCameraNumber(TVgWinViewer *viewer, uint32_t cameraNumber);
VG_VIEWER_API TVgStatus VgWinViewerSetCameraView(TVgWinViewer *viewer, uint32_t viewNumber);
VG_VIEWER_API TVgStatus VgWinViewerRestoreView(TVgWinViewer *viewer);

VG_VIEWER_API TVgStatus VgWinViewerCut(TVgWinViewer *viewer);
VG_VIEWER_API TVgStatus VgWinViewerCopy(TVgWinViewer *viewer);
VG_VIEWER_API TVgStatus VgWinViewerPaste(TVgWinViewer *viewer);
VG_VIEWER_API TVgStatus VgWinViewerClear(TVgWinViewer *viewer);
VG_VIEWER_API TVgStatus VgWinViewerUndo(TVgWinViewer *viewer);
VG_VIEWER_API TVgStatus VgWinViewerGetUndoString(TVgWinViewer *viewer, char *buffer, uint32_t bufferSize,
                                                 uint32_t *textSize);

VG_VIEWER_API TVgStatus VgWinViewerGetVersion(uint32_t *major, uint32_t *minor);
VG_VIEWER_API TVgStatus VgWinViewerGetReleaseVersion(uint32_t *version);

VG_EXTERN_C_END

#endif
