/*
 * The cylinder, cone, disk, ellipsoid, torus and ellipse through their
 * exports: what each export refuses and with which post, the trimeshes they
 * decompose into checked against their surfaces in double (every point, its
 * normal, the winding, the edges' triangles), the ellipse's polylines
 * against its curve, caches that are reused until an edit, and
 * decompositions that fail partway without leaving half a cache.
 */
#include "IndexedSurfaceFixture.h"

#include "Object/Shape/Geometry/ConicsNQuadrics/Cone.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Cylinder.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Disk.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Ellipse.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Ellipsoid.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Torus.h"
#include "System/Memory.h"

#include <cmath>
#include <functional>
#include <algorithm>
#include <random>
#include <set>

namespace {

// Surface parameters count whole turns, so the angle at u is kTwoPi * u and u = 0.25 is a quarter
// turn.
const double kTwoPi = 2.0 * M_PI;

/* The polylines a renderer that draws them was handed: their points and
 * their whole polyline's set. */
struct CapturedLine {
    // Copied by value, so a captured line can still be read once the render loop that produced it
    // has ended.
    std::vector<TVgPoint3D> points;
    TVgObject set;
};
// Global because the renderer reaches its callback through a plain function pointer, with nowhere
// to pass a test's own storage. Lines empties it before each loop and TearDown after each test.
std::vector<CapturedLine> gLines;
// Appends one entry per polyline submitted. The order of gLines is therefore the order of drawing,
// which the tests that submit twice in one frame rely on.
TVgStatus CapturePolyLine(TVgObject, void *, TVgObject, const void *data) {
    const TVgPolyLineData *d = (const TVgPolyLineData *)data;
    CapturedLine line = {{}, d->polyLineAttributeSet};
    for (uint32_t i = 0; i < d->numVertices; ++i) line.points.push_back(d->vertices[i].point);
    gLines.push_back(line);
    return kVgSuccess;
}
// Answers null for every geometry type but the polyline. A curve can therefore reach this
// renderer's capture callback only after it has been decomposed.
TVgXFunctionPointer PolyLines(TVgXMethodType type) {
    return type == kVgGeometryTypePolyLine ? Fn(CapturePolyLine) : nullptr;
}
// Replaces just the handler for submitted geometry and passes every other method request on to the
// minimal renderer.
TVgXFunctionPointer PolyLineMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeRendererSubmitGeometryMetaHandler ? Fn(PolyLines) : MinimalRendererMeta(m);
}

/* A surface in double: its point and outward normal at (u, v). */
struct Surface {
    // Must take the same (u, v) that the mesh stores at its vertices, because ExpectOnSurface
    // feeds those stored values straight back in.
    std::function<Vec3(double, double)> point;
    // Must return a vector of unit length: it is compared by difference with the mesh's normal, so
    // a longer vector would fail even if it pointed the right way.
    std::function<Vec3(double, double)> normal;
};

}  // namespace

class QuadricTest : public IndexedSurfaceTest {
protected:
    // The captures are globals that outlive a test, so they are emptied here before the fixture's
    // own teardown runs.
    void TearDown() override {
        gCaptured.Clear();
        gLines.clear();
        IndexedSurfaceTest::TearDown();
    }
    /* The trimeshes a renderer drawing them is handed of what submit
     * submits under the subdivision style. */
    const std::vector<TVgTriMeshData> &Meshes(TVgSubdivisionStyleData style, const std::function<TVgStatus()> &submit) {
        gCaptured.Clear();
        Render(Draws::TriMeshes, [&] {
            // An ASSERT inside this lambda leaves only the lambda, not the test. If the style is
            // refused, nothing is submitted and the caller gets an empty list, which is why
            // callers check the size before they index.
            ASSERT_EQ(VgSubdivisionStyle_Submit(&style, view), kVgSuccess);
            EXPECT_EQ(submit(), kVgSuccess);
        });
        return gCaptured.triMeshes;
    }
    // The polyline counterpart of Meshes, with the same rule: the reference is to gLines and holds
    // its contents only until the next call.
    const std::vector<CapturedLine> &Lines(TVgSubdivisionStyleData style, const std::function<TVgStatus()> &submit) {
        gLines.clear();
        Loop(view, 'tqpl', PolyLineMeta, [&] {
            ASSERT_EQ(VgSubdivisionStyle_Submit(&style, view), kVgSuccess);
            EXPECT_EQ(submit(), kVgSuccess);
        });
        return gLines;
    }

    /* Every point of the mesh on the surface at its surface uv, its vertex
     * normal the surface's, every triangle turning so that its corners'
     * normal faces outward and carrying the unit normal of its quad, and
     * every edge naming triangles that hold its two points (a seam's copies
     * counting as the same point); boundary edges are counted. */
    void ExpectOnSurface(const char *what, const TVgTriMeshData &m, const Surface &s, uint32_t *boundaryEdges) {
        // The casts below take vertex attribute 0 as normals, vertex attribute 1 as uvs and
        // triangle attribute 0 as face normals. Only the number of vertex attributes is checked
        // here; the meaning of each slot is assumed.
        ASSERT_EQ(m.numVertexAttributeTypes, 2u) << what;
        const TVgVector3D *normals = (const TVgVector3D *)m.vertexAttributeTypes[0].data;
        const TVgParam2D *uvs = (const TVgParam2D *)m.vertexAttributeTypes[1].data;
        const TVgVector3D *faceNormals = (const TVgVector3D *)m.triangleAttributeTypes[0].data;
        for (uint32_t k = 0; k < m.numPoints; ++k) {
            const Vec3 expected = s.point(uvs[k].u, uvs[k].v);
            // The mesh holds floats and the expected point is computed in double, so the limit
            // leaves room for float rounding. Normals get ten times as much.
            EXPECT_LT((ToVec(m.points[k]) - expected).norm(), 2e-5) << what << ": point " << k;
            EXPECT_LT((ToVec(normals[k]) - s.normal(uvs[k].u, uvs[k].v)).norm(), 2e-4) << what << ": normal " << k;
        }
        for (uint32_t t = 0; t < m.numTriangles; ++t) {
            const uint32_t *c = m.triangles[t].pointIndices;
            const Vec3 a = ToVec(m.points[c[0]]), b = ToVec(m.points[c[1]]), d = ToVec(m.points[c[2]]);
            // The cross product of two sides points to the side from which a, b, d turn
            // counterclockwise, and its length is twice the triangle's area. It thus serves both
            // the no-area check and the winding check.
            const Vec3 n = (b - a).cross(d - a);
            if (n.norm() < 1e-6) continue; /* the no-area triangles at an apex or a pole */
            // The sum of the three corner normals stands for the outward direction. It needs no
            // division by three, since it is normalised before use.
            const Vec3 outward = ToVec(normals[c[0]]) + ToVec(normals[c[1]]) + ToVec(normals[c[2]]);
            // A cosine above 0.5 allows up to 60 degrees between the flat triangle and its corner
            // normals. The smallest meshes have three sides to a turn, so their triangles stand
            // well off the curved surface, while a reversed triangle gives a negative value.
            EXPECT_GT(n.normalized().dot(outward.normalized()), 0.5) << what << ": winding of triangle " << t;
            EXPECT_NEAR(ToVec(faceNormals[t]).norm(), 1.0, 1e-5) << what << ": triangle normal " << t;
            // The stored normal belongs to the whole quad, and the four corners of a quad need not
            // lie in one plane. Either of its triangles may therefore lean a little away from it,
            // hence 0.9 and not 1.
            EXPECT_GT(ToVec(faceNormals[t]).dot(n.normalized()), 0.9) << what << ": triangle normal " << t;
        }
        // Compares positions, not indices. A seam stores its points twice, at u = 0 and u = 1, and
        // an edge there may name one copy while the neighbouring triangle names the other.
        auto same = [&](uint32_t p, uint32_t q) { return (ToVec(m.points[p]) - ToVec(m.points[q])).norm() < 1e-5; };
        // Tries the three sides of triangle t in both directions, because two neighbouring
        // triangles with the same winding run along their common edge in opposite directions.
        auto holds = [&](uint32_t t, uint32_t p, uint32_t q) {
            const uint32_t *c = m.triangles[t].pointIndices;
            for (int i = 0; i < 3; ++i)
                if ((same(c[i], p) && same(c[(i + 1) % 3], q)) || (same(c[i], q) && same(c[(i + 1) % 3], p)))
                    return true;
            return false;
        };
        *boundaryEdges = 0;
        for (uint32_t e = 0; e < m.numEdges; ++e) {
            const TVgTriMeshEdgeData &edge = m.edges[e];
            for (uint32_t side : edge.triangleIndices) {
                // Has to come before the range check below, as the marker for a missing neighbour
                // is not a triangle index. The count goes up once per missing side, so an edge
                // with neither neighbour would add two.
                if (side == kVgTriMeshNoTriangle) {
                    ++*boundaryEdges;
                    continue;
                }
                // Stops before holds would read beyond the triangle array with a bad index.
                ASSERT_LT(side, m.numTriangles) << what << ": edge " << e;
                EXPECT_TRUE(holds(side, edge.pointIndices[0], edge.pointIndices[1]))
                    << what << ": edge " << e << " is not a side of triangle " << side;
            }
        }
    }
    // Changes the colour inside an existing set, so objects that already refer to the set are not
    // edited themselves. The cache test depends on that difference.
    static TVgStatus Paint(TVgObject set, TVgColorRGB colour) {
        return ZiAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &colour);
    }
    // c1 and c2 count segments in u and v, so a row has one point more than its count:
    // Constant(10, 10) gives a cone side of 11 by 11 points. The cases below show small values
    // being raised, with u becoming at least 3, and the cylinder ignoring c2.
    static TVgSubdivisionStyleData Constant(float c1, float c2) { return {kVgSubdivisionMethodConstant, c1, c2}; }
};

TEST_F(QuadricTest, EveryKindsExportsRefuseBadArgumentsWithTheirPosts) {
    TVgCylinderData cylinderData = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0,       1,       0,
                                    1,         0,         nullptr,   nullptr,   nullptr, nullptr, nullptr};
    TVgConeData coneData = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0,       1,      0,
                            1,         0,         nullptr,   nullptr,   nullptr, nullptr};
    TVgDiskData diskData = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 1, nullptr};
    TVgEllipsoidData ellipsoidData = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 1, 0, nullptr, nullptr};
    TVgTorusData torusData = {{0, 0, 0}, {0, 0, 1}, {2, 0, 0}, {0, 2, 0}, 1, 0, 1, 0, 1, 0, nullptr, nullptr};
    TVgEllipseData ellipseData = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 1, nullptr};
    // One valid object of each kind, made from the unmodified records. They are also passed to the
    // other kinds' functions as arguments of the wrong type.
    TVgObject cylinder = Own(VgCylinder_New(&cylinderData)), cone = Own(VgCone_New(&coneData));
    TVgObject disk = Own(VgDisk_New(&diskData)), ellipsoid = Own(VgEllipsoid_New(&ellipsoidData));
    TVgObject torus = Own(VgTorus_New(&torusData)), ellipse = Own(VgEllipse_New(&ellipseData));
    ASSERT_TRUE(cylinder && cone && disk && ellipsoid && torus && ellipse);
    TVgObject set = NewSet();
    // Starts the refusals with an empty log, so that a post made while the objects were created
    // cannot be taken for one of theirs.
    log->Clear();

    TVgCylinderData halfCylinder = cylinderData, hollowCylinder = cylinderData, badCylinderSet = cylinderData;
    halfCylinder.uMax = 0.5f;
    hollowCylinder.caps = kVgEndCapMaskInterior;
    // The camera is a real object of another type, so these rows test the type check and not the
    // null check.
    badCylinderSet.faceAttributeSet = camera;
    TVgConeData shortCone = coneData, hollowCone = coneData, interiorCone = coneData, nanCone = coneData;
    shortCone.vMax = 0.5f;
    hollowCone.caps = kVgEndCapMaskBottom | kVgEndCapMaskInterior;
    interiorCone.interiorAttributeSet = set;
    // NaN is unequal to every number, so a check that the limit equals 0 refuses it, whereas a
    // check that looked for values below or above the range would let it through.
    nanCone.uMin = NAN;
    TVgDiskData openDisk = diskData;
    openDisk.uMax = 0.5f;
    TVgEllipsoidData shortEllipsoid = ellipsoidData;
    shortEllipsoid.vMax = 0.5f;
    TVgTorusData cappedTorus = torusData, interiorTorus = torusData, shortTorus = torusData;
    cappedTorus.caps = kVgEndCapMaskInterior;
    interiorTorus.caps = kVgEndCapMaskTop;
    interiorTorus.interiorAttributeSet = set;
    shortTorus.vMax = 0.5f;
    TVgEllipseData arc = ellipseData;
    arc.uMin = 0.25f;
    TVgPoint3D p = {0, 0, 0};
    TVgVector3D v = {0, 0, 0};
    float ratio = 0;

    // Each row holds a name, a call that returns true if it was refused, the expected error and
    // the expected text. In this table -28481 goes with a null record or result pointer, -28474
    // with a null view or an object of the wrong type, -28480 with parameter limits and -28488
    // with caps or interior sets. Rows with two bad arguments fix the order of the checks:
    // VgCylinder_GetCaps on a cone with a null result reports the cone.
    ExpectRefused({
        {"cylinder without a record", [&] { return VgCylinder_New(nullptr) == nullptr; }, -28481, "cylinderData"},
        {"half a cylinder", [&] { return VgCylinder_New(&halfCylinder) == nullptr; }, -28480, "(cylinderData)->uMax"},
        {"hollow cylinder", [&] { return VgCylinder_Submit(&hollowCylinder, view) == kVgFailure; }, -28488,
         "interiorAttributeSet must be NULL."},
        {"cylinder to no view", [&] { return VgCylinder_Submit(&cylinderData, nullptr) == kVgFailure; }, -28474,
         "view"},
        {"cylinder face set not a set", [&] { return VgCylinder_SetData(cylinder, &badCylinderSet) == kVgFailure; },
         -28474, "cylinderData->faceAttributeSet"},
        {"cylinder interior caps", [&] { return VgCylinder_SetCaps(cylinder, kVgEndCapMaskInterior) == kVgFailure; },
         -28488, "kVgEndCapMaskInterior must not be set."},
        {"cylinder top set not a set", [&] { return VgCylinder_SetTopAttributeSet(cylinder, camera) == kVgFailure; },
         -28474, "topAttributeSet"},
        {"cylinder caps of a cone", [&] { return VgCylinder_GetCaps(cone, nullptr) == kVgFailure; }, -28474,
         "cylinder"},
        {"cylinder bottom set into nothing",
         [&] { return VgCylinder_GetBottomAttributeSet(cylinder, nullptr) == kVgFailure; }, -28481,
         "bottomAttributeSet"},
        {"cylinder origin from nothing", [&] { return VgCylinder_SetOrigin(cylinder, nullptr) == kVgFailure; }, -28481,
         "origin"},

        {"short cone", [&] { return VgCone_New(&shortCone) == nullptr; }, -28480, "(coneData)->vMax"},
        {"a limit that is not a number", [&] { return VgCone_New(&nanCone) == nullptr; }, -28480, "(coneData)->uMin"},
        {"cone with an interior set", [&] { return VgCone_Submit(&interiorCone, view) == kVgFailure; }, -28488,
         "interiorAttributeSet must be NULL."},
        {"hollow cone set", [&] { return VgCone_SetData(cone, &hollowCone) == kVgFailure; }, -28488,
         "caps must not include kVgEndCapMaskInterior."},
        {"cone interior caps", [&] { return VgCone_SetCaps(cone, kVgEndCapMaskInterior) == kVgFailure; }, -28488,
         "kVgEndCapMaskInterior must not be set."},
        {"cone face set not a set", [&] { return VgCone_SetFaceAttributeSet(cone, camera) == kVgFailure; }, -28474,
         "faceAttributeSet"},
        {"cone data of an ellipsoid", [&] { return VgCone_GetData(ellipsoid, &coneData) == kVgFailure; }, -28474,
         "cone"},
        {"cone orientation into nothing", [&] { return VgCone_GetOrientation(cone, nullptr) == kVgFailure; }, -28481,
         "orientation"},

        {"short ellipsoid", [&] { return VgEllipsoid_New(&shortEllipsoid) == nullptr; }, -28480,
         "(ellipsoidData)->vMax"},
        {"ellipsoid radius of a cone", [&] { return VgEllipsoid_SetMajorRadius(cone, &v) == kVgFailure; }, -28474,
         "ellipsoid"},
        {"ellipsoid set from nothing", [&] { return VgEllipsoid_SetData(ellipsoid, nullptr) == kVgFailure; }, -28481,
         "ellipsoidData"},

        /* the disk checks the view before the limits */
        {"disk with neither", [&] { return VgDisk_Submit(nullptr, nullptr) == kVgFailure; }, -28481, "diskData"},
        {"open disk to no view", [&] { return VgDisk_Submit(&openDisk, nullptr) == kVgFailure; }, -28474, "view"},
        {"open disk", [&] { return VgDisk_New(&openDisk) == nullptr; }, -28480, "(diskData)->uMax"},
        {"disk origin of a torus", [&] { return VgDisk_GetOrigin(torus, &p) == kVgFailure; }, -28474, "disk"},

        /* the torus checks the view after everything else */
        {"short torus to no view", [&] { return VgTorus_Submit(&shortTorus, nullptr) == kVgFailure; }, -28480,
         "(torusData)->vMax"},
        {"capped torus", [&] { return VgTorus_New(&cappedTorus) == nullptr; }, -28488, "caps must be kVgEndCapNone."},
        {"torus with an interior set", [&] { return VgTorus_New(&interiorTorus) == nullptr; }, -28488,
         "interiorAttributeSet must be NULL."},
        {"ratio of a cone", [&] { return VgTorus_SetRatio(cone, 2) == kVgFailure; }, -28474, "torus"},
        {"ratio into nothing", [&] { return VgTorus_GetRatio(torus, nullptr) == kVgFailure; }, -28481, "ratio"},
        {"torus emptied of nothing", [&] { return VgTorus_EmptyData(nullptr) == kVgFailure; }, -28481, "torusData"},

        {"arc", [&] { return VgEllipse_New(&arc) == nullptr; }, -28480, "(ellipseData)->uMin"},
        {"ellipse to no view", [&] { return VgEllipse_Submit(&ellipseData, nullptr) == kVgFailure; }, -28474, "view"},
        {"ellipse radius into nothing", [&] { return VgEllipse_GetMinorRadius(ellipse, nullptr) == kVgFailure; },
         -28481, "minorRadius"},
        {"ellipse of a disk", [&] { return VgEllipse_GetData(disk, &ellipseData) == kVgFailure; }, -28474, "ellipse"},
    });

    /* setting a record takes any limits, and the cylinder still draws whole */
    EXPECT_EQ(VgCylinder_SetData(cylinder, &halfCylinder), kVgSuccess);
    // These are the same records that the New calls above refused for their limits or caps. Here
    // they are stored and nothing is posted.
    EXPECT_EQ(VgEllipsoid_SetData(ellipsoid, &shortEllipsoid), kVgSuccess);
    EXPECT_EQ(VgDisk_SetData(disk, &openDisk), kVgSuccess);
    EXPECT_EQ(VgTorus_SetData(torus, &cappedTorus), kVgSuccess);
    EXPECT_EQ(VgEllipse_SetData(ellipse, &arc), kVgSuccess);
    EXPECT_TRUE(NothingPosted());
    // The cylinder now holds uMax = 0.5, yet Constant(3, 3) gives 4 columns by 2 rows, 8 points,
    // as for a whole turn. One mesh comes out because the record has no caps.
    const auto &meshes = Meshes(Constant(3, 3), [&] { return VgObject_Submit(cylinder, view); });
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].numPoints, 8u);
    /* the refused cone edit left the cone as it was */
    TVgEndCapMasks caps = 7;
    // caps starts at 7 so that the 0 read back must have been written by the call. The refused
    // record also asked for the bottom cap, so 0 shows that no part of it was stored.
    ASSERT_EQ(VgCone_GetCaps(cone, &caps), kVgSuccess);
    EXPECT_EQ(caps, 0u);
    ASSERT_EQ(VgTorus_GetRatio(torus, &ratio), kVgSuccess);
    EXPECT_EQ(ratio, 1.0f);
}

/* Skewed, right-handed vectors, so that a swapped sine and cosine or a
 * wrong vector shows. */
TEST_F(QuadricTest, TrimeshesLieOnTheirSurfacesWithOutwardNormalsAndSoundEdges) {
    // The three vectors differ in length and are not perpendicular. Major cross minor is about
    // (0.01, -0.12, 0.98), whose dot product with the axis is positive, so the frame is
    // right-handed.
    const TVgPoint3D o = {0.3f, -0.2f, 0.1f};
    const TVgVector3D axis = {0.1f, 0.2f, 1.5f}, major = {1.2f, 0.1f, 0.0f}, minor = {-0.2f, 0.8f, 0.1f};
    const Vec3 O = ToVec(o), A = ToVec(axis), M = ToVec(major), m = ToVec(minor);
    // The rim as an offset from the centre: major at u = 0, minor at u = 0.25. The surfaces below
    // are built from it and from dR, its derivative by u, which runs along the rim.
    auto R = [&](double u) -> Vec3 { return std::cos(kTwoPi * u) * M + std::sin(kTwoPi * u) * m; };
    auto dR = [&](double u) -> Vec3 { return kTwoPi * (-std::sin(kTwoPi * u) * M + std::cos(kTwoPi * u) * m); };
    // Caps lie in the plane of major and minor, so their normal is that cross product. The axis
    // leans away from it in this frame and cannot be used instead.
    const Vec3 up = M.cross(m).normalized();

    TVgCylinderData cylinder = {
        o,       axis,    major,   minor,   0,      1, 0, 1, kVgEndCapMaskTop | kVgEndCapMaskBottom,
        nullptr, nullptr, nullptr, nullptr, nullptr};
    TVgConeData cone = {o, axis, major, minor, 0, 1, 0, 1, kVgEndCapMaskBottom, nullptr, nullptr, nullptr, nullptr};
    TVgDiskData disk = {o, major, minor, 0, 1, 0, 1, nullptr};
    TVgEllipsoidData ellipsoid = {o, axis, major, minor, 0, 1, 0, 1, 0, nullptr, nullptr};
    /* a circular torus, whose normal is the cross product of its derivatives */
    const TVgVector3D ringX = {2, 0, 0}, ringY = {0, 2, 0}, ringAxis = {0, 0, 0.5f};
    TVgTorusData torus = {o, ringAxis, ringX, ringY, 1.2f, 0, 1, 0, 1, 0, nullptr, nullptr};
    const Vec3 TX = ToVec(ringX), TY = ToVec(ringY), TA = ToVec(ringAxis);
    // The tube's radius within the ring's plane as a fraction of the ring's radius: ratio * |axis|
    // / |major|, here 1.2 * 0.5 / 2 = 0.3.
    const double b = 1.2 * 0.5 / 2.0;
    auto TR = [&](double u) -> Vec3 { return std::cos(kTwoPi * u) * TX + std::sin(kTwoPi * u) * TY; };
    // v = 0 is the inner side of the tube and v = 0.5 the outer. With a ring of radius 2 these lie
    // 0.7 * 2 = 1.4 and 1.3 * 2 = 2.6 from the centre. The minus before TA makes the tube go down
    // first, which decides the direction of its normals.
    auto TP = [&](double u, double v) -> Vec3 {
        return O + (1 - b * std::cos(kTwoPi * v)) * TR(u) - std::sin(kTwoPi * v) * TA;
    };

    // dR cross A points outward in a right-handed frame: at u = 0 it is minor cross axis, on
    // major's side. It does not depend on v, as the side is straight along the axis.
    const Surface cylinderSide = {[&](double u, double v) -> Vec3 { return O + R(u) + v * A; },
                                  [&](double u, double) -> Vec3 { return dR(u).cross(A).normalized(); }};
    // The parameters are the cap's own uv. (0.5, 0.5) is the centre and (0.5, 0) the rim at angle
    // 0, origin + axis + major. The parameter b hides the torus's b inside these lambdas.
    const Surface top = {[&](double a, double b) -> Vec3 { return O + A + (1 - 2 * b) * M + (2 * a - 1) * m; },
                         [&](double, double) -> Vec3 { return up; }};
    // Seen from outside, the bottom cap is mirrored, so b runs the other way: the rim at angle 0
    // is at (0.5, 1) here and at (0.5, 0) on the top cap.
    const Surface bottom = {[&](double a, double b) -> Vec3 { return O - (1 - 2 * b) * M + (2 * a - 1) * m; },
                            [&](double, double) -> Vec3 { return -up; }};
    // The rim shrinks to the apex at v = 1. The normal uses the slanted line A - R(u) and is the
    // same along that whole line, so each column keeps its own normal even at the apex, where all
    // the points coincide.
    const Surface coneSide = {[&](double u, double v) -> Vec3 { return O + (1 - v) * R(u) + v * A; },
                              [&](double u, double) -> Vec3 { return dR(u).cross(A - R(u)).normalized(); }};
    const Surface coneBottom = {[&](double a, double b) -> Vec3 { return O + (2 * b - 1) * M + (2 * a - 1) * m; },
                                [&](double, double) -> Vec3 { return -up; }};
    const Surface diskFan = {[&](double a, double b) -> Vec3 { return O + (1 - 2 * b) * M + (2 * a - 1) * m; },
                             [&](double, double) -> Vec3 { return up; }};
    const Surface ellipsoidGrid = {
        [&](double u, double v) -> Vec3 { return O + std::sin(M_PI * v) * R(u) - std::cos(M_PI * v) * A; },
        [&](double u, double v) -> Vec3 {
            // At a pole every u gives the same point, so the cross product below offers no usable
            // direction at v = 0. The poles are expected to carry the axis's direction, which in
            // this skewed frame differs from up. The exact comparisons rely on the end rows
            // storing exactly 0 and 1.
            if (v == 0.0) return Vec3(-A.normalized());
            if (v == 1.0) return Vec3(A.normalized());
            const Vec3 du = std::sin(M_PI * v) * dR(u),
                       dv = M_PI * (std::cos(M_PI * v) * R(u) + std::sin(M_PI * v) * A);
            return Vec3(du.cross(dv).normalized());
        }};
    const Surface torusGrid = {TP, [&](double u, double v) -> Vec3 {
                                   // Central differences stand in for the derivatives. Their
                                   // common factor 2h does not matter, because the cross product
                                   // is normalised.
                                   const double h = 1e-6;
                                   const Vec3 du = TP(u + h, v) - TP(u - h, v), dv = TP(u, v + h) - TP(u, v - h);
                                   return Vec3(du.cross(dv).normalized());
                               }};

    // The exact counts expected of one trimesh. boundary counts the missing neighbours found by
    // ExpectOnSurface, so a mesh that closes on itself both ways has 0.
    struct Piece {
        const Surface *surface;
        uint32_t points, triangles, edges, boundary;
    };
    struct Case {
        const char *what;
        TVgSubdivisionStyleData style;
        std::function<TVgStatus()> submit;
        std::vector<Piece> pieces; /* in the order submitted */
    };
    // A grid of U by V segments has (U+1)(V+1) points, 2UV triangles and 2 edges per quad plus U
    // for the last row; diagonals are not listed as edges. The cone gives 121 points, 200
    // triangles and 200 + 10 = 210 edges, with 20 on the boundary. The torus closes in v, so it
    // needs no last row: 2 * 12 * 7 = 168 edges. A cap of U sides has U + 1 points, U triangles
    // and 2U edges.
    const Case cases[] = {
        /* immediate: face, top cap, bottom cap; u = 11, v = 2 */
        {"cylinder",
         Constant(10, 50),
         [&] { return VgCylinder_Submit(&cylinder, view); },
         {{&cylinderSide, 22, 20, 30, 20}, {&top, 11, 10, 20, 10}, {&bottom, 11, 10, 20, 10}}},
        {"smallest cylinder",
         Constant(1, 1),
         [&] { return VgCylinder_Submit(&cylinder, view); },
         {{&cylinderSide, 8, 6, 9, 6}, {&top, 4, 3, 6, 3}, {&bottom, 4, 3, 6, 3}}},
        {"cone",
         Constant(10, 10),
         [&] { return VgCone_Submit(&cone, view); },
         {{&coneSide, 121, 200, 210, 20}, {&coneBottom, 11, 10, 20, 10}}},
        {"disk", Constant(10, 10), [&] { return VgDisk_Submit(&disk, view); }, {{&diskFan, 11, 10, 20, 10}}},
        {"smallest disk", Constant(1, 1), [&] { return VgDisk_Submit(&disk, view); }, {{&diskFan, 4, 3, 6, 3}}},
        {"ellipsoid",
         Constant(10, 10),
         [&] { return VgEllipsoid_Submit(&ellipsoid, view); },
         {{&ellipsoidGrid, 121, 200, 210, 20}}},
        {"smallest ellipsoid",
         Constant(1, 1),
         [&] { return VgEllipsoid_Submit(&ellipsoid, view); },
         {{&ellipsoidGrid, 12, 12, 15, 6}}},
        {"torus", Constant(12, 7), [&] { return VgTorus_Submit(&torus, view); }, {{&torusGrid, 104, 168, 168, 0}}},
        {"smallest torus", Constant(3, 3), [&] { return VgTorus_Submit(&torus, view); }, {{&torusGrid, 16, 18, 18, 0}}},
    };
    for (const Case &c : cases) {
        const auto &meshes = Meshes(c.style, c.submit);
        // Pieces are matched to surfaces by position, so a wrong number of meshes has to end the
        // test before c.pieces is indexed.
        ASSERT_EQ(meshes.size(), c.pieces.size()) << c.what;
        for (size_t k = 0; k < meshes.size(); ++k) {
            const std::string what = std::string(c.what) + " piece " + std::to_string(k);
            const Piece &piece = c.pieces[k];
            EXPECT_EQ(meshes[k].numPoints, piece.points) << what;
            EXPECT_EQ(meshes[k].numTriangles, piece.triangles) << what;
            EXPECT_EQ(meshes[k].numEdges, piece.edges) << what;
            uint32_t boundary = 0;
            ExpectOnSurface(what.c_str(), meshes[k], *piece.surface, &boundary);
            EXPECT_EQ(boundary, piece.boundary) << what;
        }
    }
}

TEST_F(QuadricTest, TheTorusWorkedExampleAndTheCapsUVs) {
    // The ring has radius 2 and the axis length 1 with ratio 1, so the tube's radius is 1 and the
    // points at u = 0 come out as whole numbers.
    TVgTorusData torus = {{0, 0, 0}, {0, 0, 1}, {2, 0, 0}, {0, 2, 0}, 1, 0, 1, 0, 1, 0, nullptr, nullptr};
    const auto &meshes = Meshes(Constant(4, 4), [&] { return VgTorus_Submit(&torus, view); });
    ASSERT_EQ(meshes.size(), 1u);
    const TVgTriMeshData &m = meshes[0];
    ASSERT_EQ(m.numPoints, 25u);
    const TVgVector3D *normals = (const TVgVector3D *)m.vertexAttributeTypes[0].data;
    // The column u = 0 followed up through v in quarter turns: inner side, bottom, outer side, top
    // and the inner side again. The last row repeats the first one's position as a separate set of
    // points.
    const Vec3 points[5] = {{1, 0, 0}, {2, 0, -1}, {3, 0, 0}, {2, 0, 1}, {1, 0, 0}};
    const Vec3 expectedNormals[5] = {{-1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
    for (uint32_t j = 0; j < 5; ++j) {
        // A row has 4 + 1 = 5 points, so index 5 * j is the first point of row j.
        EXPECT_LT((ToVec(m.points[5 * j]) - points[j]).norm(), 1e-5) << "row " << j;
        EXPECT_LT((ToVec(normals[5 * j]) - expectedNormals[j]).norm(), 1e-5) << "row " << j;
    }

    /* across the seam of v: quad 1 of row 0 names the upper triangle of its
     * column in the last row */
    const auto &tall = Meshes(Constant(4, 5), [&] { return VgTorus_Submit(&torus, view); });
    ASSERT_EQ(tall.size(), 1u);
    // Row 4 is the last of the 5 rows of 4 quads, so its quad in column 1 is number 4 * 4 + 1 =
    // 17. Its triangles are 34 and 35, and the upper one is 35. Using 5 rows and 4 columns makes
    // an exchange of the two counts show.
    const TVgTriMeshEdgeData &below = tall[0].edges[2 * 1 + 1]; /* quad 1's edge (k, k + 1) */
    EXPECT_EQ(below.pointIndices[0], 1u);
    EXPECT_EQ(below.pointIndices[1], 2u);
    EXPECT_EQ(below.triangleIndices[1], 35u);

    TVgCylinderData cylinder = {
        {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0,      1, 0, 1, kVgEndCapMaskTop | kVgEndCapMaskBottom,
        nullptr,   nullptr,   nullptr,   nullptr,   nullptr};
    const auto &pieces = Meshes(Constant(3, 1), [&] { return VgCylinder_Submit(&cylinder, view); });
    ASSERT_EQ(pieces.size(), 3u);
    // A cylinder submitted as a record sends its face first, then the top and bottom caps, so the
    // caps are pieces 1 and 2. Point 0 of a cap is its centre and point 1 the rim at angle 0,
    // whose v is 0 on the top and 1 on the bottom.
    for (const auto &[k, rimV] : {std::pair<int, float>{1, 0.0f}, {2, 1.0f}}) {
        const TVgParam2D *uv = (const TVgParam2D *)pieces[k].vertexAttributeTypes[1].data;
        EXPECT_EQ(uv[0].u, 0.5f);
        EXPECT_EQ(uv[0].v, 0.5f);
        EXPECT_EQ(uv[1].u, 0.5f) << "rim point at angle 0 of piece " << k;
        EXPECT_EQ(uv[1].v, rimV) << "rim point at angle 0 of piece " << k;
    }
    /* the face's seam columns coincide */
    EXPECT_LT((ToVec(pieces[0].points[0]) - ToVec(pieces[0].points[3])).norm(), 1e-6);
}

TEST_F(QuadricTest, EllipsePolylinesFollowTheCurveAndItsArcs) {
    TVgObject set = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    const TVgPoint3D o = {0.5f, 0, 0};
    const TVgVector3D major = {1, 0.2f, 0}, minor = {0, 0.6f, 0.3f};
    // Periodic in t, so a parameter beyond 0 to 1 names the same point as its fraction: P(1.25) is
    // P(0.25).
    auto P = [&](double t) -> Vec3 {
        return ToVec(o) + std::cos(kTwoPi * t) * ToVec(major) + std::sin(kTwoPi * t) * ToVec(minor);
    };
    /* R = |major| and c1 = 2 pi R / 20 give 21 points under world space */
    const float world = (float)(kTwoPi * ToVec(major).norm() / 20.0);
    // Point k is expected at first + k * step, except for the last one, which is checked
    // separately. closed means that the last point must repeat the first exactly.
    struct Case {
        const char *what;
        float uMin, uMax;
        TVgSubdivisionStyleData style;
        uint32_t count;
        double first, step;
        bool closed;
    };
    // If uMax is not above uMin, one turn is added to uMax. 0.75 to 0.25 runs to 1.25, which is
    // half a turn in steps of 0.05. Equal limits become a whole turn. 1 to 0 becomes 1 to 1, no
    // length at all, and gives the least count of 2. 3 to 0.5 becomes 3 to 1.5, a turn and a half
    // backwards: 30 segments under world space, but still 8 under Constant(8, 1).
    const Case cases[] = {
        {"whole", 0, 1, Constant(8, 1), 9, 0, 1.0 / 8, true},
        {"half arc, world space", 0.25f, 0.75f, {kVgSubdivisionMethodWorldSpace, world, 0}, 11, 0.25, 0.05, false},
        {"half arc, constant", 0.25f, 0.75f, Constant(20, 1), 21, 0.25, 0.025, false},
        {"arc through 1", 0.75f, 0.25f, {kVgSubdivisionMethodWorldSpace, world, 0}, 11, 0.75, 0.05, false},
        {"whole from 0.3", 0.3f, 0.3f, {kVgSubdivisionMethodWorldSpace, world, 0}, 21, 0.3, 0.05, true},
        {"reversed limits", 1, 0, Constant(8, 1), 2, 1, 0, true},
        {"a turn and a half backwards, world space", 3, 0.5f, {kVgSubdivisionMethodWorldSpace, world, 0}, 31, 3, -0.05,
         false},
        {"a turn and a half backwards, constant", 3, 0.5f, Constant(8, 1), 9, 3, -1.5 / 8, false},
    };
    for (const Case &c : cases) {
        TVgEllipseData data = {o, major, minor, c.uMin, c.uMax, set};
        // Made through the Zi function because VgEllipse_New refuses limits other than 0 and 1, as
        // the refusal test shows with uMin = 0.25.
        TVgObject ellipse = Own(ZiEllipse_New(&data));
        ASSERT_NE(ellipse, nullptr);
        const auto &lines = Lines(c.style, [&] { return VgObject_Submit(ellipse, view); });
        ASSERT_EQ(lines.size(), 1u) << c.what;
        const std::vector<TVgPoint3D> &points = lines[0].points;
        // Ends the test on a wrong count, as the loop below indexes by the expected count and not
        // by the captured one.
        ASSERT_EQ(points.size(), c.count) << c.what;
        EXPECT_EQ(lines[0].set, set) << c.what;
        for (uint32_t k = 0; k + 1 < c.count; ++k)
            EXPECT_LT((ToVec(points[k]) - P(c.first + k * c.step)).norm(), 2e-5)
                << c.what << ": point " << k << " at " << ToVec(points[k]).transpose();
        // A closed curve has to repeat its first point bit for bit, not just come near it, so that
        // no gap is left. An open arc has to end at uMax, within float rounding.
        const Vec3 last = ToVec(points.back());
        if (c.closed)
            EXPECT_EQ(last, ToVec(points.front())) << c.what;
        else
            EXPECT_LT((last - P(c.uMax)).norm(), 2e-5) << c.what;
    }
    /* limits that are not numbers, or an arc of more points than a
     * polyline is made of, fail the decomposition and post nothing */
    for (const auto &[uMin, uMax] : {std::pair<float, float>{INFINITY, 0.5f}, {0, NAN}, {0, 1e6f}}) {
        // Goes through Loop and not Lines, because Lines expects the submit to succeed. The third
        // pair is a million turns, which at 20 segments a turn asks for about 20 million points.
        TVgEllipseData data = {o, major, minor, uMin, uMax, nullptr};
        log->Clear();
        gLines.clear();
        Loop(view, 'tqpl', PolyLineMeta, [&] {
            const TVgSubdivisionStyleData style = {kVgSubdivisionMethodWorldSpace, world, 0};
            ASSERT_EQ(VgSubdivisionStyle_Submit(&style, view), kVgSuccess);
            EXPECT_EQ(ZiEllipse_Submit(&data, view), kVgFailure) << uMin << " to " << uMax;
        });
        EXPECT_TRUE(gLines.empty());
        EXPECT_TRUE(log->errors.empty()) << uMin << " to " << uMax;
    }

    /* the arc through 1 passes through origin + majorRadius */
    TVgEllipseData through = {o, major, minor, 0.75f, 0.25f, nullptr};
    const auto &lines =
        Lines({kVgSubdivisionMethodWorldSpace, world, 0}, [&] { return ZiEllipse_Submit(&through, view); });
    ASSERT_EQ(lines.size(), 1u);
    // Point 5 is at 0.75 + 5 * 0.05 = 1.0, the same place as u = 0. An arc run the short way from
    // 0.75 down to 0.25 would miss it.
    EXPECT_LT((ToVec(lines[0].points[5]) - P(0)).norm(), 2e-5);

    /* a duplicate shares the set */
    TVgEllipseData whole = {o, major, minor, 0, 1, set};
    TVgObject ellipse = Own(VgEllipse_New(&whole));
    TVgObject twin = Own(VgObject_Duplicate(ellipse));
    ASSERT_NE(twin, nullptr);
    TVgEllipseData copy = {};
    ASSERT_EQ(VgEllipse_GetData(twin, &copy), kVgSuccess);
    // Comparing the handles shows that the duplicate refers to the same set and not to a copy with
    // equal colours.
    EXPECT_EQ(copy.ellipseAttributeSet, set);
    EXPECT_EQ(VgEllipse_EmptyData(&copy), kVgSuccess);
}

/* Under world space an arc takes its share of a whole curve's points, under
 * a constant subdivision all of them: with the same count for the whole
 * curve, a retained arc drawn under one method and then the other (in one
 * frame or the next), bounded or picked so, gives what its record gives
 * submitted under that method. */
TEST_F(QuadricTest, AnEllipseArcKeptUnderOneMethodIsRebuiltUnderTheOther) {
    const TVgEllipseData data = {{0, 0, 0}, {1, 0, 0}, {0, 0.8f, 0}, 0.02f, 0.27f, nullptr};
    TVgObject ellipse = Own(ZiEllipse_New(&data));
    ASSERT_NE(ellipse, nullptr);
    /* both give a whole curve 21 points: the arc takes a quarter of them
     * under world space (and one over, the span being a little over 0.25
     * in float) */
    const TVgSubdivisionStyleData world = {kVgSubdivisionMethodWorldSpace, (float)(kTwoPi / 20.0), 0};
    const TVgSubdivisionStyleData constant = Constant(20, 1);
    // Goes back to world space at the end, so the change of method is tested in both directions on
    // the same object.
    const TVgSubdivisionStyleData order[] = {world, constant, world};
    // retained draws the object, which can hold a cache from an earlier draw. record submits the
    // plain data each time and serves as the reference that the object has to match.
    auto retained = [&] { return VgObject_Submit(ellipse, view); };
    auto record = [&] { return ZiEllipse_Submit(&data, view); };
    // Copies the captured points out. Lines returns a reference to one global, so without the copy
    // a comparison of two calls would compare that vector with itself and could not fail.
    auto points = [&](const std::vector<CapturedLine> &lines) {
        std::vector<std::vector<Vec3>> out;
        for (const CapturedLine &line : lines) {
            out.emplace_back();
            for (const TVgPoint3D &p : line.points) out.back().push_back(ToVec(p));
        }
        return out;
    };
    /* drawn: one frame under both, the second method after the first */
    auto both = [&](const std::function<TVgStatus()> &submit) {
        return points(Lines(world, [&] {
            EXPECT_EQ(submit(), kVgSuccess);
            EXPECT_EQ(VgSubdivisionStyle_Submit(&constant, view), kVgSuccess);
            return submit();
        }));
    };
    const auto expected = both(record);
    ASSERT_EQ(expected.size(), 2u);
    // 7 points are 6 segments: a quarter of 20 is 5, and the small excess of the float span rounds
    // that up. The constant method keeps all 20 segments on the arc, hence 21 points.
    EXPECT_EQ(expected[0].size(), 7u);
    EXPECT_EQ(expected[1].size(), 21u);
    EXPECT_EQ(both(retained), expected) << "one frame under world space and then constant";
    for (const TVgSubdivisionStyleData &style : order)
        EXPECT_EQ(points(Lines(style, retained)), points(Lines(style, record)))
            << "drawn under method " << style.method;
    /* bounded: the constant arc reaches nearer its top at u = 0.25 */
    auto bound = [&](const TVgSubdivisionStyleData &style, const std::function<TVgStatus()> &submit) {
        const TVgBoundingBox box = BoundsOf([&] {
            ASSERT_EQ(VgSubdivisionStyle_Submit(&style, view), kVgSuccess);
            ASSERT_EQ(submit(), kVgSuccess);
        });
        return std::make_pair(ToVec(box.min), ToVec(box.max));
    };
    // Makes sure that the two methods give different boxes at all. If they agreed, the loop below
    // would pass with a stale cache too.
    EXPECT_NE(bound(world, record), bound(constant, record));
    for (const TVgSubdivisionStyleData &style : order)
        EXPECT_EQ(bound(style, retained), bound(style, record)) << "bounded under method " << style.method;
    /* picked beside the top of the arc, where the two polylines part */
    const Eigen::Vector2d at = ToWindow(Vec3(std::cos(kTwoPi * 0.245), 0.8 * std::sin(kTwoPi * 0.245), 0));
    auto hit = [&](const TVgSubdivisionStyleData &style, const std::function<TVgStatus()> &submit) {
        TVgWindowPointPickData pickData = {
            {kVgPickSortNearToFar, kVgPickDetailMaskXYZ, 0}, {(float)at.x(), (float)at.y()}, 3, 3};
        TVgObject pick = Own(ZiWindowPointPick_New(&pickData));
        Pick(pick, [&] {
            ASSERT_EQ(VgSubdivisionStyle_Submit(&style, view), kVgSuccess);
            EXPECT_EQ(submit(), kVgSuccess);
        });
        // The result starts as NaN, which is unequal even to itself. If the pick finds nothing,
        // the comparisons of points below fail instead of matching two untouched values.
        TVgPoint3D p = {NAN, NAN, NAN};
        // Reads a hit only if there is exactly one. Without that check, a pick that found nothing
        // would still be asked for its first hit.
        TVgHitDataPrivate *first = Hits(pick) == 1 ? ZiPick_GetHit(pick, 0) : nullptr;
        EXPECT_TRUE(first && ZiPick_GetPickDetailData(first, kVgPickDetailMaskXYZ, &p) == kVgSuccess);
        return ToVec(p);
    };
    EXPECT_NE(hit(world, record), hit(constant, record));
    for (const TVgSubdivisionStyleData &style : order)
        EXPECT_EQ(hit(style, retained), hit(style, record)) << "picked under method " << style.method;
}

TEST_F(QuadricTest, CachesAreReusedUntilAnEditAndSetsEditedInPlaceShow) {
    TVgObject face = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    TVgObject whole = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 0, 1});
    TVgCylinderData data = {
        {0, 0, 0}, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 0,    1, 0, 1, kVgEndCapMaskTop | kVgEndCapMaskBottom,
        nullptr,   nullptr,   face,      nullptr,   whole};
    TVgObject cylinder = Own(VgCylinder_New(&data));
    ASSERT_NE(cylinder, nullptr);
    // Looks into the object's private data, so the test can tell by handle whether the same pieces
    // were kept or equal ones were built again.
    const TVgCylinderPrivate *p = ZiCylinder_GetPrivate(cylinder);
    auto submit = [&] { return VgObject_Submit(cylinder, view); };

    /* an object submits top cap, face, bottom cap; the cap's set is the
     * cylinder's, the face's its own colour over the cylinder's */
    const auto &first = Meshes(Constant(8, 1), submit);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].points[0].z, 2.0f);
    EXPECT_EQ(first[1].numPoints, 18u);
    EXPECT_EQ(first[2].points[0].z, 0.0f);
    EXPECT_EQ(Diffuse(first[0].triMeshAttributeSet).b, 1.0f);
    EXPECT_EQ(Diffuse(first[1].triMeshAttributeSet).r, 1.0f);
    // Kept only to compare handles later.
    const TVgObject cached[3] = {p->topCap, p->face, p->bottomCap};

    /* the same counts reuse the pieces, with the face set as edited now */
    ASSERT_EQ(Paint(face, {0, 1, 0}), kVgSuccess);
    // c2 changes from 1 to 3, but a cylinder's side has two rows whatever c2 is. The counts are
    // the same as before, so the cache must survive while the repainted face set shows.
    const auto &again = Meshes(Constant(8, 3), submit);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(Diffuse(again[1].triMeshAttributeSet).g, 1.0f);
    EXPECT_TRUE(p->topCap == cached[0] && p->face == cached[1] && p->bottomCap == cached[2]);

    /* the box of the pieces is the cylinder's: u = 9 puts rim points on
     * both radii both ways */
    const TVgSubdivisionStyleData nine = Constant(8, 1);
    const TVgBoundingBox box = BoundsOf([&] {
        ASSERT_EQ(VgSubdivisionStyle_Submit(&nine, view), kVgSuccess);
        ASSERT_EQ(submit(), kVgSuccess);
    });
    EXPECT_LT((ToVec(box.min) - Vec3(-1, -1, 0)).norm(), 1e-6);
    EXPECT_LT((ToVec(box.max) - Vec3(1, 1, 2)).norm(), 1e-6);

    /* other counts, or an edit, build anew */
    Meshes(Constant(12, 1), submit);
    EXPECT_EQ(p->uCount, 13u);
    ASSERT_EQ(VgCylinder_SetCaps(cylinder, kVgEndCapMaskBottom), kVgSuccess);
    // The edit itself drops the pieces and resets the count, before anything is drawn again.
    EXPECT_TRUE(p->face == nullptr && p->uCount == 0);
    const auto &edited = Meshes(Constant(12, 1), submit);
    // Without the top cap the face comes first, with 13 columns by 2 rows = 26 points, followed by
    // the bottom cap.
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited[0].numPoints, 26u);
    EXPECT_EQ(edited[1].points[0].z, 0.0f);

    /* the one-piece kinds hand the same trimesh on, which holds their own
     * set, so that edits of the set in place show */
    TVgObject own = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    TVgDiskData disk = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 1, own};
    TVgEllipsoidData ellipsoid = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 1, 0, nullptr, own};
    TVgTorusData torus = {{0, 0, 0}, {0, 0, 1}, {2, 0, 0}, {0, 2, 0}, 1, 0, 1, 0, 1, 0, nullptr, own};
    TVgConeData cone = {{0, 0, 0}, {0, 0, 1},           {1, 0, 0}, {0, 1, 0}, 0,       1,  0,
                        1,         kVgEndCapMaskBottom, nullptr,   nullptr,   nullptr, own};
    // cache reads the kind's private trimesh afresh at each call. edit is some change to the
    // object after which that trimesh has to be gone.
    struct Single {
        const char *what;
        TVgObject object;
        std::function<TVgObject()> cache;
        std::function<TVgStatus()> edit;
    };
    TVgObject diskObject = Own(VgDisk_New(&disk)), ellipsoidObject = Own(VgEllipsoid_New(&ellipsoid));
    TVgObject torusObject = Own(VgTorus_New(&torus)), coneObject = Own(VgCone_New(&cone));
    const TVgPoint3D moved = {0, 0, 1};
    const Single singles[] = {
        {"disk", diskObject, [&] { return ZiDisk_GetPrivate(diskObject)->triMesh; },
         [&] { return VgDisk_SetOrigin(diskObject, &moved); }},
        {"ellipsoid", ellipsoidObject, [&] { return ZiEllipsoid_GetPrivate(ellipsoidObject)->triMesh; },
         [&] { return VgEllipsoid_SetOrigin(ellipsoidObject, &moved); }},
        {"torus", torusObject, [&] { return ZiTorus_GetPrivate(torusObject)->triMesh; },
         [&] { return VgTorus_SetRatio(torusObject, 0.5f); }},
        {"cone", coneObject, [&] { return ZiCone_GetPrivate(coneObject)->faceTriMesh; },
         [&] { return VgCone_SetBottomAttributeSet(coneObject, nullptr); }},
    };
    for (const Single &s : singles) {
        // The four objects share one set, which the previous round left green. Painting it red
        // before the first draw makes the later green prove that the edit reached the kept mesh.
        ASSERT_EQ(Paint(own, {1, 0, 0}), kVgSuccess);
        Meshes(Constant(6, 6), [&] { return VgObject_Submit(s.object, view); });
        const TVgObject kept = s.cache();
        ASSERT_NE(kept, nullptr) << s.what;
        ASSERT_EQ(Paint(own, {0, 1, 0}), kVgSuccess);
        const auto &meshes = Meshes(Constant(6, 6), [&] { return VgObject_Submit(s.object, view); });
        ASSERT_FALSE(meshes.empty()) << s.what;
        EXPECT_EQ(Diffuse(meshes[0].triMeshAttributeSet).g, 1.0f) << s.what;
        EXPECT_EQ(s.cache(), kept) << s.what;
        ASSERT_EQ(s.edit(), kVgSuccess) << s.what;
        // Checked before any further draw, so it is the edit and not the next submit that must
        // have cleared the cache.
        EXPECT_EQ(s.cache(), nullptr) << s.what;
    }
}

TEST_F(QuadricTest, ADecompositionThatFailsPartwayLeavesNoHalfCache) {
    TVgCylinderData data = {
        {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0,      1, 0, 1, kVgEndCapMaskTop | kVgEndCapMaskBottom,
        nullptr,   nullptr,   nullptr,   nullptr,   nullptr};
    ExpectOutOfMemoryRefused("cylinder", [&] { return VgCylinder_New(&data); });
    TVgObject cylinder = Own(VgCylinder_New(&data));
    ASSERT_NE(cylinder, nullptr);
    const TVgCylinderPrivate *p = ZiCylinder_GetPrivate(cylinder);
    /* fail each allocation of the decomposition in turn (tables, records,
     * arrays, objects): the submit fails, and the next one builds all
     * three pieces */
    bool reachedTheEnd = false;
    // Makes the nth allocation fail, for n = 1, 2, 3 and so on, until a submit finishes with fewer
    // than n allocations and no failure was met. The limit of 200 just keeps a faulty run from
    // going on without end.
    for (uint32_t n = 1; n < 200 && !reachedTheEnd; ++n) {
        gCaptured.Clear();
        /* other counts each time, so that the tables are built again too */
        const TVgSubdivisionStyleData style = Constant(4.0f + n % 2, 1);
        Render(Draws::TriMeshes, [&] {
            ASSERT_EQ(VgSubdivisionStyle_Submit(&style, view), kVgSuccess);
            // Armed after the style has been submitted, so that only allocations made by the
            // cylinder's submit are counted.
            ZiMemory_FailAllocationAfter(n);
            const TVgStatus status = VgObject_Submit(cylinder, view);
            // The count is read before the failure is switched off. Fewer than n allocations means
            // that the failure was never reached.
            const bool failed = ZiMemory_GetAllocationCount() >= n;
            ZiMemory_FailAllocationAfter(0);
            reachedTheEnd = !failed;
            if (failed) {
                // The failing allocation may come at a point the submit can do without, so success
                // is accepted too, but only if all three pieces were drawn.
                EXPECT_TRUE(status == kVgFailure || gCaptured.triMeshes.size() == 3) << "allocation " << n;
                // The three handles have to be all set or all null. A mixture would let a later
                // submit take an incomplete cache for a usable one.
                EXPECT_TRUE((p->topCap && p->face && p->bottomCap) || (!p->topCap && !p->face && !p->bottomCap))
                    << "allocation " << n;
            }
        });
        log->Clear();
        const auto &meshes = Meshes(style, [&] { return VgObject_Submit(cylinder, view); });
        EXPECT_EQ(meshes.size(), 3u) << "after failing allocation " << n;
    }
    // Shows that the loop ended because the allocations ran out and not because n reached its
    // limit with later ones untried.
    EXPECT_TRUE(reachedTheEnd);
}

/* The pieces of a decomposition as one surface: points that lie within
 * 1e-4 of each other are one vertex (a seam's two columns, a pole's ring,
 * a cap's rim and the side's), triangles left with fewer than three
 * vertices drop out. */
struct Welded {
    size_t vertices = 0, edges = 0, faces = 0;
    double area = 0;
    // Starts true and is cleared by the first triangle that turns against its normals. It stays
    // true for a mesh without triangles.
    bool windingFollowsNormals = true;
};
// Merges the points of all the pieces by position, then counts vertices, edges and faces of what
// is left. On a closed surface V - E + F depends only on its shape, so a gap between a cap and the
// side changes the result.
Welded Weld(const std::vector<TVgTriMeshData> &meshes) {
    // Has to be larger than the float error between two copies of a point and smaller than the
    // spacing of real neighbours. The tightest spot below is beside a cone's apex: with radius 0.5
    // and 64 even rows, the last ring has radius 0.0078 and chords of about 0.00077.
    const double tol = 1e-4;
    /* Every point of every piece, swept in x: points within the tolerance
     * of one met before take its vertex. */
    struct P {
        double x, y, z;
        size_t vertex;
    };
    std::vector<P> points;
    // The position in points at which each piece begins. Point i of a piece is points[base[piece]
    // + i].
    std::vector<size_t> base;
    for (const TVgTriMeshData &m : meshes) {
        base.push_back(points.size());
        for (uint32_t k = 0; k < m.numPoints; ++k) points.push_back({m.points[k].x, m.points[k].y, m.points[k].z, 0});
    }
    std::vector<size_t> order(points.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    // Sorts a list of indices and leaves points in place, because the offsets in base would no
    // longer fit if the points themselves were moved.
    std::sort(order.begin(), order.end(), [&](size_t i, size_t j) { return points[i].x < points[j].x; });
    size_t vertices = 0;
    for (size_t q = 0; q < order.size(); ++q) {
        P &p = points[order[q]];
        p.vertex = SIZE_MAX;
        // Walks back over the points already handled and stops at the first one tol or more to the
        // left, so only a thin slice is searched. r-- > 0 tests before it decrements, which ends
        // the walk at the start of the list without using an unsigned value below zero.
        for (size_t r = q; r-- > 0 && p.x - points[order[r]].x < tol;) {
            const P &o = points[order[r]];
            if (std::abs(o.y - p.y) < tol && std::abs(o.z - p.z) < tol) {
                // Takes over the other point's vertex number, so a chain of close points ends up
                // as one vertex even if its two ends are further apart than tol.
                p.vertex = o.vertex;
                break;
            }
        }
        if (p.vertex == SIZE_MAX) p.vertex = vertices++;
    }
    Welded w;
    std::set<std::pair<size_t, size_t>> edges;
    std::set<size_t> used;
    for (size_t piece = 0; piece < meshes.size(); ++piece) {
        const TVgTriMeshData &m = meshes[piece];
        const TVgVector3D *normals = (const TVgVector3D *)m.vertexAttributeTypes[0].data;
        for (uint32_t t = 0; t < m.numTriangles; ++t) {
            const uint32_t *c = m.triangles[t].pointIndices;
            const size_t k[3] = {points[base[piece] + c[0]].vertex, points[base[piece] + c[1]].vertex,
                                 points[base[piece] + c[2]].vertex};
            // Two corners in one vertex mean a triangle at an apex or pole that has collapsed to a
            // line. Counting it would spoil both the face count and the edge count.
            if (k[0] == k[1] || k[1] == k[2] || k[2] == k[0]) continue;
            const TVgPoint3D &a = m.points[c[0]], &b = m.points[c[1]], &d = m.points[c[2]];
            const double e1[3] = {(double)b.x - a.x, (double)b.y - a.y, (double)b.z - a.z};
            const double e2[3] = {(double)d.x - a.x, (double)d.y - a.y, (double)d.z - a.z};
            const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
            // The area comes from the points as stored in the mesh, not from merged positions, so
            // welding does not alter it.
            w.area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // Adds up the dot products with the three corner normals, which is the same as one
            // with their sum. Only the sign is used, so n need not have unit length.
            double facing = 0;
            for (int i = 0; i < 3; ++i) {
                const TVgVector3D &vn = normals[c[i]];
                facing += n[0] * vn.x + n[1] * vn.y + n[2] * vn.z;
            }
            w.windingFollowsNormals = w.windingFollowsNormals && facing > 0;
            ++w.faces;
            for (int i = 0; i < 3; ++i) {
                used.insert(k[i]);
                // The smaller vertex goes first, so the two triangles on an edge, which run along
                // it in opposite directions, enter the same pair once.
                edges.insert({std::min(k[i], k[(i + 1) % 3]), std::max(k[i], k[(i + 1) % 3])});
            }
        }
    }
    // Counts only vertices that some remaining triangle uses, so a point left without triangles
    // cannot shift V - E + F.
    w.vertices = used.size();
    w.edges = edges.size();
    return w;
}

/* Circular kinds on random frames, right- and left-handed: every closed
 * decomposition welds into a surface of Euler characteristic 2 (the torus
 * 0, the disk 1), its triangles turn as its normals point, and its area
 * closes in on the surface's own as the subdivision grows. */
TEST_F(QuadricTest, RandomFramesOfBothHandednessesCloseUpAndConvergeInArea) {
    // The fixed seed makes the frames the same from one run to the next, so a failure can be
    // repeated.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), size(0.5, 2.0);
    for (int run = 0; run < 2; ++run) {
        // A normalised quaternion gives a rotation matrix, whose columns are perpendicular unit
        // vectors. Scaled alike, two of them span a true circle, which the area formulas below
        // need.
        const Eigen::Matrix3d Q =
            Eigen::Quaterniond(unit(rng), unit(rng), unit(rng), unit(rng)).normalized().toRotationMatrix();
        // A negative handed turns the minor vector round and so makes the frame left-handed. ring
        // is r plus at least 0.5 while the tube's radius is 0.4 * r, so the tube cannot reach the
        // torus's centre.
        const double handed = run % 2 ? -1.0 : 1.0, r = size(rng), h = size(rng) * 1.5, ring = r + size(rng);
        auto V3 = [](const Vec3 &v) { return TVgVector3D{(float)v.x(), (float)v.y(), (float)v.z()}; };
        const TVgPoint3D o = {(float)unit(rng), (float)unit(rng), (float)unit(rng)};
        const TVgVector3D a = V3(r * Q.col(0)), b = V3(handed * r * Q.col(1)), c = V3(h * Q.col(2));
        const TVgVector3D ringA = V3(ring * Q.col(0)), ringB = V3(handed * ring * Q.col(1)),
                          tube = V3(0.4 * r * Q.col(2));
        TVgCylinderData cylinder = {o, c, a, b, 0, 1, 0, 1, kVgEndCapMaskTop | kVgEndCapMaskBottom,
                                    nullptr, nullptr, nullptr, nullptr, nullptr};
        TVgConeData cone = {o, c, a, b, 0, 1, 0, 1, kVgEndCapMaskBottom, nullptr, nullptr, nullptr, nullptr};
        TVgEllipsoidData sphere = {o, V3(r * Q.col(2)), a, b, 0, 1, 0, 1, 0, nullptr, nullptr};
        TVgTorusData torus = {o, tube, ringA, ringB, 1, 0, 1, 0, 1, 0, nullptr, nullptr};
        TVgDiskData disk = {o, a, b, 0, 1, 0, 1, nullptr};
        const double t = 0.4 * r;
        // area is the exact area of the smooth surface: side and two discs for the cylinder, slant
        // height hypot(r, h) and one disc for the cone, and 4 * pi^2 * ring * t for the torus, t
        // being the tube's radius.
        struct Case {
            const char *what;
            std::function<TVgStatus()> submit;
            long euler;
            double area;
        } cases[] = {
            {"cylinder", [&] { return VgCylinder_Submit(&cylinder, view); }, 2, 2 * M_PI * r * h + 2 * M_PI * r * r},
            {"cone", [&] { return VgCone_Submit(&cone, view); }, 2, M_PI * r * std::hypot(r, h) + M_PI * r * r},
            {"sphere", [&] { return VgEllipsoid_Submit(&sphere, view); }, 2, 4 * M_PI * r * r},
            {"torus", [&] { return VgTorus_Submit(&torus, view); }, 0, 4 * M_PI * M_PI * ring * t},
            {"disk", [&] { return VgDisk_Submit(&disk, view); }, 1, M_PI * r * r},
        };
        for (const Case &k : cases) {
            const std::string what = std::string(k.what) + (handed > 0 ? ", right-handed" : ", left-handed");
            // Larger than any error to be expected, so the first subdivision passes and each later
            // one has to do better than the one before.
            double previous = 1e9;
            for (float n : {8.0f, 24.0f, 64.0f}) {
                const Welded w = Weld(Meshes(Constant(n, n), k.submit));
                // The counts are unsigned and V - E can be negative, hence the casts. With 8 sides
                // the disk has 9 - 16 + 8 = 1 and the cylinder 18 - 48 + 32 = 2, while the torus
                // at 8 by 8 has 64 - 192 + 128 = 0.
                EXPECT_EQ((long)w.vertices - (long)w.edges + (long)w.faces, k.euler) << what << " at " << n;
                EXPECT_TRUE(w.windingFollowsNormals) << what << " at " << n;
                const double error = std::abs(w.area - k.area) / k.area;
                EXPECT_LT(error, previous) << what << " at " << n << ": the area moves away";
                previous = error;
            }
            // previous holds the error at 64 segments here, which has to be below half a percent.
            EXPECT_LT(previous, 5e-3) << what;
        }
    }
}

/* Every allocation a kind's SetData and decomposition make can fail: the
 * call fails, posts -28482, holds nothing half made (the leak check sees
 * the rest), and the object draws again at once. */
TEST_F(QuadricTest, AFailedAllocationInEveryKindsSetDataOrDecompositionLeavesNothing) {
    TVgObject set = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    TVgObject part = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 1, 0});
    // Every set in the records that may be given is filled in, so that the failures also meet the
    // code that deals with several sets.
    TVgCylinderData cylinder = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0,   1,   0,  1,
                                kVgEndCapMaskTop | kVgEndCapMaskBottom,     nullptr, part, part, part, set};
    TVgConeData cone = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 1, kVgEndCapMaskBottom, nullptr,
                        part,      part,      set};
    TVgDiskData disk = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 1, set};
    TVgEllipsoidData ellipsoid = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 1, 0, nullptr, set};
    TVgTorusData torus = {{0, 0, 0}, {0, 0, 0.5f}, {2, 0, 0}, {0, 2, 0}, 1, 0, 1, 0, 1, 0, nullptr, set};
    TVgEllipseData ellipse = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 1, set};
    // The lambdas refer to kinds by index while the array is still being filled. They run only
    // after it is complete, and each index has to match the position of its own row.
    struct Kind {
        const char *what;
        TVgObject object;
        std::function<TVgStatus()> setData;
    } kinds[] = {
        {"cylinder", Own(VgCylinder_New(&cylinder)), [&] { return VgCylinder_SetData(kinds[0].object, &cylinder); }},
        {"cone", Own(VgCone_New(&cone)), [&] { return VgCone_SetData(kinds[1].object, &cone); }},
        {"disk", Own(VgDisk_New(&disk)), [&] { return VgDisk_SetData(kinds[2].object, &disk); }},
        {"ellipsoid", Own(VgEllipsoid_New(&ellipsoid)),
         [&] { return VgEllipsoid_SetData(kinds[3].object, &ellipsoid); }},
        {"torus", Own(VgTorus_New(&torus)), [&] { return VgTorus_SetData(kinds[4].object, &torus); }},
        {"ellipse", Own(VgEllipse_New(&ellipse)), [&] { return VgEllipse_SetData(kinds[5].object, &ellipse); }},
    };
    // Reports only whether the submit succeeded, so it fits the ellipse as well, which decomposes
    // into polylines. Its 5 segments differ from the 6 and 7 used below, so each failing submit
    // finds a cache of another size and has to build anew.
    auto draws = [&](TVgObject object) {
        bool drawn = false;
        Render(Draws::TriMeshes, [&] {
            const TVgSubdivisionStyleData style = Constant(5, 5);
            ASSERT_EQ(VgSubdivisionStyle_Submit(&style, view), kVgSuccess);
            drawn = VgObject_Submit(object, view) == kVgSuccess;
        });
        return drawn;
    };
    for (Kind &k : kinds) {
        ASSERT_NE(k.object, nullptr) << k.what;
        // Phase 0 makes the allocations of SetData fail and phase 1 those of the submit, each from
        // the first allocation until none is left to fail.
        for (int phase = 0; phase < 2; ++phase) {
            bool reachedTheEnd = false;
            for (uint32_t n = 1; n < 300 && !reachedTheEnd; ++n) {
                log->Clear();
                bool failed = false;
                TVgStatus status = kVgSuccess;
                if (phase == 0) {
                    ZiMemory_FailAllocationAfter(n);
                    status = k.setData();
                    failed = ZiMemory_GetAllocationCount() >= n;
                    ZiMemory_FailAllocationAfter(0);
                } else {
                    /* other counts each time, so that the tables are built
                     * again too */
                    Render(Draws::TriMeshes, [&] {
                        const TVgSubdivisionStyleData style = Constant(6.0f + n % 2, 6.0f + n % 2);
                        ASSERT_EQ(VgSubdivisionStyle_Submit(&style, view), kVgSuccess);
                        ZiMemory_FailAllocationAfter(n);
                        status = VgObject_Submit(k.object, view);
                        failed = ZiMemory_GetAllocationCount() >= n;
                        ZiMemory_FailAllocationAfter(0);
                    });
                }
                reachedTheEnd = !failed;
                if (failed) {
                    // Stricter than the cylinder test above: a submit that met the failed
                    // allocation may not succeed, whichever allocation it was.
                    EXPECT_EQ(status, kVgFailure) << k.what << " phase " << phase << " allocation " << n;
                    EXPECT_TRUE(log->HasError(kVgErrorOutOfMemory)) << k.what << " phase " << phase << " allocation " << n;
                }
                // Runs after every round, including the last one without a failure. The object has
                // to be usable straight away, with no call to repair it in between.
                EXPECT_TRUE(draws(k.object)) << k.what << " after phase " << phase << " allocation " << n;
            }
            EXPECT_TRUE(reachedTheEnd) << k.what << " phase " << phase;
        }
    }
}

/* A cached cylinder or cone whose pieces cannot all take their renewed
 * sets keeps none of them, and the next draw builds them anew. */
TEST_F(QuadricTest, AFailedRenewalOfCachedPiecesDropsThemAll) {
    TVgObject face = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    TVgObject bottom = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 1, 0});
    TVgObject whole = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 0, 1});
    TVgCylinderData cylinderData = {{0, 0, 0}, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 0,     1, 0, 1,
                                    kVgEndCapMaskTop | kVgEndCapMaskBottom,     nullptr, nullptr, face, bottom, whole};
    TVgConeData coneData = {{0, 0, 0}, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 1, kVgEndCapMaskBottom,
                            nullptr,   face,      bottom,    whole};
    TVgObject cylinder = Own(VgCylinder_New(&cylinderData)), cone = Own(VgCone_New(&coneData));
    ASSERT_NE(cylinder, nullptr);
    ASSERT_NE(cone, nullptr);
    const TVgCylinderPrivate *cp = ZiCylinder_GetPrivate(cylinder);
    const TVgConePrivate *kp = ZiCone_GetPrivate(cone);
    // A non-zero uCount belongs to the state as well: the pieces and the counts they were built
    // for have to be present together.
    auto cached = [&](bool cylinderKind) {
        return cylinderKind ? cp->face && cp->topCap && cp->bottomCap && cp->uCount
                            : kp->faceTriMesh && kp->bottomTriMesh && kp->uCount;
    };
    // The counts must be zero along with the handles. If they were left behind, the next draw
    // could match them and expect pieces that are gone.
    auto empty = [&](bool cylinderKind) {
        return cylinderKind ? !cp->face && !cp->topCap && !cp->bottomCap && cp->uCount == 0 && cp->vCount == 0
                            : !kp->faceTriMesh && !kp->bottomTriMesh && kp->uCount == 0 && kp->vCount == 0;
    };
    for (bool cylinderKind : {true, false}) {
        TVgObject object = cylinderKind ? cylinder : cone;
        const size_t pieces = cylinderKind ? 3 : 2;
        // Fills the cache without any failure. The submits below use the same counts, so they take
        // the path that renews the sets of existing pieces instead of decomposing.
        EXPECT_EQ(Meshes(Constant(6, 1), [&] { return VgObject_Submit(object, view); }).size(), pieces);
        ASSERT_TRUE(cached(cylinderKind));
        /* the second renewal fails, after the first has been renewed */
        for (uint32_t n : {1u, 2u, 3u}) {
            bool failed = false;
            Render(Draws::TriMeshes, [&] {
                const TVgSubdivisionStyleData style = Constant(6, 1);
                ASSERT_EQ(VgSubdivisionStyle_Submit(&style, view), kVgSuccess);
                ZiMemory_FailAllocationAfter(n);
                failed = VgObject_Submit(object, view) == kVgFailure;
                ZiMemory_FailAllocationAfter(0);
            });
            // Not every n has to hit an allocation of the renewal, so the cache is required to be
            // empty only if the submit did fail.
            if (failed) {
                EXPECT_TRUE(empty(cylinderKind)) << "allocation " << n;
            }
            log->Clear();
            // Draws once more with the same counts. All the pieces have to be there again, and the
            // next n starts from a full cache.
            EXPECT_EQ(Meshes(Constant(6, 1), [&] { return VgObject_Submit(object, view); }).size(), pieces);
            EXPECT_TRUE(cached(cylinderKind)) << "allocation " << n;
        }
    }
}

/* Picks reach the kinds through their decompositions: a point on the
 * surface, or on the ellipse's curve within the tolerance, hits; the hole
 * of a torus and the space beside a cylinder do not. */
TEST_F(QuadricTest, PicksGoThroughTheDecompositions) {
    // The axis runs along y, with major on z and minor on x, so the side faces the point (-2, 0,
    // 0.3) that is picked below. There are no caps.
    TVgCylinderData cylinder = {{-2, -0.5f, 0}, {0, 1, 0}, {0, 0, 0.3f}, {0.3f, 0, 0}, 0,      1, 0, 1, 0,
                                nullptr,        nullptr,   nullptr,      nullptr,      nullptr};
    // A ring of radius 0.8 and a tube of radius 0.2 around x = 1.5. The tube's middle is at x =
    // 2.3, and the hole has a radius of 0.6.
    TVgTorusData torus = {{1.5f, 0, 0}, {0, 0, 0.2f}, {0.8f, 0, 0}, {0, 0.8f, 0}, 1, 0, 1, 0, 1, 0, nullptr, nullptr};
    TVgEllipseData ellipse = {{0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, 0, 1, nullptr};
    struct Case {
        const char *what;
        Vec3 at;
        // Used for both window directions. It is 0 for the surfaces, which have an area to hit,
        // and 2 for the ellipse, whose curve has no width.
        float tolerance;
        std::function<TVgStatus()> submit;
        uint32_t hits;
    };
    // The misses stand well clear: x = -2.6 is 0.3 beyond the cylinder's side, and the ellipse's
    // centre is 0.5 from the curve, so a hit there would mean that the inside was treated as
    // filled.
    const Case cases[] = {
        {"cylinder side", Vec3(-2, 0, 0.3), 0, [&] { return VgCylinder_Submit(&cylinder, view); }, 1},
        {"beside the cylinder", Vec3(-2.6, 0, 0), 0, [&] { return VgCylinder_Submit(&cylinder, view); }, 0},
        {"torus tube", Vec3(2.3, 0, 0), 0, [&] { return VgTorus_Submit(&torus, view); }, 1},
        {"torus hole", Vec3(1.5, 0, 0), 0, [&] { return VgTorus_Submit(&torus, view); }, 0},
        {"on the ellipse", Vec3(0, 0.5, 0), 2, [&] { return VgEllipse_Submit(&ellipse, view); }, 1},
        {"inside the ellipse", Vec3(0, 0, 0), 2, [&] { return VgEllipse_Submit(&ellipse, view); }, 0},
    };
    for (const Case &c : cases) {
        const Eigen::Vector2d w = ToWindow(c.at);
        TVgWindowPointPickData data = {
            {kVgPickSortNone, kVgPickDetailMaskObject, 0}, {(float)w.x(), (float)w.y()}, c.tolerance, c.tolerance};
        TVgObject pick = Own(ZiWindowPointPick_New(&data));
        Pick(pick, [&] {
            // With 40 segments the ellipse has a point exactly at a quarter turn, number 10, which
            // is the place (0, 0.5, 0) picked above.
            const TVgSubdivisionStyleData style = Constant(40, 40);
            ASSERT_EQ(VgSubdivisionStyle_Submit(&style, view), kVgSuccess);
            EXPECT_EQ(c.submit(), kVgSuccess) << c.what;
        });
        EXPECT_EQ(Hits(pick), c.hits) << c.what;
    }
}
