/*
 * How the viewer frames its model: the model's bounding box through a view
 * of its own, the model centre and orbit sphere, fit to view, the six
 * standard views, the aspect ratio of the content, the near and far planes
 * fitted around the model before each picture, and the rotation circle.
 */
#include "ViewerPrivate.h"

#include <float.h>
#include <math.h>

namespace {

// Computes the model's bounding box and derives cameras, orbit and clipping planes from it.
// pvModel_GetBoundingBox measures through a private view kept in the viewer; pvBox_GetCenter then
// yields the centre and widens a box that is only a point. Fit to view and the standard views
// place a camera at a multiple of the box diagonal from that centre and get the field of view from
// the depth range. pvCamera_FitRange only moves the near and far planes of camera data it is
// given. Cameras returned from here belong to the caller, who disposes them.
const double kFitFactor = 1.1428571428571428; /* 8/7 */
const double kStandardFactor = 1.3333333333333333; /* 4/3 */
const float kFovFactor = 1.25f;
const float kPointWidening = 0.0001f;
const float kRangeMargin = 2.05f;
const float kMinimumHither = 0.001f;
const float kCircleStep = 0.2617994f; /* pi / 12 */

// A zero diagonal would put the camera on the centre itself, so 1 stands in for it. This can
// happen even after pvBox_GetCenter widened the box: near coordinate 10000 a float can't hold a
// change of 0.0001.
float iBox_Diagonal(const TVgBoundingBox &box) {
    float diagonal = VgPoint3D_Distance(&box.max, &box.min);
    return diagonal == 0.0f ? 1.0f : diagonal;
}

/* 1.25 times the angle under which half the depth range is seen, through
 * degrees as the viewer has always computed it. */
float iFov_ForRange(float half, float hither) {
    // With half equal to hither the angle is 45 degrees, widened to 56.25, about 0.98 radians.
    double degrees = atan(half / hither) * 180.0 / 3.1415926535898;
    return kFovFactor * (float)(degrees * 3.1415927f / 180.0);
}

TVgVector3D iVector_Cross(const TVgVector3D &a, const TVgVector3D &b) {
    TVgVector3D result;
    VgVector3D_Cross(&a, &b, &result);
    return result;
}

// Scale is a distance only if direction has unit length; a negative scale goes the opposite way.
TVgPoint3D iPoint_Along(const TVgPoint3D &point, const TVgVector3D &direction, float scale) {
    TVgVector3D step;
    VgVector3D_Scale(&direction, scale, &step);
    TVgPoint3D result;
    VgPoint3D_Vector3D_Add(&point, &step, &result);
    return result;
}

}  // namespace

// The tolerance is absolute. From 1 upward neighbouring floats are at least FLT_EPSILON apart, so
// there only identical values pass.
bool pvFloat_NearlyEqual(float a, float b) { return fabsf(a - b) < FLT_EPSILON; }

// Stores the view in the viewer only when renderer and camera are both in place; after a failure
// boundsView stays unset and the next call tries again.
bool pvModel_NewBoundsView(TVgWinViewer *viewer) {
    TVgObject view = VgView_New();
    if (!view) return false;
    TVgViewAngleAspectCameraData data{};
    data.cameraData.placement = TVgCameraPlacement{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    data.cameraData.range = TVgCameraRange{0.5f, 1.5f};
    data.cameraData.viewPort = TVgCameraViewPort{{-1.0f, 1.0f}, 2.0f, 2.0f};
    data.fov = 0.17453292f;
    data.aspectRatioXToY = 1.0f;
    TVgObject camera = NULL;
    bool made = VgView_SetRendererByType(view, 'gnrr') == kVgSuccess &&
                (camera = VgViewAngleAspectCamera_New(&data)) != NULL && VgView_SetCamera(view, camera) == kVgSuccess;
    // Runs on success and failure alike, since the reference made here is given up either way. The
    // pointer is still NULL if setting the renderer failed first.
    if (camera) VgObject_Dispose(camera);
    if (!made) {
        VgObject_Dispose(view);
        return false;
    }
    viewer->boundsView = view;
    return true;
}

// The bounds view is made on first use and kept for later calls. The box should be used only when
// the result is true.
bool pvModel_GetBoundingBox(TVgWinViewer *viewer, TVgObject group, TVgBoundingBox *box) {
    if (!group || !box) return false;
    if (!viewer->boundsView && !pvModel_NewBoundsView(viewer)) return false;
    TVgObject view = viewer->boundsView;
    if (VgView_StartBoundingBox(view, kVgComputeBoundsExact) != kVgSuccess) return false;
    TVgViewStatus status;
    // The view may ask for several passes, so the group is submitted again for as long as it
    // answers retraverse. A failed submit cancels the pass, yet the end call still follows to
    // fetch the status that ends the loop.
    do {
        if (VgDisplayGroup_Submit(group, view) != kVgSuccess) VgView_Cancel(view);
        status = VgView_EndBoundingBox(view, box);
    } while (status == kVgViewStatusRetraverse);
    return status == kVgViewStatusDone;
}

// May change the caller's box: if all three extents are practically zero, each side moves out by
// 0.0001, which gives a single point some size. A flat or line-shaped box is left alone.
void pvBox_GetCenter(TVgBoundingBox *box, TVgPoint3D *centre) {
    if (box->max.x - box->min.x <= FLT_EPSILON && box->max.y - box->min.y <= FLT_EPSILON &&
        box->max.z - box->min.z <= FLT_EPSILON) {
        box->min = TVgPoint3D{box->min.x - kPointWidening, box->min.y - kPointWidening, box->min.z - kPointWidening};
        box->max = TVgPoint3D{box->max.x + kPointWidening, box->max.y + kPointWidening, box->max.z + kPointWidening};
    }
    *centre = TVgPoint3D{(box->min.x + box->max.x) / 2.0f, (box->min.y + box->max.y) / 2.0f,
                         (box->min.z + box->max.z) / 2.0f};
}

// Needs modelCentre and modelBox to be up to date. The radius reaches from the centre to a corner,
// so a box from -1 to 1 on each axis gives about 1.73.
void pvModel_SetOrbit(TVgWinViewer *viewer) {
    viewer->orbitCentre = viewer->modelCentre;
    viewer->orbitRadius = VgPoint3D_Distance(&viewer->orbitCentre, &viewer->modelBox.min);
}

// Keeps the side from which the camera sees the model and changes its distance, target, range and
// field of view. The up vector and aspect ratio stay as they were.
TVgObject pvCamera_FitToView(TVgWinViewer *viewer) {
    TVgViewerScene *scene = viewer->scene;
    if (!scene || !scene->model || !scene->view || pvViewer_GetContentHeight(viewer) == 0) return NULL;
    TVgBoundingBox box;
    if (!pvModel_GetBoundingBox(viewer, scene->model, &box)) return NULL;
    TVgObject camera = NULL;
    if (VgView_GetCamera(scene->view, &camera) != kVgSuccess || !camera) return NULL;
    TVgPoint3D centre;
    pvBox_GetCenter(&box, &centre);
    TVgViewAngleAspectCameraData data;
    // A camera whose data can't be read this way is returned unchanged, and the caller still has
    // to dispose it.
    if (VgViewAngleAspectCamera_GetData(camera, &data) != kVgSuccess) return camera;
    TVgVector3D direction;
    VgPoint3D_Subtract(&data.cameraData.placement.cameraLocation, &centre, &direction);
    VgVector3D_Normalize(&direction, &direction);
    // A diagonal of 7 gives d = 8: the camera stands 8 from the centre, with hither 4 and yon 12.
    // Half the depth then equals hither, so the field of view comes to about 0.98 radians whatever
    // the model's size.
    float d = (float)(iBox_Diagonal(box) * kFitFactor);
    data.cameraData.placement.cameraLocation = iPoint_Along(centre, direction, d);
    data.cameraData.placement.pointOfInterest = centre;
    float distance = VgPoint3D_Distance(&centre, &data.cameraData.placement.cameraLocation);
    float half = d / 2.0f;
    data.cameraData.range.hither = fabsf(distance - half);
    data.cameraData.range.yon = distance + half;
    data.fov = iFov_ForRange(half, data.cameraData.range.hither);
    VgViewAngleAspectCamera_SetData(camera, &data);
    return camera;
}

// Builds a new camera and leaves the view's own alone; the caller installs it. The model's forward
// and up directions are used where it has them, otherwise +z and +y.
TVgObject pvCamera_NewStandardView(TVgWinViewer *viewer, uint32_t viewNumber) {
    TVgViewerScene *scene = viewer->scene;
    int32_t height = pvViewer_GetContentHeight(viewer);
    if (!scene || !scene->model || height == 0) return NULL;
    if (viewNumber < 2 || viewNumber > 7) return NULL;
    float aspect = (float)pvViewer_GetContentWidth(viewer) / (float)height;
    TVgBoundingBox box;
    if (!pvModel_GetBoundingBox(viewer, scene->model, &box)) return NULL;
    TVgPoint3D centre;
    pvBox_GetCenter(&box, &centre);
    float r = (float)(iBox_Diagonal(box) * kStandardFactor);
    TVgVector3D forward{0.0f, 0.0f, 1.0f}, up{0.0f, 1.0f, 0.0f};
    bool hasForward = pvModel_GetForwardDirection(scene->model, &forward);
    bool hasUp = pvModel_GetUpVector(scene->model, &up);
    if (hasForward) {
        VgVector3D_Normalize(&forward, &forward);
        if (!hasUp) up = iVector_Cross(forward, up);
    }
    // With unit axes and a diagonal of 3, r is 4 and the camera stands 8 away. The range is then 6
    // to 10 and the field of view about 0.40 radians.
    float s = 2.0f * r;
    TVgPoint3D location;
    TVgVector3D negForward{-forward.x, -forward.y, -forward.z};
    // Views 2 and 3 look from either end of the forward axis, 4 and 5 from the two sides. With the
    // default axes, 4 lies towards -x and 5 towards +x.
    switch (viewNumber) {
        case 2: location = iPoint_Along(centre, forward, s); break;
        case 3: location = iPoint_Along(centre, forward, -s); break;
        case 4: location = iPoint_Along(centre, iVector_Cross(forward, up), s); break;
        case 5: location = iPoint_Along(centre, iVector_Cross(up, forward), s); break;
        case 6:
            // Looking along the up axis, the old up vector would be parallel to the line of sight
            // and fix no orientation, so the reversed forward direction replaces it.
            location = iPoint_Along(centre, up, s);
            up = negForward;
            break;
        default:
            location = iPoint_Along(centre, up, -s);
            up = negForward;
            break;
    }
    // Depends on the undo kinds following kVgViewerUndoFront in the order of the view numbers:
    // view 7 gives the front kind plus 5. The checks above return before this, so a refused view
    // leaves the kind unchanged.
    viewer->undoKind = (TVgViewerUndoKind)(kVgViewerUndoFront + (viewNumber - 2));
    float distance = VgPoint3D_Distance(&centre, &location);
    float half = r / 2.0f;
    TVgViewAngleAspectCameraData data{};
    data.cameraData.range.hither = distance - half;
    data.cameraData.range.yon = distance + half;
    data.fov = iFov_ForRange(half, data.cameraData.range.hither);
    VgVector3D_Normalize(&up, &up);
    data.cameraData.placement = TVgCameraPlacement{location, centre, up};
    data.cameraData.viewPort = TVgCameraViewPort{{-1.0f, 1.0f}, 2.0f, 2.0f};
    data.aspectRatioXToY = aspect;
    return VgViewAngleAspectCamera_New(&data);
}

// A content area of 800 by 400 gives 2. Zero height is refused because it would be the divisor.
bool pvCamera_UpdateAspectRatio(TVgWinViewer *viewer, TVgObject camera) {
    int32_t height = pvViewer_GetContentHeight(viewer);
    if (!camera || height == 0) return false;
    return VgViewAngleAspectCamera_SetAspectRatio(camera, (float)pvViewer_GetContentWidth(viewer) / (float)height) ==
           kVgSuccess;
}

bool pvCamera_FitRange(TVgViewAngleAspectCameraData *data, TVgBoundingBox *box) {
    float *mins[3] = {&box->min.x, &box->min.y, &box->min.z};
    float *maxs[3] = {&box->max.x, &box->max.y, &box->max.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A flat axis is widened by 1 each way, in the caller's box too: a plane at z = 0 becomes
        // -1 to 1, which keeps the diagonal from being zero.
        if (pvFloat_NearlyEqual(*maxs[axis], *mins[axis])) {
            *mins[axis] -= 1.0f;
            *maxs[axis] += 1.0f;
        }
    }
    TVgPoint3D centre{(box->max.x + box->min.x) * 0.5f, (box->max.y + box->min.y) * 0.5f,
                      (box->max.z + box->min.z) * 0.5f};
    float diagonal = VgPoint3D_Distance(&box->min, &box->max);
    float distance = VgPoint3D_Distance(&data->cameraData.placement.cameraLocation, &centre);
    float margin = diagonal * kRangeMargin;
    float hither;
    // With diagonal 2 the margin is 4.1. From distance 10 the range is 5.9 to 14.1; from distance
    // 3 the subtraction goes negative, so hither becomes 0.002 and yon 7.1. Hither must stay above
    // zero for a perspective camera.
    if (distance <= diagonal) {
        hither = diagonal * kMinimumHither;
    } else {
        hither = distance - margin;
        if (hither < 0.0f) hither = diagonal * kMinimumHither;
    }
    float yon = margin + distance;
    data->cameraData.range.hither = hither;
    data->cameraData.range.yon = yon;
    // The range has already been written to data when this returns false, so the caller must check
    // the result before using it.
    return !pvFloat_NearlyEqual(hither, yon) && yon >= hither;
}

// Draws 24 lines of 15 degrees each, 23 in the loop and one to close. The axes need to be
// perpendicular unit vectors for a true circle of radius 1.
bool pvDraw_RotationCircle(TVgObject view, const TVgPoint3D &centre, const TVgVector3D &axisA,
                           const TVgVector3D &axisB) {
    TVgPoint3D first = iPoint_Along(centre, axisA, 1.0f);
    TVgPoint3D previous = first;
    float theta = kCircleStep;
    for (int i = 1; i < 24; ++i, theta += kCircleStep) {
        TVgPoint3D next = iPoint_Along(iPoint_Along(centre, axisA, cosf(theta)), axisB, sinf(theta));
        TVgLineData line{{{previous, NULL}, {next, NULL}}, NULL};
        if (VgLine_Submit(&line, view) != kVgSuccess) return false;
        previous = next;
    }
    // Ends on the stored first point instead of a computed one, so rounding in the summed angle
    // leaves no gap.
    TVgLineData closing{{{previous, NULL}, {first, NULL}}, NULL};
    return VgLine_Submit(&closing, view) == kVgSuccess;
}

/* ---- Exported camera views ---- */

TVgStatus VgWinViewerSetCameraView(TVgWinViewer *viewer, uint32_t viewNumber) {
    if (!viewer) return kVgFailure;
    TVgViewerHold hold(viewer);
    return pvViewer_SetStandardView(viewer, viewNumber) ? kVgSuccess : kVgFailure;
}

// View number 0 stands for restoring; the null check and the hold come from
// VgWinViewerSetCameraView.
TVgStatus VgWinViewerRestoreView(TVgWinViewer *viewer) { return VgWinViewerSetCameraView(viewer, 0); }
