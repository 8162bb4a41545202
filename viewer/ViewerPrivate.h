/*
 * The viewer library's own records and routines: the viewer record behind
 * every viewer window, the scene it renders, and the routines of each part
 * of the viewer (window, record, scene, drawing, files, notifications,
 * bounds, projection, tracking, control strip, edit commands, drops and
 * element classes).
 */
#ifndef PV_VIEWER_PRIVATE_H
#define PV_VIEWER_PRIVATE_H

#include "VG3D.h"
#include "VgViewer.h"
#include "Platform.h"

/* ---- Constants ---- */

extern const char kVgViewerClassName[]; /* "VgViewerWindow" */
enum { kVgViewerStripHeight = 28 };
enum { kVgViewerFlagsDefaultSet = 0x1BE };

/* State bits beyond the two the exports report. */
enum {
    kVgViewerStateModelCameras = 0x4,
    kVgViewerStateReading = 0x10,
    kVgViewerStateConstrained = 0x80,
    kVgViewerStateKeyTracking = 0x100,
    kVgViewerStateButtonDown = 0x200
};

typedef uint8_t TVgViewerMode;
enum {
    kVgViewerModeCamera = 0,
    kVgViewerModeDolly = 1,
    kVgViewerModeRotate = 2,
    kVgViewerModeZoom = 3,
    kVgViewerModePan = 4,
    kVgViewerModeNone = 6
};

enum { kVgViewerHintsSeen = 0x1, kVgViewerHintsCamera = 0x2, kVgViewerHintsLights = 0x4 };

/* Draw flags. */
enum { kVgViewerDrawStrip = 0x1, kVgViewerDrawCircle = 0x2, kVgViewerDrawBadge = 0x4 };

/* Command identifiers of the window and its strip. */
enum {
    kVgViewerCmdDolly = 40001,
    kVgViewerCmdCamera = 40003,
    kVgViewerCmdRotate = 40004,
    kVgViewerCmdPan = 40005,
    kVgViewerCmdNothing1 = 40011,
    kVgViewerCmdClose = 40012,
    kVgViewerCmdNothing2 = 40014,
    kVgViewerCmdReset = 40016,
    kVgViewerCmdZoom = 40017,
    kVgViewerCmdCut = 10007,
    kVgViewerCmdCopy = 10008,
    kVgViewerCmdPaste = 10009,
    kVgViewerCmdClear = 10010,
    kVgViewerCmdFitToView = 10000,
    kVgViewerCmdFirstModelCamera = 10007
};
enum { kVgViewerStripId = 4013 };

/* Resources of the library. */
enum {
    kVgViewerBitmapStrip = 117,
    kVgViewerBitmapBadge = 120,
    kVgViewerCursorFourWay = 113,
    kVgViewerCursorRing = 114,
    kVgViewerCursorUpDown = 115,
    kVgViewerCursorHand = 116,
    kVgViewerIcon = 128
};

typedef int16_t TVgViewerCursor;
enum {
    kVgViewerCursorArrow = -17999,
    kVgViewerCursorMove = -17997,
    kVgViewerCursorRotate = -17996,
    kVgViewerCursorDolly = -17995,
    kVgViewerCursorZoom = -17994,
    kVgViewerCursorGrab = -17993
};

typedef uint8_t TVgViewerUndoKind;
enum {
    kVgViewerUndoCamera = 0,
    kVgViewerUndoReset = 5,
    kVgViewerUndoNone = 6,
    kVgViewerUndoFitToView = 7,
    kVgViewerUndoModelCamera = 8,
    kVgViewerUndoFront = 9,
    kVgViewerUndoCut = 15,
    kVgViewerUndoClear = 18
};

/* ---- Records ---- */

/* Rectangles inside the viewer: top, left, bottom, right. */
typedef struct TVgViewerRect {
    int32_t top, left, bottom, right;
} TVgViewerRect;

/* Window points inside the viewer: row, then column. */
typedef struct TVgViewerPoint {
    int32_t v, h;
} TVgViewerPoint;

typedef struct TVgViewerScene {
    TVgObject view;
    TVgObject *cameras;
    uint8_t cameraCapacity;
    uint8_t cameraCount;
    uint32_t hintFlags;
    int32_t widthHint, heightHint;
    TVgObject phong;
    TVgObject nullIllumination;
    TVgObject interpolation;
    TVgObject subdivision;
    TVgObject model;
    TVgObjectType rendererType;
    TVgColorARGB clearColor;
} TVgViewerScene;

/* What one read gathers before the scene takes it: the model, the cameras
 * and lights of its view hints, and the hints themselves. */
typedef struct TVgViewerRead {
    TVgObject model;
    TVgObject lights;
    TVgObject *cameras;
    uint32_t cameraCapacity;
    uint32_t cameraCount;
    uint32_t hintFlags;
    int32_t widthHint, heightHint;
    TVgObjectType rendererType;
    TVgColorARGB clearColor;
} TVgViewerRead;

typedef struct TVgViewerMouseTrack {
    TVgObject camera;
    TVgViewAngleAspectCameraData data;
} TVgViewerMouseTrack;

typedef struct TVgViewerTrackData {
    float windowWidth, windowHeight;
    TVgPoint3D panPoint;
    uint32_t planeFlag;
    uint32_t rootSelector;
    TVgVector3D planeNormal;
    TVgMatrix4x4 toOrigin; /* translation by minus the orbit centre */
    TVgMatrix4x4 fromOrigin; /* translation by the orbit centre */
    TVgVector3D startDirection;
    uint32_t redrawFlags;
    uint32_t grabbed; /* 0 when a rotation found no point to grab */
} TVgViewerTrackData;

struct TVgWinViewer {
    TVgViewerFlags flags;
    uint32_t state;
    TVgColorARGB background;
    TVgViewerRect content;
    TVgViewerMode mode;
    HWND window;
    HWND strip;
    TBBUTTON stripButtons[9];
    WNDPROC stripProcedure;
    UINT clipboardFormat;
    TVgObject drawContext;
    TVgPoint3D modelCentre;
    TVgBoundingBox modelBox;
    TVgPoint3D orbitCentre;
    float orbitRadius;
    TVgObject pick;
    TVgObject boundsView;
    TVgViewerScene *scene;
    TVgViewerPoint lastPoint;
    TVgViewerUndoKind undoKind;
    TVgViewAngleAspectCameraData undoCamera;
    uint8_t trackingState;
    TVgViewerTrackData *track;
    TVgViewerMouseTrack *mouseTrack;
    /* Calls under way that hold the record (TVgViewerHold), and whether its
     * window has been destroyed meanwhile. */
    uint32_t holds;
    bool destroyed;
    /* The scene written when its size was last asked, in its file mode:
     * the text form's labels count on from file to file, so the write that
     * follows may come out a little longer for the same scene. */
    TVgObject sizedScene;
    uint32_t sizedMode;
};

/* ---- Library (entry and resources) ---- */

HMODULE pvLibrary_Module(void);

/* ---- Rectangles ---- */

TVgViewerRect pvRect_FromWindowRect(const RECT &rect);
RECT pvRect_ToWindowRect(const TVgViewerRect &rect);
void pvRect_Set(TVgViewerRect *rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool pvRect_ContainsPoint(const TVgViewerRect &rect, TVgViewerPoint point);

/* ---- Window ---- */

LRESULT pvViewer_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
DWORD pvViewer_WindowStyle(uint32_t flags);
void pvViewer_ApplyFlagChange(TVgWinViewer *viewer, uint32_t oldFlags, uint32_t newFlags);

/* ---- Record ---- */

TVgWinViewer *pvViewer_New(const TVgViewerRect *rect, uint32_t flags);
TVgWinViewer *pvViewer_Create(HWND window, const TVgViewerRect *rect, uint32_t flags);
void pvViewer_Dispose(TVgWinViewer *viewer);
void pvViewer_Release(TVgWinViewer *viewer);

/* Holds a viewer record across a call that may notify the parent. A parent
 * may destroy the viewer window while it handles a notification: the
 * record then lets go of its scene and window at once (every operation
 * that needs them fails from there on), and is freed when the outermost
 * holder returns. */
class TVgViewerHold {
public:
    explicit TVgViewerHold(TVgWinViewer *viewer) : viewer_(viewer) {
        if (viewer_) ++viewer_->holds;
    }
    ~TVgViewerHold() {
        if (viewer_) pvViewer_Release(viewer_);
    }
    TVgViewerHold(const TVgViewerHold &) = delete;
    TVgViewerHold &operator=(const TVgViewerHold &) = delete;

private:
    TVgWinViewer *viewer_;
};
bool pvViewer_SetFlags(TVgWinViewer *viewer, uint32_t flags);
bool pvViewer_SetBounds(TVgWinViewer *viewer, const TVgViewerRect &rect);
void pvViewer_UpdateContentRect(TVgWinViewer *viewer);
int32_t pvViewer_GetContentWidth(const TVgWinViewer *viewer);
int32_t pvViewer_GetContentHeight(const TVgWinViewer *viewer);
uint32_t pvViewer_GetCurrentButton(const TVgWinViewer *viewer);
bool pvViewer_SetModeFromButton(TVgWinViewer *viewer, uint32_t button);
TVgObject pvViewer_NewModelCamera(TVgWinViewer *viewer, uint32_t cameraNumber);
bool pvViewer_SetStandardView(TVgWinViewer *viewer, uint32_t viewNumber);
void pvViewer_MarkUndoable(TVgWinViewer *viewer);
bool pvViewer_RestoreUndoCamera(TVgWinViewer *viewer);
bool pvViewer_SetContent(TVgWinViewer *viewer, TVgViewerScene *source);
bool pvViewer_SetupModel(TVgWinViewer *viewer);
bool pvViewer_UseGroup(TVgWinViewer *viewer, TVgObject group);
bool pvViewer_SetBackgroundColor(TVgWinViewer *viewer, const TVgColorARGB &color);
bool pvViewer_Copy(TVgWinViewer *viewer);
bool pvViewer_Paste(TVgWinViewer *viewer);
bool pvViewer_Cut(TVgWinViewer *viewer);
bool pvViewer_Clear(TVgWinViewer *viewer);
bool pvViewer_Undo(TVgWinViewer *viewer);
/* The view camera's data, for the callers that save it as the undo camera. */
bool pvViewer_GetViewCameraData(TVgWinViewer *viewer, TVgViewAngleAspectCameraData *data);

/* ---- Scene ---- */

TVgViewerScene *pvScene_New(TVgObject drawContext, TVgObjectType rendererType);
bool pvScene_SetRenderer(TVgViewerScene *scene, TVgObjectType rendererType);
TVgObject pvScene_NewDefaultLights(void);
bool pvScene_AdjustBrightness(TVgViewerScene *scene, int direction);
bool pvScene_SetContent(TVgViewerScene *scene, TVgViewerScene *source);
void pvScene_Dispose(TVgViewerScene *scene);
void pvScene_ReleaseCameras(TVgViewerScene *scene);

/* ---- Drawing ---- */

uint32_t pvDraw_DefaultFlags(const TVgWinViewer *viewer);
/* The flags of the redraw after an edit or a command: the content and the
 * badge when it shows, no circle and no strip update. */
uint32_t pvDraw_EditFlags(const TVgWinViewer *viewer);
bool pvDraw_Frame(TVgWinViewer *viewer, uint32_t drawFlags);
bool pvDraw_WithCameraFit(TVgWinViewer *viewer, uint32_t drawFlags);
bool pvDraw_Content(TVgWinViewer *viewer);
bool pvDraw_ControlStrip(TVgWinViewer *viewer);
bool pvDraw_Finish(TVgWinViewer *viewer, uint32_t drawFlags);
bool pvDraw_Badge(TVgWinViewer *viewer);
bool pvDraw_BlitBadge(TVgWinViewer *viewer, const RECT &rect);
void pvViewer_GetBadgeRect(const TVgWinViewer *viewer, TVgViewerRect *rect);
bool pvDraw_OrbitCircle(TVgWinViewer *viewer, TVgObject view);
TVgObject pvDraw_NewWindowDrawContext(TVgWinViewer *viewer);
HBITMAP pvDraw_RenderToBitmap(TVgWinViewer *viewer, bool deviceDepth);
bool pvDraw_RendererIsInteractive(TVgObject view);

/* ---- Files ---- */

TVgViewerScene *pvFile_Read(TVgObject storage, TVgViewerScene *scene);
TVgViewerScene *pvFile_ReadStorage(TVgObject storage, TVgViewerScene *scene);
TVgViewerScene *pvFile_ReadFromData(const void *data, uint32_t size, TVgViewerScene *scene);
bool pvFile_ReadViewHints(TVgViewerRead *read, TVgObject hints);
bool pvFile_Write(TVgViewerScene *scene, TVgObject storage, uint32_t fileMode);
TVgObject pvFile_WriteToMemory(TVgViewerScene *scene, uint32_t fileMode);
bool pvFile_WriteViewer(TVgWinViewer *viewer, TVgObject storage, uint32_t fileMode);
bool pvViewer_ReadStorage(TVgWinViewer *viewer, TVgObject storage);
bool pvViewer_ReadData(TVgWinViewer *viewer, const void *data, uint32_t size);
bool pvViewer_WriteData(TVgWinViewer *viewer, void *buffer, uint32_t bufferSize, uint32_t *size, uint32_t fileMode);
uint32_t pvViewer_FileMode(const TVgWinViewer *viewer);
bool pvViewer_UseFile(TVgWinViewer *viewer, HANDLE file);

/* ---- Notifications ---- */

void pvNotify_Drawn(TVgWinViewer *viewer);
void pvNotify_CanUndo(TVgWinViewer *viewer);
void pvNotify_StandardView(TVgWinViewer *viewer, uint32_t viewNumber);
void pvNotify_ModelCamera(TVgWinViewer *viewer, uint32_t cameraNumber);
void pvNotify_ModeChanged(TVgWinViewer *viewer, uint32_t button);
void pvNotify_BadgeHit(TVgWinViewer *viewer);
void pvNotify_Forward(TVgWinViewer *viewer, int32_t code);
void pvNotify_FileDropped(TVgWinViewer *viewer, HDROP drop);

/* ---- Bounds, fit to view and standard views ---- */

bool pvModel_NewBoundsView(TVgWinViewer *viewer);
bool pvModel_GetBoundingBox(TVgWinViewer *viewer, TVgObject group, TVgBoundingBox *box);
void pvBox_GetCenter(TVgBoundingBox *box, TVgPoint3D *centre);
void pvModel_SetOrbit(TVgWinViewer *viewer);
TVgObject pvCamera_FitToView(TVgWinViewer *viewer);
TVgObject pvCamera_NewStandardView(TVgWinViewer *viewer, uint32_t viewNumber);
bool pvCamera_UpdateAspectRatio(TVgWinViewer *viewer, TVgObject camera);
bool pvCamera_FitRange(TVgViewAngleAspectCameraData *data, TVgBoundingBox *box);
bool pvFloat_NearlyEqual(float a, float b);
bool pvDraw_RotationCircle(TVgObject view, const TVgPoint3D &centre, const TVgVector3D &axisA,
                           const TVgVector3D &axisB);

/* ---- Projection and picking ---- */

typedef struct TVgViewerProjection {
    float xScale, xOffset, yScale, yOffset;
    TVgMatrix4x4 worldToFrustum;
    TVgMatrix4x4 frustumToWorld;
} TVgViewerProjection;

typedef struct TVgViewerRay {
    TVgPoint3D origin;
    TVgVector3D direction;
} TVgViewerRay;

bool pvProjection_Init(TVgWinViewer *viewer, TVgViewerProjection *projection);
void pvProjection_WindowToWorld(const TVgViewerProjection *projection, const TVgPoint2D &windowPoint, float depth,
                                TVgPoint3D *worldPoint);
void pvProjection_WindowRay(const TVgViewerProjection *projection, const TVgPoint2D &windowPoint, TVgViewerRay *ray);
bool pvProjection_RayPlane(TVgWinViewer *viewer, const TVgPoint3D &planePoint, const TVgVector3D &planeNormal,
                           const TVgPoint2D &windowPoint, TVgPoint3D *result);
bool pvProjection_RaySphere(TVgWinViewer *viewer, const TVgPoint3D &centre, float radius, uint32_t *selector,
                            const TVgPoint3D *reference, const TVgPoint2D &windowPoint, TVgPoint3D *result);
void pvCamera_GetFrame(const TVgPoint3D &location, const TVgPoint3D &pointOfInterest, const TVgVector3D &upVector,
                       TVgVector3D *orthoUp, TVgVector3D *right, TVgVector3D *back, float *distance);
void pvCamera_GetOrbitMatrix(const TVgViewAngleAspectCameraData &data, const TVgPoint3D &centre, TVgMatrix4x4 *inverse,
                             TVgMatrix4x4 *matrix);
bool pvPick_Run(TVgWinViewer *viewer, TVgViewerPoint point);
uint32_t pvPick_ModelPoint(TVgWinViewer *viewer, TVgViewerPoint point, TVgPoint3D *worldPoint);

/* ---- Tracking and cursors ---- */

bool pvCursor_Set(TVgViewerCursor kind);
bool pvKeyboard_ShiftDown(void);
bool pvMouse_Down(TVgWinViewer *viewer, int32_t x, int32_t y);
bool pvMouse_Move(TVgWinViewer *viewer, int32_t x, int32_t y);
bool pvMouse_Up(TVgWinViewer *viewer, int32_t x, int32_t y);
bool pvTracking_AdjustCursor(TVgWinViewer *viewer, TVgViewerPoint point);
bool pvTracking_ModeCursor(TVgWinViewer *viewer);
bool pvTracking_ArrowKey(TVgWinViewer *viewer, uint32_t code, int32_t step);

/* ---- Control strip ---- */

void pvControlStrip_SetVisible(TVgWinViewer *viewer, uint32_t flags, bool show);
LRESULT pvControlStrip_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND pvControlStrip_GetWindow(TVgWinViewer *viewer);
bool pvControlStrip_GetMinimumSize(TVgWinViewer *viewer, uint32_t *width, uint32_t *height);
bool pvControlStrip_GetButtonRect(TVgWinViewer *viewer, uint32_t flag, RECT *rect);
bool pvControlStrip_SetCurrentButton(TVgWinViewer *viewer, uint32_t flag);
bool pvControlStrip_CameraMenu(TVgWinViewer *viewer, TVgViewerPoint point);
bool pvControlStrip_CameraCommand(TVgWinViewer *viewer, uint32_t command);

/* ---- Undo, edit menu and clipboard ---- */

bool pvUndo_GetString(TVgWinViewer *viewer, char *buffer, uint32_t size, uint32_t *length);
void pvEdit_ContextMenu(TVgWinViewer *viewer, int32_t x, int32_t y);
/* The edit menu's items set again while it is open (WM_INITMENUPOPUP):
 * Paste as the clipboard allows, the others as the model does. */
void pvEdit_InitMenu(TVgWinViewer *viewer, HMENU menu);
bool pvClipboard_CanPaste(TVgWinViewer *viewer);
bool pvClipboard_HasFormat(UINT format);
TVgViewerScene *pvClipboard_ReadModel(TVgWinViewer *viewer);
bool pvClipboard_Copy(TVgWinViewer *viewer);
bool pvClipboard_WriteModel(TVgWinViewer *viewer);

/* ---- Dropped files and shortcuts ---- */

void pvDrop_Files(TVgWinViewer *viewer, HDROP drop);
bool pvFile_IsShortcut(const char *path);
/* `path` is a buffer of ZP_MAX_PATH bytes; it keeps the shortcut's path
 * unless the target fits it whole. */
bool pvFile_ResolveShortcut(HWND window, char *path);

/* ---- Element classes ---- */

bool pvElements_Register(void);
bool pvElements_Unregister(void);
bool pvCamera_GetName(TVgObject camera, char *buffer);
bool pvModel_GetDirectionElement(TVgObject object, TVgElementType type, TVgVector3D *vector);
bool pvModel_GetUpVector(TVgObject object, TVgVector3D *vector);
bool pvModel_GetForwardDirection(TVgObject object, TVgVector3D *vector);

/* Releases an object reference held in a field and clears the field. */
static inline void pvObject_Release(TVgObject *object) {
    if (*object) {
        VgObject_Dispose(*object);
        *object = NULL;
    }
}

#endif
