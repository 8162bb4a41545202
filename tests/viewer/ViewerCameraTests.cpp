/*
 * The viewer's cameras against closed forms for the unit box: the six
 * standard views, the near and far planes fitted before a picture, and the
 * moves of a drag or an arrow key in each mode, with the undo step each
 * leaves; the hints of up and forward elements on the model.
 */
#include "ViewerFixture.h"

#include <algorithm>
#include <math.h>
#include <stdlib.h>
#include <vector>

namespace {

using ViewerCamera = ViewerTest;

// The value is about 2.3094, so a standard view stands 2 * kR = 4.6188 from the box centre; the
// front view has its camera at z = 0.5 + 4.6188 = 5.1188.
const double kR = sqrt(3.0) * 4.0 / 3.0; /* the standard-view radius of the unit box */

// The coordinates are subtracted as floats and the squares are summed as doubles.
double Distance(TVgPoint3D a, TVgPoint3D b) {
    return sqrt((double)(a.x - b.x) * (a.x - b.x) + (double)(a.y - b.y) * (a.y - b.y) +
                (double)(a.z - b.z) * (a.z - b.z));
}

// The first call passes no buffer and only asks for the length, which the second call then gives
// as the size of the buffer. A failure of the first call gives "", the same text as an empty
// label, so a test can compare with "" when nothing is left to undo.
std::string UndoText(TVgWinViewer *viewer) {
    char text[64] = {};
    uint32_t length = 0;
    if (VgWinViewerGetUndoString(viewer, nullptr, 0, &length) != kVgSuccess) return "";
    VgWinViewerGetUndoString(viewer, text, length, &length);
    return text;
}

TEST_F(ViewerCamera, StandardViewsLookAtTheBoxCentreFromTwiceTheirRadius) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive, 300, 200);
    ASSERT_EQ(VgWinViewerUseGroup(viewer, UnitBoxModel()), kVgSuccess);
    const double s = 2.0 * kR;
    // Each view moves the camera along one axis from the centre (0.5, 0.5, 0.5), by 4.6188 either
    // way. Top and bottom look along y, so y cannot be their up direction and they take -z
    // instead.
    struct Case {
        uint32_t view;
        TVgPoint3D location;
        TVgVector3D up;
        const char *undo;
    } cases[] = {
        {2, {0.5f, 0.5f, (float)(0.5 + s)}, {0, 1, 0}, "Undo Front View"},
        {3, {0.5f, 0.5f, (float)(0.5 - s)}, {0, 1, 0}, "Undo Back View"},
        {4, {(float)(0.5 - s), 0.5f, 0.5f}, {0, 1, 0}, "Undo Left View"},
        {5, {(float)(0.5 + s), 0.5f, 0.5f}, {0, 1, 0}, "Undo Right View"},
        {6, {0.5f, (float)(0.5 + s), 0.5f}, {0, 0, -1}, "Undo Top View"},
        {7, {0.5f, (float)(0.5 - s), 0.5f}, {0, 0, -1}, "Undo Bottom View"},
    };
    // One viewer goes through all the views in turn, so each call must also replace the undo label
    // the previous one left.
    for (const Case &c : cases) {
        ASSERT_EQ(VgWinViewerSetCameraView(viewer, c.view), kVgSuccess) << c.view;
        TVgViewAngleAspectCameraData data = ViewCamera(viewer);
        const TVgCameraPlacement &p = data.cameraData.placement;
        EXPECT_NEAR(p.cameraLocation.x, c.location.x, 1e-4) << c.view;
        EXPECT_NEAR(p.cameraLocation.y, c.location.y, 1e-4) << c.view;
        EXPECT_NEAR(p.cameraLocation.z, c.location.z, 1e-4) << c.view;
        EXPECT_NEAR(p.pointOfInterest.x, 0.5, 1e-6);
        EXPECT_NEAR(p.upVector.y, c.up.y, 1e-6) << c.view;
        EXPECT_NEAR(p.upVector.z, c.up.z, 1e-6) << c.view;
        // Nothing has been drawn yet, so this is the range the view itself sets: the distance 2 *
        // kR less and plus half of kR, or 3.4641 to 5.7735. Drawing would fit other planes, as the
        // next test shows.
        EXPECT_NEAR(data.cameraData.range.hither, 1.5 * kR, 1e-4);
        EXPECT_NEAR(data.cameraData.range.yon, 2.5 * kR, 1e-4);
        // The angle is in radians: 1.25 * 0.32175 = 0.40219, about 23 degrees.
        EXPECT_NEAR(data.fov, 1.25 * atan(1.0 / 3.0), 1e-5);
        // The content is 300 by 200 pixels, hence 1.5.
        EXPECT_NEAR(data.aspectRatioXToY, 1.5, 1e-6) << "the content's aspect";
        EXPECT_EQ(UndoText(viewer), c.undo);
    }
    TVgPoint3D before = ViewCamera(viewer).cameraData.placement.cameraLocation;
    // The codes just below and just above the range 2 to 7 are refused.
    for (uint32_t bad : {1u, 8u}) EXPECT_EQ(VgWinViewerSetCameraView(viewer, bad), kVgFailure) << bad;
    // The loop ended in the bottom view, where y is 0.5 - 4.6188 = -4.1188. No other standard view
    // has that y, so a camera moved by a refused code to one of them would show here.
    EXPECT_EQ(ViewCamera(viewer).cameraData.placement.cameraLocation.y, before.y);
    EXPECT_EQ(VgWinViewerRestoreView(viewer), kVgSuccess) << "the front view made for the model is its first camera";
    // The bottom view had the camera at z 0.5, so reaching 5.1188 shows that the first camera came
    // back.
    EXPECT_NEAR(ViewCamera(viewer).cameraData.placement.cameraLocation.z, 0.5 + s, 1e-4);
    EXPECT_EQ(UndoText(viewer), "Undo Reset");
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerCamera, EachPictureFitsTheRangeAroundTheModel) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    ASSERT_EQ(VgWinViewerUseGroup(viewer, UnitBoxModel()), kVgSuccess);
    // Drawing is what refits the planes, so the range must be read after it.
    ASSERT_EQ(VgWinViewerDraw(viewer), kVgSuccess);
    // With a diagonal of 1.7321 and a distance of 4.6188, the margin of 2.05 diagonals is 3.5507.
    // The near plane lies at 4.6188 - 3.5507 = 1.0681 and the far plane at 4.6188 + 3.5507 =
    // 8.1695.
    double diagonal = sqrt(3.0), distance = 2.0 * kR;
    TVgViewAngleAspectCameraData data = ViewCamera(viewer);
    EXPECT_NEAR(data.cameraData.range.hither, distance - 2.05 * diagonal, 1e-4);
    EXPECT_NEAR(data.cameraData.range.yon, distance + 2.05 * diagonal, 1e-4);

    /* A camera inside the box: the near plane comes in to a thousandth of the diagonal. */
    TVgObject camera = nullptr;
    VgView_GetCamera(VgWinViewerGetView(viewer), &camera);
    // Only the location changes; the rest of the data is what was read from the camera after the
    // first picture. The new place is 0.4 from the centre.
    data.cameraData.placement.cameraLocation = TVgPoint3D{0.5f, 0.5f, 0.9f};
    ASSERT_EQ(VgViewAngleAspectCamera_SetData(camera, &data), kVgSuccess);
    // The reference VgView_GetCamera handed out is given back here; the view goes on using the
    // camera, as the next picture shows.
    VgObject_Dispose(camera);
    ASSERT_EQ(VgWinViewerDraw(viewer), kVgSuccess);
    data = ViewCamera(viewer);
    // The distance less the margin would be 0.4 - 3.5507, a negative near plane, so the floor of
    // 0.001 * 1.7321 = 0.0017 applies. The far plane needs no limit: 0.4 + 3.5507 = 3.9507.
    EXPECT_NEAR(data.cameraData.range.hither, 0.001 * diagonal, 1e-6);
    EXPECT_NEAR(data.cameraData.range.yon, 2.05 * diagonal + 0.4, 1e-4);
    VgWinViewerDispose(viewer);
}

/* Dolly: the camera goes along its axis by 1 - 0.991^-dv of its distance,
 * dv clamped to 50. */
TEST_F(ViewerCamera, DollyDragOfTwoHundredPixelsMovesAsFarAsFifty) {
    double moved[2];
    int rows[2] = {200, 50};
    // Each drag gets a viewer of its own, so both start from the same distance and their results
    // can be compared directly.
    for (int i = 0; i < 2; ++i) {
        TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
        VgWinViewerUseGroup(viewer, UnitBoxModel());
        VgWinViewerSetCurrentButton(viewer, kVgViewerFlagButtonDolly);
        HWND window = VgWinViewerGetWindow(viewer);
        // The press is at y = 0, so the row of the move is the whole vertical distance dragged:
        // 200 in the first pass and 50 in the second.
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 0));
        // The press captures the mouse, so that the drag goes on when the pointer leaves the
        // window; the release must give the capture up again.
        EXPECT_EQ(GetCapture(), window);
        SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, rows[i]));
        SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(100, rows[i]));
        EXPECT_EQ(GetCapture(), nullptr);
        moved[i] = Distance(ViewCamera(viewer).cameraData.placement.cameraLocation, {0.5f, 0.5f, 0.5f});
        EXPECT_EQ(UndoText(viewer), "Undo Move");
        EXPECT_EQ(VgWinViewerGetState(viewer) & kVgViewerStateCanUndo, (uint32_t)kVgViewerStateCanUndo);
        VgWinViewerDispose(viewer);
    }
    // 0.991 to the power -50 is 1.5715, so the camera moves by 1 - 1.5715 = -0.5715 of its
    // distance. What is left is 0.4285 * 4.6188, about 1.979.
    EXPECT_NEAR(moved[0], 2.0 * kR * (2.0 - pow(0.991, -50.0)), 1e-3) << "moving down brings the camera nearer";
    // Exact equality shows the clamp: without it the 200-pixel drag would end elsewhere than the
    // 50-pixel one.
    EXPECT_DOUBLE_EQ(moved[0], moved[1]);
    EXPECT_NE(Codes().size(), 0u);
}

TEST_F(ViewerCamera, UndoPutsBackTheCameraOfBeforeTheDrag) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    TVgPoint3D before = ViewCamera(viewer).cameraData.placement.cameraLocation;
    VgWinViewerMouseDown(viewer, 100, 100);
    // Two moves belong to one drag, so the undo below has to return to the camera of the press and
    // not to that of the first move.
    VgWinViewerContinueTracking(viewer, 130, 110);
    VgWinViewerContinueTracking(viewer, 150, 120);
    VgWinViewerMouseUp(viewer, 150, 120);
    TVgPoint3D after = ViewCamera(viewer).cameraData.placement.cameraLocation;
    EXPECT_GT(Distance(before, after), 0.1) << "the rotate drag moved the camera";
    // A rotation turns the camera about the centre, so its distance stays 4.6188 while its place
    // changes.
    EXPECT_NEAR(Distance(after, {0.5f, 0.5f, 0.5f}), 2.0 * kR, 1e-3) << "about the model centre";
    EXPECT_EQ(UndoText(viewer), "Undo Rotate");
    EXPECT_EQ(VgWinViewerUndo(viewer), kVgSuccess);
    TVgPoint3D undone = ViewCamera(viewer).cameraData.placement.cameraLocation;
    EXPECT_FLOAT_EQ(undone.x, before.x);
    EXPECT_FLOAT_EQ(undone.z, before.z);
    // The undo used up the single step and left none of its own, so a second one fails and the
    // label is empty.
    EXPECT_EQ(VgWinViewerUndo(viewer), kVgFailure) << "one step only";
    EXPECT_EQ(UndoText(viewer), "");
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerCamera, ShiftConstrainsARotationToOneAxis) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    // Shift is down before the press, so the whole drag takes place under the constraint.
    ZpKeyboard_SetKey(VK_SHIFT, TRUE);
    VgWinViewerMouseDown(viewer, 100, 100);
    // Both offsets are 3 pixels, and the tie goes to the vertical one.
    VgWinViewerContinueTracking(viewer, 97, 103); /* dv 3, dh -3: rotates about x alone */
    VgWinViewerMouseUp(viewer, 97, 103);
    TVgPoint3D after = ViewCamera(viewer).cameraData.placement.cameraLocation;
    // Turning about the x axis leaves x alone; any share of the horizontal offset would move it
    // away from 0.5.
    EXPECT_NEAR(after.x, 0.5, 1e-4);
    double angle = atan2((double)after.y - 0.5, (double)after.z - 0.5);
    // A drag of 100 pixels, half the content, turns by 90 degrees, so 3 pixels give 2.7 degrees or
    // 0.0471 radians. The absolute value leaves the direction of the turn untested.
    EXPECT_NEAR(fabs(angle), 3.0 / 100.0 * 90.0 * M_PI / 180.0, 1e-4);
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerCamera, ArrowKeysTurnTheCameraByTheirStep) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    HWND window = VgWinViewerGetWindow(viewer);
    // The handler answers 1 for a key it did not use and 0 for one it did, so the same key gives 0
    // once there is a model.
    EXPECT_EQ(SendMessageA(window, WM_KEYDOWN, VK_LEFT, 0), 1) << "nothing to turn without a model";
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    EXPECT_EQ(SendMessageA(window, WM_KEYDOWN, VK_LEFT, 0), 0);
    TVgPoint3D after = ViewCamera(viewer).cameraData.placement.cameraLocation;
    // The left arrow turns the camera about the vertical axis, so the angle is measured in the x-z
    // plane and y must stay at the centre's 0.5.
    double angle = atan2((double)after.x - 0.5, (double)after.z - 0.5);
    // By the same rule as a drag, 5 pixels of 100 give 4.5 degrees, or 0.0785 radians.
    EXPECT_NEAR(fabs(angle), 5.0 / 100.0 * 90.0 * M_PI / 180.0, 1e-4) << "5 pixels of a 200-pixel content";
    EXPECT_NEAR(after.y, 0.5, 1e-4);

    VgWinViewerSetCurrentButton(viewer, kVgViewerFlagButtonDolly);
    // The camera has already been turned by the left arrow, so the checks below compare with this
    // place and not with the front view.
    TVgPoint3D before = ViewCamera(viewer).cameraData.placement.cameraLocation;
    // The key counts as used although the camera stays where it is.
    EXPECT_EQ(SendMessageA(window, WM_KEYDOWN, VK_RIGHT, 0), 0);
    TVgPoint3D same = ViewCamera(viewer).cameraData.placement.cameraLocation;
    EXPECT_FLOAT_EQ(same.z, before.z) << "a dolly reacts only to up and down";
    EXPECT_EQ(UndoText(viewer), "Undo Move") << "and still replaces the undo step";
    // The down arrow acts like a drag downwards and brings the camera nearer to the centre.
    SendMessageA(window, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_LT(Distance(ViewCamera(viewer).cameraData.placement.cameraLocation, {0.5f, 0.5f, 0.5f}),
              Distance(before, {0.5f, 0.5f, 0.5f}));
    VgWinViewerDispose(viewer);
}

/* With the aspect 0.5 the half width at the pan point's depth is
 * tan(fov/2) times that depth; a drag across the content moves by twice it. */
TEST_F(ViewerCamera, PanAcrossTheContentMovesByTheVisibleWidthAtThePanPoint) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive, 100, 200);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    VgWinViewerSetCurrentButton(viewer, kVgViewerFlagButtonPan);
    TVgViewAngleAspectCameraData before = ViewCamera(viewer);
    // The formula for the width holds only where the angle of view spans the width of the content,
    // so the narrow shape of 100 by 200 is made sure of first.
    ASSERT_NEAR(before.aspectRatioXToY, 0.5, 1e-6);
    // The middle of the content lies over the box, so the press picks a point on its front face,
    // and that point sets the depth for the whole drag.
    ASSERT_EQ(VgWinViewerMouseDown(viewer, 50, 100), kVgSuccess) << "on the box's front face";
    // The pointer goes 100 pixels, the full width of the content, and ends beyond its right edge;
    // tracking still follows it there.
    VgWinViewerContinueTracking(viewer, 150, 100);
    VgWinViewerMouseUp(viewer, 150, 100);
    TVgViewAngleAspectCameraData after = ViewCamera(viewer);
    // The front face is the plane z = 1. Measured to the box centre instead, the depth would be
    // 0.5 greater and the width too large by tan(fov / 2), well beyond the tolerance.
    double depth = before.cameraData.placement.cameraLocation.z - 1.0; /* the front face is picked */
    double width = 2.0 * tan(before.fov / 2.0) * depth;
    // The camera goes to the left as the pointer goes to the right, so that the model follows the
    // pointer; hence before minus after is positive.
    EXPECT_NEAR(before.cameraData.placement.cameraLocation.x - after.cameraData.placement.cameraLocation.x, width,
                1e-3);
    EXPECT_NEAR(after.cameraData.placement.cameraLocation.y, before.cameraData.placement.cameraLocation.y, 1e-5);
    EXPECT_EQ(UndoText(viewer), "Undo Move");
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerCamera, NothingTracksWithoutAModeOrWhileInactive) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    VgWinViewerMouseDown(viewer, 100, 100);
    VgWinViewerMouseUp(viewer, 100, 100);
    // This takes back any undo step the click may have left, so that the check for no undo step at
    // the end depends on the refused calls alone.
    VgWinViewerUndo(viewer);
    TVgPoint3D before = ViewCamera(viewer).cameraData.placement.cameraLocation;
    VgWinViewerSetCurrentButton(viewer, kVgViewerFlagNoButton);
    // In mode none the press starts no tracking, so the move and the release that follow have
    // nothing to continue and fail too.
    EXPECT_EQ(VgWinViewerMouseDown(viewer, 100, 100), kVgFailure);
    EXPECT_EQ(VgWinViewerContinueTracking(viewer, 150, 150), kVgFailure);
    EXPECT_EQ(VgWinViewerMouseUp(viewer, 150, 150), kVgFailure) << "a release after a press in mode none";
    // The rotate mode is set again first, so that only the missing active flag can be the reason
    // for the failures below.
    VgWinViewerSetCurrentButton(viewer, kVgViewerFlagButtonRotate);
    VgWinViewerSetFlags(viewer, kVgViewerFlagShowBadge); /* not active */
    EXPECT_EQ(VgWinViewerMouseDown(viewer, 100, 100), kVgFailure);
    EXPECT_EQ(VgWinViewerAdjustCursor(viewer, 100, 100), kVgFailure);
    // Neither the refused moves nor the change of mode and flags may have touched the camera or
    // made an undo step.
    EXPECT_FLOAT_EQ(ViewCamera(viewer).cameraData.placement.cameraLocation.z, before.z);
    EXPECT_EQ(VgWinViewerGetState(viewer) & kVgViewerStateCanUndo, 0u);
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerCamera, CursorShowsWhatADragWouldDo) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagShowBadge);
    HWND window = VgWinViewerGetWindow(viewer);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    // The two desktop cursors serve as references: the viewer's choice is recognised by comparing
    // handles.
    HCURSOR move = LoadCursorA(nullptr, IDC_SIZEALL), arrow = LoadCursorA(nullptr, IDC_ARROW);
    // No button is held in these moves, so they start no drag and only choose the cursor for the
    // place under the pointer.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(GetCursor(), move) << "over the orbit sphere a rotation grabs it";
    // The corner of the content lies outside the orbit sphere. The ring has no name to load it by,
    // so it is told apart by being neither of the two references.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    HCURSOR ring = GetCursor();
    EXPECT_NE(ring, move) << "off the sphere the ring";
    EXPECT_NE(ring, arrow);
    // This place is off the centre as well, yet over the badge the arrow is shown and not the
    // ring.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(30, 180));
    EXPECT_EQ(GetCursor(), arrow) << "over the badge";
    VgWinViewerSetCurrentButton(viewer, kVgViewerFlagButtonPan);
    // The direct call chooses the cursor just as a mouse move does, here for the pan mode.
    EXPECT_EQ(VgWinViewerAdjustCursor(viewer, 100, 100), kVgSuccess);
    EXPECT_EQ(GetCursor(), move);
    EXPECT_EQ(VgWinViewerCursorChanged(viewer), kVgSuccess);
    VgWinViewerDispose(viewer);
}

/* A cursor's picture, and the box around the pixels it draws. */
struct CursorPicture {
    // One value a pixel, row after row; it stays empty when the cursor has no picture to give.
    std::vector<DWORD> pixels;
    LONG width = 0, height = 0;
    // The right and bottom edges are exclusive, so right - left is the width of the drawn part.
    RECT box{0, 0, 0, 0};
    // The caller keeps x and y within the picture, and the picture must not be empty.
    bool Drawn(LONG x, LONG y) const { return pixels[(size_t)y * width + x] != ZP_PIXEL_CLEAR; }
};

// A cursor without a picture gives an empty result instead of a failure, so callers check `pixels`
// before they use the box or ask for a pixel.
CursorPicture PictureOf(HCURSOR cursor) {
    CursorPicture picture;
    const DWORD *pixels = nullptr;
    POINT hot{};
    if (!ZpCursor_GetImage(cursor, &pixels, &picture.width, &picture.height, &hot)) return picture;
    // The pixels are copied, so the picture does not depend on the pointer the cursor handed out.
    picture.pixels.assign(pixels, pixels + picture.width * picture.height);
    // The box starts inside out, so that the first drawn pixel sets all four edges: a single pixel
    // at (3, 5) gives 3, 5, 4, 6. If no pixel is drawn it stays inside out.
    picture.box = RECT{picture.width, picture.height, -1, -1};
    for (LONG y = 0; y < picture.height; ++y)
        for (LONG x = 0; x < picture.width; ++x)
            if (picture.Drawn(x, y)) {
                picture.box.left = std::min(picture.box.left, x);
                picture.box.top = std::min(picture.box.top, y);
                picture.box.right = std::max(picture.box.right, x + 1);
                picture.box.bottom = std::max(picture.box.bottom, y + 1);
            }
    return picture;
}

TEST_F(ViewerCamera, EachModeSetsACursorWithAPictureOfItsOwn) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    HWND window = VgWinViewerGetWindow(viewer);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    VgWinViewerSetCurrentButton(viewer, kVgViewerFlagButtonDolly);
    // Changing the mode is followed by a mouse move each time, since the cursor is read after the
    // viewer has had a chance to set it.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    HCURSOR upDown = GetCursor();
    VgWinViewerSetCurrentButton(viewer, kVgViewerFlagButtonZoom);
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(GetCursor(), upDown) << "zoom shows the up-down arrow too";
    VgWinViewerSetCurrentButton(viewer, kVgViewerFlagButtonRotate);
    // The ring appears only off the orbit sphere, so this move goes to the corner and not to the
    // middle.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    HCURSOR ring = GetCursor();
    VgWinViewerSetCurrentButton(viewer, kVgViewerFlagButtonPan);
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    // Without a button the pan mode shows the desktop's move cursor; the hand belongs to a drag,
    // so it has to be read between the press and the release.
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(110, 104));
    HCURSOR hand = GetCursor();
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(110, 104));

    CursorPicture arrow = PictureOf(upDown), circle = PictureOf(ring), grab = PictureOf(hand);
    // These checks end the test on an empty picture, because the code below reads pixels by
    // position.
    ASSERT_FALSE(arrow.pixels.empty()) << "the library's own cursors have pictures";
    ASSERT_FALSE(circle.pixels.empty());
    ASSERT_FALSE(grab.pixels.empty());
    LONG arrowWidth = arrow.box.right - arrow.box.left, arrowHeight = arrow.box.bottom - arrow.box.top;
    // In whole numbers, the height is at least one and a half times the width: a width of 10 needs
    // a height of 15 or more.
    EXPECT_GE(2 * arrowHeight, 3 * arrowWidth) << "the up-down arrow stands upright";
    bool mirrored = true;
    // Rows are mirrored about the middle of the drawn box and not of the picture: with top 4 and
    // bottom 28, row 4 is compared with row 27 and row 5 with row 26.
    for (LONG y = 0; y < arrow.height; ++y)
        for (LONG x = 0; x < arrow.width; ++x)
            mirrored = mirrored && arrow.Drawn(x, y) == arrow.Drawn(x, arrow.box.top + arrow.box.bottom - 1 - y);
    EXPECT_TRUE(mirrored) << "it points up as it points down";
    LONG ringWidth = circle.box.right - circle.box.left, ringHeight = circle.box.bottom - circle.box.top;
    // Four pixels of difference are allowed between the width and the height of the drawn ring.
    EXPECT_LE(abs(ringWidth - ringHeight), 4) << "the ring is round";
    EXPECT_FALSE(circle.Drawn(circle.width / 2, circle.height / 2)) << "with its hot spot in the hole in its middle";
    // The handles alone would not show that the pictures differ, so the pixels are compared.
    EXPECT_NE(grab.pixels, arrow.pixels);
    EXPECT_NE(grab.pixels, circle.pixels);
    for (const CursorPicture *p : {&arrow, &circle, &grab}) {
        EXPECT_NE(std::count(p->pixels.begin(), p->pixels.end(), 0u), 0) << "a black outline";
        EXPECT_NE(std::count(p->pixels.begin(), p->pixels.end(), 0xFFFFFFu), 0) << "around a white figure";
    }
    POINT hot{};
    const DWORD *pixels = nullptr;
    LONG w = 0, h = 0;
    // This is why PictureOf can give an empty picture, and why the desktop's move cursor has no
    // part in the comparisons above.
    EXPECT_FALSE(ZpCursor_GetImage(LoadCursorA(nullptr, IDC_ARROW), &pixels, &w, &h, &hot))
        << "the desktop draws its own cursors";
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerCamera, ReleasingAPressOnTheBadgeSwapsItForTheStrip) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagShowBadge | 0x1F8);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    // The strip must be absent at first, or finding it after the click would prove nothing.
    ASSERT_EQ(VgWinViewerGetControlStrip(viewer), nullptr);
    // Emptied before the click, so that the set-up cannot supply the badge notification looked for
    // below.
    notes.clear();
    EXPECT_EQ(VgWinViewerMouseDown(viewer, 30, 180), kVgSuccess);
    // The press was at (30, 180) and the release is far from the badge; the press alone decides
    // that the badge was hit.
    EXPECT_EQ(VgWinViewerMouseUp(viewer, 5, 5), kVgSuccess) << "wherever the release happens";
    uint32_t flags = VgWinViewerGetFlags(viewer);
    EXPECT_EQ(flags & kVgViewerFlagShowBadge, 0u);
    EXPECT_TRUE(flags & kVgViewerFlagControlStrip);
    EXPECT_NE(VgWinViewerGetControlStrip(viewer), nullptr);
    std::vector<int32_t> codes = Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), kVgViewerNotifyBadgeHit), codes.end());
    RECT bounds{};
    VgWinViewerGetBounds(viewer, &bounds);
    // The strip takes 28 pixels from the bottom of the 200-pixel content, which leaves 172 for the
    // picture.
    EXPECT_EQ(bounds.bottom, 200 - 28);
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerCamera, ForwardAndUpElementsOfTheModelTurnTheStandardViews) {
    TVgObject model = UnitBoxModel();
    // The forward vector has length 2 on purpose: used as it is, it would put the camera twice as
    // far out, at x = 9.7376 instead of 5.1188.
    TVgVector3D forward{2, 0, 0}, up{0, 0, 1};
    TVgObject hints = Own(VgSet_New());
    ASSERT_EQ(VgSet_Add(hints, 'fwrd', &forward), kVgSuccess) << "the viewer registers its element classes";
    ASSERT_EQ(VgSet_Add(hints, 'upvt', &up), kVgSuccess);
    // The hints are on the model before the viewer gets it, because the first camera is made when
    // the group is set.
    ASSERT_EQ(VgShape_SetSet(model, hints), kVgSuccess);
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    VgWinViewerUseGroup(viewer, model);
    const double s = 2.0 * kR;
    // No view has been asked for yet, so this is the front view made for the model, already turned
    // by the hints.
    TVgCameraPlacement front = ViewCamera(viewer).cameraData.placement;
    EXPECT_NEAR(front.cameraLocation.x, 0.5 + s, 1e-4) << "forward is +x, normalised";
    EXPECT_NEAR(front.upVector.z, 1.0, 1e-6);
    VgWinViewerSetCameraView(viewer, 6);
    TVgCameraPlacement top = ViewCamera(viewer).cameraData.placement;
    EXPECT_NEAR(top.cameraLocation.z, 0.5 + s, 1e-4) << "top lies along up";
    // Without hints forward is +z and the top view has -z up; with forward along +x the same rule
    // gives (-1, 0, 0).
    EXPECT_NEAR(top.upVector.x, -1.0, 1e-6) << "looking down, up is minus forward";

    /* A model group without a set of its own takes the hints of its first group. */
    TVgObject outer = Own(VgDisplayGroup_New());
    // The model keeps its hints inside the outer group, and the box is the same, so the front view
    // must again stand at x = 5.1188.
    VgGroup_AddObject(outer, model);
    VgWinViewerUseGroup(viewer, outer);
    // Asking for the front view by its code checks that the hints also steer a later choice and
    // not just the first camera.
    VgWinViewerSetCameraView(viewer, 2);
    EXPECT_NEAR(ViewCamera(viewer).cameraData.placement.cameraLocation.x, 0.5 + s, 1e-4);
    VgWinViewerDispose(viewer);
}

}  // namespace
