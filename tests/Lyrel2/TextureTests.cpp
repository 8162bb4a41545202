/*
 * Texture maps through the interactive renderer, on the recording engine:
 * the engine texture made once per texture and bound to the context, the
 * levels of a pixmap against an independent box filter, texture
 * coordinates divided by w, a clamped texture cut at its limits, an engine
 * out of texture memory, and maps dropped when their shader goes.
 */
#include "DebugCapture.h"
#include "LyrelScene.h"

#include <math.h>
#include <string.h>

namespace {

using RecordingEngine::Of;
using RecordingEngine::Triangles;

// Draws triangles and trimeshes through a view whose engine records its calls, then checks those
// records against values worked out here. Pixmap and iMipmapShader build the shaders, the tests
// draw inside Frame, and the recorded events are read back by name through Of or Triangles. Pixmap
// refills the fixture's image on each call and iMipmapShader resets storageBytes and storageSize,
// so comparisons with them hold for the latest shader made. Where a test counts the events of a
// later frame, it clears the log or resets the engine first.
class LyrelTextureTest : public LyrelTest {
protected:
    // Builds a storage, a texture over it and a shader over that, dropping its own reference to
    // the first two once the next object exists. The caller is left holding the shader and must
    // dispose of it, by Own or by hand.
    TVgObject Pixmap(uint32_t w, uint32_t h, TVgPixelType type, uint32_t bytes) {
        image.resize((size_t)w * h * bytes);
        // Because 37 is odd, 256 bytes in a row all differ (11, 48, 85, 122 and so on, modulo
        // 256). The 64 or 72 bytes used here therefore hold no repeats, and a swapped row, pixel
        // or channel shows up in a comparison.
        for (size_t i = 0; i < image.size(); ++i) image[i] = (uint8_t)(i * 37 + 11);
        TVgObject storage = VgMemoryStorage_New(image.data(), (uint32_t)image.size());
        // Rows are packed, with no slack: 4 pixels of 4 bytes give 16 bytes a row and 32 bits a
        // pixel. The box filter test relies on this when it indexes image by y * w + x.
        TVgStoragePixmap p = {storage, w, h, w * bytes, bytes * 8, type, kVgEndianLittle, kVgEndianLittle};
        TVgObject texture = VgPixmapTexture_New(&p);
        VgObject_Dispose(storage);
        EXPECT_NE(texture, nullptr);
        TVgObject shader = VgTextureShader_New(texture);
        VgObject_Dispose(texture);
        return shader;
    }
    /* A triangle with surface UVs at its corners. */
    void SubmitTextured(TVgObject shader, const TVgParam2D uv[3], TVgPoint3D offset = {0, 0, 0}) {
        TVgTriangleData t = {};
        // The base runs from x = -2 to 2, the apex is at x = 0 and all three corners share one z.
        // The equal halves expected by the clamp test depend on this symmetry, so a change of
        // shape here breaks it.
        const TVgPoint3D points[3] = {{-2, -1, 0}, {2, -1, 0}, {0, 2, 0}};
        for (int k = 0; k < 3; ++k) {
            t.vertices[k].point = {points[k].x + offset.x, points[k].y + offset.y, points[k].z + offset.z};
            t.vertices[k].attributeSet = VgAttributeSet_New();
            VgAttributeSet_Add(t.vertices[k].attributeSet, kVgAttributeTypeSurfaceUV, &uv[k]);
        }
        // The shader is state for what follows it, so it has to be submitted before the triangle.
        VgShader_Submit(shader, view);
        VgTriangle_Submit(&t, view);
        // The triangle record holds these sets as plain pointers, so they may be let go only after
        // the submit has returned.
        for (int k = 0; k < 3; ++k) VgObject_Dispose(t.vertices[k].attributeSet);
    }
    // The bytes behind the latest Pixmap call, kept so that tests can compare the engine's copy
    // with them.
    std::vector<uint8_t> image;
};

// The corners differ in such a way that exchanging two of them, or u with v, changes the result.
// All values stay within 0 to 1, so a test using them never reaches past a texture limit.
const TVgParam2D kUV[3] = {{0, 0}, {1, 0}, {0.5f, 1}};

// Two submits in one frame show that the map is shared within a frame, and a second frame shows
// that it outlives one.
TEST_F(LyrelTextureTest, ATexturedTriangleGetsItsEngineTextureOnceAndUVsOverW) {
    MakeView(32, 32, true);
    TVgObject shader = Own(Pixmap(4, 4, kVgPixelTypeRGB32, 4));
    ASSERT_EQ(Frame([&] {
                  SubmitTextured(shader, kUV);
                  SubmitTextured(shader, kUV);
              }),
              kVgViewStatusDone);
    std::vector<RecordingEngine::Event> made = Of("textureNew");
    ASSERT_EQ(made.size(), 1u) << "one map, one engine texture";
    EXPECT_EQ(made[0].flags, (uint32_t)kKyTextureMipmap);
    EXPECT_EQ(made[0].pixelType, (uint32_t)kKyPixelRGB32);
    EXPECT_EQ(made[0].image.width, 4);
    EXPECT_EQ(memcmp(made[0].image.pixmap, image.data(), image.size()), 0) << "a power-of-two level 0 is copied";
    std::vector<RecordingEngine::Event> bound;
    // Other pointers are set through the same call, so the events are narrowed to the texture tag
    // before they are counted.
    for (const RecordingEngine::Event &e : Of("setPtr"))
        if (e.tag == kKyTagTexture) bound.push_back(e);
    ASSERT_EQ(bound.size(), 2u) << "bound for each geometry";
    EXPECT_EQ(bound[0].pointer, made[0].pointer);
    std::vector<RecordingEngine::Event> tris = Of("triTexture");
    ASSERT_EQ(tris.size(), 2u);
    for (int k = 0; k < 3; ++k) {
        // The engine is given u/w and v/w rather than u and v. The corner with u = 1 must carry
        // exactly invW, and the one with u = 0.5 half of it.
        EXPECT_FLOAT_EQ(tris[0].vertices[k].uOverW, kUV[k].u * tris[0].vertices[k].invW);
        EXPECT_FLOAT_EQ(tris[0].vertices[k].vOverW, kUV[k].v * tris[0].vertices[k].invW);
    }
    // Without this the first frame's textureNew would still be in the log and the check for an
    // empty list would fail.
    RecordingEngine::Events().clear();
    ASSERT_EQ(Frame([&] { SubmitTextured(shader, kUV); }), kVgViewStatusDone);
    EXPECT_TRUE(Of("textureNew").empty()) << "the next frame keeps the map";
}

TEST_F(LyrelTextureTest, ANonPowerOfTwoPixmapIsShrunkByABoxFilter) {
    MakeView(16, 16, true);
    // Neither side is a power of two, and the expected level 0 is 4 x 2, the largest powers of two
    // that fit in 6 x 3.
    const uint32_t w = 6, h = 3;
    TVgObject shader = Own(Pixmap(w, h, kVgPixelTypeARGB32, 4));
    ASSERT_EQ(Frame([&] { SubmitTextured(shader, kUV); }), kVgViewStatusDone);
    std::vector<RecordingEngine::Event> made = Of("textureNew");
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(made[0].image.width, 4);
    ASSERT_EQ(made[0].image.height, 2);
    // Steps are in 16.16 fixed point and span w - 1 and h - 1, so that the last box ends on the
    // last pixel and not past it. Here stepX is 5 * 65536 / 4 = 81920, or 1.25 pixels, and stepY
    // is 65536, or 1 pixel.
    const uint32_t stepX = (w - 1) * 65536 / 4, stepY = (h - 1) * 65536 / 2;
    const uint32_t *level = static_cast<const uint32_t *>(made[0].image.pixmap);
    for (uint32_t i = 0; i < 2; ++i)
        for (uint32_t j = 0; j < 4; ++j) {
            // Both ends are inclusive, so neighbouring boxes share a row or column. The four
            // columns cover x = 0 to 1, 1 to 2, 2 to 3 and 3 to 5, and the two rows cover y = 0 to
            // 1 and 1 to 2.
            const uint32_t y0 = i * stepY >> 16, y1 = (i + 1) * stepY >> 16, x0 = j * stepX >> 16,
                           x1 = (j + 1) * stepX >> 16;
            uint32_t expected = 0;
            // The four 8-bit channels are averaged apart, so that no carry passes from one into
            // the next, and the division truncates. The comparison is exact, so a filter that
            // rounds would fail it.
            for (int shift : {24, 16, 8, 0}) {
                uint32_t sum = 0, count = 0;
                for (uint32_t y = y0; y <= y1; ++y)
                    for (uint32_t x = x0; x <= x1; ++x) {
                        uint32_t pixel;
                        // Copying the four bytes reads the pixel without assuming that the byte
                        // array is aligned for, or may be accessed as, a 32-bit integer.
                        memcpy(&pixel, &image[(y * w + x) * 4], 4);
                        sum += (pixel >> shift) & 0xFF;
                        count++;
                    }
                expected |= (sum / count) << shift;
            }
            EXPECT_EQ(level[i * 4 + j], expected) << "pixel " << i << "," << j;
        }
}

TEST_F(LyrelTextureTest, AClampedTextureIsCutAtItsLimitsAndTheRestDrawnUntextured) {
    MakeView(32, 32, true);
    TVgObject shader = Own(Pixmap(4, 4, kVgPixelTypeRGB32, 4));
    ASSERT_EQ(VgShader_SetUBoundary(shader, kVgShaderUVBoundaryClamp), kVgSuccess);
    // u is 0 at the middle of the base and also at the apex, so the limit u = 0 is the line from
    // the one to the other, splitting the triangle into a left part below the limit and a right
    // part within it.
    const TVgParam2D across[3] = {{-1, 0}, {1, 0}, {0, 1}};
    ASSERT_EQ(Frame([&] { SubmitTextured(shader, across); }), kVgViewStatusDone);
    std::vector<RecordingEngine::Event> textured = Of("triTexture"), plain = Of("tri");
    EXPECT_FALSE(textured.empty()) << "the part with u >= 0";
    EXPECT_FALSE(plain.empty()) << "the part with u < 0";
    // Half the cross product of two sides in screen coordinates. The absolute value makes the sum
    // independent of the winding of the pieces that the cut produces.
    auto area = [](const RecordingEngine::Event &e) {
        const TKyVertexTexture &a = e.vertices[0], &b = e.vertices[1], &c = e.vertices[2];
        return fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    };
    double texturedArea = 0, plainArea = 0;
    for (const auto &e : textured) texturedArea += area(e);
    for (const auto &e : plain) plainArea += area(e);
    /* u runs linearly across the screen only for an affine camera; here the
     * triangle is parallel to the view plane, so u = 0 halves it */
    EXPECT_NEAR(texturedArea, plainArea, 1e-2 * (texturedArea + plainArea));

    RecordingEngine::Events().clear();
    // One corner only touches the limit u = 0 and the others lie below it, so the part within the
    // texture has no area. A single whole triangle is expected, not a cut one with an empty
    // textured piece.
    const TVgParam2D below[3] = {{-1, 0}, {0, 0}, {-0.5f, 1}};
    ASSERT_EQ(Frame([&] { SubmitTextured(shader, below); }), kVgViewStatusDone);
    EXPECT_TRUE(Of("triTexture").empty()) << "all u <= 0 with one below: untextured";
    EXPECT_EQ(Of("tri").size(), 1u);
}

TEST_F(LyrelTextureTest, AMapWhoseShaderWasLetGoIsDroppedAtTheNextFrame) {
    MakeView(16, 16, true);
    // Not wrapped in Own, since the test itself gives up the reference between the two frames.
    TVgObject shader = Pixmap(4, 4, kVgPixelTypeRGB32, 4);
    ASSERT_EQ(Frame([&] { SubmitTextured(shader, kUV); }), kVgViewStatusDone);
    ASSERT_EQ(Of("textureNew").size(), 1u);
    VgObject_Dispose(shader);
    // Clearing after the dispose means that the deletion counted below must come from the next
    // frame, even though that frame draws nothing.
    RecordingEngine::Events().clear();
    ASSERT_EQ(Frame(), kVgViewStatusDone);
    EXPECT_EQ(Of("textureDelete").size(), 1u);
}

TEST_F(LyrelTextureTest, AnEngineOutOfTextureMemoryDrawsUntextured) {
    MakeView(16, 16, true);
    TVgObject shader = Own(Pixmap(4, 4, kVgPixelTypeRGB32, 4));
    // The engine refuses new textures from here until Reset, and with no other map loaded there is
    // none to give up for this one.
    RecordingEngine::Answer().textureNew = kKyStatusOutOfMemory;
    ASSERT_EQ(Frame([&] { SubmitTextured(shader, kUV); }), kVgViewStatusDone);
    EXPECT_EQ(Of("tri").size(), 1u) << "nothing to evict";
    RecordingEngine::Reset();
    ASSERT_EQ(Frame([&] { SubmitTextured(shader, kUV); }), kVgViewStatusDone);
    EXPECT_EQ(Of("textureNew").size(), 1u) << "the map kept in the cache is loaded at its next use";
    EXPECT_EQ(Of("triTexture").size(), 1u);
}

/* A mipmap texture of the given level sizes over one storage, rows packed;
 * where the storage keeps its bytes. */
const uint8_t *storageBytes = nullptr;
// Valid bytes at storageBytes. The pair bounds a pointer range test for the latest mipmap; the
// bytes are never read through it.
uint32_t storageSize = 0;
// Returns a shader the caller must dispose of, or null when the texture is refused. A badRowBytes
// of 0 means packed rows; any other value is written as the row size of all levels, while the
// offsets still advance by the packed size.
TVgObject iMipmapShader(const std::vector<std::pair<uint32_t, uint32_t>> &levels, bool useMipmapping,
                        uint32_t badRowBytes = 0) {
    TVgMipmap m = {};
    m.useMipmapping = useMipmapping ? kVgTrue : kVgFalse;
    m.pixelType = kVgPixelTypeRGB32;
    m.bitOrder = m.byteOrder = kVgEndianLittle;
    uint32_t offset = 0;
    for (size_t j = 0; j < levels.size(); ++j) {
        // For 8 x 4, 4 x 2, 2 x 1 and 1 x 1 the offsets are 0, 128, 160 and 168, and the storage
        // comes to 172 bytes.
        m.mipmaps[j] = {levels[j].first, levels[j].second, badRowBytes ? badRowBytes : levels[j].first * 4, offset};
        offset += levels[j].first * levels[j].second * 4;
    }
    // The contents do not matter, as the tests look at where a level lies. This vector ends with
    // the function, which is why the address is taken from the storage's buffer and not from here.
    std::vector<uint8_t> source(offset, 0x5A);
    m.image = VgMemoryStorage_New(source.data(), offset);
    /* the storage's own bytes, which levels used in place point into */
    unsigned char *buffer = nullptr;
    uint32_t valid = 0;
    if (m.image) (void)VgMemoryStorage_GetBuffer(m.image, &buffer, &valid, nullptr);
    storageBytes = buffer, storageSize = valid;
    TVgObject texture = VgMipmapTexture_New(&m);
    VgObject_Dispose(m.image);
    if (texture == nullptr) return nullptr;
    TVgObject shader = VgTextureShader_New(texture);
    VgObject_Dispose(texture);
    return shader;
}

/* The application's levels go to the engine as they are only as the exact
 * power-of-two chain; a width or height that is no power of two makes the
 * chain rescaled, into the renderer's own memory. */
TEST_F(LyrelTextureTest, MipmapLevelsAreUsedInPlaceOnlyAsTheExactPowerOfTwoChain) {
    struct Case {
        const char *what;
        std::vector<std::pair<uint32_t, uint32_t>> levels;
        bool inPlace;
    };
    // Each chain halves both sides, rounding down and stopping at 1, so the levels are well formed
    // in all three cases and only the size of level 0 decides the outcome.
    const Case cases[] = {
        {"8 x 4", {{8, 4}, {4, 2}, {2, 1}, {1, 1}}, true},
        {"8 x 6: the height no power of two", {{8, 6}, {4, 3}, {2, 1}, {1, 1}}, false},
        {"6 x 4: the width", {{6, 4}, {3, 2}, {1, 1}}, false},
    };
    for (const Case &c : cases) {
        MakeView(32, 32, true);
        TVgObject shader = Own(iMipmapShader(c.levels, true));
        ASSERT_NE(shader, nullptr) << c.what;
        RecordingEngine::Events().clear();
        ASSERT_EQ(Frame([&] { SubmitTextured(shader, kUV); }), kVgViewStatusDone);
        std::vector<RecordingEngine::Event> made = Of("textureNew");
        ASSERT_EQ(made.size(), 1u) << c.what;
        const uint8_t *pixels = static_cast<const uint8_t *>(made[0].image.pixmap);
        // A level used in place has its first pixel inside the storage's buffer, while a rescaled
        // one lies in other memory. The end is exclusive.
        const bool inPlace = pixels >= storageBytes && pixels < storageBytes + storageSize;
        EXPECT_EQ(inPlace, c.inPlace) << c.what;
        // A power of two has one bit set, so clearing its lowest set bit leaves 0: 8 & 7 is 0, but
        // 6 & 5 is 4.
        EXPECT_EQ(made[0].image.width & (made[0].image.width - 1), 0) << c.what << ": a power-of-two level 0";
        EXPECT_EQ(made[0].image.height & (made[0].image.height - 1), 0) << c.what;
    }
}

TEST_F(LyrelTextureTest, AMipmapWhoseLevelsCannotBeReadIsRefusedAndDrawnUntextured) {
    MakeView(32, 32, true);
    /* rows shorter than their pixels */
    TVgObject shader = Own(iMipmapShader({{8, 8}, {4, 4}, {2, 2}, {1, 1}}, true, 8));
    if (shader == nullptr) GTEST_SKIP() << "the core refuses such a mipmap itself";
    // Must exist before the frame is drawn, because the message counted at the end is posted while
    // drawing.
    DebugCapture debug;
    RecordingEngine::Events().clear();
    ASSERT_EQ(Frame([&] { SubmitTextured(shader, kUV); }), kVgViewStatusDone);
    EXPECT_TRUE(Of("textureNew").empty());
    EXPECT_EQ(Of("tri").size(), 1u) << "drawn untextured";
    EXPECT_EQ(debug.Count("LYiTexture_Map_Add(): Could not get mipmap"), 1u);
}

/* Texturing is decided over the three vertices first: with one vertex
 * without texture coordinates the triangle is untextured, and every vertex
 * is shaded as on an untextured triangle. */
TEST_F(LyrelTextureTest, ATriangleWithAVertexWithoutUVsIsShadedUntexturedAtEveryVertex) {
    MakeView(32, 32, true);
    AddDirectional({0.2f, -0.3f, -1}, 1.0f, {1, 1, 1});
    TVgObject lambert = Own(VgLambertIllumination_New());
    TVgObject shader = Own(Pixmap(4, 4, kVgPixelTypeRGB32, 4));
    auto submit = [&](bool textured) {
        TVgTriangleData t = {};
        const TVgPoint3D points[3] = {{-2, -1, 0}, {2, -1, 0.5f}, {0, 2, -0.5f}};
        for (int k = 0; k < 3; ++k) {
            t.vertices[k].point = points[k];
            t.vertices[k].attributeSet = VgAttributeSet_New();
            // The last vertex still gets an attribute set, only without a UV, so the triangle is
            // incomplete in that one respect.
            if (k != 2) VgAttributeSet_Add(t.vertices[k].attributeSet, kVgAttributeTypeSurfaceUV, &kUV[k]);
        }
        VgShader_Submit(lambert, view);
        VgInterpolationStyle_Submit(kVgInterpolationStyleNone, view);
        // The two frames differ in this submit alone, so any difference in colour comes from the
        // texture shader.
        if (textured) VgShader_Submit(shader, view);
        VgTriangle_Submit(&t, view);
        for (int k = 0; k < 3; ++k) VgObject_Dispose(t.vertices[k].attributeSet);
    };
    ASSERT_EQ(Frame([&] { submit(true); }), kVgViewStatusDone);
    std::vector<RecordingEngine::Event> withShader = Of("tri");
    RecordingEngine::Events().clear();
    ASSERT_EQ(Frame([&] { submit(false); }), kVgViewStatusDone);
    std::vector<RecordingEngine::Event> plain = Of("tri");
    ASSERT_EQ(withShader.size(), 1u);
    ASSERT_EQ(plain.size(), 1u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(withShader[0].vertices[k].r, plain[0].vertices[k].r) << "vertex " << k;
        EXPECT_FLOAT_EQ(withShader[0].vertices[k].g, plain[0].vertices[k].g) << "vertex " << k;
    }
}

/* A trimesh of the given points and triangles with surface UVs at its
 * points, and a surface shader per face when `faceShaders` is given. */
struct UVMesh {
    std::vector<TVgPoint3D> points;
    std::vector<TVgParam2D> uv;
    std::vector<TVgTriMeshTriangleData> triangles;
    std::vector<TVgObject> faceShaders;
    // Members rather than locals of Data, because the record it returns keeps their addresses.
    TVgTriMeshAttributeData vertexArray = {}, faceArray = {};
    TVgTriMeshData data = {};

    // Rebuilds the record from the vectors as they stand. Call it again after changing one, since
    // growth may move its elements, and keep the mesh in place while the record is in use. uv
    // needs an entry per point, and faceShaders, unless empty, one per triangle.
    TVgTriMeshData *Data() {
        vertexArray = {kVgAttributeTypeSurfaceUV, uv.data(), nullptr};
        faceArray = {kVgAttributeTypeSurfaceShader, faceShaders.data(), nullptr};
        data = {};
        data.numPoints = (uint32_t)points.size();
        data.points = points.data();
        data.numTriangles = (uint32_t)triangles.size();
        data.triangles = triangles.data();
        data.numVertexAttributeTypes = 1;
        data.vertexAttributeTypes = &vertexArray;
        data.numTriangleAttributeTypes = faceShaders.empty() ? 0 : 1;
        data.triangleAttributeTypes = faceShaders.empty() ? nullptr : &faceArray;
        (void)VgBoundingBox_SetFromPoints3D(&data.bBox, points.data(), data.numPoints, sizeof(TVgPoint3D));
        return &data;
    }
};

/* A point in the eye's plane has w = 0 and so no u/w to rebuild its u from:
 * a clip edge ending there takes the point's own u, v. With one u, v at
 * every corner, every vertex of every piece must carry that u, v, whether
 * the triangle comes alone, in an unshared mesh (whose clipped faces take
 * the points' u, v from the work arrays) or in the general case. */
TEST_F(LyrelTextureTest, APieceCutFromAPointInTheEyesPlaneKeepsTheUVOfItsCorners) {
    MakeView(32, 32, true);
    TVgObject wrap = Own(Pixmap(4, 4, kVgPixelTypeRGB32, 4));
    TVgObject clamp = Own(Pixmap(4, 4, kVgPixelTypeRGB32, 4));
    ASSERT_EQ(VgShader_SetUBoundary(clamp, kVgShaderUVBoundaryClamp), kVgSuccess);
    /* the depth at which w is exactly 0 for a point at x = 0.5, y = 1 */
    TVgMatrix4x4 m;
    ASSERT_EQ(VgCamera_GetWorldToFrustum(camera, &m), kVgSuccess);
    // The fourth clip coordinate of a row vector times the matrix, worked in floats so that the
    // search below can reach an exact zero.
    auto w = [&](const TVgPoint3D &p) {
        return p.x * m.value[0][3] + p.y * m.value[1][3] + p.z * m.value[2][3] + m.value[3][3];
    };
    TVgPoint3D eyePlane = {0.5f, 1.0f, 10.0f};
    // Moves z one representable float at a time, toward 20 while w is positive and toward 0 while
    // it is negative, for at most 64 steps. A w that is merely close to 0 would still allow a
    // division and miss the case under test, hence the exact check that follows.
    for (int step = 0; step < 64 && w(eyePlane) != 0.0f; ++step)
        eyePlane.z = nextafterf(eyePlane.z, w(eyePlane) > 0 ? 20.0f : 0.0f);
    ASSERT_EQ(w(eyePlane), 0.0f);

    const TVgParam2D uv = {0.25f, 0.75f};
    const TVgPoint3D corners[3] = {{-1, -1, 0}, {1, -1, 0}, eyePlane};
    struct Case {
        const char *what;
        bool mesh;
        TVgObject shader;
    };
    const Case cases[] = {{"a triangle", false, wrap},
                          {"an unshared trimesh", true, wrap},
                          {"a trimesh with a clamped texture", true, clamp}};
    for (const Case &c : cases) {
        RecordingEngine::Events().clear();
        UVMesh mesh;
        mesh.points.assign(corners, corners + 3);
        mesh.uv.assign(3, uv);
        mesh.triangles.push_back({{0, 1, 2}});
        ASSERT_EQ(Frame([&] {
                      if (!c.mesh) {
                          const TVgParam2D uvs[3] = {uv, uv, uv};
                          TVgTriangleData t = {};
                          for (int k = 0; k < 3; ++k) {
                              t.vertices[k].point = corners[k];
                              t.vertices[k].attributeSet = VgAttributeSet_New();
                              VgAttributeSet_Add(t.vertices[k].attributeSet, kVgAttributeTypeSurfaceUV, &uvs[k]);
                          }
                          VgShader_Submit(c.shader, view);
                          EXPECT_EQ(VgTriangle_Submit(&t, view), kVgSuccess);
                          for (int k = 0; k < 3; ++k) VgObject_Dispose(t.vertices[k].attributeSet);
                      } else {
                          VgShader_Submit(c.shader, view);
                          EXPECT_EQ(VgTriMesh_Submit(mesh.Data(), view), kVgSuccess);
                      }
                  }),
                  kVgViewStatusDone);
        std::vector<RecordingEngine::Event> tris = Of("triTexture");
        ASSERT_FALSE(tris.empty()) << c.what << ": the part before the eye is drawn textured";
        for (const RecordingEngine::Event &e : tris)
            for (int k = 0; k < 3; ++k) {
                const TKyVertexTexture &v = e.vertices[k];
                // Dividing by invW undoes the division by w, so any piece must give back 0.25 and
                // 0.75 up to rounding, wherever its corners were cut.
                EXPECT_NEAR(v.uOverW / v.invW, uv.u, 1e-5) << c.what << ", corner " << k;
                EXPECT_NEAR(v.vOverW / v.invW, uv.v, 1e-5) << c.what << ", corner " << k;
            }
    }
}

/* A trimesh with a surface shader per face, one of which cannot be made
 * into a texture map: that face is drawn untextured and the faces after it
 * are drawn as ever. */
TEST_F(LyrelTextureTest, AFaceWhoseShaderCannotBeMappedIsDrawnUntexturedAndTheMeshGoesOn) {
    MakeView(32, 32, true);
    TVgObject good = Own(Pixmap(4, 4, kVgPixelTypeRGB32, 4));
    /* rows shorter than their pixels */
    TVgObject bad = Own(iMipmapShader({{8, 8}, {4, 4}, {2, 2}, {1, 1}}, true, 8));
    ASSERT_NE(bad, nullptr);
    UVMesh mesh;
    for (int f = 0; f < 3; ++f) {
        // The faces start at x = -3, -0.5 and 2 and are 2 wide, so gaps of 0.5 keep them apart.
        const float x = -3.0f + 2.5f * (float)f;
        const TVgPoint3D p[3] = {{x, -1, 0}, {x + 2, -1, 0}, {x + 1, 1, 0}};
        for (int k = 0; k < 3; ++k) {
            mesh.points.push_back(p[k]);
            mesh.uv.push_back(kUV[k]);
        }
        // No points are shared: face 1 uses 3, 4 and 5. The unsigned factor keeps the indices
        // unsigned, as a braced list does not allow a signed variable to be narrowed.
        mesh.triangles.push_back({{3u * f, 3u * f + 1, 3u * f + 2}});
    }
    // The face that cannot be mapped sits in the middle, so the last one shows that texturing
    // resumes after it, with a map already used by the first.
    mesh.faceShaders = {good, bad, good};
    DebugCapture debug;
    // Starts as a failure so that the check below cannot pass unless the submit really ran.
    TVgStatus submitted = kVgFailure;
    ASSERT_EQ(Frame([&] { submitted = VgTriMesh_Submit(mesh.Data(), view); }), kVgViewStatusDone);
    EXPECT_EQ(submitted, kVgSuccess);
    std::vector<RecordingEngine::Event> tris = Triangles();
    ASSERT_EQ(tris.size(), 3u) << "every face is drawn";
    EXPECT_EQ(tris[0].what, "triTexture");
    EXPECT_EQ(tris[1].what, "tri") << "the face without a map";
    EXPECT_EQ(tris[2].what, "triTexture");
    EXPECT_EQ(debug.Count("LYiTexture_Map_Add(): Could not get mipmap"), 1u);
}

}  // namespace
