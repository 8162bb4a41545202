/*
 * Trimeshes as wireframes, drawn straight through the renderer's method
 * into a recording raster group: the colour precedence of edges and
 * triangles as case tables, culling by the triangles of an edge, the fill
 * styles, clipping, and the device-vertex buffer.
 */
#include "WireFrameFixture.h"

#include "Object/AttributeSet.h"

#include <algorithm>
#include <set>

namespace {

using namespace wftest;

/* A unit quad of two triangles sharing the diagonal 0-2: triangle 0
 * (0, 1, 2) faces +z, triangle 1 (0, 3, 2) faces -z, seen down -z. */
struct Mesh {
    std::vector<TVgPoint3D> points = {{10, 10, 0}, {30, 10, 0}, {30, 30, 0}, {10, 30, 0}};
    // From the points above, triangle 0 has the sides (20, 0) and (20, 20) with the cross product
    // +400, and triangle 1 has (0, 20) and (20, 20) with -400. Whatever removes back faces must
    // therefore keep exactly one of them.
    std::vector<TVgTriMeshTriangleData> triangles = {{{0, 1, 2}}, {{0, 3, 2}}};
    // Each entry names two points and the two triangles beside them. The last edge has its
    // triangle in the second place, so both places have to be looked at.
    std::vector<TVgTriMeshEdgeData> edges = {{{0, 1}, {0, kVgTriMeshNoTriangle}},
                                             {{1, 2}, {0, kVgTriMeshNoTriangle}},
                                             {{0, 2}, {0, 1}},
                                             {{2, 3}, {1, kVgTriMeshNoTriangle}},
                                             {{3, 0}, {kVgTriMeshNoTriangle, 1}}};
    // When false, Data passes no edge list and the renderer goes by the triangles.
    bool withEdges = true;
    // Here and below, an empty vector means that the mesh lacks the attribute. A filled one needs
    // one entry per triangle or per edge.
    std::vector<TVgColorRGB> triangleColors, edgeColors;
    std::vector<uint32_t> triangleHighlights, edgeHighlights;
    std::vector<TVgVector3D> triangleNormals;
    std::vector<TVgTriMeshAttributeData> triangleAttributes, edgeAttributes;
    TVgObject set = nullptr;

    // Builds the submit structure anew from the fields. It holds pointers into this Mesh, so the
    // mesh must outlive it and its vectors must stay unchanged while it is in use. The attribute
    // lists are cleared first, or a second call would list each attribute twice.
    TVgTriMeshData Data() {
        triangleAttributes.clear();
        edgeAttributes.clear();
        if (!triangleColors.empty())
            triangleAttributes.push_back({kVgAttributeTypeDiffuseColor, triangleColors.data(), nullptr});
        if (!triangleHighlights.empty())
            triangleAttributes.push_back({kVgAttributeTypeHighlightState, triangleHighlights.data(), nullptr});
        if (!triangleNormals.empty())
            triangleAttributes.push_back({kVgAttributeTypeNormal, triangleNormals.data(), nullptr});
        if (!edgeColors.empty()) edgeAttributes.push_back({kVgAttributeTypeDiffuseColor, edgeColors.data(), nullptr});
        if (!edgeHighlights.empty())
            edgeAttributes.push_back({kVgAttributeTypeHighlightState, edgeHighlights.data(), nullptr});
        TVgTriMeshData d = {};
        d.triMeshAttributeSet = set;
        d.numTriangles = (uint32_t)triangles.size();
        d.triangles = triangles.data();
        d.numTriangleAttributeTypes = (uint32_t)triangleAttributes.size();
        d.triangleAttributeTypes = triangleAttributes.data();
        d.numEdges = withEdges ? (uint32_t)edges.size() : 0;
        d.edges = withEdges ? edges.data() : nullptr;
        d.numEdgeAttributeTypes = (uint32_t)edgeAttributes.size();
        d.edgeAttributeTypes = edgeAttributes.data();
        d.numPoints = (uint32_t)points.size();
        d.points = points.data();
        return d;
    }
};

// Grey is the colour expected where neither the mesh nor its parts bring one. The others are set
// by the tests, each from a different source, so a wrong choice shows by name.
const TVgColorRGB kGrey = {0.5f, 0.5f, 0.5f}, kRed = {1, 0, 0}, kBlue = {0, 0, 1}, kGreen = {0, 1, 0},
                  kYellow = {1, 1, 0}, kCyan = {0, 1, 1};

bool Same(const TVgColorRGB &a, const TVgColorRGB &b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
// Lets a failed comparison print a word instead of three floats. An unlisted colour gives "other",
// which cannot equal the name of an expected colour, as those are all listed.
std::string Name(const TVgColorRGB &c) {
    for (auto [color, name] : {std::pair{kGrey, "grey"},
                               {kRed, "red"},
                               {kBlue, "blue"},
                               {kGreen, "green"},
                               {kYellow, "yellow"},
                               {kCyan, "cyan"}})
        if (Same(c, color)) return name;
    return "other";
}

/* Each recorded line as the pair of mesh points it joins (smaller first). */
std::multiset<std::pair<int, int>> Lines(const Mesh &mesh) {
    // A multiset, because an edge drawn twice has to count twice.
    std::multiset<std::pair<int, int>> lines;
    auto index = [&](const TVgRationalPoint4D &p) {
        // Compares x and y exactly, which works while the vertices reach the raster group unmoved.
        // An end that was cut at the region's boundary matches no point and gives -1.
        for (size_t i = 0; i < mesh.points.size(); ++i)
            if (mesh.points[i].x == p.x && mesh.points[i].y == p.y) return (int)i;
        return -1;
    };
    // std::minmax returns references to the two temporaries. They live to the end of this
    // statement, by which time insert has copied them.
    for (const RasterCall &c : RecordedCalls())
        if (c.kind == 'l') lines.insert(std::minmax(index(c.p0), index(c.p1)));
    return lines;
}

class TriMeshTest : public BenchTest {
protected:
    // Clears the record first, so RecordedCalls() afterwards describes this submit alone.
    TVgStatus Submit(Mesh &mesh) {
        RecordedCalls().clear();
        const TVgTriMeshData data = mesh.Data();
        return ZiWFTriMesh_Submit(StandInView(), bench->W(), nullptr, &data);
    }
};

/* The colour of the shared diagonal 0-2, the first that applies: highlight
 * colour for a highlighted edge, the object colour for a highlighted mesh,
 * the edge colour, the first present triangle's colour, the object colour. */
TEST_F(TriMeshTest, AListedEdgeTakesTheFirstColourThatApplies) {
    // Highlighting of the diagonal is decided by the edge array if there is one, otherwise by the
    // triangles. With {1, 0} the edge stays green and with {0, 1} it turns blue, so the second
    // triangle's state decides there. Without a style a highlighted edge falls back to the mesh's
    // red, even past its own green.
    struct Case {
        const char *what;
        bool setRed, meshHighlighted, styleBlue, edgeGreen, triangleColors;
        std::vector<uint32_t> triangleHighlights, edgeHighlights;
        bool firstAbsent;
        TVgColorRGB expected;
    } cases[] = {
        {"nothing", false, false, false, false, false, {}, {}, false, kGrey},
        {"the mesh's own", true, false, false, false, false, {}, {}, false, kRed},
        {"triangle colours", true, false, false, false, true, {}, {}, false, kYellow},
        {"first triangle absent", true, false, false, false, true, {}, {}, true, kCyan},
        {"edge colour first", true, false, false, true, true, {}, {}, false, kGreen},
        {"highlighted mesh", true, true, true, true, true, {}, {}, false, kBlue},
        {"highlighted mesh, no style", true, true, false, true, true, {}, {}, false, kRed},
        {"edge highlighted", true, false, true, true, true, {}, {0, 0, 1, 0, 0}, false, kBlue},
        {"edge highlighted, no style", true, false, false, true, true, {}, {0, 0, 1, 0, 0}, false, kRed},
        {"second triangle not highlighted", true, false, true, true, true, {1, 0}, {}, false, kGreen},
        {"second triangle highlighted", true, false, true, true, true, {0, 1}, {}, false, kBlue},
        {"edge array over triangles", true, false, true, true, true, {1, 1}, {0, 0, 0, 0, 0}, false, kGreen},
    };
    for (const Case &c : cases) {
        Mesh mesh;
        // A highlight value of 2 leaves the state out of the set.
        mesh.set = c.setRed || c.meshHighlighted ? Set(c.setRed ? &kRed : nullptr, c.meshHighlighted ? 1 : 2) : nullptr;
        TVgObject style = c.styleBlue ? Set(&kBlue) : nullptr;
        // Set in every case, to null as well, because the bench keeps the style from one case to
        // the next.
        ZiWFPipeline_UpdateHighlightStyle(StandInView(), bench->W(), &style);
        if (c.edgeGreen) mesh.edgeColors.assign(5, kGreen);
        if (c.triangleColors) mesh.triangleColors = {kYellow, kCyan};
        mesh.triangleHighlights = c.triangleHighlights;
        mesh.edgeHighlights = c.edgeHighlights;
        // Changes only this case's mesh, since each case makes its own. With the first triangle
        // gone the colour comes from the second, cyan.
        if (c.firstAbsent) mesh.edges[2].triangleIndices[0] = kVgTriMeshNoTriangle;
        ASSERT_EQ(Submit(mesh), kVgSuccess);
        // One line per listed edge, in list order, which is why index 2 below is the diagonal.
        ASSERT_EQ(RecordedCalls().size(), 5u) << c.what;
        EXPECT_EQ(Name(RecordedCalls()[2].color), Name(c.expected)) << c.what;
    }
}

/* Without an edge list: the highlight colour for a highlighted triangle,
 * the object colour for a highlighted mesh or without triangle colours, the
 * triangle's colour. */
TEST_F(TriMeshTest, TheEdgesOfATriangleTakeTheTrianglesColour) {
    // A highlighted triangle without a style takes the mesh's red and not its own colour, as the
    // fifth row shows with red where cyan was set.
    struct Case {
        const char *what;
        bool setRed, meshHighlighted, styleBlue, triangleColors;
        std::vector<uint32_t> highlights;
        TVgColorRGB first, second;
    } cases[] = {
        {"nothing", false, false, false, false, {}, kGrey, kGrey},
        {"the mesh's own", true, false, false, false, {}, kRed, kRed},
        {"triangle colours", true, false, false, true, {}, kYellow, kCyan},
        {"one highlighted", true, false, true, true, {0, 1}, kYellow, kBlue},
        {"one highlighted, no style", true, false, false, true, {0, 1}, kYellow, kRed},
        {"highlighted mesh", true, true, true, true, {}, kBlue, kBlue},
    };
    for (const Case &c : cases) {
        Mesh mesh;
        mesh.withEdges = false;
        mesh.set = c.setRed || c.meshHighlighted ? Set(c.setRed ? &kRed : nullptr, c.meshHighlighted ? 1 : 2) : nullptr;
        TVgObject style = c.styleBlue ? Set(&kBlue) : nullptr;
        ZiWFPipeline_UpdateHighlightStyle(StandInView(), bench->W(), &style);
        if (c.triangleColors) mesh.triangleColors = {kYellow, kCyan};
        mesh.triangleHighlights = c.highlights;
        ASSERT_EQ(Submit(mesh), kVgSuccess);
        ASSERT_EQ(RecordedCalls().size(), 6u) << c.what << ": three edges each, the shared one twice";
        // The lines come triangle by triangle, so the first three belong to triangle 0 and the
        // last three to triangle 1.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Name(RecordedCalls()[i].color), Name(i < 3 ? c.first : c.second)) << c.what << " line " << i;
        EXPECT_EQ(Lines(mesh).count({0, 2}), 2u);
    }
}

TEST_F(TriMeshTest, BackFaceRemovalKeepsEveryEdgeWithAFrontFacingTriangle) {
    using Lineset = std::multiset<std::pair<int, int>>;
    // The diagonal belongs to both triangles, so it stays whichever winding counts as front, while
    // the other four edges go with their only triangle. With rank 1 the flag has no effect and all
    // five lines remain.
    struct Case {
        const char *what;
        uint32_t flags, rank;
        bool withEdges;
        Lineset lines;
    } cases[] = {
        {"no removal", 0, 3, true, {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {0, 3}}},
        {"counter-clockwise", ZcWFStyleFlagCulled, 3, true, {{0, 1}, {1, 2}, {0, 2}}},
        {"clockwise", ZcWFStyleFlagCulled | ZcWFStyleFlagClockwise, 3, true, {{0, 2}, {2, 3}, {0, 3}}},
        {"rank 1", ZcWFStyleFlagCulled, 1, true, {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {0, 3}}},
        {"triangles", ZcWFStyleFlagCulled, 3, false, {{0, 1}, {1, 2}, {0, 2}}},
    };
    for (const Case &c : cases) {
        Mesh mesh;
        mesh.withEdges = c.withEdges;
        // Flags and rank stay in the bench after a case, so each case sets both. The checks after
        // the loop rely on the rank of 3 left by the last row.
        bench->W()->renderInfo.styleFlags = c.flags;
        bench->W()->renderInfo.localToWorldRank = c.rank;
        ASSERT_EQ(Submit(mesh), kVgSuccess);
        EXPECT_EQ(Lines(mesh), c.lines) << c.what;
    }
    /* Both triangles turned away: their shared edge goes too. */
    Mesh mesh;
    // Reversing the order turns this triangle from +z to -z, as triangle 1 already is.
    mesh.triangles[0] = {{0, 2, 1}};
    bench->W()->renderInfo.styleFlags = ZcWFStyleFlagCulled;
    Submit(mesh);
    EXPECT_EQ(Lines(mesh), Lineset{}) << "both triangles turned away: no edge, the shared one included";
    /* Seen edge-on (d = 0) a triangle faces the viewer counter-clockwise and
     * away clockwise; a normal array decides the facing. */
    mesh = Mesh();
    // The normals are looked up per triangle, so the edge list is left out. Triangle 1 is wound
    // away from the viewer, but its normal (0, 0, 1) says otherwise and is what counts. Triangle 0
    // has a normal at right angles to the view, hence d = 0.
    mesh.withEdges = false;
    mesh.triangleNormals = {{1, 0, 0}, {0, 0, 1}};
    Submit(mesh);
    EXPECT_EQ(RecordedCalls().size(), 6u) << "both drawn: d = 0 and d = 1";
    bench->W()->renderInfo.styleFlags = ZcWFStyleFlagCulled | ZcWFStyleFlagClockwise;
    Submit(mesh);
    EXPECT_TRUE(RecordedCalls().empty());
}

TEST_F(TriMeshTest, FillStylesDrawEdgesPointsOrNothing) {
    Mesh mesh;
    Submit(mesh);
    // Taken in the bench's initial fill style, as the measure for the Edges style.
    const auto edges = Lines(mesh);
    for (uint32_t style : {1u, 2u, 3u, 0xFFFFFFFFu}) {
        bench->W()->fillStyle = style;
        ASSERT_EQ(Submit(mesh), kVgSuccess);
        if (style == 1) {
            EXPECT_EQ(Lines(mesh), edges) << "Edges draws what Filled draws";
        } else if (style == 2) {
            // Five edges with two ends each. Points shared by several edges are drawn again for
            // each of them.
            EXPECT_EQ(RecordedCalls().size(), 10u) << "one point for every end of every listed edge";
            for (const RasterCall &c : RecordedCalls()) EXPECT_EQ(c.kind, 'p');
        } else {
            EXPECT_TRUE(RecordedCalls().empty()) << "fill style " << style;
        }
    }
    /* A listed edge list of no edges draws nothing and the triangles are not used. */
    bench->W()->fillStyle = 0;
    mesh.edges.clear();
    const TVgTriMeshEdgeData none = {};
    TVgTriMeshData data = mesh.Data();
    // data() of an empty vector may be null, which could be taken for a mesh without an edge list.
    // A real address together with a count of 0 makes it a list that is present but empty.
    data.edges = const_cast<TVgTriMeshEdgeData *>(&none);
    data.numEdges = 0;
    RecordedCalls().clear();
    ZiWFTriMesh_Submit(StandInView(), bench->W(), nullptr, &data);
    EXPECT_TRUE(RecordedCalls().empty());
}

/* An edge that leaves the region is cut on the boundary; in the Points
 * style only its inside end is drawn. A mesh wholly beyond one plane draws
 * nothing. */
TEST_F(TriMeshTest, EdgesAreCutAtTheRegionAndPointsOnItsBoundaryAreNotDrawn) {
    Mesh mesh;
    // The second point lies beyond the region's right side. The edge runs level at y = 10, so the
    // cut changes only x, from 150 to 99.
    mesh.points = {{50, 10, 0}, {150, 10, 0}, {50, 30, 0}};
    mesh.triangles = {{{0, 1, 2}}};
    mesh.edges = {{{0, 1}, {0, kVgTriMeshNoTriangle}}};
    Submit(mesh);
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].p1.x, 99.0f);
    bench->W()->fillStyle = kVgFillStylePoints;
    Submit(mesh);
    // The cut end at x = 99 would lie on the boundary and is left out, so only the end at x = 50
    // remains.
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].p0.x, 50.0f);
    // Moves all points to x = 250 or more, past the same side. Having nothing to draw still counts
    // as success.
    for (TVgPoint3D &p : mesh.points) p.x += 200;
    EXPECT_EQ(Submit(mesh), kVgSuccess);
    EXPECT_TRUE(RecordedCalls().empty());
}

TEST_F(TriMeshTest, TheDeviceVertexBufferOnlyGrowsAndSurvivesAFailedGrowth) {
    Mesh mesh;
    Submit(mesh);
    TVgWireFramePrivate *w = bench->W();
    // The capacity follows the number of points, four in this mesh.
    EXPECT_EQ(w->dcVertexCapacity, 4u);
    const TVgWireFrameDCVertex *buffer = w->dcVertices;
    // Points 0 to 2, triangle 0 and the edges 0-1 and 1-2 remain, so no index refers to something
    // that was cut away.
    mesh.points.resize(3);
    mesh.triangles.resize(1);
    mesh.edges.resize(2);
    Submit(mesh);
    EXPECT_EQ(w->dcVertices, buffer) << "a smaller mesh reuses the buffer";
    EXPECT_EQ(w->dcVertexCapacity, 4u);
    Mesh large;
    // 5000 points do not fit the capacity of 4, so the submit has to ask for memory, and the armed
    // failure meets that request.
    large.points.resize(5000, {20, 20, 0});
    ZiMemory_FailAllocationAfter(1);
    EXPECT_EQ(Submit(large), kVgFailure);
    ZiMemory_FailAllocationAfter(0);
    EXPECT_TRUE(log->HasError(kVgErrorOutOfMemory));
    EXPECT_EQ(w->dcVertexCapacity, 4u) << "the old buffer stays";
    EXPECT_TRUE(RecordedCalls().empty());
    // The failed growth must leave the renderer usable. The three points fit the old buffer, and
    // both remaining edges are drawn.
    EXPECT_EQ(Submit(mesh), kVgSuccess);
    EXPECT_EQ(RecordedCalls().size(), 2u);
}

}  // namespace
