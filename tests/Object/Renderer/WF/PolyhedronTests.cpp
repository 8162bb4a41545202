/*
 * Polyhedra as wireframes, drawn straight through the renderer's method
 * into a recording raster group: the colour precedence of edges and
 * triangles from their attribute sets as case tables, edge flags, culling
 * by the triangles of an edge, and the picture of a trimesh for a
 * polyhedron without an edge list whose triangles flag every side.
 */
#include "WireFrameFixture.h"

#include "Object/AttributeSet.h"

#include <set>

namespace {

using namespace wftest;

const TVgColorRGB kGrey = {0.5f, 0.5f, 0.5f}, kRed = {1, 0, 0}, kBlue = {0, 0, 1}, kGreen = {0, 1, 0},
                  kYellow = {1, 1, 0}, kCyan = {0, 1, 1};

std::string Name(const TVgColorRGB &c) {
    for (auto [color, name] : {std::pair{kGrey, "grey"},
                               {kRed, "red"},
                               {kBlue, "blue"},
                               {kGreen, "green"},
                               {kYellow, "yellow"},
                               {kCyan, "cyan"}})
        if (color.r == c.r && color.g == c.g && color.b == c.b) return name;
    return "other";
}

/* The quad of the trimesh tests: triangle 0 (0, 1, 2) faces +z, triangle 1
 * (0, 3, 2) faces -z, the diagonal 0-2 between them. */
struct Solid {
    std::vector<TVgVertex3D> vertices = {
        {{10, 10, 0}, nullptr}, {{30, 10, 0}, nullptr}, {{30, 30, 0}, nullptr}, {{10, 30, 0}, nullptr}};
    std::vector<TVgPolyhedronTriangleData> triangles = {{{0, 1, 2}, 7, nullptr}, {{0, 3, 2}, 7, nullptr}};
    std::vector<TVgPolyhedronEdgeData> edges = {{{0, 1}, {0, kVgPolyhedronNoTriangle}, nullptr},
                                                {{1, 2}, {0, kVgPolyhedronNoTriangle}, nullptr},
                                                {{0, 2}, {0, 1}, nullptr},
                                                {{2, 3}, {1, kVgPolyhedronNoTriangle}, nullptr},
                                                {{3, 0}, {kVgPolyhedronNoTriangle, 1}, nullptr}};
    bool withEdges = true;
    TVgObject set = nullptr;
    TVgPolyhedronData Data() {
        TVgPolyhedronData d = {};
        d.numVertices = (uint32_t)vertices.size();
        d.vertices = vertices.data();
        d.numEdges = withEdges ? (uint32_t)edges.size() : 0;
        d.edges = withEdges ? edges.data() : nullptr;
        d.numTriangles = (uint32_t)triangles.size();
        d.triangles = triangles.data();
        d.polyhedronAttributeSet = set;
        return d;
    }
};

class PolyhedronTest : public BenchTest {
protected:
    TVgStatus Submit(Solid &solid) {
        RecordedCalls().clear();
        const TVgPolyhedronData data = solid.Data();
        return ZiWFPolyhedron_Submit(StandInView(), bench->W(), nullptr, &data);
    }
    void Style(const TVgColorRGB *color) {
        TVgObject style = color ? Set(color) : nullptr;
        ZiWFPipeline_UpdateHighlightStyle(StandInView(), bench->W(), &style);
    }
};

/* The diagonal's colour, the first that applies: the highlight colour for
 * an edge highlighted by its own set, the object colour for a highlighted
 * polyhedron, the edge's own colour, its first triangle's, its second's,
 * the object colour. The triangles' highlight states are not consulted. */
TEST_F(PolyhedronTest, AListedEdgeTakesTheFirstColourThatApplies) {
    struct Case {
        const char *what;
        bool setRed, highlighted, styleBlue;
        int edgeSet; /* 0 none, 1 green, 2 highlighted, 3 an empty set */
        int firstTriangle, secondTriangle; /* 0 none, 1 yellow, 2 cyan, 3 a set without colour, 4 highlighted */
        TVgColorRGB expected;
    } cases[] = {
        {"nothing", false, false, false, 0, 0, 0, kGrey},
        {"the polyhedron's own", true, false, false, 0, 0, 0, kRed},
        {"the first triangle", true, false, false, 0, 1, 2, kYellow},
        {"past a set without colour", true, false, false, 0, 3, 2, kCyan},
        {"the edge's own", true, false, false, 1, 1, 2, kGreen},
        {"past an empty edge set", true, false, false, 3, 1, 2, kYellow},
        {"a highlighted edge", true, false, true, 2, 1, 2, kBlue},
        {"a highlighted edge, no style", true, false, false, 2, 1, 2, kRed},
        {"a highlighted polyhedron", true, true, true, 1, 1, 2, kBlue},
        {"a highlighted triangle does not count", true, false, true, 0, 4, 2, kCyan},
    };
    for (const Case &c : cases) {
        Solid solid;
        solid.set = c.setRed || c.highlighted ? Set(c.setRed ? &kRed : nullptr, c.highlighted ? 1 : 2) : nullptr;
        Style(c.styleBlue ? &kBlue : nullptr);
        const TVgObject edgeSets[4] = {nullptr, Set(&kGreen), Set(nullptr, 1), Set(nullptr)};
        const TVgObject triangleSets[5] = {nullptr, Set(&kYellow), Set(&kCyan), Set(nullptr), Set(nullptr, 1)};
        solid.edges[2].edgeAttributeSet = edgeSets[c.edgeSet];
        solid.triangles[0].triangleAttributeSet = triangleSets[c.firstTriangle];
        solid.triangles[1].triangleAttributeSet = triangleSets[c.secondTriangle];
        ASSERT_EQ(Submit(solid), kVgSuccess);
        ASSERT_EQ(RecordedCalls().size(), 5u) << c.what;
        EXPECT_EQ(Name(RecordedCalls()[2].color), Name(c.expected)) << c.what;
    }
}

/* Without an edge list each triangle's flagged sides go in its colour: the
 * highlight colour for a triangle highlighted by its set, the object colour
 * for a highlighted polyhedron, the triangle's own, the object colour. */
TEST_F(PolyhedronTest, TheFlaggedSidesOfATriangleTakeItsColour) {
    struct Case {
        const char *what;
        bool setRed, highlighted, styleBlue;
        int first, second; /* 0 none, 1 yellow, 2 highlighted */
        TVgColorRGB expectedFirst, expectedSecond;
    } cases[] = {
        {"nothing", false, false, false, 0, 0, kGrey, kGrey},
        {"the polyhedron's own", true, false, false, 0, 0, kRed, kRed},
        {"the triangle's own", true, false, false, 1, 0, kYellow, kRed},
        {"a highlighted triangle", true, false, true, 1, 2, kYellow, kBlue},
        {"a highlighted triangle, no style", true, false, false, 1, 2, kYellow, kRed},
        {"a highlighted polyhedron", true, true, true, 1, 0, kBlue, kBlue},
    };
    for (const Case &c : cases) {
        Solid solid;
        solid.withEdges = false;
        solid.set = c.setRed || c.highlighted ? Set(c.setRed ? &kRed : nullptr, c.highlighted ? 1 : 2) : nullptr;
        Style(c.styleBlue ? &kBlue : nullptr);
        const TVgObject sets[3] = {nullptr, Set(&kYellow), Set(nullptr, 1)};
        solid.triangles[0].triangleAttributeSet = sets[c.first];
        solid.triangles[1].triangleAttributeSet = sets[c.second];
        ASSERT_EQ(Submit(solid), kVgSuccess);
        ASSERT_EQ(RecordedCalls().size(), 6u) << c.what;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Name(RecordedCalls()[i].color), Name(i < 3 ? c.expectedFirst : c.expectedSecond))
                << c.what << " line " << i;
    }
}

TEST_F(PolyhedronTest, OnlyFlaggedSidesAreDrawnAndASideFlaggedTwiceTwiceInOppositeDirections) {
    Solid solid;
    solid.withEdges = false;
    solid.triangles[0].edgeFlag = kVgPolyhedronEdge20; /* 2 to 0: the diagonal */
    solid.triangles[1].edgeFlag = kVgPolyhedronEdge20 | 8; /* 2 to 0 as well; other bits are ignored */
    Submit(solid);
    ASSERT_EQ(RecordedCalls().size(), 2u);
    for (const RasterCall &c : RecordedCalls()) {
        EXPECT_EQ(c.p0.x, 30.0f) << "from vertex 2";
        EXPECT_EQ(c.p1.x, 10.0f) << "to vertex 0";
    }
    solid.triangles[1] = {{2, 3, 0}, kVgPolyhedronEdge20, nullptr}; /* 0 to 2 */
    Submit(solid);
    ASSERT_EQ(RecordedCalls().size(), 2u);
    EXPECT_EQ(RecordedCalls()[1].p0.x, 10.0f) << "the other way round";
    solid.triangles[0].edgeFlag = solid.triangles[1].edgeFlag = 0;
    Submit(solid);
    EXPECT_TRUE(RecordedCalls().empty());
}

TEST_F(PolyhedronTest, BackFaceRemovalKeepsEveryListedEdgeWithAFrontFacingTriangle) {
    using Lines = std::multiset<std::pair<int, int>>;
    Solid solid;
    auto lines = [&] {
        auto index = [&](const TVgRationalPoint4D &p) {
            for (size_t i = 0; i < solid.vertices.size(); ++i)
                if (solid.vertices[i].point.x == p.x && solid.vertices[i].point.y == p.y) return (int)i;
            return -1;
        };
        Lines l;
        for (const RasterCall &c : RecordedCalls()) l.insert(std::minmax(index(c.p0), index(c.p1)));
        return l;
    };
    struct Case {
        const char *what;
        uint32_t flags, rank;
        Lines lines;
    } cases[] = {
        {"no removal", 0, 3, {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {0, 3}}},
        {"counter-clockwise", ZcWFStyleFlagCulled, 3, {{0, 1}, {1, 2}, {0, 2}}},
        {"clockwise", ZcWFStyleFlagCulled | ZcWFStyleFlagClockwise, 3, {{0, 2}, {2, 3}, {0, 3}}},
        {"rank 1", ZcWFStyleFlagCulled, 1, {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {0, 3}}},
    };
    for (const Case &c : cases) {
        bench->W()->renderInfo.styleFlags = c.flags;
        bench->W()->renderInfo.localToWorldRank = c.rank;
        ASSERT_EQ(Submit(solid), kVgSuccess);
        EXPECT_EQ(lines(), c.lines) << c.what;
    }
    /* Both triangles of the diagonal turned away. */
    solid.triangles[0].vertexIndices[1] = 2, solid.triangles[0].vertexIndices[2] = 1;
    bench->W()->renderInfo.localToWorldRank = 3;
    bench->W()->renderInfo.styleFlags = ZcWFStyleFlagCulled;
    Submit(solid);
    EXPECT_EQ(lines(), Lines{});
}

/* Without an edge list and with every side flagged a polyhedron draws the
 * picture of the trimesh of its triangles; vertex attribute sets change
 * nothing. */
TEST_F(PolyhedronTest, EveryFlagSetAndNoEdgeListDrawTheTrimeshsPicture) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> u(-20, 120);
    for (int round = 0; round < 20; ++round) {
        Solid solid;
        solid.withEdges = false;
        solid.vertices.clear();
        solid.triangles.clear();
        std::vector<TVgPoint3D> points;
        for (int v = 0; v < 12; ++v) {
            points.push_back({u(random), u(random), 0.01f * u(random) - 0.5f});
            solid.vertices.push_back({points.back(), v % 2 ? Set(&kGreen, 1) : nullptr});
        }
        std::vector<TVgTriMeshTriangleData> triangles;
        for (int k = 0; k < 10; ++k) {
            const uint32_t a = random() % 12, b = random() % 12, c = random() % 12;
            solid.triangles.push_back({{a, b, c}, 7, nullptr});
            triangles.push_back({{a, b, c}});
        }
        bench->W()->renderInfo.styleFlags = round % 2 ? ZcWFStyleFlagCulled : 0;
        bench->W()->fillStyle = round % 3 == 2 ? kVgFillStylePoints : kVgFillStyleEdges;
        Submit(solid);
        const std::vector<RasterCall> polyhedron = RecordedCalls();
        TVgTriMeshData mesh = {};
        mesh.numTriangles = (uint32_t)triangles.size();
        mesh.triangles = triangles.data();
        mesh.numPoints = (uint32_t)points.size();
        mesh.points = points.data();
        RecordedCalls().clear();
        ZiWFTriMesh_Submit(StandInView(), bench->W(), nullptr, &mesh);
        ASSERT_EQ(polyhedron.size(), RecordedCalls().size()) << "round " << round;
        for (size_t i = 0; i < polyhedron.size(); ++i) {
            EXPECT_EQ(memcmp(&polyhedron[i].p0, &RecordedCalls()[i].p0, sizeof(TVgRationalPoint4D)), 0);
            EXPECT_EQ(memcmp(&polyhedron[i].p1, &RecordedCalls()[i].p1, sizeof(TVgRationalPoint4D)), 0);
            EXPECT_EQ(Name(polyhedron[i].color), Name(RecordedCalls()[i].color));
        }
    }
}

TEST_F(PolyhedronTest, FillStylesAndTheClipVolumeDecideWhatIsDrawn) {
    Solid solid;
    for (uint32_t style : {2u, 3u, 0xFFFFFFFFu}) {
        bench->W()->fillStyle = style;
        ASSERT_EQ(Submit(solid), kVgSuccess);
        EXPECT_EQ(RecordedCalls().size(), style == 2 ? 10u : 0u) << "fill style " << style;
    }
    bench->W()->fillStyle = kVgFillStyleFilled;
    for (TVgVertex3D &v : solid.vertices) v.point.z = 5; /* beyond the far plane */
    EXPECT_EQ(Submit(solid), kVgSuccess);
    EXPECT_TRUE(RecordedCalls().empty());
}

}  // namespace
