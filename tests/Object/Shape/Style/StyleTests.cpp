/*
 * Style objects: the record checks of the subdivision and anti-alias
 * styles with their texts, values stored as given, the objects and
 * pointers the exports refuse, and the references the highlight style
 * holds, takes and gives.
 */
#include "Object/Shape/Style/Style.h"

#include "SceneStateFixture.h"

#include <functional>

namespace {

using StyleTest = SceneStateTest;

// Every record goes first through the constructor and then through the setter of one standing
// style, and both must give the same verdict with the same text. A refused setter must also leave
// the stored record as it was.
TEST_F(StyleTest, RecordChecksRefuseCaseByCase) {
    // The limits depend on the method. Constant needs both numbers at 1 or more, so {1, 0.5} fails
    // and {1, 1} just passes. World space looks only at c1, so {0.01, -3} passes in spite of its
    // negative c2. Method 3 is refused although its numbers are fine.
    struct Case {
        TVgSubdivisionStyleData data;
        const char *refusal; /* NULL: accepted */
    } subdivisions[] = {
        {{kVgSubdivisionMethodConstant, 1.0f, 0.5f}, "c1 and c2 must be >= 1."},
        {{kVgSubdivisionMethodConstant, 1.0f, 1.0f}, nullptr},
        {{kVgSubdivisionMethodWorldSpace, 0.0f, -3.0f}, "c1 must be > 0."},
        {{kVgSubdivisionMethodWorldSpace, 0.01f, -3.0f}, nullptr},
        {{kVgSubdivisionMethodScreenSpace, -1.0f, 5.0f}, "c1 must be > 0."},
        {{3, 20.0f, 20.0f}, "method must be of type TVgSubdivisionMethod."},
    };
    // Row 1 is an accepted record, so row 0, the first refusal, already has a known value to leave
    // untouched.
    TVgObject subdiv = Own(VgSubdivisionStyle_New(&subdivisions[1].data));
    ASSERT_NE(subdiv, nullptr);
    for (const Case &c : subdivisions) {
        SCOPED_TRACE(c.refusal ? c.refusal : "accepted");
        EXPECT_EQ(Own(VgSubdivisionStyle_New(&c.data)) != nullptr, c.refusal == nullptr);
        EXPECT_TRUE(c.refusal ? OnlyError(kVgErrorParameterOutOfRange, c.refusal) : NothingPosted());
        // Read anew in each round because accepted rows change the style: row 2 must leave
        // {constant, 1, 1}, while rows 4 and 5 must leave {world space, 0.01, -3}.
        TVgSubdivisionStyleData before, after;
        ASSERT_EQ(VgSubdivisionStyle_GetData(subdiv, &before), kVgSuccess);
        EXPECT_EQ(VgSubdivisionStyle_SetData(subdiv, &c.data), c.refusal ? kVgFailure : kVgSuccess);
        EXPECT_TRUE(c.refusal ? OnlyError(kVgErrorParameterOutOfRange, c.refusal) : NothingPosted());
        ASSERT_EQ(VgSubdivisionStyle_GetData(subdiv, &after), kVgSuccess);
        // After a refusal all three fields must still be the old ones, so a setter that copied the
        // record before checking it would fail here.
        const TVgSubdivisionStyleData &want = c.refusal ? before : c.data;
        EXPECT_TRUE(after.method == want.method && after.c1 == want.c1 && after.c2 == want.c2);
    }

    // The mode must lie in 1 to 3 and the quality in 0 to 1, both ends included: 1.0 passes, 1.01
    // does not. The quality is checked even with the state off, as the row with -0.1 shows, but
    // the state itself may be anything, even 7.
    struct AntiAlias {
        TVgAntiAliasStyleData data;
        const char *refusal;
    } antiAliases[] = {
        {{kVgOn, 4, 0.5f}, "(data)->mode"},     {{kVgOn, 0, 0.5f}, "(data)->mode"},      {{kVgOn, 2, 1.0f}, nullptr},
        {{kVgOn, 3, 1.01f}, "(data)->quality"}, {{kVgOff, 1, -0.1f}, "(data)->quality"}, {{7, 1, 0.0f}, nullptr},
    };
    TVgObject anti = Own(VgAntiAliasStyle_New(&antiAliases[2].data));
    ASSERT_NE(anti, nullptr);
    for (const AntiAlias &c : antiAliases) {
        SCOPED_TRACE(c.refusal ? c.refusal : "accepted");
        EXPECT_EQ(Own(VgAntiAliasStyle_New(&c.data)) != nullptr, c.refusal == nullptr);
        EXPECT_TRUE(c.refusal ? OnlyError(kVgErrorParameterOutOfRange, c.refusal) : NothingPosted());
        EXPECT_EQ(VgAntiAliasStyle_SetData(anti, &c.data), c.refusal ? kVgFailure : kVgSuccess);
        EXPECT_TRUE(c.refusal ? OnlyError(kVgErrorParameterOutOfRange, c.refusal) : NothingPosted());
    }
    TVgAntiAliasStyleData back;
    // The row with state 7 has to stay last in the table, since this reads back whatever the loop
    // stored last.
    ASSERT_EQ(VgAntiAliasStyle_GetData(anti, &back), kVgSuccess);
    EXPECT_EQ(back.state, 7u) << "the state is stored as given";
}

// The seven styles that hold a single number share one loop: the constructor's value is read, 7 is
// set and read back, and a duplicate is read through the same getter.
TEST_F(StyleTest, ValuesAreStoredAsGivenAndSettingKeepsTheEditIndex) {
    struct Case {
        const char *what;
        TVgObject style;
        std::function<TVgStatus(TVgObject, uint32_t)> set;
        std::function<TVgStatus(TVgObject, uint32_t *)> get;
    } cases[] = {
        {"fill", Own(VgFillStyle_New(kVgFillStyleEdges)), VgFillStyle_Set, VgFillStyle_Get},
        {"backfacing", Own(VgBackfacingStyle_New(kVgBackfacingStyleCulled)), VgBackfacingStyle_Set,
         VgBackfacingStyle_Get},
        {"interpolation", Own(VgInterpolationStyle_New(kVgInterpolationStylePixel)), VgInterpolationStyle_Set,
         VgInterpolationStyle_Get},
        {"orientation", Own(VgOrientationStyle_New(kVgOrientationStyleClockwise)), VgOrientationStyle_Set,
         VgOrientationStyle_Get},
        {"receive shadows", Own(VgReceiveShadowsStyle_New(kVgTrue)), VgReceiveShadowsStyle_Set,
         VgReceiveShadowsStyle_Get},
        {"pick ID", Own(VgPickIDStyle_New(0xFFFFFFFFu)), VgPickIDStyle_Set, VgPickIDStyle_Get},
        {"pick parts", Own(VgPickPartsStyle_New(kVgPickPartsMaskEdge)), VgPickPartsStyle_Set, VgPickPartsStyle_Get},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.style, nullptr) << c.what;
        uint32_t value = 0;
        EXPECT_EQ(c.get(c.style, &value), kVgSuccess);
        // The variable starts at 0, so a getter that wrote nothing would be noticed. A new row
        // therefore needs a constructor value other than 0.
        EXPECT_NE(value, 0u) << c.what << ": made with its value";
        // Taken just before the set and compared after it: storing a value does not raise the edit
        // index, so the index alone does not tell that a style changed.
        const uint32_t edit = VgShared_GetEditIndex(c.style);
        EXPECT_EQ(c.set(c.style, 7), kVgSuccess) << c.what;
        EXPECT_EQ(c.get(c.style, &value), kVgSuccess);
        EXPECT_EQ(value, 7u) << c.what << ": any value is stored";
        EXPECT_EQ(VgShared_GetEditIndex(c.style), edit) << c.what;
        TVgObject copy = Own(VgObject_Duplicate(c.style));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(c.get(copy, &value), kVgSuccess);
        EXPECT_EQ(value, 7u) << c.what << ": a duplicate has the value";
        EXPECT_TRUE(VgObject_IsDrawable(c.style));
    }
    EXPECT_TRUE(NothingPosted());
}

// Each row holds a call that yields true when it was refused, then the error and the text expected
// with it. The text is mostly the parameter's name, which differs between exports: "styleObject"
// for fill, "subdiv" for subdivision.
TEST_F(StyleTest, ExportsRefuseOtherObjectsNullPointersAndBadViews) {
    // The two styles stand in for each other as an object of the wrong style type, and the set as
    // an object that is no style at all.
    TVgObject fill = Own(VgFillStyle_New(kVgFillStyleFilled));
    TVgObject pickID = Own(VgPickIDStyle_New(1));
    TVgObject set = Own(VgSet_New());
    ASSERT_TRUE(fill && pickID && set);
    uint32_t value;
    // A valid record, so that the wrong object is the only reason left for refusing the anti-alias
    // call.
    const TVgAntiAliasStyleData good = {kVgOn, 1, 0.5f};
    ExpectRefused({
        {"type of a set", [&] { return VgStyle_GetType(set) == kVgObjectTypeInvalid; }, kVgErrorInvalidObject, "style"},
        {"fill of a pick ID", [&] { return !VgFillStyle_Get(pickID, &value); }, kVgErrorInvalidObject, "styleObject"},
        {"backfacing of a fill", [&] { return !VgBackfacingStyle_Set(fill, 0); }, kVgErrorInvalidObject,
         "backfacingObject"},
        {"pick ID of a fill", [&] { return !VgPickIDStyle_Set(fill, 0); }, kVgErrorInvalidObject, "pickIDObject"},
        {"orientation of a fill", [&] { return !VgOrientationStyle_Get(fill, &value); }, kVgErrorInvalidObject,
         "frontFacingDirectionObject"},
        {"interpolation of NULL", [&] { return !VgInterpolationStyle_Set(nullptr, 0); }, kVgErrorInvalidObject,
         "interpolationObject"},
        {"subdivision of a fill", [&] { return !VgSubdivisionStyle_GetData(fill, nullptr); }, kVgErrorInvalidObject,
         "subdiv"},
        {"anti-alias of a fill", [&] { return !VgAntiAliasStyle_SetData(fill, &good); }, kVgErrorInvalidObject,
         "style"},
        {"NULL pick ID", [&] { return !VgPickIDStyle_Get(pickID, nullptr); }, kVgErrorParameterNULL, "id"},
        {"NULL fill", [&] { return !VgFillStyle_Get(fill, nullptr); }, kVgErrorParameterNULL, "fillStyle"},
        {"NULL subdivision record", [] { return VgSubdivisionStyle_New(nullptr) == nullptr; }, kVgErrorParameterNULL,
         "data"},
        {"submit to a set", [&] { return !VgFillStyle_Submit(1, set); }, kVgErrorInvalidObject, "view"},
        {"anti-alias: the view before a NULL record", [] { return !VgAntiAliasStyle_Submit(nullptr, nullptr); },
         kVgErrorInvalidObject, "view"},
        {"subdivision: the record before the view",
         [] {
             // Both arguments are bad here, and the error expected is the record's. The anti-alias
             // row above is the reverse: with both arguments NULL it is the view that gets
             // reported. The rows pin down this order of checks.
             const TVgSubdivisionStyleData bad = {9, 1, 1};
             return !VgSubdivisionStyle_Submit(&bad, nullptr);
         },
         kVgErrorParameterOutOfRange, "method must be of type TVgSubdivisionMethod."},
        {"a highlight that is not an attribute set", [&] { return VgHighlightStyle_New(set) == nullptr; },
         kVgErrorInvalidObject, "highlight"},
        {"state of a set", [&] { return !VgView_GetFillStyleState(set, &value); }, kVgErrorInvalidObject, "view"},
    });
    EXPECT_EQ(VgStyle_GetType(fill), (TVgObjectType)kVgStyleTypeFill);
}

// Follows the count of one attribute set through creation, setting, getting, duplicating and
// replacing. Every count below builds on the one before, so a step added in between shifts the
// later numbers.
TEST_F(StyleTest, TheHighlightStyleHoldsItsOwnReference) {
    // The first set is not wrapped in Own, because the test gives up its reference by hand below.
    // From then on the pointer is good only while a style holds the set.
    TVgObject set = VgAttributeSet_New(), other = Own(VgAttributeSet_New());
    ASSERT_TRUE(set && other);
    TVgObject style = Own(VgHighlightStyle_New(set));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(ZiShared_GetReferenceCount(set), 2u);
    ASSERT_EQ(VgObject_Dispose(set), kVgSuccess);
    EXPECT_EQ(ZiShared_GetReferenceCount(set), 1u) << "the style's own";

    /* Setting the set the style holds already, its only holder, keeps it. */
    const uint32_t edit = VgShared_GetEditIndex(style);
    // With a count of 1, releasing the old set before taking the new one would destroy it and
    // leave the style with a dead pointer. Both the exported and the internal setter have to
    // withstand this, and neither may raise the edit index.
    ASSERT_EQ(VgHighlightStyle_Set(style, set), kVgSuccess);
    ASSERT_EQ(ZiHighlightStyle_Set(style, set), kVgSuccess);
    EXPECT_TRUE(ZiObject_IsLive(set));
    EXPECT_EQ(ZiShared_GetReferenceCount(set), 1u);
    EXPECT_EQ(VgShared_GetEditIndex(style), edit);

    TVgObject got = nullptr;
    ASSERT_EQ(VgHighlightStyle_Get(style, &got), kVgSuccess);
    EXPECT_EQ(got, set);
    EXPECT_EQ(ZiShared_GetReferenceCount(set), 2u) << "Get hands out a reference";
    // Giving this reference back returns the count to 1, which the count of 2 after the duplicate
    // relies on.
    VgObject_Dispose(got);

    // The duplicate shares the attribute set instead of copying it, so the same set goes from 1 to
    // 2.
    TVgObject copy = Own(VgObject_Duplicate(style));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ZiShared_GetReferenceCount(set), 2u) << "the duplicate holds one too";

    // The count falls from 2 to 1 and not to 0, because the duplicate still holds the old set.
    // That keeps the pointer valid for the next check.
    ASSERT_EQ(VgHighlightStyle_Set(style, other), kVgSuccess);
    EXPECT_EQ(ZiShared_GetReferenceCount(set), 1u) << "the old one is released";
    // The duplicate is a live object, but a highlight style, so it is refused for its class alone.
    EXPECT_EQ(VgHighlightStyle_Set(style, copy), kVgFailure) << "a style is no attribute set";
    EXPECT_TRUE(OnlyError(kVgErrorInvalidObject, "highlight"));
    ASSERT_EQ(VgHighlightStyle_Get(style, &got), kVgSuccess);
    EXPECT_EQ(got, other) << "a refusal leaves the style";
    VgObject_Dispose(got);

    // NULL is a valid highlight: the style is made and simply holds no set.
    TVgObject none = Own(VgHighlightStyle_New(nullptr));
    ASSERT_NE(none, nullptr);
    // Preset to a live object, so that the NULL below must have been written by the getter.
    got = other;
    ASSERT_EQ(VgHighlightStyle_Get(none, &got), kVgSuccess);
    EXPECT_EQ(got, nullptr);

    /* The set every view starts from. */
    ASSERT_NE(ZgDefaultHighlightSet, nullptr);
    // Zeroed first, so the red of 1 can only have come from the default set.
    TVgColorRGB diffuse = {};
    ASSERT_EQ(VgAttributeSet_Get(ZgDefaultHighlightSet, kVgAttributeTypeDiffuseColor, &diffuse), kVgSuccess);
    EXPECT_TRUE(diffuse.r == 1 && diffuse.g == 0 && diffuse.b == 0);
    EXPECT_TRUE(NothingPosted());
}

}  // namespace

namespace {

// Covers three kinds of constructor: one storing a number, one checking and copying a record, and
// one taking a reference to another object.
TEST_F(StyleTest, ConstructorsThatRunOutOfMemoryLeaveNothingBehind) {
    TVgObject set = Own(VgAttributeSet_New());
    ASSERT_NE(set, nullptr);
    // A record that passes the checks, so that a refusal can only come from the lack of memory.
    const TVgSubdivisionStyleData subdivision = {kVgSubdivisionMethodConstant, 2, 2};
    ExpectOutOfMemoryRefused("fill", [] { return VgFillStyle_New(kVgFillStyleEdges); });
    ExpectOutOfMemoryRefused("subdivision", [&] { return VgSubdivisionStyle_New(&subdivision); });
    ExpectOutOfMemoryRefused("highlight", [&] { return VgHighlightStyle_New(set); });
    // One reference is the test's and one belongs to the style that was made in the end. A failed
    // attempt that kept its reference would push the count above 2.
    EXPECT_EQ(ZiShared_GetReferenceCount(set), 2u) << "only the highlight that was made holds the set";
}

}  // namespace
