/*
 * Trimeshes through the interactive renderer, on the recording engine. A
 * bumpy grid with analytic normals is drawn through each case the mesh can
 * take (shared or unshared vertices, clipped or not, each backfacing style,
 * the general case, the edge list); the triangles that reach the engine
 * are checked against a reference worked in double (positions through the
 * camera, Lambert colours from the normals, facing), and clipped meshes
 * against a Sutherland-Hodgman clip of each triangle.
 */
#include "ClipReference.h"
#include "LyrelScene.h"

#include <math.h>

#include <algorithm>

namespace {

using RecordingEngine::Of;
using RecordingEngine::Triangles;

// The reference works in double, so its own rounding stays far below the tolerances that the float
// vertices are compared with.
struct D3 {
    double x, y, z;
};
D3 iSub(D3 a, D3 b) { return D3{a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 iCross(D3 a, D3 b) { return D3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double iDot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// There is no test for zero length: a zero vector would give NaN, and a comparison with NaN fails.
// The callers pass grid normals with z = 1 before scaling, or cross products of triangles that
// have area.
D3 iUnit(D3 a) {
    const double l = sqrt(iDot(a, a));
    return D3{a.x / l, a.y / l, a.z / l};
}
D3 iD(const TVgPoint3D &p) { return D3{p.x, p.y, p.z}; }

/* A grid of n x n points over [-half, half]^2 on the surface z = b sin(x) cos(y). */
struct Grid {
    std::vector<TVgPoint3D> points;
    std::vector<TVgVector3D> normals;
    std::vector<TVgTriMeshTriangleData> triangles;
    std::vector<TVgColorRGB> faceColors;
    std::vector<TVgTriMeshEdgeData> edges;
    std::vector<TVgTriMeshAttributeData> vertexArrays, faceArrays;
    TVgTriMeshData data = {};

    // Needs n of at least 2, since the spacing divides by n - 1. With n = 7 and half = 2 it makes
    // 49 points two thirds of a unit apart and 72 triangles.
    Grid(int n, float half, float bump, bool reverseSome) {
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const float x = -half + 2 * half * i / (n - 1), y = -half + 2 * half * j / (n - 1);
                points.push_back({x, y, bump * sinf(x) * cosf(y)});
                // The upward normal of a height field is (-dz/dx, -dz/dy, 1), scaled to unit
                // length. It comes from the surface and not from the winding, so it points to +z
                // even at the corners of a reversed triangle.
                const D3 normal = iUnit(D3{-bump * cos(x) * cos(y), bump * sin(x) * sin(y), 1});
                normals.push_back({(float)normal.x, (float)normal.y, (float)normal.z});
            }
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                // a and b are neighbours along x, c and d the two points above them in y. For n =
                // 7 the first cell has a = 0, b = 1, c = 7, d = 8 and gives {0, 1, 8} and {0, 8,
                // 7}, both counter-clockwise seen from +z.
                const uint32_t a = j * n + i, b = a + 1, c = a + n, d = c + 1;
                TVgTriMeshTriangleData t1 = {{a, b, d}}, t2 = {{a, d, c}};
                // The size is even here because triangles are added in pairs, so the test holds at
                // 0, 6, 12 and so on: the first triangle of every third cell is reversed, 12 of
                // the 72 in a grid of 7. {0, 1, 8} becomes {0, 8, 1}.
                if (reverseSome && triangles.size() % 3 == 0) std::swap(t1.pointIndices[1], t1.pointIndices[2]);
                triangles.push_back(t1);
                triangles.push_back(t2);
            }
        for (size_t t = 0; t < triangles.size(); ++t)
            faceColors.push_back({(float)(t % 5) / 5, 0.5f, (float)(t % 3) / 3});
    }
    // Rebuilds the whole description on each call, so points moved or attributes added since the
    // last call are picked up. The result points into this grid's own vectors, so the grid must
    // stay alive and unchanged while the mesh is submitted.
    TVgTriMeshData *Data() {
        data = {};
        data.numPoints = (uint32_t)points.size();
        data.points = points.data();
        data.numTriangles = (uint32_t)triangles.size();
        data.triangles = triangles.data();
        data.numVertexAttributeTypes = (uint32_t)vertexArrays.size();
        data.vertexAttributeTypes = vertexArrays.empty() ? nullptr : vertexArrays.data();
        data.numTriangleAttributeTypes = (uint32_t)faceArrays.size();
        data.triangleAttributeTypes = faceArrays.empty() ? nullptr : faceArrays.data();
        data.numEdges = (uint32_t)edges.size();
        data.edges = edges.empty() ? nullptr : edges.data();
        data.bBox.isEmpty = kVgFalse;
        // The box grows from the first point, so the grid must not be empty. Starting from zeros
        // would wrongly pull the origin into the box of a mesh that has been moved away from it.
        data.bBox.min = data.bBox.max = points[0];
        for (const TVgPoint3D &p : points) {
            data.bBox.min = {std::min(data.bBox.min.x, p.x), std::min(data.bBox.min.y, p.y),
                             std::min(data.bBox.min.z, p.z)};
            data.bBox.max = {std::max(data.bBox.max.x, p.x), std::max(data.bBox.max.y, p.y),
                             std::max(data.bBox.max.z, p.z)};
        }
        return &data;
    }
    // Keeps a pointer into normals, which must not be resized afterwards. A second call would
    // append a second normal array, so it is called once per grid.
    void WithVertexNormals() { vertexArrays.push_back({kVgAttributeTypeNormal, normals.data(), nullptr}); }
    void WithFaceColors() { faceArrays.push_back({kVgAttributeTypeDiffuseColor, faceColors.data(), nullptr}); }
    /* Every triangle edge, once per triangle side it borders. */
    void WithEdges() {
        for (uint32_t t = 0; t < triangles.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                const uint32_t a = triangles[t].pointIndices[k], b = triangles[t].pointIndices[(k + 1) % 3];
                // Each edge names the one triangle it came from and leaves the other side empty.
                // An edge shared by two triangles is therefore listed twice, and 72 triangles give
                // 216 entries.
                edges.push_back({{a, b}, {t, kVgTriMeshNoTriangle}});
            }
    }
    // The cross product of two successive edges follows the winding: {0, 1, 8} gives a normal
    // towards +z, the reversed {0, 8, 1} one towards -z. This is what separates it from the
    // analytic normals, which ignore the winding.
    D3 FaceNormal(uint32_t t) const {
        const uint32_t *p = triangles[t].pointIndices;
        return iUnit(iCross(iSub(iD(points[p[1]]), iD(points[p[0]])), iSub(iD(points[p[2]]), iD(points[p[1]]))));
    }
};

// SetUp aims the light with this vector and Lit shades with it, so both sides of the comparison
// change together. Its z is 1 / sqrt(1.25) = 0.894, so a surface facing +z is lit to 0.5 * 0.894 =
// 0.447.
const D3 kToLight = iUnit(D3{0.3, 0.4, 1.0});
const double kDiffuse = 0.5; /* the default diffuse grey */

class LyrelTriMeshTest : public LyrelTest {
protected:
    void SetUp() override {
        LyrelTest::SetUp();
        MakeView(64, 48, true);
        // A directional light is given the way its light travels, hence the negated vector.
        AddDirectional({(float)-kToLight.x, (float)-kToLight.y, (float)-kToLight.z}, 1.0f, {1, 1, 1});
        lambert = Own(VgLambertIllumination_New());
    }
    // Clears the recorded events first, so that what the tests read afterwards belongs to this
    // draw alone. The shader and the styles go in before the mesh because they act on the geometry
    // submitted after them.
    TVgViewStatus Draw(Grid &grid, TVgBackfacingStyle style, TVgInterpolationStyle interpolation,
                       TVgFillStyle fill = kVgFillStyleFilled) {
        RecordingEngine::Events().clear();
        TVgTriMeshData *data = grid.Data();
        return Frame([&] {
            VgShader_Submit(lambert, view);
            VgBackfacingStyle_Submit(style, view);
            VgInterpolationStyle_Submit(interpolation, view);
            VgFillStyle_Submit(fill, view);
            EXPECT_EQ(VgTriMesh_Submit(data, view), kVgSuccess);
        });
    }
    // Takes the sign of the face normal against the direction from a corner to the eye at (0, 0,
    // 10); a triangle seen exactly edge-on counts as facing. On the bumpy grids the slopes are too
    // gentle to turn a triangle away, so the reversed ones are those that face away.
    bool FacesAway(const Grid &grid, uint32_t t) const {
        const uint32_t p = grid.triangles[t].pointIndices[0];
        return iDot(grid.FaceNormal(t), iSub(D3{0, 0, 10}, iD(grid.points[p]))) < 0;
    }
    /* The Lambert colour of a normal, clamped as the trimesh paths clamp. */
    static double Lit(const D3 &n, double diffuse = kDiffuse) {
        // The normal is scaled again because the stored normals were rounded to float. One that
        // points away from the light gives 0 and not a negative colour.
        return std::min(diffuse * std::max(0.0, iDot(iUnit(n), kToLight)), 0.99999);
    }
    /* The drawn triangles against the reference, in mesh order. */
    void ExpectTriangles(const Grid &grid, TVgBackfacingStyle style, bool vertexNormals, bool faceColors) {
        std::vector<RecordingEngine::Event> tris = Triangles();
        size_t next = 0;
        for (uint32_t t = 0; t < grid.triangles.size(); ++t) {
            const bool away = FacesAway(grid, t);
            if (away && style == kVgBackfacingStyleCulled) continue;
            ASSERT_LT(next, tris.size()) << "triangle " << t << " is drawn";
            const RecordingEngine::Event &e = tris[next++];
            EXPECT_EQ(e.flags, away ? 1u : 0u) << "triangle " << t;
            EXPECT_EQ(e.value, 0u) << "indices within the submitted vertices";
            for (int k = 0; k < 3; ++k) {
                const uint32_t p = grid.triangles[t].pointIndices[k];
                const DevicePoint expected = Project(grid.points[p]);
                ASSERT_NEAR(e.vertices[k].x, expected.x, 2e-3) << "triangle " << t << " corner " << k;
                ASSERT_NEAR(e.vertices[k].y, expected.y, 2e-3) << "triangle " << t << " corner " << k;
                D3 n = vertexNormals ? iD(TVgPoint3D{grid.normals[p].x, grid.normals[p].y, grid.normals[p].z})
                                     : grid.FaceNormal(t);
                // Without vertex normals, only the Flipped style turns the face normal towards the
                // eye. Under Both a reversed triangle keeps its normal pointing away and comes out
                // black.
                if (!vertexNormals && away && style == kVgBackfacingStyleFlipped) n = D3{-n.x, -n.y, -n.z};
                const double diffuse = faceColors ? grid.faceColors[t].r : kDiffuse;
                // Red is enough where the light is white and the diffuse colour grey. With face
                // colours it takes the values 0, 0.2, 0.4, 0.6 and 0.8 in turn, so a colour taken
                // from the neighbouring triangle shows up.
                ASSERT_NEAR(e.vertices[k].r, Lit(n, diffuse), 3e-3) << "triangle " << t << " corner " << k;
            }
        }
        EXPECT_EQ(next, tris.size()) << "nothing else is drawn";
    }
    TVgObject lambert = nullptr;
};

TEST_F(LyrelTriMeshTest, SharedVerticesAreLitOnceAndDrawnInOneMesh) {
    Grid grid(7, 2.0f, 0.5f, true);
    grid.WithVertexNormals();
    for (TVgBackfacingStyle style : {kVgBackfacingStyleBoth, kVgBackfacingStyleCulled}) {
        ASSERT_EQ(Draw(grid, style, kVgInterpolationStyleVertex), kVgViewStatusDone);
        std::vector<RecordingEngine::Event> submits = Of("submitGouraud"), meshes = Of("meshGouraud");
        ASSERT_EQ(submits.size(), 1u) << "style " << style;
        ASSERT_EQ(meshes.size(), 1u);
        // The value recorded with the mesh call is its triangle count: 72 under Both and 60 under
        // Culled, which drops the 12 reversed triangles.
        EXPECT_TRUE(Of("tri").size() == meshes[0].value) << "no triangle outside the mesh call";
        if (style == kVgBackfacingStyleBoth) {
            EXPECT_EQ(submits[0].value, grid.points.size()) << "one vertex a point";
        }
        ExpectTriangles(grid, style, true, false);
    }
}

TEST_F(LyrelTriMeshTest, UnsharedVerticesTakeTheirFaceNormalOrTheirFaceColour) {
    struct Case {
        bool faceColors;
        TVgInterpolationStyle interpolation;
        TVgBackfacingStyle style;
    } cases[] = {{false, kVgInterpolationStyleVertex, kVgBackfacingStyleBoth},
                 {false, kVgInterpolationStyleVertex, kVgBackfacingStyleCulled},
                 {false, kVgInterpolationStyleVertex, kVgBackfacingStyleFlipped},
                 {true, kVgInterpolationStyleNone, kVgBackfacingStyleBoth},
                 {false, kVgInterpolationStylePixel, kVgBackfacingStyleBoth}};
    for (const Case &c : cases) {
        // A new grid for each case, because WithFaceColors adds to the grid and would carry over
        // into the cases after it.
        Grid grid(7, 2.0f, 0.5f, true);
        if (c.faceColors) grid.WithFaceColors();
        ASSERT_EQ(Draw(grid, c.style, c.interpolation), kVgViewStatusDone);
        std::vector<RecordingEngine::Event> submits = Of("submitGouraud"), meshes = Of("meshGouraud");
        ASSERT_EQ(meshes.size(), 1u);
        EXPECT_EQ(submits[0].value, 3 * meshes[0].value) << "three vertices of its own per triangle";
        ExpectTriangles(grid, c.style, false, c.faceColors);
    }
}

// Sharing lit vertices cannot work here, since a point may belong to triangles facing both ways.
// Points 0 and 8 are corners of the reversed triangle 0 and of triangle 1, and need a different
// colour in each.
TEST_F(LyrelTriMeshTest, SharedVerticesUnderTheFlippedStyleTakeTheGeneralCase) {
    Grid grid(7, 2.0f, 0.5f, true);
    grid.WithVertexNormals();
    ASSERT_EQ(Draw(grid, kVgBackfacingStyleFlipped, kVgInterpolationStyleVertex), kVgViewStatusDone);
    EXPECT_TRUE(Of("meshGouraud").empty()) << "the general case draws triangle by triangle";
    std::vector<RecordingEngine::Event> tris = Triangles();
    // No triangle is culled under this style, so the event at index t is triangle t of the mesh.
    ASSERT_EQ(tris.size(), grid.triangles.size());
    for (uint32_t t = 0; t < grid.triangles.size(); ++t) {
        const bool away = FacesAway(grid, t);
        EXPECT_EQ(tris[t].flags, away ? 1u : 0u);
        for (int k = 0; k < 3; ++k) {
            const TVgVector3D &n = grid.normals[grid.triangles[t].pointIndices[k]];
            // With a bump of 0.5 the analytic normals all lean towards the light, so the reversed
            // ones all give 0: the 12 back-facing triangles are expected black and the others lit.
            const D3 normal = away ? D3{-n.x, -n.y, -n.z} : D3{n.x, n.y, n.z};
            ASSERT_NEAR(tris[t].vertices[k].r, std::min(1.0, kDiffuse * std::max(0.0, iDot(iUnit(normal), kToLight))),
                        3e-3)
                << "triangle " << t << ": a back-facing triangle is lit with its normals reversed";
        }
    }
}

TEST_F(LyrelTriMeshTest, EdgesWithoutAnEdgeListAreTheTrianglesOutlines) {
    Grid grid(7, 2.0f, 0.5f, false);
    ASSERT_EQ(Draw(grid, kVgBackfacingStyleBoth, kVgInterpolationStyleVertex, kVgFillStyleEdges), kVgViewStatusDone);
    EXPECT_TRUE(Triangles().empty());
    // An edge between two triangles is drawn once for each of them: 216 lines for 72 triangles.
    // The points below likewise number 216, though the grid has 49.
    EXPECT_EQ(Of("line").size(), 3 * grid.triangles.size()) << "each triangle's three edges";
    ASSERT_EQ(Draw(grid, kVgBackfacingStyleBoth, kVgInterpolationStyleVertex, kVgFillStylePoints), kVgViewStatusDone);
    EXPECT_EQ(Of("point").size(), 3 * grid.triangles.size());
}

TEST_F(LyrelTriMeshTest, AnEdgeListIsDrawnEdgeByEdgeAndCulledByItsTriangles) {
    Grid grid(7, 2.0f, 0.5f, true);
    grid.WithEdges();
    ASSERT_EQ(Draw(grid, kVgBackfacingStyleBoth, kVgInterpolationStyleVertex, kVgFillStyleEdges), kVgViewStatusDone);
    std::vector<RecordingEngine::Event> lines = Of("line");
    ASSERT_EQ(lines.size(), grid.edges.size());
    for (size_t e = 0; e < grid.edges.size(); ++e) {
        const DevicePoint a = Project(grid.points[grid.edges[e].pointIndices[0]]);
        ASSERT_NEAR(lines[e].vertices[0].x, a.x, 2e-3) << "edge " << e;
    }
    ASSERT_EQ(Draw(grid, kVgBackfacingStyleCulled, kVgInterpolationStyleVertex, kVgFillStyleEdges), kVgViewStatusDone);
    size_t facing = 0;
    // Each listed edge has a single triangle, so that triangle alone decides: 60 facing triangles
    // leave 180 of the 216 edges.
    for (const TVgTriMeshEdgeData &e : grid.edges) facing += FacesAway(grid, e.triangleIndices[0]) ? 0 : 1;
    EXPECT_EQ(Of("line").size(), facing) << "a boundary edge is drawn only when its one triangle faces the eye";
    ASSERT_EQ(Draw(grid, kVgBackfacingStyleBoth, kVgInterpolationStyleVertex, kVgFillStylePoints), kVgViewStatusDone);
    EXPECT_EQ(Of("point").size(), 2 * grid.edges.size()) << "both ends of every edge";
}

/* Clipping ---------------------------------------------------------------------------------- */

using clip_reference::H;

TEST_F(LyrelTriMeshTest, MeshesCrossingTheVolumeCoverWhatAnIndependentClipKeeps) {
    TVgMatrix4x4 m;
    ASSERT_EQ(VgCamera_GetWorldToFrustum(camera, &m), kVgSuccess);
    // Half the extent of the drawn area in pixels, 31.995 by 23.995 for a 64 x 48 view. The y
    // scale is negative because device y runs downwards while frustum y runs up.
    const double sx = (width - 0.01) / 2, sy = -(height - 0.01) / 2;
    struct Case {
        bool normals;
        TVgBackfacingStyle style;
    } cases[] = {{true, kVgBackfacingStyleBoth},
                 {true, kVgBackfacingStyleCulled},
                 {false, kVgBackfacingStyleBoth},
                 {false, kVgBackfacingStyleCulled},
                 {false, kVgBackfacingStyleFlipped}};
    for (const Case &c : cases) {
        /* flat, so every lit vertex has the one colour the plane's normal gives */
        Grid grid(9, 14.0f, 0.0f, true);
        if (c.normals) grid.WithVertexNormals();
        ASSERT_EQ(Draw(grid, c.style, kVgInterpolationStyleVertex), kVgViewStatusDone);
        double expected = 0;
        for (uint32_t t = 0; t < grid.triangles.size(); ++t) {
            if (c.style == kVgBackfacingStyleCulled && FacesAway(grid, t)) continue;
            std::vector<H> h;
            for (uint32_t p : grid.triangles[t].pointIndices) {
                const TVgPoint3D &q = grid.points[p];
                double v[4];
                // Points are row vectors, multiplied from the left with the translation in row 3.
                // The result is not divided by its fourth coordinate, as the clip works on
                // homogeneous corners.
                for (int j = 0; j < 4; ++j)
                    v[j] = q.x * (double)m.value[0][j] + q.y * (double)m.value[1][j] + q.z * (double)m.value[2][j] +
                           m.value[3][j];
                h.push_back(H{v[0], v[1], v[2], v[3]});
            }
            expected += clip_reference::ClippedArea(h, sx, sy);
        }
        double drawn = 0;
        size_t pieces = 0;
        // A cut triangle may arrive as several pieces, split in a way the reference need not
        // share. Total area is compared instead of vertices, and the absolute value keeps reversed
        // pieces from cancelling the others.
        for (const RecordingEngine::Event &e : Triangles()) {
            ASSERT_EQ(e.value, 0u) << "a queued piece refers only to submitted vertices";
            const TKyVertexTexture &a = e.vertices[0], &b = e.vertices[1], &v = e.vertices[2];
            drawn += fabs((b.x - a.x) * (v.y - a.y) - (v.x - a.x) * (b.y - a.y)) / 2;
            for (const TKyVertexTexture &k : e.vertices) {
                ASSERT_GE(k.x, -1e-3);
                ASSERT_LE(k.x, 2 * sx + 1e-3);
                ASSERT_GE(k.y, -1e-3);
                ASSERT_LE(k.y, -2 * sy + 1e-3);
                /* the reversed triangles face away; without vertex normals and without the
                 * Flipped style they are lit from behind, black */
                const bool dark = !c.normals && c.style == kVgBackfacingStyleBoth && fabs(k.r) < 3e-3;
                if (!dark) {
                    ASSERT_NEAR(k.r, Lit(D3{0, 0, 1}), 3e-3) << "normals " << c.normals << " style " << c.style;
                }
            }
            pieces++;
        }
        // Without this, a run that drew nothing and expected nothing would pass the area check.
        EXPECT_GT(pieces, 0u);
        EXPECT_NEAR(drawn, expected, 1e-3 * expected) << "normals " << c.normals << " style " << c.style;
    }
}

TEST_F(LyrelTriMeshTest, AMeshBeyondOnePlaneDrawsNothing) {
    Grid grid(7, 2.0f, 0.5f, false);
    // Moves the mesh to z between 29.5 and 30.5, behind the eye at z = 10. Draw computes the
    // bounding box again from the moved points, which the rejection depends on.
    for (TVgPoint3D &p : grid.points) p.z += 30;
    ASSERT_EQ(Draw(grid, kVgBackfacingStyleBoth, kVgInterpolationStyleVertex), kVgViewStatusDone);
    EXPECT_TRUE(Triangles().empty());
    EXPECT_TRUE(Of("submitGouraud").empty()) << "rejected by its bounding box";
}

}  // namespace
