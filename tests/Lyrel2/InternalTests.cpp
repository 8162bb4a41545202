/*
 * Internals of the interactive renderer, through its static twin: the
 * metahandlers' answers, the debug allocator and memory arrays, the leak
 * report and the assertion reporter, and the fast math against the library
 * functions and a product in double.
 */
#include "LY_Geometry.h"
#include "LY_Memory.h"
#include "LY_Methods.h"
#include "LY_TriMesh.h"

#include "DebugCapture.h"
#include "IOTest.h"
#include "IO/ReadState.h"
#include "IO/WriteState.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string iRead(const char *name) {
    std::ifstream in(name);
    if (!in) return "<none>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Both directions matter: a code answered with NULL by mistake loses a method, and one answered
// without need claims something the renderer does not offer.
TEST(LyrelMetaHandler, AnswersItsCodesAndNothingElse) {
    const TVgXMethodType answered[] = {'newo', 'dlte', 'dupl', 'read', 'trvs', 'rdns', 'rdcl', 'rdst', 'rded',
                                       'rdfl', 'rdsy', 'rdab', 'rdgm', 'rdxu', 'rdsu', 'rdyu', 'rdau', 'irsp',
                                       'irgp', 'irsd', 'irgd', 'irsc', 'irgc', 'irst', 'irgt', 'irsh', 'irgh'};
    for (TVgXMethodType code : answered) EXPECT_NE(LYiRenderer_MetaHandler(code), nullptr) << std::hex << code;
    // The answer carries a number in place of a function pointer, so it is converted back and
    // compared with 1, never called.
    EXPECT_EQ(VgXMethod_ToValue(LYiRenderer_MetaHandler('isin')), 1u) << "'isin' is a value, not a function";
    for (TVgXMethodType code : {'writ', 'attc', 'rdgs', 'rdps', 'rdos'})
        EXPECT_EQ(LYiRenderer_MetaHandler(code), nullptr) << std::hex << code;

    EXPECT_EQ(LYiRenderer_GeometryMetaHandler('box '), nullptr) << "boxes come decomposed";
    EXPECT_NE(LYiRenderer_AttributeUpdateMetaHandler(kVgAttributeTypeHighlightState), nullptr);
    EXPECT_EQ(LYiRenderer_AttributeUpdateMetaHandler(kVgAttributeTypeSurfaceTangent), nullptr);
    for (TVgAttributeType t : {1u, 2u, 3u}) EXPECT_EQ(LYiRenderer_AttributeUpdateMetaHandler((int32_t)t), nullptr);
    EXPECT_NE(LYiRenderer_AttributeUpdateMetaHandler(LYcAttributeType_CSGId), nullptr);
    for (TVgXMethodType code : {'ulwx', 'ulwt'}) EXPECT_NE(LYiRenderer_MatrixUpdateMetaHandler(code), nullptr);
    for (TVgXMethodType code : {'ulwi', 'ulcx', 'ulfx', 'uwfx'})
        EXPECT_EQ(LYiRenderer_MatrixUpdateMetaHandler(code), nullptr);
    for (TVgXMethodType code : {'bckf', 'intp', 'ofdr', 'fist', 'high', 'anti'})
        EXPECT_NE(LYiRenderer_StyleUpdateMetaHandler(code), nullptr);
    EXPECT_EQ(LYiRenderer_StyleUpdateMetaHandler('sbdv'), nullptr);
    for (TVgXMethodType code : {'sush', 'ilsh'}) EXPECT_NE(LYiRenderer_ShaderUpdateMetaHandler(code), nullptr);
}

TEST(LyrelMetaHandler, AMissingNickNameIsAnErrorWithLengthZero) {
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    // The handle is global to the library, so it is kept here and put back before VgExit and the
    // tests that follow.
    HMODULE module = LYgModule;
    LYgModule = NULL; /* a library without its string */
    // Starts at a value the call cannot leave by accident: a 0 afterwards must have been written
    // by it.
    uint32_t length = 99;
    char buffer[8] = "x";
    EXPECT_EQ(LYiRenderer_GetNickNameString(buffer, sizeof buffer, &length), kVgFailure);
    EXPECT_EQ(length, 0u);
    EXPECT_NE(VgError_Get(NULL), 0) << "the missing string is posted";
    LYgModule = module;
    VgExit();
}

/* The debug allocator ------------------------------------------------------------------------ */

class LyrelMemory : public ::testing::Test {
protected:
    void TearDown() override {
        // Switches off a failure that a test asked for but never used up, so it cannot strike in
        // the next test.
        LYiMemory_FailAfter(0);
        EXPECT_EQ(LYiMemory_FirstBlock(), nullptr) << "a test left a block";
    }
    DebugCapture capture;
};

// The body is the size cut down to a multiple of four, plus four: 5 gives 4 + 4 = 8, 13 gives 12 +
// 4 = 16, and 0 still gives 4.
TEST_F(LyrelMemory, BodiesHoldTheSizeRoundedDownToFourAndFourMoreFilledWithGarbage) {
    const uint32_t sizes[][2] = {{0, 4}, {5, 8}, {8, 12}, {13, 16}};
    for (const auto &c : sizes) {
        uint8_t *body = static_cast<uint8_t *>(LYmAlloc(nullptr, c[0]));
        ASSERT_NE(body, nullptr);
        const TLYMemoryBlock *block = LYiMemory_FindBlock(body);
        ASSERT_NE(block, nullptr);
        // The end magic sits directly behind the body, so its distance from the body's start is
        // the real length, while the size field keeps the number asked for.
        EXPECT_EQ(reinterpret_cast<uint8_t *>(block->endMagic) - body, (ptrdiff_t)c[1]) << "size " << c[0];
        EXPECT_EQ(block->size, c[0]);
        EXPECT_EQ((uintptr_t)body % alignof(std::max_align_t), 0u) << "every record fits the body";
        for (uint32_t i = 0; i < c[1] / 4; ++i) {
            uint32_t word;
            memcpy(&word, body + 4 * i, 4);
            EXPECT_EQ(word, LYcMemoryBlock_Garbage);
        }
        // Only the address handed to the caller identifies a block. An address inside its header
        // finds nothing.
        EXPECT_EQ(LYiMemory_FindBlock(block->beginMagic), nullptr) << "the begin magic is no address of the block";
        LYmFree(nullptr, body);
    }
    EXPECT_EQ(capture.Lines().size(), 0u);
}

// Eight bytes asked for give a body of twelve, so bytes 8 to 11 are slack and byte 12 is the first
// of the end magic. The damage is noticed by the next allocation, not by the write.
TEST_F(LyrelMemory, WritingPastTheSlackIsReportedAtTheNextAllocation) {
    uint8_t *body = static_cast<uint8_t *>(LYmAlloc(nullptr, 8));
    body[8] = 1; /* the slack: nothing to report */
    void *other = LYmAlloc(nullptr, 4);
    EXPECT_EQ(capture.Count("endMagic is bogus"), 0u);
    body[12] = 1; /* the end magic */
    void *third = LYmAlloc(nullptr, 4);
    EXPECT_EQ(capture.Count("endMagic is bogus"), 1u);
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_NE(capture.Lines()[0].find("LY_Methods_Memory.cpp:"), std::string::npos) << capture.Lines()[0];
    EXPECT_NE(capture.Lines()[0].find(":Assertion failed ("), std::string::npos) << capture.Lines()[0];
    // The magic is whole again before the frees, so they work on an intact block.
    body[12] = 0x4D; /* put the magic's first byte back */
    LYmFree(nullptr, third);
    LYmFree(nullptr, other);
    LYmFree(nullptr, body);
}

TEST_F(LyrelMemory, WritingBeforeTheBodyIsReportedAtTheNextAllocation) {
    /* bytes before the body: the begin magic next to it, and the block's first byte */
    const ptrdiff_t before[] = {-1, -4, -5, -(ptrdiff_t)LYcMemory_BodyOffset};
    for (ptrdiff_t at : before) {
        uint8_t *body = static_cast<uint8_t *>(LYmAlloc(nullptr, 8));
        const uint8_t kept = body[at];
        // The complement differs from the old byte whatever that was, so the block is certain to
        // be damaged.
        body[at] = (uint8_t)~kept;
        void *other = LYmAlloc(nullptr, 4);
        EXPECT_EQ(capture.Count("beginMagic is bogus"), 1u) << "a byte at " << at;
        body[at] = kept;
        LYmFree(nullptr, other);
        LYmFree(nullptr, body);
        // One line in all: the report came from the allocation, and neither of the two frees added
        // another after the repair.
        EXPECT_EQ(capture.Lines().size(), 1u) << "a byte at " << at << ": put right, the block is not reported again";
        capture.Clear();
    }
}

TEST_F(LyrelMemory, AReallocatedBlockKeepsThePlaceOfItsFirstAllocationAndItsBytes) {
    // Calls the function behind the macro, so that the file and line to be remembered are known
    // values.
    uint8_t *body = static_cast<uint8_t *>(LYiMemory_Alloc("first.cpp", 11, nullptr, 6));
    memcpy(body, "abcdef", 6);
    uint8_t *grown = static_cast<uint8_t *>(LYiMemory_Realloc("second.cpp", 22, nullptr, body, 40));
    ASSERT_NE(grown, nullptr);
    const TLYMemoryBlock *block = LYiMemory_FindBlock(grown);
    EXPECT_STREQ(block->file, "first.cpp");
    EXPECT_EQ(block->line, 11);
    EXPECT_EQ(block->size, 40u);
    EXPECT_EQ(memcmp(grown, "abcdef", 6), 0);
    // The next allocation fails and later ones work again, as the array test below relies on when
    // it repeats a growth that has just failed.
    LYiMemory_FailAfter(1);
    // The result is compared and not stored in grown, because the NULL would lose the only address
    // of a block that is still alive.
    EXPECT_EQ(LYiMemory_Realloc("third.cpp", 33, nullptr, grown, 80), nullptr);
    EXPECT_EQ(LYiMemory_FindBlock(grown), block) << "a failed reallocation leaves the block";
    LYmFree(nullptr, grown);
}

TEST_F(LyrelMemory, FreeingAnAddressOfNoBlockIsReportedAndTouchesNothing) {
    int local = 0;
    void *body = LYmAlloc(nullptr, 16);
    LYmFree(nullptr, &local);
    EXPECT_EQ(capture.Count("This is not a valid Lyrel memory block"), 1u);
    // Reallocation refuses a foreign address as freeing does, with a report and NULL, so no new
    // block appears either.
    EXPECT_EQ(LYiMemory_Realloc(__FILE__, __LINE__, nullptr, &local, 8), nullptr);
    EXPECT_EQ(capture.Count("This is not a valid Lyrel memory block"), 2u);
    EXPECT_NE(LYiMemory_FindBlock(body), nullptr);
    LYmFree(nullptr, body);
}

TEST_F(LyrelMemory, ArraysGrowOnlyAndFreeingEmptiesThem) {
    TLYMemoryArray a;
    // Elements of 12 bytes and a count of 0: the array is valid but has no memory until it first
    // grows.
    ASSERT_EQ(LYmArrayInit(nullptr, &a, 12, 0), 1);
    EXPECT_EQ(a.data, nullptr);
    ASSERT_EQ(LYmArrayGrow(nullptr, &a, 10), 1);
    EXPECT_EQ(a.numElemsAlloced, 10u);
    // The count in use belongs to the caller and is set by hand here. The growths below must leave
    // it at 7.
    a.numElemsUsed = 7;
    void *data = a.data;
    ASSERT_EQ(LYmArrayGrow(nullptr, &a, 4), 1);
    EXPECT_EQ(a.numElemsAlloced, 10u) << "a smaller count changes nothing";
    EXPECT_EQ(a.data, data);
    LYiMemory_FailAfter(1);
    EXPECT_EQ(LYmArrayGrow(nullptr, &a, 20), 0);
    EXPECT_EQ(a.numElemsAlloced, 10u) << "a failed growth leaves the array";
    EXPECT_EQ(a.data, data);
    // The same request works once the forced failure is spent, which shows that the failed attempt
    // left the array fit for use.
    ASSERT_EQ(LYmArrayGrow(nullptr, &a, 20), 1);
    EXPECT_EQ(a.numElemsUsed, 7u) << "growing never changes the count in use";
    LYmArrayFree(nullptr, &a);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.numElemsAlloced, 0u);
    EXPECT_EQ(a.numElemsUsed, 0u);
    TLYMemoryArray b;
    LYiMemory_FailAfter(1);
    EXPECT_EQ(LYmArrayInit(nullptr, &b, 4, 3), 0);
    // A failed init leaves a count of 0 and no block, so b needs no free. The fixture's check for
    // leftover blocks would show otherwise.
    EXPECT_EQ(b.numElemsAlloced, 0u);
}

TEST_F(LyrelMemory, TheLeakReportNamesCountersThatDoNotBalanceAndBlocksLeft) {
    // The counters are global and real objects change them too, so they are saved here and put
    // back at the end.
    const TLYInstanceCounters saved = LYgInstanceCounters;
    (void)remove("LY_MemLeak.txt");
    LYgInstanceCounters = {3, 3, 0};
    LYiMemory_ReportLeaks();
    EXPECT_EQ(iRead("LY_MemLeak.txt"), "<none>") << "balanced counters and no block: no file";

    // Created and deleted agree, yet the one failed instance upsets the balance, so the counters
    // are written out.
    LYgInstanceCounters = {1, 1, 1};
    LYiMemory_ReportLeaks();
    EXPECT_EQ(iRead("LY_MemLeak.txt"),
              "num instanced created = 1\nnum instanced deleted = 1\nnum instanced failed = 1\n");

    // The counters balance again, which leaves the block as the only thing to report. The exact
    // comparison below therefore also proves that the counter lines of the last report are gone.
    LYgInstanceCounters = {2, 2, 0};
    void *body = LYiMemory_Alloc("Leaky.cpp", 42, nullptr, 24);
    LYiMemory_ReportLeaks();
    EXPECT_EQ(iRead("LY_MemLeak.txt"), "Memory leak; FILE Leaky.cpp, LINE 42, SIZE 24\n")
        << "an earlier report is replaced";
    LYmFree(nullptr, body);
    (void)remove("LY_MemLeak.txt");
    LYgInstanceCounters = saved;
}

TEST_F(LyrelMemory, AssertionsGoToTheLogFileWhenItIsOn) {
    (void)remove("LyrelError");
    LYmAssertText(false, "first");
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].find("InternalTests.cpp:"), std::string::npos);
    // The expected ending is 26 characters long, newline included. What stands before it, the file
    // and the line number, varies and is checked separately.
    EXPECT_EQ(capture.Lines()[0].substr(capture.Lines()[0].size() - 26), ":Assertion failed (first)\n");
    LYiAssert_SetLogToFile(1);
    LYmAssertText(false, "second");
    // Switched off again at once, as the capture that the other tests depend on sees nothing while
    // the log file is on.
    LYiAssert_SetLogToFile(0);
    EXPECT_EQ(capture.Lines().size(), 1u) << "nothing more on the debugger output";
    const std::string log = iRead("LyrelError");
    EXPECT_NE(log.find(":Assertion failed (second)\n"), std::string::npos) << log;
    // Only a forward slash separates directories here. The backslash in the middle of the first
    // path plays no part, and the second path has no slash, so it comes back whole.
    EXPECT_EQ(LYiAssert_BaseName("a/b\\c/d.cpp"), std::string("d.cpp"));
    EXPECT_EQ(LYiAssert_BaseName("x\\y.cpp"), std::string("x\\y.cpp")) << "backslashes stay";
}

/* Checks on a private record whose work arrays were never grown report
 * "file:line:Assertion failed (expression)" with the expression as the
 * check is known, and the routines go on (over no points, so nothing is
 * written). */
TEST_F(LyrelMemory, ChecksReportTheTextsTheyAreKnownBy) {
    std::unique_ptr<TLYRendererPrivate> d(new TLYRendererPrivate());
    TVgPoint3D points[1] = {{0, 0, 0}};
    TVgParam2D uv[1] = {{0, 0}};
    TVgTriMeshAttributeData uvArray = {kVgAttributeTypeSurfaceUV, uv, nullptr};
    TVgTriMeshData mesh = {};
    mesh.numPoints = 1;
    mesh.points = points;
    mesh.numVertexAttributeTypes = 1;
    mesh.vertexAttributeTypes = &uvArray;
    d->renderData.geomData.triMeshData = &mesh;
    // Builds the expression text of the check for one work array. The name goes in twice, once for
    // the NULL test and once for the garbage test, so a renamed array changes the text expected
    // here.
    auto array = [](const std::string &name) {
        const std::string data = "pLyrelData->renderData.workData." + name + ".data";
        return "(unsigned long)" + data + " != NULL && (unsigned long)" + data + " != LYcMemoryBlock_Garbage";
    };
    // The call that should trip a check, the source file the report should name, and the
    // expression it should quote.
    struct Case {
        std::function<void()> call;
        const char *file;
        std::string text;
    };
    const Case cases[] = {
        {[&] { LYiVertex_ComputeUV(d.get(), 0, 0); }, "LY_Methods_TM_Vertex.cpp", array("kyvexVTextureArray[0]")},
        {[&] { LYiVertex_ComputeUVRemap(d.get(), 0, 0); }, "LY_Methods_TM_Vertex.cpp", array("remap_VertexArray")},
        {[&] { LYiTM_Vertex_PointsToWorld(d.get(), 0, 0); }, "LY_Methods_TM_Vertex.cpp", array("world_VertexArray")},
        {[&] {
             TLYOmniVertex v = {};
             LYiLineClip_ClipAndDraw(d.get(), nullptr, &v);
         },
         "LY_Methods_Geom_Line_Clip.cpp",
         "(unsigned long)pOmniVertex0 != NULL && (unsigned long)pOmniVertex0 != LYcMemoryBlock_Garbage"},
        {[&] {
             TLYOmniVertex v = {};
             v.clipCoord.w = 1;
             LYrPolygon_Render_AssignUV(&v, nullptr, 0.5f, 0.5f);
         },
         "LY_Methods_Geom_Polygon.cpp", "\"LYrPolygon_Render_AssignUV()\" && pLYTextureMap"},
    };
    for (const Case &c : cases) {
        capture.Clear();
        c.call();
        ASSERT_EQ(capture.Lines().size(), 1u) << c.text;
        // The line number may be any digits, so edits to the sources do not break the test. The
        // group is greedy and runs to the last parenthesis before the newline, which keeps the
        // parentheses inside the expression.
        const std::regex line(std::string("^") + c.file + ":[0-9]+:Assertion failed \\((.*)\\)\n$");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(capture.Lines()[0], m, line)) << capture.Lines()[0];
        EXPECT_EQ(m[1].str(), c.text);
    }
}

/* Fast math -------------------------------------------------------------------------------------- */

TEST(LyrelFastMath, TheTablesAndTheNamedValues) {
    // Both tables have 1024 entries, one for each step of 1/1024 between two powers of two. An
    // entry is the exact value times 1024, off by at most one half.
    const uint16_t *log2Table = LYiFastMath_Log2Table();
    const uint16_t *exp2Table = LYiFastMath_Exp2Table();
    EXPECT_EQ(log2Table[0], 0);
    EXPECT_EQ(log2Table[1023], 1023);
    EXPECT_EQ(exp2Table[0], 0);
    // The exact value is about 1022.6, so the 1023 here comes from rounding, while the last
    // logarithm, about 1023.3, is rounded down to the same number.
    EXPECT_EQ(exp2Table[1023], 1023);
    for (int i = 0; i < 1024; ++i) {
        ASSERT_LE(fabs(log2Table[i] - 1024.0 * log2(1.0 + i / 1024.0)), 0.5) << i;
        ASSERT_LE(fabs(exp2Table[i] - 1024.0 * (exp2(i / 1024.0) - 1.0)), 0.5) << i;
    }
    struct PowCase {
        // The results are compared exactly, approximation included: 0.9^4 is 0.6561, but the
        // table-based result is 671/1024 = 0.6552734375. A base above 1 gives 1, as 3^0.1 shows,
        // and a negative base with exponent 2 gives the same as its positive twin.
        float x, e, expected;
    } pows[] = {{0.5f, 2, 0.25f}, {0.5f, 4, 0.0625f}, {0.25f, 0.5f, 0.5f}, {0.9f, 4, 0.6552734375f},
                {1.0f, 7, 1.0f},  {3.0f, 0.1f, 1.0f}, {0.0f, 1, 0.0f},     {-0.5f, 2, 0.25f}};
    for (const PowCase &c : pows) EXPECT_EQ(LYiFastMath_Pow(nullptr, c.x, c.e), c.expected) << c.x << "^" << c.e;
    /* small bases and large exponents underflow to 0; NaN gives 0; a huge power stays finite */
    const PowCase underflows[] = {{1e-4f, 200, 0}, {0.01f, 500, 0}, {0.5f, 1e7f, 0},
                                  {0.5f, NAN, 0},  {NAN, 2, 0},     {1e-30f, 1e30f, 0}};
    for (const PowCase &c : underflows) EXPECT_EQ(LYiFastMath_Pow(nullptr, c.x, c.e), 0.0f) << c.x << "^" << c.e;
    for (float e : {-200.0f, -1e7f, -INFINITY}) {
        // The true value is far beyond the range of float, or infinite. The result has to stop
        // short of infinity, close to the largest float of about 3.4e38.
        const float huge = LYiFastMath_Pow(nullptr, 1e-4f, e);
        EXPECT_TRUE(isfinite(huge) && huge > 1e38f) << "1e-4^" << e << " = " << huge;
    }
    struct InvSqrtCase {
        // Exact again: the inverse root of 2 is 0.70711 and comes out as 724/1024 = 0.70703125.
        float x, expected;
    } roots[] = {{4, 0.5f}, {1, 1.0f}, {2, 0.70703125f}, {100, 0.10003662109375f}};
    for (const InvSqrtCase &c : roots) EXPECT_EQ(LYiFastMath_InvSqrt(nullptr, c.x), c.expected) << c.x;
    const float zero = LYiFastMath_InvSqrt(nullptr, 0.0f);
    EXPECT_TRUE(isfinite(zero));
    // Zero has no inverse root, so a large finite number stands in: 1.4140625 * 2^63 is about the
    // inverse root of 2^-127.
    EXPECT_EQ(zero, ldexpf(1.4140625f, 63));
    // The argument counts in steps of 1/1024, so this is one step below an exponent of -127, where
    // the result becomes 0.
    EXPECT_EQ(LYiFastMath_Exp2(-127 * 1024 - 1), 0.0f);
}

/* The colour clamps give 0 for a NaN, whatever its sign bit, so no NaN
 * reaches an engine vertex. */
TEST(LyrelClamps, NaNGivesZeroInEveryClamp) {
    // A NaN fails every ordered comparison, so a clamp gets this right only if its tests are
    // written so that failing them leads to 0. Turning a comparison round can let the NaN through.
    const float nans[] = {NAN, -NAN};
    for (float n : nans) {
        EXPECT_EQ(LYiClamp01(n), 0.0f);
        EXPECT_EQ(LYiAtMostOne(n), 0.0f);
        EXPECT_EQ(LYiVertex_ClampComponent(n), 0.0f);
    }
    struct Case {
        // The two clamps differ at the top: the first allows 1, the second stops at 0.99999, for
        // infinity as well.
        float in, clamp01, clampComponent;
    } cases[] = {
        {-0.5f, 0, 0}, {0.25f, 0.25f, 0.25f}, {1.0f, 1.0f, 0.99999f}, {INFINITY, 1.0f, 0.99999f}, {-INFINITY, 0, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(LYiClamp01(c.in), c.clamp01) << c.in;
        EXPECT_EQ(LYiVertex_ClampComponent(c.in), c.clampComponent) << c.in;
    }
}

/* The engine's triangle records of a run, eight or four at a time (in
 * each width of lanes) and one by one after: each record holds its
 * triangle's indices and the back-facing flag where `away` is not 0, for
 * every length of run, and nothing past the run is written. */
TEST(LyrelTriangleRecords, HoldTheIndicesAndTheFlagOfEachTriangleOfTheRun) {
    // The seed is fixed, so a failure repeats with the same indices and flags.
    std::mt19937 random(11);
    for (int lanes : {4, 8}) {
        // A width that cannot be chosen here is skipped, not counted as a failure.
        if (!LYiTM_ChooseLanes(lanes)) continue;
        // Lengths from 0 to 29 meet every remainder after groups of four or eight, and the empty
        // run. With eight lanes, 29 is three groups and five single triangles.
        for (uint32_t n = 0; n <= 29; ++n) {
            std::vector<TVgTriMeshTriangleData> in(n);
            std::vector<uint8_t> away(n);
            for (uint32_t t = 0; t < n; ++t) {
                for (uint32_t &index : in[t].pointIndices) index = (uint32_t)random();
                away[t] = (uint8_t)(random() % 3); /* any value but 0 faces away */
            }
            // One record more than the run, filled with a pattern, stands behind it as a guard.
            // For a run of 0 it is the only record.
            std::vector<TKyIndexedTriangle> out(n + 1, TKyIndexedTriangle{0xA5A5A5A5u, {1, 2, 3}});
            LYiTM_IndexedTriangles(in.data(), away.data(), n, out.data());
            for (uint32_t t = 0; t < n; ++t) {
                EXPECT_EQ(out[t].triangleFlags, away[t] ? (uint32_t)kKyTriangleFlagBackFacing : 0u)
                    << lanes << " lanes, " << n << ": " << t;
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(out[t].vertices[k], in[t].pointIndices[k]) << lanes << " lanes, " << n << ": " << t;
            }
            EXPECT_EQ(out[n].triangleFlags, 0xA5A5A5A5u) << n;
            EXPECT_EQ(out[n].vertices[2], 3u) << n;
        }
    }
    // The loop leaves the last width it chose in force, so 0 is asked for at the end in its place,
    // and that request must be accepted.
    ASSERT_TRUE(LYiTM_ChooseLanes(0));
}

TEST(LyrelFastMath, PowAndInvSqrtStayWithinTheirTenBitsOfTheLibrary) {
    std::mt19937 random(5);
    // Bases stay between 0 and 1 and exponents are not negative, which keeps the results in 0..1.
    // The clamped cases outside these ranges are tested with the named values above.
    std::uniform_real_distribution<float> base(0.001f, 0.999f), exponent(0.0f, 60.0f), value(1e-6f, 1e6f);
    for (int i = 0; i < 2000; ++i) {
        const float x = base(random), e = exponent(random), v = value(random);
        const double exact = pow((double)x, (double)e);
        /* the logarithm good to about 2/1024 (times e), e in steps of 1/1024, the
         * product cut to 1/1024, and 10 bits of the result's mantissa */
        const double tolerance = exact * (0.7 * (2.0 * e + fabs(log2((double)x)) + 3.0) / 1024.0 + 0.002) + 1e-30;
        // For 0.5^2 the tolerance is 0.25 * (0.7 * (4 + 1 + 3) / 1024 + 0.002), about 0.0019. It
        // grows with the exponent, because an error in the logarithm is multiplied by it.
        ASSERT_NEAR(LYiFastMath_Pow(nullptr, x, e), exact, tolerance) << x << "^" << e;
        const double root = 1.0 / sqrt((double)v);
        // The error allowed is relative, a quarter of a percent: for 100 the root 0.1 may be off
        // by 0.00025.
        ASSERT_NEAR(LYiFastMath_InvSqrt(nullptr, v), root, root * 0.0025) << v;
    }
}

TEST(LyrelFastMath, TheMatrixProductEqualsOneInDoubleAndMayOverwriteEitherFactor) {
    std::mt19937 random(9);
    std::uniform_real_distribution<float> element(-4, 4);
    for (int n = 0; n < 50; ++n) {
        TVgMatrix4x4 a, b;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                a.value[i][j] = element(random);
                b.value[i][j] = element(random);
            }
        double exact[4][4];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                exact[i][j] = 0;
                for (int k = 0; k < 4; ++k) exact[i][j] += (double)a.value[i][k] * b.value[k][j];
            }
        // Each call gets its own copy to overwrite, so the other one still sees both factors
        // unchanged.
        TVgMatrix4x4 intoA = a, intoB = b;
        // The result lies over the first factor here and over the second in the next call. A
        // product that stored elements while still reading its inputs would go wrong in at least
        // one of them.
        LYiFastMath_MatrixMultiply(&intoA, &b, &intoA);
        LYiFastMath_MatrixMultiply(&a, &intoB, &intoB);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                ASSERT_NEAR(intoA.value[i][j], exact[i][j], 1e-4) << i << j;
                // Exact equality, unlike the tolerance against double: where the result is stored
                // must not change a single bit.
                ASSERT_EQ(intoA.value[i][j], intoB.value[i][j]);
            }
    }
}

/* The CSG id attribute's file methods, on a bare file in each encoding:
 * what the write method gives back through the read method, the older
 * class read into the current one, and a container that takes no
 * attribute left with the value still unread. */
/* A bare file with the read or write state that the exported primitives
 * ask of a file method's file. */
class MethodFile : public PrimitiveFile {
public:
    // The contents decide the direction: with bytes the file is set up for reading, without them
    // for writing. The pointer turns into the reading flag that the destructor uses later.
    MethodFile(uint32_t form, const Bytes *contents = nullptr) : PrimitiveFile(form, contents), reading(contents) {
        if (!Ready()) return;
        // No open call is made on this file, so the flag is set by hand before the state is
        // created, and the destructor clears it after the state is gone.
        f->isOpen = 1;
        ready = (reading ? ZiFile_BeginRead(file) : ZiFile_NewWriteState(file)) == kVgSuccess;
    }
    // Takes down the state that matches the direction. This runs before the base class destructor,
    // so the file still exists at this point.
    ~MethodFile() {
        if (!Ready()) return;
        if (reading)
            ZiFile_EndRead(file);
        else
            ZiFile_DisposeWriteState(file);
        f->isOpen = 0;
    }
    bool reading, ready = false;
};

class LyrelFileClassTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // Needs the library running, hence the base setup first. A result of 1 means that every
        // class was registered, which the tests below build on.
        ASSERT_EQ(LYiFileElements_Register(), 1);
    }
    // Calls the class's read method directly, as a reader would for an element that belongs to the
    // container. A class without one gives a failure instead of a call through NULL.
    static TVgStatus ReadData(int fileClass, TVgObject container, TVgObject file) {
        auto read = (TVgXObjectReadDataMethod)VgXObjectClass_GetMethod(LYgFileClasses[fileClass], 'rddt');
        if (read == nullptr) return kVgFailure;
        return read(container, file);
    }
};

TEST_F(LyrelFileClassTest, TheCSGIdRoundTripsAndTheOlderIdIsReadAsTheCurrentOne) {
    for (TVgXObjectClass c : LYgFileClasses) ASSERT_NE(c, nullptr);
    for (int attribute : {LYcFileClass_CSGId, LYcFileClass_OldCSGId})
        EXPECT_EQ(VgXMethod_ToValue(VgXObjectClass_GetMethod(LYgFileClasses[attribute], 'inht')), 1u)
            << "inherited from parent to child";
    for (int old : {LYcFileClass_OldCSGId, LYcFileClass_OldPreferences, LYcFileClass_OldCSGEquation,
                    LYcFileClass_OldDoubleBufferBypass})
        EXPECT_EQ(VgXObjectClass_GetMethod(LYgFileClasses[old], 'writ'), nullptr) << "older classes are never written";

    // The method is looked up in the class as registered, so the test also covers its metahandler.
    // Both readers get what this one method wrote.
    auto write = (TVgXObjectWriteMethod)VgXObjectClass_GetMethod(LYgFileClasses[LYcFileClass_CSGId], 'writ');
    ASSERT_NE(write, nullptr);
    for (uint32_t form : {kHost, kText, kSwapped})
        for (int reader : {LYcFileClass_CSGId, LYcFileClass_OldCSGId}) {
            // The top bit is set and the bytes are not symmetric, so a value squeezed through a
            // signed type or read in the wrong byte order would not come back the same.
            const uint32_t id = 0x80000007u;
            Bytes bytes;
            {
                // The writing file lives only in this inner block and is gone before the reading
                // one is made. Just the finished bytes pass from one to the other.
                MethodFile out(form);
                ASSERT_TRUE(out.ready);
                ASSERT_EQ(write(&id, out.file), kVgSuccess);
                bytes = out.Finish();
            }
            MethodFile in(form, &bytes);
            ASSERT_TRUE(in.ready);
            TVgObject set = Own(VgAttributeSet_New());
            ASSERT_EQ(ReadData(reader, set, in.file), kVgSuccess) << FormName(form);
            // Starts different from the id, so a Get that stores nothing cannot pass.
            uint32_t got = 0;
            EXPECT_EQ(VgAttributeSet_Get(set, LYcAttributeType_CSGId, &got), kVgSuccess) << FormName(form);
            EXPECT_EQ(got, id) << FormName(form) << " through class " << reader;
        }
}

TEST_F(LyrelFileClassTest, ACSGIdForAContainerThatIsNeitherSetNorShapeIsNotRead) {
    // The trailing space ends the number in the text form, so it can be read as a complete value.
    const Bytes bytes = ToBytes("12 ");
    MethodFile in(kText, &bytes);
    ASSERT_TRUE(in.ready);
    TVgObject string = Own(VgCString_New("not a set"));
    // The container has to be judged before the number is read. In the other order the value would
    // be used up, and the read below would find nothing.
    EXPECT_EQ(ReadData(LYcFileClass_CSGId, string, in.file), kVgFailure);
    uint32_t next = 0;
    EXPECT_EQ(VgUns32_Read(&next, in.file), kVgSuccess);
    EXPECT_EQ(next, 12u) << "the value is left for whoever reads next";
}

TEST_F(LyrelFileClassTest, RegistrationStopsAtTheFirstClassThatCannotBeRegistered) {
    // The setup has already registered these types, so the second attempt is refused at the first
    // class.
    EXPECT_EQ(LYiFileElements_Register(), 0) << "the types are taken";
    // The refused class is stored as NULL over the one registered in the setup, so after a failed
    // registration the table no longer holds usable classes.
    EXPECT_EQ(LYgFileClasses[LYcFileClass_CSGId], nullptr);
    EXPECT_EQ(LYgFileClasses[LYcFileClass_Preferences], nullptr) << "nothing after the first refusal is tried";
}

}  // namespace
