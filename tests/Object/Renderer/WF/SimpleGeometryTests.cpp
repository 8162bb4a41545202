/*
 * Points, lines, polylines, polygons and triangles, drawn straight through
 * the renderer's methods into a recording raster group: which pipe each
 * fill style takes, the colour precedence of the attribute and highlight
 * state, segment colours, culling, regions that are not exposed, and
 * vertices that are not finite.
 */
#include "WireFrameFixture.h"

#include "Object/AttributeSet.h"

#include <math.h>

namespace {

using namespace wftest;

const TVgColorRGB kRed = {1, 0, 0}, kGreen = {0, 1, 0}, kBlue = {0, 0, 1};

// Exact comparison of floats holds here because the expected colours are handed through unchanged
// and not computed.
bool Same(const TVgColorRGB &a, const TVgColorRGB &b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The submit functions are called directly on the bench's private data, so a test sets fill style,
// flags and colours by writing to W(). The recorded calls add up over submits, and a test that
// counts has to clear them itself.
class SimpleGeometryTest : public BenchTest {
protected:
    TVgWireFramePrivate *W() { return bench->W(); }
    std::vector<RasterCall> &Calls() { return RecordedCalls(); }
    std::vector<TVgVertex3D> square = {
        {{10, 10, 0}, nullptr}, {{30, 10, 0}, nullptr}, {{30, 30, 0}, nullptr}, {{10, 30, 0}, nullptr}};
};

// The counts follow from the shapes. A closed polygon of 4 vertices has 4 sides, a polyline of 3
// vertices has 2 segments, and a triangle has 3 sides. In the Points style the vertices count
// instead: 2 for the line and 3 for the polyline.
TEST_F(SimpleGeometryTest, EachFillStyleTakesItsPipe) {
    TVgPolygonData polygon = {4, square.data(), nullptr};
    TVgPointData point = {{5, 5, 0}, nullptr};
    TVgLineData line = {{square[0], square[2]}, nullptr};
    TVgVertex3D chain[3] = {square[0], square[1], square[2]};
    TVgPolyLineData polyLine = {3, chain, nullptr, nullptr};
    TVgTriangleData triangle = {{square[0], square[1], square[2]}, nullptr};
    struct Case {
        uint32_t fillStyle;
        size_t polygonCalls, pointCalls, lineCalls, polyLineCalls, triangleCalls;
        // For style 3 no call but the point's is recorded, so the letter in that row is not
        // compared with anything.
        char kind; /* of every call but the point's */
    } cases[] = {
        {kVgFillStyleFilled, 4, 1, 1, 2, 3, 'l'},
        {kVgFillStyleEdges, 4, 1, 1, 2, 3, 'l'},
        {kVgFillStylePoints, 4, 1, 2, 3, 3, 'p'},
        {3, 0, 1, 0, 0, 0, 'l'}, /* nothing; a point is drawn whatever the style */
    };
    for (const Case &c : cases) {
        // Written straight into the renderer's state, so it holds for every submit below until the
        // next case.
        W()->fillStyle = c.fillStyle;
        /* The calls a submit made, each of the kind given. */
        auto count = [&](TVgStatus status, char kind) {
            // The submit is an argument of this lambda and has therefore already run when the body
            // reads the record. Clearing at the end lets the next submit start from zero.
            EXPECT_EQ(status, kVgSuccess);
            const size_t n = Calls().size();
            for (const RasterCall &call : Calls()) EXPECT_EQ(call.kind, kind) << "fill style " << c.fillStyle;
            Calls().clear();
            return n;
        };
        EXPECT_EQ(count(ZiWFPolygon_Submit(StandInView(), W(), nullptr, &polygon), c.kind), c.polygonCalls);
        EXPECT_EQ(count(ZiWFPoint_Submit(StandInView(), W(), nullptr, &point), 'p'), c.pointCalls);
        EXPECT_EQ(count(ZiWFLine_Submit(StandInView(), W(), nullptr, &line), c.kind), c.lineCalls);
        EXPECT_EQ(count(ZiWFPolyLine_Submit(StandInView(), W(), nullptr, &polyLine), c.kind), c.polyLineCalls);
        EXPECT_EQ(count(ZiWFTriangle_Submit(StandInView(), W(), nullptr, &triangle), c.kind), c.triangleCalls);
    }
}

/* The highlight style's colour when the geometry is highlighted (by its own
 * state, else the current one), else its own colour, else the current. */
TEST_F(SimpleGeometryTest, AGeometrysColourFollowsItsSetAndTheHighlight) {
    // An ownHighlight of 2 stands for a set that says nothing about highlighting, while 0 and 1
    // are real states. In the second row the set's 0 wins over the current 1, so the geometry
    // keeps its red.
    struct Case {
        const char *what;
        bool ownRed;
        uint32_t ownHighlight, current;
        bool style;
        TVgColorRGB expected;
        bool current_color;
    } cases[] = {
        {"highlighted by the state", true, 2, 1, true, kBlue, false},
        {"its set says not highlighted", true, 0, 1, true, kRed, false},
        {"highlighted by its set", true, 1, 0, true, kBlue, false},
        {"highlighted, no style", true, 1, 0, false, kRed, false},
        {"nothing of its own", false, 2, 0, true, kGreen, true},
    };
    W()->diffuseColor = kGreen;
    for (const Case &c : cases) {
        // The bench lives through all cases, so a case without a style has to pass null to remove
        // the one left by the case before.
        TVgObject style = c.style ? Set(&kBlue) : nullptr;
        ZiWFPipeline_UpdateHighlightStyle(StandInView(), W(), &style);
        W()->highlightState = c.current;
        // With neither a colour nor a highlight state there is no set at all, which is how the
        // last row comes down to the current green.
        TVgObject set = c.ownRed || c.ownHighlight != 2 ? Set(c.ownRed ? &kRed : nullptr, c.ownHighlight) : nullptr;
        TVgPolygonData polygon = {4, square.data(), set};
        TVgTriangleData triangle = {{square[0], square[1], square[2]}, set};
        Calls().clear();
        ZiWFPolygon_Submit(StandInView(), W(), nullptr, &polygon);
        ZiWFTriangle_Submit(StandInView(), W(), nullptr, &triangle);
        // Four sides of the polygon and three of the triangle.
        ASSERT_EQ(Calls().size(), 7u) << c.what;
        for (const RasterCall &call : Calls()) {
            EXPECT_TRUE(Same(call.color, c.expected)) << c.what;
            // Comparing addresses tells the current colour itself from a copy that has the same
            // value.
            EXPECT_EQ(call.colorAddress == &W()->diffuseColor, c.current_color) << c.what;
        }
    }
}

/* Segment i in its own set's colour; in the Points style every vertex in
 * the first segment's. */
TEST_F(SimpleGeometryTest, APolylinesSegmentsTakeTheirOwnColours) {
    TVgVertex3D chain[3] = {square[0], square[1], square[2]};
    TVgObject segments[2] = {Set(&kRed), Set(&kGreen)};
    TVgPolyLineData polyLine = {3, chain, segments, nullptr};
    ZiWFPolyLine_Submit(StandInView(), W(), nullptr, &polyLine);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_TRUE(Same(Calls()[0].color, kRed));
    EXPECT_TRUE(Same(Calls()[1].color, kGreen));
    // Three vertices have only two segments, so the points cannot be matched one to one with
    // segment colours. Green must not appear here.
    W()->fillStyle = kVgFillStylePoints;
    Calls().clear();
    ZiWFPolyLine_Submit(StandInView(), W(), nullptr, &polyLine);
    ASSERT_EQ(Calls().size(), 3u);
    for (const RasterCall &call : Calls()) EXPECT_TRUE(Same(call.color, kRed));

    /* A highlighted segment takes the highlight style's colour; without a
     * set of its own a segment keeps the polyline's. */
    W()->fillStyle = kVgFillStyleFilled;
    TVgObject style = Set(&kBlue);
    ZiWFPipeline_UpdateHighlightStyle(StandInView(), W(), &style);
    // The first segment has no set and falls back to the polyline's red. The second has green of
    // its own but is highlighted, so it shows the style's blue.
    TVgObject mixed[2] = {nullptr, Set(&kGreen, 1)};
    TVgPolyLineData highlighted = {3, chain, mixed, Set(&kRed)};
    Calls().clear();
    ZiWFPolyLine_Submit(StandInView(), W(), nullptr, &highlighted);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_TRUE(Same(Calls()[0].color, kRed));
    EXPECT_TRUE(Same(Calls()[1].color, kBlue));

    // Armed only now, after the sets have been made, so that the failure strikes inside the
    // submit. The call with 0 afterwards lifts it again.
    ZiMemory_FailAllocationAfter(1);
    EXPECT_EQ(ZiWFPolyLine_Submit(StandInView(), W(), nullptr, &highlighted), kVgFailure)
        << "the colour list cannot be had";
    ZiMemory_FailAllocationAfter(0);
}

TEST_F(SimpleGeometryTest, ABackFacingFaceIsCulledAfterALineAsBefore) {
    W()->renderInfo.styleFlags = ZcWFStyleFlagCulled;
    // The order 0, 2, 1 gives the sides (20, 20) and (20, 0), whose cross product is -400, so the
    // face is turned away. In the order 0, 1, 2 it would be +400.
    TVgTriangleData back = {{square[0], square[2], square[1]}, nullptr};
    TVgLineData line = {{square[0], square[2]}, nullptr};
    ZiWFTriangle_Submit(StandInView(), W(), nullptr, &back);
    ZiWFLine_Submit(StandInView(), W(), nullptr, &line);
    // The same face once more, to show that the line in between has not changed how a triangle is
    // culled.
    ZiWFTriangle_Submit(StandInView(), W(), nullptr, &back);
    EXPECT_EQ(Calls().size(), 1u) << "the line only";
}

TEST_F(SimpleGeometryTest, ARegionThatIsNotExposedTakesNothingAndRefusesAPoint) {
    // Only the state of the region changes. The two submits report it differently, the point with
    // a failure and the polygon with success, and callers can see that difference.
    W()->renderInfo.drawRegion->clipMaskState = kVgXClipMaskStateHidden;
    TVgPointData point = {{5, 5, 0}, nullptr};
    TVgPolygonData polygon = {4, square.data(), nullptr};
    EXPECT_EQ(ZiWFPoint_Submit(StandInView(), W(), nullptr, &point), kVgFailure);
    EXPECT_EQ(ZiWFPolygon_Submit(StandInView(), W(), nullptr, &polygon), kVgSuccess);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SimpleGeometryTest, VerticesThatAreNotFiniteDrawNothing) {
    // NaN compares false with every number, so a plain range test such as x < 0 does not turn it
    // away.
    const float nan = NAN;
    TVgPointData point = {{nan, 5, 0}, nullptr};
    TVgLineData line = {{{{5, 5, 0}, nullptr}, {{nan, 5, 0}, nullptr}}, nullptr};
    // Only the middle vertex is finite, so no segment of the polyline and no side of the polygon
    // has two usable ends.
    TVgVertex3D chain[3] = {{{nan, nan, nan}, nullptr}, {{5, 5, 0}, nullptr}, {{5, nan, 0}, nullptr}};
    TVgPolyLineData polyLine = {3, chain, nullptr, nullptr};
    TVgPolygonData polygon = {3, chain, nullptr};
    // The record is not cleared between the styles, so the limit at the end applies to both passes
    // together.
    for (uint32_t style : {kVgFillStyleEdges, kVgFillStylePoints}) {
        W()->fillStyle = style;
        ZiWFPoint_Submit(StandInView(), W(), nullptr, &point);
        ZiWFLine_Submit(StandInView(), W(), nullptr, &line);
        ZiWFPolyLine_Submit(StandInView(), W(), nullptr, &polyLine);
        ZiWFPolygon_Submit(StandInView(), W(), nullptr, &polygon);
        for (const RasterCall &call : Calls())
            EXPECT_TRUE(isfinite(call.p0.x) && isfinite(call.p0.y) && isfinite(call.p1.x) && isfinite(call.p1.y))
                << "style " << style;
    }
    const size_t drawn = Calls().size();
    EXPECT_LE(drawn, 2u) << "at most the one finite vertex, in the Points style";
}

}  // namespace
