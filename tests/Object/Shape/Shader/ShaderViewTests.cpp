/*
 * Shaders in a view: the surface and illumination states a fresh view
 * starts with, how submitting, pushing and popping change them, and the
 * references each state holds, so that a shader disposed right after it
 * was submitted lives on in the state.
 */
#include "Object/Shape/Shader/Shader.h"

#include "TextureFixture.h"
#include "ViewFixture.h"

#include "Object/SharedObject.h"

namespace {

class ShaderViewTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        UseRenderer();
    }
    /* The view's current shader of the family (a new reference, released
     * here: the state's own keeps it alive). */
    TVgObject Current(TVgObjectType family) {
        TVgObject shader = nullptr;
        EXPECT_EQ(ZiViewStack_GetState(view, ZiObjectHierarchy_FindClassByType(family), &shader), kVgSuccess);
        if (shader) ZiObject_Dispose(shader);
        return shader;
    }
    TVgObject TextureShader() {
        TVgObject image = Own(NewImage(4));
        const TVgStoragePixmap p = Pixmap(image, 1, 1);
        return Own(VgTextureShader_New(Own(VgPixmapTexture_New(&p))));
    }
};

TEST_F(ShaderViewTest, AFreshViewHasNoSurfaceShaderAndANullIllumination) {
    EXPECT_EQ(Current(kVgShaderTypeSurface), nullptr);
    TVgObject illumination = Current(kVgShaderTypeIllumination);
    ASSERT_NE(illumination, nullptr);
    EXPECT_EQ(VgIlluminationShader_GetType(illumination), kVgIlluminationTypeNULL);
    EXPECT_EQ(ZiShared_GetReferenceCount(illumination), 1u) << "the view's own";
    TVgObject other = Own(VgView_New());
    TVgObject theirs = nullptr;
    ASSERT_EQ(ZiViewStack_GetState(other, ZiObjectHierarchy_FindClassByType(kVgShaderTypeIllumination), &theirs),
              kVgSuccess);
    EXPECT_NE(theirs, illumination) << "each view has one of its own";
    ZiObject_Dispose(theirs);
}

/* For each family: A then B at one mark leaves B; B after a push is gone
 * with the pop; the view's references follow. */
TEST_F(ShaderViewTest, ShaderStateFollowsTheViewStacks) {
    const struct {
        TVgObjectType family;
        TVgObject a, b;
    } cases[] = {
        {kVgShaderTypeSurface, TextureShader(), TextureShader()},
        {kVgShaderTypeIllumination, Own(VgPhongIllumination_New()), Own(VgLambertIllumination_New())},
    };
    for (const auto &c : cases) {
        const TVgObject base = Current(c.family);
        ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
        ASSERT_EQ(VgShader_Submit(c.a, view), kVgSuccess);
        EXPECT_EQ(Current(c.family), c.a);
        EXPECT_EQ(ZiShared_GetReferenceCount(c.a), 2u);
        ASSERT_EQ(VgShader_Submit(c.b, view), kVgSuccess);
        EXPECT_EQ(Current(c.family), c.b);
        EXPECT_EQ(ZiShared_GetReferenceCount(c.a), 1u) << "the view let A go";

        ASSERT_EQ(VgShader_Submit(c.a, view), kVgSuccess);
        ASSERT_EQ(VgPush_Submit(view), kVgSuccess);
        EXPECT_EQ(Current(c.family), c.a) << "a push keeps what is in force";
        ASSERT_EQ(VgShader_Submit(c.b, view), kVgSuccess);
        EXPECT_EQ(Current(c.family), c.b);
        ASSERT_EQ(VgPop_Submit(view), kVgSuccess);
        EXPECT_EQ(Current(c.family), c.a) << "a pop brings A back";
        EXPECT_EQ(ZiShared_GetReferenceCount(c.b), 1u);
        EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
        EXPECT_EQ(Current(c.family), base) << "the loop's end leaves the view's own state";
        EXPECT_EQ(ZiShared_GetReferenceCount(c.a), 1u);
    }
}

TEST_F(ShaderViewTest, AShaderDisposedAfterItsSubmitLivesInTheState) {
    TVgObject lambert = VgLambertIllumination_New();
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    ASSERT_EQ(VgShader_Submit(lambert, view), kVgSuccess);
    ZiObject_Dispose(lambert);
    EXPECT_EQ(Current(kVgShaderTypeIllumination), lambert);
    EXPECT_EQ(VgIlluminationShader_GetType(lambert), kVgIlluminationTypeLambert);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    EXPECT_TRUE(ZiObject_WasDisposed(lambert)) << "released with its state";
    EXPECT_EQ(VgShader_Submit(lambert, view), kVgFailure);
}

}  // namespace
