/*
 * Shaders alone: the (u, v) transform and boundaries every shader has, the
 * types through the exports, the objects and pointers they refuse, the
 * texture a texture shader holds (and the different one its duplicate
 * holds), duplicates of illumination shaders, the lights a scene file keeps
 * with one, and running out of memory.
 */
#include "Object/Shape/Shader/Shader.h"

#include "SceneStateFixture.h"
#include "TextureFixture.h"

#include "Object/Shape/Group/Group.h"

#include <algorithm>
#include <functional>

namespace {

const TVgMatrix3x3 kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
// Differs from the identity on the diagonal and in the bottom row, so a transform that was lost or
// only partly copied cannot pass for this one.
const TVgMatrix3x3 kScaled = {{{2, 0, 0}, {0, 3, 0}, {0.5f, 0.25f, 1}}};

// An exact comparison of bytes without tolerance, which suits matrices that are stored and never
// computed.
bool Equal(const TVgMatrix3x3 &a, const TVgMatrix3x3 &b) { return memcmp(&a, &b, sizeof a) == 0; }

class ShaderTest : public SceneStateTest {
protected:
    // Both the image and the texture go to Own, so the fixture holds a reference to each until the
    // test ends. Reference counts in the tests below include that one.
    TVgObject Texture() {
        TVgObject image = Own(NewImage(16));
        const TVgStoragePixmap p = Pixmap(image, 2, 2);
        return Own(VgPixmapTexture_New(&p));
    }
    TVgMatrix3x3 UVTransform(TVgObject shader) {
        // Zeroed, so that a getter that fails or writes nothing yields a matrix equal to neither
        // constant.
        TVgMatrix3x3 m = {};
        EXPECT_EQ(VgShader_GetUVTransform(shader, &m), kVgSuccess);
        return m;
    }
};

TEST_F(ShaderTest, ANewShaderHasTheIdentityAndWrapsBothWays) {
    // One shader from each family, surface and illumination, since the transform and boundaries
    // belong to the level they share.
    for (TVgObject shader : {Own(VgTextureShader_New(Texture())), Own(VgPhongIllumination_New())}) {
        EXPECT_TRUE(Equal(UVTransform(shader), kIdentity));
        // 9 is neither the expected default nor a value set below, so a getter that left its
        // output untouched would be caught.
        TVgShaderUVBoundary u = 9, v = 9;
        EXPECT_EQ(VgShader_GetUBoundary(shader, &u), kVgSuccess);
        EXPECT_EQ(VgShader_GetVBoundary(shader, &v), kVgSuccess);
        EXPECT_TRUE(u == kVgShaderUVBoundaryWrap && v == kVgShaderUVBoundaryWrap);
        uint32_t edit = ZiShared_GetEditIndex(shader);
        EXPECT_EQ(VgShader_SetUBoundary(shader, 5), kVgSuccess) << "stored as it is given";
        EXPECT_EQ(VgShader_SetVBoundary(shader, kVgShaderUVBoundaryClamp), kVgSuccess);
        EXPECT_EQ(VgShader_GetUBoundary(shader, &u), kVgSuccess);
        EXPECT_EQ(VgShader_GetVBoundary(shader, &v), kVgSuccess);
        EXPECT_TRUE(u == 5 && v == kVgShaderUVBoundaryClamp);
        EXPECT_NE(ZiShared_GetEditIndex(shader), edit);
        // Read again so that the transform setter is measured by itself and not credited with the
        // change the boundary setters made.
        edit = ZiShared_GetEditIndex(shader);
        EXPECT_EQ(VgShader_SetUVTransform(shader, &kScaled), kVgSuccess);
        EXPECT_TRUE(Equal(UVTransform(shader), kScaled));
        EXPECT_NE(ZiShared_GetEditIndex(shader), edit);
        // Reading the transform gives the identity both for a shader without a matrix and for one
        // whose matrix holds it. That is why the private pointer is looked at afterwards.
        EXPECT_EQ(VgShader_SetUVTransform(shader, &kIdentity), kVgSuccess);
        EXPECT_TRUE(Equal(UVTransform(shader), kIdentity));
        EXPECT_NE(ZiShader_GetPrivate(shader)->uvTransform, nullptr) << "the matrix is kept once made";
    }
    EXPECT_TRUE(NothingPosted());
}

// VgShader_GetType names the family and the family's own getter the kind within it. Asking the
// other family's getter gives kVgObjectTypeInvalid and one error, which OnlyError also clears
// before the next question.
TEST_F(ShaderTest, TypesAreTheLevelsBelowEachFamily) {
    TVgObject texture = Own(VgTextureShader_New(Texture()));
    const struct {
        TVgObject shader;
        TVgObjectType illumination;
    } cases[] = {
        {Own(VgPhongIllumination_New()), kVgIlluminationTypePhong},
        {Own(VgLambertIllumination_New()), kVgIlluminationTypeLambert},
        {Own(VgNULLIllumination_New()), kVgIlluminationTypeNULL},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VgShader_GetType(c.shader), kVgShaderTypeIllumination);
        EXPECT_EQ(VgIlluminationShader_GetType(c.shader), c.illumination);
        EXPECT_EQ(VgSurfaceShader_GetType(c.shader), kVgObjectTypeInvalid);
        EXPECT_TRUE(OnlyError(kVgErrorInvalidObject, "shader"));
        EXPECT_TRUE(ZiObject_IsDrawable(c.shader));
    }
    EXPECT_EQ(VgShader_GetType(texture), kVgShaderTypeSurface);
    EXPECT_EQ(VgSurfaceShader_GetType(texture), kVgSurfaceShaderTypeTexture);
    EXPECT_TRUE(ZiObject_IsDrawable(texture));
    EXPECT_EQ(VgIlluminationShader_GetType(texture), kVgObjectTypeInvalid);
    EXPECT_TRUE(OnlyError(kVgErrorInvalidObject, "shader"));
}

/* Every pointer an export writes through or reads from is refused with its
 * name, and every object of the wrong family with the family's. */
TEST_F(ShaderTest, TheExportsRefuseWhatIsNotTheirsAndChangeNothing) {
    TVgObject texture = Texture(), shader = Own(VgTextureShader_New(texture)),
              lambert = Own(VgLambertIllumination_New()), group = Own(VgGroup_New());
    TVgObject out = nullptr;
    TVgShaderUVBoundary boundary = 0;
    TVgMatrix3x3 m;
    // Compared after the table has run: none of the refused setters may count as an edit of the
    // shader.
    const uint32_t edit = ZiShared_GetEditIndex(shader);
    const struct {
        std::function<bool()> refused;
        int32_t code;
        const char *text;
    } cases[] = {
        {[&] { return VgShader_GetType(group) == kVgObjectTypeInvalid; }, kVgErrorInvalidObject, "shader"},
        {[&] { return VgShader_SetUVTransform(nullptr, &kScaled) == kVgFailure; }, kVgErrorInvalidObject, "shader"},
        {[&] { return VgShader_SetUVTransform(shader, nullptr) == kVgFailure; }, kVgErrorParameterNULL, "uvTransform"},
        {[&] { return VgShader_GetUVTransform(shader, nullptr) == kVgFailure; }, kVgErrorParameterNULL, "uvTransform"},
        {[&] { return VgShader_GetUBoundary(shader, nullptr) == kVgFailure; }, kVgErrorParameterNULL, "uBoundary"},
        {[&] { return VgShader_GetVBoundary(lambert, nullptr) == kVgFailure; }, kVgErrorParameterNULL, "vBoundary"},
        {[&] { return VgShader_SetUBoundary(texture, 1) == kVgFailure; }, kVgErrorInvalidObject, "shader"},
        {[&] { return VgShader_GetVBoundary(group, &boundary) == kVgFailure; }, kVgErrorInvalidObject, "shader"},
        {[&] { return VgShader_GetUVTransform(texture, &m) == kVgFailure; }, kVgErrorInvalidObject, "shader"},
        {[&] { return VgTextureShader_New(nullptr) == nullptr; }, kVgErrorInvalidObject, "texture"},
        {[&] { return VgTextureShader_New(group) == nullptr; }, kVgErrorInvalidObject, "texture"},
        {[&] { return VgTextureShader_GetTexture(lambert, &out) == kVgFailure; }, kVgErrorInvalidObject, "shader"},
        {[&] { return VgTextureShader_GetTexture(shader, nullptr) == kVgFailure; }, kVgErrorParameterNULL, "texture"},
        {[&] { return VgTextureShader_SetTexture(shader, group) == kVgFailure; }, kVgErrorInvalidObject, "texture"},
        {[&] { return VgTextureShader_SetTexture(lambert, texture) == kVgFailure; }, kVgErrorInvalidObject, "shader"},
    };
    // The call goes first, then its error is checked and the log emptied, so each row is judged on
    // its own message. Rows have no names and are reported by index.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(cases[i].refused()) << "case " << i;
        EXPECT_TRUE(OnlyError(cases[i].code, cases[i].text)) << "case " << i;
    }
    EXPECT_EQ(ZiShared_GetEditIndex(shader), edit);
    ASSERT_EQ(VgTextureShader_GetTexture(shader, &out), kVgSuccess);
    EXPECT_EQ(out, texture) << "the texture is the one it was given";
    // The getter hands out a reference of its own, which is given back here because it was not
    // passed to Own.
    ZiObject_Dispose(out);
}

TEST_F(ShaderTest, AShaderHoldsItsTextureAndADuplicateHoldsAnother) {
    TVgObject texture = Texture(), other = Texture();
    TVgObject shader = Own(VgTextureShader_New(texture));
    // One reference belongs to the test and one to the shader.
    EXPECT_EQ(ZiShared_GetReferenceCount(texture), 2u);

    /* the texture it holds, when it holds the only reference */
    ASSERT_EQ(VgTextureShader_SetTexture(shader, other), kVgSuccess);
    // Taken off the fixture's list first, or the fixture would dispose of it a second time at the
    // end. After the next line the shader holds the only reference.
    owned.erase(std::find(owned.begin(), owned.end(), other));
    ZiObject_Dispose(other);
    uint32_t edit = ZiShared_GetEditIndex(shader);
    // Sets the texture the shader already holds. Releasing the old one before taking the new one
    // would drop the count from 1 to 0 and destroy the texture in the middle of the call.
    ASSERT_EQ(VgTextureShader_SetTexture(shader, other), kVgSuccess);
    EXPECT_EQ(ZiShared_GetReferenceCount(other), 1u);
    EXPECT_NE(ZiShared_GetEditIndex(shader), edit) << "an edit all the same";
    EXPECT_EQ(ZiShared_GetReferenceCount(texture), 1u) << "the first texture was released";

    // Gives the source a matrix, so that there is one for the duplicate to copy.
    ASSERT_EQ(VgShader_SetUVTransform(shader, &kScaled), kVgSuccess);
    TVgObject copy = Own(VgObject_Duplicate(shader));
    ASSERT_NE(copy, nullptr);
    TVgObject held = nullptr, copied = nullptr;
    ASSERT_EQ(VgTextureShader_GetTexture(shader, &held), kVgSuccess);
    ASSERT_EQ(VgTextureShader_GetTexture(copy, &copied), kVgSuccess);
    EXPECT_NE(copied, held) << "a texture of its own";
    TVgStoragePixmap a = {}, b = {};
    ASSERT_EQ(VgPixmapTexture_GetPixmap(held, &a), kVgSuccess);
    ASSERT_EQ(VgPixmapTexture_GetPixmap(copied, &b), kVgSuccess);
    EXPECT_EQ(a.image, b.image) << "whose image storage is shared";
    // Gives back the references handed out by the two texture getters and the two pixmap getters.
    for (TVgObject o : {held, copied, a.image, b.image}) ZiObject_Dispose(o);
    EXPECT_TRUE(Equal(UVTransform(copy), kScaled));
    // Equal contents in separate storage: a later change to one shader's transform must not reach
    // the other.
    EXPECT_NE(ZiShader_GetPrivate(copy)->uvTransform, ZiShader_GetPrivate(shader)->uvTransform);
}

TEST_F(ShaderTest, AnIlluminationDuplicateIsAFreshShaderWithTheSameParameters) {
    TVgObject phong = Own(VgPhongIllumination_New());
    // The transform and the V boundary are moved off their defaults, since a copy that took
    // nothing over would otherwise look right.
    ASSERT_EQ(VgShader_SetUVTransform(phong, &kScaled), kVgSuccess);
    ASSERT_EQ(VgShader_SetVBoundary(phong, kVgShaderUVBoundaryClamp), kVgSuccess);
    TVgObject lights = Own(VgLightGroup_New());
    ASSERT_EQ(ZiIlluminationShader_SetLightGroup(phong, lights), kVgSuccess);
    TVgObject copy = Own(VgObject_Duplicate(phong));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, phong);
    EXPECT_EQ(VgIlluminationShader_GetType(copy), kVgIlluminationTypePhong);
    EXPECT_TRUE(Equal(UVTransform(copy), kScaled));
    TVgShaderUVBoundary v = 0;
    EXPECT_EQ(VgShader_GetVBoundary(copy, &v), kVgSuccess);
    EXPECT_EQ(v, kVgShaderUVBoundaryClamp);
    TVgObject kept = nullptr;
    ASSERT_EQ(ZiIlluminationShader_GetLightGroup(copy, &kept), kVgSuccess);
    EXPECT_EQ(kept, nullptr) << "the copy has no light group";
    ASSERT_EQ(ZiIlluminationShader_GetLightGroup(phong, &kept), kVgSuccess);
    EXPECT_EQ(kept, lights) << "the source keeps the lights a file gave it";
    ZiObject_Dispose(kept);
    // The test and the source hold one each. A copy that had quietly taken the group would make it
    // 3.
    EXPECT_EQ(ZiShared_GetReferenceCount(lights), 2u);
    EXPECT_TRUE(NothingPosted());
}

TEST_F(ShaderTest, RunningOutOfMemoryForTheMatrixChangesNothing) {
    TVgObject lambert = Own(VgLambertIllumination_New());
    const uint32_t edit = ZiShared_GetEditIndex(lambert);
    // Makes the first allocation fail, which is the one for the matrix; 0 switches the failures
    // off again.
    ZiMemory_FailAllocationAfter(1);
    EXPECT_EQ(VgShader_SetUVTransform(lambert, &kScaled), kVgFailure);
    ZiMemory_FailAllocationAfter(0);
    // The failed call must leave the shader as if it had never been made: still the identity, and
    // the same edit index.
    EXPECT_TRUE(Equal(UVTransform(lambert), kIdentity));
    EXPECT_EQ(ZiShared_GetEditIndex(lambert), edit);
    // Drops the messages of the failed call before going on.
    log->Clear();
    ASSERT_EQ(VgShader_SetUVTransform(lambert, &kScaled), kVgSuccess);
    TVgObject copy = nullptr;
    // Fails the first allocation, then the second and so on, until a duplicate comes through. The
    // bound of 20 ends the loop if none ever does.
    for (uint32_t n = 1; copy == nullptr && n < 20; ++n) {
        ZiMemory_FailAllocationAfter(n);
        copy = VgObject_Duplicate(lambert);
        ZiMemory_FailAllocationAfter(0);
    }
    ASSERT_NE(Own(copy), nullptr);
    // A duplicate that carried on after failing to get its matrix would come back non-null and end
    // the loop, but would read as the identity and fail here.
    EXPECT_TRUE(Equal(UVTransform(copy), kScaled));
}

}  // namespace
