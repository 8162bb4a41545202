/*
 * Camera tracking against answers worked out here in double precision: the
 * rotation circle as the outline of the orbit sphere, pans across and
 * along the content, the virtual sphere under the pointer, the zoom that
 * keeps the model's framing; and drags over an empty content, which change
 * no camera.
 */
#include "ViewerFixture.h"

#include <math.h>

namespace {

struct V3 {
    double x, y, z;
};
V3 Of(TVgPoint3D p) { return V3{p.x, p.y, p.z}; }
V3 Sub(V3 a, V3 b) { return V3{a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(V3 a) { return sqrt(Dot(a, a)); }

bool Finite(const TVgCameraPlacement &p) {
    const float values[] = {p.cameraLocation.x, p.cameraLocation.y, p.cameraLocation.z,
                            p.pointOfInterest.x, p.pointOfInterest.y, p.pointOfInterest.z,
                            p.upVector.x,        p.upVector.y,        p.upVector.z};
    for (float v : values)
        if (!isfinite(v)) return false;
    return true;
}

/* A renderer for tests that keeps the lines of the last frame and counts
 * the frames it was told to cancel. */
struct LineLog {
    std::vector<TVgLineData> lines;
    int cancels = 0;
} gLines;

template <typename F>
TVgXFunctionPointer AsMethod(F f) {
    return reinterpret_cast<TVgXFunctionPointer>(f);
}

TVgStatus iStartFrame(TVgObject, void *, TVgObject) {
    gLines.lines.clear();
    return kVgSuccess;
}
TVgStatus iStartPass(TVgObject, void *, TVgObject, TVgObject) { return kVgSuccess; }
TVgViewStatus iEndPass(TVgObject, void *) { return kVgViewStatusDone; }
void iCancel(TVgObject, void *) { gLines.cancels++; }
TVgStatus iLine(TVgObject, void *, TVgObject, const void *data) {
    gLines.lines.push_back(*static_cast<const TVgLineData *>(data));
    return kVgSuccess;
}
TVgStatus iOtherGeometry(TVgObject, void *, TVgObject, const void *) { return kVgSuccess; }
TVgXFunctionPointer iGeometries(TVgXMethodType type) {
    return type == 'line' ? AsMethod(iLine) : AsMethod(iOtherGeometry);
}
TVgXFunctionPointer iLineRecorder(TVgXMethodType method) {
    switch (method) {
        case kVgXMethodTypeRendererStartFrame: return AsMethod(iStartFrame);
        case kVgXMethodTypeRendererStartPass: return AsMethod(iStartPass);
        case kVgXMethodTypeRendererEndPass: return AsMethod(iEndPass);
        case kVgXMethodTypeRendererCancel: return AsMethod(iCancel);
        case kVgXMethodTypeRendererSubmitGeometryMetaHandler: return AsMethod(iGeometries);
        default: return nullptr;
    }
}

class ViewerTracking : public ViewerTest {
protected:
    /* The viewer's view draws through the line recorder from now on. */
    static void RecordLines(TVgWinViewer *viewer) {
        if (VgObjectHierarchy_IsTypeRegistered('tvlr') != kVgTrue) {
            ASSERT_NE(ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeRenderer, 'tvlr', "ViewerTestLineRecorder",
                                                            iLineRecorder, nullptr, 0, 0),
                      nullptr);
        }
        ASSERT_EQ(VgView_SetRendererByType(VgWinViewerGetView(viewer), 'tvlr'), kVgSuccess);
        gLines = LineLog{};
    }
    static void SetCamera(TVgWinViewer *viewer, TVgPoint3D location, TVgPoint3D pointOfInterest) {
        TVgObject camera = nullptr;
        VgView_GetCamera(VgWinViewerGetView(viewer), &camera);
        TVgViewAngleAspectCameraData data{};
        VgViewAngleAspectCamera_GetData(camera, &data);
        data.cameraData.placement.cameraLocation = location;
        data.cameraData.placement.pointOfInterest = pointOfInterest;
        EXPECT_EQ(VgViewAngleAspectCamera_SetData(camera, &data), kVgSuccess);
        VgObject_Dispose(camera);
    }
    /* The world point at frustum (fx, fy, depth) of a camera. */
    static V3 Unproject(const TVgMatrix4x4 &inverse, double fx, double fy, double depth) {
        double in[4] = {fx, fy, depth, 1}, out[4] = {0, 0, 0, 0};
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) out[c] += in[r] * inverse.value[r][c];
        return V3{out[0] / out[3], out[1] / out[3], out[2] / out[3]};
    }
};

const V3 kCentre{0.5, 0.5, 0.5};
const double kRadius = sqrt(0.75); /* half the unit box's diagonal */

/* The circle shown while rotating is where the sight lines from the camera
 * touch the orbit sphere: 24 segments, closed, each corner on the sphere
 * with the sight line across the radius. */
TEST_F(ViewerTracking, RotationCircleIsTheOutlineOfTheOrbitSphereIn24Segments) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    const TVgPoint3D eye{0.9f, 1.7f, 3.1f};
    SetCamera(viewer, eye, {0.5f, 0.5f, 0.5f});
    RecordLines(viewer);
    ASSERT_EQ(VgWinViewerMouseDown(viewer, 100, 100), kVgSuccess) << "a rotation shows the circle at once";
    ASSERT_EQ(gLines.lines.size(), 24u);
    EXPECT_EQ(gLines.cancels, 0);
    for (size_t i = 0; i < 24; ++i) {
        const TVgLineData &line = gLines.lines[i];
        const TVgLineData &next = gLines.lines[(i + 1) % 24];
        EXPECT_EQ(memcmp(&line.vertices[1].point, &next.vertices[0].point, sizeof(TVgPoint3D)), 0)
            << "segment " << i << " ends where the next begins";
        V3 p = Of(line.vertices[0].point);
        EXPECT_NEAR(Length(Sub(p, kCentre)), kRadius, 1e-5) << "corner " << i << " lies on the sphere";
        EXPECT_NEAR(Dot(Sub(p, kCentre), Sub(p, Of(eye))), 0.0, 1e-5) << "the sight line touches it there";
    }
    V3 first = Of(gLines.lines[0].vertices[0].point), opposite = Of(gLines.lines[12].vertices[0].point);
    double outline = kRadius * sqrt(1.0 - kRadius * kRadius / Dot(Sub(Of(eye), kCentre), Sub(Of(eye), kCentre)));
    EXPECT_NEAR(Length(Sub(first, opposite)), 2.0 * outline, 1e-5) << "corners 0 and 12 lie across the circle";
    VgWinViewerMouseUp(viewer, 100, 100);
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerTracking, CameraInsideTheOrbitSphereShowsNoCircleAndAtItsCentreNoPicture) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    RecordLines(viewer);
    SetCamera(viewer, {0.5f, 0.5f, 1.2f}, {0.5f, 0.5f, 0.5f}); /* 0.7 from the centre, inside 0.866 */
    ASSERT_EQ(VgWinViewerMouseDown(viewer, 100, 100), kVgSuccess);
    EXPECT_TRUE(gLines.lines.empty()) << "no outline can be seen from inside";
    EXPECT_EQ(gLines.cancels, 0) << "and the picture is made";
    VgWinViewerMouseUp(viewer, 100, 100);
    SetCamera(viewer, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -1.0f});
    VgWinViewerMouseDown(viewer, 100, 100);
    EXPECT_EQ(gLines.cancels, 1) << "at the centre itself the circle fails and the picture with it";
    VgWinViewerMouseUp(viewer, 100, 100);
    VgWinViewerDispose(viewer);
}

/* A pan moves the camera so that the pan point follows the pointer: a
 * drag of (dv, dh) moves it by dh columns and dv rows of the visible area
 * at the pan point's depth, across and along. */
TEST_F(ViewerTracking, PanMovesByTheVisibleAreaAtThePanPointAcrossAndAlong) {
    struct Drag {
        int dx, dy;
    } drags[] = {{0, 30}, {0, -45}, {40, 0}, {25, 20}};
    for (const Drag &d : drags) {
        TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive, 240, 160);
        VgWinViewerUseGroup(viewer, UnitBoxModel());
        VgWinViewerSetCurrentButton(viewer, kVgViewerFlagButtonPan);
        TVgViewAngleAspectCameraData before = ViewCamera(viewer);
        ASSERT_EQ(VgWinViewerMouseDown(viewer, 120, 80), kVgSuccess);
        VgWinViewerContinueTracking(viewer, 120 + d.dx, 80 + d.dy);
        VgWinViewerMouseUp(viewer, 120 + d.dx, 80 + d.dy);
        TVgViewAngleAspectCameraData after = ViewCamera(viewer);
        /* The front view looks down -z with y up; the pan point is on the front face z = 1. */
        double depth = (double)before.cameraData.placement.cameraLocation.z - 1.0;
        double halfHeight = tan((double)before.fov / 2.0) * depth, halfWidth = halfHeight * 1.5;
        V3 moved = Sub(Of(after.cameraData.placement.cameraLocation), Of(before.cameraData.placement.cameraLocation));
        EXPECT_NEAR(moved.x, -2.0 * halfWidth * d.dx / 240.0, 1e-4) << d.dx << "," << d.dy;
        EXPECT_NEAR(moved.y, 2.0 * halfHeight * d.dy / 160.0, 1e-4) << d.dx << "," << d.dy;
        EXPECT_NEAR(moved.z, 0.0, 1e-5);
        V3 poi = Sub(Of(after.cameraData.placement.pointOfInterest), Of(before.cameraData.placement.pointOfInterest));
        EXPECT_NEAR(Length(Sub(poi, moved)), 0.0, 1e-5) << "the point of interest moves with it";
        VgWinViewerDispose(viewer);
    }
}

/* The virtual sphere: the point of the orbit sphere grabbed under the
 * press lies under the pointer after every step of the drag. */
TEST_F(ViewerTracking, RotationKeepsTheGrabbedPointUnderThePointer) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    VgWinViewerSetCameraView(viewer, 2);
    const int press[2] = {110, 95};
    TVgMatrix4x4 toFrustum, inverse;
    TVgObject camera = nullptr;
    VgView_GetCamera(VgWinViewerGetView(viewer), &camera);
    VgCamera_GetWorldToFrustum(camera, &toFrustum);
    VgObject_Dispose(camera);
    VgMatrix4x4_Invert(&toFrustum, &inverse);
    /* The sphere point under the press, in double. */
    double fx = press[0] / 100.0 - 1.0, fy = 1.0 - press[1] / 100.0;
    V3 origin = Unproject(inverse, fx, fy, 0), far = Unproject(inverse, fx, fy, -1), d = Sub(far, origin);
    V3 w = Sub(origin, kCentre);
    double a = Dot(d, d), b = 2 * Dot(d, w), c = Dot(w, w) - kRadius * kRadius;
    ASSERT_GT(b * b - 4 * a * c, 0.0) << "the press is on the sphere";
    double t = (-b - sqrt(b * b - 4 * a * c)) / (2 * a);
    V3 grabbed{origin.x + t * d.x, origin.y + t * d.y, origin.z + t * d.z};

    ASSERT_EQ(VgWinViewerMouseDown(viewer, press[0], press[1]), kVgSuccess);
    const int path[][2] = {{118, 99}, {126, 106}, {131, 112}};
    for (const auto &p : path) {
        VgWinViewerContinueTracking(viewer, p[0], p[1]);
        VgView_GetCamera(VgWinViewerGetView(viewer), &camera);
        VgCamera_GetWorldToFrustum(camera, &toFrustum);
        VgObject_Dispose(camera);
        double at[4] = {0, 0, 0, 0}, in[4] = {grabbed.x, grabbed.y, grabbed.z, 1};
        for (int col = 0; col < 4; ++col)
            for (int r = 0; r < 4; ++r) at[col] += in[r] * toFrustum.value[r][col];
        EXPECT_NEAR((at[0] / at[3] + 1.0) * 100.0, p[0], 0.05) << "column at " << p[0];
        EXPECT_NEAR((1.0 - at[1] / at[3]) * 100.0, p[1], 0.05) << "row at " << p[1];
    }
    VgWinViewerMouseUp(viewer, path[2][0], path[2][1]);
    VgWinViewerDispose(viewer);
}

/* A zoom moves the camera along its axis and widens or narrows the view so
 * that the half height seen at the model centre, tan(fov/2) x depth, stays. */
TEST_F(ViewerTracking, ZoomKeepsTheHalfHeightSeenAtTheModelCentre) {
    for (int dv : {20, -35, 50}) {
        TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
        VgWinViewerUseGroup(viewer, UnitBoxModel());
        VgWinViewerSetCurrentButton(viewer, kVgViewerFlagButtonZoom);
        TVgViewAngleAspectCameraData before = ViewCamera(viewer);
        VgWinViewerMouseDown(viewer, 100, 100);
        VgWinViewerContinueTracking(viewer, 100, 100 + dv);
        VgWinViewerMouseUp(viewer, 100, 100 + dv);
        TVgViewAngleAspectCameraData after = ViewCamera(viewer);
        double depthBefore = before.cameraData.placement.cameraLocation.z - 0.5;
        double depthAfter = after.cameraData.placement.cameraLocation.z - 0.5;
        EXPECT_NE(depthAfter, depthBefore) << dv;
        EXPECT_NEAR(tan(after.fov / 2.0) * depthAfter, tan(before.fov / 2.0) * depthBefore, 1e-5) << dv;
        EXPECT_NEAR(depthAfter / depthBefore, 2.0 - pow(0.991, -(double)dv), 1e-5) << dv << ": along the axis";
        VgWinViewerDispose(viewer);
    }
}

TEST_F(ViewerTracking, DragsAndKeysOverAnEmptyContentChangeNoCamera) {
    /* A window exactly as high as the strip leaves a content of height 0. */
    TVgWinViewer *flat = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | 0x1F8, 200, 28);
    VgWinViewerUseGroup(flat, UnitBoxModel());
    RECT bounds{};
    VgWinViewerGetBounds(flat, &bounds);
    ASSERT_EQ(bounds.bottom - bounds.top, 0);
    TVgViewAngleAspectCameraData before = ViewCamera(flat);
    const uint32_t modes[] = {kVgViewerFlagButtonPan, kVgViewerFlagButtonRotate};
    for (uint32_t mode : modes) {
        VgWinViewerSetCurrentButton(flat, mode);
        VgWinViewerMouseDown(flat, 50, 0);
        VgWinViewerContinueTracking(flat, 70, 0);
        VgWinViewerMouseUp(flat, 70, 0);
        SendMessageA(VgWinViewerGetWindow(flat), WM_KEYDOWN, VK_RIGHT, 0);
        TVgViewAngleAspectCameraData after = ViewCamera(flat);
        EXPECT_TRUE(Finite(after.cameraData.placement)) << mode;
        EXPECT_EQ(memcmp(&after.cameraData.placement, &before.cameraData.placement, sizeof before.cameraData.placement),
                  0)
            << "mode " << mode << " over an empty content";
    }
    VgWinViewerDispose(flat);
}

}  // namespace
