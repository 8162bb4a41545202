/*
 * The viewer's internals against closed forms: the window projection at the
 * content's edges, rays meeting and missing a sphere, the widening of point
 * and flat boxes, shortcut names, and the element classes and their lookups.
 */
#include "ViewerPrivate.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// The viewer has no parent and a window of 200 x 100, and the closed forms below count on that
// size: (100, 50) is the middle of the content, where the ray runs along the view axis.
class ViewerInternal : public ::testing::Test {
protected:
    void SetUp() override {
        RECT rect{0, 0, 200, 100};
        viewer = VgWinViewerNew(NULL, &rect, kVgViewerFlagActive);
        ASSERT_NE(viewer, nullptr);
    }
    void TearDown() override { VgWinViewerDispose(viewer); }
    TVgWinViewer *viewer = nullptr;
};

TEST_F(ViewerInternal, ContentEdgesMapToTheFrustumSquare) {
    TVgViewerProjection projection;
    ASSERT_TRUE(pvProjection_Init(viewer, &projection));
    // The scales follow from the size: x grows by 2/200 = 0.01 per pixel from -1, and y falls by
    // 2/100 = 0.02 per pixel from 1, since window rows count downwards. So (50, 75) gives 0.5 - 1
    // = -0.5 and 1 - 1.5 = -0.5.
    struct Case {
        float x, y, fx, fy;
    } cases[] = {{0, 0, -1, 1}, {200, 100, 1, -1}, {100, 50, 0, 0}, {50, 75, -0.5f, -0.5f}};
    for (const Case &c : cases) {
        EXPECT_FLOAT_EQ(c.x * projection.xScale + projection.xOffset, c.fx) << c.x;
        EXPECT_FLOAT_EQ(c.y * projection.yScale + projection.yOffset, c.fy) << c.y;
    }
    /* The ray under the centre runs from the hither plane along the view axis. */
    TVgViewerRay ray;
    pvProjection_WindowRay(&projection, TVgPoint2D{100, 50}, &ray);
    // The camera stands at z = 45 with the hither plane 0.1 in front of it, so the ray starts at
    // 44.9 and runs towards smaller z.
    EXPECT_NEAR(ray.origin.z, 45.0f - 0.1f, 1e-3);
    EXPECT_NEAR(ray.direction.x, 0.0f, 1e-3);
    EXPECT_LT(ray.direction.z, 0.0f);
}

TEST_F(ViewerInternal, RayAndSphereRootsAndTheNearestPointOfAMiss) {
    TVgPoint3D centre{0, 0, 0}, hit;
    // The selector goes in and comes out: 0 asks for the nearer root, 1 for the farther, and 2
    // lets the reference point decide, after which the selector holds the root taken.
    uint32_t selector = 0;
    ASSERT_TRUE(pvProjection_RaySphere(viewer, centre, 2.0f, &selector, NULL, TVgPoint2D{100, 50}, &hit));
    EXPECT_NEAR(hit.z, 2.0f, 1e-3) << "the nearer root";
    selector = 1;
    pvProjection_RaySphere(viewer, centre, 2.0f, &selector, NULL, TVgPoint2D{100, 50}, &hit);
    EXPECT_NEAR(hit.z, -2.0f, 1e-3) << "the farther root";
    // The sphere is met at z = 2 and z = -2. From the reference -0.5 these are 2.5 and 1.5 away,
    // so the farther root along the ray is taken although the reference lies inside the sphere.
    struct Choice {
        float referenceZ;
        uint32_t selector;
        float z;
    } choices[] = {{-10, 1, -2}, {10, 0, 2}, {-0.5f, 1, -2}};
    for (const Choice &c : choices) {
        // Set again in each round, because the call overwrites it with its choice.
        selector = 2;
        TVgPoint3D reference{0, 0, c.referenceZ};
        pvProjection_RaySphere(viewer, centre, 2.0f, &selector, &reference, TVgPoint2D{100, 50}, &hit);
        EXPECT_EQ(selector, c.selector) << "the root nearer the reference, from " << c.referenceZ;
        EXPECT_NEAR(hit.z, c.z, 1e-3);
    }
    selector = 2;
    // A miss returns false but still fills in a point, the one on the sphere nearest the ray. The
    // ray goes through the left edge of the window, so that point must have a negative x.
    EXPECT_FALSE(pvProjection_RaySphere(viewer, centre, 0.5f, &selector, NULL, TVgPoint2D{0, 50}, &hit));
    EXPECT_EQ(selector, 0u);
    EXPECT_NEAR(sqrt(hit.x * hit.x + hit.y * hit.y + hit.z * hit.z), 0.5, 1e-4) << "a point of the sphere";
    EXPECT_LT(hit.x, -0.4f) << "on the side of the ray";
}

/* The plane routine meets a plane only across it: a plane whose normal the
 * ray cannot cross (the zero normal of a camera standing at the model
 * centre) gives no point, and neither does an empty content. */
TEST_F(ViewerInternal, RayAlongThePlaneOrOverAnEmptyContentMeetsNothing) {
    // The 7s mark the result as untouched: a call that finds no point must leave them in place.
    TVgPoint3D hit{7, 7, 7};
    ASSERT_TRUE(pvProjection_RayPlane(viewer, TVgPoint3D{0, 0, 0}, TVgVector3D{0, 0, 1}, TVgPoint2D{100, 50}, &hit));
    EXPECT_NEAR(hit.z, 0.0f, 1e-4) << "the plane z = 0 under the centre";
    hit = TVgPoint3D{7, 7, 7};
    EXPECT_FALSE(pvProjection_RayPlane(viewer, TVgPoint3D{0, 0, 0}, TVgVector3D{0, 0, 0}, TVgPoint2D{100, 50}, &hit));
    EXPECT_EQ(hit.x, 7.0f) << "the result is left alone";
    TVgViewerRect content = viewer->content;
    // Equal top and bottom make the content zero pixels high, for which no projection can be
    // scaled. The saved rectangle is put back at the end of the test.
    viewer->content.bottom = viewer->content.top;
    uint32_t selector = 1;
    EXPECT_FALSE(pvProjection_RayPlane(viewer, TVgPoint3D{0, 0, 0}, TVgVector3D{0, 0, 1}, TVgPoint2D{100, 0}, &hit));
    // Unlike a ray that misses the sphere, an empty content gives no substitute point: the 7s
    // stay, though the selector is still set to 0.
    EXPECT_FALSE(pvProjection_RaySphere(viewer, TVgPoint3D{0, 0, 0}, 2.0f, &selector, NULL, TVgPoint2D{100, 0}, &hit));
    EXPECT_EQ(selector, 0u);
    EXPECT_EQ(hit.x, 7.0f);
    viewer->content = content;
}

/* The strip shows each button's own picture from the library's strip
 * bitmap: six different images of 31 x 24, each found whole inside its
 * button in the viewer window as a screen shows it. */
TEST_F(ViewerInternal, StripShowsEachButtonsImageFromTheStripBitmap) {
    RECT rect{0, 0, 300, 120};
    TVgWinViewer *strip = VgWinViewerNew(NULL, &rect, kVgViewerFlagActive | kVgViewerFlagControlStrip | 0x1F8);
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->strip, nullptr);
    // Painting normally waits for the message loop, which does not run here, so the strip is made
    // to paint before the windows are put together into one picture.
    UpdateWindow(strip->strip);
    RECT client{};
    GetClientRect(strip->window, &client);
    std::vector<uint32_t> screen((size_t)client.right * client.bottom);
    ASSERT_TRUE(ZpWindow_Composite(strip->window, screen.data(), client.right * 4, client.right, client.bottom));
    RECT stripRect{};
    GetWindowRect(strip->strip, &stripRect);
    POINT origin{stripRect.left, stripRect.top};
    // The button rectangles are relative to the strip, while the picture covers the viewer's
    // client area. This origin is the offset between the two and is added in the search below.
    ScreenToClient(strip->window, &origin);
    EXPECT_EQ(origin.y, client.bottom - kVgViewerStripHeight) << "along the bottom, 28 pixels high";

    HDC memory = CreateCompatibleDC(GetDC(strip->window));
    HBITMAP images = LoadBitmapA(pvLibrary_Module(), MAKEINTRESOURCEA(kVgViewerBitmapStrip));
    ASSERT_NE(images, nullptr);
    HGDIOBJ old = SelectObject(memory, images);
    /* The images' light grey shows as the button face. */
    auto image = [&](int index, int x, int y) {
        // The images lie side by side, so image 2 starts at column 62. GetPixel gives blue in the
        // high byte and red in the low one, and the window's pixels have them the other way round,
        // so 0x00112233 becomes 0x332211.
        COLORREF c = GetPixel(memory, index * 31 + x, y); /* 0x00BBGGRR */
        if (c == 0xC0C0C0) c = GetSysColor(COLOR_BTNFACE);
        return (uint32_t)((c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF));
    };
    // The six flags together make 0x1F8, the value given to the viewer above, so each button
    // looked up here was asked for.
    const uint32_t flags[6] = {0x8, 0x10, 0x20, 0x40, 0x80, 0x100};
    for (int index = 0; index < 6; ++index) {
        RECT button{};
        ASSERT_TRUE(pvControlStrip_GetButtonRect(strip, flags[index], &button)) << index;
        bool found = false;
        // Each place where a 31 x 24 image fits is tried, the last one included, so the test does
        // not depend on the margin within a button. In one 28 pixels high the offsets from 0 to 4
        // are tried.
        for (LONG y0 = button.top; y0 + 24 <= button.bottom && !found; ++y0) {
            for (LONG x0 = button.left; x0 + 31 <= button.right && !found; ++x0) {
                bool same = true;
                for (int y = 0; y < 24 && same; ++y)
                    for (int x = 0; x < 31 && same; ++x)
                        same = screen[(size_t)(origin.y + y0 + y) * client.right + origin.x + x0 + x] ==
                               image(index, x, y);
                found = same;
            }
        }
        EXPECT_TRUE(found) << "image " << index << " inside its button";
        // Without this check, a bitmap holding one picture six times would pass the search above.
        if (index > 0) {
            bool differs = false;
            for (int y = 0; y < 24 && !differs; ++y)
                for (int x = 0; x < 31 && !differs; ++x) differs = image(index, x, y) != image(index - 1, x, y);
            EXPECT_TRUE(differs) << "image " << index << " is a picture of its own";
        }
    }
    // A bitmap cannot be deleted properly while it is selected into a device context, so the
    // earlier one goes back first.
    SelectObject(memory, old);
    DeleteObject(images);
    DeleteDC(memory);
    VgWinViewerDispose(strip);
}

TEST_F(ViewerInternal, PointBoxesAndFlatAxesAreWidened) {
    TVgBoundingBox point{{1, 2, 3}, {1, 2, 3}, kVgFalse};
    TVgPoint3D centre;
    pvBox_GetCenter(&point, &centre);
    // The call changes the box it is given as well as finding the centre. The widened box is then
    // the one stored in the viewer, with half edges of 0.0001, and its half diagonal 0.0001 *
    // sqrt(3), about 0.000173, becomes the orbit radius.
    EXPECT_FLOAT_EQ(point.min.x, 1.0f - 0.0001f);
    EXPECT_FLOAT_EQ(centre.y, 2.0f);
    viewer->modelBox = point;
    viewer->modelCentre = centre;
    pvModel_SetOrbit(viewer);
    EXPECT_NEAR(viewer->orbitRadius, 0.0001 * sqrt(3.0), 1e-6);

    TVgBoundingBox flat{{0, 0, 0}, {1, 1, 0}, kVgFalse};
    TVgViewAngleAspectCameraData data{};
    data.cameraData.placement.cameraLocation = TVgPoint3D{0.5f, 0.5f, 20};
    ASSERT_TRUE(pvCamera_FitRange(&data, &flat));
    EXPECT_FLOAT_EQ(flat.min.z, -1.0f) << "the flat axis is widened by 1, in the caller's box";
    EXPECT_FLOAT_EQ(flat.max.z, 1.0f);
    // After widening, the edges are 1, 1 and 2, so the diagonal is sqrt(1 + 1 + 4). The camera is
    // 20 from the box's centre, which puts the hither plane at about 20 - 2.05 * 2.449 = 14.98.
    float diagonal = sqrtf(6.0f);
    EXPECT_NEAR(data.cameraData.range.hither, 20.0f - 2.05f * diagonal, 1e-4);
}

// The last four characters decide, dot included: ".lnk" alone is a shortcut and "lnk" is not. An
// empty string is too short, and a null path answers false.
TEST(ViewerShortcut, NamesEndingInLnkAreShortcutsWhateverTheCase) {
    struct Case {
        const char *path;
        bool shortcut;
    } cases[] = {{"scene.lnk", true},       {"SCENE.LNK", true}, {".lnk", true}, {"lnk", false},
                 {"scene.lnk.vgsc", false}, {"scene.ln", false}, {"", false}};
    for (const Case &c : cases) EXPECT_EQ(pvFile_IsShortcut(c.path), c.shortcut) << c.path;
    EXPECT_FALSE(pvFile_IsShortcut(NULL));
}

TEST(ViewerElements, RegisteringAgainSucceedsAndNamesAreReadFromTheCameraSet) {
    EXPECT_TRUE(pvElements_Register()) << "the classes are there since start-up";
    TVgViewAngleAspectCameraData data{};
    data.cameraData.placement = TVgCameraPlacement{{0, 0, 5}, {0, 0, 0}, {0, 1, 0}};
    data.cameraData.range = TVgCameraRange{1, 10};
    data.cameraData.viewPort = TVgCameraViewPort{{-1, 1}, 2, 2};
    data.fov = 1;
    data.aspectRatioXToY = 1;
    TVgObject camera = VgViewAngleAspectCamera_New(&data);
    char name[256];
    EXPECT_FALSE(pvCamera_GetName(camera, name)) << "no set";
    // Longer than the 256-byte buffer, so the name has to be cut to leave room for the terminating
    // zero.
    std::string longName(300, 'n');
    TVgObject text = VgCString_New(longName.c_str());
    TVgObject set = VgSet_New();
    ASSERT_EQ(VgSet_Add(set, 'name', &text), kVgSuccess);
    VgObject_Dispose(text);
    VgShape_SetSet(camera, set);
    ASSERT_TRUE(pvCamera_GetName(camera, name));
    EXPECT_EQ(strlen(name), 255u) << "cut to 255 characters";
    TVgObject other = VgCString_New("Other");
    // The set is changed after it was given to the camera, and the camera's name changes with it:
    // the camera refers to this set and holds no copy. Adding under a type already present
    // replaces the earlier element.
    ASSERT_EQ(VgSet_Add(set, 'name', &other), kVgSuccess) << "replacing the name";
    VgObject_Dispose(other);
    ASSERT_TRUE(pvCamera_GetName(camera, name));
    EXPECT_STREQ(name, "Other");
    VgObject_Dispose(set);
    VgObject_Dispose(camera);
    TVgVector3D up;
    EXPECT_FALSE(pvModel_GetUpVector(NULL, &up));
}

}  // namespace
