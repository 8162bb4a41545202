/*
 * NURB curves and patches whose knots were set past the geometry's rules,
 * through the exports of libVG3D.so: each is written with success in binary
 * and in text, read back as an object holding the knots written, and drawn
 * or submitted with the data check's error and nothing drawn.
 */
#include "VG3D.h"

#include "DebugCapture.h"
#include "WireFrameViewTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
const uint32_t kWidth = 64, kHeight = 64;

// One knot change: the index counts within a single knot vector, and the tests apply the value
// both to the object and to their own copy of that vector, which then serves as the expected
// result.
struct Edit {
    uint32_t index;
    float value;
};

/* What the knot setters can break, as the data check words it. */
const char *const kDecreasing = "Knot vector must be non-decreasing.";
// The wording has to match the posted message exactly, because ExpectRule looks for the check's
// name, a colon, a space and this text.
const char *const kMultiple = "Knot vector has excessively multiple knots.";
const char *const kInfinite = "Knot vector must be finite.";
const char *const kNoSpan = "Knot vector has no span.";

// NaN compares unequal to itself, so a plain == would reject a NaN knot that came back intact.
// Infinities compare equal when their signs agree, and 0 equals -0.
bool SameKnot(float a, float b) { return std::isnan(a) ? std::isnan(b) : a == b; }

// Carries an object through memory storage and back, and counts the pixels a submission leaves.
// Objects passed to Own live until TearDown, while the storage, file and writer made inside Write
// and Read are disposed there.
class NURBEditedFileTest : public WireFrameViewTest {
protected:
    NURBEditedFileTest() : WireFrameViewTest(kWidth, kHeight, {-1, 4, 4, -1}) {}
    void TearDown() override {
        // Released newest first, and before the base class takes down what it set up.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) VgObject_Dispose(*it);
        WireFrameViewTest::TearDown();
    }
    // Takes over the caller's reference. NULL passes through unrecorded, so a failed creation can
    // be wrapped directly and asserted on afterwards.
    TVgObject Own(TVgObject object) {
        if (object) owned.push_back(object);
        return object;
    }

    // Runs one complete writing loop and returns the file's bytes. EndWriting is expected to be
    // done after a single pass, so the object is submitted once and there is no retraverse loop.
    std::string Write(TVgObject object, TVgFileMode mode) {
        TVgObject storage = VgMemoryStorage_New(nullptr, 0), file = VgFile_New(), writer = VgView_New();
        EXPECT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
        EXPECT_EQ(VgFile_OpenWrite(file, mode), kVgSuccess);
        EXPECT_EQ(VgView_StartWriting(writer, file), kVgSuccess);
        EXPECT_EQ(VgObject_Submit(object, writer), kVgSuccess);
        EXPECT_EQ(VgView_EndWriting(writer), kVgViewStatusDone);
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
        unsigned char *buffer = nullptr;
        uint32_t size = 0;
        VgMemoryStorage_GetBuffer(storage, &buffer, &size, nullptr);
        // Copied with an explicit size, since binary data may contain zero bytes, and copied
        // before the storage that supplied the buffer is disposed.
        std::string bytes(reinterpret_cast<const char *>(buffer), size);
        for (TVgObject o : {writer, file, storage}) VgObject_Dispose(o);
        return bytes;
    }

    /* The one object the bytes hold, or NULL. */
    TVgObject Read(const std::string &bytes) {
        // The bytes may be a temporary returned by Write: it lives until the caller's full
        // expression ends, which is after the storage has been disposed below.
        TVgObject storage =
            VgMemoryStorage_New(reinterpret_cast<const unsigned char *>(bytes.data()), (uint32_t)bytes.size());
        TVgObject file = VgFile_New(), object = nullptr;
        EXPECT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
        EXPECT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess);
        // An empty file leaves the result NULL, which the callers' assertions then report. Just
        // the first object is read.
        if (!VgFile_IsEndOfFile(file)) object = VgFile_ReadObject(file);
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
        VgObject_Dispose(file);
        VgObject_Dispose(storage);
        return object;
    }

    /* One frame of what submit submits; the pixels it drew. */
    uint32_t Frame(const std::function<void()> &submit) {
        // Clearing first keeps an earlier frame's pixels out of the count, so a refused submission
        // can be shown to draw nothing.
        std::fill(pixels.begin(), pixels.end(), 0u);
        // A fixed subdivision gives equal geometry equal tessellation, which lets pixel counts be
        // compared between frames. It is submitted inside the rendering loop, ahead of the
        // geometry it applies to.
        const TVgSubdivisionStyleData style = {kVgSubdivisionMethodConstant, 8, 8};
        EXPECT_EQ(VgView_StartRendering(view), kVgSuccess);
        EXPECT_EQ(VgSubdivisionStyle_Submit(&style, view), kVgSuccess);
        submit();
        // Expected to finish normally even when the submission inside failed: a refused geometry
        // must not spoil the rest of the frame.
        EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
        uint32_t drawn = 0;
        // Adds one for each nonzero pixel, so zero counts as background.
        for (uint32_t p : pixels) drawn += p != 0;
        return drawn;
    }

    /* Whether the last error posted is the data check's, with its rule. */
    void ExpectRule(const DebugCapture &debug, const char *check, const char *rule, const std::string &what) {
        TVgError first = 0;
        EXPECT_EQ(VgError_Get(&first), (TVgError)kVgErrorParameterOutOfRange) << what;
        // Exactly one message is required, so a check that ran twice for one submission would fail
        // here too. Callers clear the capture between submissions for the same reason.
        EXPECT_EQ(debug.Count(std::string(check) + ": " + rule), 1u) << what;
    }

    // One reference per entry, given up in TearDown.
    std::vector<TVgObject> owned;
};

const TVgFileMode kModes[] = {kVgFileModeNormal, kVgFileModeText};
const char *ModeName(TVgFileMode mode) { return mode == kVgFileModeText ? "text" : "binary"; }

TEST_F(NURBEditedFileTest, ACurveEditedPastTheRulesReadsBackAndIsRefusedWhenDrawn) {
    /* A quadratic of four spans, and one of three points whose only span
     * the edits can close without repeating a knot order times. */
    std::vector<TVgRationalPoint4D> points = {{0, 0, 0, 1}, {1, 3, 0, 1}, {2, 0, 0, 2}, {3, 3, 0, 1}, {3, 0, 0, 1},
                                              {0, 3, 0, 1}};
    // The number of points follows from the knots: wide has 9 - 3 = 6 and uses all the points,
    // narrow has 6 - 3 = 3 and uses the first three.
    const std::vector<float> wide = {0, 0, 0, 0.25f, 0.5f, 0.75f, 1, 1, 1}, narrow = {0, 0, 0, 1, 1, 1};
    // Each case breaks the rule it names. Setting wide's knot 3 to 0.6 puts it above knot 4 at
    // 0.5; setting it to 0 makes four zeros, one more than the order; knots 3 and 5 at 0.5 join
    // knot 4 to make three. Narrow becomes 0, 0, 0.5, 0.5, 1, 1: its span from knot 2 to knot 3 is
    // empty, yet no value occurs three times. A NaN is expected under the ordering rule, not the
    // finite one.
    const struct Case {
        const char *what;
        const std::vector<float> &knots;
        std::vector<Edit> edits;
        const char *rule;
    } cases[] = {
        {"a knot above the next", wide, {{3, 0.6f}}, kDecreasing},
        {"a knot below the one before", wide, {{7, 0.5f}}, kDecreasing},
        {"a knot not a number", wide, {{4, kNaN}}, kDecreasing},
        {"the first knot repeated order + 1 times", wide, {{3, 0}}, kMultiple},
        {"an inner knot repeated order times", wide, {{3, 0.5f}, {5, 0.5f}}, kMultiple},
        {"an infinite last knot", wide, {{8, kInf}}, kInfinite},
        {"an infinite first knot", wide, {{0, -kInf}}, kInfinite},
        {"the only span closed", narrow, {{2, 0.5f}, {3, 0.5f}}, kNoSpan},
    };
    for (const Case &c : cases) {
        const uint32_t k = 3, n = (uint32_t)c.knots.size() - k;
        std::vector<float> knots = c.knots;
        const TVgNURBCurveData data = {k, n, points.data(), knots.data(), nullptr};
        TVgObject curve = Own(VgNURBCurve_New(&data));
        ASSERT_NE(curve, nullptr) << c.what;
        // Shows that the unedited curve is visible, so the zero pixel counts below come from the
        // edits and not from a curve that never showed.
        EXPECT_GT(Frame([&] { EXPECT_EQ(VgObject_Submit(curve, view), kVgSuccess); }), 0u) << c.what << ", unedited";
        for (const Edit &e : c.edits) {
            // The setter is expected to accept a value that breaks the rules; the refusal comes
            // later, at submission.
            ASSERT_EQ(VgNURBCurve_SetKnot(curve, e.index, e.value), kVgSuccess) << c.what;
            knots[e.index] = e.value;
        }
        for (TVgFileMode mode : kModes) {
            const std::string what = std::string(c.what) + ", " + ModeName(mode);
            TVgObject read = Own(Read(Write(curve, mode)));
            ASSERT_NE(read, nullptr) << what << ": the curve read back";
            ASSERT_EQ(VgObject_GetLeafType(read), (TVgObjectType)kVgGeometryTypeNURBCurve) << what;
            // Filled by GetData and released by EmptyData at the end of the loop, after the same
            // data has been submitted directly.
            TVgNURBCurveData got = {};
            ASSERT_EQ(VgNURBCurve_GetData(read, &got), kVgSuccess) << what;
            EXPECT_EQ(got.order, k) << what;
            // Asserted rather than expected, because the knot loop and the memory comparison below
            // both take their lengths from n.
            ASSERT_EQ(got.numPoints, n) << what;
            for (uint32_t i = 0; i < n + k; ++i)
                EXPECT_TRUE(SameKnot(got.knots[i], knots[i])) << what << ": knot " << i << " " << got.knots[i];
            EXPECT_EQ(std::memcmp(got.controlPoints, points.data(), n * sizeof(TVgRationalPoint4D)), 0) << what;

            DebugCapture debug;
            // Reads off any error left from earlier calls, so that ExpectRule sees the one from
            // this submission.
            VgError_Get(nullptr);
            EXPECT_EQ(Frame([&] { EXPECT_EQ(VgObject_Submit(read, view), kVgFailure) << what; }), 0u)
                << what << ": the object draws nothing";
            ExpectRule(debug, "ZiNURBCurve_ValidateData", c.rule, what + ", drawn");
            // Without this the message from the object's submission would still be counted, and
            // the next check would find two.
            debug.Clear();
            // The same data without an object: submitting it directly must meet the same check and
            // the same rule.
            EXPECT_EQ(Frame([&] { EXPECT_EQ(VgNURBCurve_Submit(&got, view), kVgFailure) << what; }), 0u) << what;
            ExpectRule(debug, "ZiNURBCurve_ValidateData", c.rule, what + ", submitted");
            EXPECT_EQ(VgNURBCurve_EmptyData(&got), kVgSuccess);
        }
    }
}

TEST_F(NURBEditedFileTest, APatchEditedPastTheRulesReadsBackAndIsRefusedWhenDrawn) {
    /* Three columns of order 3 (one u span) by three rows of order 2 (two v
     * spans). */
    std::vector<TVgRationalPoint4D> points;
    // Points are stored row by row, with z alternating between 0 and 1 so the surface is not flat.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) points.push_back({(float)c, (float)r, (float)((r + c) % 2), 1});
    // Each length is points plus order: 3 + 3 = 6 knots in u, 3 + 2 = 5 in v.
    const std::vector<float> u0 = {0, 0, 0, 1, 1, 1}, v0 = {0, 0, 0.5f, 1, 1};
    // Each case edits one direction and leaves the other valid. In v the order is 2, so three
    // zeros (0, 0, 0, 1, 1) are order + 1 at the start, and 0, 0, 0.5, 0.5, 1 already repeats an
    // inner knot too often.
    const struct Case {
        const char *what;
        bool inV;
        std::vector<Edit> edits;
        const char *rule;
    } cases[] = {
        {"a u knot above the next", false, {{2, 2}}, kDecreasing},
        {"a v knot below the one before", true, {{3, 0.25f}}, kDecreasing},
        {"a u knot not a number", false, {{3, kNaN}}, kDecreasing},
        {"a v knot not a number", true, {{0, kNaN}}, kDecreasing},
        {"the first u knot repeated order + 1 times", false, {{3, 0}}, kMultiple},
        {"the first v knot repeated order + 1 times", true, {{2, 0}}, kMultiple},
        {"an inner v knot repeated order times", true, {{3, 0.5f}}, kMultiple},
        {"an infinite u knot", false, {{5, kInf}}, kInfinite},
        {"an infinite v knot", true, {{0, -kInf}}, kInfinite},
        {"the only u span closed", false, {{2, 0.5f}, {3, 0.5f}}, kNoSpan},
    };
    for (const Case &c : cases) {
        std::vector<float> uKnots = u0, vKnots = v0;
        const TVgNURBPatchData data = {3, 2, 3, 3, points.data(), uKnots.data(), vKnots.data(), 0, nullptr, nullptr};
        TVgObject patch = Own(VgNURBPatch_New(&data));
        ASSERT_NE(patch, nullptr) << c.what;
        EXPECT_GT(Frame([&] { EXPECT_EQ(VgObject_Submit(patch, view), kVgSuccess); }), 0u) << c.what << ", unedited";
        for (const Edit &e : c.edits) {
            if (c.inV) {
                ASSERT_EQ(VgNURBPatch_SetVKnot(patch, e.index, e.value), kVgSuccess) << c.what;
                vKnots[e.index] = e.value;
            } else {
                ASSERT_EQ(VgNURBPatch_SetUKnot(patch, e.index, e.value), kVgSuccess) << c.what;
                uKnots[e.index] = e.value;
            }
        }
        for (TVgFileMode mode : kModes) {
            const std::string what = std::string(c.what) + ", " + ModeName(mode);
            TVgObject read = Own(Read(Write(patch, mode)));
            ASSERT_NE(read, nullptr) << what << ": the patch read back";
            ASSERT_EQ(VgObject_GetLeafType(read), (TVgObjectType)kVgGeometryTypeNURBPatch) << what;
            TVgNURBPatchData got = {};
            ASSERT_EQ(VgNURBPatch_GetData(read, &got), kVgSuccess) << what;
            // Checks three fields in one number: u order 3, v order 2 and 3 rows give 300 + 20 +
            // 3.
            ASSERT_EQ(got.uOrder * 100 + got.vOrder * 10 + got.numRows, 323u) << what;
            ASSERT_EQ(got.numColumns, 3u) << what;
            for (size_t i = 0; i < uKnots.size(); ++i)
                EXPECT_TRUE(SameKnot(got.uKnots[i], uKnots[i])) << what << ": u knot " << i << " " << got.uKnots[i];
            for (size_t i = 0; i < vKnots.size(); ++i)
                EXPECT_TRUE(SameKnot(got.vKnots[i], vKnots[i])) << what << ": v knot " << i << " " << got.vKnots[i];
            EXPECT_EQ(std::memcmp(got.controlPoints, points.data(), points.size() * sizeof(TVgRationalPoint4D)), 0)
                << what;

            DebugCapture debug;
            VgError_Get(nullptr);
            // The read must fail at submission, inside a frame that still ends normally.
            EXPECT_EQ(Frame([&] { EXPECT_EQ(VgObject_Submit(read, view), kVgFailure) << what; }), 0u)
                << what << ": the object draws nothing";
            ExpectRule(debug, "ZiNURBPatch_ValidateData", c.rule, what + ", drawn");
            debug.Clear();
            EXPECT_EQ(Frame([&] { EXPECT_EQ(VgNURBPatch_Submit(&got, view), kVgFailure) << what; }), 0u) << what;
            ExpectRule(debug, "ZiNURBPatch_ValidateData", c.rule, what + ", submitted");
            EXPECT_EQ(VgNURBPatch_EmptyData(&got), kVgSuccess);
        }
    }
}

TEST_F(NURBEditedFileTest, RandomKnotEditsDrawTheSameBeforeAndAfterARoundTrip) {
    /* Curves and patches of low orders given random knots, in order or
     * not, repeated, infinite or not numbers: the object read back holds
     * the same knots and draws the same pixels, or is refused with the same
     * error, as the object written. */
    std::mt19937 rng(7);
    // Nine values, matching the rng() % 9 below. Both 3e38 values are finite but close to the
    // float limit, so differences between them overflow; 1e-38 is below the smallest normal float.
    const float special[] = {kNaN, kInf, -kInf, 0, 1, 0.5f, 3e38f, -3e38f, 1e-38f};
    /* A special value, one between the knot's neighbours, or any. */
    auto value = [&](const std::vector<float> &K, uint32_t i) {
        // 0 picks a special value, 1 any value from -0.5 to 1.5, and 2 or 3 a value between the
        // neighbours, so about half the edits tend to keep the order.
        const uint32_t pick = rng() % 4;
        if (pick == 0) return special[rng() % 9];
        float low = -0.5f, high = 1.5f;
        if (pick != 1) {
            // At either end the missing neighbour is replaced by a point 0.5 beyond the knot
            // itself.
            low = i > 0 ? K[i - 1] : K[i] - 0.5f;
            high = i + 1 < K.size() ? K[i + 1] : K[i] + 0.5f;
            // Written as a negation so that a NaN neighbour is caught as well as a reversed pair;
            // a finite knot then keeps its value.
            if (!(low <= high)) low = high = K[i];
        }
        // Both ends can be reached: between 0 and 0.5 a remainder of 500 gives 0.25. Infinite or
        // very distant neighbours can make this infinite or NaN, which is acceptable input here.
        return low + (high - low) * (float)(rng() % 1001) / 1000.0f;
    };
    // Sums up one frame as "status/error/pixels", so two objects can be compared as strings. The
    // error is read right after the submission, before EndRendering runs.
    auto outcome = [&](TVgObject object) {
        VgError_Get(nullptr);
        TVgStatus status = kVgFailure;
        TVgError error = 0;
        const uint32_t drawn = Frame([&] {
            status = VgObject_Submit(object, view);
            error = VgError_Get(nullptr);
        });
        return std::to_string(status) + "/" + std::to_string(error) + "/" + std::to_string(drawn);
    };
    int drawnCount = 0, refusedCount = 0;
    for (int trial = 0; trial < 120; ++trial) {
        // Orders are 2 to 4 in u and 2 or 3 in v, with at least as many points as the order in
        // each direction.
        const uint32_t k = 2 + rng() % 3, n = k + rng() % 3, kv = 2 + rng() % 2, rows = kv + rng() % 2;
        std::vector<TVgRationalPoint4D> points;
        // Weights cycle through 1, 2 and 3, so the shapes are truly rational. A curve uses just
        // the first n points.
        for (uint32_t i = 0; i < n * rows; ++i)
            points.push_back({(float)(i % n), (float)(i / n) + 0.3f * (float)(i % 2), 0, 1.0f + (float)(i % 3)});
        std::vector<float> knots(n + k), vKnots(rows + kv);
        // Starts from a valid clamped vector: for k = 3 and n = 5 it is 0, 0, 0, 1/3, 2/3, 1, 1,
        // 1.
        for (uint32_t i = 0; i < n + k; ++i) knots[i] = i < k ? 0.0f : i >= n ? 1.0f : (float)(i - k + 1) / (n - k + 1);
        for (uint32_t i = 0; i < rows + kv; ++i)
            vKnots[i] = i < kv ? 0.0f : i >= rows ? 1.0f : (float)(i - kv + 1) / (rows - kv + 1);
        const bool patch = trial % 2;
        TVgObject object;
        if (patch) {
            const TVgNURBPatchData d = {k, kv, rows, n, points.data(), knots.data(), vKnots.data(), 0, nullptr, nullptr};
            object = Own(VgNURBPatch_New(&d));
        } else {
            const TVgNURBCurveData d = {k, n, points.data(), knots.data(), nullptr};
            object = Own(VgNURBCurve_New(&d));
        }
        ASSERT_NE(object, nullptr) << trial;
        for (int edits = 1 + (int)(rng() % 3); edits > 0; --edits) {
            const bool inV = patch && rng() % 2;
            const uint32_t count = inV ? rows + kv : n + k, index = rng() % count;
            // Drawn from the copy with earlier edits already in it, so a later edit may land
            // beside a NaN or an infinity.
            const float v = value(inV ? vKnots : knots, index);
            ASSERT_EQ(inV ? VgNURBPatch_SetVKnot(object, index, v)
                          : patch ? VgNURBPatch_SetUKnot(object, index, v) : VgNURBCurve_SetKnot(object, index, v),
                      kVgSuccess);
            (inV ? vKnots : knots)[index] = v;
        }
        const std::string before = outcome(object);
        // Counts outcomes whose pixel part is not 0. An ending of "/0/0" has its last "/0" at the
        // very end and is skipped; in "/0/57" the last "/0" stands earlier, so it counts.
        drawnCount += before.rfind("/0") + 2 != before.size();
        refusedCount += before.find(std::to_string(kVgErrorParameterOutOfRange)) != std::string::npos;
        for (TVgFileMode mode : kModes) {
            const std::string what = "trial " + std::to_string(trial) + ", " + ModeName(mode);
            TVgObject read = Own(Read(Write(object, mode)));
            ASSERT_NE(read, nullptr) << what;
            // One index covers both vectors: the first n + k are u knots, and from there on i - n
            // - k is the v knot.
            for (uint32_t i = 0; i < (patch ? n + k + rows + kv : n + k); ++i) {
                float got = 0;
                const bool inV = i >= n + k;
                EXPECT_EQ(inV ? VgNURBPatch_GetVKnot(read, i - n - k, &got)
                              : patch ? VgNURBPatch_GetUKnot(read, i, &got) : VgNURBCurve_GetKnot(read, i, &got),
                          kVgSuccess);
                EXPECT_TRUE(SameKnot(got, inV ? vKnots[i - n - k] : knots[i])) << what << ": knot " << i;
            }
            // Holds for valid and refused objects alike: the round trip may change neither the
            // verdict nor the number of pixels.
            EXPECT_EQ(outcome(read), before) << what << ": status/error/pixels";
        }
    }
    // These two counts keep the test meaningful: if nearly all 120 trials drew, or nearly all were
    // refused, equal outcomes would prove little.
    EXPECT_GT(drawnCount, 20) << "edits that keep to the rules draw";
    EXPECT_GT(refusedCount, 20) << "edits that break them are refused";
}

}  // namespace
