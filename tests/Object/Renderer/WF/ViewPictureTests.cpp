/*
 * Trimeshes seen by cameras through a view into a 32-bit pixmap: the
 * picture equals one drawn by the test's line walk from the device points
 * the renderer hands its line slot, those points are the mesh's vertices
 * projected (checked in double with Eigen), and under back-face removal
 * exactly the edges of the faces that face the camera in world coordinates
 * remain. The pictures are written as PNG files to look at.
 */
#include "PngPicture.h"
#include "WireFrameFixture.h"

#include <Eigen/Dense>

#include <functional>
#include <map>
#include <set>

namespace {

using namespace wftest;

/* A closed mesh with its faces turned outward: a cube drawn by its
 * triangles, or a tetrahedron by its edge list. */
struct Solid {
    std::vector<TVgPoint3D> points;
    std::vector<TVgTriMeshTriangleData> triangles;
    std::vector<TVgTriMeshEdgeData> edges;
    // The result borrows the vectors' storage: the solid has to outlive it, and its vectors must
    // not grow while it is in use.
    TVgTriMeshData Data() {
        TVgTriMeshData d = {};
        d.numTriangles = (uint32_t)triangles.size();
        d.triangles = triangles.data();
        d.numEdges = (uint32_t)edges.size();
        // Without an edge list the mesh is drawn triangle by triangle; with one, edge by edge. The
        // cube takes the first way and the tetrahedron the second.
        d.edges = edges.empty() ? nullptr : edges.data();
        d.numPoints = (uint32_t)points.size();
        d.points = points.data();
        return d;
    }
};

// Corners at -1 and 1 on each axis, and two triangles per face that share a diagonal. With 12 cube
// edges and 6 diagonals there are 18 different lines, each belonging to two triangles.
Solid Cube() {
    Solid s;
    s.points = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    // The order of the indices turns the normal outward. For {0, 3, 2} the sides from point 0 are
    // (0, 2, 0) and (2, 2, 0), whose cross product is (0, 0, -4): away from the cube, whose face
    // this is at z = -1.
    s.triangles = {{{0, 3, 2}}, {{0, 2, 1}}, {{4, 5, 6}}, {{4, 6, 7}}, {{0, 1, 5}}, {{0, 5, 4}},
                   {{3, 7, 6}}, {{3, 6, 2}}, {{0, 4, 7}}, {{0, 7, 3}}, {{1, 2, 6}}, {{1, 6, 5}}};
    return s;
}

Solid Tetrahedron() {
    Solid s;
    s.points = {{0.2f, 0.1f, 1.2f}, {1.1f, -0.2f, -0.5f}, {-0.6f, 0.9f, -0.4f}, {-0.5f, -0.9f, -0.6f}};
    s.triangles = {{{0, 1, 2}}, {{0, 2, 3}}, {{0, 3, 1}}, {{1, 3, 2}}};
    /* Each edge with the two triangles on its sides. */
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> sides;
    // Neighbouring triangles run along their common edge in opposite directions, so the key is the
    // index pair in ascending order. Triangle 0 yields 0-1, 1-2 and 0-2; triangle 2 comes back to
    // 1-0, which gives edge 0-1 the sides {0, 2}.
    for (uint32_t k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) {
            const uint32_t a = s.triangles[k].pointIndices[i], b = s.triangles[k].pointIndices[(i + 1) % 3];
            sides[std::minmax(a, b)].push_back(k);
        }
    // Reading ks[0] and ks[1] relies on the mesh being closed: every edge then has exactly two
    // triangles. An open mesh would leave ks with one entry.
    for (const auto &[edge, ks] : sides) s.edges.push_back({{edge.first, edge.second}, {ks[0], ks[1]}});
    return s;
}

struct Line {
    TVgRationalPoint4D p0, p1;
};
// These are globals because the line slot is a plain function pointer whose arguments carry
// nothing of the test.
std::vector<Line> gLines;
TVgWFLineMethod gRealLine;
// Copies the end points, as the pointers are only lent for the call, then passes the call on so
// that the picture is still drawn by the renderer's own routine.
void RecordAndDraw(const TVgWFRenderInfo *ri, const TVgRationalPoint4D *p0, const TVgRationalPoint4D *p1,
                   const TVgColorRGB *color) {
    gLines.push_back({*p0, *p1});
    gRealLine(ri, p0, p1, color);
}

class ViewPictureTest : public LibraryTest {
protected:
    // The sides are 4 to 3, which both cameras below match, so the projection fills the whole
    // pixmap without distortion.
    static constexpr uint32_t kW = 96, kH = 72;
    void SetUp() override {
        LibraryTest::SetUp();
        pixels.assign(kW * kH, 0);
        TVgPixmapDrawContextData data = {};
        // The draw context gets the raw address of the pixel vector, with rows of 96 * 4 = 384
        // bytes. The vector must therefore never be reallocated while the view is in use.
        data.pixmap = {pixels.data(), kW, kH, kW * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        drawContext = Own(VgPixmapDrawContext_New(&data));
        view = Own(VgView_New());
        renderer = Own(VgRenderer_NewFromType(kVgRendererTypeWireFrame));
        ASSERT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
        ASSERT_EQ(VgView_SetRenderer(view, renderer), kVgSuccess);
    }
    // Both kinds look from (1, 2, 8) at the origin. The matrix and the eye are kept for Project
    // and Facing, so a camera set in another way would leave those two judging by the old one.
    void UseCamera(bool orthographic) {
        TVgCameraData c = {};
        c.placement = {{1, 2, 8}, {0, 0, 0}, {0, 1, 0}};
        c.range = {1, 30};
        c.viewPort = {{-1, 1}, 2, 2};
        TVgObject camera;
        if (orthographic) {
            // The window is 6.4 wide and 4.8 high, again 4 to 3.
            TVgOrthographicCameraData o = {c, -3.2f, 2.4f, 3.2f, -2.4f};
            camera = VgOrthographicCamera_New(&o);
        } else {
            TVgViewAngleAspectCameraData v = {c, 0.8f, (float)kW / kH};
            camera = VgViewAngleAspectCamera_New(&v);
        }
        ASSERT_EQ(VgView_SetCamera(view, Own(camera)), kVgSuccess);
        VgCamera_GetWorldToFrustum(camera, &worldToFrustum);
        eye = {1, 2, 8};
        this->orthographic = orthographic;
    }
    /* Runs one frame of what submit gives under the transform, recording
     * the line slot's calls. */
    void Draw(const std::function<TVgStatus()> &submit, const TVgMatrix4x4 &m, bool culled) {
        // Clears the picture in place: the size is the same as before, so the storage the draw
        // context points to stays where it is.
        pixels.assign(kW * kH, 0);
        gLines.clear();
        ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
        // Starting the frame fills the raster slots for the region, so the recorder can only be
        // put in afterwards; set earlier it would be overwritten. Each frame installs the real
        // routine anew, which keeps gRealLine from ever pointing at the recorder itself and
        // calling it without end.
        TVgWireFramePrivate *w = (TVgWireFramePrivate *)ZiRenderer_GetLeafPrivate(renderer);
        gRealLine = w->rasterRoutines[0].line;
        w->rasterRoutines[0].line = RecordAndDraw;
        // The style is submitted in both cases, so that the picture does not depend on the
        // default.
        VgBackfacingStyle_Submit(culled ? kVgBackfacingStyleCulled : kVgBackfacingStyleBoth, view);
        VgMatrixTransform_Submit(&m, view);
        ASSERT_EQ(submit(), kVgSuccess);
        ASSERT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    }
    void Draw(Solid &solid, const TVgMatrix4x4 &m, bool culled) {
        const TVgTriMeshData data = solid.Data();
        Draw([&] { return VgTriMesh_Submit(&data, view); }, m, culled);
    }
    /* Local point to device pixel, in double. */
    Eigen::Vector2d Project(const TVgPoint3D &p, const TVgMatrix4x4 &m) const {
        Eigen::Matrix4d local, world;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) local(r, c) = m.value[r][c], world(r, c) = worldToFrustum.value[r][c];
        // Points are row vectors: the local matrix applies first, then the camera's. The opposite
        // order of factors would be the column convention and give other pixels.
        const Eigen::RowVector4d f = Eigen::RowVector4d(p.x, p.y, p.z, 1) * local * world;
        // After the division by w, x from -1 to 1 goes to 0 to 95, and y is turned over, as rows
        // count downward: 1 goes to row 0 and -1 to row 71. The middle of the view lands at (47.5,
        // 35.5).
        return {(f(0) / f(3) + 1) * (kW - 1) / 2, (1 - f(1) / f(3)) * (kH - 1) / 2};
    }
    // Row 3 of the matrix is the translation. There is no division by w, which holds because
    // RandomTransform leaves the last column at 0, 0, 0, 1.
    Eigen::Vector3d World(const TVgPoint3D &p, const TVgMatrix4x4 &m) const {
        Eigen::Vector3d w;
        for (int c = 0; c < 3; ++c)
            w(c) = p.x * m.value[0][c] + p.y * m.value[1][c] + p.z * m.value[2][c] + m.value[3][c];
        return w;
    }
    /* +1 facing the camera, -1 away, 0 too close to edge-on to judge. */
    int Facing(const Solid &s, uint32_t k, const TVgMatrix4x4 &m) const {
        // Works from the transformed points and not from a transformed normal, so a non-uniform
        // scale needs no special care here.
        const uint32_t *p = s.triangles[k].pointIndices;
        const Eigen::Vector3d a = World(s.points[p[0]], m), b = World(s.points[p[1]], m), c = World(s.points[p[2]], m);
        const Eigen::Vector3d n = (b - a).cross(c - a);
        const Eigen::Vector3d e(eye.x, eye.y, eye.z);
        // The rays of the orthographic camera are parallel. As it looks at the origin, the
        // direction from the origin to the eye serves for every face; the perspective camera needs
        // the direction from the face itself.
        const Eigen::Vector3d toEye = orthographic ? e : e - a;
        const double cosine = n.dot(toEye) / (n.norm() * toEye.norm());
        // The cosine is compared, not the bare product, so the margin does not depend on the
        // triangle's size. Within 0.001 of edge-on, rounding could tip the renderer's decision
        // either way, and the callers skip such a transform.
        return cosine > 1e-3 ? 1 : cosine < -1e-3 ? -1 : 0;
    }

    // The memory the view draws into; it is both the render target and what the tests compare.
    std::vector<uint32_t> pixels;
    TVgObject drawContext = nullptr, view = nullptr, renderer = nullptr;
    TVgMatrix4x4 worldToFrustum;
    TVgPoint3D eye;
    bool orthographic = false;
};

/* A random transform of positive determinant: a rotation, a non-uniform
 * scale and a small translation. */
TVgMatrix4x4 RandomTransform(std::mt19937 &random) {
    // The scales lie between 0.5 and 1.5, so the determinant lies between 0.125 and 3.375. A
    // negative one would mirror the solid and turn its outward faces inward.
    std::uniform_real_distribution<double> u(-1, 1), s(0.5, 1.5);
    const Eigen::Matrix3d r =
        Eigen::AngleAxisd(3.14159 * u(random), Eigen::Vector3d(u(random), u(random), u(random)).normalized())
            .toRotationMatrix();
    // With row vectors the left factor applies first: the solid is scaled along its own axes and
    // then rotated.
    const Eigen::Matrix3d a = Eigen::Vector3d(s(random), s(random), s(random)).asDiagonal() * r;
    TVgMatrix4x4 m = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.value[i][j] = (float)a(i, j);
    for (int j = 0; j < 3; ++j) m.value[3][j] = (float)(0.3 * u(random));
    m.value[3][3] = 1;
    return m;
}

TEST_F(ViewPictureTest, TheFramesPictureIsTheWalkOfTheProjectedEdgesAndCullingKeepsTheFrontFaces) {
    // The fixed seed repeats the same transforms on every run, so a failure named by its round can
    // be reproduced.
    std::mt19937 random(23);
    int pictures = 0;
    for (int cameraKind = 0; cameraKind < 2; ++cameraKind) {
        UseCamera(cameraKind == 1);
        for (int round = 0; round < 6; ++round) {
            // One transform serves both solids, with and without culling, so the pictures of a
            // round can be laid side by side.
            const TVgMatrix4x4 m = RandomTransform(random);
            for (int which = 0; which < 2; ++which) {
                Solid solid = which ? Tetrahedron() : Cube();
                bool judgeable = true;
                // A single face too close to edge-on drops the solid for this transform, since the
                // expected edges under culling would be uncertain.
                for (uint32_t k = 0; k < solid.triangles.size(); ++k) judgeable &= Facing(solid, k, m) != 0;
                if (!judgeable) continue;
                for (int culled = 0; culled < 2; ++culled) {
                    Draw(solid, m, culled);
                    const std::string what = std::string(cameraKind ? "orthographic " : "perspective ") +
                                             (which ? "tetrahedron" : "cube") + (culled ? " culled" : "") + " round " +
                                             std::to_string(round);
                    /* The reference picture: the walk of every line the slot got. */
                    std::vector<uint32_t> reference(kW * kH, 0);
                    const TVgColorRGB grey = {0.5f, 0.5f, 0.5f};
                    const uint32_t packed = ZiWFRaster_PackColor(&grey, kVgXDevicePixelTypeRGB32);
                    // All lines have the same colour, so the order in which they overwrite each
                    // other does not matter for the comparison.
                    for (const Line &l : gLines)
                        for (const Pixel &p : ReferenceLine(l.p0.x, l.p0.y, l.p1.x, l.p1.y))
                            reference[(size_t)p.second * kW + p.first] = packed;
                    EXPECT_EQ(pixels, reference) << what;
                    /* Every end is a projected vertex; the lines name the edges drawn. */
                    std::multiset<std::pair<uint32_t, uint32_t>> drawn, expected;
                    for (const Line &l : gLines) {
                        uint32_t ends[2];
                        for (int e = 0; e < 2; ++e) {
                            const TVgRationalPoint4D &p = e ? l.p1 : l.p0;
                            // Finds the vertex whose projection lies nearest to the line's end.
                            // The start value is larger than any distance in the picture, so the
                            // first vertex already sets the index.
                            double best = 1e9;
                            for (uint32_t v = 0; v < solid.points.size(); ++v) {
                                const double d = (Project(solid.points[v], m) - Eigen::Vector2d(p.x, p.y)).norm();
                                if (d < best) best = d, ends[e] = v;
                            }
                            // The renderer's points are floats and the projection here is in
                            // double, hence a small tolerance. It is far below a pixel, so a wrong
                            // vertex does not slip through.
                            EXPECT_LT(best, 2e-3) << what << ": a line end that is no projected vertex";
                        }
                        // Stored in ascending order, as the direction in which an edge is drawn is
                        // not part of the claim.
                        drawn.insert(std::minmax(ends[0], ends[1]));
                    }
                    if (solid.edges.empty()) {
                        for (uint32_t k = 0; k < solid.triangles.size(); ++k) {
                            // Only a negative answer drops the triangle; 0 cannot occur here, as
                            // such a solid was skipped above.
                            if (culled && Facing(solid, k, m) < 0) continue;
                            const uint32_t *p = solid.triangles[k].pointIndices;
                            for (int i = 0; i < 3; ++i) expected.insert(std::minmax(p[i], p[(i + 1) % 3]));
                        }
                    } else {
                        // An edge of the list is drawn once, and stays under culling as long as
                        // one of its two triangles faces the camera. It goes only when both are
                        // turned away.
                        for (const TVgTriMeshEdgeData &e : solid.edges)
                            if (!culled || Facing(solid, e.triangleIndices[0], m) > 0 ||
                                Facing(solid, e.triangleIndices[1], m) > 0)
                                expected.insert(std::minmax(e.pointIndices[0], e.pointIndices[1]));
                    }
                    EXPECT_EQ(drawn, expected) << what;
                    if (round < 2) {
                        std::string name = what;
                        // The label doubles as the file name, with its spaces replaced:
                        // "perspective cube culled round 0" becomes
                        // perspective-cube-culled-round-0.png.
                        for (char &ch : name) ch = ch == ' ' ? '-' : ch;
                        EXPECT_TRUE(WritePng(PictureDirectory() + "/" + name + ".png", kW, kH, pixels)) << name;
                        ++pictures;
                    }
                }
            }
        }
    }
    // Guards against a run in which nearly everything was skipped. Two cameras, two rounds, two
    // solids and two styles give at most 16 pictures, and a skipped solid takes away two, so at
    // least five of the eight combinations have to be drawn.
    EXPECT_GT(pictures, 8);
}

/* A box through the view: its faces come as polygons, whose points are
 * snapped to 1/64 of a pixel; the picture is the walk of the lines the
 * slot got, and under back-face removal exactly the faces turned to the
 * camera are drawn, each as the loop of its four corners. */
TEST_F(ViewPictureTest, ABoxsPictureIsTheLoopsOfItsFrontFaces) {
    std::mt19937 random(29);
    // The axes are not at right angles, so that the box is skewed: the last two have the product
    // 0.2 * 0.1 = 0.02.
    const Eigen::Vector3d axes[3] = {{0, 0, 1.2}, {1.4, 0, 0.2}, {0, 1.1, 0.1}};
    /* origin + sum of c_k axes_k, corner index bit k = c_k */
    const TVgPoint3D origin = {-0.7f, -0.55f, -0.6f};
    // For bits 5, which is binary 101, axes 0 and 2 are added to the origin: (-0.7, 0.55, 0.7).
    auto corner = [&](int bits) {
        Eigen::Vector3d p(origin.x, origin.y, origin.z);
        for (int k = 0; k < 3; ++k)
            if (bits & (1 << k)) p += axes[k];
        return TVgPoint3D{(float)p(0), (float)p(1), (float)p(2)};
    };
    // The cross product of axes 1 and 2 is (-0.22, -0.14, 1.54), and its product with axis 0 is
    // 1.848. The normals below take their sign from this being positive.
    const double handed = axes[0].dot(axes[1].cross(axes[2]));
    ASSERT_GT(handed, 0) << "a right-handed triple, whose faces wind outward";
    TVgBoxData box = {origin,
                      {(float)axes[0](0), (float)axes[0](1), (float)axes[0](2)},
                      {(float)axes[1](0), (float)axes[1](1), (float)axes[1](2)},
                      {(float)axes[2](0), (float)axes[2](1), (float)axes[2](2)},
                      nullptr,
                      nullptr};
    int faces = 0;
    for (int cameraKind = 0; cameraKind < 2; ++cameraKind) {
        UseCamera(cameraKind == 1);
        for (int round = 0; round < 8; ++round) {
            const TVgMatrix4x4 m = RandomTransform(random);
            /* Each face: the corners with axis i's coefficient s, and whether it
             * faces the camera. */
            struct Face {
                std::set<int> corners;
                int facing;
            };
            std::vector<Face> boxFaces;
            bool judgeable = true;
            for (int i = 0; i < 3; ++i)
                for (int side = 0; side < 2; ++side) {
                    // For axis 0 and side 1 the corners are 1, 3, 5 and 7, those with bit 0 set.
                    Face f;
                    for (int bits = 0; bits < 8; ++bits)
                        if (((bits >> i) & 1) == side) f.corners.insert(bits);
                    const int j = (i + 1) % 3, k = (i + 2) % 3;
                    // In a right-handed triple the product of the two following axes points along
                    // axis i, which is outward on side 1; on side 0 outward is the other way.
                    Eigen::Vector3d n = axes[j].cross(axes[k]) * (side ? 1 : -1);
                    // Under a non-uniform scale a normal transformed like a point would no longer
                    // stand at right angles to its face, so the inverse of the matrix's 3 by 3
                    // part is needed.
                    Eigen::Matrix3d a;
                    for (int r = 0; r < 3; ++r)
                        for (int c = 0; c < 3; ++c) a(r, c) = m.value[r][c];
                    const Eigen::Vector3d nw = (a.inverse() * n); /* row vectors: n A^-T as a column */
                    // The average of the four corners. Any point in the plane of the face would
                    // give the same sign of the product with the normal.
                    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
                    for (int b : f.corners) centre += World(corner(b), m) / 4;
                    const Eigen::Vector3d e(eye.x, eye.y, eye.z), toEye = orthographic ? e : e - centre;
                    const double cosine = nw.dot(toEye) / (nw.norm() * toEye.norm());
                    f.facing = cosine > 1e-3 ? 1 : cosine < -1e-3 ? -1 : 0;
                    judgeable &= f.facing != 0;
                    boxFaces.push_back(f);
                }
            if (!judgeable) continue;
            for (int culled = 0; culled < 2; ++culled) {
                Draw([&] { return VgBox_Submit(&box, view); }, m, culled);
                std::vector<uint32_t> reference(kW * kH, 0);
                const TVgColorRGB grey = {0.5f, 0.5f, 0.5f};
                for (const Line &l : gLines)
                    for (const Pixel &p : ReferenceLine(l.p0.x, l.p0.y, l.p1.x, l.p1.y))
                        reference[(size_t)p.second * kW + p.first] = ZiWFRaster_PackColor(&grey, 1);
                EXPECT_EQ(pixels, reference) << "round " << round;
                // An ASSERT, because the loop below reads four lines at a time and would run past
                // the end of a list that does not divide by four.
                ASSERT_EQ(gLines.size() % 4, 0u) << "one loop of four lines per face";
                std::multiset<std::set<int>> drawn, expected;
                for (size_t g = 0; g < gLines.size(); g += 4) {
                    // The set leaves open at which corner a loop starts and which way round it
                    // goes.
                    std::set<int> corners;
                    for (size_t l = g; l < g + 4; ++l) {
                        double best = 1e9;
                        int nearest = -1;
                        for (int b = 0; b < 8; ++b) {
                            const double d =
                                (Project(corner(b), m) - Eigen::Vector2d(gLines[l].p0.x, gLines[l].p0.y)).norm();
                            if (d < best) best = d, nearest = b;
                        }
                        // Snapping to 1/64 of a pixel adds up to about 0.0156 to the rounding, so
                        // the limit here is about 0.0176 where the trimesh test has 0.002.
                        EXPECT_LT(best, 1.0 / 64 + 2e-3) << "a loop point that is no projected corner";
                        corners.insert(nearest);
                        // Each line has to end where the next begins; for the fourth, (3 + 1) % 4
                        // is 0, the loop's first line. Bytes are compared, without a tolerance,
                        // because both are the same snapped point.
                        EXPECT_EQ(memcmp(&gLines[l].p1, &gLines[g + (l - g + 1) % 4].p0, sizeof(float) * 2), 0)
                            << "the loop closes on itself";
                    }
                    // A multiset again, so a face drawn twice is found.
                    drawn.insert(corners);
                }
                for (const Face &f : boxFaces)
                    if (!culled || f.facing > 0) expected.insert(f.corners);
                EXPECT_EQ(drawn, expected)
                    << (cameraKind ? "orthographic" : "perspective") << " round " << round << (culled ? " culled" : "");
                faces += (int)drawn.size();
                // One round per camera is enough to look at; if that round is skipped as too close
                // to edge-on, no file is written for it.
                if (round == 0) {
                    const std::string name = std::string(cameraKind ? "orthographic" : "perspective") + "-box" +
                                             (culled ? "-culled" : "") + ".png";
                    EXPECT_TRUE(WritePng(PictureDirectory() + "/" + name, kW, kH, pixels));
                }
            }
        }
    }
    // The unculled frames alone would give 2 * 8 * 6 = 96 faces. The limit leaves room for skipped
    // rounds, but not for most of them.
    EXPECT_GT(faces, 60);
}

}  // namespace
