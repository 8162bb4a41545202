/*
 * Camera tracking: the press, drag and release of the mouse in the content
 * area and the arrow keys move the view camera by the current mode (move
 * in and out, rotate about the model on a virtual sphere, zoom, pan); a
 * press on the badge swaps it for the control strip; and the cursor shows
 * what a drag would do.
 */
#include "ViewerPrivate.h"

#include <math.h>
#include <stdlib.h>

namespace {

const double kPi = 3.1415926535898;
// The base of the exponential drag used by dolly and zoom. Because a step is a fraction of the
// current distance, the same drag feels alike near the model and far from it.
const float kDollyBase = 0.991f;

TVgPoint2D iPoint_Window(TVgViewerPoint point) { return TVgPoint2D{(float)point.h, (float)point.v}; }

bool iViewer_Active(const TVgWinViewer *viewer) { return (viewer->flags & kVgViewerFlagActive) != 0; }

int32_t iClamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : (value > high ? high : value); }

/* 1 - 0.991^-dv: how far along the view axis one drag step of dv rows goes. */
float iDolly_Factor(int32_t dv) { return (float)(1.0 - pow((double)kDollyBase, (double)-dv)); }

/* The transform that moves by s along the frame's z axis, in world terms. */
void iOrbit_Along(const TVgViewAngleAspectCameraData &data, const TVgPoint3D &centre, float s, TVgMatrix4x4 *q) {
    TVgMatrix4x4 m, n, t;
    pvCamera_GetOrbitMatrix(data, centre, &n, &m);
    VgMatrix4x4_SetTranslate(&t, 0.0f, 0.0f, s);
    // The left factor applies first: n takes world points into the frame, t shifts them along z,
    // and m brings them back to the world. Swapping the factors would shift along a world axis
    // instead.
    VgMatrix4x4_Multiply(&n, &t, q);
    VgMatrix4x4_Multiply(q, &m, q);
}

// Moves a whole camera placement by q. The up vector goes through the vector transform, so
// translation does not touch it, and it is normalised again because a drag applies many small
// turns to the same data and rounding would build up.
void iPlacement_Transform(TVgCameraPlacement *placement, const TVgMatrix4x4 &q) {
    VgPoint3D_Transform(&placement->cameraLocation, &q, &placement->cameraLocation);
    VgPoint3D_Transform(&placement->pointOfInterest, &q, &placement->pointOfInterest);
    VgVector3D_Transform(&placement->upVector, &q, &placement->upVector);
    VgVector3D_Normalize(&placement->upVector, &placement->upVector);
}

// Keeps the camera outside the orbit sphere and within 100 radii of the model's centre, both ends
// excluded. With a radius of 2, distances between 2 and 200 pass; with a radius of 0, none does.
bool iOrbit_Allows(const TVgWinViewer *viewer, const TVgPoint3D &location) {
    float distance = VgPoint3D_Distance(&location, &viewer->modelCentre);
    return viewer->orbitRadius < distance && distance < 100.0f * viewer->orbitRadius;
}

// Slides the camera and its point of interest together along the view axis, leaving the field of
// view alone. A step that would break the distance limits is dropped whole, not shortened.
void pvTracking_Dolly(TVgWinViewer *viewer, TVgViewerPoint *delta, TVgViewAngleAspectCameraData *data) {
    // The clamp bounds one step: 50 rows give a factor of about -0.57 and -50 rows about 0.36.
    // Unclamped, 77 rows would already exceed the whole distance to the centre in a single step.
    delta->v = iClamp(delta->v, -50, 50);
    pvCursor_Set(kVgViewerCursorDolly);
    TVgCameraPlacement &placement = data->cameraData.placement;
    float s = VgPoint3D_Distance(&viewer->modelCentre, &placement.cameraLocation) * iDolly_Factor(delta->v);
    TVgMatrix4x4 q;
    iOrbit_Along(*data, viewer->modelCentre, s, &q);
    TVgPoint3D moved;
    VgPoint3D_Transform(&placement.cameraLocation, &q, &moved);
    if (!iOrbit_Allows(viewer, moved)) return;
    placement.cameraLocation = moved;
    VgPoint3D_Transform(&placement.pointOfInterest, &q, &placement.pointOfInterest);
}

// Moves the camera along the line to its point of interest and changes the field of view to make
// up for it, so that the plane through the model's centre keeps its size on screen while the
// perspective changes.
void pvTracking_Zoom(TVgWinViewer *viewer, TVgViewerPoint *delta, TVgViewAngleAspectCameraData *data) {
    pvCursor_Set(kVgViewerCursorZoom);
    TVgCameraPlacement &placement = data->cameraData.placement;
    TVgVector3D up, right, back, toCentre;
    float distance;
    pvCamera_GetFrame(placement.cameraLocation, placement.pointOfInterest, placement.upVector, &up, &right, &back,
                      &distance);
    VgPoint3D_Subtract(&placement.cameraLocation, &viewer->modelCentre, &toCentre);
    // Half the visible extent at the depth of the model's centre. It has to be taken before the
    // camera moves, since it is the quantity the new angle must preserve.
    float h = tanf(data->fov / 2.0f) * VgVector3D_Dot(&back, &toCentre);
    delta->v = iClamp(delta->v, -50, 50);
    float s = VgPoint3D_Distance(&placement.pointOfInterest, &placement.cameraLocation) * iDolly_Factor(delta->v);
    TVgMatrix4x4 q;
    iOrbit_Along(*data, placement.pointOfInterest, s, &q);
    TVgPoint3D moved;
    VgPoint3D_Transform(&placement.cameraLocation, &q, &moved);
    // The limits are measured from the model's centre, although the step was scaled by the
    // distance to the point of interest. A refused step leaves the angle unchanged too.
    if (!iOrbit_Allows(viewer, moved)) return;
    placement.cameraLocation = moved;
    VgPoint3D_Subtract(&moved, &viewer->modelCentre, &toCentre);
    float depth = VgVector3D_Dot(&back, &toCentre);
    // With an angle of 7.5 degrees at depth 45, h is about 2.95; halving the depth to 22.5 gives
    // about 14.9 degrees. At depth 0 the old angle stays, which avoids the division.
    if (depth != 0.0f) data->fov = 2.0f * atanf(h / depth);
    // Written as a negated test so that it catches NaN as well as negative angles; a plain "less
    // than 0" would let NaN through.
    if (!(data->fov >= 0.0f)) data->fov = 1.0f;
}

// Shifts the camera sideways so that the point picked at the press stays under the cursor. It
// relies on the point and window size that pvTracking_PanBegin stored in the track.
void pvTracking_Pan(TVgWinViewer *viewer, TVgViewerPoint *delta, TVgViewAngleAspectCameraData *data) {
    pvCursor_Set(kVgViewerCursorGrab);
    TVgViewerTrackData *track = viewer->track;
    TVgCameraPlacement &placement = data->cameraData.placement;
    TVgVector3D up, right, back, toPan;
    float distance;
    pvCamera_GetFrame(placement.cameraLocation, placement.pointOfInterest, placement.upVector, &up, &right, &back,
                      &distance);
    VgPoint3D_Subtract(&placement.cameraLocation, &track->panPoint, &toPan);
    float depth = VgVector3D_Dot(&back, &toPan);
    float t = tanf(data->fov / 2.0f);
    float aspect = data->aspectRatioXToY, halfWidth, halfHeight;
    // The field of view spans the shorter side of the picture: the height when the aspect is 1 or
    // more, otherwise the width. The other side follows from the aspect.
    if (aspect >= 1.0f) {
        halfHeight = t * depth;
        halfWidth = halfHeight * aspect;
    } else {
        halfWidth = t * depth;
        halfHeight = halfWidth / aspect;
    }
    TVgVector3D across, upward, move;
    // Converts pixels to world units at the picked point's depth. With a half width of 2.95 and a
    // window 400 wide, 10 pixels to the right move the camera 0.15 units to the left, so the model
    // appears to go right.
    VgVector3D_Scale(&right, halfWidth * -2.0f / track->windowWidth * (float)delta->h, &across);
    // The row motion is negated because rows grow downwards while the up vector points upwards.
    VgVector3D_Scale(&up, halfHeight * -2.0f / track->windowHeight * (float)-delta->v, &upward);
    VgVector3D_Add(&across, &upward, &move);
    // Camera and point of interest get the same shift, which keeps the viewing direction and the
    // distance between them.
    VgPoint3D_Vector3D_Add(&placement.cameraLocation, &move, &placement.cameraLocation);
    VgPoint3D_Vector3D_Add(&placement.pointOfInterest, &move, &placement.pointOfInterest);
}

/* Where the ray under the last point meets the sphere or the grabbed plane. */
bool iRotate_Grab(TVgWinViewer *viewer, TVgPoint3D *point) {
    TVgViewerTrackData *track = viewer->track;
    TVgPoint2D windowPoint = iPoint_Window(viewer->lastPoint);
    // Sphere or plane was settled at the press and holds for the whole drag, so crossing the
    // circle's edge midway does not make the model jump.
    if (track->planeFlag)
        return pvProjection_RayPlane(viewer, viewer->modelCentre, track->planeNormal, windowPoint, point);
    return pvProjection_RaySphere(viewer, viewer->orbitCentre, viewer->orbitRadius, &track->rootSelector, NULL,
                                  windowPoint, point);
}

// Turns the camera about the orbit centre so that the grabbed spot follows the cursor.
// viewer->lastPoint must already hold the new mouse position, and pvTracking_RotateBegin must have
// filled the track.
void pvTracking_Rotate(TVgWinViewer *viewer, TVgObject camera, TVgViewAngleAspectCameraData *data) {
    TVgViewerTrackData *track = viewer->track;
    TVgPoint3D grabbed;
    if (!track->grabbed || !iRotate_Grab(viewer, &grabbed)) return;
    TVgVector3D v;
    VgPoint3D_Subtract(&grabbed, &viewer->orbitCentre, &v);
    VgVector3D_Normalize(&v, &v);
    TVgMatrix4x4 r, x;
    // The rotation runs from the new direction back to the old one, because it is the camera that
    // turns: the model then seems to move the opposite way, along with the cursor.
    VgMatrix4x4_SetRotateVectorToVector(&r, &v, &track->startDirection);
    // Shift the orbit centre to the origin, turn, and shift back; without the two translations the
    // camera would swing about the world's origin.
    VgMatrix4x4_Multiply(&track->toOrigin, &r, &x);
    VgMatrix4x4_Multiply(&x, &track->fromOrigin, &x);
    iPlacement_Transform(&data->cameraData.placement, x);
    // The camera must have its new placement before the second grab below, since the same pixel
    // meets a different world point once the camera has turned.
    VgViewAngleAspectCamera_SetData(camera, data);
    /* The next step turns by the motion since this one. */
    if (iRotate_Grab(viewer, &grabbed)) {
        VgPoint3D_Subtract(&grabbed, &viewer->orbitCentre, &track->startDirection);
        VgVector3D_Normalize(&track->startDirection, &track->startDirection);
    }
}

// Turns about one axis of the camera's frame at a time, through the model's centre. It uses the
// motion alone and needs no grabbed point, so it serves Shift drags and the arrow keys.
void pvTracking_RotateConstrained(TVgWinViewer *viewer, TVgViewerPoint *delta, TVgViewAngleAspectCameraData *data) {
    float half = (float)pvViewer_GetContentWidth(viewer) * 0.5f;
    pvCursor_Set(kVgViewerCursorMove);
    TVgMatrix4x4 m, n;
    pvCamera_GetOrbitMatrix(*data, viewer->modelCentre, &n, &m);
    /* One axis at a time: the smaller motion goes, and of two equal ones dh. */
    if (delta->v != 0 && delta->h != 0) {
        if (abs(delta->v) < abs(delta->h))
            delta->v = 0;
        else
            delta->h = 0;
    }
    // Half the content's width stands for 90 degrees in both directions: with a content 400 wide,
    // 100 pixels give 100 / 200 * -90, or -45 degrees, turned into radians here. The caller has
    // already refused an empty content, so half is not 0.
    float ax = (float)((double)delta->v / half * -90.0 * kPi / 180.0);
    float ay = (float)((double)delta->h / half * -90.0 * kPi / 180.0);
    TVgMatrix4x4 rx, ry, a, q;
    VgMatrix4x4_SetRotate_X(&rx, ax);
    VgMatrix4x4_SetRotate_Y(&ry, ay);
    // One of the two angles is 0 by now, so the order of these factors makes no difference.
    VgMatrix4x4_Multiply(&ry, &rx, &a);
    VgMatrix4x4_Multiply(&n, &a, &q);
    VgMatrix4x4_Multiply(&q, &m, &q);
    iPlacement_Transform(&data->cameraData.placement, q);
}

bool pvTracking_PanBegin(TVgWinViewer *viewer) {
    TVgViewerTrackData *track = viewer->track;
    // When the press misses the model, the world's origin sets the depth at which the pan keeps
    // pace with the cursor.
    if (!pvPick_ModelPoint(viewer, viewer->lastPoint, &track->panPoint)) track->panPoint = TVgPoint3D{0, 0, 0};
    track->windowWidth = (float)pvViewer_GetContentWidth(viewer);
    track->windowHeight = (float)pvViewer_GetContentHeight(viewer);
    return true;
}

// Records what the press took hold of: a point on the orbit sphere, or, when the ray misses it, a
// point on the plane through the model's centre that faces the camera. It returns true even when
// nothing was grabbed; the cleared grabbed flag then stops pvTracking_Rotate.
bool pvTracking_RotateBegin(TVgWinViewer *viewer, TVgViewAngleAspectCameraData *data) {
    TVgViewerTrackData *track = viewer->track;
    // The track is reused from one drag to the next, so the choices of the previous drag have to
    // be cleared.
    track->planeFlag = 0;
    track->rootSelector = 0;
    pvDraw_WithCameraFit(viewer, kVgViewerDrawCircle);
    TVgPoint3D grabbed;
    track->grabbed = 1;
    if (pvProjection_RaySphere(viewer, viewer->orbitCentre, viewer->orbitRadius, &track->rootSelector, NULL,
                               iPoint_Window(viewer->lastPoint), &grabbed)) {
        pvCursor_Set(kVgViewerCursorGrab);
    } else {
        pvCursor_Set(kVgViewerCursorRotate);
        VgPoint3D_Subtract(&viewer->modelCentre, &data->cameraData.placement.cameraLocation, &track->planeNormal);
        track->planeFlag = 1;
        /* A ray along the plane, or an empty content, grabs nothing: the
         * drag then turns nothing. */
        if (!pvProjection_RayPlane(viewer, viewer->modelCentre, track->planeNormal, iPoint_Window(viewer->lastPoint),
                                   &grabbed)) {
            track->grabbed = 0;
        }
    }
    if (track->grabbed) {
        // The direction is measured from the orbit centre for sphere and plane alike, so
        // pvTracking_Rotate can treat both the same way.
        VgPoint3D_Subtract(&grabbed, &viewer->orbitCentre, &track->startDirection);
        VgVector3D_Normalize(&track->startDirection, &track->startDirection);
    }
    const TVgPoint3D &c = viewer->orbitCentre;
    VgMatrix4x4_SetTranslate(&track->toOrigin, -c.x, -c.y, -c.z);
    VgMatrix4x4_SetTranslate(&track->fromOrigin, c.x, c.y, c.z);
    return true;
}

/* Nothing is tracked over an empty content: no pixel of it shows the scene. */
bool pvTracking_Begin(TVgWinViewer *viewer, TVgObject, TVgViewAngleAspectCameraData *data) {
    if (pvViewer_GetContentWidth(viewer) <= 0 || pvViewer_GetContentHeight(viewer) <= 0) return false;
    // Allocated at the first drag and kept for later ones.
    if (!viewer->track && !(viewer->track = static_cast<TVgViewerTrackData *>(calloc(1, sizeof(TVgViewerTrackData)))))
        return false;
    // Saves the camera before anything moves, so one undo takes back the whole drag, or one key
    // press.
    viewer->undoCamera = *data;
    viewer->track->redrawFlags = 0;
    if (viewer->mode == kVgViewerModePan) return pvTracking_PanBegin(viewer);
    // Dolly, zoom and constrained rotation work from the motion alone and have nothing to prepare.
    if (viewer->mode != kVgViewerModeRotate || (viewer->state & kVgViewerStateConstrained)) return true;
    bool begun = pvTracking_RotateBegin(viewer, data);
    viewer->track->redrawFlags = kVgViewerDrawCircle;
    return begun;
}

// Applies one step of motion: it picks the mode's operation, writes the changed data to the
// camera, marks the viewer undoable and redraws. The data carries over between calls, so steps add
// up.
bool pvTracking_Continue(TVgWinViewer *viewer, TVgObject camera, TVgViewAngleAspectCameraData *data,
                         TVgViewerPoint delta) {
    /* A track that could not begin moves nothing. */
    if (!viewer->track || pvViewer_GetContentWidth(viewer) <= 0 || pvViewer_GetContentHeight(viewer) <= 0)
        return false;
    // Shift is read anew at each mouse step, so it can switch constrained rotation on or off in
    // mid-drag. Arrow keys set the flag themselves and must not have it overwritten here.
    if (!(viewer->state & kVgViewerStateKeyTracking)) {
        if (pvKeyboard_ShiftDown())
            viewer->state |= kVgViewerStateConstrained;
        else
            viewer->state &= ~(uint32_t)kVgViewerStateConstrained;
    }
    if (viewer->mode == kVgViewerModeRotate && (viewer->state & kVgViewerStateConstrained)) {
        pvTracking_RotateConstrained(viewer, &delta, data);
    } else {
        switch (viewer->mode) {
            case kVgViewerModeDolly: pvTracking_Dolly(viewer, &delta, data); break;
            case kVgViewerModeRotate: pvTracking_Rotate(viewer, camera, data); break;
            case kVgViewerModeZoom: pvTracking_Zoom(viewer, &delta, data); break;
            case kVgViewerModePan: pvTracking_Pan(viewer, &delta, data); break;
            default: break;
        }
    }
    VgViewAngleAspectCamera_SetData(camera, data);
    pvViewer_MarkUndoable(viewer);
    // Modes up to pan double as their own undo kinds; any other mode is recorded as a general
    // camera change.
    viewer->undoKind = viewer->mode <= kVgViewerModePan ? viewer->mode : (TVgViewerUndoKind)kVgViewerUndoCamera;
    pvDraw_WithCameraFit(viewer, viewer->track ? viewer->track->redrawFlags : 0);
    return true;
}

bool pvTracking_End(TVgWinViewer *viewer) {
    // Cleared before the last draw, so that the rotation circle is not carried past the end of the
    // drag.
    if (viewer->track) viewer->track->redrawFlags = 0;
    return pvDraw_WithCameraFit(viewer, pvDraw_EditFlags(viewer));
}

// Runs a complete drag of one step: begin, continue and end. True means that there was a camera
// and a motion to try, not that the camera moved, since the result of the steps is not passed on.
bool pvTracking_Nudge(TVgWinViewer *viewer, TVgViewerPoint delta) {
    TVgViewerScene *scene = viewer->scene;
    if (!scene || !scene->view || !scene->model || (delta.v == 0 && delta.h == 0)) return false;
    TVgObject camera = NULL;
    if (VgView_GetCamera(scene->view, &camera) != kVgSuccess || !camera) return false;
    TVgViewAngleAspectCameraData data;
    if (VgViewAngleAspectCamera_GetData(camera, &data) == kVgSuccess && pvTracking_Begin(viewer, camera, &data)) {
        pvTracking_Continue(viewer, camera, &data, delta);
        pvTracking_End(viewer);
    }
    VgObject_Dispose(camera);
    return true;
}

}  // namespace

// The high bit tells whether the key is down at this moment; the other bits are ignored.
bool pvKeyboard_ShiftDown(void) { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }

bool pvCursor_Set(TVgViewerCursor kind) {
    HCURSOR cursor = NULL;
    switch (kind) {
        case kVgViewerCursorArrow: cursor = LoadCursorA(NULL, IDC_ARROW); break;
        case kVgViewerCursorMove: cursor = LoadCursorA(NULL, IDC_SIZEALL); break;
        case kVgViewerCursorRotate:
            cursor = LoadCursorA(pvLibrary_Module(), MAKEINTRESOURCEA(kVgViewerCursorRing));
            break;
        case kVgViewerCursorDolly:
        case kVgViewerCursorZoom:
            cursor = LoadCursorA(pvLibrary_Module(), MAKEINTRESOURCEA(kVgViewerCursorUpDown));
            break;
        case kVgViewerCursorGrab:
            cursor = LoadCursorA(pvLibrary_Module(), MAKEINTRESOURCEA(kVgViewerCursorHand));
            break;
        // An unlisted kind leaves the present cursor in place and still counts as success.
        default: return true;
    }
    SetCursor(cursor);
    return true;
}

bool pvMouse_Down(TVgWinViewer *viewer, int32_t x, int32_t y) {
    if (!iViewer_Active(viewer)) return false;
    if (!viewer->mouseTrack &&
        !(viewer->mouseTrack = static_cast<TVgViewerMouseTrack *>(calloc(1, sizeof(TVgViewerMouseTrack)))))
        return false;
    // Set before the later checks, so the matching release is handled even when this press ends up
    // tracking nothing.
    viewer->state |= kVgViewerStateButtonDown;
    viewer->lastPoint = TVgViewerPoint{y, x};
    TVgViewerRect badge;
    pvViewer_GetBadgeRect(viewer, &badge);
    if ((viewer->flags & kVgViewerFlagShowBadge) && pvRect_ContainsPoint(badge, viewer->lastPoint)) {
        // State 0 marks a press on the badge, and pvMouse_Up acts on it; state 2, set below, marks
        // a press in the content.
        viewer->trackingState = 0;
        return true;
    }
    if (viewer->mode == kVgViewerModeNone || !pvRect_ContainsPoint(viewer->content, viewer->lastPoint)) return false;
    viewer->trackingState = 2;
    TVgViewerScene *scene = viewer->scene;
    if (!scene || !scene->view || !scene->model) return false;
    TVgViewerMouseTrack *track = viewer->mouseTrack;
    // Drops a camera still held from an earlier press whose release did not arrive.
    pvObject_Release(&track->camera);
    if (VgView_GetCamera(scene->view, &track->camera) != kVgSuccess || !track->camera) return false;
    VgViewAngleAspectCamera_GetData(track->camera, &track->data);
    return pvTracking_Begin(viewer, track->camera, &track->data);
}

bool pvMouse_Move(TVgWinViewer *viewer, int32_t x, int32_t y) {
    if (!iViewer_Active(viewer) || viewer->mode == kVgViewerModeNone || !viewer->mouseTrack) return false;
    TVgViewerPoint delta{y - viewer->lastPoint.v, x - viewer->lastPoint.h};
    // Updated after the delta is taken and before the step runs, because free rotation reads its
    // position from lastPoint rather than from the delta.
    viewer->lastPoint = TVgViewerPoint{y, x};
    TVgViewerMouseTrack *track = viewer->mouseTrack;
    if (viewer->trackingState == 2 && track->camera) pvTracking_Continue(viewer, track->camera, &track->data, delta);
    return true;
}

bool pvMouse_Up(TVgWinViewer *viewer, int32_t x, int32_t y) {
    if (!iViewer_Active(viewer) || !(viewer->state & kVgViewerStateButtonDown)) return false;
    viewer->state &= ~(uint32_t)kVgViewerStateButtonDown;
    if (!viewer->mouseTrack) return false;
    pvObject_Release(&viewer->mouseTrack->camera);
    viewer->lastPoint = TVgViewerPoint{y, x};
    if (viewer->trackingState == 3) return true;
    if (viewer->trackingState != 0) {
        if (viewer->mode == kVgViewerModeNone) return false;
        // A drag let go outside the content still gets its final redraw, but the call answers
        // false.
        if (!pvRect_ContainsPoint(viewer->content, viewer->lastPoint)) {
            pvTracking_End(viewer);
            return false;
        }
        if (viewer->trackingState == 2) {
            viewer->state &= ~(uint32_t)kVgViewerStateConstrained;
            pvTracking_End(viewer);
            pvDraw_Badge(viewer);
        }
        return true;
    }
    // What remains is a press that began on the badge: the badge goes, the control strip appears,
    // the picture is redrawn and the owner is notified.
    viewer->flags &= ~(uint32_t)kVgViewerFlagShowBadge;
    pvViewer_SetFlags(viewer, viewer->flags | kVgViewerFlagControlStrip);
    pvDraw_WithCameraFit(viewer, pvDraw_DefaultFlags(viewer));
    pvNotify_BadgeHit(viewer);
    // Leaves the badge state behind, so that a later release is not taken for another badge hit.
    viewer->trackingState = 2;
    return true;
}

bool pvTracking_ModeCursor(TVgWinViewer *viewer) {
    switch (viewer->mode) {
        case kVgViewerModeRotate: {
            if (viewer->state & kVgViewerStateConstrained) return pvCursor_Set(kVgViewerCursorMove);
            // A local selector keeps this hover test from disturbing the one stored in the track
            // for a drag.
            uint32_t selector = 0;
            TVgPoint3D point;
            bool meets = pvProjection_RaySphere(viewer, viewer->orbitCentre, viewer->orbitRadius, &selector, NULL,
                                                iPoint_Window(viewer->lastPoint), &point);
            return pvCursor_Set(meets ? kVgViewerCursorMove : kVgViewerCursorRotate);
        }
        case kVgViewerModeDolly: return pvCursor_Set(kVgViewerCursorDolly);
        case kVgViewerModeZoom: return pvCursor_Set(kVgViewerCursorZoom);
        case kVgViewerModePan: return pvCursor_Set(kVgViewerCursorMove);
        default: return false;
    }
}

bool pvTracking_AdjustCursor(TVgWinViewer *viewer, TVgViewerPoint point) {
    if (!iViewer_Active(viewer) || viewer->mode == kVgViewerModeNone || (viewer->state & kVgViewerStateReading))
        return false;
    // Stored before the cursor is chosen, because pvTracking_ModeCursor tests lastPoint against
    // the orbit sphere.
    viewer->lastPoint = point;
    if (pvRect_ContainsPoint(viewer->content, point) && (viewer->state & kVgViewerStateHasModel)) {
        // The flag set while hovering also matters at the next press: pvTracking_Begin reads it to
        // decide whether a rotation needs a grabbed point.
        if (pvKeyboard_ShiftDown())
            viewer->state |= kVgViewerStateConstrained;
        else
            viewer->state &= ~(uint32_t)kVgViewerStateConstrained;
        TVgViewerRect badge;
        pvViewer_GetBadgeRect(viewer, &badge);
        if (!(viewer->flags & kVgViewerFlagShowBadge) || !pvRect_ContainsPoint(badge, point))
            return pvTracking_ModeCursor(viewer);
    }
    pvCursor_Set(kVgViewerCursorArrow);
    return true;
}

// Turns a key code into a motion of step pixels: 28 and 29 go left and right, 30 and 31 up and
// down. In rotate mode with a content 400 wide, a step of 5 turns the camera by 5 / 200 * 90, or
// 2.25 degrees.
bool pvTracking_ArrowKey(TVgWinViewer *viewer, uint32_t code, int32_t step) {
    TVgViewerPoint delta;
    switch (code) {
        case 28: delta = TVgViewerPoint{0, -step}; break;
        case 29: delta = TVgViewerPoint{0, step}; break;
        case 30: delta = TVgViewerPoint{-step, 0}; break;
        case 31: delta = TVgViewerPoint{step, 0}; break;
        default: return false;
    }
    // The first flag makes a rotation run about one axis, and the second keeps pvTracking_Continue
    // from replacing it with the state of Shift. Both are cleared again straight after the nudge.
    viewer->state |= kVgViewerStateConstrained | kVgViewerStateKeyTracking;
    bool nudged = pvTracking_Nudge(viewer, delta);
    viewer->state &= ~(uint32_t)(kVgViewerStateConstrained | kVgViewerStateKeyTracking);
    // The remembered point moves along with the key's motion, whether or not the nudge did
    // anything.
    viewer->lastPoint.v += delta.v;
    viewer->lastPoint.h += delta.h;
    return nudged;
}

/* ---- Exported tracking ---- */

TVgStatus VgWinViewerMouseDown(TVgWinViewer *viewer, int32_t x, int32_t y) {
    TVgViewerHold hold(viewer);
    return viewer && pvMouse_Down(viewer, x, y) ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerContinueTracking(TVgWinViewer *viewer, int32_t x, int32_t y) {
    TVgViewerHold hold(viewer);
    return viewer && pvMouse_Move(viewer, x, y) ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerMouseUp(TVgWinViewer *viewer, int32_t x, int32_t y) {
    TVgViewerHold hold(viewer);
    return viewer && pvMouse_Up(viewer, x, y) ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerAdjustCursor(TVgWinViewer *viewer, int32_t x, int32_t y) {
    // Points hold the row first, hence the swapped order of x and y.
    return viewer && pvTracking_AdjustCursor(viewer, TVgViewerPoint{y, x}) ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerCursorChanged(TVgWinViewer *viewer) { return viewer && pvCursor_Set(0) ? kVgSuccess : kVgFailure; }
