/*
 * View hints: a snapshot of a view and of what its draw context says, the
 * defaults and data rules with their texts, a mask replaced only when its
 * copy succeeds, a view whose window size cannot be had, deep duplicates,
 * and lights gathered by the attach methods a file reader calls.
 */
#include "Object/SharedObject.h"
#include "Object/Shape/Group/Group.h"
#include "Object/Storage/Bitmap.h"
#include "Object/ViewHints/ViewHints.h"
#include "User.h"
#include "VG3D.h"

#include "LoopFixture.h"
#include "SceneDoubles.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Adds makers for lights and small masks to the loop fixture, whose view and draw context are the
// source of the snapshots.
class ViewHintsTest : public LoopViewTest {
protected:
    // The scene doubles are reset last, once the teardown of the base fixture has run, so that
    // nothing in it meets doubles already reset.
    void TearDown() override {
        LoopViewTest::TearDown();
        ResetSceneDoubles();
    }
    TVgObject Light(float brightness) {
        const TVgLightData d = {kVgTrue, brightness, {1, 1, 1}};
        return Own(VgAmbientLight_New(&d));
    }
    /* A mask of 8 by 2 pixels: one byte a row. */
    TVgBitmap Mask(uint8_t first, uint8_t second) {
        // The bitmap only points into maskBytes, so the next call to Mask changes the pixels seen
        // through an earlier one. The tests use this: hints that still give the old bytes
        // afterwards must have made their own copy.
        maskBytes = {first, second};
        return {maskBytes.data(), 8, 2, 1, kVgEndianBig};
    }
    std::vector<uint8_t> Bytes(const TVgBitmap &b) {
        // Takes whole rows, including bits beyond the width. The cast widens rowBytes before the
        // multiplication, so the product is formed as size_t.
        return std::vector<uint8_t>(b.image, b.image + (size_t)b.rowBytes * b.height);
    }
    std::vector<uint8_t> maskBytes;
};

TEST_F(ViewHintsTest, ASnapshotOfAViewAndItsDrawContext) {
    ASSERT_EQ(VgView_SetRendererByType(view, kVgRendererTypeGeneric), kVgSuccess);
    TVgObject lights = Own(NewTestGroup(kVgGroupTypeLight));
    ASSERT_EQ(VgView_SetLightGroup(view, lights), kVgSuccess);
    const TVgColorARGB clear = {1, 0.25f, 0.5f, 0.75f};
    ASSERT_EQ(VgDrawContext_SetClearImageColor(drawContext, &clear), kVgSuccess);
    ASSERT_EQ(VgDrawContext_SetClearImageMethod(drawContext, kVgClearImageMethodColor), kVgSuccess);
    const TVgBitmap mask = Mask(0xF0, 0x0F);
    // The mask and its state are set by separate calls on the draw context, and the snapshot has
    // to carry both for VgViewHints_GetMask to succeed later.
    ASSERT_EQ(VgDrawContext_SetMask(drawContext, &mask), kVgSuccess);
    ASSERT_EQ(VgDrawContext_SetMaskState(drawContext, kVgTrue), kVgSuccess);

    TVgObject hints = Own(VgViewHints_New(view));
    ASSERT_NE(hints, nullptr);
    struct Held {
        const char *name;
        // Each pair asks the hints and the view for the same thing. Both getters hand out a
        // reference that the caller must dispose of, even when the two pointers are equal.
        std::function<TVgStatus(TVgObject *)> fromHints, fromView;
    };
    const Held held[] = {
        {"renderer", [&](TVgObject *o) { return VgViewHints_GetRenderer(hints, o); },
         [&](TVgObject *o) { return VgView_GetRenderer(view, o); }},
        {"camera", [&](TVgObject *o) { return VgViewHints_GetCamera(hints, o); },
         [&](TVgObject *o) { return VgView_GetCamera(view, o); }},
        {"light group", [&](TVgObject *o) { return VgViewHints_GetLightGroup(hints, o); },
         [&](TVgObject *o) { return VgView_GetLightGroup(view, o); }},
        {"attribute set", [&](TVgObject *o) { return VgViewHints_GetAttributeSet(hints, o); },
         [&](TVgObject *o) { return VgView_GetDefaultAttributeSet(view, o); }},
    };
    for (const Held &h : held) {
        // Starting from null lets the check below tell an object that was really handed out from
        // one never written.
        TVgObject a = nullptr, b = nullptr;
        ASSERT_EQ(h.fromHints(&a), kVgSuccess);
        ASSERT_EQ(h.fromView(&b), kVgSuccess);
        EXPECT_NE(a, nullptr) << h.name;
        EXPECT_EQ(a, b) << h.name << ": the view's own object, shared";
        if (a) VgObject_Dispose(a);
        if (b) VgObject_Dispose(b);
    }
    uint32_t width = 0, height = 0;
    ASSERT_EQ(VgViewHints_GetDimensions(hints, &width, &height), kVgSuccess);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    TVgColorARGB color;
    ASSERT_EQ(VgViewHints_GetClearImageColor(hints, &color), kVgSuccess);
    EXPECT_EQ(color.b, 0.75f);
    TVgBitmap copy = {};
    // The getter fills the bitmap with a copy of the mask, which the caller has to release with
    // ZiBitmap_Empty.
    ASSERT_EQ(VgViewHints_GetMask(hints, &copy), kVgSuccess);
    EXPECT_EQ(Bytes(copy), (std::vector<uint8_t>{0xF0, 0x0F}));
    ZiBitmap_Empty(&copy);
}

TEST_F(ViewHintsTest, DefaultsAndDataRules) {
    // A null view is allowed and gives hints with default values, whereas an object that is not a
    // view is refused in the table below.
    TVgObject hints = Own(VgViewHints_New(nullptr));
    uint32_t width = 0, height = 0;
    EXPECT_EQ(VgViewHints_GetDimensions(hints, &width, &height), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorViewHintsDataInvalid, "Dimensions aren't valid!"));
    // Only the state changes here, no size is set. The 320 by 240 read next was therefore already
    // held, and the getter had refused it just because it was not marked valid.
    ASSERT_EQ(VgViewHints_SetDimensionsState(hints, kVgTrue), kVgSuccess);
    ASSERT_EQ(VgViewHints_GetDimensions(hints, &width, &height), kVgSuccess);
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 240u);

    const TVgColorARGB bright = {1.5f, 0.2f, 0.2f, 0.2f}, negative = {-0.1f, 0.2f, 0.2f, 0.2f};
    TVgColorARGB color;
    // Above 1.0 is only a warning and the value is stored unclamped, as the 1.5 read back shows.
    // Below zero is an error, tested in the table.
    ASSERT_EQ(VgViewHints_SetClearImageColor(hints, &bright), kVgSuccess);
    EXPECT_TRUE(Posted(log->warnings, kVgWarningSuspiciousValue, "Probable error - color value > 1.0."));
    ASSERT_EQ(VgViewHints_GetClearImageColor(hints, &color), kVgSuccess);
    EXPECT_EQ(color.a, 1.5f);
    ASSERT_EQ(VgViewHints_SetClearImageMethod(hints, kVgClearImageMethodNone), kVgSuccess);
    // With the clear method set to none the getter fails but still writes its output: alpha goes
    // from the 1.5 read before to 1 and red to 0.
    EXPECT_EQ(VgViewHints_GetClearImageColor(hints, &color), kVgFailure);
    EXPECT_EQ(color.a, 1);
    EXPECT_EQ(color.r, 0);

    // This call also fills maskBytes, which the case with rows too short uses as its image. That
    // case then has a real image and fails on the row length alone: 2 bytes hold 16 pixels, fewer
    // than the 17 asked for.
    TVgBitmap mask = Mask(1, 2);
    TVgObject plainGroup = Own(NewTestGroup(kVgShapeTypeGroup));
    struct Case {
        const char *what;
        std::function<TVgStatus()> call;
        int32_t code;
        const char *text;
    };
    const Case cases[] = {
        {"negative colour", [&] { return VgViewHints_SetClearImageColor(hints, &negative); },
         kVgErrorParameterOutOfRange, "Color values must be non-negative."},
        {"width 0", [&] { return VgViewHints_SetDimensions(hints, 0, 5); }, kVgErrorParameterOutOfRange, "width"},
        {"height 0", [&] { return VgViewHints_SetDimensions(hints, 5, 0); }, kVgErrorParameterOutOfRange, "height"},
        {"mask not valid",
         [&] {
             TVgBitmap out;
             return VgViewHints_GetMask(hints, &out);
         },
         kVgErrorViewHintsDataInvalid, "Mask ain't valid."},
        {"rows too short",
         [&] {
             TVgBitmap m = {maskBytes.data(), 17, 1, 2, kVgEndianBig};
             return VgViewHints_SetMask(hints, &m);
         },
         kVgErrorParameterOutOfRange, "bitmap rowBytes * 8 must be >= bitmap width."},
        {"no image",
         [&] {
             TVgBitmap m = {nullptr, 8, 1, 1, kVgEndianBig};
             return VgViewHints_SetMask(hints, &m);
         },
         kVgErrorParameterNULL, "bitmap image must not be NULL."},
        {"little-endian bits",
         [&] {
             TVgBitmap m = mask;
             m.bitOrder = kVgEndianLittle;
             return VgViewHints_SetMask(hints, &m);
         },
         kVgErrorUnsupportedValue, "bitOrder must be kVgEndianBig."},
        {"not view hints", [&] { return VgViewHints_SetRenderer(view, nullptr); }, kVgErrorInvalidObject, "viewHints"},
        {"not a light group", [&] { return VgViewHints_SetLightGroup(hints, plainGroup); }, kVgErrorInvalidObject,
         "lightGroup"},
        {"not a view", [&] { return VgViewHints_New(hints) ? kVgSuccess : kVgFailure; }, kVgErrorInvalidObject, "view"},
    };
    // The refusals must run before any mask is set successfully, because one case relies on the
    // hints holding no valid mask. The good mask is therefore set only after the loop.
    for (const Case &c : cases) {
        log->Clear();
        EXPECT_EQ(c.call(), kVgFailure) << c.what;
        EXPECT_TRUE(Posted(log->errors, c.code, c.text)) << c.what;
    }
    // Two rows of three bytes make six. Three bytes hold 24 pixels, enough for a width of 17, so
    // the rows may be longer than the width needs.
    std::vector<uint8_t> wide(6, 0);
    TVgBitmap enough = {wide.data(), 17, 2, 3, kVgEndianBig};
    EXPECT_EQ(VgViewHints_SetMask(hints, &enough), kVgSuccess) << "three bytes hold 17 pixels";
    // Null is accepted where a group of the wrong kind was refused above.
    EXPECT_EQ(VgViewHints_SetLightGroup(hints, nullptr), kVgSuccess);
}

TEST_F(ViewHintsTest, AMaskWhoseCopyFailsLeavesTheOldOne) {
    TVgObject hints = Own(VgViewHints_New(nullptr));
    TVgBitmap first = Mask(0xAA, 0x55);
    ASSERT_EQ(VgViewHints_SetMask(hints, &first), kVgSuccess);
    // This overwrites the bytes that first points to, so reading 0xAA and 0x55 back later also
    // proves that the hints kept a copy.
    TVgBitmap second = Mask(1, 2);
    // The failure is armed right before the call under test and switched off right after it. Left
    // on, it could hit the allocation that VgViewHints_GetMask needs for its own copy.
    ZiMemory_FailAllocationAfter(1);
    EXPECT_EQ(VgViewHints_SetMask(hints, &second), kVgFailure);
    ZiMemory_FailAllocationAfter(0);
    TVgBitmap out = {};
    ASSERT_EQ(VgViewHints_GetMask(hints, &out), kVgSuccess);
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{0xAA, 0x55}));
    ZiBitmap_Empty(&out);
}

TEST_F(ViewHintsTest, AViewWithoutAWindowSizeKeepsTheDefaultSizeInvalid) {
    // CS_OWNDC gives the window a private device context that lasts as long as the window, so the
    // one fetched below needs no release.
    HWND window = ZpWindow_Create(CS_OWNDC, 0, 0, ZpPixelFormat_RGB32);
    ASSERT_NE(window, nullptr);
    TVgWin32DCDrawContextData data = {};
    data.hdc = GetDC(window);
    TVgObject context = VgWin32DCDrawContext_New(&data);
    ASSERT_EQ(VgView_SetDrawContext(view, context), kVgSuccess);
    TVgObject hints = Own(VgViewHints_New(view));
    ASSERT_NE(hints, nullptr);
    TVgBoolean valid = kVgTrue;
    // A size that cannot be had does not make the snapshot fail. The hints are created all the
    // same and only mark their dimensions as not valid.
    ASSERT_EQ(VgViewHints_GetDimensionsState(hints, &valid), kVgSuccess);
    EXPECT_EQ(valid, kVgFalse);
    // Turning the state on by hand shows what lies beneath: the default 320 by 240, not zeros or
    // half a result.
    ASSERT_EQ(VgViewHints_SetDimensionsState(hints, kVgTrue), kVgSuccess);
    uint32_t width = 0, height = 0;
    ASSERT_EQ(VgViewHints_GetDimensions(hints, &width, &height), kVgSuccess);
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 240u);
    // The order matters: the view lets go of the context, then the test's reference goes, and the
    // window whose device context it draws on is destroyed last.
    ASSERT_EQ(VgView_SetDrawContext(view, nullptr), kVgSuccess);
    VgObject_Dispose(context);
    ZpWindow_Destroy(window);
}

TEST_F(ViewHintsTest, DuplicatesAreDeepAndKeepWhatIsValid) {
    TVgObject hints = Own(VgViewHints_New(view));
    TVgBitmap mask = Mask(3, 4);
    ASSERT_EQ(VgViewHints_SetMask(hints, &mask), kVgSuccess);
    TVgObject copy = Own(VgObject_Duplicate(hints));
    ASSERT_NE(copy, nullptr);
    TVgBoolean state = kVgFalse;
    // The test never turns the mask state on itself, so setting a mask must have done it, and the
    // duplicate has to carry it over.
    ASSERT_EQ(VgViewHints_GetMaskState(copy, &state), kVgSuccess);
    EXPECT_EQ(state, kVgTrue);
    TVgBitmap out = {};
    ASSERT_EQ(VgViewHints_GetMask(copy, &out), kVgSuccess);
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{3, 4}));
    ZiBitmap_Empty(&out);
    uint32_t width = 0, height = 0;
    ASSERT_EQ(VgViewHints_GetDimensions(copy, &width, &height), kVgSuccess);
    EXPECT_EQ(width, kWidth);
    TVgObject a = nullptr, b = nullptr;
    // The statuses are not checked, but both pointers start as null, so the checks below catch a
    // getter that gave nothing.
    VgViewHints_GetCamera(hints, &a);
    VgViewHints_GetCamera(copy, &b);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    // A snapshot shares the camera of its view, but a duplicate must not share that of its source,
    // so changing one camera leaves the other as it was.
    EXPECT_NE(a, b) << "the copy holds a camera of its own";
    VgObject_Dispose(a);
    VgObject_Dispose(b);
}

TEST_F(ViewHintsTest, LightsReadAfterViewHintsGatherInOneLightGroup) {
    TVgObject hints = Own(VgViewHints_New(nullptr));
    TVgObject l1 = Light(0.1f), l2 = Light(0.2f), l3 = Light(0.3f);
    // The hints hold no light group yet, so attaching the first light has to provide one. The
    // second light then joins it.
    ASSERT_EQ(ZiViewHints_AttachLight(l1, hints), kVgSuccess);
    ASSERT_EQ(ZiViewHints_AttachLight(l2, hints), kVgSuccess);
    TVgObject later = Own(NewTestGroup(kVgGroupTypeLight));
    ASSERT_TRUE(AddToGroup(later, l3));
    ASSERT_EQ(ZiViewHints_AttachLightGroup(later, hints), kVgSuccess);
    TVgObject group = nullptr;
    ASSERT_EQ(VgViewHints_GetLightGroup(hints, &group), kVgSuccess);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group, later) << "the later group's lights join the one held";
    // Just the addresses are kept and compared. Each reference from the group is disposed of at
    // once, while the test's own references keep the lights alive.
    std::vector<TVgObject> held;
    TVgGroupPosition at = nullptr;
    // A null position ends the walk, which also covers an empty group.
    for (ZiGroup_GetFirstPosition(group, &at); at; ZiGroup_GetNextPosition(group, &at)) {
        TVgObject o = nullptr;
        ZiGroup_GetPositionObject(group, at, &o);
        held.push_back(o);
        VgObject_Dispose(o);
    }
    // The order counts as well: lights attached singly come first, in the order they were read,
    // then those of the later group.
    EXPECT_EQ(held, (std::vector<TVgObject>{l1, l2, l3}));
    VgObject_Dispose(group);

    /* without a group held, a light group read is kept itself */
    TVgObject other = Own(VgViewHints_New(nullptr));
    ASSERT_EQ(ZiViewHints_AttachLightGroup(later, other), kVgSuccess);
    ASSERT_EQ(VgViewHints_GetLightGroup(other, &group), kVgSuccess);
    EXPECT_EQ(group, later);
    VgObject_Dispose(group);
}

}  // namespace
