/*
 * Between window pixels and the scene: the projection of the content
 * rectangle through the view camera, the world ray under a pixel, where it
 * meets a plane or the orbit sphere, the frame of a camera, the orbit
 * matrix about a point, and the model point under a pixel.
 */
#include "ViewerPrivate.h"

#include <math.h>

namespace {

// The direction is not of unit length, so t counts near-to-far spans rather than world distance: 0
// gives the near point, 1 the far point, and values outside that range extend the line both ways.
TVgPoint3D iRay_At(const TVgViewerRay &ray, float t) {
    TVgVector3D step;
    VgVector3D_Scale(&ray.direction, t, &step);
    TVgPoint3D point;
    VgPoint3D_Vector3D_Add(&ray.origin, &step, &point);
    return point;
}

}  // namespace

/* An empty content has no projection: no pixel of it maps into the scene. */
bool pvProjection_Init(TVgWinViewer *viewer, TVgViewerProjection *projection) {
    TVgObject camera = NULL;
    // The width and height become divisors below. Testing them before the camera is fetched also
    // means this early return has no reference to give back.
    if (pvViewer_GetContentWidth(viewer) <= 0 || pvViewer_GetContentHeight(viewer) <= 0) return false;
    if (!viewer->scene || VgView_GetCamera(viewer->scene->view, &camera) != kVgSuccess || !camera) return false;
    VgCamera_GetWorldToFrustum(camera, &projection->worldToFrustum);
    VgMatrix4x4_Invert(&projection->worldToFrustum, &projection->frustumToWorld);
    // VgView_GetCamera handed over a reference. Both matrices are already held by value in the
    // projection, so the camera can go now.
    VgObject_Dispose(camera);
    const TVgViewerRect &content = viewer->content;
    // Maps content left to -1 and right to +1. With left 0 and right 200 the scale is 0.01 and the
    // offset -1, so pixel 100 lands on 0.
    projection->xScale = 2.0f / (float)(content.right - content.left);
    projection->xOffset = -1.0f - projection->xScale * (float)content.left;
    // Top minus bottom is negative, which turns the downward window axis into the upward frustum
    // axis. With top 0 and bottom 100 the scale is -0.02 and the offset 1, so pixel 100 gives -1.
    projection->yScale = 2.0f / (float)(content.top - content.bottom);
    projection->yOffset = 1.0f - projection->yScale * (float)content.top;
    return true;
}

// Undoes the camera projection for one pixel at a chosen frustum depth, 0 being the near face and
// -1 the far one. The inverse matrix leaves a w other than 1 under perspective, so the result must
// be divided by it to become a plain point.
void pvProjection_WindowToWorld(const TVgViewerProjection *projection, const TVgPoint2D &windowPoint, float depth,
                                TVgPoint3D *worldPoint) {
    TVgRationalPoint4D frustum{windowPoint.x * projection->xScale + projection->xOffset,
                               windowPoint.y * projection->yScale + projection->yOffset, depth, 1.0f};
    TVgRationalPoint4D world;
    VgRationalPoint4D_Transform(&frustum, &projection->frustumToWorld, &world);
    VgRationalPoint4D_To3D(&world, worldPoint);
}

// Takes the ray from two unprojected points of the same pixel, so it works alike for any camera
// type. Callers must not assume a unit direction.
void pvProjection_WindowRay(const TVgViewerProjection *projection, const TVgPoint2D &windowPoint, TVgViewerRay *ray) {
    TVgPoint3D far;
    pvProjection_WindowToWorld(projection, windowPoint, 0.0f, &ray->origin);
    pvProjection_WindowToWorld(projection, windowPoint, -1.0f, &far);
    VgPoint3D_Subtract(&far, &ray->origin, &ray->direction);
}

// The normal may have any length, because it appears in both dot products and cancels. The result
// is written only when true is returned.
bool pvProjection_RayPlane(TVgWinViewer *viewer, const TVgPoint3D &planePoint, const TVgVector3D &planeNormal,
                           const TVgPoint2D &windowPoint, TVgPoint3D *result) {
    TVgViewerProjection projection;
    if (!pvProjection_Init(viewer, &projection)) return false;
    TVgViewerRay ray;
    pvProjection_WindowRay(&projection, windowPoint, &ray);
    /* A ray along the plane never meets it. */
    float along = VgVector3D_Dot(&ray.direction, &planeNormal);
    if (along == 0.0f) return false;
    TVgVector3D toPlane;
    VgPoint3D_Subtract(&planePoint, &ray.origin, &toPlane);
    // With 6 above and 3 below, t is 2: the hit lies two near-to-far spans from the origin. No
    // range is imposed, so a plane beyond the far face or behind the origin (negative t) answers
    // too.
    float t = VgVector3D_Dot(&toPlane, &planeNormal) / along;
    *result = iRay_At(ray, t);
    return true;
}

// The selector goes in and out. 0 asks for the nearer crossing, 2 asks for the one closest to the
// reference and is replaced by 0 or 1, and other values take the farther. A caller that passes the
// same variable again therefore stays on the side first chosen. A miss resets it to 0.
bool pvProjection_RaySphere(TVgWinViewer *viewer, const TVgPoint3D &centre, float radius, uint32_t *selector,
                            const TVgPoint3D *reference, const TVgPoint2D &windowPoint, TVgPoint3D *result) {
    TVgViewerProjection projection;
    if (!pvProjection_Init(viewer, &projection)) {
        *selector = 0;
        return false;
    }
    TVgViewerRay ray;
    pvProjection_WindowRay(&projection, windowPoint, &ray);
    TVgVector3D w;
    VgPoint3D_Subtract(&ray.origin, &centre, &w);
    // Coefficients of a*t*t + b*t + c = 0 for points of the ray at the radius. From 5 units away,
    // aimed at the centre with a unit direction and radius 3, a is 1, b is -10 and c is 16. The
    // discriminant is 36, giving t = 2 and t = 8.
    float a = VgVector3D_Dot(&ray.direction, &ray.direction);
    float b = 2.0f * VgVector3D_Dot(&ray.direction, &w);
    float c = VgVector3D_Dot(&w, &w) - radius * radius;
    float discriminant = b * b - 4.0f * a * c;
    float k = 0.5f / a;
    if (discriminant >= 0.0f) {
        float s = sqrtf(discriminant);
        if (*selector == 2) {
            TVgPoint3D nearer = iRay_At(ray, (-b - s) * k), farther = iRay_At(ray, (-b + s) * k);
            TVgPoint3D to = reference ? *reference : centre;
            // Squared distances order the same way as distances. Without a reference both
            // crossings are equally far from the centre apart from rounding, and a tie goes to the
            // farther one.
            if (VgPoint3D_DistanceSquared(&farther, &to) <= VgPoint3D_DistanceSquared(&nearer, &to)) {
                *result = farther;
                *selector = 1;
            } else {
                *result = nearer;
                *selector = 0;
            }
        } else {
            *result = iRay_At(ray, (*selector == 0 ? (-b - s) : (-b + s)) * k);
        }
        return true;
    }
    /* A miss answers the sphere point nearest the ray. */
    TVgPoint3D closest = iRay_At(ray, -b * k);
    // The parameter -b/2a is where the ray passes closest to the centre. That point is then moved
    // along its radius onto the sphere: at distance 4 with radius 2 the offset is scaled by 0.5.
    TVgVector3D out;
    VgPoint3D_Subtract(&closest, &centre, &out);
    float length = VgVector3D_Length(&out);
    // The guard avoids dividing by zero; with no offset the centre itself is answered.
    if (length > 0.0f) VgVector3D_Scale(&out, radius / length, &out);
    VgPoint3D_Vector3D_Add(&centre, &out, result);
    *selector = 0;
    return false;
}

// Builds perpendicular unit axes from a camera placement. The up vector need not be perpendicular
// to the line of sight, but must not be parallel to it, or nothing is left to normalise.
void pvCamera_GetFrame(const TVgPoint3D &location, const TVgPoint3D &pointOfInterest, const TVgVector3D &upVector,
                       TVgVector3D *orthoUp, TVgVector3D *right, TVgVector3D *back, float *distance) {
    VgPoint3D_Subtract(&location, &pointOfInterest, back);
    *distance = VgVector3D_Length(back);
    // The distance had to be read first, since this overwrites the vector in place.
    VgVector3D_Normalize(back, back);
    TVgVector3D along;
    // Removes the part of the up vector that runs along the line of sight, leaving only the
    // perpendicular part.
    VgVector3D_Scale(back, VgVector3D_Dot(&upVector, back), &along);
    VgVector3D_Subtract(&upVector, &along, orthoUp);
    VgVector3D_Normalize(orthoUp, orthoUp);
    VgVector3D_Cross(orthoUp, back, right);
}

// The matrix takes points from a frame centred on the orbit point, with z towards the camera, into
// the world; the inverse takes them back. The camera must not sit on the centre, nor the up vector
// lie along z.
void pvCamera_GetOrbitMatrix(const TVgViewAngleAspectCameraData &data, const TVgPoint3D &centre, TVgMatrix4x4 *inverse,
                             TVgMatrix4x4 *matrix) {
    TVgVector3D z, x, y;
    VgPoint3D_Subtract(&data.cameraData.placement.cameraLocation, &centre, &z);
    VgVector3D_Normalize(&z, &z);
    VgVector3D_Cross(&data.cameraData.placement.upVector, &z, &x);
    VgVector3D_Normalize(&x, &x);
    // z and x are already perpendicular and of unit length, so y needs no normalising.
    VgVector3D_Cross(&z, &x, &y);
    VgMatrix4x4_SetIdentity(matrix);
    const TVgVector3D rows[3] = {x, y, z};
    for (int row = 0; row < 3; ++row) {
        matrix->value[row][0] = rows[row].x;
        matrix->value[row][1] = rows[row].y;
        matrix->value[row][2] = rows[row].z;
    }
    // Points are row vectors here, so the translation belongs in the last row and the frame's
    // origin lands on the centre.
    matrix->value[3][0] = centre.x;
    matrix->value[3][1] = centre.y;
    matrix->value[3][2] = centre.z;
    VgMatrix4x4_Invert(matrix, inverse);
}

// True means the traversal completed, not that something was hit. The hits stay in the viewer's
// pick object, and the caller has to read and empty them.
bool pvPick_Run(TVgWinViewer *viewer, TVgViewerPoint point) {
    TVgViewerScene *scene = viewer->scene;
    if (!scene || !scene->model || !pvRect_ContainsPoint(viewer->content, point)) return false;
    TVgPoint2D windowPoint{(float)point.h, (float)point.v};
    if (!viewer->pick) {
        TVgWindowPointPickData data{};
        // Sorting near to far with a limit of one hit keeps just the frontmost surface point.
        data.data = TVgPickData{kVgPickSortNearToFar, kVgPickDetailMaskObject | kVgPickDetailMaskXYZ, 1};
        data.point = windowPoint;
        data.vertexTolerance = 0.01f;
        data.edgeTolerance = 0.01f;
        if (!(viewer->pick = VgWindowPointPick_New(&data))) return false;
    } else if (VgWindowPointPick_SetPoint(viewer->pick, &windowPoint) != kVgSuccess) {
        return false;
    }
    if (VgView_StartPicking(scene->view, viewer->pick) != kVgSuccess) return false;
    TVgViewStatus status;
    // The renderer may ask for another pass, so the whole submission is repeated each time.
    // EndPicking closes every pass, a cancelled one included.
    do {
        // The subdivision style has to precede the model, because a submitted style affects the
        // geometry that follows it.
        bool submitted = !scene->subdivision || VgStyle_Submit(scene->subdivision, scene->view) == kVgSuccess;
        if (!submitted || VgDisplayGroup_Submit(scene->model, scene->view) != kVgSuccess) VgView_Cancel(scene->view);
        status = VgView_EndPicking(scene->view);
    } while (status == kVgViewStatusRetraverse);
    return status == kVgViewStatusDone;
}

// Answers 0 or 1, since the pick keeps one hit. The world point is meaningful only for a non-zero
// answer.
uint32_t pvPick_ModelPoint(TVgWinViewer *viewer, TVgViewerPoint point, TVgPoint3D *worldPoint) {
    if (!pvPick_Run(viewer, point)) {
        // The pick object is missing if no earlier run got as far as creating it.
        if (viewer->pick) VgPick_EmptyHitList(viewer->pick);
        return 0;
    }
    uint32_t hits = 0;
    if (VgPick_GetNumHits(viewer->pick, &hits) != kVgSuccess) hits = 0;
    // A hit that cannot supply its position is counted as no hit.
    if (hits > 0 && VgPick_GetPickDetailData(viewer->pick, 0, kVgPickDetailMaskXYZ, worldPoint) != kVgSuccess) hits = 0;
    VgPick_EmptyHitList(viewer->pick);
    return hits;
}
