/*
 * Tri-grids: the triangulation the polyhedron route builds (edges, sides,
 * Euler characteristic, orientation) for random grids and the worked small
 * grids, the same triangles on every route, the attribute arrays of the
 * trimesh route and when it gives way to single triangles, record checks
 * and element edits, copies, failed edits and builds that leave reference
 * counts as they were, picks against a brute-force search, and bounds.
 */
#include "IndexedSurfaceFixture.h"

#include "Object/Shape/Geometry/Linear/TriGrid.h"

#include <map>
#include <set>

namespace {

// Holds the arrays that a TVgTriGridData only points at. The record must outlive each use of what
// Data returns, and adding vertices or facets afterwards may move the arrays and leave those
// pointers dangling. Attribute sets are kept as plain handles; the record releases none of them.
struct GridRecord {
    uint32_t rows = 0, columns = 0;
    std::vector<TVgVertex3D> vertices;
    std::vector<TVgObject> facets;
    TVgObject attributeSet = nullptr;
    TVgTriGridData Data() {
        // An empty facets vector becomes a NULL array, meaning no facet sets at all. A vector
        // filled with NULL entries still hands on an array, and some cases below depend on that
        // difference.
        return {rows, columns, vertices.data(), facets.empty() ? nullptr : facets.data(), attributeSet};
    }
    // Vertices lie row by row: in a grid of 4 columns, row 1, column 0 is index 4 and row 2,
    // column 3 is index 11.
    TVgVertex3D &At(uint32_t r, uint32_t c) { return vertices[r * columns + c]; }
    // Two triangles per cell: 3 x 4 vertices make 2 x 3 cells and 12 facets. Rows and columns must
    // be at least 1, or the unsigned subtraction wraps.
    uint32_t Facets() const { return 2 * (rows - 1) * (columns - 1); }
};

/* A planar grid in z = 0, one unit between neighbours, centred on the
 * origin. */
GridRecord Grid(uint32_t rows, uint32_t columns) {
    GridRecord g;
    g.rows = rows;
    g.columns = columns;
    // Coordinates are multiples of one half and so exact in a float, which lets tests compare them
    // with ==. A 2 x 2 grid spans -0.5 to 0.5 both ways; a 3 x 5 grid spans -2 to 2 in x and -1 to
    // 1 in y.
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
            g.vertices.push_back({{c - 0.5f * (columns - 1), r - 0.5f * (rows - 1), 0.0f}, nullptr});
    return g;
}

// Answers NULL for every method asked of the custom attribute class, so that class works with no
// methods of its own.
TVgXFunctionPointer NoMethods(TVgXMethodType) { return nullptr; }

// Orders the two ends, so that a side gives the same map key whichever way a triangle runs along
// it: (2, 1) and (1, 2) both become (1, 2).
std::pair<uint32_t, uint32_t> Side(uint32_t a, uint32_t b) { return {std::min(a, b), std::max(a, b)}; }

}  // namespace

class TriGridTest : public IndexedSurfaceTest {
protected:
    // Looks straight into the object's record without copying it or taking references, so checks
    // made through it leave the counts under test alone.
    const TVgTriGridData &Record(TVgObject triGrid) { return *(const TVgTriGridData *)ZiObject_PeekData(triGrid); }
    // A valid object of the wrong class, for calls that must refuse anything but a tri-grid.
    TVgObject Triangle() {
        TVgTriangleData d = {{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}}, nullptr};
        return Own(VgTriangle_New(&d));
    }
    /* The polyhedron a polyhedron renderer is handed for the grid. */
    const TVgPolyhedronData &AsPolyhedron(GridRecord &g) {
        TVgTriGridData d = g.Data();
        // Clearing first leaves the new polyhedron as the only capture. The reference returned
        // points into gCaptured, so the next call, or any other clear, ends its use: a test must
        // finish with one polyhedron before it asks for the next.
        gCaptured.Clear();
        Render(Draws::Polyhedra, [&] { EXPECT_EQ(VgTriGrid_Submit(&d, view), kVgSuccess); });
        EXPECT_EQ(gCaptured.polyhedra.size(), 1u);
        // Bounds-checked access makes a missing capture throw at this point, where indexing would
        // read past an empty vector.
        return gCaptured.polyhedra.at(0);
    }
};

TEST_F(TriGridTest, EveryGridIsATriangulationWithEachSideOneEdge) {
    std::mt19937 rng(17);
    std::uniform_int_distribution<uint32_t> size(2, 40);
    for (int i = 0; i < 25; ++i) {
        // From 2, the smallest legal size, up to 40, so strips one cell wide and both odd and even
        // sizes can occur.
        const uint32_t R = size(rng), C = size(rng);
        GridRecord g = Grid(R, C);
        const TVgPolyhedronData &p = AsPolyhedron(g);
        const std::string grid = std::to_string(R) + " x " + std::to_string(C);
        ASSERT_EQ(p.numVertices, R * C) << grid;
        ASSERT_EQ(p.numTriangles, 2 * (R - 1) * (C - 1)) << grid;
        // The sum of R(C - 1) sides along the rows, (R - 1)C along the columns and (R - 1)(C - 1)
        // diagonals. For 2 x 2 that is 2 + 2 + 1 = 5, for 3 x 3 it is 6 + 6 + 4 = 16.
        ASSERT_EQ(p.numEdges, 3 * R * C - 2 * R - 2 * C + 1) << grid;
        // Widened to a signed type before subtracting, since V - E can go below zero on the way: 2
        // x 2 gives 4 - 5 + 2 = 1.
        EXPECT_EQ((int64_t)p.numVertices - p.numEdges + p.numTriangles, 1) << "V - E + F of a disc, " << grid;
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> edgeOf;
        for (uint32_t e = 0; e < p.numEdges; ++e) {
            const TVgPolyhedronEdgeData &edge = p.edges[e];
            // emplace reports false when the key is already there, so a side listed twice, even
            // with its ends swapped, is caught here. The map then leads from a side to its edge
            // for the pass over the triangles.
            ASSERT_TRUE(edgeOf.emplace(Side(edge.vertexIndices[0], edge.vertexIndices[1]), e).second)
                << "edge " << e << " repeats a side, " << grid;
            // The first slot must name a triangle on every edge; a side on the border leaves only
            // the second one empty.
            ASSERT_NE(edge.triangleIndices[0], kVgPolyhedronNoTriangle) << grid;
            for (uint32_t t : edge.triangleIndices) {
                if (t == kVgPolyhedronNoTriangle) continue;
                ASSERT_LT(t, p.numTriangles) << grid;
                const uint32_t *v = p.triangles[t].vertexIndices;
                // First half of the cross-check, from edges to triangles: both ends of the edge
                // must be corners of each triangle it names. The loop over the triangles below
                // checks the opposite direction.
                for (uint32_t end : edge.vertexIndices)
                    EXPECT_TRUE(v[0] == end || v[1] == end || v[2] == end) << "edge " << e << " in triangle " << t;
            }
        }
        // Counts how many triangle sides fall on each edge, taken from the triangles alone, to be
        // compared with the slots the edges fill.
        std::map<uint32_t, uint32_t> sidesOfEdge;
        for (uint32_t t = 0; t < p.numTriangles; ++t) {
            const TVgPolyhedronTriangleData &triangle = p.triangles[t];
            EXPECT_EQ(triangle.edgeFlag, 7u) << "every side drawn, diagonals too";
            for (int k = 0; k < 3; ++k) {
                // The remainder closes the ring, so the sides are 0-1, 1-2 and 2-0.
                auto found = edgeOf.find(Side(triangle.vertexIndices[k], triangle.vertexIndices[(k + 1) % 3]));
                ASSERT_NE(found, edgeOf.end()) << "a side of triangle " << t << " is no edge, " << grid;
                const uint32_t *named = p.edges[found->second].triangleIndices;
                EXPECT_TRUE(named[0] == t || named[1] == t) << "the edge names triangle " << t << ", " << grid;
                ++sidesOfEdge[found->second];
            }
            const TVgPoint3D &a = p.vertices[triangle.vertexIndices[0]].point,
                             &b = p.vertices[triangle.vertexIndices[1]].point,
                             &c = p.vertices[triangle.vertexIndices[2]].point;
            // The z part of the cross product of two successive sides, twice the signed area. Half
            // a unit cell gives 1 when its corners run counterclockwise seen from +z; a flipped
            // triangle gives a negative value and a collapsed one 0, and both fail.
            const float z = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
            EXPECT_GT(z, 0.0f) << "triangle " << t << " turns the other way, " << grid;
        }
        for (const auto &[edge, sides] : sidesOfEdge) {
            // A filled second slot marks an inner edge, which two triangles must share; a border
            // edge belongs to one.
            const bool inner = p.edges[edge].triangleIndices[1] != kVgPolyhedronNoTriangle;
            EXPECT_EQ(sides, inner ? 2u : 1u) << "edge " << edge << ", " << grid;
        }
        // An edge that no triangle uses would never enter this map, so equal sizes show there are
        // no stray edges.
        EXPECT_EQ(sidesOfEdge.size(), p.numEdges);
    }
}

TEST_F(TriGridTest, SmallGridsHoldTheirWorkedTrianglesAndEdges) {
    GridRecord two = Grid(2, 2);
    const TVgPolyhedronData &p = AsPolyhedron(two);
    ASSERT_EQ(p.numTriangles, 2u);
    // Row 0 holds vertices 0 and 1, row 1 holds 2 and 3, and the cell is split along 2-1. The
    // comparison is by bytes, 12 for three indices, so the starting corner counts as well as the
    // direction.
    const uint32_t triangles[2][3] = {{2, 0, 1}, {2, 1, 3}};
    for (int t = 0; t < 2; ++t) EXPECT_EQ(memcmp(p.triangles[t].vertexIndices, triangles[t], 12), 0) << t;
    const uint32_t none = kVgPolyhedronNoTriangle;
    // Each row lists two vertex indices, then two triangle indices. The diagonal comes first and
    // is the one edge with both triangles; the four border sides follow.
    const uint32_t edges[5][4] = {{2, 1, 0, 1}, {2, 0, 0, none}, {0, 1, 0, none}, {2, 3, 1, none}, {3, 1, 1, none}};
    ASSERT_EQ(p.numEdges, 5u);
    for (int e = 0; e < 5; ++e) {
        EXPECT_EQ(memcmp(p.edges[e].vertexIndices, edges[e], 8), 0) << e;
        EXPECT_EQ(memcmp(p.edges[e].triangleIndices, edges[e] + 2, 8), 0) << e;
    }
    GridRecord three = Grid(3, 3);
    // Capturing this grid clears the first one, so p must not be read from here on.
    const TVgPolyhedronData &q = AsPolyhedron(three);
    ASSERT_EQ(q.numEdges, 16u);
    // In a cell whose row and column add up to an odd number the diagonal runs the other way. Cell
    // (0, 1) has corners 1, 2, 4 and 5 and is split along 5-1, where the even cell of the 2 x 2
    // grid is split along 2-1.
    const uint32_t second[2][3] = {{5, 4, 1}, {5, 1, 2}};
    EXPECT_EQ(memcmp(q.triangles[2].vertexIndices, second[0], 12), 0) << "the odd cell's first triangle";
    EXPECT_EQ(memcmp(q.triangles[3].vertexIndices, second[1], 12), 0);
    // Side 4-5 lies between two rows of cells. Cell (0, 1) is number 1 and gives triangle 2; cell
    // (1, 1) below it is number 3 and gives triangle 6. The flag makes the test fail if no such
    // edge is listed.
    bool bottom = false;
    for (uint32_t e = 0; e < q.numEdges; ++e)
        if (q.edges[e].vertexIndices[0] == 4 && q.edges[e].vertexIndices[1] == 5) {
            bottom = true;
            EXPECT_EQ(q.edges[e].triangleIndices[0], 2u);
            EXPECT_EQ(q.edges[e].triangleIndices[1], 6u);
        }
    EXPECT_TRUE(bottom) << "the odd cell's bottom side";
}

TEST_F(TriGridTest, EveryRouteCarriesTheSameTrianglesAndFacetSets) {
    GridRecord g = Grid(4, 5);
    for (TVgVertex3D &v : g.vertices) v.attributeSet = NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 0, 1});
    // The red value carries the facet's number, so a set that ends up on the wrong triangle shows:
    // facet 7 must come back as 0.07.
    for (uint32_t t = 0; t < g.Facets(); ++t)
        g.facets.push_back(NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{t / 100.0f, 0, 0}));
    TVgTriGridData d = g.Data();
    TVgObject triGrid = Own(VgTriGrid_New(&d));
    std::vector<Corners> routes[3];
    const Draws draws[3] = {Draws::Polyhedra, Draws::TriMeshes, Draws::Triangles};
    for (int i = 0; i < 3; ++i) {
        gCaptured.Clear();
        Render(draws[i], [&] { EXPECT_EQ(VgObject_Submit(triGrid, view), kVgSuccess); });
        routes[i] = gCaptured.AllCorners();
        ASSERT_EQ(routes[i].size(), g.Facets()) << "route " << i;
        // The polyhedron and the trimesh arrive as one primitive each, single triangles as one
        // primitive per facet.
        ASSERT_EQ(gCaptured.order.size(), i == 2 ? g.Facets() : 1u) << "route " << i;
        for (uint32_t t = 0; t < g.Facets(); ++t) {
            // No facet has a negative red, so a colour that is not found on a route fails the
            // comparison below.
            float red = -1;
            if (i == 0) red = Diffuse(gCaptured.polyhedra[0].triangles[t].triangleAttributeSet).r;
            if (i == 2) red = Diffuse(gCaptured.triangles[t].triangleAttributeSet).r;
            if (i == 1) {
                // A trimesh keeps facet values in one array per attribute type, indexed by
                // triangle, where the other two routes hand on a set with each triangle.
                const TVgTriMeshData &m = gCaptured.triMeshes[0];
                for (uint32_t k = 0; k < m.numTriangleAttributeTypes; ++k)
                    if (m.triangleAttributeTypes[k].attributeType == kVgAttributeTypeDiffuseColor)
                        red = ((const TVgColorRGB *)m.triangleAttributeTypes[k].data)[t].r;
            }
            EXPECT_EQ(red, t / 100.0f) << "facet set " << t << " on triangle " << t << ", route " << i;
        }
    }
    for (uint32_t t = 0; t < g.Facets(); ++t) {
        EXPECT_TRUE(SameCorners(routes[0][t], routes[1][t])) << "triangle " << t;
        EXPECT_TRUE(SameCorners(routes[0][t], routes[2][t])) << "triangle " << t;
    }
    /* The polyhedron and the trimesh, given to a triangle-only renderer,
     * hand on the same triangles again. */
    TVgPolyhedronData polyhedron;
    // Copies are needed because the loop below clears gCaptured before submitting. They hold data
    // of their own until they are emptied at the end of the test.
    TVgTriMeshData triMesh;
    Render(Draws::Polyhedra, [&] { EXPECT_EQ(VgObject_Submit(triGrid, view), kVgSuccess); });
    ASSERT_EQ(ZiPolyhedronData_Copy(&gCaptured.polyhedra.back(), &polyhedron), kVgSuccess);
    Render(Draws::TriMeshes, [&] { EXPECT_EQ(VgObject_Submit(triGrid, view), kVgSuccess); });
    // Captures pile up between clears, so back() picks the one from the render just done.
    ASSERT_EQ(ZiTriMeshData_Copy(&gCaptured.triMeshes.back(), &triMesh), kVgSuccess);
    for (bool mesh : {false, true}) {
        gCaptured.Clear();
        Render(Draws::Triangles, [&] {
            EXPECT_EQ(mesh ? VgTriMesh_Submit(&triMesh, view) : VgPolyhedron_Submit(&polyhedron, view), kVgSuccess);
        });
        const std::vector<Corners> again = gCaptured.AllCorners();
        ASSERT_EQ(again.size(), g.Facets());
        for (uint32_t t = 0; t < g.Facets(); ++t) EXPECT_TRUE(SameCorners(routes[0][t], again[t])) << t;
    }
    // Done after the last submit, since emptying releases the arrays that both records point to.
    ZiPolyhedronData_Empty(&polyhedron);
    ZiTriMeshData_Empty(&triMesh);
}

TEST_F(TriGridTest, TheTrimeshRouteCompletesVertexValuesOrGivesWayToTriangles) {
    const TVgAttributeType custom = [] {
        TVgAttributeType type = 0;
        VgXAttributeClass_Register(&type, "GridCustom", 4, NoMethods);
        return type;
    }();
    // A single shader serves all the cases, so one reference count tells whether any of them leaks
    // or releases too much.
    TVgObject shader = NewShader();
    const TVgColorRGB red = {1, 0, 0}, green = {0, 1, 0}, blue = {0, 0, 1};
    const TVgVector3D up = {0, 0, 1};
    /* What the trimesh holds for one attribute type. */
    auto array = [](const TVgTriMeshData &m, bool vertex, TVgAttributeType type) -> const TVgTriMeshAttributeData * {
        // Returns NULL when the trimesh has no array of that type, which the checks tell apart
        // from an array that is there with a use array or without one.
        const TVgTriMeshAttributeData *a = vertex ? m.vertexAttributeTypes : m.triangleAttributeTypes;
        const uint32_t n = vertex ? m.numVertexAttributeTypes : m.numTriangleAttributeTypes;
        for (uint32_t k = 0; k < n; ++k)
            if (a[k].attributeType == type) return &a[k];
        return nullptr;
    };
    // setUp edits a fresh 3 x 4 grid, viewSet is NULL when nothing is submitted ahead of it, and
    // trimesh says which route must come out. Where single triangles are expected, check stays
    // empty because there is no trimesh to look at.
    const struct Case {
        const char *what;
        std::function<void(GridRecord &)> setUp;
        TVgObject viewSet; /* submitted before the grid */
        bool trimesh;
        std::function<void(GridRecord &, const TVgTriMeshData &)> check;
    } cases[] = {
        {"normals at every vertex, no facets",
         [&](GridRecord &g) {
             for (TVgVertex3D &v : g.vertices) v.attributeSet = NewSet(kVgAttributeTypeNormal, up);
         },
         nullptr, true,
         [&](GridRecord &, const TVgTriMeshData &m) {
             const TVgTriMeshAttributeData *n = array(m, false, kVgAttributeTypeNormal);
             ASSERT_NE(n, nullptr) << "computed triangle normals";
             // Without a use array, a value holds for every triangle. Nothing in the grid supplied
             // these normals; they come from the corners, and every cell in the plane z = 0 faces
             // +z.
             EXPECT_EQ(n->attributeUseArray, nullptr);
             for (uint32_t t = 0; t < m.numTriangles; ++t)
                 EXPECT_EQ(((const TVgVector3D *)n->data)[t].z, 1.0f) << "the cross product of triangle " << t;
             EXPECT_NE(array(m, true, kVgAttributeTypeNormal), nullptr);
             EXPECT_EQ(m.bBox.isEmpty, kVgFalse);
         }},
        {"a normal at one vertex only",
         [&](GridRecord &g) { g.At(1, 1).attributeSet = NewSet(kVgAttributeTypeNormal, up); }, nullptr, false, nullptr},
        {"a colour at one vertex, the grid's for the others",
         [&](GridRecord &g) {
             g.At(0, 1).attributeSet = NewSet(kVgAttributeTypeDiffuseColor, red);
             g.attributeSet = NewSet(kVgAttributeTypeDiffuseColor, green);
         },
         nullptr, true,
         [&](GridRecord &g, const TVgTriMeshData &m) {
             const TVgTriMeshAttributeData *c = array(m, true, kVgAttributeTypeDiffuseColor);
             ASSERT_NE(c, nullptr);
             // Row 0, column 1 is vertex 1. It keeps its own red, while the others take the grid's
             // green and so read 0 in red.
             for (uint32_t v = 0; v < m.numPoints; ++v)
                 EXPECT_EQ(((const TVgColorRGB *)c->data)[v].r, v == 1 ? 1.0f : 0.0f) << "vertex " << v;
             // Filling the vertex array from the grid's colour does not use up the grid's set; it
             // still goes out with the trimesh.
             EXPECT_EQ(m.triMeshAttributeSet, g.attributeSet);
         }},
        {"a colour at one vertex, the view's for the others",
         [&](GridRecord &g) { g.At(0, 1).attributeSet = NewSet(kVgAttributeTypeDiffuseColor, red); },
         NewSet(kVgAttributeTypeDiffuseColor, blue), true,
         [&](GridRecord &, const TVgTriMeshData &m) {
             const TVgTriMeshAttributeData *c = array(m, true, kVgAttributeTypeDiffuseColor);
             ASSERT_NE(c, nullptr);
             // The view's blue stands in wherever a vertex has no colour, as the grid has no set
             // of its own in this case.
             EXPECT_EQ(((const TVgColorRGB *)c->data)[0].b, 1.0f);
             EXPECT_EQ(((const TVgColorRGB *)c->data)[1].r, 1.0f);
         }},
        {"a colour at one vertex while facets have sets",
         [&](GridRecord &g) {
             g.At(0, 1).attributeSet = NewSet(kVgAttributeTypeDiffuseColor, red);
             // Every entry is NULL, yet Data now hands on a facet array, and the case expects
             // single triangles.
             g.facets.assign(g.Facets(), nullptr);
         },
         nullptr, false, nullptr},
        {"a shader at one vertex, the grid's for the others",
         [&](GridRecord &g) {
             g.At(0, 1).attributeSet = NewSet(kVgAttributeTypeSurfaceShader, shader);
             g.attributeSet = NewSet(kVgAttributeTypeSurfaceShader, shader);
         },
         nullptr, true,
         [&](GridRecord &, const TVgTriMeshData &m) {
             const TVgTriMeshAttributeData *s = array(m, true, kVgAttributeTypeSurfaceShader);
             ASSERT_NE(s, nullptr);
             // A shader has no neutral value like the zeros used for missing uvs, so each entry
             // must name one. The next case has nothing to fill the gaps with and falls back to
             // single triangles.
             for (uint32_t v = 0; v < m.numPoints; ++v) EXPECT_NE(((TVgObject *)s->data)[v], nullptr) << v;
         }},
        {"a shader at one vertex and none to complete it",
         [&](GridRecord &g) { g.At(0, 1).attributeSet = NewSet(kVgAttributeTypeSurfaceShader, shader); }, nullptr,
         false, nullptr},
        {"uvs and a custom value at some vertices",
         [&](GridRecord &g) {
             // Row 1, column 0 is vertex 4, which the check writes as g.columns. Both values sit
             // on this one vertex, so the two types can be compared in how they treat the rest.
             g.At(1, 0).attributeSet = NewSet(kVgAttributeTypeSurfaceUV, TVgParam2D{0.5f, 0.25f});
             EXPECT_EQ(ZiAttributeSet_Add(g.At(1, 0).attributeSet, custom, &red), kVgSuccess);
         },
         nullptr, true,
         [&](GridRecord &g, const TVgTriMeshData &m) {
             const TVgTriMeshAttributeData *uv = array(m, true, kVgAttributeTypeSurfaceUV), *c = array(m, true, custom);
             ASSERT_TRUE(uv && c);
             EXPECT_EQ(uv->attributeUseArray, nullptr);
             EXPECT_EQ(((const TVgParam2D *)uv->data)[g.columns].v, 0.25f);
             EXPECT_EQ(((const TVgParam2D *)uv->data)[0].u, 0.0f) << "the others keep zeros";
             // For the custom type, entries without a value are marked in the use array: 1 at
             // vertex 4 and 0 at the others. The uvs have no use array and hold zeros there
             // instead.
             ASSERT_NE(c->attributeUseArray, nullptr);
             for (uint32_t v = 0; v < m.numPoints; ++v) EXPECT_EQ(c->attributeUseArray[v], v == g.columns ? 1 : 0);
         }},
        {"facet colours at some facets, the grid's for the others",
         [&](GridRecord &g) {
             g.facets.assign(g.Facets(), nullptr);
             g.facets[3] = NewSet(kVgAttributeTypeDiffuseColor, red);
             g.attributeSet = NewSet(kVgAttributeTypeDiffuseColor, green);
         },
         nullptr, true,
         [&](GridRecord &, const TVgTriMeshData &m) {
             const TVgTriMeshAttributeData *c = array(m, false, kVgAttributeTypeDiffuseColor),
                                           *n = array(m, false, kVgAttributeTypeNormal);
             // Facet colours don't displace the computed normals; the two arrays stand side by
             // side.
             ASSERT_TRUE(c && n) << "the colours and the computed normals";
             for (uint32_t t = 0; t < m.numTriangles; ++t)
                 EXPECT_EQ(((const TVgColorRGB *)c->data)[t].r, t == 3 ? 1.0f : 0.0f) << "triangle " << t;
         }},
        {"a facet shader and none to complete it",
         [&](GridRecord &g) {
             g.facets.assign(g.Facets(), nullptr);
             g.facets[0] = NewSet(kVgAttributeTypeSurfaceShader, shader);
         },
         nullptr, false, nullptr},
    };
    for (const Case &c : cases) {
        GridRecord g = Grid(3, 4);
        c.setUp(g);
        TVgTriGridData d = g.Data();
        // Read after setUp, so references held by the sets that the case itself made are part of
        // the starting count.
        const uint32_t shaderRefs = Refs(shader);
        gCaptured.Clear();
        Render(Draws::TriMeshes, [&] {
            // Submitted in the same render and ahead of the grid, so its values are in force when
            // the grid looks for something to complete its vertices with.
            if (c.viewSet) {
                EXPECT_EQ(VgObject_Submit(c.viewSet, view), kVgSuccess);
            }
            EXPECT_EQ(VgTriGrid_Submit(&d, view), kVgSuccess);
        });
        EXPECT_EQ(gCaptured.triMeshes.size(), c.trimesh ? 1u : 0u) << c.what;
        EXPECT_EQ(gCaptured.triangles.size(), c.trimesh ? 0u : g.Facets()) << c.what;
        // Skipped when the capture is missing; the size check above has already failed then, and
        // indexing an empty vector would bring down the whole run.
        if (c.trimesh && c.check && gCaptured.triMeshes.size() == 1) c.check(g, gCaptured.triMeshes[0]);
        // Captured records may still hold references, so they go before the shader's count is
        // compared.
        gCaptured.Clear();
        EXPECT_EQ(Refs(shader), shaderRefs) << c.what << ": every shader reference taken is released, no other";
        EXPECT_TRUE(NothingPosted()) << c.what;
    }
}

TEST_F(TriGridTest, SingleTrianglesTakeTheFacetsValuesOverTheGrids) {
    GridRecord g = Grid(2, 3);
    g.attributeSet = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    g.facets.assign(g.Facets(), nullptr);
    // Only facet 2 has a set. Its blue must replace the grid's red and not mix with it, while
    // facets 0, 1 and 3, whose entries are NULL, show red.
    g.facets[2] = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 0, 1});
    g.At(1, 2).attributeSet = NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 0, 1});
    TVgTriGridData d = g.Data();
    Render(Draws::Triangles, [&] { EXPECT_EQ(VgTriGrid_Submit(&d, view), kVgSuccess); });
    ASSERT_EQ(gCaptured.triangles.size(), 4u);
    for (uint32_t t = 0; t < 4; ++t) {
        const TVgTriangleData &got = gCaptured.triangles[t];
        EXPECT_EQ(Diffuse(got.triangleAttributeSet).b, t == 2 ? 1.0f : 0.0f) << t;
        EXPECT_EQ(Diffuse(got.triangleAttributeSet).r, t == 2 ? 0.0f : 1.0f) << t;
        // Row 1, column 2 of a 2 x 3 grid lies at (1, 0.5). Each triangle touching that point must
        // carry the very same set object there and NULL at its other corners.
        for (const TVgVertex3D &v : got.vertices)
            EXPECT_EQ(v.attributeSet, v.point.x == 1.0f && v.point.y == 0.5f ? g.At(1, 2).attributeSet : nullptr);
    }
}

TEST_F(TriGridTest, ChecksRefuseRecordsIndicesAndSetsWithTheirPosts) {
    GridRecord g = Grid(3, 4);
    TVgTriGridData d = g.Data();
    TVgObject triGrid = Own(VgTriGrid_New(&d));
    ASSERT_NE(triGrid, nullptr);
    TVgObject plainSet = Own(ZiSet_New()), set = NewSet(), out = nullptr;
    TVgPoint3D point = {};
    // Edits a copy of the valid record, so each bad record differs from it in just the fields
    // named and is refused for that reason.
    auto with = [&](auto edit) {
        TVgTriGridData e = d;
        edit(e);
        return e;
    };
    // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits. The wide record has a vertex count that
    // fits, 2 x 0x55555556 = 0xAAAAAAAC, but its 4C - 3 edges do not. Both still point at the 12
    // vertices of the small grid, so they must be refused before any vertex is read.
    const TVgTriGridData oneRow = with([](auto &e) { e.numRows = 1; }),
                         oneColumn = with([](auto &e) { e.numColumns = 1; }),
                         huge = with([](auto &e) { e.numRows = e.numColumns = 65536; }),
                         wide = with([](auto &e) { e.numRows = 2, e.numColumns = 0x55555556u; }),
                         noVertices = with([](auto &e) { e.vertices = nullptr; });
    // The grid is 3 x 4, so row 3, column 4 and facet 12 are the first indices out of range.
    // Entries with two bad arguments fix the order of the checks: at row 9 or facet 99, the NULL
    // or plain set is what gets reported, not the index.
    ExpectRefused({
        {"New of NULL", [] { return VgTriGrid_New(nullptr) == nullptr; }, -28481, "triGridData"},
        {"one row", [&] { return VgTriGrid_New(&oneRow) == nullptr; }, -28480, "triGrids must be at least 2x2."},
        {"one column", [&] { return VgTriGrid_SetData(triGrid, &oneColumn) == kVgFailure; }, -28480,
         "triGrids must be at least 2x2."},
        {"R x C past 32 bits", [&] { return VgTriGrid_New(&huge) == nullptr; }, -28480, "triGrid too large."},
        {"edges past 32 bits", [&] { return VgTriGrid_Submit(&wide, view) == kVgFailure; }, -28480,
         "triGrid too large."},
        {"no vertex array", [&] { return VgTriGrid_New(&noVertices) == nullptr; }, -28481, "triGridData->vertices"},
        {"submit to a set", [&] { return VgTriGrid_Submit(&d, set) == kVgFailure; }, -28474, "view"},
        {"a triangle's data", [&] { return VgTriGrid_GetData(Triangle(), &d) == kVgFailure; }, -28474, "triGrid"},
        {"empty NULL", [] { return VgTriGrid_EmptyData(nullptr) == kVgFailure; }, -28481, "triGridData"},
        {"row 3", [&] { return VgTriGrid_GetVertexPosition(triGrid, 3, 0, &point) == kVgFailure; }, -28480, "rowIndex"},
        {"column 4", [&] { return VgTriGrid_SetVertexPosition(triGrid, 2, 4, &point) == kVgFailure; }, -28480,
         "columnIndex"},
        {"position NULL", [&] { return VgTriGrid_GetVertexPosition(triGrid, 0, 0, nullptr) == kVgFailure; }, -28481,
         "position"},
        {"vertex set into NULL", [&] { return VgTriGrid_GetVertexAttributeSet(triGrid, 9, 0, nullptr) == kVgFailure; },
         -28481, "attributeSet"},
        {"a plain vertex set", [&] { return VgTriGrid_SetVertexAttributeSet(triGrid, 9, 0, plainSet) == kVgFailure; },
         -28474, "attributeSet"},
        {"vertex set at row 3", [&] { return VgTriGrid_SetVertexAttributeSet(triGrid, 3, 0, set) == kVgFailure; },
         -28480, "rowIndex"},
        {"facet 12", [&] { return VgTriGrid_GetFacetAttributeSet(triGrid, 12, &out) == kVgFailure; }, -28480,
         "faceIndex"},
        {"facet into NULL", [&] { return VgTriGrid_GetFacetAttributeSet(triGrid, 0, nullptr) == kVgFailure; }, -28481,
         "facetAttributeSet"},
        {"a plain facet set", [&] { return VgTriGrid_SetFacetAttributeSet(triGrid, 99, plainSet) == kVgFailure; },
         -28474, "facetAttributeSet"},
        {"set facet 12", [&] { return VgTriGrid_SetFacetAttributeSet(triGrid, 12, set) == kVgFailure; }, -28480,
         "faceIndex"},
    });
    EXPECT_EQ(Record(triGrid).facetAttributeSet, nullptr) << "nothing was made by the refusals";

    /* The same within the grid. */
    const uint32_t editIndex = VgShared_GetEditIndex(triGrid), refs = Refs(set);
    ASSERT_EQ(VgTriGrid_GetFacetAttributeSet(triGrid, 11, &out), kVgSuccess);
    EXPECT_EQ(out, nullptr) << "no facet array";
    // The first facet set creates the array. Facet 11 is the last of the 12, and the other entries
    // must start as NULL.
    ASSERT_EQ(VgTriGrid_SetFacetAttributeSet(triGrid, 11, set), kVgSuccess);
    ASSERT_NE(Record(triGrid).facetAttributeSet, nullptr);
    for (uint32_t t = 0; t < 11; ++t) EXPECT_EQ(Record(triGrid).facetAttributeSet[t], nullptr) << t;
    ASSERT_EQ(VgTriGrid_GetFacetAttributeSet(triGrid, 11, &out), kVgSuccess);
    EXPECT_EQ(out, set);
    // The getter hands out a reference that belongs to the caller; without this release the counts
    // below would be too high.
    VgObject_Dispose(out);
    const TVgPoint3D moved = {7, 8, 9};
    ASSERT_EQ(VgTriGrid_SetVertexPosition(triGrid, 2, 3, &moved), kVgSuccess);
    ASSERT_EQ(VgTriGrid_GetVertexPosition(triGrid, 2, 3, &point), kVgSuccess);
    EXPECT_EQ(Record(triGrid).vertices[11].point.z, 9.0f) << "row 2, column 3";
    ASSERT_EQ(VgTriGrid_SetVertexAttributeSet(triGrid, 2, 3, set), kVgSuccess);
    ASSERT_EQ(VgTriGrid_GetVertexAttributeSet(triGrid, 2, 3, &out), kVgSuccess);
    EXPECT_EQ(out, set);
    VgObject_Dispose(out);
    // One reference for facet 11 and one for vertex 11. Those handed out by the getters have been
    // given back.
    EXPECT_EQ(Refs(set), refs + 2);
    ASSERT_EQ(VgTriGrid_SetVertexAttributeSet(triGrid, 2, 3, nullptr), kVgSuccess) << "NULL removes the set";
    EXPECT_EQ(Record(triGrid).vertices[11].attributeSet, nullptr);
    EXPECT_EQ(Refs(set), refs + 1);
    // Edits of single elements leave the edit index as it was.
    EXPECT_EQ(VgShared_GetEditIndex(triGrid), editIndex);
    EXPECT_TRUE(NothingPosted());
}

TEST_F(TriGridTest, CopiesAndFailedEditsAndBuildsLeaveReferenceCountsWhereTheyWere) {
    TVgObject set = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 1, 0});
    GridRecord g = Grid(3, 3);
    // The set is used in three places, at vertex 4, on the grid and on facet 5, so each full copy
    // of the record adds exactly three references.
    g.At(1, 1).attributeSet = g.attributeSet = set;
    g.facets.assign(g.Facets(), nullptr);
    g.facets[5] = set;
    TVgTriGridData d = g.Data();
    const uint32_t refs = Refs(set);
    ExpectOutOfMemoryRefused("New", [&] { return VgTriGrid_New(&d); });
    // Three references from the one New that succeeded; the attempts that ran out of memory must
    // have given back whatever they took.
    EXPECT_EQ(Refs(set), refs + 3);
    TVgObject triGrid = Own(VgTriGrid_New(&d));
    TVgTriGridData got;
    ASSERT_EQ(VgTriGrid_GetData(triGrid, &got), kVgSuccess);
    EXPECT_EQ(got.numRows, 3u);
    // The record handed out has a vertex array of its own, so emptying it can't harm the object.
    EXPECT_NE(got.vertices, d.vertices);
    EXPECT_EQ(got.facetAttributeSet[5], set);
    EXPECT_EQ(got.vertices[4].attributeSet, set);
    ASSERT_EQ(VgTriGrid_EmptyData(&got), kVgSuccess);
    // Emptying sets the pointers to NULL, and that is what lets the second call find nothing left
    // to release.
    EXPECT_TRUE(got.vertices == nullptr && got.facetAttributeSet == nullptr && got.triGridAttributeSet == nullptr);
    ASSERT_EQ(VgTriGrid_EmptyData(&got), kVgSuccess) << "a second empty releases nothing more";
    // Two objects with three references each remain. The three of the emptied copy are gone.
    EXPECT_EQ(Refs(set), refs + 6);
    TVgObject duplicate = VgObject_Duplicate(triGrid);
    ASSERT_NE(duplicate, nullptr);
    // A duplicate gets sets of its own with equal values: another handle, the same green. The
    // original set's count is therefore unchanged once the duplicate is gone.
    EXPECT_NE(Record(duplicate).triGridAttributeSet, set);
    EXPECT_EQ(Diffuse(Record(duplicate).facetAttributeSet[5]).g, 1.0f);
    VgObject_Dispose(duplicate);
    EXPECT_EQ(Refs(set), refs + 6);

    /* A SetData that runs out of memory keeps the old record. */
    GridRecord bigger = Grid(4, 4);
    bigger.At(3, 3).attributeSet = set;
    TVgTriGridData next = bigger.Data();
    const uint32_t held = Refs(set);
    bool succeeded = false;
    // Each pass lets a later allocation fail, until SetData gets through. The limit of 20 only
    // stops the loop, and the assertion after it requires that success came first.
    for (uint32_t n = 1; n < 20 && !succeeded; ++n) {
        ZiMemory_FailAllocationAfter(n);
        succeeded = VgTriGrid_SetData(triGrid, &next) == kVgSuccess;
        // Failing is switched off before anything else runs, so that the checks and the code after
        // them can allocate.
        ZiMemory_FailAllocationAfter(0);
        if (succeeded) break;
        EXPECT_EQ(Record(triGrid).numRows, 3u) << "allocation " << n;
        EXPECT_EQ(Record(triGrid).facetAttributeSet[5], set) << "allocation " << n;
        // The count alone would not tell old from new, so the old rows and facet set are checked
        // too: the new record must be complete before the old one is let go.
        EXPECT_EQ(Refs(set), held) << "allocation " << n;
    }
    ASSERT_TRUE(succeeded);
    EXPECT_EQ(Record(triGrid).numRows, 4u);
    // The old record gave up three references and the new one, with the set at a single vertex,
    // took one: -3 + 1 = -2.
    EXPECT_EQ(Refs(set), held - 2) << "the old record's references went, the new one's came";

    /* Every route that fails part way releases all it took. */
    ASSERT_EQ(VgTriGrid_SetData(triGrid, &d), kVgSuccess);
    for (Draws draws : {Draws::Polyhedra, Draws::TriMeshes, Draws::Triangles}) {
        const uint32_t before = Refs(set);
        for (uint32_t n = 1; n < 60; ++n) {
            Render(draws, [&] {
                ZiMemory_FailAllocationAfter(n);
                // The result is not checked, because it depends on n whether the allocation that
                // fails falls inside the submit. Only the reference count has to hold either way.
                VgObject_Submit(triGrid, view);
                ZiMemory_FailAllocationAfter(0);
            });
            // A submit that got through leaves captures that may hold references, so they are
            // dropped before comparing.
            gCaptured.Clear();
            EXPECT_EQ(Refs(set), before) << "route " << (int)draws << ", allocation " << n;
        }
    }
    log->Clear();
}

TEST_F(TriGridTest, WindowPointPicksAgreeWithBruteForceAlsoAcrossTheEyePlane) {
    std::mt19937 rng(99);
    PickScene scene = RandomPickScene(rng);
    // The scene supplies the transform and the rest of the pick's setting; its triangles are
    // replaced by those of the grid.
    scene.triangles.clear();
    // The grid's shape is laid out in world space, where the eye is, and taken back to local
    // space, where its vertices are stored.
    const Mat4 worldToLocal = scene.localToWorld.inverse();
    std::uniform_real_distribution<double> unit(-1.0, 1.0), param(0.0, 1.0);
    /* A rolling wall under the window's centre, then cells that rise from
     * its top edge to behind the eye, with normals and uvs at every vertex. */
    auto makeGrid = [&](uint32_t R, uint32_t C, const std::function<Vec3(uint32_t, double)> &at) {
        GridRecord g;
        g.rows = R;
        g.columns = C;
        for (uint32_t r = 0; r < R; ++r)
            for (uint32_t c = 0; c < C; ++c) {
                TVgVertex3D v = {ToPoint(TransformPoint(at(r, c / (C - 1.0)), worldToLocal)), nullptr};
                // Adding 2 keeps z at 1 or more before normalizing, so the random normal never has
                // zero length and leans towards +z.
                const TVgPoint3D n = ToPoint(Vec3(unit(rng), unit(rng), unit(rng) + 2.0).normalized());
                v.attributeSet = NewSet(kVgAttributeTypeNormal, TVgVector3D{n.x, n.y, n.z});
                const TVgParam2D uv = {(float)param(rng), (float)param(rng)};
                EXPECT_EQ(ZiAttributeSet_Add(v.attributeSet, kVgAttributeTypeSurfaceUV, &uv), kVgSuccess);
                g.vertices.push_back(v);
            }
        return g;
    };
    // Three rows of nine vertices with x from -5 to 5. Rows 0 and 1 form the wall at z = -4 and z
    // = -1; row 2 rises to y = 3 at z = 9, so the second row of cells runs through the eye plane.
    GridRecord grid = makeGrid(3, 9, [](uint32_t row, double v) {
        const double x = 10 * v - 5, roll = 0.3 * std::sin(2 * x);
        return row == 0 ? Vec3(x, -2.5 + roll, -4) : row == 1 ? Vec3(x, roll, -1) : Vec3(x, 3, 9);
    });
    /* The triangles in the pick's own order. */
    auto add = [&](GridRecord &g) {
        for (uint32_t t = 0; t < g.Facets(); ++t) {
            // Undoes the numbering of two triangles per cell, row by row. With 9 columns, t = 19
            // is cell 9, so r = 1, c = 1 and a = 10.
            const uint32_t C = g.columns, cell = t / 2, r = cell / (C - 1), c = cell % (C - 1), a = r * C + c;
            const bool even = (r + c) % 2 == 0, first = t % 2 == 0;
            // The first index is the parity: entry 0 is the odd cell, entry 1 the even one. For t
            // = 19 the cell is even and the triangle is the second, giving vertices 20, 19 and 11.
            // The corners start elsewhere than in the polyhedron's triangles but run the same way
            // round.
            const uint32_t order[2][2][3] = {{{a + C, a, a + C + 1}, {a + 1, a + C + 1, a}},
                                             {{a, a + 1, a + C}, {a + C + 1, a + C, a + 1}}};
            PickTriangle p;
            for (int k = 0; k < 3; ++k) {
                const TVgVertex3D &v = g.vertices[order[even][first ? 0 : 1][k]];
                p.corners[k] = ToVec(v.point);
                TVgVector3D n;
                TVgParam2D uv;
                p.hasNormals = p.hasUvs = v.attributeSet != nullptr;
                if (v.attributeSet && ZiAttributeSet_Get(v.attributeSet, kVgAttributeTypeNormal, &n) &&
                    ZiAttributeSet_Get(v.attributeSet, kVgAttributeTypeSurfaceUV, &uv)) {
                    p.normals[k] = ToVec(n);
                    p.uvs[k] = Eigen::Vector2d(uv.u, uv.v);
                }
            }
            scene.triangles.push_back(p);
        }
    };
    add(grid);
    // The first row of cells makes 2 x 8 = 16 triangles, so index 16 is the first that reaches
    // behind the eye.
    scene.crossingFirst = 2 * (grid.columns - 1);
    TVgTriGridData d = grid.Data();
    TVgObject triGrid = Own(VgTriGrid_New(&d));
    ExpectPicksAgreeWithBruteForce(
        scene, [&] { EXPECT_EQ(VgObject_Submit(triGrid, view), kVgSuccess); }, triGrid, rng);
}

TEST_F(TriGridTest, APickNormalComesFromTheVerticesThenTheGridsSetThenThePlane) {
    // The point lies inside a triangle of cell (1, 1), off every side and diagonal, so exactly one
    // hit is due.
    const Eigen::Vector2d at = ToWindow(Vec3(0.2, 0.1, 0.0));
    auto pickNormal = [&](GridRecord &g) {
        TVgTriGridData d = g.Data();
        TVgObject pick = PointPick((float)at.x(), (float)at.y(), kVgPickDetailMaskNormal);
        Pick(pick, [&] { EXPECT_EQ(VgTriGrid_Submit(&d, view), kVgSuccess); });
        EXPECT_EQ(Hits(pick), 1u);
        // Without a hit the result is the zero vector, at distance 1 from any unit normal, so the
        // comparisons fail instead of reading a hit that isn't there.
        return Hits(pick) ? ToVec(ZiPick_GetHit(pick, 0)->data.normal) : Vec3::Zero();
    };
    GridRecord g = Grid(3, 3);
    // The facets' normal points along x, well away from the plane's +z, so taking it by mistake
    // could not pass. Each later step adds a source to the same record, and the weaker ones stay
    // in place to be overruled.
    g.facets.assign(g.Facets(), NewSet(kVgAttributeTypeNormal, TVgVector3D{1, 0, 0}));
    EXPECT_LT((pickNormal(g) - Vec3(0, 0, 1)).norm(), 1e-5) << "the plane's, facet sets take no part";
    g.attributeSet = NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 0.6f, 0.8f});
    EXPECT_LT((pickNormal(g) - Vec3(0, 0.6, 0.8)).norm(), 1e-5) << "the grid's set";
    for (TVgVertex3D &v : g.vertices) v.attributeSet = NewSet(kVgAttributeTypeNormal, TVgVector3D{0.6f, 0, 0.8f});
    EXPECT_LT((pickNormal(g) - Vec3(0.6, 0, 0.8)).norm(), 1e-5) << "the vertices' normals";
}

TEST_F(TriGridTest, RectPicksOfferEveryCellThatShowsAndSkipThoseOutside) {
    /* A strip of cells from behind the eye to the window's centre, and a
     * grid whose one cell holds the whole rectangle. */
    GridRecord strip;
    // Four cross-sections at z = 50, 20, 8 and 0, at x = -2 except for the last at 0.5. Only the
    // last cell reaches the window's centre, so a pick that gave up after the first cells would
    // miss it.
    strip.rows = 2;
    strip.columns = 4;
    for (float y : {-1.0f, 1.0f})
        for (float z : {50.0f, 20.0f, 8.0f, 0.0f}) strip.vertices.push_back({{z == 0 ? 0.5f : -2.0f, y, z}, nullptr});
    const struct Case {
        const char *what;
        GridRecord grid;
        TVgArea rect;
        bool hit;
    } cases[] = {
        {"the cells outside the view come first", strip, {{99, 49}, {101, 51}}, true},
        {"a rectangle inside one triangle", Grid(2, 2), {{104, 44}, {106, 46}}, true},
        {"a rectangle beside the grid", Grid(2, 2), {{5, 5}, {9, 9}}, false},
    };
    for (const Case &c : cases) {
        // A copy, because Data isn't const and the cases are.
        GridRecord g = c.grid;
        TVgTriGridData d = g.Data();
        TVgObject pick = RectPick(c.rect);
        Pick(pick, [&] { EXPECT_EQ(VgTriGrid_Submit(&d, view), kVgSuccess); });
        // One hit stands for the whole grid, however many cells show in the rectangle. The second
        // case has no vertex or side inside its rectangle, so only testing the triangle's area can
        // find it.
        EXPECT_EQ(Hits(pick), c.hit ? 1u : 0u) << c.what;
    }
}

TEST_F(TriGridTest, BoundsCountEveryVertex) {
    GridRecord g = Grid(3, 5);
    // The raised vertex is the last one, index 14, and the only one off the plane. A loop that
    // stopped short of it would leave the box at z = 0.
    g.At(2, 4).point.z = 3.0f;
    TVgTriGridData d = g.Data();
    TVgObject triGrid = Own(VgTriGrid_New(&d));
    const TVgBoundingBox box = BoundsOf([&] { EXPECT_EQ(VgObject_Submit(triGrid, view), kVgSuccess); });
    EXPECT_EQ(box.min.x, -2.0f);
    EXPECT_EQ(box.max.x, 2.0f);
    EXPECT_EQ(box.min.y, -1.0f);
    EXPECT_EQ(box.max.z, 3.0f);
}
