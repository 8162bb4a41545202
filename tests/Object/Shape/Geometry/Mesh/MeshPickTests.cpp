/*
 * Picking a mesh against a brute force in double: window points over
 * random bumpy meshes under random cameras and transforms (faces by
 * Moller-Trumbore over the decomposition's triangles, vertices and edges in
 * the frustum's x and y with the tolerances scaled by 8 / (w^2 + h^2)),
 * window rectangles (by independent segment and separating-axis tests),
 * the shape parts each hit carries, a tiny mesh scaled up, moves between
 * picks, and face indices after a pick.
 */
#include "MeshFixture.h"

#include "Object/Shape/Geometry/Decomposition/FullDecomp.h"

#include <functional>
#include <random>

namespace {

using Vec2 = Eigen::Vector2d;

/* A hit as the test names it: its kind (1 vertex, 2 face, 3 edge) and its
 * item. */
using Item = std::pair<int, void *>;

/* The item a hit's shape part names, checked against its component. */
::testing::AssertionResult PartItem(TVgObject part, Item *item) {
    // The item is filled in before the component is compared, so a part with the wrong component
    // still names its item, while a null part or one of another kind leaves the caller's item
    // untouched.
    TVgMeshComponent component = nullptr;
    if (part == nullptr || VgMeshPart_GetComponent(part, &component) != kVgSuccess)
        return ::testing::AssertionFailure() << "no mesh part";
    TVgMeshComponentRecord *expected = nullptr;
    switch (VgMeshPart_GetType(part)) {
        case kVgMeshPartTypeMeshVertexPart: {
            TVgMeshVertex v;
            VgMeshVertexPart_GetVertex(part, &v);
            *item = {1, v};
            expected = ZiMesh_VertexNode(v)->component;
            break;
        }
        case kVgMeshPartTypeMeshFacePart: {
            TVgMeshFace f;
            VgMeshFacePart_GetFace(part, &f);
            *item = {2, f};
            ZiMesh_GetFaceComponent(nullptr, ZiMesh_FaceNode(f), &expected);
            break;
        }
        case kVgMeshPartTypeMeshEdgePart: {
            TVgMeshEdge e;
            VgMeshEdgePart_GetEdge(part, &e);
            *item = {3, e};
            // An edge's record is not asked for a component of its own here. The component comes
            // from the vertex at one end, rings[0], the other end being rings[2].
            expected = ZiMesh_EdgeRecord(e)->rings[0]->owner->component;
            break;
        }
        default: return ::testing::AssertionFailure() << "a part of no mesh kind";
    }
    // The handle the part gave is turned into its record first, so that both sides of the
    // comparison are records of the same type.
    if (ZiMesh_ComponentRecord(component) != expected) return ::testing::AssertionFailure() << "component";
    return ::testing::AssertionSuccess();
}

/* Whether a segment meets an axis-aligned rectangle, by clipping it to the
 * rectangle's slabs; the margin by which it misses or meets. */
double SegmentRectMargin(const Vec2 &a, const Vec2 &b, const Vec2 &lo, const Vec2 &hi) {
    /* the largest distance by which a separating line keeps them apart,
     * negative when they overlap, over the rectangle's axes and the
     * segment's normal */
    double best = -1e300;
    // On each axis one of the two differences is the gap when the boxes are apart, and both are
    // negative when they overlap. For a segment (0,0)-(1,0) and a rectangle from (2,-1) to (3,1),
    // x gives -3 and 1, y gives -1 twice, so the margin is 1: a miss.
    for (int k = 0; k < 2; ++k) {
        best = std::max(best, std::min(a[k], b[k]) - hi[k]);
        best = std::max(best, lo[k] - std::max(a[k], b[k]));
    }
    const Vec2 d = b - a;
    // A segment of no length has no normal, and dividing by its norm would give NaN. The two axes
    // alone already decide for a point.
    if (d.norm() > 0) {
        const Vec2 n(-d.y(), d.x());
        // Both ends of the segment project to the same value on its normal, so one number stands
        // for all of it. Dividing by the norm keeps this margin in the same units as the axis
        // margins.
        const double s = n.dot(a) / n.norm();
        double mn = 1e300, mx = -1e300;
        for (Vec2 c : {lo, hi, Vec2(lo.x(), hi.y()), Vec2(hi.x(), lo.y())}) {
            const double p = n.dot(c) / n.norm();
            mn = std::min(mn, p);
            mx = std::max(mx, p);
        }
        // The corners span mn to mx on the normal. The larger difference is positive only when s
        // lies outside that span, which means the segment's line passes the rectangle by.
        best = std::max(best, std::max(mn - s, s - mx));
    }
    return best;
}

/* The same for a triangle, by the separating axis theorem. */
double TriangleRectMargin(const Vec2 *t, const Vec2 &lo, const Vec2 &hi) {
    double best = -1e300;
    for (int k = 0; k < 2; ++k) {
        best = std::max(best, std::min({t[0][k], t[1][k], t[2][k]}) - hi[k]);
        best = std::max(best, lo[k] - std::max({t[0][k], t[1][k], t[2][k]}));
    }
    // The rectangle's two axes are done, so the three edge normals complete the set of axes two
    // convex shapes in the plane need. If none of the five separates them, every difference is
    // negative and they overlap.
    for (int e = 0; e < 3; ++e) {
        const Vec2 d = t[(e + 1) % 3] - t[e], n = Vec2(-d.y(), d.x()).normalized();
        double tmin = 1e300, tmax = -1e300, rmin = 1e300, rmax = -1e300;
        for (int k = 0; k < 3; ++k) {
            tmin = std::min(tmin, n.dot(t[k]));
            tmax = std::max(tmax, n.dot(t[k]));
        }
        for (Vec2 c : {lo, hi, Vec2(lo.x(), hi.y()), Vec2(hi.x(), lo.y())}) {
            rmin = std::min(rmin, n.dot(c));
            rmax = std::max(rmax, n.dot(c));
        }
        // Both orders of the two spans are tried, so it does not matter which way the normal
        // points or which way round the triangle runs.
        best = std::max(best, std::max(rmin - tmax, tmin - rmax));
    }
    return best;
}

}  // namespace

// Pick and Run put a pick through the library, Items collects what it reported, and Expected works
// out the same answer independently in double, or declines when a case is too close to call.
// Expected reads the triangles saved in the mesh by a pick, so a pick over the mesh as it now
// stands has to run before it.
class MeshPickTest : public MeshTest {
protected:
    static constexpr float kVertexTolerance = 4, kEdgeTolerance = 3;
    // Multiplies a squared distance in pixels to give a squared distance in the frustum's x and y,
    // which run from -1 to 1. For equal sides w it is 8 / (2w^2) = (2 / w)^2, the square of one
    // pixel's width there. With unequal sides it is one compromise factor for both directions.
    static constexpr double kScale = 8.0 / ((kWidth + 1.0) * (kWidth + 1.0) + (kHeight + 1.0) * (kHeight + 1.0));

    // Hits are asked for from near to far, though the tests compare them without regard to order.
    // Declaring this name hides the base class's Pick within this class.
    TVgObject Pick(float x, float y, TVgPickDetailMasks mask) {
        TVgWindowPointPickData data = {{kVgPickSortNearToFar, mask, 0}, {x, y}, kVertexTolerance, kEdgeTolerance};
        return Own(ZiWindowPointPick_New(&data));
    }
    /* A loop of the pick over the mesh under the transform, with the parts. */
    void Run(TVgObject pick, TVgPickPartsMasks parts, const Mat4 &localToWorld, TVgObject of = nullptr) {
        const TVgMatrix4x4 m4 = FromEigen(localToWorld);
        // The qualified name is needed because the Pick above hides the base one. The transform
        // and the parts style are submitted ahead of the geometry so that they are in force when
        // it is reached. A null "of" stands for the fixture's own mesh.
        PickViewTest::Pick(pick, [&] {
            EXPECT_EQ(VgMatrixTransform_Submit(&m4, view), kVgSuccess);
            EXPECT_EQ(VgPickPartsStyle_Submit(parts, view), kVgSuccess);
            EXPECT_EQ(ZiGeometry_Submit(of ? of : mesh, view), kVgSuccess);
        });
    }
    // A multiset drops the order of the hits but keeps repeats, so an item reported twice fails a
    // comparison with one expected once.
    std::multiset<Item> Items(TVgObject pick) {
        std::multiset<Item> items;
        for (uint32_t i = 0; i < Hits(pick); ++i) {
            Item item;
            // A pair starts out as zero and null, so a hit whose part names no mesh item goes in
            // as {0, nullptr}, which no expected set contains.
            EXPECT_TRUE(PartItem(ZiPick_GetHit(pick, i)->data.shapePart, &item)) << "hit " << i;
            items.insert(item);
        }
        return items;
    }
    /* A bumpy grid, moved and turned a little, well inside the view. */
    Mat4 RandomMesh(std::mt19937 &rng) {
        std::uniform_real_distribution<double> unit(-1, 1);
        mesh = Own(ZiMesh_New());
        m = ZiMesh_GetPrivate(mesh);
        // This gives 3 to 5 columns and 2 to 4 rows, so taking one face out further down still
        // leaves a mesh to pick.
        const int nx = 3 + (int)(rng() % 3), ny = 2 + (int)(rng() % 3);
        std::vector<TVgMeshNode *> v = Grid(nx, ny);
        for (TVgMeshNode *x : v) {
            // Centres the grid and stretches it to 6 by 3 whatever its count of cells: with nx =
            // 4, a coordinate of 0 goes to -3 and one of 4 goes to 3. The jitter is added after
            // the scaling, so its size does not depend on nx. The points are written straight into
            // the nodes, before this mesh has been picked.
            x->point.x = (float)(6.0 / nx * (x->point.x - nx / 2.0) + 0.2 * unit(rng));
            x->point.y = (float)(3.0 / ny * (x->point.y - ny / 2.0) + 0.1 * unit(rng));
            x->point.z = (float)(0.4 * unit(rng));
        }
        /* a face taken out, for a boundary inside the mesh */
        std::vector<TVgMeshNode *> faces = MeshFaces();
        EXPECT_EQ(ZiMesh_FaceDelete(mesh, faces[rng() % faces.size()]), kVgSuccess);
        Mat4 t = Mat4::Identity();
        // Points are multiplied as rows here, with the translation in the last row, whereas
        // Eigen's rotation is made for columns. The transpose turns one into the other.
        t.topLeftCorner<3, 3>() = Eigen::AngleAxisd(0.4 * unit(rng), Vec3(unit(rng), unit(rng), 1).normalized())
                                      .toRotationMatrix()
                                      .transpose();
        t.row(3) << 0.3 * unit(rng), 0.3 * unit(rng), 0.3 * unit(rng), 1.0;
        return t;
    }
    void RandomCamera(std::mt19937 &rng) {
        std::uniform_real_distribution<double> unit(-1, 1);
        // The eye sits 5.5 to 7.5 from the origin, because the direction is normalized before the
        // length is applied, and at most a moderate slant off the z axis. It looks at the origin,
        // where the mesh is centred.
        const Vec3 from = Vec3(0.5 * unit(rng), 0.5 * unit(rng), 1).normalized() * (6.5 + unit(rng));
        TVgViewAngleAspectCameraData camera = {};
        camera.cameraData.placement = {ToPoint(from), {0, 0, 0}, {0, 1, 0}};
        camera.cameraData.range = {1.0f, 100.0f};
        camera.cameraData.viewPort = {{-1, 1}, 2, 2};
        camera.fov = 1.0f;
        camera.aspectRatioXToY = 2.0f;
        UseCamera(VgViewAngleAspectCamera_New(&camera));
    }
    /* A local point in the frustum, undivided. */
    Eigen::Vector4d Frustum(const TVgPoint3D &p, const Mat4 &localToWorld) const {
        return Homogeneous(TransformPoint(ToVec(p), localToWorld), toFrustum);
    }
    Vec2 FrustumXY(const TVgPoint3D &p, const Mat4 &localToWorld) const {
        // The x and y are divided by w here, so distances taken from the result are in the
        // frustum's -1 to 1 units, the ones the scaled tolerances are in.
        const Eigen::Vector4d h = Frustum(p, localToWorld);
        return Vec2(h.x() / h.w(), h.y() / h.w());
    }
    // Window y grows downwards and frustum y upwards, hence the different signs: window (0, 0)
    // becomes (-1, 1) and (kWidth, kHeight) becomes (1, -1).
    static Vec2 WindowToFrustum(double x, double y) { return Vec2(2 * x / kWidth - 1, 1 - 2 * y / kHeight); }

    /* What a window-point pick of the parts must report, or false when some
     * item lies too near a border to tell. */
    bool Expected(double x, double y, TVgPickPartsMasks parts, const Mat4 &localToWorld, const Vec3 &origin,
                  const Vec3 &direction, std::multiset<Item> *items, Item *nearest) {
        const Vec2 p = WindowToFrustum(x, y);
        // The tolerances are squared before scaling, as kScale applies to squared distances. They
        // come to 16 and 9 times kScale, and are compared below with squared norms, so no root is
        // taken.
        const double vt = kVertexTolerance * kVertexTolerance * kScale, et = kEdgeTolerance * kEdgeTolerance * kScale;
        items->clear();
        if (parts & kVgPickPartsMaskVertex)
            for (TVgMeshNode *v : MeshVertices()) {
                const double d = (FrustumXY(v->point, localToWorld) - p).squaredNorm();
                // Within 2% of the squared tolerance, rounding could put the vertex on either
                // side. The whole pick is given up, since one doubtful item leaves the expected
                // set unknown.
                if (std::abs(d - vt) < 0.02 * vt) return false;
                if (d < vt) items->insert({1, v});
            }
        if (parts & kVgPickPartsMaskEdge)
            for (TVgMeshEdgeRecord *e : Edges()) {
                const Vec2 a = FrustumXY(e->rings[0]->owner->point, localToWorld),
                           b = FrustumXY(e->rings[2]->owner->point, localToWorld);
                const Vec2 d = a - b;
                // t is the place of the point's foot on the line, 0 at b and 1 at a, and dist is
                // the squared distance to the endless line. With a = (1,0), b = (0,0) and p =
                // (0.25,0.1), t is 0.25 and dist 0.01.
                const double t = (p - b).dot(d) / d.dot(d), dist = (p - (a * t + (1 - t) * b)).squaredNorm();
                if (std::abs(dist - et) < 0.02 * et) return false;
                // Edges out of reach are dropped before the test of the ends, so a foot close to
                // an end gives up the pick only when the line is near enough to matter.
                if (dist >= et) continue;
                if (std::abs(t) < 0.01 || std::abs(t - 1) < 0.01) return false;
                // An edge counts only where the foot falls between its ends. A point beyond an end
                // is left to the vertex there, even if it is close to the edge's line.
                if (t > 0 && t < 1) items->insert({3, e});
            }
        /* faces over the decomposition's triangles */
        const TVgFullDecompData *d = ZiFullDecomp_GetData(m->savedDecomposition);
        double best = 1e300;
        *nearest = {0, nullptr};
        // With no part bit set the pick is of the whole object, and the faces are still walked
        // because the caller needs the nearest one.
        if ((parts & kVgPickPartsMaskFace) || parts == 0) {
            uint32_t fi = 0;
            for (TVgMeshNode *f : MeshFaces()) {
                // The table runs in step with MeshFaces, so the index has to advance for each
                // face, also for one skipped below. A negative entry marks a face with no
                // triangles.
                const int32_t first = m->faceTable.firstTriangles[fi++];
                if (first < 0) continue;
                // A face's triangles lie together, up to the next one flagged firstOfFace or the
                // end of the list. The starting triangle is let through whatever its flag, or the
                // loop would stop at once. If faces start at triangles 0 and 3, the first face
                // visits 0, 1 and 2.
                for (uint32_t t = (uint32_t)first; t < d->nTriangles && (t == (uint32_t)first || !d->triangles[t].firstOfFace);
                     ++t) {
                    Vec3 w[3];
                    for (int k = 0; k < 3; ++k)
                        w[k] = TransformPoint(ToVec(*d->vertices[d->triangles[t].vertexIndices[k]].point), localToWorld);
                    double s, u, vv, cosine;
                    if (!MollerTrumbore(origin, direction, w[0], w[1], w[2], &s, &u, &vv, &cosine) || cosine < 1e-3)
                        continue;
                    // The three weights sum to 1 and are all positive inside the triangle, so the
                    // smallest tells the side: u = 0.2 and vv = 0.3 leave 0.5, and the smallest is
                    // 0.2, inside.
                    const double smallest = std::min({1 - u - vv, u, vv});
                    // This also gives up on points near a cut between two triangles of one face,
                    // where the ray could seem to slip between them.
                    if (std::abs(smallest) < 1e-4) return false;
                    if (smallest < 0 || s < 0) continue;
                    // The ray parameter counts lengths of the direction vector, which need not be
                    // 1, so it is scaled to a true distance.
                    const double distance = s * direction.norm();
                    // Two faces at nearly the same distance could come out in either order,
                    // leaving the nearest in doubt. The first face found passes, as the starting
                    // value of best is immensely far from any real distance.
                    if (std::abs(distance - best) < 1e-4 * best) return false;
                    if (distance < best) {
                        best = distance;
                        *nearest = {2, f};
                    }
                    items->insert({2, f});
                    // A face is one item however many of its triangles the ray meets, so its walk
                    // ends at the first one hit.
                    break;
                }
            }
        }
        return true;
    }
};

TEST_F(MeshPickTest, WindowPointsAgreeWithTheBruteForce) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> wx(50.0f, kWidth - 50.0f), wy(25.0f, kHeight - 25.0f);
    int compared = 0, vertices = 0, edges = 0, faces = 0, nearest = 0;
    for (int scene = 0; scene < 6; ++scene) {
        RandomCamera(rng);
        const Mat4 localToWorld = RandomMesh(rng);
        for (int i = 0; i < 40; ++i) {
            const float x = wx(rng), y = wy(rng);
            // Even picks ask for the object and should give the nearest face alone; odd ones ask
            // for all three kinds of part and should give each item within reach.
            const TVgPickPartsMasks parts = i % 2 ? kVgPickPartsMaskVertex | kVgPickPartsMaskEdge | kVgPickPartsMaskFace
                                                  : kVgPickPartsObject;
            TVgObject pick = Pick(x, y, kAllPickDetails | kVgPickDetailMaskShapePart);
            Run(pick, parts, localToWorld);
            Vec3 origin, direction;
            PickRay(pick, &origin, &direction);
            std::multiset<Item> expected;
            Item first;
            // Must come after Run, which leaves in the mesh the triangles this reads. A pick too
            // close to call is passed over and not counted as compared.
            if (!Expected(x, y, parts, localToWorld, origin, direction, &expected, &first)) continue;
            ++compared;
            if (parts == kVgPickPartsObject) {
                ASSERT_EQ(Hits(pick), first.second ? 1u : 0u) << "scene " << scene << " pick " << i;
                if (first.second == nullptr) continue;
                ++nearest;
                // Although the object was asked for, the hit's shape part still names the face
                // that was struck, so the nearest face can be checked and not just the count.
                EXPECT_EQ(Items(pick), std::multiset<Item>{first}) << "scene " << scene << " pick " << i;
                continue;
            }
            EXPECT_EQ(Items(pick), expected) << "scene " << scene << " pick " << i << " at " << x << ", " << y;
            // The nested choice yields one of three counters itself, not a copy, so the increment
            // lands in the one for the item's kind.
            for (const Item &item : expected) (item.first == 1 ? vertices : item.first == 3 ? edges : faces)++;
        }
    }
    // These bounds keep the test from passing by skipping: of 6 x 40 = 240 picks more than 180
    // have to be clear enough to compare, and each kind of answer has to turn up often enough.
    EXPECT_GT(compared, 180);
    EXPECT_GT(nearest, 40);
    EXPECT_GT(vertices + edges, 10);
    EXPECT_GT(faces, 40);
}

TEST_F(MeshPickTest, WindowRectsAgreeWithTheSeparationTests) {
    std::mt19937 rng(22);
    // The ranges keep each rectangle inside the window. It starts at most at kWidth - 70 and is up
    // to 30 wide; its height is half a size, up to 15, from at most kHeight - 35.
    std::uniform_real_distribution<double> wx(40, kWidth - 70), wy(20, kHeight - 35), size(2, 30);
    int compared = 0, hit = 0;
    for (int scene = 0; scene < 4; ++scene) {
        RandomCamera(rng);
        const Mat4 localToWorld = RandomMesh(rng);
        /* the full decomposition the rect picks read */
        TVgObject first = Pick(100, 50, kAllPickDetails | kVgPickDetailMaskShapePart);
        Run(first, kVgPickPartsMaskFace, localToWorld);
        // Read once per scene and used for all its rectangles, which relies on the mesh staying
        // unedited, so that later picks leave this decomposition in place.
        const TVgFullDecompData *d = ZiFullDecomp_GetData(m->savedDecomposition);
        for (int i = 0; i < 40; ++i) {
            const double x0 = wx(rng), y0 = wy(rng), x1 = x0 + size(rng), y1 = y0 + size(rng) / 2;
            TVgWindowRectPickData data = {{kVgPickSortNone, kVgPickDetailMaskShapePart | kVgPickDetailMaskObject, 0},
                                          {{(float)x0, (float)y0}, {(float)x1, (float)y1}}};
            TVgObject pick = Own(ZiWindowRectPick_New(&data));
            Run(pick, kVgPickPartsMaskVertex | kVgPickPartsMaskEdge | kVgPickPartsMaskFace, localToWorld);
            /* the rectangle in the frustum, and the expected items */
            const Vec2 a = WindowToFrustum(x0, y0), b = WindowToFrustum(x1, y1);
            // Turning y over makes the window's top edge the higher one in the frustum, so the low
            // corner takes its y from the bottom right point and the high corner from the top
            // left.
            const Vec2 lo(a.x(), b.y()), hi(b.x(), a.y());
            const double margin = 1e-3;
            bool clear = true;
            std::multiset<Item> expected;
            for (TVgMeshNode *v : MeshVertices()) {
                const Vec2 p = FrustumXY(v->point, localToWorld);
                // The signed distance to the nearest side for a point inside, negative for one
                // outside. In a rectangle from (0,0) to (4,2), the point (1,1) gives 1 and (5,1)
                // gives -1.
                const double inside = std::min({p.x() - lo.x(), hi.x() - p.x(), p.y() - lo.y(), hi.y() - p.y()});
                clear &= std::abs(inside) > margin;
                if (inside > 0) expected.insert({1, v});
            }
            for (TVgMeshEdgeRecord *e : Edges()) {
                const double s = SegmentRectMargin(FrustumXY(e->rings[0]->owner->point, localToWorld),
                                                   FrustumXY(e->rings[2]->owner->point, localToWorld), lo, hi);
                clear &= std::abs(s) > margin;
                if (s < 0) expected.insert({3, e});
            }
            uint32_t fi = 0;
            for (TVgMeshNode *f : MeshFaces()) {
                const int32_t start = m->faceTable.firstTriangles[fi++];
                bool meets = false;
                // The test of start comes first, so a face without triangles never reaches the
                // list with its negative start turned into a huge index. The walk ends at the
                // first triangle that meets the rectangle, which is enough for the face.
                for (uint32_t t = (uint32_t)start; start >= 0 && t < d->nTriangles && !meets &&
                                                   (t == (uint32_t)start || !d->triangles[t].firstOfFace);
                     ++t) {
                    Vec2 corners[3];
                    for (int k = 0; k < 3; ++k)
                        corners[k] = FrustumXY(*d->vertices[d->triangles[t].vertexIndices[k]].point, localToWorld);
                    const double s = TriangleRectMargin(corners, lo, hi);
                    clear &= std::abs(s) > margin;
                    meets = s < 0;
                }
                if (meets) expected.insert({2, f});
            }
            // One item within the margin of touching spoils the whole rectangle, since its
            // presence in the answer cannot be foretold.
            if (!clear) continue;
            ++compared;
            hit += expected.empty() ? 0 : 1;
            EXPECT_EQ(Items(pick), expected) << "scene " << scene << " rect " << i;
        }
    }
    EXPECT_GT(compared, 80);
    EXPECT_GT(hit, 40);
}

/* A mesh a ten-thousandth the size, scaled up by its transform, picks the
 * same items; a vertex moved between picks, with no draw, is picked where it
 * went; a pick leaves the face numbers as they were. */
TEST_F(MeshPickTest, ScaledMovedAndRenumberedMeshesPickAlike) {
    std::mt19937 rng(23);
    RandomCamera(rng);
    const Mat4 localToWorld = RandomMesh(rng);
    TVgObject small = Own(ZiObjectHierarchy_DuplicateObject(mesh));
    TVgMeshIterator it;
    for (TVgMeshNode *v = ZiMesh_FirstMeshVertex(small, &it); v; v = ZiMesh_NextMeshVertex(&it)) {
        const TVgPoint3D p = {v->point.x * 1e-4f, v->point.y * 1e-4f, v->point.z * 1e-4f};
        // The duplicate's points are shrunk through the setter, while the original keeps its size
        // for comparison.
        ZiMesh_SetVertexCoordinates(small, v, &p);
    }
    Mat4 up = Mat4::Identity();
    up.topLeftCorner<3, 3>() *= 1e4;
    // The two meshes have different nodes, so items cannot be compared by address. Each is
    // replaced by its number within its own mesh, which the duplicate is expected to share.
    const auto indices = [](TVgObject of, const std::multiset<Item> &items) {
        std::multiset<std::pair<int, uint32_t>> out;
        for (const Item &item : items) {
            uint32_t index = 0;
            if (item.first == 1) ZiMesh_GetVertexIndex(of, (TVgMeshNode *)item.second, &index);
            if (item.first == 2) ZiMesh_GetFaceIndex(of, (TVgMeshNode *)item.second, &index);
            if (item.first == 3) {
                TVgMeshEdgeRecord *e = (TVgMeshEdgeRecord *)item.second;
                uint32_t a, b;
                ZiMesh_GetVertexIndex(of, e->rings[0]->owner, &a);
                ZiMesh_GetVertexIndex(of, e->rings[2]->owner, &b);
                // The smaller end goes first, so the number does not depend on which end the
                // record lists first: ends 12 and 5 give 5012 either way. It stays unique while
                // the vertex numbers are below 1000.
                index = std::min(a, b) * 1000 + std::max(a, b);
            }
            out.insert({item.first, index});
        }
        return out;
    };
    int nonEmpty = 0;
    for (int i = 0; i < 30; ++i) {
        const float x = 55 + 3.0f * (float)i, y = 30 + (float)(i * 7 % 40);
        const TVgPickPartsMasks parts = kVgPickPartsMaskVertex | kVgPickPartsMaskEdge | kVgPickPartsMaskFace;
        TVgObject big = Pick(x, y, kVgPickDetailMaskShapePart), tiny = Pick(x, y, kVgPickDetailMaskShapePart);
        Run(big, parts, localToWorld);
        // With points multiplied as rows, the left factor acts first: the tiny mesh is brought
        // back to size and then placed exactly as the big one.
        Run(tiny, parts, up * localToWorld, small);
        const auto expected = indices(mesh, Items(big));
        nonEmpty += expected.empty() ? 0 : 1;
        EXPECT_EQ(indices(small, Items(tiny)), expected) << "at " << x << ", " << y;
    }
    EXPECT_GT(nonEmpty, 10);

    /* a vertex moved under the pick point after a pick is hit there */
    TVgMeshNode *v = MeshVertices()[0];
    const Mat4 worldToLocal = localToWorld.inverse();
    TVgObject before = Pick(100, 50, kVgPickDetailMaskShapePart);
    Run(before, kVgPickPartsMaskVertex, localToWorld);
    Vec3 origin = Vec3::Zero(), direction = Vec3::Zero();
    PickRay(before, &origin, &direction);
    // A point on the ray through the window position, taken back to the mesh's own coordinates
    // because the setter expects local ones. Run applies the transform again and lands it under
    // the pick.
    const TVgPoint3D there = ToPoint(TransformPoint(origin + 6.0 * direction, worldToLocal));
    ASSERT_EQ(ZiMesh_SetVertexCoordinates(mesh, v, &there), kVgSuccess);
    TVgObject after = Pick(100, 50, kVgPickDetailMaskShapePart);
    Run(after, kVgPickPartsMaskVertex, localToWorld);
    // Only this vertex is looked for, since others could also lie within the tolerance.
    EXPECT_EQ(Items(after).count({1, v}), 1u);

    /* faces are numbered 0 to n - 1 after a delete and a pick */
    ASSERT_EQ(ZiMesh_FaceDelete(mesh, MeshFaces()[1]), kVgSuccess);
    Run(Pick(100, 50, kVgPickDetailMaskShapePart), kVgPickPartsMaskFace, localToWorld);
    std::set<uint32_t> numbers;
    for (TVgMeshNode *f : MeshFaces()) {
        uint32_t index;
        ZiMesh_GetFaceIndex(mesh, f, &index);
        numbers.insert(index);
    }
    const uint32_t n = (uint32_t)numbers.size();
    // The numbers are distinct and unsigned, so n of them with a largest of n - 1 can only be 0 to
    // n - 1. A gap left by the deletion would push the largest higher.
    EXPECT_EQ(*numbers.rbegin(), n - 1);
    std::vector<TVgMeshNode *> fresh = {Vertex(9, 9), Vertex(10, 9), Vertex(9, 10)};
    TVgMeshNode *next = Face(fresh);
    uint32_t index;
    ZiMesh_GetFaceIndex(mesh, next, &index);
    // A face made after the renumbering takes the next number, so the count has to have been
    // brought down along with the indices.
    EXPECT_EQ(index, n);
}

/* Picks after moves with no draw between them see the faces as they now
 * lie: a tilted triangle answers its new plane's normal, and a square
 * made concave is cut anew, so a point its old triangles covered but the
 * face does not is missed. */
TEST_F(MeshPickTest, PicksAfterMovesSeeTheFacesAsTheyNowLie) {
    const auto pickAt = [&](const Vec3 &at, TVgPickPartsMasks parts) {
        // The mesh is submitted with the identity, so a point in its own coordinates is also the
        // world point projected here.
        const Eigen::Vector2d w = ToWindow(at);
        TVgObject pick = Pick((float)w.x(), (float)w.y(), kVgPickDetailMaskNormal | kVgPickDetailMaskShapePart);
        Run(pick, parts, Mat4::Identity());
        return pick;
    };
    TVgMeshNode *a = Vertex(0, 0), *b = Vertex(2, 0), *c = Vertex(0, 2);
    TVgMeshNode *triangle = Face({a, b, c});
    ASSERT_EQ(Hits(pickAt(Vec3(0.5, 0.5, 0), kVgPickPartsMaskFace)), 1u);
    const TVgPoint3D lifted = {0, 2, 1};
    ASSERT_EQ(ZiMesh_SetVertexCoordinates(mesh, c, &lifted), kVgSuccess);
    TVgObject tilted = pickAt(Vec3(0.5, 0.5, 0.25), kVgPickPartsMaskFace);
    ASSERT_EQ(Hits(tilted), 1u);
    // The edges (2,0,0) and (0,2,1) have the cross product (0,-2,4), which is (0,-1,2) in
    // direction. The picked point fits the new plane, where z is y / 2.
    EXPECT_LT((ToVec(ZiPick_GetHit(tilted, 0)->data.normal) - Vec3(0, -1, 2).normalized()).norm(), 1e-5);
    // The triangle would otherwise lie under the probes below and answer in place of the square.
    ASSERT_EQ(ZiMesh_FaceDelete(mesh, triangle), kVgSuccess);

    TVgMeshNode *square[4] = {Vertex(0, 0, 0), Vertex(2, 0, 0), Vertex(2, 2, 0), Vertex(0, 2, 0)};
    ASSERT_NE(Face({square[0], square[1], square[2], square[3]}), nullptr);
    // Once the corner moves to (0.4, 0.8), the edge from there to (2,2) passes x = 0.8 at y = 1.1,
    // with the face above it, so this point falls outside. It is still above the diagonal from
    // (0,0) to (2,2), so a cut kept along that diagonal would wrongly cover it.
    const Vec3 probe(0.8, 0.93, 0);
    ASSERT_EQ(Hits(pickAt(probe, kVgPickPartsMaskFace)), 1u);
    const TVgPoint3D reflex = {0.4f, 0.8f, 0};
    ASSERT_EQ(ZiMesh_SetVertexCoordinates(mesh, square[1], &reflex), kVgSuccess);
    EXPECT_EQ(Hits(pickAt(probe, kVgPickPartsMaskFace)), 0u) << "outside the face made concave";
    EXPECT_EQ(Hits(pickAt(Vec3(0.5, 1.5, 0), kVgPickPartsMaskFace)), 1u) << "inside it";
}

/* The pick decomposition is kept from pick to pick while no set the mesh
 * draws from is edited: an edit of a set it does not use keeps it, and so
 * does a second mesh beside it whose own decomposition makes sets (for
 * its corners); an edit of a set it uses, or of its corner, builds it
 * anew. The decompositions are held by the test, so a new one cannot take
 * the address of the old. */
TEST_F(MeshPickTest, ThePickDecompositionIsKeptUntilASetTheMeshUsesIsEdited) {
    TVgObject other = Own(ZiMesh_New());
    TVgObject meshes[2] = {mesh, other};
    TVgObject vertexSets[2], cornerSets[2];
    for (int k = 0; k < 2; ++k) {
        TVgObject to = meshes[k];
        TVgMeshNode *v[4];
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            // The second square lies one unit behind the first, so a single pick through both
            // gives two hits.
            const TVgVertex3D vertex = {{corners[i][0], corners[i][1], -(float)k}, nullptr};
            v[i] = ZiMesh_VertexNew(to, &vertex);
        }
        TVgMeshNode *face = ZiMesh_FaceNew(to, 4, v, nullptr);
        ASSERT_NE(face, nullptr);
        vertexSets[k] = NewSet(kVgAttributeTypeAmbientCoefficient, 0.5f);
        cornerSets[k] = NewSet(kVgAttributeTypeSpecularControl, 4.0f);
        ASSERT_EQ(ZiMesh_SetVertexAttributeSet(to, v[0], vertexSets[k]), kVgSuccess);
        ASSERT_EQ(ZiMesh_CornerSetAttributeSet(to, v[0], face, cornerSets[k]), kVgSuccess);
    }
    const Eigen::Vector2d w = ToWindow(Vec3(0.2, 0.3, 0));
    TVgObject held[2] = {nullptr, nullptr};
    const auto release = [&] {
        for (TVgObject &o : held)
            if (o) ZiObject_Dispose(o);
    };
    /* one pick of both meshes; whether each kept the decomposition held */
    const auto pickBoth = [&](bool kept[2]) {
        TVgObject pick = Pick((float)w.x(), (float)w.y(), kVgPickDetailMaskDistance);
        PickViewTest::Pick(pick, [&] {
            for (TVgObject o : meshes) EXPECT_EQ(ZiGeometry_Submit(o, view), kVgSuccess);
        });
        EXPECT_EQ(Hits(pick), 2u);
        for (int k = 0; k < 2; ++k) {
            TVgObject now = ZiMesh_GetPrivate(meshes[k])->savedDecomposition;
            EXPECT_TRUE(now && ZiGeometry_GetType(now) == kVgGeometryTypeFullDecomp);
            // On the first call nothing is held yet, so both come out as not kept and the
            // references are taken; that result is not checked.
            kept[k] = now == held[k];
            if (!kept[k]) {
                if (held[k]) ZiObject_Dispose(held[k]);
                // The reference keeps the decomposition alive even after the mesh lets go of it,
                // which is what makes comparing addresses sound. The previous one is given up only
                // after the comparison.
                held[k] = now ? ZiShared_GetReference(now) : nullptr;
            }
        }
    };
    bool kept[2];
    pickBoth(kept);
    TVgObject unrelated = NewSet();
    const auto edit = [](TVgObject set, float red) {
        const TVgColorRGB color = {red, 0, 0};
        EXPECT_EQ(ZiAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &color), kVgSuccess);
    };
    const struct {
        const char *what;
        std::function<void()> edit;
        bool kept[2];
    } cases[] = {
        {"a pick beside the other mesh", [] {}, {true, true}},
        {"a set no mesh uses", [&] { edit(unrelated, 1); }, {true, true}},
        {"the first mesh's vertex set", [&] { edit(vertexSets[0], 0.5f); }, {false, true}},
        {"the second mesh's corner set", [&] { edit(cornerSets[1], 0.25f); }, {true, false}},
        {"a pick after those", [] {}, {true, true}},
    };
    // The cases build on one another: each is judged against the decompositions held after the one
    // before. The last shows that those rebuilt by the two edits are kept in their turn.
    for (const auto &c : cases) {
        c.edit();
        pickBoth(kept);
        for (int k = 0; k < 2; ++k) EXPECT_EQ(kept[k], c.kept[k]) << c.what << ": mesh " << k;
    }
    release();
}
