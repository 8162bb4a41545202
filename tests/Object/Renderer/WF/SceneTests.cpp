/*
 * One scene through surface draw contexts of all ten device pixel types:
 * each picture is the surface's first bytes with, on the pixels the 32-bit
 * run drew, the value the layout's formulas give the primitive that drew
 * last there; no other byte of the surface changes.
 */
#include "PngPicture.h"
#include "WireFrameFixture.h"

#include "Math/Matrix.h"
#include "Object/AttributeSet.h"
#include "Object/Storage/MemoryStorage.h"

#include <algorithm>
#include <map>

namespace {

using namespace wftest;

// Keeps the scene in two forms: the data that Submit hands to the renderer, and origins, which
// leads from a 32-bit pixel value back to the colour or pixmap pixel behind it. BuildScene fills
// both once per test, so every run draws the same input. The submitted structures point into the
// vectors held here, so these must not be resized once such a pointer has been taken.
class SceneTest : public LibraryTest {
protected:
    // The camera window is 6 units wide and 4 high, so 61 by 40 pixels give about ten pixels to a
    // unit.
    static constexpr uint32_t kW = 61, kH = 40;

    /* What one pixel of the 32-bit run came from: a colour, or a pixmap
     * pixel of a source type. */
    struct Origin {
        // Selects the fields that count: color when false, source and value when true.
        bool pixmap;
        TVgColorRGB color;
        TVgPixelType source;
        uint32_t value;
        // A pixmap pixel is converted straight from its source type and not from the 32-bit
        // result, so the expected value does not depend on a first conversion.
        uint32_t In(TVgXDevicePixelType type) const {
            uint32_t v = 0;
            if (!pixmap) return ExpectedPack(color, type);
            ExpectedPixmapPixel(source, value, type, nullptr, &v);
            return v;
        }
    };

    void SetUp() override {
        LibraryTest::SetUp();
        view = Own(VgView_New());
        ASSERT_EQ(VgView_SetRenderer(view, Own(VgRenderer_NewFromType(kVgRendererTypeWireFrame))), kVgSuccess);
        TVgOrthographicCameraData c = {};
        // The camera stands at z = 10 and looks at the origin, so the range 1 to 30 takes in z
        // from 9 down to -20. The turned cube's corners stay within 2 units of the origin, so
        // depth cuts nothing off it.
        c.cameraData.placement = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}};
        c.cameraData.range = {1, 30};
        c.cameraData.viewPort = {{-1, 1}, 2, 2};
        c.left = -3, c.top = 2, c.right = 3, c.bottom = -2;
        ASSERT_EQ(VgView_SetCamera(view, Own(VgOrthographicCamera_New(&c))), kVgSuccess);
        BuildScene();
    }

    /* The colours are told apart in the 32-bit run by their packed values. */
    void Remember(const TVgColorRGB &color) {
        // Two colours that pack to the same 32-bit value would share one entry, the later
        // replacing the earlier, and a colour that packs to 0 would pass for background. A new
        // scene colour has to avoid both.
        origins[ExpectedPack(color, kVgXDevicePixelTypeRGB32)] = {false, color, 0, 0};
    }

    void BuildScene() {
        /* A cube in red, turned, drawn by its triangles. */
        cube.points = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                       {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
        // Two triangles per face, wound counter-clockwise as seen from outside. For {0, 3, 2} the
        // sides (0, 2, 0) and (2, 2, 0) have the cross product (0, 0, -4), which points away from
        // the centre.
        cube.triangles = {{{0, 3, 2}}, {{0, 2, 1}}, {{4, 5, 6}}, {{4, 6, 7}}, {{0, 1, 5}}, {{0, 5, 4}},
                          {{3, 7, 6}}, {{3, 6, 2}}, {{0, 4, 7}}, {{0, 7, 3}}, {{1, 2, 6}}, {{1, 6, 5}}};
        red = Own(ZiAttributeSet_New());
        const TVgColorRGB redColor = {0.9f, 0.1f, 0.2f};
        ZiAttributeSet_Add(red, kVgAttributeTypeDiffuseColor, &redColor);
        Remember(redColor);
        /* A fan running off the right edge, one colour per edge. */
        fan.points = {{1.5f, 0, 0}, {2.6f, 1.8f, 0}, {3.8f, 0.4f, 0}, {2.8f, -1.7f, 0}};
        fan.triangles = {{{0, 2, 1}}, {{0, 3, 2}}};
        // Each entry names two points and the triangles on either side. The colours below go by
        // the same index, so fanColors[2] belongs to the shared diagonal 0-2.
        fan.edges = {{{0, 1}, {0, kVgTriMeshNoTriangle}},
                     {{1, 2}, {0, kVgTriMeshNoTriangle}},
                     {{0, 2}, {0, 1}},
                     {{2, 3}, {1, kVgTriMeshNoTriangle}},
                     {{3, 0}, {1, kVgTriMeshNoTriangle}}};
        fanColors = {{0.2f, 0.8f, 0.3f}, {0.1f, 0.3f, 0.95f}, {0.7f, 0.7f, 0.1f}, {1, 1, 1}, {0.35f, 0.6f, 0.85f}};
        for (const TVgColorRGB &c : fanColors) Remember(c);
        // Takes the address of the colours, so fanColors must have its final size by now.
        fanAttributes = {{kVgAttributeTypeDiffuseColor, fanColors.data(), nullptr}};
        /* A box in blue, turned the other way, and a polyline crossing the
         * bottom edge, one colour per segment. */
        box = {{-2.6f, -1.2f, -0.5f}, {0, 0, 1.0f}, {0, 1.1f, 0}, {1.3f, 0, 0}, nullptr, nullptr};
        blue = Own(ZiAttributeSet_New());
        const TVgColorRGB blueColor = {0.15f, 0.35f, 0.9f};
        ZiAttributeSet_Add(blue, kVgAttributeTypeDiffuseColor, &blueColor);
        box.boxAttributeSet = blue;
        Remember(blueColor);
        // The window's bottom is y = -2 and the third vertex lies at -2.6, so both the second and
        // the third segment cross the edge.
        chain = {{{-2.8f, -1.9f, 0}, nullptr},
                 {{-1.0f, -1.2f, 0}, nullptr},
                 {{0.4f, -2.6f, 0}, nullptr},
                 {{2.0f, -1.0f, 0}, nullptr}};
        const TVgColorRGB segmentColors[3] = {{0.95f, 0.5f, 0.05f}, {0.3f, 0.9f, 0.9f}, {0.6f, 0.3f, 0.1f}};
        for (const TVgColorRGB &c : segmentColors) {
            TVgObject set = Own(ZiAttributeSet_New());
            ZiAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &c);
            segmentSets.push_back(set);
            Remember(c);
        }
        /* Markers: a bitmap cut by the left edge, and pixmaps over the cube
         * and cut by the top. */
        std::mt19937 random(9);
        // Rows of 4 bytes hold 32 bits for a marker 27 wide, so the last 5 bits of each row are
        // padding with random content that must not show.
        bits.resize(4 * 11);
        for (uint8_t &b : bits) b = (uint8_t)random();
        marker = {};
        marker.location = {-3.2f, -0.5f, 0};
        marker.bitmap = {bits.data(), 27, 11, 4, kVgEndianBig};
        const TVgColorRGB markerColor = {0.55f, 0.15f, 0.75f};
        markerSet = Own(ZiAttributeSet_New());
        ZiAttributeSet_Add(markerSet, kVgAttributeTypeDiffuseColor, &markerColor);
        marker.markerAttributeSet = markerSet;
        Remember(markerColor);
        rgb32.resize(6 * 5);
        for (uint32_t &p : rgb32) p = 0xFF000000u | ((uint32_t)random() & 0xFFFFFF);
        rgb16.resize(9 * 7);
        // Three pixels in four get the top bit for certain and the rest by chance, so about one in
        // eight is left without it. Those are not entered in origins, and one that got drawn would
        // fail the test.
        for (uint16_t &p : rgb16) p = (uint16_t)random() | (random() % 4 ? 0x8000 : 0);
        pixmapMarker = {};
        pixmapMarker.location = {0.2f, 0.3f, 0};
        pixmapMarker.pixmap = {Own(ZiMemoryStorage_New((const unsigned char *)rgb32.data(), 6 * 5 * 4)),
                               6,
                               5,
                               24,
                               32,
                               kVgPixelTypeRGB32,
                               kVgEndianBig,
                               kVgEndianLittle};
        cutPixmapMarker = {};
        cutPixmapMarker.location = {-1.5f, 2.05f, 0};
        cutPixmapMarker.xOffset = 2;
        cutPixmapMarker.yOffset = -2;
        cutPixmapMarker.pixmap = {Own(ZiMemoryStorage_New((const unsigned char *)rgb16.data(), 9 * 7 * 2)),
                                  9,
                                  7,
                                  18,
                                  16,
                                  kVgPixelTypeARGB16,
                                  kVgEndianBig,
                                  kVgEndianLittle};
        // The pixmap pixels are entered after the colours, so one that came out equal to a scene
        // colour would replace its entry. Changing the seed or the order of the random draws
        // changes these values.
        for (uint32_t p : rgb32) origins[ExpectedPixmapValue(kVgPixelTypeRGB32, p)] = {true, {}, kVgPixelTypeRGB32, p};
        for (uint16_t p : rgb16)
            if (p & 0x8000) origins[ExpectedPixmapValue(kVgPixelTypeARGB16, p)] = {true, {}, kVgPixelTypeARGB16, p};
    }
    static uint32_t ExpectedPixmapValue(TVgPixelType source, uint32_t value) {
        uint32_t v = 0;
        ExpectedPixmapPixel(source, value, kVgXDevicePixelTypeRGB32, nullptr, &v);
        return v;
    }

    // Has to run between VgView_StartRendering and VgView_EndRendering. The order of the submits
    // is part of the picture, since origins describes what drew last on a pixel. A failed ASSERT
    // leaves only this method, and the calling test goes on.
    void Submit() {
        TVgMatrix4x4 turn;
        ZiMatrix4x4_SetRotate_XYZ(&turn, 0.5f, 0.7f, 0.1f);
        ZiMatrix4x4_SetScale(&scale, 1.1f, 0.9f, 1.0f);
        // The product is written over one of its own operands, and turn then holds rotation and
        // scale together.
        ZiMatrix4x4_Multiply(&turn, &scale, &turn);
        // The push and pop keep the cube's transform from reaching the fan, which is placed in
        // untransformed coordinates.
        ZiView_PushState(view);
        VgMatrixTransform_Submit(&turn, view);
        // The edge fields stay zero, which makes the renderer draw the outlines of the triangles.
        TVgTriMeshData c = {};
        c.triMeshAttributeSet = red;
        c.numTriangles = (uint32_t)cube.triangles.size();
        c.triangles = cube.triangles.data();
        c.numPoints = (uint32_t)cube.points.size();
        c.points = cube.points.data();
        ASSERT_EQ(VgTriMesh_Submit(&c, view), kVgSuccess);
        ZiView_PopState(view);
        TVgTriMeshData f = {};
        f.numTriangles = (uint32_t)fan.triangles.size();
        f.triangles = fan.triangles.data();
        f.numEdges = (uint32_t)fan.edges.size();
        f.edges = fan.edges.data();
        f.numEdgeAttributeTypes = 1;
        f.edgeAttributeTypes = fanAttributes.data();
        f.numPoints = (uint32_t)fan.points.size();
        f.points = fan.points.data();
        ASSERT_EQ(VgTriMesh_Submit(&f, view), kVgSuccess);
        ZiView_PushState(view);
        TVgMatrix4x4 tilt;
        ZiMatrix4x4_SetRotate_XYZ(&tilt, -0.4f, 0.3f, 0.2f);
        VgMatrixTransform_Submit(&tilt, view);
        ASSERT_EQ(VgBox_Submit(&box, view), kVgSuccess);
        ZiView_PopState(view);
        const TVgPolyLineData polyLine = {(uint32_t)chain.size(), chain.data(), segmentSets.data(), nullptr};
        ASSERT_EQ(VgPolyLine_Submit(&polyLine, view), kVgSuccess);
        ASSERT_EQ(SubmitMarker(view, marker), kVgSuccess);
        ASSERT_EQ(SubmitPixmapMarker(view, pixmapMarker), kVgSuccess);
        ASSERT_EQ(SubmitPixmapMarker(view, cutPixmapMarker), kVgSuccess);
    }

    struct Mesh {
        std::vector<TVgPoint3D> points;
        std::vector<TVgTriMeshTriangleData> triangles;
        std::vector<TVgTriMeshEdgeData> edges;
    } cube, fan;
    std::vector<TVgColorRGB> fanColors;
    TVgBoxData box;
    std::vector<TVgVertex3D> chain;
    std::vector<TVgObject> segmentSets;
    std::vector<TVgTriMeshAttributeData> fanAttributes;
    std::vector<uint8_t> bits;
    std::vector<uint32_t> rgb32;
    std::vector<uint16_t> rgb16;
    TVgMarkerData marker;
    TVgPixmapMarkerData pixmapMarker, cutPixmapMarker;
    TVgObject view = nullptr, red = nullptr, blue = nullptr, markerSet = nullptr;
    TVgMatrix4x4 scale;
    // Keyed by the value a pixel has in the 32-bit run.
    std::map<uint32_t, Origin> origins;
};

// The 32-bit run serves as the mask and the source of what belongs on each pixel. Geometry is
// therefore only compared between types, while the values themselves come from the fixture's
// formulas.
TEST_F(SceneTest, EveryDevicePixelTypeShowsThe32BitPicturesPixelsInItsOwnFormat) {
    /* The 32-bit run on a zero background: the pixels drawn and what drew
     * each last. */
    std::vector<uint32_t> drawn(kW * kH);
    {
        SurfaceContext surface(kVgXDevicePixelTypeRGB32, kW, kH);
        ASSERT_EQ(VgView_SetDrawContext(view, surface.Context()), kVgSuccess);
        ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
        Submit();
        ASSERT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
        const TZpPixels p = surface.Pixels();
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x)
                drawn[y * kW + x] = GetPixel((const uint8_t *)p.bits, (uint32_t)p.pitch, 1, (int32_t)x, (int32_t)y);
    }
    size_t count = 0, pixmapPixels = 0;
    for (uint32_t v : drawn) {
        // Zero means background here, which is why no primitive may give that value.
        if (v == 0) continue;
        ++count;
        // This check must come before origins[v], because the map's operator[] would add an empty
        // entry for an unknown value and hide the problem.
        ASSERT_TRUE(origins.count(v)) << std::hex << v << ": a pixel no primitive of the scene gives";
        pixmapPixels += origins[v].pixmap;
    }
    EXPECT_TRUE(WritePng(PictureDirectory() + "/scene.png", kW, kH, drawn));
    // Guards against a nearly empty picture, which would let the comparison below succeed without
    // proving much.
    EXPECT_GT(count, 300u);
    for (const auto &[value, origin] : origins) {
        // Single pixmap pixels may be cut off or covered, so they are only counted as a group.
        if (origin.pixmap) continue;
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), value), drawn.end())
            << std::hex << value << ": every primitive of the scene shows";
    }
    EXPECT_GT(pixmapPixels, 40u);
    for (TVgXDevicePixelType type = 1; type <= 10; ++type) {
        SurfaceContext surface(type, kW, kH);
        ASSERT_NE(surface.Context(), nullptr) << "type " << type;
        const TZpPixels p = surface.Pixels();
        uint8_t *bytes = (uint8_t *)p.bits;
        const size_t size = (size_t)p.pitch * kH;
        // Seeding with the type makes a failing background reproducible. Random bytes show stray
        // writes that a uniform background could hide, also in the row padding, since size is
        // taken from the pitch.
        std::mt19937 random(type);
        for (size_t i = 0; i < size; ++i) bytes[i] = (uint8_t)random();
        // The copy must be taken before rendering, as it carries the background that has to
        // survive.
        std::vector<uint8_t> expected(bytes, bytes + size);
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x)
                if (drawn[y * kW + x])
                    SetPixel(expected.data(), (uint32_t)p.pitch, type, (int32_t)x, (int32_t)y,
                             origins[drawn[y * kW + x]].In(type));
        ASSERT_EQ(VgView_SetDrawContext(view, surface.Context()), kVgSuccess);
        ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
        Submit();
        ASSERT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
        EXPECT_EQ(surface.Locks(), 0);
        // Differences are counted so that a bad type gives one message and not one per byte.
        size_t wrong = 0;
        for (size_t i = 0; i < size; ++i) wrong += bytes[i] != expected[i];
        EXPECT_EQ(wrong, 0u) << "type " << type << ": bytes that differ from the expected picture";
    }
}

}  // namespace
