/*
 * Points, lines, polylines and polygons through the interactive renderer,
 * on the recording engine: what each fill style hands the engine, segments
 * cut at the view volume, colours by the attribute precedence and the
 * highlight style, and a lit point facing the eye.
 */
#include "LyrelScene.h"

#include <math.h>

namespace {

using RecordingEngine::Of;
using RecordingEngine::Triangles;

class LyrelPointLineTest : public LyrelTest {
protected:
    // Makes a set holding one attribute, read through an untyped pointer, so the value's type must
    // be the one the attribute calls for. The set is registered with Own(), and the caller may add
    // more to it.
    TVgObject Set(TVgAttributeType type, const void *value) {
        TVgObject set = Own(VgAttributeSet_New());
        EXPECT_EQ(VgAttributeSet_Add(set, type, value), kVgSuccess);
        return set;
    }
};

TEST_F(LyrelPointLineTest, APolylineIsOneLineASegmentOrTwoPointsASegment) {
    MakeView(32, 32, true);
    TVgVertex3D vertices[3] = {{{-1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}, {{1, 0, 0}, nullptr}};
    TVgPolyLineData polyLine = {3, vertices, nullptr, nullptr};
    // Both forms go into one frame. The style is submitted between them and so changes the second
    // polyline, while the first is drawn with the default.
    ASSERT_EQ(Frame([&] {
                  VgPolyLine_Submit(&polyLine, view);
                  VgFillStyle_Submit(kVgFillStylePoints, view);
                  VgPolyLine_Submit(&polyLine, view);
              }),
              kVgViewStatusDone);
    std::vector<RecordingEngine::Event> lines = Of("line"), points = Of("point");
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(points.size(), 4u) << "the inner vertex twice";
    // Segment i joins vertex i to vertex i + 1, and the recorded ends must keep that direction.
    const int ends[2][2] = {{0, 1}, {1, 2}};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k) {
            const DevicePoint p = Project(vertices[ends[i][k]].point);
            EXPECT_NEAR(lines[i].vertices[k].x, p.x, 2e-3);
            EXPECT_NEAR(lines[i].vertices[k].y, p.y, 2e-3);
        }
    // The four points come as 0, 1, 1, 2: the middle vertex is the end of the first segment and
    // then the start of the second.
    EXPECT_NEAR(points[1].vertices[0].x, Project(vertices[1].point).x, 2e-3);
    EXPECT_NEAR(points[2].vertices[0].x, Project(vertices[1].point).x, 2e-3);
}

TEST_F(LyrelPointLineTest, ASegmentLeavingTheVolumeEndsOnItsBoundary) {
    MakeView(32, 32, true);
    // The first end is in the middle of the view and the second far below it, so a single plane
    // cuts the segment.
    TVgLineData line = {{{{0, 0, 0}, nullptr}, {{0, -40, 0}, nullptr}}, nullptr};
    ASSERT_EQ(Frame([&] {
                  VgLine_Submit(&line, view);
                  VgFillStyle_Submit(kVgFillStylePoints, view);
                  VgLine_Submit(&line, view);
              }),
              kVgViewStatusDone);
    std::vector<RecordingEngine::Event> lines = Of("line"), points = Of("point");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].vertices[0].y, Project(line.vertices[0].point).y, 2e-3) << "from the inside end";
    // Compared exactly, unlike the inside end: the cut end must sit on the boundary value itself,
    // which for a height of 32 is 31.99.
    EXPECT_EQ(lines[0].vertices[1].y, (float)(31.99)) << "to the bottom plane exactly: height - 0.01";
    EXPECT_EQ(points.size(), 1u) << "only the inside end as a point";

    // Events pile up from frame to frame. Without clearing, the point of the first frame would be
    // found again below.
    RecordingEngine::Events().clear();
    const TVgPointData outside = {{0, 0, 20}, nullptr};
    // A point that is culled is still a successful submit, so the status can't show it and the
    // empty event list has to.
    ASSERT_EQ(Frame([&] { EXPECT_EQ(VgPoint_Submit(&outside, view), kVgSuccess); }), kVgViewStatusDone);
    EXPECT_TRUE(Of("point").empty()) << "a point behind the eye";
}

TEST_F(LyrelPointLineTest, UnlitSegmentsCarryTheirDiffuseColourAndTheTransparencyAsAlpha) {
    MakeView(32, 32, true);
    const TVgColorRGB red = {1, 0, 0}, green = {0, 1, 0}, transparency = {0, 0, 1};
    TVgObject vertexSet = Set(kVgAttributeTypeDiffuseColor, &green);
    TVgObject segmentSet = Set(kVgAttributeTypeDiffuseColor, &red);
    VgAttributeSet_Add(segmentSet, kVgAttributeTypeTransparencyColor, &transparency);
    // The first vertex has a colour of its own and the second has none, which shows both the
    // override and the fallback to the segment's set in one line.
    TVgVertex3D vertices[2] = {{{-1, 0, 0}, vertexSet}, {{1, 0, 0}, nullptr}};
    TVgObject segments[1] = {segmentSet};
    TVgPolyLineData polyLine = {2, vertices, segments, nullptr};
    // With no interpolation the segment's red holds at both ends, so the first vertex has green 0.
    // Per vertex its own set wins and green is 1.
    struct Case {
        TVgInterpolationStyle interpolation;
        float firstGreen;
    } cases[] = {{kVgInterpolationStyleNone, 0.0f}, {kVgInterpolationStyleVertex, 1.0f}};
    for (const Case &c : cases) {
        RecordingEngine::Events().clear();
        ASSERT_EQ(Frame([&] {
                      VgInterpolationStyle_Submit(c.interpolation, view);
                      VgPolyLine_Submit(&polyLine, view);
                  }),
                  kVgViewStatusDone);
        std::vector<RecordingEngine::Event> lines = Of("line");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].vertices[0].g, c.firstGreen) << "the vertex's colour only per vertex";
        EXPECT_EQ(lines[0].vertices[1].r, 1.0f) << "the segment's colour";
        EXPECT_FLOAT_EQ(lines[0].vertices[1].a, 0.34f) << "alpha is the luminance, blending or not";
    }
}

TEST_F(LyrelPointLineTest, ALitPointFacesTheEye) {
    MakeView(32, 32, true);
    // Equal parts sideways and down put the light 45 degrees off the line to the eye. The length
    // isn't 1, so the expected value holds only if the direction is normalized on the way.
    const TVgVector3D direction = {-1, 0, -1};
    AddDirectional(direction, 1.0f, {1, 1, 1});
    TVgObject lambert = Own(VgLambertIllumination_New());
    const TVgPointData point = {{0, 0, 0}, nullptr};
    ASSERT_EQ(Frame([&] {
                  VgShader_Submit(lambert, view);
                  VgPoint_Submit(&point, view);
              }),
              kVgViewStatusDone);
    std::vector<RecordingEngine::Event> points = Of("point");
    ASSERT_EQ(points.size(), 1u);
    // 0.5 x 0.7071 is about 0.354. The point carries no normal, so this value comes out only if
    // one towards the eye is supplied for it.
    const double expected = 0.5 * cos(M_PI / 4); /* default grey, the eye straight above, the light at 45 degrees */
    EXPECT_NEAR(points[0].vertices[0].r, expected, 2e-3);
}

TEST_F(LyrelPointLineTest, AHighlightedSegmentTakesTheHighlightColour) {
    MakeView(32, 32, true);
    // The light falls straight along the normals given below, so the cosine is 1 and the lit
    // colour equals the diffuse colour.
    AddDirectional({0, 0, -1}, 1.0f, {1, 1, 1});
    TVgObject lambert = Own(VgLambertIllumination_New());
    const TVgColorRGB yellow = {1, 1, 0};
    TVgObject highlight = Set(kVgAttributeTypeDiffuseColor, &yellow);
    const uint32_t on = kVgOn;
    // The segment's set turns the highlight on but names no colour. The yellow can only come from
    // the set submitted as the highlight style.
    TVgObject segmentSet = Set(kVgAttributeTypeHighlightState, &on);
    const TVgVector3D up = {0, 0, 1};
    TVgObject normalSet = Set(kVgAttributeTypeNormal, &up);
    // Both ends share one set holding the normal and no colour, so nothing at the vertices
    // overrides the highlight.
    TVgVertex3D vertices[2] = {{{-1, 0, 0}, normalSet}, {{1, 0, 0}, normalSet}};
    TVgObject segments[1] = {segmentSet};
    TVgPolyLineData polyLine = {2, vertices, segments, nullptr};
    ASSERT_EQ(Frame([&] {
                  VgShader_Submit(lambert, view);
                  VgInterpolationStyle_Submit(kVgInterpolationStyleVertex, view);
                  VgHighlightStyle_Submit(highlight, view);
                  VgPolyLine_Submit(&polyLine, view);
              }),
              kVgViewStatusDone);
    std::vector<RecordingEngine::Event> lines = Of("line");
    ASSERT_EQ(lines.size(), 1u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(lines[0].vertices[k].r, 1.0, 2e-3);
        EXPECT_NEAR(lines[0].vertices[k].g, 1.0, 2e-3);
        EXPECT_NEAR(lines[0].vertices[k].b, 0.0, 2e-3);
    }
}

TEST_F(LyrelPointLineTest, APolygonIsAFanClosedEdgesOrItsPoints) {
    MakeView(32, 32, true);
    TVgVertex3D vertices[5];
    // A regular pentagon on the unit circle, one corner every 72 degrees, counterclockwise from
    // (1, 0).
    for (int i = 0; i < 5; ++i)
        vertices[i] = {{(float)cos(2 * M_PI * i / 5), (float)sin(2 * M_PI * i / 5), 0}, nullptr};
    TVgPolygonData polygon = {5, vertices, nullptr};
    ASSERT_EQ(Frame([&] {
                  VgPolygon_Submit(&polygon, view);
                  VgFillStyle_Submit(kVgFillStyleEdges, view);
                  VgPolygon_Submit(&polygon, view);
                  VgFillStyle_Submit(kVgFillStylePoints, view);
                  VgPolygon_Submit(&polygon, view);
              }),
              kVgViewStatusDone);
    std::vector<RecordingEngine::Event> tris = Triangles();
    // Five corners make 5 - 2 = 3 triangles, all starting at corner 0: (0, 1, 2), (0, 2, 3) and
    // (0, 3, 4).
    ASSERT_EQ(tris.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(tris[i].vertices[0].x, Project(vertices[0].point).x, 2e-3);
        EXPECT_NEAR(tris[i].vertices[1].x, Project(vertices[i + 1].point).x, 2e-3);
        EXPECT_NEAR(tris[i].vertices[2].x, Project(vertices[i + 2].point).x, 2e-3);
    }
    std::vector<RecordingEngine::Event> lines = Of("line");
    // Five edges for five corners, where an open polyline through them would have four.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NEAR(lines[4].vertices[1].x, Project(vertices[0].point).x, 2e-3) << "the last edge closes the polygon";
    // Each corner gives one point. The polyline's doubling of inner vertices does not happen here.
    EXPECT_EQ(Of("point").size(), 5u);
}

}  // namespace
