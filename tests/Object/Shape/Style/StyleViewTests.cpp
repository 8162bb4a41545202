/*
 * Styles in a view: the defaults of a new view, and random push, submit and
 * pop of every style and transform against a model stack (the values read
 * back at every step, the highlight references balanced at the end).
 */
#include "Object/Shape/Style/Style.h"
#include "Object/Shape/Transform/Transform.h"
#include "Object/SharedObject.h"

#include "TransformReference.h"
#include "SceneViewFixture.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

/* The ten values of a view, the highlight's as its set. */
struct Styles {
    // The highlight among these fields is a bare pointer without a reference of its own, so the
    // set must be kept alive elsewhere. It is compared by identity, not by content.
    uint32_t backfacing, pickID, pickParts, receiveShadows, fill, interpolation, orientation;
    TVgSubdivisionStyleData subdivision;
    TVgAntiAliasStyleData antiAlias;
    TVgObject highlight;
};

// The floats are compared exactly, since the styles hand values back as they were given and no
// arithmetic comes between.
bool operator==(const TVgSubdivisionStyleData &a, const TVgSubdivisionStyleData &b) {
    return a.method == b.method && a.c1 == b.c1 && a.c2 == b.c2;
}
bool operator==(const TVgAntiAliasStyleData &a, const TVgAntiAliasStyleData &b) {
    return a.state == b.state && a.mode == b.mode && a.quality == b.quality;
}

// Compares all ten styles of the view with a wanted record in one call, so a test also notices
// when submitting one style disturbs another.
class StyleViewTest : public SceneViewTest {
protected:
    /* What the view's exported getters answer; the highlight's reference is
     * given back at once. */
    ::testing::AssertionResult InForce(const Styles &want) {
        Styles got;
        // A getter that reports success but writes nothing leaves this pattern behind, which
        // matches none of the small values the tests expect.
        memset(&got, 0xAB, sizeof got);
        // The highlight is asked for last, and && stops at the first failure. When any getter
        // fails, no reference has therefore been handed out and the early return below has nothing
        // to give back.
        bool ok =
            VgView_GetBackfacingStyleState(view, &got.backfacing) && VgView_GetPickIDStyleState(view, &got.pickID) &&
            VgView_GetPickPartsStyleState(view, &got.pickParts) &&
            VgView_GetReceiveShadowsStyleState(view, &got.receiveShadows) &&
            VgView_GetFillStyleState(view, &got.fill) && VgView_GetInterpolationStyleState(view, &got.interpolation) &&
            VgView_GetOrientationStyleState(view, &got.orientation) &&
            VgView_GetSubdivisionStyleState(view, &got.subdivision) &&
            VgView_GetAntiAliasStyleState(view, &got.antiAlias) && VgView_GetHighlightStyleState(view, &got.highlight);
        if (!ok) return ::testing::AssertionFailure() << "a getter failed";
        // Only the pointer is compared afterwards, so the reference can go first. If it were kept,
        // every call would raise the set's count and the final counts of 1 in the random test
        // would fail.
        if (got.highlight) VgObject_Dispose(got.highlight);
        const struct {
            const char *name;
            bool same;
        } fields[] = {{"backfacing", got.backfacing == want.backfacing},
                      {"pick ID", got.pickID == want.pickID},
                      {"pick parts", got.pickParts == want.pickParts},
                      {"receive shadows", got.receiveShadows == want.receiveShadows},
                      {"fill", got.fill == want.fill},
                      {"interpolation", got.interpolation == want.interpolation},
                      {"orientation", got.orientation == want.orientation},
                      {"subdivision", got.subdivision == want.subdivision},
                      {"anti-alias", got.antiAlias == want.antiAlias},
                      {"highlight", got.highlight == want.highlight}};
        // The first style that differs is named in the message and ends the search.
        for (const auto &f : fields)
            if (!f.same) return ::testing::AssertionFailure() << "the " << f.name << " style differs";
        return ::testing::AssertionSuccess();
    }
};

// The highlight is NULL here because this constant is filled before the tests run. Each test
// copies the record and puts in ZgDefaultHighlightSet at run time.
const Styles kDefaults = {kVgBackfacingStyleBoth,
                          0,
                          kVgPickPartsObject,
                          kVgTrue,
                          kVgFillStyleFilled,
                          kVgInterpolationStyleNone,
                          kVgOrientationStyleCounterClockwise,
                          {kVgSubdivisionMethodScreenSpace, 20.0f, 20.0f},
                          {kVgOff, kVgAntiAliasModeMaskEdges | kVgAntiAliasModeMaskFilled, 0.5f},
                          nullptr};

TEST_F(StyleViewTest, ANewViewHoldsTheDefaultOfEveryStyle) {
    Styles defaults = kDefaults;
    defaults.highlight = ZgDefaultHighlightSet;
    ASSERT_NE(defaults.highlight, nullptr);
    EXPECT_TRUE(InForce(defaults));
    TVgObject highlight = nullptr;
    // The default set has other holders, so the count is compared with its value just before the
    // call instead of with a fixed number.
    const uint32_t count = ZiShared_GetReferenceCount(ZgDefaultHighlightSet);
    ASSERT_EQ(VgView_GetHighlightStyleState(view, &highlight), kVgSuccess);
    EXPECT_EQ(ZiShared_GetReferenceCount(ZgDefaultHighlightSet), count + 1) << "the caller's own reference";
    TVgColorRGB diffuse = {};
    ASSERT_EQ(VgAttributeSet_Get(highlight, kVgAttributeTypeDiffuseColor, &diffuse), kVgSuccess);
    EXPECT_TRUE(diffuse.r == 1 && diffuse.g == 0 && diffuse.b == 0);
    VgObject_Dispose(highlight);

    UseRenderer();
    // The checks above ran outside a rendering loop. From here the same defaults must also hold
    // within one.
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    EXPECT_TRUE(InForce(defaults)) << "inside a loop too";
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    EXPECT_TRUE(log->errors.empty());
}

/* Submits one style, as an object or immediately, and says what it set. */
struct StyleStep {
    std::string what;
    // Handed back instead of checked here, since googletest's ASSERT macros work only in functions
    // that return void.
    TVgStatus status;
};

// Draws the form, the value and the style, writes the value into the model's top level and submits
// the same to the view. The model is changed before the outcome is known, so the caller must stop
// on a failed status.
StyleStep SubmitRandomStyle(RandomTransforms &random, TVgObject view, Styles &model,
                            const std::array<TVgObject, 3> &sets) {
    const bool object = random.Below(2);
    // A number from 0 to 4 for whichever style comes up, with no regard to its named constants, as
    // the single-number styles store any value.
    const uint32_t value = (uint32_t)random.Below(5);
    // The style object is disposed right after its submit, so the value read back later has to
    // come from the view's own state.
    auto submit = [&](TVgObject (*make)(uint32_t), TVgStatus (*immediate)(uint32_t, TVgObject)) {
        if (!object) return immediate(value, view);
        TVgObject style = make(value);
        TVgStatus status = VgStyle_Submit(style, view);
        VgObject_Dispose(style);
        return status;
    };
    switch (random.Below(10)) {
        case 0:
            model.backfacing = value;
            return {"backfacing", submit(VgBackfacingStyle_New, VgBackfacingStyle_Submit)};
        case 1: model.pickID = value; return {"pick ID", submit(VgPickIDStyle_New, VgPickIDStyle_Submit)};
        case 2: model.pickParts = value; return {"pick parts", submit(VgPickPartsStyle_New, VgPickPartsStyle_Submit)};
        case 3:
            model.receiveShadows = value;
            return {"receive shadows", submit(VgReceiveShadowsStyle_New, VgReceiveShadowsStyle_Submit)};
        case 4: model.fill = value; return {"fill", submit(VgFillStyle_New, VgFillStyle_Submit)};
        case 5:
            model.interpolation = value;
            return {"interpolation", submit(VgInterpolationStyle_New, VgInterpolationStyle_Submit)};
        case 6:
            model.orientation = value;
            return {"orientation", submit(VgOrientationStyle_New, VgOrientationStyle_Submit)};
        case 7: {
            // Value 0 gives {1, 0} and value 4 gives {5, 8}. World space asks only for c1 above 0,
            // so the c2 of 0 is accepted; the constant method would refuse it.
            const TVgSubdivisionStyleData d = {kVgSubdivisionMethodWorldSpace, 1.0f + value, 2.0f * value};
            model.subdivision = d;
            if (!object) return {"subdivision", VgSubdivisionStyle_Submit(&d, view)};
            TVgObject style = VgSubdivisionStyle_New(&d);
            TVgStatus status = VgStyle_Submit(style, view);
            VgObject_Dispose(style);
            return {"subdivision", status};
        }
        case 8: {
            // The remainders keep each field within what the record check accepts: mode 1 to 3,
            // quality 0 to 0.75. Value 3 gives {1, 1, 0.75} and value 4 gives {0, 2, 0}.
            const TVgAntiAliasStyleData d = {value % 2, 1 + value % 3, 0.25f * (value % 4)};
            model.antiAlias = d;
            if (!object) return {"anti-alias", VgAntiAliasStyle_Submit(&d, view)};
            TVgObject style = VgAntiAliasStyle_New(&d);
            TVgStatus status = VgStyle_Submit(style, view);
            VgObject_Dispose(style);
            return {"anti-alias", status};
        }
        default: {
            // Values 0 to 4 pick the sets 0, 1, 2, 0, 1. The third entry is NULL, so value 2
            // submits a highlight without a set, and the view must then answer NULL.
            TVgObject set = sets[value % 3];
            model.highlight = set;
            if (!object) return {"highlight", VgHighlightStyle_Submit(set, view)};
            TVgObject style = VgHighlightStyle_New(set);
            TVgStatus status = VgStyle_Submit(style, view);
            VgObject_Dispose(style);
            return {"highlight", status};
        }
    }
}

// Each operation is done on the view and on a stack of plain records, and the two are compared
// after every step. Pushes, pops, styles and transforms are mixed, so that states of different
// kinds must follow the same marks.
TEST_F(StyleViewTest, RandomPushSubmitAndPopOfEveryStyleAndTransformAgreeWithAModelStack) {
    UseRenderer();
    const std::array<TVgObject, 3> sets = {Own(VgAttributeSet_New()), Own(VgAttributeSet_New()), nullptr};
    ASSERT_TRUE(sets[0] && sets[1]);
    // One generator feeds the operations, styles and transforms of all ten trials, so adding or
    // removing a single draw shifts everything after it.
    RandomTransforms random(23);
    Styles defaults = kDefaults;
    defaults.highlight = ZgDefaultHighlightSet;
    for (int trial = 0; trial < 10; ++trial) {
        ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
        struct Level {
            Styles styles;
            Mat4 localToWorld;
        };
        // The bottom level stands for what the loop starts with. It is never popped, so the model
        // always has a top to read.
        std::vector<Level> model = {{defaults, Mat4::Identity()}};
        for (int step = 0; step < 60; ++step) {
            std::string what;
            // Of 0 to 7, 0 pushes, 1 pops, 2 submits a transform and the rest submit a style. A
            // push at six levels or a pop at the bottom level also turns into a style, so the view
            // is never popped past its start.
            const int op = random.Below(8);
            if (op == 0 && model.size() < 6) {
                what = "push";
                ASSERT_EQ(VgPush_Submit(view), kVgSuccess);
                // A push changes nothing in force, so the new level is a copy of the top. Passing
                // an element of the vector to its own push_back is allowed even when the vector
                // has to grow.
                model.push_back(model.back());
            } else if (op == 1 && model.size() > 1) {
                what = "pop";
                ASSERT_EQ(VgPop_Submit(view), kVgSuccess);
                model.pop_back();
            } else if (op == 2) {
                const AnyTransform t = random.Next();
                what = "transform";
                TVgObject transform = NewTransform(t);
                ASSERT_EQ(VgTransform_Submit(transform, view), kVgSuccess);
                VgObject_Dispose(transform);
                Mat4 &l = model.back().localToWorld;
                // A reset throws away all transforms gathered on this level, while any other is
                // multiplied on the right of the matrix so far; the order of the factors matters.
                // The Mat4 around the product gives both branches the same type.
                l = t.kind == kVgTransformTypeReset ? Mat4::Identity() : Mat4(l * t.Reference());
            } else {
                const StyleStep s = SubmitRandomStyle(random, view, model.back().styles, sets);
                what = s.what;
                ASSERT_EQ(s.status, kVgSuccess) << what;
            }
            // Placed after the operation, when its name is known, so the trace appears only on
            // failures of the comparisons below.
            SCOPED_TRACE("trial " + std::to_string(trial) + ", step " + std::to_string(step) + ": " + what);
            ASSERT_TRUE(InForce(model.back().styles));
            TVgMatrix4x4 m;
            ASSERT_EQ(VgView_GetLocalToWorldMatrixState(view, &m), kVgSuccess);
            // Products gather rounding error over the steps, so the matrix is compared with a
            // tolerance, unlike the styles.
            ASSERT_TRUE(MatrixNear(m, model.back().localToWorld, 1e-4));
        }
        // The steps may end up to five levels deep. Popping them one by one also checks that each
        // outer level returns unharmed.
        while (model.size() > 1) {
            ASSERT_EQ(VgPop_Submit(view), kVgSuccess);
            model.pop_back();
            ASSERT_TRUE(InForce(model.back().styles)) << "unwinding";
        }
        ASSERT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
        // Styles submitted at the bottom level are undone by no pop; the end of the loop drops
        // them. The next trial depends on this, since its model starts from the defaults again.
        EXPECT_TRUE(InForce(defaults)) << "a balanced loop ends back at the defaults";
    }
    EXPECT_TRUE(log->errors.empty());
    /* Every reference the view's elements took has been given back. */
    EXPECT_EQ(ZiShared_GetReferenceCount(sets[0]), 1u);
    // A count of 1 is the test's own reference from Own.
    EXPECT_EQ(ZiShared_GetReferenceCount(sets[1]), 1u);
}

// Submitting a highlight over itself must take and release references evenly, both through a style
// object and through the immediate call.
TEST_F(StyleViewTest, SubmittingTheHighlightInForceKeepsItsSet) {
    UseRenderer();
    TVgObject set = VgAttributeSet_New();
    TVgObject style = Own(VgHighlightStyle_New(set));
    ASSERT_TRUE(set && style);
    // From here the style alone keeps the set alive, with a count of 1.
    VgObject_Dispose(set);
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    // The first submit raises the count from 1 to 2. The later ones put the same set in place of
    // itself, so the count must stay there and not climb to 3 and 4.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(VgStyle_Submit(style, view), kVgSuccess);
        EXPECT_EQ(ZiShared_GetReferenceCount(set), 2u) << "the style's and the view's";
    }
    ASSERT_EQ(VgHighlightStyle_Submit(set, view), kVgSuccess);
    EXPECT_EQ(ZiShared_GetReferenceCount(set), 2u);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    // The style still holds the set at this point, so its count can be read after the view has let
    // go.
    EXPECT_EQ(ZiShared_GetReferenceCount(set), 1u) << "the loop's end gave the view's back";
}

}  // namespace
