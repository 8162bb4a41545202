/*
 * A plug-in class registered below a class of the library and unregistered
 * again, once without an object of it made and once with one made and
 * disposed, or refused by its own register method once its parent's levels
 * took it in, leaves its parent's family whole: an object of the parent made
 * before it came and one made after it went both work, and what the family
 * holds for all its classes (the default highlight, the controllers'
 * trackers) is still there.
 */
#include "VG3D.h"

#include "ObjectMethods.h"
#include "WireFrameViewTest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

TVgXObjectClass gParent;

TVgStatus NewOwn(TVgObject, void *slice, const void *) {
    *static_cast<uint32_t *>(slice) = 1;
    return kVgSuccess;
}

TVgStatus DuplicateOwn(TVgObject, const void *from, TVgObject, void *to) {
    *static_cast<uint32_t *>(to) = *static_cast<const uint32_t *>(from);
    return kVgSuccess;
}

TVgStatus RefuseRegistration(TVgXObjectClass, void *) { return kVgFailure; }

/* A slice of its own; every other method as its parent answers it. */
template <bool refuses>
TVgXFunctionPointer SubclassMethods(TVgXMethodType code) {
    switch (code) {
        case kVgXMethodTypeObjectClassRegister: return refuses ? (TVgXFunctionPointer)RefuseRegistration : nullptr;
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)NewOwn;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)DuplicateOwn;
        default: return IsObjectMethod(code) ? nullptr : VgXObjectClass_GetMethod(gParent, code);
    }
}

constexpr uint32_t kRed = 0x00FF0000u, kBlue = 0x000000FFu, kWhite = 0x00FFFFFFu;

class UnregisteredSubclassTest : public WireFrameViewTest {
protected:
    UnregisteredSubclassTest() : WireFrameViewTest(32, 32, {-1, 1, 1, -1}) {}

    void TearDown() override {
        for (TVgObject o : owned) VgObject_Dispose(o);
        WireFrameViewTest::TearDown();
    }
    TVgObject Own(TVgObject o) {
        if (o) owned.push_back(o);
        return o;
    }

    /* A view like the fixture's, made now. */
    TVgObject NewView() {
        TVgObject v = Own(VgView_New());
        EXPECT_EQ(VgView_SetDrawContext(v, drawContext), kVgSuccess);
        EXPECT_EQ(VgView_SetRenderer(v, renderer), kVgSuccess);
        EXPECT_EQ(VgView_SetCamera(v, cameraObject), kVgSuccess);
        return v;
    }

    /* The pixels of a frame of the view of a white, highlighted line across
     * the pane, after the highlight style given (none: the view's default),
     * counted by colour: red, blue, white. */
    std::vector<uint32_t> DrawHighlightedLine(TVgObject view, TVgObject highlightStyle) {
        const TVgColorRGB white = {1, 1, 1};
        const TVgSwitch on = kVgOn;
        TVgObject set = VgAttributeSet_New();
        EXPECT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &white), kVgSuccess);
        EXPECT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeHighlightState, &on), kVgSuccess);
        TVgLineData line = {{{{-0.9f, 0, 0}, nullptr}, {{0.9f, 0, 0}, nullptr}}, set};
        std::fill(pixels.begin(), pixels.end(), 0);
        EXPECT_EQ(VgView_StartRendering(view), kVgSuccess);
        do {
            if (highlightStyle) {
                EXPECT_EQ(VgObject_Submit(highlightStyle, view), kVgSuccess);
            }
            EXPECT_EQ(VgLine_Submit(&line, view), kVgSuccess);
        } while (VgView_EndRendering(view) == kVgViewStatusRetraverse);
        VgObject_Dispose(set);
        return {Count(kRed), Count(kBlue), Count(kWhite)};
    }
    uint32_t Count(uint32_t colour) const {
        uint32_t n = 0;
        for (uint32_t p : pixels) n += (p & 0x00FFFFFFu) == colour;
        return n;
    }

    std::vector<TVgObject> owned;
};

/* One family: its class, how an object of it is made for the test, and
 * what shows that the family is whole, asked of an object of it. */
struct Family {
    const char *what;
    TVgObjectType parent;
    std::function<TVgObject()> make;
    std::function<void(TVgObject, const std::string &)> check;
    /* The creation record of a subclass's object. */
    std::function<void *()> record;
};

TEST_F(UnregisteredSubclassTest, AClassThatLeavesLeavesItsParentsFamilyWhole) {
    TVgControllerData controllerData = {"unregistered subclass", 0, 0, nullptr, nullptr};
    TVgControllerRef controller = VgController_New(&controllerData);
    ASSERT_NE(controller, nullptr);
    const TVgTrackerNotifyFunc noNotify = nullptr;
    const TVgColorRGB blue = {0, 0, 1};
    TVgObject blueSet = Own(VgAttributeSet_New());
    ASSERT_EQ(VgAttributeSet_Add(blueSet, kVgAttributeTypeDiffuseColor, &blue), kVgSuccess);
    const uint32_t lineLength = [&] {
        const std::vector<uint32_t> plain = DrawHighlightedLine(view, nullptr);
        return plain[0] + plain[1] + plain[2];
    }();
    ASSERT_GT(lineLength, 20u);

    const Family families[] = {
        {"tracker", kVgSharedTypeTracker, [&] { return VgTracker_New(nullptr); },
         [&](TVgObject tracker, const std::string &what) {
             const TVgPoint3D at = {1, 2, 3};
             TVgPoint3D got = {0, 0, 0};
             EXPECT_EQ(VgTracker_SetPosition(tracker, controller, &at), kVgSuccess) << what;
             EXPECT_EQ(VgTracker_GetPosition(tracker, &got, nullptr, nullptr, nullptr), kVgSuccess) << what;
             EXPECT_EQ(got.z, 3.0f) << what;
             EXPECT_EQ(VgController_SetTrackerPosition(controller, &at), kVgSuccess) << what;
         },
         [&] { return const_cast<TVgTrackerNotifyFunc *>(&noNotify); }},
        {"highlight style", kVgStyleTypeHighlight, [&] { return VgHighlightStyle_New(blueSet); },
         [&](TVgObject style, const std::string &what) {
             /* the fixture's view, made first, and one made now */
             for (TVgObject v : {view, NewView()}) {
                 TVgObject state = nullptr;
                 EXPECT_EQ(VgView_GetHighlightStyleState(v, &state), kVgSuccess) << what;
                 EXPECT_NE(state, nullptr) << what << ": the view's default highlight";
                 if (state) VgObject_Dispose(state);
                 EXPECT_EQ(DrawHighlightedLine(v, nullptr), (std::vector<uint32_t>{lineLength, 0, 0}))
                     << what << ": drawn in the default highlight's red";
                 EXPECT_EQ(DrawHighlightedLine(v, style), (std::vector<uint32_t>{0, lineLength, 0}))
                     << what << ": drawn in the style's blue";
             }
         },
         [&] { return static_cast<void *>(&blueSet); }},
    };
    for (const Family &f : families) {
        enum { kNoObject, kOneObject, kRefused };
        for (const int variant : {kNoObject, kOneObject, kRefused}) {
            const char *how[] = {", no object made", ", one object made", ", its registration refused"};
            const std::string what = std::string(f.what) + how[variant];
            gParent = VgXObjectHierarchy_FindClassByType(f.parent);
            ASSERT_NE(gParent, nullptr) << what;
            TVgObject before = Own(f.make());
            ASSERT_NE(before, nullptr) << what;
            f.check(before, what + ", before");
            TVgObjectType type = 0;
            TVgXObjectClass c = VgXObjectHierarchy_RegisterClass(
                f.parent, &type, "LeavingSubclass", variant == kRefused ? SubclassMethods<true> : SubclassMethods<false>,
                nullptr, 0, sizeof(uint32_t));
            if (variant == kRefused) {
                EXPECT_EQ(c, nullptr) << what;
            } else {
                ASSERT_NE(c, nullptr) << what;
            }
            if (variant == kOneObject) {
                TVgObject o = VgXObjectHierarchy_NewObject(c, f.record());
                ASSERT_NE(o, nullptr) << what;
                EXPECT_EQ(VgObject_Dispose(o), kVgSuccess) << what;
            }
            if (c) {
                ASSERT_EQ(VgXObjectHierarchy_UnregisterClass(c), kVgSuccess) << what;
            }
            f.check(before, what + ": the object made before");
            TVgObject after = Own(f.make());
            ASSERT_NE(after, nullptr) << what << ": made after";
            f.check(after, what + ": the object made after");
        }
    }
    EXPECT_EQ(VgController_Decommission(controller), kVgSuccess);
}

}  // namespace
