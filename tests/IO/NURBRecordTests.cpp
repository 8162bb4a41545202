/*
 * NURB curve and patch records: round trips through host-order binary,
 * swapped binary and text compared through the getters, rewrites that
 * give the same bytes, the declared sizes and the text's comments, and
 * records whose counts cannot make a geometry or cannot fit what the
 * record holds; records that break only the data rules make their
 * geometry, for the data check to report when it is drawn.
 */
#include "ObjectRecordTest.h"
#include "SwappedRecords.h"

#include "Object/AttributeSet.h"
#include "Object/String.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/Nurbs/NURBCurve.h"
#include "Object/Shape/Geometry/Nurbs/NURBPatch.h"
#include "VgNURB.h"

#include <cstring>
#include <regex>
#include <sstream>
#include <vector>

namespace {

// Builds a sample NURB curve and patch, writes them through the base fixture's Write, reads them
// back and compares the results bit for bit, then feeds hand-made records to the same reader.
// Curve and Patch wrap the fixture's vectors in descriptors that point into them without copying,
// so the vectors must stay unchanged while a descriptor is in use. SetUp has to run first, as it
// creates the storage and file that reads and writes share and fills patchPoints. Storage, file
// and log carry over within a test, so the loops that check posted errors clear the log before
// they read.
class NURBRecordTest : public ObjectRecordTest {
public:
    TVgObject Set(float red) {
        TVgObject set = Own(ZiAttributeSet_New());
        const TVgColorRGB colour = {red, 0, 0};
        ZiAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &colour);
        return set;
    }
    // A null set answers -1, which no test uses as a red, so an attribute set lost on the way
    // fails the comparison instead of crashing it.
    static float Red(TVgObject set) {
        TVgColorRGB colour = {-1, 0, 0};
        if (set) ZiAttributeSet_Get(set, kVgAttributeTypeDiffuseColor, &colour);
        return colour.r;
    }
    // Looks for the code and a fragment of the message in the same post. An empty text is found in
    // any message, so passing "" asks about the code alone.
    bool Posted(TVgError code, const std::string &text) {
        for (const PostRecord &e : log->errors)
            if (e.code == code && e.text.find(text) != std::string::npos) return true;
        return false;
    }
    /* A rational quadratic of five points with uneven knots, and a 3 x 4
     * patch of orders 3 by 2, with weights and values no text rounds. */
    std::vector<TVgRationalPoint4D> curvePoints = {
        {0, 0, 0, 1}, {1.5f, 2, 0.25f, 0.5f}, {3, -1, 1, 2}, {4.75f, 0.125f, -2, 1.25f}, {6, 1, 0, 1}};
    // Eight knots, as the five points plus the order 3 require. The ends repeat three times and
    // the inner knots 0.3 and 1.7 are unevenly spaced.
    std::vector<float> curveKnots = {0, 0, 0, 0.3f, 1.7f, 2, 2, 2};
    std::vector<TVgRationalPoint4D> patchPoints;
    std::vector<float> uKnots = {0, 0, 0, 1, 2, 2, 2}, vKnots = {-1, -1, 0.1f, 1.5f, 3, 3};
    void SetUp() override {
        ObjectRecordTest::SetUp();
        // Sixteen points in rows of four, with weights cycling through 0.5, 1.25 and 2 so that
        // none is zero. For k = 5 the point is x 1.25, y 0.5, z 0 (35 % 5) and w 2.
        for (int k = 0; k < 16; ++k)
            patchPoints.push_back({(float)(k % 4) * 1.25f, (float)(k / 4) * 0.5f, (float)((k * 7) % 5) * 0.375f,
                                   0.5f + (float)(k % 3) * 0.75f});
    }
    /* The records of a file past its header (whose label of the table of
     * contents counts the files written). */
    static std::string Records(const Bytes &bytes, Form form) {
        const std::string all(bytes.begin(), bytes.end());
        // A text header ends at the first closing parenthesis that is followed by a newline; a
        // binary header takes 24 bytes, the same offset at which Layout starts.
        return form == kText ? all.substr(all.find(")\n") + 2) : all.substr(24);
    }
    TVgNURBCurveData Curve(TVgObject set) {
        return {3, 5, curvePoints.data(), curveKnots.data(), set};
    }
    // The counts 4 and 4 match the 16 points of SetUp, and the knot vectors hold 4 + 3 = 7 and 4 +
    // 2 = 6 values. Changing an order or a count means resizing these vectors too.
    TVgNURBPatchData Patch(TVgObject set) {
        return {3, 2, 4, 4, patchPoints.data(), uKnots.data(), vKnots.data(), 0, nullptr, set};
    }
};

TEST_F(NURBRecordTest, CurvesAndPatchesReadBackWhatTheyHoldInEveryForm) {
    const TVgNURBCurveData curveData = Curve(Set(0.25f));
    const TVgNURBPatchData patchData = Patch(Set(0.75f));
    TVgObject curve = Own(ZiNURBCurve_New(&curveData)), patch = Own(ZiNURBPatch_New(&patchData));
    ASSERT_TRUE(curve && patch);
    // Two counts, five points of 16 bytes and eight knots make 120 bytes. The attribute set
    // follows in a nested container, its colour taking 12 bytes for three floats.
    EXPECT_EQ(Layout(Write({curve}, kHost)), "{nrbc:" + std::to_string(8 + 16 * 5 + 4 * 8) + " {attr:0 kdif:12}}");
    EXPECT_EQ(Layout(Write({patch}, kHost)),
              "{nrbp:" + std::to_string(16 + 16 * 16 + 4 * 7 + 4 * 6) + " {attr:0 kdif:12}}");
    for (Form form : kForms) {
        const Bytes written = Write({curve, patch}, form);
        const std::vector<TVgObject> roots = Read(written);
        ASSERT_EQ(roots.size(), 2u) << FormName(form) << ": " << (log->errors.empty() ? "" : log->errors[0].text);
        TVgNURBCurveData c = {};
        ASSERT_EQ(VgNURBCurve_GetData(roots[0], &c), kVgSuccess) << FormName(form);
        EXPECT_EQ(c.order, 3u);
        ASSERT_EQ(c.numPoints, 5u) << FormName(form);
        // The comparison is of raw bytes, so the text form too must give back the exact bits of
        // each float; a tolerance would hide a rounded digit.
        EXPECT_EQ(std::memcmp(c.controlPoints, curvePoints.data(), 5 * sizeof(TVgRationalPoint4D)), 0) << FormName(form);
        EXPECT_EQ(std::memcmp(c.knots, curveKnots.data(), 8 * sizeof(float)), 0) << FormName(form);
        EXPECT_EQ(Red(c.curveAttributeSet), 0.25f) << FormName(form);
        // The data is emptied last, after the points, knots and attribute set it refers to have
        // been compared.
        EXPECT_EQ(VgNURBCurve_EmptyData(&c), kVgSuccess);
        TVgNURBPatchData p = {};
        ASSERT_EQ(VgNURBPatch_GetData(roots[1], &p), kVgSuccess) << FormName(form);
        EXPECT_EQ(p.uOrder, 3u);
        EXPECT_EQ(p.vOrder, 2u);
        // This stops the test before the memcmp below reads 16 points from an array that might be
        // shorter.
        ASSERT_EQ(p.numRows * p.numColumns, 16u) << FormName(form);
        EXPECT_EQ(std::memcmp(p.controlPoints, patchPoints.data(), 16 * sizeof(TVgRationalPoint4D)), 0)
            << FormName(form);
        EXPECT_EQ(std::memcmp(p.uKnots, uKnots.data(), 7 * sizeof(float)), 0) << FormName(form);
        EXPECT_EQ(std::memcmp(p.vKnots, vKnots.data(), 6 * sizeof(float)), 0) << FormName(form);
        EXPECT_EQ(p.numTrimLoops, 0u);
        EXPECT_EQ(p.trimLoops, nullptr);
        EXPECT_EQ(Red(p.patchAttributeSet), 0.75f) << FormName(form);
        EXPECT_EQ(VgNURBPatch_EmptyData(&p), kVgSuccess);
        EXPECT_EQ(Records(Write(roots, form), form), Records(written, form))
            << FormName(form) << ": a rewrite gives the same bytes";
    }
    /* The text's comments: the curve's before its knots, the patch's after
     * theirs. */
    const std::string text = Text(Write({curve, patch}, kText));
    // The search is case-sensitive, so "knots" does not match inside "uKnots" or "vKnots" and
    // finds the curve's own word.
    const size_t counts = text.find("order, numPoints"), knots = text.find("knots"), uComment = text.find("uKnots");
    ASSERT_NE(counts, std::string::npos);
    ASSERT_NE(uComment, std::string::npos);
    EXPECT_LT(counts, knots);
    EXPECT_LT(text.find("uOrder, vOrder"), text.find("numRows, numColumns"));
    EXPECT_LT(uComment, text.find("vKnots"));
    EXPECT_EQ(text.find("numTrimLoops"), std::string::npos);
}

/* A patch record is its fields and nothing more, in binary as in text (a
 * number a field), and a file from a build that wrote a count of trim
 * loops, 0, after the v knots reads to the same patch and goes on. */
TEST_F(NURBRecordTest, APatchRecordHoldsItsFieldsAloneAndOneWithATrimLoopCountOfZeroStillReads) {
    using namespace swapped;
    const TVgNURBPatchData patchData = Patch(nullptr);
    TVgObject patch = Own(ZiNURBPatch_New(&patchData));
    ASSERT_NE(patch, nullptr);
    Bytes fields = Words({3, 2, 4, 4});
    for (const TVgRationalPoint4D &p : patchPoints) fields = fields + Float(p.x) + Float(p.y) + Float(p.z) + Float(p.w);
    for (float k : uKnots) fields = fields + Float(k);
    for (float k : vKnots) fields = fields + Float(k);
    // Four counts, 16 points, 7 u knots and 6 v knots: 16 + 256 + 28 + 24 = 324 bytes. No word is
    // left over for a trim-loop count.
    const size_t declared = 16 + 16 * 4 * 4 + 4 * (4 + 3) + 4 * (2 + 4);
    ASSERT_EQ(fields.size(), declared);
    EXPECT_EQ(Records(Write({patch}, kSwapped), kSwapped), ToString(Record('nrbp', fields)));
    EXPECT_EQ(Layout(Write({patch}, kHost)), "nrbp:" + std::to_string(declared));
    /* the text record: one number a field, the comments aside */
    const std::string text = Records(Write({patch}, kText), kText);
    // Comments run from # to the end of the line. They are cut before splitting, or their words
    // would be counted as fields.
    std::istringstream record(std::regex_replace(text, std::regex("#[^\n]*"), ""));
    std::vector<std::string> tokens;
    for (std::string token; record >> token;) tokens.push_back(token);
    ASSERT_GE(tokens.size(), 3u);
    EXPECT_EQ(tokens.front() + tokens[1], "NURBPatch(");
    EXPECT_EQ(tokens.back(), ")");
    // The name and the two parentheses are the three tokens taken off. What remains must be 324 /
    // 4 = 81 numbers, one for each 4-byte field of the binary record.
    EXPECT_EQ(tokens.size() - 3, declared / 4);
    /* as earlier builds wrote it */
    const size_t close = text.rfind(')');
    // Both files carry the extra 0 inside the patch record and a string object after it. The
    // string reads correctly only if the reader leaves the patch exactly at its end.
    const Bytes old[] = {
        Write({}, kSwapped) + Record('nrbp', fields + BigWord(0)) + String("next"),
        TextFile(text.substr(0, close) + "0\n\t# numTrimLoops\n" + text.substr(close) + "CString ( \"next\" )"),
    };
    for (const Bytes &bytes : old) {
        log->Clear();
        /* read through the exports, which report what stays posted */
        std::vector<TVgObject> roots;
        ASSERT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
        ASSERT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess);
        // The limit of three lets one unexpected object in, enough for the size check below to
        // fail, without collecting more.
        while (!VgFile_IsEndOfFile(file) && roots.size() < 3)
            if (TVgObject o = VgFile_ReadObject(file)) roots.push_back(Own(o));
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
        ASSERT_EQ(roots.size(), 2u) << ToString(bytes);
        EXPECT_TRUE(log->errors.empty() && log->warnings.empty()) << ToString(bytes);
        // The rewrite must equal the record built without the extra word, which shows that the
        // count of 0 leaves no trace in the patch.
        EXPECT_EQ(Records(Write({roots[0]}, kSwapped), kSwapped), ToString(Record('nrbp', fields))) << "the same patch";
        char *string = nullptr;
        ASSERT_EQ(ZiCString_GetString(roots[1], &string), kVgSuccess);
        EXPECT_STREQ(string, "next");
        ZiCString_EmptyData(&string);
    }
}

// Each case names the error and message it must post, so a record refused for a different reason
// still fails. The two oversized counts must be caught against the record's length: 65536 x 65536
// is 2^32, which wraps to 0 in 32 bits, so the product has to be judged in a wider type.
TEST_F(NURBRecordTest, RecordsThatCannotMakeTheirGeometryMakeNothing) {
    struct Case {
        const char *what, *body;
        TVgError code;
        const char *text;
    } cases[] = {
        {"a curve of one point", "NURBCurve ( 2 1 0 0 0 1 0 0 1 )", kVgErrorInconsistentFileData,
         "Degenerate NURB Curve"},
        {"a curve of order 1", "NURBCurve ( 1 2 0 0 0 1 1 0 0 1 0 1 2 )", kVgErrorInconsistentFileData,
         "Degenerate NURB Curve"},
        {"a curve counting more points than it holds", "NURBCurve ( 2 2147483647 0 0 0 1 )", kVgErrorReadFailed,
         "Record too short for its counts"},
        {"a patch of one row", "NURBPatch ( 2 2 1 2 0 0 0 1 1 0 0 1 0 0 1 1 0 0 1 1 )",
         kVgErrorInconsistentFileData, "Reading NURB Patch"},
        /* 65536 x 65536 points would be 64 GiB: refused before any is
         * allocated */
        {"a patch of 65536 x 65536 points", "NURBPatch ( 2 2 65536 65536 0 0 0 1 )", kVgErrorReadFailed,
         "Record too short for its counts"},
        {"a patch counting trim loops",
         "NURBPatch ( 2 2 2 2 0 0 0 1 1 0 0 1 0 1 0 1 1 1 0 1 0 0 1 1 0 0 1 1 3 )", kVgErrorInconsistentFileData,
         "Reading NURB Patch"},
    };
    for (const Case &c : cases) {
        log->Clear();
        const std::vector<TVgObject> roots = Read(TextFile(c.body));
        EXPECT_TRUE(roots.empty()) << c.what;
        EXPECT_TRUE(Posted(c.code, c.text)) << c.what << ": " << (log->errors.empty() ? "" : log->errors[0].text);
        // The empty text makes this match an out-of-memory post with any message.
        EXPECT_FALSE(Posted(kVgErrorOutOfMemory, "")) << c.what << ": nothing was allocated for the counts";
    }
    /* A patch written without the trim-loop count reads as well. */
    log->Clear();
    // These are the numbers of the last case without its final 3: four points, then the knots 0 0
    // 1 1 for u and again for v.
    const std::vector<TVgObject> roots =
        Read(TextFile("NURBPatch ( 2 2 2 2 0 0 0 1 1 0 0 1 0 1 0 1 1 1 0 1 0 0 1 1 0 0 1 1 )"));
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(ZiGeometry_GetType(roots[0]), kVgGeometryTypeNURBPatch);
}

// Reading and validating are kept apart: the record must yield an object with no range error, and
// the validator called on that object must then fail with the rule's message. In the last case 3
// rows and v order 2 give the five v knots 0 0 0.5 0.5 1, whose inner 0.5 occurs twice, as often
// as the order; the final 0 is the trim-loop count.
TEST_F(NURBRecordTest, RecordsBreakingTheDataRulesAreMadeAsWrittenForTheDrawToReport) {
    const struct Case {
        const char *what, *body, *rule;
    } cases[] = {
        {"a curve with a weight of 0", "NURBCurve ( 2 2 0 0 0 0 1 0 0 1 0 0 1 1 )",
         "Control point weights must be positive."},
        {"a curve whose knots decrease", "NURBCurve ( 2 2 0 0 0 1 1 0 0 1 0 1 0.5 0 )",
         "Knot vector must be non-decreasing."},
        {"a curve of order 3 with 2 points", "NURBCurve ( 3 2 0 0 0 1 1 0 0 1 0 0 0 1 1 )",
         "NURB Curve has fewer control points than its order."},
        {"a patch whose knots decrease",
         "NURBPatch ( 2 2 2 2 0 0 0 1 1 0 0 1 0 1 0 1 1 1 0 1 0 0 1 1 0 0 2 1 0 )",
         "Knot vector must be non-decreasing."},
        {"a patch with an inner v knot repeated order times",
         "NURBPatch ( 2 2 3 2 0 0 0 1 1 0 0 1 0 1 0 1 1 1 0 1 0 2 0 1 1 2 0 1 0 0 1 1 0 0 0.5 0.5 1 0 )",
         "Knot vector has excessively multiple knots."},
    };
    for (const Case &c : cases) {
        log->Clear();
        const std::vector<TVgObject> roots = Read(TextFile(c.body));
        ASSERT_EQ(roots.size(), 1u) << c.what << ": " << (log->errors.empty() ? "" : log->errors[0].text);
        // This must come before the validator runs, since the validator posts the same code into
        // the same log.
        EXPECT_FALSE(Posted(kVgErrorParameterOutOfRange, "")) << c.what << ": reading checks no data rule";
        const bool curve = ZiGeometry_GetType(roots[0]) == kVgGeometryTypeNURBCurve;
        // The object's data is examined in place, with nothing to empty afterwards. The comparison
        // with kVgSuccess belongs to the patch branch; the curve's answer is used directly as a
        // truth value.
        const bool valid = curve ? ZiNURBCurve_ValidateData((const TVgNURBCurveData *)ZiObject_PeekData(roots[0]))
                                 : ZiNURBPatch_ValidateData((const TVgNURBPatchData *)ZiObject_PeekData(roots[0])) ==
                                       kVgSuccess;
        EXPECT_FALSE(valid) << c.what;
        EXPECT_TRUE(Posted(kVgErrorParameterOutOfRange, c.rule)) << c.what;
    }
}

}  // namespace
