/*
 * The vertex pipes: outlines, polylines and point lists from local points
 * to the calls of the raster slots, clipped to the region, culled, in their
 * segments' colours, and never handing a slot a point that is not finite or
 * lies outside the region.
 */
#include "WireFrameFixture.h"

#include "Math/Point.h"
#include "Object/AttributeSet.h"

#include <math.h>

namespace {

using namespace wftest;

class PipeTest : public LibraryTest {};

std::vector<TVgPoint3D> Points(std::initializer_list<TVgPoint3D> points) { return points; }

using Pipe = void (*)(TVgWireFramePrivate *, const TVgWFPrimitive *, const void *, uint32_t, uint32_t);

void Draw(PipeBench &bench, Pipe pipe, const std::vector<TVgPoint3D> &points, TVgWFPrimitive *primitive = nullptr) {
    TVgWFPrimitive own = bench.Primitive((uint32_t)points.size());
    if (primitive) {
        primitive->dcPoints = own.dcPoints;
        primitive->clipCodes = own.clipCodes;
    }
    pipe(bench.W(), primitive ? primitive : &own, points.data(), (uint32_t)points.size(), sizeof(TVgPoint3D));
}

bool Near(const TVgRationalPoint4D &p, float x, float y) { return fabsf(p.x - x) < 1e-4f && fabsf(p.y - y) < 1e-4f; }

TEST_F(PipeTest, AnOutlineInsideIsItsEdgesInOrderClosingFromTheLastVertex) {
    PipeBench bench;
    Draw(bench, ZiWFPolyEdgePipe_Draw, Points({{10, 10, 0}, {20, 10, 0}, {15, 20, 0}}));
    const auto &calls = RecordedCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(Near(calls[0].p0, 10, 10) && Near(calls[0].p1, 20, 10));
    EXPECT_TRUE(Near(calls[1].p0, 20, 10) && Near(calls[1].p1, 15, 20));
    EXPECT_TRUE(Near(calls[2].p0, 15, 20) && Near(calls[2].p1, 10, 10)) << "the last from vertex 2 to vertex 0";
    EXPECT_EQ(calls[0].colorAddress, &bench.W()->diffuseColor) << "without a colour of its own";

    RecordedCalls().clear();
    Draw(bench, ZiWFPolyEdgePipe_Draw, Points({{-30, 10, 0}, {-20, 10, 0}, {-25, 20, 0}}));
    EXPECT_TRUE(RecordedCalls().empty()) << "wholly left of the region";

    Draw(bench, ZiWFPolyPointPipe_Draw, Points({{10, 10, 0}, {20, 10, 0}, {15, 20, 0}, {11, 19, 0}}));
    EXPECT_EQ(RecordedCalls().size(), 4u) << "one point per vertex";
    for (const RasterCall &c : RecordedCalls()) EXPECT_EQ(c.kind, 'p');
}

/* A triangle across x = 0: the visible pieces of its edges end on the
 * boundary where the edges cross it, and no piece runs along it. */
TEST_F(PipeTest, AnOutlineAcrossTheRegionsEdgeIsCutThere) {
    PipeBench bench;
    Draw(bench, ZiWFPolyEdgePipe_Draw, Points({{-10, 10, 0}, {30, 10, 0}, {10, 30, 0}}));
    const auto &calls = RecordedCalls();
    ASSERT_EQ(calls.size(), 3u);
    int onBoundary = 0;
    for (const RasterCall &c : calls) {
        EXPECT_FALSE(c.p0.x == 0 && c.p1.x == 0) << "no piece along the boundary";
        onBoundary += (c.p0.x == 0) + (c.p1.x == 0);
        for (const TVgRationalPoint4D &p : {c.p0, c.p1}) EXPECT_GE(p.x, 0);
    }
    EXPECT_EQ(onBoundary, 2);
    /* Where the edges cross x = 0: (0, 10) on the first, (0, 20) on the last. */
    EXPECT_TRUE(Near(calls[0].p0, 0, 10));
    EXPECT_TRUE(Near(calls[2].p1, 0, 20));
}

TEST_F(PipeTest, BackFacesAreCulledByTheOrientationOnlyWhileTheTransformKeepsARank) {
    struct Case {
        uint32_t flags, rank;
        bool counterClockwiseDrawn, clockwiseDrawn;
    } cases[] = {
        {0, 3, true, true},
        {ZcWFStyleFlagCulled, 3, true, false},
        {ZcWFStyleFlagCulled | ZcWFStyleFlagClockwise, 3, false, true},
        {ZcWFStyleFlagCulled, 1, true, true}, /* a transform onto a line culls nothing */
    };
    const auto ccw = Points({{10, 10, 0}, {20, 10, 0}, {15, 20, 0}}),
               cw = Points({{10, 10, 0}, {15, 20, 0}, {20, 10, 0}});
    for (const Case &c : cases) {
        PipeBench bench;
        TVgWFRenderInfo &ri = bench.W()->renderInfo;
        ri.styleFlags = c.flags;
        ri.localToWorldRank = c.rank;
        ri.cameraType = kVgCameraTypeOrthographic;
        ri.localViewVector = {0, 0, 1, 0};
        for (int f = 0; f < 2; ++f) {
            const std::vector<TVgPoint3D> &face = f == 0 ? ccw : cw;
            TVgVector3D n;
            ZiPoint3D_CrossProductTri(&face[0], &face[1], &face[2], &n);
            TVgPlaneEquation plane = {n, 0};
            TVgWFPrimitive primitive = {};
            primitive.flags = ZcWFPrimitiveHasPlane;
            primitive.plane = &plane;
            RecordedCalls().clear();
            Draw(bench, ZiWFPolyEdgePipe_Draw, face, &primitive);
            EXPECT_EQ(!RecordedCalls().empty(), f == 0 ? c.counterClockwiseDrawn : c.clockwiseDrawn)
                << "flags " << c.flags << " rank " << c.rank << (f == 0 ? " ccw" : " cw");
        }
        /* A degenerate normal draws nothing while faces are culled. */
        TVgPlaneEquation flat = {{0, 0, 0}, 0};
        TVgWFPrimitive primitive = {};
        primitive.flags = ZcWFPrimitiveHasPlane;
        primitive.plane = &flat;
        RecordedCalls().clear();
        Draw(bench, ZiWFPolyEdgePipe_Draw, ccw, &primitive);
        EXPECT_EQ(RecordedCalls().empty(), (c.flags & ZcWFStyleFlagCulled) && c.rank >= 2);
    }
}

/* Each piece of a polyline keeps its submitted segment's colour, however
 * the clip renumbers the points. */
TEST_F(PipeTest, APolylineDrawsItsSegmentsInTheirColoursAlsoWhenCut) {
    const TVgColorRGB colors[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    PipeBench bench;
    TVgWFPrimitive primitive = {};
    primitive.colors = colors;
    Draw(bench, ZiWFPolyLinePipe_Draw, Points({{5, 5, 0}, {15, 5, 0}, {15, 15, 0}, {25, 15, 0}}), &primitive);
    const auto &calls = RecordedCalls();
    ASSERT_EQ(calls.size(), 3u) << "no closing segment";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(calls[i].colorAddress, &colors[i]) << "segment " << i;

    /* Segments 0 and 2 leave the region (x max 99) and come back. */
    RecordedCalls().clear();
    Draw(bench, ZiWFPolyLinePipe_Draw, Points({{90, 5, 0}, {110, 5, 0}, {90, 10, 0}, {90, 20, 0}, {120, 30, 0}}),
         &primitive);
    ASSERT_EQ(calls.size(), 4u);
    const int expectedSegment[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].colorAddress, &colors[expectedSegment[i]]) << "piece " << i;
        EXPECT_LE(calls[i].p0.x, 99.0f);
        EXPECT_LE(calls[i].p1.x, 99.0f);
    }
    EXPECT_TRUE(Near(calls[0].p1, 99, 5)) << "segment 0 ends on the boundary";
    EXPECT_TRUE(Near(calls[1].p0, 99, 5.f + 5.f * 11 / 20)) << "segment 1 comes back";

    /* The point pipe draws every vertex in the first colour. */
    RecordedCalls().clear();
    Draw(bench, ZiWFPointPipe_Draw, Points({{5, 5, 0}, {15, 5, 0}, {15, 15, 0}}), &primitive);
    ASSERT_EQ(calls.size(), 3u);
    for (const RasterCall &c : calls) EXPECT_EQ(c.colorAddress, &colors[0]);
}

/* A polyline point that rounds outside the clip bounds stops the polyline,
 * with a report in a fully exposed region. The bounds here end half a pixel
 * into a column, so that a point inside them can round beyond. */
TEST_F(PipeTest, APolylinePointRoundingOutsideTheBoundsStopsThePolylineInAnExposedRegion) {
    for (uint32_t state : {kVgXClipMaskStateUnclipped, kVgXClipMaskStateMasked}) {
        PipeBench bench(20.5f, 20.5f, state);
        DebugCapture debug;
        Draw(bench, ZiWFPolyLinePipe_Draw, Points({{2, 2, 0}, {10, 2, 0}, {20.5f, 2, 0}, {20.5f, 10, 0}}));
        EXPECT_TRUE(RecordedCalls().empty()) << "state " << state;
        EXPECT_EQ(debug.Count("Assertion(0) failed"), state == kVgXClipMaskStateUnclipped ? 1u : 0u);
        /* Cut where it leaves the region, on the bound that rounds outside:
         * a masked region keeps the pieces away from that point. */
        Draw(bench, ZiWFPolyLinePipe_Draw, Points({{2, 2, 0}, {10, 2, 0}, {30, 2, 0}}));
        if (state == kVgXClipMaskStateMasked) {
            ASSERT_EQ(RecordedCalls().size(), 1u);
            EXPECT_TRUE(Near(RecordedCalls()[0].p0, 2, 2) && Near(RecordedCalls()[0].p1, 10, 2));
        } else {
            EXPECT_TRUE(RecordedCalls().empty());
            EXPECT_EQ(debug.Count("Assertion(0) failed"), 2u);
        }
    }
}

/* A vertex that is not a finite point, or whose w is 0, never reaches a
 * slot, in any pipe or clip state. */
TEST_F(PipeTest, NoPipeHandsASlotAPointThatIsNotFiniteOrOutside) {
    const float nan = NAN;
    const std::vector<std::vector<TVgPoint3D>> lists = {
        Points({{nan, 5, 0}}),
        Points({{5, 5, 0}, {nan, 5, 0}}),
        Points({{5, 5, 0}, {15, nan, 0}, {25, 15, 0}, {5, 20, 0}}),
        Points({{5, 5, 0}, {INFINITY, 5, 0}, {25, 15, 0}}),
        Points({{5, 5, 0}, {0, 0, 0}, {25, 15, 0}}), /* w 0 under the matrix below */
    };
    const Pipe pipes[4] = {ZiWFPolyEdgePipe_Draw, ZiWFPolyPointPipe_Draw, ZiWFPolyLinePipe_Draw, ZiWFPointPipe_Draw};
    for (uint32_t state : {kVgXClipMaskStateUnclipped, kVgXClipMaskStateMasked}) {
        for (size_t l = 0; l < lists.size(); ++l) {
            for (Pipe pipe : pipes) {
                PipeBench bench(99, 79, state);
                if (l == 4) { /* w = x / 5 */
                    bench.W()->renderInfo.localToDevice.value[3][3] = 0;
                    bench.W()->renderInfo.localToDevice.value[0][3] = 0.2f;
                }
                Draw(bench, pipe, lists[l]);
                for (const RasterCall &c : RecordedCalls())
                    for (const TVgRationalPoint4D &p : {c.p0, c.p1}) {
                        ASSERT_TRUE(isfinite(p.x) && isfinite(p.y)) << "list " << l;
                        EXPECT_TRUE(trunc(p.x + 0.5) >= 0 && trunc(p.x + 0.5) <= 99) << "list " << l;
                        EXPECT_TRUE(trunc(p.y + 0.5) >= 0 && trunc(p.y + 0.5) <= 79) << "list " << l;
                    }
            }
        }
    }
}

TEST_F(PipeTest, AClipListThatCannotBeAllocatedDrawsNothing) {
    PipeBench bench;
    TVgWFPrimitive primitive = bench.Primitive(3);
    const auto points = Points({{-10, 10, 0}, {30, 10, 0}, {10, 30, 0}});
    ZiMemory_FailAllocationAfter(1);
    ZiWFPolyEdgePipe_Draw(bench.W(), &primitive, points.data(), 3, sizeof(TVgPoint3D));
    ZiMemory_FailAllocationAfter(0);
    EXPECT_TRUE(RecordedCalls().empty());
}

}  // namespace

namespace {

/* A general polygon is the closed outline of each contour, none joined to
 * another, all in the polygon's colour; a contour the arrays cannot be
 * grown for ends the drawing after the ones before it. */
TEST_F(PipeTest, AGeneralPolygonIsAnOutlinePerContour) {
    PipeBench bench;
    TVgVertex3D outer[4] = {
        {{10, 10, 0}, nullptr}, {{50, 10, 0}, nullptr}, {{50, 50, 0}, nullptr}, {{10, 50, 0}, nullptr}};
    TVgVertex3D inner[6] = {{{20, 20, 0}, nullptr}, {{30, 20, 0}, nullptr}, {{25, 30, 0}, nullptr},
                            {{21, 29, 0}, nullptr}, {{20, 25, 0}, nullptr}, {{20, 22, 0}, nullptr}};
    TVgGeneralPolygonContourData contours[2] = {{4, outer}, {6, inner}};
    TVgObject red = ZiAttributeSet_New();
    const TVgColorRGB redColor = {1, 0, 0};
    ZiAttributeSet_Add(red, kVgAttributeTypeDiffuseColor, &redColor);
    TVgGeneralPolygonData data = {2, contours, kVgGeneralPolygonShapeHintComplex, red};
    ASSERT_EQ(ZiWFGeneralPolygon_Submit(StandInView(), bench.W(), nullptr, &data), kVgSuccess);
    const auto &calls = RecordedCalls();
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_TRUE(Near(calls[3].p0, 10, 50) && Near(calls[3].p1, 10, 10)) << "the outer contour closes on itself";
    EXPECT_TRUE(Near(calls[4].p0, 20, 20)) << "the inner one starts anew";
    EXPECT_TRUE(Near(calls[9].p0, 20, 22) && Near(calls[9].p1, 20, 20));
    for (const RasterCall &c : calls) EXPECT_TRUE(c.color.r == 1 && c.color.g == 0) << "the polygon's colour";

    std::vector<TVgVertex3D> ring;
    for (int i = 0; i < 12; ++i) ring.push_back({{30 + 5 * cosf(i * 0.5f), 30 + 5 * sinf(i * 0.5f), 0}, nullptr});
    contours[1] = {12, ring.data()}; /* more vertices than any before */
    RecordedCalls().clear();
    ZiMemory_FailAllocationAfter(1); /* growing for the second contour */
    EXPECT_EQ(ZiWFGeneralPolygon_Submit(StandInView(), bench.W(), nullptr, &data), kVgFailure);
    ZiMemory_FailAllocationAfter(0);
    EXPECT_EQ(RecordedCalls().size(), 4u) << "the first contour stays drawn";
    ZiObject_Dispose(red);
}

}  // namespace
