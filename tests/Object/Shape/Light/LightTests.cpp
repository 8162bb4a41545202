/*
 * Lights: the light data check case by case (refusals, warnings, notices),
 * the directional, point and spot checks, which setters change the edit
 * index, records that round trip and duplicate, and the objects and
 * pointers the exports refuse.
 */
#include "Object/Shape/Light/Light.h"

#include "SceneStateFixture.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace {

// Every ordered comparison with this value is false, so it shows whether a range check refuses
// whatever it cannot prove in range or lets it slip by.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
// Brightness 1 and white are the top of the accepted ranges, so this record posts nothing and any
// message in a test comes from the field that test varies.
constexpr TVgLightData kOn = {kVgTrue, 1, {1, 1, 1}};
constexpr TVgLightData kOff = {kVgFalse, 1, {1, 1, 1}};

const char kNegative[] = "Color values must be non-negative.";
const char kBright[] = "Probable error - color value > 1.0.";
// Posted under two codes: brightness 1.5 gives it as a notice, while -0.5 or a value that is not a
// number gives it as a warning.
const char kBrightness[] = "light brightness must be between 0 and 1, inclusive.";
const char kIsOn[] = "light isOn flag must be kVgTrue or kVgFalse.";
const char kPositive[] = "light direction vector must have positive length.";
// A zero direction posts this whether or not the light is on. When it is on, kPositive is posted
// first, so the expected lists keep the two in that order.
const char kZero[] = "Zero length light direction";
const char kShadows[] = "light castsShadows flag must be kVgTrue or kVgFalse.";

// The parameters stand in another order than the fields: the shadows flag comes before the
// direction in the record, but last here so that it can default to kVgFalse.
TVgDirectionalLightData Directional(TVgLightData light, TVgVector3D direction, TVgBoolean shadows = kVgFalse) {
    return {light, shadows, direction};
}
// The location, attenuation and shadows flag are fixed at valid values, so only the angles, the
// fall-off, the direction or the light data can get a spot record refused.
TVgSpotLightData Spot(TVgLightData light, float hot, float outer, TVgFallOffType fallOff = kVgFallOffTypeLinear,
                      TVgVector3D direction = {0, 0, -1}) {
    return {light, kVgFalse, kVgAttenuationTypeNone, {1, 2, 3}, direction, hot, outer, fallOff};
}

/* What a call posted, compared as a whole. */
struct Posts {
    using List = std::vector<std::pair<int32_t, std::string>>;
    // The lists fill in the order errors, warnings, notices. An empty pair of braces therefore
    // expects silence, and a lone notice is written with two empty lists before it.
    Posts(List e = {}, List w = {}, List n = {})
        : errors(std::move(e)), warnings(std::move(w)), notices(std::move(n)) {}
    List errors, warnings, notices;
};

class LightTest : public SceneStateTest {
protected:
    ::testing::AssertionResult PostedExactly(const Posts &want) {
        // Compares record by record, so the order of the messages counts as well as their text.
        // Each one is put in a list of its own for Posted, which ties want's entry i to the log's
        // entry i.
        auto match = [](const std::vector<PostRecord> &got, const std::vector<std::pair<int32_t, std::string>> &w) {
            // Must come before the loop, which indexes got by the length of w; it also catches
            // surplus messages.
            if (got.size() != w.size()) return false;
            for (size_t i = 0; i < w.size(); ++i)
                if (!Posted({got[i]}, w[i].first, w[i].second)) return false;
            return true;
        };
        bool ok =
            match(log->errors, want.errors) && match(log->warnings, want.warnings) && match(log->notices, want.notices);
        // The failure text has to be built before the log is cleared below, because Describe reads
        // the log.
        auto result = ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "posted: " << Describe();
        // Cleared on a mismatch too, so that one wrong case does not make the next ones fail with
        // its leftovers.
        log->Clear();
        return result;
    }
    // Compares bytes rather than values, so a stored value that is not a number equals itself,
    // while 0 and -0 would differ.
    static bool SameData(const TVgLightData &a, const TVgLightData &b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

TEST_F(LightTest, LightDataIsCheckedOnlyAsFarAsTheLightIsOn) {
    // Each row runs through two constructors and two setters, which must all agree. The negative
    // colour row also has brightness -3 but expects the colour error alone: a refusal ends the
    // check before brightness is looked at. Brightness never refuses a record, it only posts.
    struct Case {
        const char *what;
        TVgLightData data;
        bool accepted;
        Posts posts;
    } cases[] = {
        {"off: anything goes", {kVgFalse, -3, {-1, 0, 0}}, true, {}},
        {"on with a negative colour", {kVgTrue, -3, {-1, 0, 0}}, false, {{{kVgErrorParameterOutOfRange, kNegative}}}},
        {"on with a colour that is not a number",
         {kVgTrue, 1, {0, nan, 0}},
         false,
         {{{kVgErrorParameterOutOfRange, kNegative}}}},
        {"isOn neither true nor false", {2, 1, {1, 1, 1}}, false, {{{kVgErrorParameterOutOfRange, kIsOn}}}},
        {"on, too bright", {kVgTrue, 1.5f, {1, 1, 1}}, true, {{}, {}, {{kVgNoticeBrightnessOutOfRange, kBrightness}}}},
        {"on, negative brightness",
         {kVgTrue, -0.5f, {1, 1, 1}},
         true,
         {{}, {{kVgWarningSuspiciousValue, kBrightness}}, {}}},
        {"on, brightness not a number",
         {kVgTrue, nan, {1, 1, 1}},
         true,
         {{}, {{kVgWarningSuspiciousValue, kBrightness}}, {}}},
        {"on, two channels above 1 warn once",
         {kVgTrue, 1, {1.2f, 2, 0.5f}},
         true,
         {{}, {{kVgWarningSuspiciousValue, kBright}}, {}}},
        {"on, in range", {kVgTrue, 0, {0, 0.5f, 1}}, true, {}},
    };
    TVgObject ambient = Own(VgAmbientLight_New(&kOn));
    // The cast gives the temporary record an address that can be passed on. The record lives only
    // until the end of this statement, which is long enough for the constructor call.
    TVgObject directional = Own(VgDirectionalLight_New(&(const TVgDirectionalLightData &)Directional(kOn, {0, 0, 1})));
    ASSERT_TRUE(ambient && directional);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TVgObject made = Own(VgAmbientLight_New(&c.data));
        EXPECT_EQ(made != nullptr, c.accepted);
        EXPECT_TRUE(PostedExactly(c.posts));
        TVgLightData back;
        if (made) {
            ASSERT_EQ(VgAmbientLight_GetData(made, &back), kVgSuccess);
            // The row whose brightness is not a number is excused from the comparison; every other
            // accepted row must come back byte for byte, without clamping. Brightness 1.5 is read
            // back as 1.5.
            EXPECT_TRUE(SameData(back, c.data) || std::isnan(c.data.brightness)) << "stored as given";
        }
        // The direction is valid, so the light data alone decides, and the posts must be the same
        // as for the ambient light.
        const TVgDirectionalLightData d = Directional(c.data, {0, 0, 1});
        EXPECT_EQ(Own(VgDirectionalLight_New(&d)) != nullptr, c.accepted);
        EXPECT_TRUE(PostedExactly(c.posts));

        /* The setters of the light level make the same check and keep the
         * edit index. */
        for (auto set : {VgLight_SetData, VgAmbientLight_SetData}) {
            // The general setter is tried on a directional light and the ambient one on an ambient
            // light, so the general one is shown to work on a kind that has more fields.
            TVgObject light = set == VgLight_SetData ? directional : ambient;
            const uint32_t edit = VgShared_GetEditIndex(light);
            // The state to compare with after a refusal. It is kOn in every round, because the end
            // of the loop body puts that back.
            TVgLightData before;
            ASSERT_EQ(VgLight_GetData(light, &before), kVgSuccess);
            EXPECT_EQ(set(light, &c.data), c.accepted ? kVgSuccess : kVgFailure);
            EXPECT_TRUE(PostedExactly(c.posts));
            ASSERT_EQ(VgLight_GetData(light, &back), kVgSuccess);
            if (!c.accepted) {
                EXPECT_TRUE(SameData(back, before));
            }
            EXPECT_EQ(VgShared_GetEditIndex(light), edit);
            // Restores the known state for the next round. kOn is in range, so nothing is posted
            // that the next PostedExactly would trip over.
            ASSERT_EQ(VgLight_SetData(light, &kOn), kVgSuccess);
        }
    }
}

TEST_F(LightTest, LightLevelSettersStoreTheirValueAndKeepTheEditIndex) {
    // Starts off, so that a check skipped for lights that are off would show up in the brightness
    // and colour calls below.
    TVgObject light = Own(VgAmbientLight_New(&kOff));
    ASSERT_NE(light, nullptr);
    // Read once and compared at the end, so it covers all the setter calls between, both accepted
    // and refused.
    const uint32_t edit = VgShared_GetEditIndex(light);

    // The single-field setter stores any value without a message, whereas a whole record with isOn
    // 2 is refused.
    EXPECT_EQ(VgLight_SetState(light, 7), kVgSuccess);
    TVgBoolean state = 0;
    EXPECT_EQ(VgLight_GetState(light, &state), kVgSuccess);
    EXPECT_EQ(state, 7u);
    EXPECT_TRUE(PostedExactly({}));

    EXPECT_EQ(VgLight_SetBrightness(light, 2.0f), kVgSuccess) << "checked though the light is not on";
    EXPECT_TRUE(PostedExactly({{}, {}, {{kVgNoticeBrightnessOutOfRange, kBrightness}}}));
    float brightness = 0;
    EXPECT_EQ(VgLight_GetBrightness(light, &brightness), kVgSuccess);
    EXPECT_EQ(brightness, 2.0f);

    const TVgColorRGB negative = {-0.5f, 0, 0}, bright = {0, 3, 0};
    // A negative channel refuses the colour, but a channel above 1 only warns: the 3 set next is
    // stored and read back as 3.
    EXPECT_EQ(VgLight_SetColor(light, &negative), kVgFailure);
    EXPECT_TRUE(PostedExactly({{{kVgErrorParameterOutOfRange, kNegative}}}));
    EXPECT_EQ(VgLight_SetColor(light, &bright), kVgSuccess);
    EXPECT_TRUE(PostedExactly({{}, {{kVgWarningSuspiciousValue, kBright}}, {}}));
    TVgColorRGB color;
    EXPECT_EQ(VgLight_GetColor(light, &color), kVgSuccess);
    EXPECT_EQ(color.g, 3);

    EXPECT_EQ(VgShared_GetEditIndex(light), edit);
}

TEST_F(LightTest, KindChecksRefuseOrWarnCaseByCase) {
    struct Case {
        const char *what;
        // A callable, so that nothing is posted while the table is built; each light is made
        // inside the loop, where its messages can be told apart.
        std::function<TVgObject()> make;
        // Kept apart from the posts because an error does not always mean refusal: shadows flag 5
        // posts one and the light is made all the same.
        bool made;
        Posts posts;
    } cases[] = {
        {"directional, on, zero direction",
         [] {
             // Two errors, in this order, because the light is on. The row after it has the light
             // off and expects only the second, yet is refused too: the direction is required in
             // either state.
             auto d = Directional(kOn, {0, 0, 0});
             return VgDirectionalLight_New(&d);
         },
         false,
         {{{kVgErrorVectorZeroLength, kPositive}, {kVgErrorVectorZeroLength, kZero}}}},
        {"directional, off, zero direction",
         [] {
             auto d = Directional(kOff, {0, 0, 0});
             return VgDirectionalLight_New(&d);
         },
         false,
         {{{kVgErrorVectorZeroLength, kZero}}}},
        {"directional, on, shadows flag 5",
         [] {
             // Flag 5 is reported but does not stop the constructor. The next row shows that the
             // flag is not even looked at when the light is off.
             auto d = Directional(kOn, {0, 0, -1}, 5);
             return VgDirectionalLight_New(&d);
         },
         true,
         {{{kVgErrorParameterOutOfRange, kShadows}}}},
        {"directional, off, shadows flag 5",
         [] {
             auto d = Directional(kOff, {0, 0, -1}, 5);
             return VgDirectionalLight_New(&d);
         },
         true,
         {}},
        {"point, on, shadows flag 5",
         [] {
             // The 9 is the attenuation type. It passes without a message, so the only error
             // expected is the one for the shadows flag 5.
             TVgPointLightData d = {kOn, 5, 9, {0, 0, 0}};
             return VgPointLight_New(&d);
         },
         true,
         {{{kVgErrorParameterOutOfRange, kShadows}}}},
        {"spot, on, outer below hot",
         [] {
             // Both angles are within range by themselves; only their order is wrong, as 0.4 is
             // less than 0.5. With the light off the same pair is accepted in silence.
             auto d = Spot(kOn, 0.5f, 0.4f);
             return VgSpotLight_New(&d);
         },
         false,
         {{{kVgErrorParameterOutOfRange, "outerAngle must be >= hotAngle."}}}},
        {"spot, off, outer below hot",
         [] {
             auto d = Spot(kOff, 0.5f, 0.4f);
             return VgSpotLight_New(&d);
         },
         true,
         {}},
        {"spot, on, outer beyond a right angle",
         [] {
             // 2.0 is above kVgPiOver2, about 1.571, while the order rule holds since 2.0 is not
             // below 0.5. The range error thus stands alone.
             auto d = Spot(kOn, 0.5f, 2.0f);
             return VgSpotLight_New(&d);
         },
         false,
         {{{kVgErrorParameterOutOfRange, "outerAngle must be between 0 and kVgPiOver2."}}}},
        {"spot, on, hot angle not a number",
         [] {
             // The outer angle is valid, so the refusal comes from the hot angle alone: a value
             // that is not a number counts as out of range.
             auto d = Spot(kOn, nan, 1);
             return VgSpotLight_New(&d);
         },
         false,
         {{{kVgErrorParameterOutOfRange, "hotAngle must be between 0 and kVgPiOver2"}}}},
        {"spot, on, both right angles",
         [] {
             // The upper limit is inclusive for both angles, and equal angles satisfy the rule
             // that the outer one is not below the hot one.
             auto d = Spot(kOn, kVgPiOver2, kVgPiOver2);
             return VgSpotLight_New(&d);
         },
         true,
         {}},
        {"spot, on, fall-off 4",
         [] {
             // One past the values 0 to 3 that the random records further down use.
             auto d = Spot(kOn, 0.1f, 0.2f, 4);
             return VgSpotLight_New(&d);
         },
         false,
         {{{kVgErrorParameterOutOfRange, "fallOff value must be of type TVgFallOffType."}}}},
        {"spot, on, zero direction",
         [] {
             auto d = Spot(kOn, 0.1f, 0.2f, 0, {0, 0, 0});
             return VgSpotLight_New(&d);
         },
         false,
         {{{kVgErrorVectorZeroLength, kPositive}, {kVgErrorVectorZeroLength, kZero}}}},
    };
    for (const Case &c : cases) {
        // The light has to be made before the posts are compared on the next line, which also
        // empties the log for the next row.
        EXPECT_EQ(Own(c.make()) != nullptr, c.made) << c.what;
        EXPECT_TRUE(PostedExactly(c.posts)) << c.what;
    }
}

/* A record with a direction too short to normalise changes nothing, not even
 * the edit index, for either kind. */
TEST_F(LightTest, DataSettersRefuseAZeroDirectionBeforeStoringAnything) {
    // Length 5, not 1. A whole record may carry any direction that is not too short, while the
    // separate direction setters insist on unit length.
    auto directional = Directional(kOn, {0, 3, 4});
    TVgObject light = Own(VgDirectionalLight_New(&directional));
    auto spot = Spot(kOff, 0.2f, 0.4f);
    TVgObject spotLight = Own(VgSpotLight_New(&spot));
    ASSERT_TRUE(light && spotLight);
    TVgDirectionalLightData back;
    ASSERT_EQ(VgDirectionalLight_GetData(light, &back), kVgSuccess);
    EXPECT_EQ(back.direction.z, 4) << "the direction is kept as given";

    // Both states are tried because the light data decides how many errors are expected: two when
    // on, one when off. The lights themselves still hold their first records in the second round.
    for (TVgLightData lightData : {kOn, kOff}) {
        const uint32_t edit = VgShared_GetEditIndex(light), spotEdit = VgShared_GetEditIndex(spotLight);
        auto zero = Directional(lightData, {0, 0, 0}, kVgTrue);
        // Together with the shadows flag kVgTrue this differs from the stored record, so a setter
        // that wrote the light data before refusing the direction would fail the byte comparison
        // below.
        zero.lightData.brightness = 0.25f;
        EXPECT_EQ(VgDirectionalLight_SetData(light, &zero), kVgFailure);
        Posts expected = {{{kVgErrorVectorZeroLength, kZero}}};
        // The extra error goes to the front because PostedExactly compares in order.
        if (lightData.isOn) expected.errors.insert(expected.errors.begin(), {kVgErrorVectorZeroLength, kPositive});
        EXPECT_TRUE(PostedExactly(expected));
        ASSERT_EQ(VgDirectionalLight_GetData(light, &back), kVgSuccess);
        EXPECT_EQ(std::memcmp(&back, &directional, sizeof back), 0) << "the record stays";
        EXPECT_EQ(VgShared_GetEditIndex(light), edit);

        // The angles are in order and in range, which leaves the direction as the only ground for
        // refusal. They also differ from the stored 0.2 and 0.4, so a partial store would show.
        auto zeroSpot = Spot(lightData, 0.1f, 0.3f, 0, {0, 0, 0});
        zeroSpot.lightData.brightness = 0.25f;
        EXPECT_EQ(VgSpotLight_SetData(spotLight, &zeroSpot), kVgFailure);
        EXPECT_TRUE(PostedExactly(expected));
        TVgSpotLightData spotBack;
        ASSERT_EQ(VgSpotLight_GetData(spotLight, &spotBack), kVgSuccess);
        EXPECT_EQ(std::memcmp(&spotBack, &spot, sizeof spot), 0);
        EXPECT_EQ(VgShared_GetEditIndex(spotLight), spotEdit);
    }
}

TEST_F(LightTest, EverySetterOfAKindChangesTheEditIndexUnlessItRefuses) {
    auto d = Directional(kOn, {0, 0, 1});
    TVgPointLightData p = {kOn, kVgFalse, kVgAttenuationTypeNone, {0, 0, 0}};
    auto s = Spot(kOn, 0.2f, 0.5f);
    TVgObject directional = Own(VgDirectionalLight_New(&d)), point = Own(VgPointLight_New(&p)),
              spot = Own(VgSpotLight_New(&s));
    ASSERT_TRUE(directional && point && spot);
    // The length of unit is off by 0.0005 and still counts as unit length; longer, with length 2,
    // does not.
    const TVgVector3D unit = {0, 0, 1.0005f}, longer = {0, 0, 2};
    const TVgPoint3D where = {4, 5, 6};
    // The rows share three lights and run in table order, so each one starts from what the earlier
    // ones stored. The getters after the loop rely on this: no later accepted row may overwrite
    // the values they read.
    struct Case {
        const char *what;
        TVgObject light;
        std::function<TVgStatus(TVgObject)> set;
        Posts refusal = {}; /* empty: accepted */
    } cases[] = {
        {"directional record", directional, [&](TVgObject l) { return VgDirectionalLight_SetData(l, &d); }},
        {"point record", point, [&](TVgObject l) { return VgPointLight_SetData(l, &p); }},
        {"spot record", spot, [&](TVgObject l) { return VgSpotLight_SetData(l, &s); }},
        {"directional shadows", directional, [](TVgObject l) { return VgDirectionalLight_SetCastShadowsState(l, 3); }},
        {"directional direction nearly unit", directional,
         [&](TVgObject l) { return VgDirectionalLight_SetDirection(l, &unit); }},
        {"directional direction too long",
         directional,
         [&](TVgObject l) { return VgDirectionalLight_SetDirection(l, &longer); },
         {{{kVgErrorVectorNotUnitLength, "Vectors must be unit length."}}}},
        {"point shadows", point, [](TVgObject l) { return VgPointLight_SetCastShadowsState(l, kVgTrue); }},
        {"point attenuation 9", point, [](TVgObject l) { return VgPointLight_SetAttenuation(l, 9); }},
        {"point location", point, [&](TVgObject l) { return VgPointLight_SetLocation(l, &where); }},
        {"spot shadows", spot, [](TVgObject l) { return VgSpotLight_SetCastShadowsState(l, kVgTrue); }},
        {"spot attenuation", spot, [](TVgObject l) { return VgSpotLight_SetAttenuation(l, 2); }},
        {"spot location", spot, [&](TVgObject l) { return VgSpotLight_SetLocation(l, &where); }},
        {"spot direction", spot, [&](TVgObject l) { return VgSpotLight_SetDirection(l, &unit); }},
        {"spot direction too long",
         spot,
         [&](TVgObject l) { return VgSpotLight_SetDirection(l, &longer); },
         {{{kVgErrorVectorNotUnitLength, "Vectors must be unit length."}}}},
        {"spot hot angle past the outer one", spot, [](TVgObject l) { return VgSpotLight_SetHotAngle(l, 1.0f); }},
        {"spot hot angle negative",
         spot,
         [](TVgObject l) { return VgSpotLight_SetHotAngle(l, -0.1f); },
         {{{kVgErrorParameterOutOfRange, "hotAngle"}}}},
        {"spot outer angle a right angle", spot, [](TVgObject l) { return VgSpotLight_SetOuterAngle(l, kVgPiOver2); }},
        {"spot outer angle beyond",
         spot,
         [](TVgObject l) { return VgSpotLight_SetOuterAngle(l, 1.6f); },
         {{{kVgErrorParameterOutOfRange, "outerAngle"}}}},
        {"spot fall-off 7", spot, [](TVgObject l) { return VgSpotLight_SetFallOff(l, 7); }},
    };
    for (const Case &c : cases) {
        const uint32_t edit = VgShared_GetEditIndex(c.light);
        // A row is a refusal exactly when it expects an error; the status and the edit index are
        // both judged from that.
        const bool refused = !c.refusal.errors.empty();
        EXPECT_EQ(c.set(c.light), refused ? kVgFailure : kVgSuccess) << c.what;
        EXPECT_TRUE(PostedExactly(c.refusal)) << c.what;
        // Tests both directions at once: an accepted call must change the index and a refused one
        // must not. The first three rows store the very record the light was made from, so setting
        // equal values counts as an edit as well.
        EXPECT_EQ(VgShared_GetEditIndex(c.light) != edit, !refused) << c.what;
    }

    /* What the field getters read back is what the setters stored. */
    TVgAttenuationType attenuation = 0;
    // Attenuation 9 and, below, shadows state 3 come back unchanged: the field setters store them
    // without the check that a record's shadows flag gets when the light is on.
    EXPECT_EQ(VgPointLight_GetAttenuation(point, &attenuation), kVgSuccess);
    EXPECT_EQ(attenuation, 9u);
    TVgBoolean shadows = 0;
    EXPECT_EQ(VgDirectionalLight_GetCastShadowsState(directional, &shadows), kVgSuccess);
    EXPECT_EQ(shadows, 3u);
    float angle = 0;
    // The hot angle went to 1.0 while the outer one was 0.5. The refused -0.1 that followed left
    // it alone.
    EXPECT_EQ(VgSpotLight_GetHotAngle(spot, &angle), kVgSuccess);
    EXPECT_EQ(angle, 1.0f) << "not compared with the outer angle";
}

/* Random records through New, the data getters and duplication. */
TEST_F(LightTest, RecordsRoundTripAndDuplicateAsDistinctEqualLights) {
    // A fixed seed repeats the same records on each run, so a failure can be reproduced.
    std::mt19937 rng(3);
    auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto unit = [&] {
        TVgVector3D v;
        float n;
        // Draws again while the vector is shorter than 0.1, which keeps the division below away
        // from zero and the result close to unit length.
        do {
            v = {u(-1, 1), u(-1, 1), u(-1, 1)};
            n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        } while (n < 0.1f);
        return TVgVector3D{v.x / n, v.y / n, v.z / n};
    };
    for (int n = 0; n < 50; ++n) {
        // Odd rounds are on and even ones off. Brightness and colour stay between 0 and 1, so that
        // the whole round can be required to post nothing.
        const TVgLightData light = {(TVgBoolean)(n % 2), u(0, 1), {u(0, 1), u(0, 1), u(0, 1)}};
        // Stops at 1.5, below kVgPiOver2, so that the outer angle can be drawn from hot upwards
        // and never falls below it.
        const float hot = u(0, 1.5f);
        const TVgDirectionalLightData d = {light, (TVgBoolean)(n % 2), unit()};
        const TVgPointLightData p = {light, kVgTrue, (TVgAttenuationType)(n % 3), {u(-9, 9), u(-9, 9), u(-9, 9)}};
        const TVgSpotLightData s = {light,  kVgFalse, (TVgAttenuationType)(n % 3), p.location,
                                    unit(), hot,      u(hot, kVgPiOver2),          (TVgFallOffType)(n % 4)};
        TVgObject lights[] = {Own(VgAmbientLight_New(&light)), Own(VgDirectionalLight_New(&d)),
                              Own(VgPointLight_New(&p)), Own(VgSpotLight_New(&s))};
        // The arrays run in parallel: index k means ambient, directional, point and spot in that
        // order, in the choice of getter below too.
        const void *records[] = {&light, &d, &p, &s};
        const size_t sizes[] = {sizeof light, sizeof d, sizeof p, sizeof s};
        const TVgObjectType types[] = {kVgLightTypeAmbient, kVgLightTypeDirectional, kVgLightTypePoint,
                                       kVgLightTypeSpot};
        ASSERT_TRUE(NothingPosted());
        for (int k = 0; k < 4; ++k) {
            ASSERT_NE(lights[k], nullptr) << k;
            TVgObject copy = Own(VgObject_Duplicate(lights[k]));
            ASSERT_NE(copy, nullptr) << k;
            EXPECT_NE(copy, lights[k]);
            // The source is read again after the duplication, so a duplicate that disturbed it
            // would be noticed.
            for (TVgObject l : {lights[k], copy}) {
                EXPECT_EQ(VgLight_GetType(l), types[k]);
                TVgSpotLightData back;
                // Bytes that a getter fails to write keep the pattern and make the comparison
                // fail, instead of passing on leftovers from the round before.
                std::memset(&back, 0xAB, sizeof back);
                // The spot record is the largest of the four, so it serves as the buffer for each
                // of them; only the first sizes[k] bytes are compared.
                TVgStatus got = k == 0   ? VgAmbientLight_GetData(l, &back.lightData)
                                : k == 1 ? VgDirectionalLight_GetData(l, (TVgDirectionalLightData *)&back)
                                : k == 2 ? VgPointLight_GetData(l, (TVgPointLightData *)&back)
                                         : VgSpotLight_GetData(l, &back);
                EXPECT_EQ(got, kVgSuccess);
                EXPECT_EQ(std::memcmp(&back, records[k], sizes[k]), 0) << "kind " << k;
            }
        }
    }
}

TEST_F(LightTest, ExportsRefuseOtherObjectsAndNullPointers) {
    TVgObject ambient = Own(VgAmbientLight_New(&kOn));
    auto d = Directional(kOn, {0, 0, 1});
    TVgObject directional = Own(VgDirectionalLight_New(&d));
    // A complete camera record, because the refusals need a genuine object that merely is not a
    // light.
    const TVgCameraData cameraData = {{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}}, {1, 10}, {{-1, 1}, 2, 2}};
    const TVgViewAngleAspectCameraData angle = {cameraData, 1, 1};
    TVgObject camera = Own(VgViewAngleAspectCamera_New(&angle));
    ASSERT_TRUE(ambient && directional && camera);
    // Each callable answers true when the call gave its failure value: an invalid type, a null
    // object or a status that tests false. The ambient data row passes a null pointer as well, yet
    // expects the object error, so the object is checked before the pointer.
    ExpectRefused({
        {"type of a camera", [&] { return VgLight_GetType(camera) == kVgObjectTypeInvalid; }, kVgErrorInvalidObject,
         "light"},
        {"type of NULL", [] { return VgLight_GetType(nullptr) == kVgObjectTypeInvalid; }, kVgErrorInvalidObject,
         "light"},
        {"ambient data of a directional light", [&] { return !VgAmbientLight_GetData(directional, nullptr); },
         kVgErrorInvalidObject, "light"},
        {"spot angle of a directional light", [&] { return !VgSpotLight_SetHotAngle(directional, 0.1f); },
         kVgErrorInvalidObject, "light"},
        {"NULL light data", [] { return VgAmbientLight_New(nullptr) == nullptr; }, kVgErrorParameterNULL, "lightData"},
        {"NULL directional record", [] { return VgDirectionalLight_New(nullptr) == nullptr; }, kVgErrorParameterNULL,
         "directionalLightData"},
        {"NULL spot record", [] { return VgSpotLight_New(nullptr) == nullptr; }, kVgErrorParameterNULL,
         "spotLightData"},
        {"NULL state", [&] { return !VgLight_GetState(ambient, nullptr); }, kVgErrorParameterNULL, "isOn"},
        {"NULL colour", [&] { return !VgLight_SetColor(ambient, nullptr); }, kVgErrorParameterNULL, "color"},
        {"NULL direction", [&] { return !VgDirectionalLight_GetDirection(directional, nullptr); },
         kVgErrorParameterNULL, "direction"},
    });
}

}  // namespace

namespace {

TEST_F(LightTest, ConstructorsThatRunOutOfMemoryLeaveNothingBehind) {
    // A valid record, so that a failed allocation is the only thing that can make the constructor
    // answer null.
    const TVgSpotLightData spot = Spot(kOn, 0.2f, 0.4f);
    ExpectOutOfMemoryRefused("ambient", [] { return VgAmbientLight_New(&kOn); });
    ExpectOutOfMemoryRefused("spot", [&] { return VgSpotLight_New(&spot); });
}

}  // namespace
