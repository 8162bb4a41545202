/*
 * Light, camera, shader, texture, renderer and view hints records: each
 * kind through every form against its getters, the optional data records
 * written only when they differ from a new object's, and the records a
 * reader refuses or skips.
 */
#include "ObjectRecordTest.h"

#include "Object/AttributeSet.h"
#include "Object/Renderer/Renderer.h"
#include "Object/Shape/Camera/Camera.h"
#include "Object/Shape/Group/Group.h"
#include "Object/Shape/Light/Light.h"
#include "Object/Shape/Shader/Shader.h"
#include "Object/Shape/Texture/Texture.h"
#include "Object/Storage/Bitmap.h"
#include "Object/ViewHints/ViewHints.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Tests build objects through the library's internal calls, write them with Write and compare
// Layout's string: a list of tag:size entries, with braces round an object and the records that
// belong to it. RoundTrip then sends the object through the forms in kForms, and what comes back
// is compared by getters, private data or raw bytes. Tests of refusal hand Read a text body or a
// file with a patched byte and look at the returned roots and at log. That log is shared within a
// test, so it is cleared before a step whose messages matter. Objects given to Own are left to the
// fixture to release.
class SceneObjectRecordTest : public ObjectRecordTest {
public:
    /* A 32-bit pixmap texture over the bytes. */
    TVgObject PixmapTexture(std::vector<uint8_t> bytes, uint32_t width, uint32_t height, uint32_t rowBytes,
                            TVgPixelType type = kVgPixelTypeRGB32, TVgEndian byteOrder = kVgEndianLittle) {
        TVgObject image = ZiMemoryStorage_NewWithParameters(bytes.data(), kVgTrue, kVgTrue, (uint32_t)bytes.size(),
                                                            (uint32_t)bytes.size());
        // The pixel size follows from where the type stands in the enumeration: types up to ARGB32
        // count as 32 bits, later ones as 16. The tests pass RGB32 and RGB16, which this rule
        // covers.
        uint32_t size = type <= kVgPixelTypeARGB32 ? 32 : 16;
        TVgStoragePixmap pixmap = {image, width, height, rowBytes, size, type, kVgEndianBig, byteOrder};
        TVgObject texture = ZiPixmapTexture_New(&pixmap);
        // The texture holds its own reference to the image, so the local one is dropped here.
        // PixmapBytes can still reach the image later through the texture.
        ZiObject_Dispose(image);
        EXPECT_NE(texture, nullptr) << (log->errors.empty() ? "" : log->errors.back().text);
        return Own(texture);
    }
    // Copies out the image bytes of a pixmap texture, or returns an empty vector when the pixmap
    // cannot be had. The peeked buffer belongs to the storage, so the copy is made before the
    // reference that came with the pixmap is disposed of.
    static Bytes PixmapBytes(TVgObject texture) {
        TVgStoragePixmap pixmap = {};
        if (ZiPixmapTexture_GetPixmap(texture, &pixmap) != kVgSuccess) return {};
        unsigned char *buffer = nullptr;
        uint32_t size = 0;
        ZiMemoryStorage_PeekBuffer(pixmap.image, &buffer, &size, nullptr);
        Bytes bytes(buffer, buffer + size);
        ZiObject_Dispose(pixmap.image);
        return bytes;
    }
};

// Light data equal to a new light's leaves no lght record, so the layouts with plain lack one and
// those with dim have it. The sizes follow from the fields: lght is a switch, a brightness and
// three colour floats, 4 + 4 + 12 = 20; drct is a flag and a vector, 4 + 12 = 16; pntl is a flag,
// an attenuation vector and a location, 4 + 12 + 12 = 28.
TEST_F(SceneObjectRecordTest, EveryLightKeepsItsDataAndItsLightDataOnlyWhenItIsNotTheDefault) {
    TVgLightData plain = {kVgTrue, 1, {1, 1, 1}}, dim = {kVgFalse, 0.5f, {0.2f, 0.2f, 0.2f}};
    TVgDirectionalLightData directional = {plain, kVgTrue, {0, 0, -1}};
    TVgPointLightData point = {dim, kVgFalse, kVgAttenuationTypeInverseDistanceSquared, {1, 2, 3}};
    TVgSpotLightData spot = {
        plain, kVgTrue, kVgAttenuationTypeInverseDistance, {0, 5, 0}, {0, -1, 0}, 0.25f, 0.5f, kVgFallOffTypeCosine};
    struct Case {
        TVgObject light;
        const char *layout;
    } cases[] = {
        {ZiAmbientLight_New(&plain), "ambn:0"},
        {ZiAmbientLight_New(&dim), "{ambn:0 lght:20}"},
        {ZiDirectionalLight_New(&directional), "drct:16"},
        {ZiPointLight_New(&point), "{pntl:28 lght:20}"},
        {ZiSpotLight_New(&spot), "spot:52"},
    };
    for (const Case &c : cases) {
        ASSERT_NE(Own(c.light), nullptr) << c.layout;
        EXPECT_EQ(Layout(Write({c.light}, kHost)), c.layout);
        for (Form form : kForms) {
            TVgObject read = RoundTrip(c.light, form);
            ASSERT_EQ(ZiLight_GetType(read), ZiLight_GetType(c.light)) << c.layout << " " << FormName(form);
            // The spot struct is the largest of the light structs, so it serves as the buffer for
            // the others through casts. Both copies start zeroed: bytes that a smaller kind's
            // getter does not fill stay equal, and one memcmp over the whole struct works for any
            // kind.
            TVgSpotLightData want = {}, got = {};
            switch (ZiLight_GetType(read)) {
                case kVgLightTypeDirectional:
                    ZiDirectionalLight_GetData(c.light, (TVgDirectionalLightData *)&want);
                    ZiDirectionalLight_GetData(read, (TVgDirectionalLightData *)&got);
                    break;
                case kVgLightTypePoint:
                    ZiPointLight_GetData(c.light, (TVgPointLightData *)&want);
                    ZiPointLight_GetData(read, (TVgPointLightData *)&got);
                    break;
                case kVgLightTypeSpot:
                    ZiSpotLight_GetData(c.light, &want);
                    ZiSpotLight_GetData(read, &got);
                    break;
                // Ambient lights have no data beyond the common part, so the general getter fills
                // just the lightData member.
                default: ZiLight_GetData(c.light, &want.lightData); ZiLight_GetData(read, &got.lightData);
            }
            EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << c.layout << " " << FormName(form);
        }
    }
}

TEST_F(SceneObjectRecordTest, AttenuationTravelsAsAVectorAndFallOffAsANumber) {
    TVgLightData plain = {kVgTrue, 1, {1, 1, 1}};
    TVgPointLightData point = {plain, kVgFalse, kVgAttenuationTypeInverseDistanceSquared, {1, 2, 3}};
    TVgObject light = Own(ZiPointLight_New(&point));
    // With the second argument Layout also shows the contents as 32-bit integers, floats by their
    // bit pattern. 1065353216 is 1.0, 1073741824 is 2.0 and 1077936128 is 3.0, so the location 1 2
    // 3 comes first. The remaining 1.0 belongs to the attenuation vector, since the shadow flag is
    // false and gives 0.
    EXPECT_EQ(Layout(Write({light}, kHost), true), "pntl:28=1065353216,1073741824,1077936128,0,1065353216,0,0");
    TVgSpotLightData spot = {plain, kVgFalse, kVgAttenuationTypeNone,   {0, 0, 0}, {0, 0, 1},
                             0.25f, 0.5f,     kVgFallOffTypeExponential};
    // The exponential fall-off is written as the number 2 and not as a name, though the reader
    // takes both, as the cases below show. The comment text is matched letter for letter, its
    // spelling included.
    std::string text = Text(Write({Own(ZiSpotLight_New(&spot))}, kText));
    EXPECT_NE(text.find("2 # fallOff"), std::string::npos) << text;
    EXPECT_NE(text.find("False # castsShadowns"), std::string::npos) << text;
    struct Case {
        const char *body;
        TVgAttenuationType attenuation;
        TVgFallOffType fallOff;
    } cases[] = {
        {"SpotLight ( 0 0 0 0 0 1 False 0 0 0.5 0.1 0.2 Cosine )", kVgAttenuationTypeInverseDistanceSquared,
         kVgFallOffTypeCosine},
        {"SpotLight ( 0 0 0 0 0 1 False 0.3 0 0 0.1 0.2 1 )", kVgAttenuationTypeInverseDistance, kVgFallOffTypeLinear},
        {"SpotLight ( 0 0 0 0 0 1 False 0 0 0 0.1 0.2 None )", kVgAttenuationTypeNone, kVgFallOffTypeNone},
        /* written as a number, read as any: what a later version may hold */
        {"SpotLight ( 0 0 0 0 0 1 False 0 0 0 0.1 0.2 7 )", kVgAttenuationTypeNone, 7},
    };
    // The attenuation type is recovered from which vector parts are nonzero, not from their size:
    // 0 0 0.5 reads as inverse distance squared, 0.3 0 0 as inverse distance and 0 0 0 as none.
    // The second case gives the fall-off as 1, which must mean the same as the name Linear.
    for (const Case &c : cases) {
        std::vector<TVgObject> roots = Read(TextFile(c.body));
        ASSERT_EQ(roots.size(), 1u) << c.body;
        TVgSpotLightData got = {};
        ASSERT_EQ(ZiSpotLight_GetData(roots[0], &got), kVgSuccess) << c.body;
        EXPECT_EQ(got.attenuation, c.attenuation) << c.body;
        EXPECT_EQ(got.fallOff, c.fallOff) << c.body;
    }
}

// Placement, range and view port are separate records, compared with the defaults one by one. The
// first camera differs in placement and range but has the default view port, so it gets cmpl
// (three triples of floats, 36 bytes) and cmrg (two floats, 8 bytes) but no cmvp.
TEST_F(SceneObjectRecordTest, CamerasKeepTheirKindAndOnlyThePartsThatAreNotTheDefault) {
    TVgCameraData placed = {{{0, 0, 45}, {0, 0, 0}, {0, 1, 0}}, {0.1f, 10000}, {{-1, -1}, 2, 2}};
    TVgCameraData defaults = {{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}}, {FLT_EPSILON, FLT_MAX}, {{-1, -1}, 2, 2}};
    TVgCameraData portOnly = defaults;
    // Moving the origin from y = -1 to y = 1 is the sole change from the defaults, so the view
    // plane camera must gain a cmvp record and nothing else.
    portOnly.viewPort.origin.y = 1;
    TVgViewAngleAspectCameraData angle = {placed, 0.8f, 1.5f};
    TVgOrthographicCameraData ortho = {defaults, -2, 1, 2, -1};
    TVgViewPlaneCameraData plane = {portOnly, 10, 3, 2, 0.5f, -0.5f};
    /* nearer and farther than the defaults: a range the reader would not
     * give back by itself */
    TVgCameraData wide = defaults;
    // 1e-9 lies below FLT_EPSILON, about 1.19e-7, and infinity lies above FLT_MAX. A writer that
    // dropped the range because it reaches past the default on both sides would lose these values,
    // so cmrg has to appear.
    wide.range = {1e-9f, INFINITY};
    TVgOrthographicCameraData far = {wide, -2, 1, 2, -1};
    struct Case {
        TVgObject camera;
        uint32_t size;
        const char *layout;
    } cases[] = {
        {ZiViewAngleAspectCamera_New(&angle), sizeof angle, "{vana:8 cmpl:36 cmrg:8}"},
        {ZiOrthographicCamera_New(&ortho), sizeof ortho, "orth:16"},
        {ZiViewPlaneCamera_New(&plane), sizeof plane, "{vwpl:20 cmvp:16}"},
        {ZiOrthographicCamera_New(&far), sizeof far, "{orth:16 cmrg:8}"},
    };
    for (const Case &c : cases) {
        ASSERT_NE(Own(c.camera), nullptr) << c.layout;
        EXPECT_EQ(Layout(Write({c.camera}, kHost)), c.layout);
        for (Form form : kForms) {
            TVgObject read = RoundTrip(c.camera, form);
            ASSERT_EQ(ZiCamera_GetType(read), ZiCamera_GetType(c.camera)) << c.layout << " " << FormName(form);
            // The size comes from the case because the camera kinds have structs of different
            // length. The comparison covers the common camera data and the fields of the kind
            // together, bit for bit, so defaults filled in by the reader must match exactly too.
            EXPECT_EQ(std::memcmp(ZiObject_PeekData(read), ZiObject_PeekData(c.camera), c.size), 0)
                << c.layout << " " << FormName(form);
        }
    }
    // The first camera is used because its placement is not the default. A camera without a cmpl
    // record would have none of these three comments in its text.
    std::string text = Text(Write({cases[0].camera}, kText));
    for (const char *comment : {"# location", "# point of interest", "# up vector"})
        EXPECT_NE(text.find(comment), std::string::npos) << comment;
}

// The first object in the container becomes the root and the data record after it is offered to
// that object, which is of the wrong kind. The error is posted, yet the read still yields the
// root.
TEST_F(SceneObjectRecordTest, DataRecordsInsideTheWrongObjectFailAndChangeNothing) {
    struct Case {
        const char *body, *text;
    } cases[] = {
        {"Container ( AmbientLight ( ) CameraRange ( 0.5 10 ) )", "Camera Range not attached to camera!"},
        {"Container ( AmbientLight ( ) CameraPlacement ( 1 2 3 0 0 0 0 1 0 ) )",
         "Camera Placement not attached to camera!"},
        {"Container ( AmbientLight ( ) CameraViewPort ( 0 0 1 1 ) )", "Camera ViewPort not attached to camera!"},
        {"Container ( OrthographicCamera ( -1 1 1 -1 ) Light ( False 0.5 1 1 1 ) )", "LightData not attached to light"},
        {"Container ( AmbientLight ( ) Shader ( Clamp Clamp ) )", "Shader data not attached to shader."},
        {"Container ( AmbientLight ( ) ShaderUVTransform ( 2 0 0 0 1 0 0 0 1 ) )",
         "ShaderUVTransform not attached to shader."},
        {"Container ( AmbientLight ( ) ImageDimensions ( 640 480 ) )", "ImageDimensions"},
        {"Container ( AmbientLight ( ) ImageClearColor ( 1 0 0 0 ) )", "ImageClearColor"},
    };
    for (const Case &c : cases) {
        // Without this, an error left by an earlier case could satisfy the check for the present
        // one.
        log->Clear();
        std::vector<TVgObject> roots = Read(TextFile(c.body));
        EXPECT_TRUE(PostedError(kVgErrorMissingSubObject, c.text)) << c.body;
        ASSERT_EQ(roots.size(), 1u) << c.body;
        TVgLightData light = {};
        // In the case with the Light record the root is a camera, so there is no brightness to
        // look at. In the others the ambient light must still have the brightness 1 of a new
        // light.
        if (ZiLight_IsLight(roots[0])) {
            ZiLight_GetData(roots[0], &light);
            EXPECT_EQ(light.brightness, 1.0f) << c.body;
        }
    }
}

TEST_F(SceneObjectRecordTest, ACameraReadWithoutItsPartsHasTheFileDefaults) {
    TVgObject camera = Read(TextFile("ViewAngleAspectCamera ( 0.7 1 )")).at(0);
    TVgCameraData got = {};
    ASSERT_EQ(ZiCamera_GetData(camera, &got), kVgSuccess);
    TVgCameraData defaults = {{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}}, {FLT_EPSILON, FLT_MAX}, {{-1, -1}, 2, 2}};
    // The range is compared here through the compiler's own float limits; the two checks below pin
    // the same values as bit patterns. 0x34000000 has the exponent 104 - 127 = -23, which is 2^-23
    // or FLT_EPSILON, and 0x7F7FFFFF is the largest finite float.
    EXPECT_EQ(std::memcmp(&got, &defaults, sizeof got), 0);
    EXPECT_EQ(__builtin_bit_cast(uint32_t, got.range.hither), 0x34000000u);
    EXPECT_EQ(__builtin_bit_cast(uint32_t, got.range.yon), 0x7F7FFFFFu);
}

/* A file may place a camera where the setters would refuse it; the reader
 * takes it as written, and its matrices fail only where there is no viewing
 * frame to invert. */
TEST_F(SceneObjectRecordTest, ACameraReadOnItsPointOfInterestFailsItsMatricesAtTheInversion) {
    // Location and point of interest are both 1 2 3, so the direction of view is the zero vector
    // and no frame can be built from it.
    TVgObject camera =
        Read(TextFile("Container ( ViewAngleAspectCamera ( 0.7 1 ) CameraPlacement ( 1 2 3 1 2 3 0 1 0 ) )")).at(0);
    ASSERT_NE(camera, nullptr);
    TVgCameraPlacement placement = {};
    ASSERT_EQ(ZiCamera_GetPlacement(camera, &placement), kVgSuccess);
    EXPECT_EQ(placement.cameraLocation.z, placement.pointOfInterest.z) << "read as written";
    // Reading may have posted messages of its own; from here on the log holds just what the matrix
    // call posts.
    log->Clear();
    TVgMatrix4x4 m;
    // The matrix is filled with a fixed pattern so that even a partial write by the failing call
    // shows up in the comparison with the saved copy.
    std::memset(&m, 0x7F, sizeof m);
    const TVgMatrix4x4 untouched = m;
    EXPECT_EQ(VgCamera_GetWorldToView(camera, &m), kVgFailure);
    // The front of the list is touched only when the check fails, because gtest evaluates the
    // streamed message only then, and the list is not empty in that case.
    EXPECT_TRUE(log->errors.empty()) << log->errors.front().code << " " << log->errors.front().text;
    EXPECT_TRUE(PostedWarning(kVgWarningNonInvertibleMatrix, "ZiMatrix4x4_Invert: Non-invertible matrix"));
    EXPECT_EQ(std::memcmp(&m, &untouched, sizeof m), 0) << "nothing copied";
}

// Covers what a shader carries besides its kind. Boundaries are one record of 8 bytes for both
// directions, the transform is nine floats or 36 bytes, and the texture is written inside the
// shader. Lights stand directly in the illumination shader, with no record for their group; the
// reader has to gather them into a group again.
TEST_F(SceneObjectRecordTest, ShadersKeepBoundariesTransformsTexturesAndLights) {
    TVgObject phong = Own(ZiPhongIllumination_New());
    EXPECT_EQ(Layout(Write({phong}, kHost)), "phil:0");
    TVgObject texture = PixmapTexture({1, 2, 3, 4, 5, 6, 7, 8}, 2, 1, 8);
    TVgObject shader = Own(ZiTextureShader_New(texture));
    // Just the u boundary is changed. The v boundary stays at Wrap, which shows after reading that
    // the two values have not been swapped or merged.
    ZiShader_GetPrivate(shader)->uBoundary = kVgShaderUVBoundaryClamp;
    TVgMatrix3x3 scaleU = {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    ASSERT_EQ(ZiShader_SetUVTransform(shader, &scaleU), kVgSuccess);
    EXPECT_EQ(Layout(Write({shader}, kHost)), "{txsu:0 txpm:36 shdr:8 sduv:36}");
    TVgMatrix3x3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    TVgObject lambert = Own(ZiLambertIllumination_New());
    // An identity transform is set on purpose: it changes nothing, so no sduv record is written.
    // The object read back therefore has a null transform pointer where the original was given a
    // matrix.
    ASSERT_EQ(ZiShader_SetUVTransform(lambert, &identity), kVgSuccess);
    TVgObject group = Own(ZiLightGroup_New());
    TVgLightData plain = {kVgTrue, 1, {1, 1, 1}};
    ZiGroup_AddObject(group, Own(ZiAmbientLight_New(&plain)));
    ZiGroup_AddObject(group, Own(ZiAmbientLight_New(&plain)));
    ZiIlluminationShader_SetLightGroup(lambert, group);
    EXPECT_EQ(Layout(Write({lambert}, kHost)), "{lmil:0 ambn:0 ambn:0}") << "the identity is not written";
    for (Form form : kForms) {
        TVgObject read = RoundTrip(shader, form);
        ASSERT_TRUE(ZiShader_IsTextureShader(read)) << FormName(form);
        TVgShaderPrivate *p = ZiShader_GetPrivate(read);
        EXPECT_EQ(p->uBoundary, (uint32_t)kVgShaderUVBoundaryClamp) << FormName(form);
        EXPECT_EQ(p->vBoundary, (uint32_t)kVgShaderUVBoundaryWrap) << FormName(form);
        ASSERT_NE(p->uvTransform, nullptr) << FormName(form);
        EXPECT_EQ(std::memcmp(p->uvTransform, &scaleU, sizeof scaleU), 0) << FormName(form);
        TVgObject gotTexture = nullptr;
        ASSERT_EQ(ZiTextureShader_GetTexture(read, &gotTexture), kVgSuccess);
        // The getter gives the caller a reference, which Own takes over. Comparing the image bytes
        // shows that the texture itself came through and not merely some texture.
        EXPECT_EQ(PixmapBytes(Own(gotTexture)), PixmapBytes(texture)) << FormName(form);

        TVgObject lights = RoundTrip(lambert, form);
        EXPECT_EQ(ZiShader_GetPrivate(lights)->uvTransform, nullptr) << FormName(form);
        TVgObject gotGroup = nullptr;
        ASSERT_EQ(ZiIlluminationShader_GetLightGroup(lights, &gotGroup), kVgSuccess);
        uint32_t count = 0;
        ZiGroup_CountObjects(Own(gotGroup), &count);
        EXPECT_EQ(count, 2u) << FormName(form);
    }
}

TEST_F(SceneObjectRecordTest, ATextureShaderSkipsWhatIsNotATextureAndFailsWithoutOne) {
    TVgObject texture = PixmapTexture({1, 2, 3, 4}, 1, 1, 4);
    std::string pixmap = Text(Write({texture}, kText));
    // Cuts the file header off the written text, so that the texture's record can be set inside a
    // container of another file.
    pixmap = pixmap.substr(pixmap.find("PixmapTexture"));
    // The attribute set stands between the shader and its texture. The reader must warn about it
    // and go on to the next object; stopping there would leave the shader without a texture, which
    // is an error, as the next read shows.
    TVgObject shader = Read(TextFile("Container ( TextureShader ( ) AttributeSet ( ) " + pixmap + " )")).at(0);
    EXPECT_TRUE(PostedWarning(kVgWarningReadFailed, "TextureShader"));
    TVgObject got = nullptr;
    ASSERT_EQ(ZiTextureShader_GetTexture(shader, &got), kVgSuccess);
    EXPECT_NE(Own(got), nullptr);
    log->Clear();
    EXPECT_TRUE(Read(TextFile("TextureShader ( )")).empty());
    EXPECT_TRUE(PostedError(kVgErrorInconsistentFileData, "No texture in texture shader"));
    log->Clear();
    TVgObject phong = Read(TextFile("Container ( PhongIllumination ( ) FillStyle ( Edges ) )")).at(0);
    EXPECT_TRUE(log->warnings.empty()) << "an illumination shader keeps what is not a light";
    // The fill style is held in the shader's set under the unknown element type, so it is not lost
    // although the shader has no use for it.
    EXPECT_TRUE(ZiSet_Contains(phong, kVgElementTypeUnknown));
}

/* Textures in memory are little-endian; a file may say otherwise. */
TEST_F(SceneObjectRecordTest, PixmapImagesTravelRawAndAreReadIntoTheHostsByteOrder) {
    // Three rows of 6 bytes: one 16-bit pixel and then 4 bytes that belong to no pixel. Those
    // spare bytes have distinct values too, so a change to them would be seen.
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 0xEE, 0xFF, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    TVgObject texture = PixmapTexture(pixels, 1, 3, 6, kVgPixelTypeRGB16);
    // The fixed part is seven fields of 4 bytes, 28 in all; 28 + 18 + 2 = 48, since the contents
    // of a record are filled up to a multiple of four.
    EXPECT_EQ(Layout(Write({texture}, kHost)), "txpm:48") << "18 image bytes and 2 of padding";
    for (Form form : kForms) EXPECT_EQ(PixmapBytes(RoundTrip(texture, form)), pixels) << FormName(form);
    Bytes file = Write({texture}, kHost);
    // The image's byte order is the last of the seven fields, at 6 * 4 = 24 within the record's
    // contents, and those start at 32, after 24 bytes of file header and 8 of record header. The
    // check on the old value guards the offset: if the layout moved, the test would stop here
    // before patching some other byte.
    ASSERT_EQ(file[32 + 24], kVgEndianLittle);
    file[32 + 24] = kVgEndianBig;
    TVgObject read = Read(file).at(0);
    /* the first pixel of each row swapped, the rest of the row as it was */
    EXPECT_EQ(PixmapBytes(read), (Bytes{2, 1, 3, 4, 5, 6, 0xFF, 0xEE, 9, 10, 11, 12, 14, 13, 15, 16, 17, 18}));
    // The bytes were swapped on reading, so the texture must now be marked little-endian. If the
    // old mark stayed, the next reader would swap them a second time.
    std::string text = Text(Write({read}, kText));
    EXPECT_NE(text.find("LittleEndian"), std::string::npos) << text;

    TVgObject wide = PixmapTexture({1, 2, 3, 4}, 1, 1, 4);
    // At 32 bits a pixel the four bytes are reversed as one unit, 1 2 3 4 to 4 3 2 1, not swapped
    // in pairs as two 16-bit values would be.
    file = Write({wide}, kHost);
    file[32 + 24] = kVgEndianBig;
    EXPECT_EQ(PixmapBytes(Read(file).at(0)), (Bytes{4, 3, 2, 1}));
}

TEST_F(SceneObjectRecordTest, MipmapLevelsFollowTheHalvingRule) {
    /* an 8 x 2 base of 32-bit pixels: 8x2, 4x1, 2x1, 1x1 */
    std::vector<uint8_t> bytes(64 + 16 + 8 + 4);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (uint8_t)i;
    TVgObject image = ZiMemoryStorage_NewWithParameters(bytes.data(), kVgTrue, kVgTrue, (uint32_t)bytes.size(),
                                                        (uint32_t)bytes.size());
    TVgMipmap mipmap = {image, kVgTrue, kVgPixelTypeARGB32, kVgEndianBig, kVgEndianLittle, 0, {}};
    // A level gives width, height, row bytes and offset. Width and height halve but stop at 1, so
    // the height goes 2, 1, 1, 1. Offsets add up the sizes before them: 8 * 4 * 2 = 64, then 64 +
    // 16 = 80, then 80 + 8 = 88, and the last pixel ends at 92.
    mipmap.mipmaps[0] = {8, 2, 32, 0};
    mipmap.mipmaps[1] = {4, 1, 16, 64};
    mipmap.mipmaps[2] = {2, 1, 8, 80};
    mipmap.mipmaps[3] = {1, 1, 4, 88};
    TVgObject texture = Own(ZiMipmapTexture_New(&mipmap));
    ZiObject_Dispose(image);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Layout(Write({texture}, kHost)), "txmm:172") << "16 + 4 levels of 16 + 92 bytes";
    for (Form form : kForms) {
        TVgObject read = RoundTrip(texture, form);
        TVgMipmap got = {};
        ASSERT_EQ(ZiMipmapTexture_GetMipmap(read, &got), kVgSuccess) << FormName(form);
        unsigned char *buffer = nullptr;
        uint32_t size = 0;
        ZiMemoryStorage_PeekBuffer(got.image, &buffer, &size, nullptr);
        EXPECT_EQ(Bytes(buffer, buffer + size), bytes) << FormName(form);
        ZiObject_Dispose(got.image);
        // Four levels are in use for an 8 x 2 base, so the comparison stops there; entries beyond
        // them are not part of what is tested.
        EXPECT_EQ(std::memcmp(got.mipmaps, mipmap.mipmaps, 4 * sizeof got.mipmaps[0]), 0) << FormName(form);
    }
    /* a level that does not halve fails the read */
    Bytes file = Write({texture}, kHost);
    // The offset passes the file header (24), the record header (8), the fixed mipmap fields (16),
    // two levels of 16 bytes and the width of the third level. The check that a 1 stands there
    // shows that the right byte is about to be changed.
    ASSERT_EQ(file[24 + 8 + 16 + 2 * 16 + 4], 1); /* level 2's height */
    file[24 + 8 + 16 + 2 * 16 + 4] = 0;
    EXPECT_TRUE(Read(file).empty());
}

TEST_F(SceneObjectRecordTest, ATextureWhoseRecordOrStorageIsShortIsNeitherReadNorWritten) {
    TVgObject texture = PixmapTexture({1, 2, 3, 4, 5, 6, 7, 8}, 2, 1, 8);
    Bytes file = Write({texture}, kHost);
    /* a height of 0x10000 rows: more image than the record holds */
    file[24 + 8 + 6] = 1;
    log->Clear();
    // The height field begins at byte 4 of the contents, so setting byte 6 adds 0x10000 in
    // little-endian order. At 8 bytes a row the image would need over half a megabyte, while the
    // record holds 8 bytes, and the read must refuse it with an error.
    EXPECT_TRUE(Read(file).empty());
    EXPECT_FALSE(log->errors.empty());
    /* a storage one byte short of the image is not written */
    TVgStoragePixmap pixmap = {};
    ZiPixmapTexture_GetPixmap(texture, &pixmap);
    // The pixmap refers to the storage the texture itself uses, so this shortens the texture's
    // image behind its back: 7 bytes where one row of 8 is needed. The writer therefore has to
    // check the size when it writes, not rely on the check made at creation.
    ASSERT_EQ(ZiMemoryStorage_Set(pixmap.image, (const unsigned char *)"1234567", kVgTrue, kVgTrue, 7, 7), kVgSuccess);
    ZiObject_Dispose(pixmap.image);
    log->Clear();
    // The local variable file holds bytes and hides the fixture's file object, hence the explicit
    // this.
    ASSERT_EQ(ZiFile_OpenWrite(this->file, kVgFileModeStream), kVgSuccess);
    {
        scene_test::WritingLoop loop(this->file);
        EXPECT_FALSE(loop.Submit(texture));
        loop.End();
    }
    ZiFile_Close(this->file);
    EXPECT_TRUE(PostedError(kVgErrorObjectWriteFailed, "Texture image isn't big enough."));
}

TEST_F(SceneObjectRecordTest, RenderersAndViewHintsKeepTheirParts) {
    TVgObject wireFrame = Own(ZiRenderer_NewFromType(kVgRendererTypeWireFrame));
    EXPECT_EQ(Layout(Write({wireFrame}, kHost)), "wrfr:0");
    for (Form form : kForms) EXPECT_EQ(ZiRenderer_GetType(RoundTrip(wireFrame, form)), kVgRendererTypeWireFrame);

    // View hints without parts write an empty record. They are kept for the end of the test, where
    // the reader has to supply the defaults.
    TVgObject bare = Own(ZiViewHints_New(nullptr));
    EXPECT_EQ(Layout(Write({bare}, kHost)), "vwhn:0");
    TVgObject hints = Own(ZiViewHints_New(nullptr));
    TVgCameraData defaults = {{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}}, {FLT_EPSILON, FLT_MAX}, {{-1, -1}, 2, 2}};
    TVgOrthographicCameraData ortho = {defaults, -2, 1, 2, -1};
    TVgLightData plain = {kVgTrue, 1, {1, 1, 1}};
    TVgObject group = Own(ZiLightGroup_New());
    ZiGroup_AddObject(group, Own(ZiAmbientLight_New(&plain)));
    ZiGroup_AddObject(group, Own(ZiAmbientLight_New(&plain)));
    ZiViewHints_SetRenderer(hints, wireFrame);
    ZiViewHints_SetCamera(hints, Own(ZiOrthographicCamera_New(&ortho)));
    ZiViewHints_SetLightGroup(hints, group);
    ZiViewHints_SetDimensions(hints, 640, 480);
    ZiViewHints_SetClearImageMethod(hints, 1);
    ZiViewHints_GetPrivate(hints)->clearImageColor = {1, 0.5f, 0.25f, 0};
    uint8_t maskBytes[24] = {0xFF, 1, 2};
    TVgBitmap mask = {maskBytes, 20, 3, 8, kVgEndianBig};
    ASSERT_EQ(ZiViewHints_SetMask(hints, &mask), kVgSuccess);
    // The mask is measured as the hints hold it, since its row bytes need not be those passed in.
    // The reference points into the hints' private data, so it is good as long as hints lives.
    const TVgBitmap &held = ZiViewHints_GetPrivate(hints)->mask;
    const uint32_t maskSize = held.height * held.rowBytes;
    // Parts follow in a fixed order, and the two lights appear without a record for their group.
    // The mask record has 16 bytes of fields and then the image rounded up to a multiple of four:
    // 9 image bytes would take 12, for a size of 28.
    EXPECT_EQ(Layout(Write({hints}, kHost)), "{vwhn:0 wrfr:0 orth:16 ambn:0 ambn:0 imcc:16 imdm:8 immk:" +
                                                 std::to_string(16 + ((maskSize + 3) & ~3u)) + "}");
    for (Form form : kForms) {
        TVgObject read = RoundTrip(hints, form);
        TVgViewHintsPrivate *v = ZiViewHints_GetPrivate(read);
        ASSERT_NE(v, nullptr) << FormName(form);
        EXPECT_EQ(ZiRenderer_GetType(v->renderer), kVgRendererTypeWireFrame) << FormName(form);
        EXPECT_EQ(ZiCamera_GetType(v->camera), kVgCameraTypeOrthographic) << FormName(form);
        uint32_t lights = 0;
        ZiGroup_CountObjects(v->lightGroup, &lights);
        EXPECT_EQ(lights, 2u) << FormName(form);
        EXPECT_EQ(v->width, 640u) << FormName(form);
        EXPECT_EQ(v->height, 480u) << FormName(form);
        // The flag tells dimensions that were given from those filled in: hints read without them
        // report 320 by 240 with the flag clear, as the checks on bare show.
        EXPECT_TRUE(v->flags & ZcViewHintsDimensionsValid) << FormName(form);
        EXPECT_EQ(v->clearImageMethod, 1u) << FormName(form);
        EXPECT_EQ(v->clearImageColor.r, 0.5f) << FormName(form);
        ASSERT_TRUE(v->flags & ZcViewHintsMaskValid) << FormName(form);
        EXPECT_EQ(v->mask.width, 20u) << FormName(form);
        EXPECT_EQ(v->mask.rowBytes, held.rowBytes) << FormName(form);
        EXPECT_EQ(std::memcmp(v->mask.image, held.image, maskSize), 0) << FormName(form);

        TVgViewHintsPrivate *b = ZiViewHints_GetPrivate(RoundTrip(bare, form));
        EXPECT_EQ(b->width, 320u) << FormName(form);
        EXPECT_EQ(b->height, 240u) << FormName(form);
        EXPECT_FALSE(b->flags & ZcViewHintsDimensionsValid) << FormName(form);
    }
}

}  // namespace
