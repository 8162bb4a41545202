/*
 * What a renderer that draws only points, lines and triangles (or also
 * polygons) receives for the polyline, polygon and box, and for the bundles
 * they keep: parts in order with their sets, a decomposition built once and
 * rebuilt after each kind of edit, and bounds from the corners.
 */
#include "Object/Renderer/BoundingRenderer.h"
#include "SimpleGeometryFixture.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace {

// Reads x and y only, so the outline must lie in a plane of constant z. The modulo joins the last
// vertex to the first, and abs makes the winding direction irrelevant. The unit square (0,0),
// (1,0), (1,1), (0,1) gives terms 0, 1, 1, 0, which sum to 2 and halve to an area of 1.
double Shoelace(const std::vector<TVgPoint3D> &p) {
    double area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const TVgPoint3D &a = p[i], &b = p[(i + 1) % p.size()];
        area += (double)a.x * b.y - (double)b.x * a.y;
    }
    return std::abs(area) / 2;
}

// Both library structs become Vec3 so that the tests can compare, subtract and cross them
// directly.
Vec3 V(const TVgPoint3D &p) { return Vec3(p.x, p.y, p.z); }
Vec3 V(const TVgVector3D &p) { return Vec3(p.x, p.y, p.z); }

}  // namespace

class SimpleDecompositionTest : public SimpleGeometryTest {
protected:
    /* The triangle objects drawn, as a set of addresses. */
    std::set<TVgObject> Parts(const std::vector<Drawn> &drawn) {
        // A set counts distinct objects, not draws: three triangles drawn twice give six log
        // entries but three members. Parts drawn without an object would all collapse into one
        // null member.
        std::set<TVgObject> parts;
        for (const Drawn &d : drawn) parts.insert(d.object);
        return parts;
    }
};

TEST_F(SimpleDecompositionTest, ConvexPolygonsFanFromVertexZeroAndKeepTheirArea) {
    // The fixed seed repeats the same outlines on each run, so a trial number in a failure message
    // can be reproduced.
    std::mt19937 random(14);
    std::uniform_real_distribution<double> angle(0.05, 1.2), radius(0.5, 3.0);
    for (int trial = 0; trial < 40; ++trial) {
        /* A convex outline: points on a circle at increasing angles. */
        std::vector<TVgPoint3D> points;
        // The loop stops 0.05 short of a full turn so that the last vertex does not land on the
        // first. The cap of 12 may leave part of the circle uncovered, but the outline stays
        // convex because its points still lie on the circle in order.
        for (double a = 0; a < 2 * M_PI - 0.05 && points.size() < 12; a += angle(random))
            points.push_back({(float)(std::cos(a) * 2), (float)(std::sin(a) * 2), 0});
        // Even with steps close to 1.2 the angles 0 to 6.0 fit below the limit of about 6.23,
        // giving six points. The guard matters if the ranges change, since the size minus 2 below
        // is unsigned.
        if (points.size() < 3) continue;
        std::vector<TVgVertex3D> vertices = Vertices(points);
        TVgObject set = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 1, 0});
        TVgPolygonData data = {(uint32_t)vertices.size(), vertices.data(), set};
        // Even trials submit a retained object and odd ones hand over the bare data; both paths
        // must yield the same triangles, and only the first has part objects to report.
        const bool retained = trial % 2 == 0;
        TVgObject polygon = retained ? Own(VgPolygon_New(&data)) : nullptr;
        const std::vector<Drawn> &drawn = Draw(
            [&] { EXPECT_EQ(retained ? VgObject_Submit(polygon, view) : VgPolygon_Submit(&data, view), kVgSuccess); });
        // This has to stop the test on a mismatch, because the loop below reads points[i + 2] and
        // would run past the end if there were more triangles.
        ASSERT_EQ(drawn.size(), points.size() - 2) << trial;
        double sum = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const Drawn &t = drawn[i];
            ASSERT_EQ(t.type, kVgGeometryTypeTriangle);
            EXPECT_EQ(t.object != nullptr, retained) << "a retained polygon draws its bundle's triangles";
            // A pentagon gives 0-1-2, 0-2-3 and 0-3-4, so neighbouring triangles share an edge
            // through vertex 0 and keep the outline's winding.
            const size_t corners[3] = {0, i + 1, i + 2};
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(V(t.points[k]), V(points[corners[k]])) << trial << " triangle " << i << " corner " << k;
            EXPECT_EQ(t.set, set);
            // Half the length of the cross product of two edges is the triangle's area. These
            // areas are unsigned, so overlapping triangles push the sum above the outline's area
            // and a gap leaves it below.
            sum += 0.5 * (V(t.points[1]) - V(t.points[0])).cross(V(t.points[2]) - V(t.points[0])).norm();
        }
        // The tolerance scales with the area, as the rounding of the float coordinates does.
        EXPECT_NEAR(sum, Shoelace(points), 1e-5 * Shoelace(points)) << trial;
    }
}

TEST_F(SimpleDecompositionTest, PolylineSegmentsBecomeLinesWithTheirSets) {
    TVgObject whole = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    const float control = 8;
    TVgObject segmentSet = NewSet(kVgAttributeTypeSpecularControl, control);
    TVgObject vertexSet = NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 0, 1});
    std::vector<TVgVertex3D> v = Vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
    v[2].attributeSet = vertexSet;
    struct Case {
        const char *what;
        TVgObject segments[4];
        TVgObject polyLineSet;
    } cases[] = {
        {"no sets", {nullptr, nullptr, nullptr, nullptr}, nullptr},
        {"only the polyline's", {nullptr, nullptr, nullptr, nullptr}, whole},
        {"segment 1 over the polyline's", {nullptr, segmentSet, nullptr, nullptr}, whole},
        {"only segment 3", {nullptr, nullptr, nullptr, segmentSet}, nullptr},
    };
    for (const Case &c : cases) {
        TVgObject segments[4] = {c.segments[0], c.segments[1], c.segments[2], c.segments[3]};
        // The first case passes no segment array at all, while the second passes an array of four
        // nulls beside the polyline's set. Both ways of saying that a segment has no set are thus
        // covered.
        TVgPolyLineData data = {5, v.data(), c.polyLineSet || c.segments[1] || c.segments[3] ? segments : nullptr,
                                c.polyLineSet};
        const std::vector<Drawn> &drawn = Draw([&] { EXPECT_EQ(VgPolyLine_Submit(&data, view), kVgSuccess); });
        ASSERT_EQ(drawn.size(), 4u) << c.what;
        for (uint32_t i = 0; i < 4; ++i) {
            const Drawn &l = drawn[i];
            ASSERT_EQ(l.type, kVgGeometryTypeLine) << c.what;
            EXPECT_EQ(V(l.points[0]), V(v[i].point)) << c.what << " line " << i;
            EXPECT_EQ(V(l.points[1]), V(v[i + 1].point)) << c.what << " line " << i;
            EXPECT_EQ(l.vertexSets[0], v[i].attributeSet) << c.what << " line " << i;
            EXPECT_EQ(l.vertexSets[1], v[i + 1].attributeSet) << c.what << " line " << i;
            TVgObject segment = c.segments[i];
            // With at most one of the two sets present there is nothing to merge, so the line must
            // carry that very object, compared by address, or null when neither exists.
            if (segment == nullptr || c.polyLineSet == nullptr) {
                EXPECT_EQ(l.set, segment ? segment : c.polyLineSet) << c.what << " line " << i;
                continue;
            }
            /* both: the segment's attributes over the polyline's */
            TVgColorRGB colour;
            float got = 0;
            // Only segment 1 of the third case gets here. The merged set must be a separate
            // object, and since its two sources hold different attribute types, finding both types
            // shows that neither source was dropped.
            EXPECT_NE(l.set, segment);
            EXPECT_EQ(ZiAttributeSet_Get(l.set, kVgAttributeTypeDiffuseColor, &colour), kVgSuccess) << c.what;
            EXPECT_EQ(ZiAttributeSet_Get(l.set, kVgAttributeTypeSpecularControl, &got), kVgSuccess) << c.what;
            EXPECT_EQ(got, control);
        }
        EXPECT_TRUE(NothingPosted()) << c.what;
    }
}

TEST_F(SimpleDecompositionTest, ARetainedDecompositionIsBuiltOnceAndRebuiltAfterEachEdit) {
    TVgObject set = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    std::vector<TVgVertex3D> v = Vertices({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 3, 0}, {0, 2, 0}});
    TVgPolygonData polygonData = {5, v.data(), nullptr};
    TVgPolyLineData polyLineData = {5, v.data(), nullptr, nullptr};
    TVgObject polygon = Own(VgPolygon_New(&polygonData)), polyLine = Own(VgPolyLine_New(&polyLineData));
    const TVgPoint3D moved = {0.5f, 2.5f, 0};
    // The polygon's edits add up across iterations, and the checks after the loop read the last
    // three of them. The data edit must stay ahead of those, because it passes the original
    // vertices and no set.
    struct Edit {
        const char *what;
        TVgObject geometry;
        std::function<TVgStatus()> edit;
    } edits[] = {
        {"polygon data", polygon, [&] { return VgPolygon_SetData(polygon, &polygonData); }},
        {"polygon vertex position", polygon, [&] { return VgPolygon_SetVertexPosition(polygon, 4, &moved); }},
        {"polygon vertex set", polygon, [&] { return VgPolygon_SetVertexAttributeSet(polygon, 1, set); }},
        {"polygon set", polygon, [&] { return VgGeometry_SetAttributeSet(polygon, set); }},
        {"polyline data", polyLine, [&] { return VgPolyLine_SetData(polyLine, &polyLineData); }},
        {"polyline vertex position", polyLine, [&] { return VgPolyLine_SetVertexPosition(polyLine, 4, &moved); }},
        {"polyline vertex set", polyLine, [&] { return VgPolyLine_SetVertexAttributeSet(polyLine, 1, set); }},
        {"polyline segment set", polyLine, [&] { return VgPolyLine_SetSegmentAttributeSet(polyLine, 2, set); }},
        {"polyline set", polyLine, [&] { return VgGeometry_SetAttributeSet(polyLine, set); }},
    };
    for (const Edit &e : edits) {
        auto submitTwice = [&] {
            for (int k = 0; k < 2; ++k) EXPECT_EQ(VgObject_Submit(e.geometry, view), kVgSuccess);
        };
        std::set<TVgObject> before = Parts(Draw(submitTwice));
        // Five vertices make 5 - 2 = 3 fan triangles or 5 - 1 = 4 lines.
        const size_t perBuild = e.geometry == polygon ? 3 : 4;
        // The log counts draws and the set counts objects. For the polygon that is 6 draws of 3
        // objects; a second build would show up as more than 3 addresses.
        EXPECT_EQ(DrawnLog().size(), 2 * perBuild) << e.what;
        EXPECT_EQ(before.size(), perBuild) << e.what << ": two submits, one build";
        /* held, so that no part made later can take an old part's address */
        for (TVgObject part : before) ZiShared_GetReference(part);
        ASSERT_EQ(e.edit(), kVgSuccess) << e.what;
        const std::vector<Drawn> &after = Draw([&] { EXPECT_EQ(VgObject_Submit(e.geometry, view), kVgSuccess); });
        std::set<TVgObject> parts = Parts(after);
        EXPECT_EQ(parts.size(), perBuild) << e.what;
        for (TVgObject part : parts) EXPECT_EQ(before.count(part), 0u) << e.what << ": rebuilt after the edit";
        // Gives back the one reference taken on each old part. This has to wait until the
        // addresses have been compared.
        for (TVgObject part : before) ZiObject_Dispose(part);
        ClearDrawn();
    }
    /* The rebuilt fan carries the moved vertex and the sets set. */
    const std::vector<Drawn> &drawn = Draw([&] { EXPECT_EQ(VgObject_Submit(polygon, view), kVgSuccess); });
    ASSERT_EQ(drawn.size(), 3u);
    // Triangle 2 is 0-3-4, so its last corner is the moved vertex 4. Triangle 0 is 0-1-2, so its
    // middle corner is vertex 1, which was given the set.
    EXPECT_EQ(V(drawn[2].points[2]), V(moved));
    EXPECT_EQ(drawn[0].vertexSets[1], set);
    EXPECT_EQ(drawn[0].set, set);
}

TEST_F(SimpleDecompositionTest, DecomposingLeavesTheRecordAsItWas) {
    TVgObject red = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    std::vector<TVgVertex3D> v = Vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    v[0].attributeSet = v[2].attributeSet = red;
    TVgObject segments[2] = {red, nullptr};
    TVgPolyLineData data = {3, v.data(), segments, red};
    TVgObject polyLine = Own(VgPolyLine_New(&data));
    // Counted after the polyline exists but before it is drawn, so the polyline's own references
    // are included and those of its lines are not.
    const uint32_t refs = Refs(red);
    Draw([&] { EXPECT_EQ(VgObject_Submit(polyLine, view), kVgSuccess); });
    ClearDrawn();
    for (uint32_t i = 0; i < 3; ++i) {
        TVgObject got = nullptr;
        ASSERT_EQ(VgPolyLine_GetVertexAttributeSet(polyLine, i, &got), kVgSuccess);
        EXPECT_EQ(got, v[i].attributeSet) << i;
        // The getter hands out a reference. Keeping it would satisfy the greater-than check below
        // for the wrong reason and break the equality after it.
        if (got) VgObject_Dispose(got);
    }
    /* the bundle's lines hold references of their own, released with it */
    EXPECT_GT(Refs(red), refs);
    // No submit follows before the count, so the edit itself must release the old lines; putting
    // that off until the next draw would fail the check.
    ASSERT_EQ(VgPolyLine_SetVertexPosition(polyLine, 0, &v[1].point), kVgSuccess);
    EXPECT_EQ(Refs(red), refs);
}

TEST_F(SimpleDecompositionTest, BundlesHandTheirPartsOnInOrderAndOwnThem) {
    TVgObject bundle = Own(ZiGeometryBundle_New());
    ASSERT_NE(bundle, nullptr);
    TVgObject lines[3];
    for (int i = 0; i < 3; ++i) {
        // Line i runs from (i, 0, 0) to (i, 1, 0), so the x of its start tells which line it is.
        TVgLineData l = {{{{(float)i, 0, 0}, nullptr}, {{(float)i, 1, 0}, nullptr}}, nullptr};
        lines[i] = Own(VgLine_New(&l));
        ASSERT_EQ(ZiGeometryBundle_AddGeometry(bundle, lines[i]), kVgSuccess);
    }
    const std::vector<Drawn> &drawn = Draw([&] { EXPECT_EQ(ZiGeometryBundle_Submit(bundle, view), kVgSuccess); });
    ASSERT_EQ(drawn.size(), 3u);
    // Comparing addresses shows that the bundle passes on the very objects it was given, in the
    // order they were added.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(drawn[i].object, lines[i]) << "part " << i;
    ClearDrawn();

    /* A duplicate holds duplicates: editing its part leaves the first one. */
    TVgObject copy = Own(VgObject_Duplicate(bundle));
    ASSERT_NE(copy, nullptr);
    // Points at the copy's own data and is not released here, so the copy has to outlive its use.
    const TVgGeometryBundleData *d = ZiGeometryBundle_GetData(copy);
    ASSERT_EQ(d->numGeometries, 3);
    EXPECT_NE(d->geometries[1], lines[1]);
    EXPECT_EQ(Refs(d->geometries[1]), 1u) << "the copy holds the only reference";
    const TVgPoint3D far = {9, 9, 9};
    ASSERT_EQ(VgLine_SetVertexPosition(d->geometries[1], 0, &far), kVgSuccess);
    TVgPoint3D p;
    ASSERT_EQ(VgLine_GetVertexPosition(lines[1], 0, &p), kVgSuccess);
    EXPECT_EQ(p.x, 1.0f);

    /* Disposing a bundle drops its references only. */
    const uint32_t refs = Refs(lines[0]);
    // One reference belongs to the test and one to the bundle. The duplicate adds none, as it
    // holds lines of its own.
    EXPECT_EQ(refs, 2u);
    // The bundle is taken off the fixture's list before it is disposed of by hand, so that it is
    // not released a second time.
    owned.erase(std::find(owned.begin(), owned.end(), bundle));
    ZiObject_Dispose(bundle);
    EXPECT_EQ(Refs(lines[0]), refs - 1);
    EXPECT_EQ(VgLine_GetVertexPosition(lines[0], 0, &p), kVgSuccess) << "a part the caller holds stays alive";

    /* Nothing draws a bundle, nor can one be drawn as an object of its own. */
    EXPECT_FALSE(VgObject_IsDrawable(copy));
}

TEST_F(SimpleDecompositionTest, BoxCornersFacesUvsAndSets) {
    TVgObject whole = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    const float control = 3;
    TVgObject face2 = NewSet(kVgAttributeTypeSpecularControl, control);
    // The axes are y, z and x, with y · (z × x) = 1, so the box is right-handed. Face 0 is spanned
    // by the first two axes at the origin, which is why it lies at x = 0.
    TVgBoxData data = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, nullptr, nullptr};
    TVgObject box = Own(VgBox_New(&data));
    /* The unit cube: face 0 is x = 0, with these corners in this order. */
    const std::vector<Drawn> &drawn = Draw([&] { EXPECT_EQ(VgObject_Submit(box, view), kVgSuccess); }, true);
    ASSERT_EQ(drawn.size(), 6u);
    const Vec3 face0[4] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}};
    const TVgParam2D uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(V(drawn[0].points[k]), face0[k]) << "corner " << k;
        TVgParam2D uv;
        ASSERT_EQ(ZiAttributeSet_Get(drawn[0].vertexSets[k], kVgAttributeTypeSurfaceUV, &uv), kVgSuccess);
        EXPECT_TRUE(uv.u == uvs[k].u && uv.v == uvs[k].v) << "corner " << k;
    }
    for (const Drawn &f : drawn) EXPECT_EQ(f.set, nullptr);
    ClearDrawn();

    /* A face set made on a box without face sets: that face alone, over the
     * box's set. */
    TVgObject got = nullptr;
    // Asking for a face set on a box that has none is not an error: the call succeeds and yields
    // null.
    ASSERT_EQ(VgBox_GetFaceAttributeSet(box, 2, &got), kVgSuccess);
    EXPECT_EQ(got, nullptr);
    ASSERT_EQ(VgBox_SetFaceAttributeSet(box, 2, face2), kVgSuccess);
    const std::vector<Drawn> &faced = Draw([&] { EXPECT_EQ(VgObject_Submit(box, view), kVgSuccess); }, true);
    // Setting one face must not give the others anything. The box has no set of its own yet, so
    // face 2 carries face2 itself rather than a merged copy.
    for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(faced[f].set, f == 2 ? face2 : nullptr) << f;
    ClearDrawn();
    ASSERT_EQ(VgGeometry_SetAttributeSet(box, whole), kVgSuccess);
    const std::vector<Drawn> &both = Draw([&] { EXPECT_EQ(VgObject_Submit(box, view), kVgSuccess); }, true);
    for (uint32_t f = 0; f < 6; ++f) {
        // Faces without a set of their own carry the box's set by address. Face 2 needs both
        // sources, so it is checked by its contents: the colour from the box and the control from
        // the face.
        if (f != 2) {
            EXPECT_EQ(both[f].set, whole) << f;
            continue;
        }
        TVgColorRGB colour;
        float got2 = 0;
        EXPECT_EQ(ZiAttributeSet_Get(both[f].set, kVgAttributeTypeDiffuseColor, &colour), kVgSuccess);
        EXPECT_EQ(ZiAttributeSet_Get(both[f].set, kVgAttributeTypeSpecularControl, &got2), kVgSuccess);
    }
    ClearDrawn();

    /* Through a triangle-only renderer: two triangles a face. */
    EXPECT_EQ(Draw([&] { EXPECT_EQ(VgObject_Submit(box, view), kVgSuccess); }).size(), 12u);

    /* A copy out and its release leave the box's own sets. */
    const uint32_t refs = Refs(face2);
    TVgBoxData out = {};
    ASSERT_EQ(VgBox_GetData(box, &out), kVgSuccess);
    EXPECT_EQ(out.faceAttributeSet[2], face2);
    ASSERT_EQ(VgBox_EmptyData(&out), kVgSuccess);
    EXPECT_EQ(Refs(face2), refs);
}

TEST_F(SimpleDecompositionTest, BoxFacesFaceOutwardForRightHandedAxes) {
    std::mt19937 random(106);
    std::uniform_real_distribution<float> component(-2, 2);
    // Braced lists are evaluated left to right, so the random numbers reach the components in a
    // fixed order, which function arguments would not guarantee.
    auto vec = [&] { return TVgVector3D{component(random), component(random), component(random)}; };
    int outward = 0;
    for (int trial = 0; trial < 200; ++trial) {
        TVgBoxData data = {
            {component(random), component(random), component(random)}, vec(), vec(), vec(), nullptr, nullptr};
        const Vec3 R = V(data.orientation), M = V(data.majorAxis), m = V(data.minorAxis);
        // The signed volume of the box: positive when orientation, major and minor axis are
        // right-handed, negative when they are left-handed.
        const double triple = R.dot(M.cross(m));
        // In a nearly flat box a face centre almost coincides with the box centre, and rounding
        // could decide the sign tested below.
        if (std::abs(triple) < 0.05) continue;
        TVgPoint3D corners[8];
        ZiBox_GetCorners(&data, corners);
        const Vec3 O = V(data.origin);
        // Corners 0 to 3 go round the face at the origin and 4 to 7 lie on the opposite face, one
        // minor axis away. The second group is not in matching order: 4, 5, 6 and 7 sit over 1, 0,
        // 3 and 2.
        const Vec3 expected[8] = {O, O + M, O + M + R, O + R, O + M + m, O + m, O + R + m, O + M + R + m};
        Vec3 centre = Vec3::Zero();
        for (int c = 0; c < 8; ++c) {
            EXPECT_LT((V(corners[c]) - expected[c]).norm(), 1e-5) << trial << " corner " << c;
            centre += expected[c] / 8;
        }
        const std::vector<Drawn> &drawn = Draw([&] { EXPECT_EQ(VgBox_Submit(&data, view), kVgSuccess); }, true);
        ASSERT_EQ(drawn.size(), 6u);
        double area = 0;
        for (const Drawn &f : drawn) {
            /* the Newell normal of the face, against the way out of the box */
            Vec3 normal = Vec3::Zero(), faceCentre = Vec3::Zero();
            for (int k = 0; k < 4; ++k) {
                // Summing the cross products of successive corners round a closed outline gives
                // twice its area vector, wherever the origin is. The square (0,0), (1,0), (1,1),
                // (0,1) gives (0, 0, 2).
                normal += V(f.points[k]).cross(V(f.points[(k + 1) % 4]));
                faceCentre += V(f.points[k]) / 4;
            }
            const double out = normal.dot(faceCentre - centre);
            // A positive value means that the face's winding points away from the centre.
            // Left-handed axes mirror the box and turn its faces inward, so the sign must follow
            // that of the triple product.
            EXPECT_EQ(out > 0, triple > 0) << trial;
            area += normal.norm() / 2;
        }
        // Opposite faces are equal parallelograms, hence the factor 2; a unit cube gives 2 * (1 +
        // 1 + 1) = 6. A face with its corners in crossed order would lose area here even if the
        // corners themselves were right.
        const double expectedArea = 2 * (R.cross(M).norm() + M.cross(m).norm() + R.cross(m).norm());
        EXPECT_NEAR(area, expectedArea, 1e-4 * expectedArea) << trial;
        outward += triple > 0;
    }
    // Guards against a run in which the skip above, or the random axes, left hardly any
    // right-handed box to test.
    EXPECT_GT(outward, 20) << "right-handed triples were tried";
}

TEST_F(SimpleDecompositionTest, BoundsComeFromCornersAndVertices) {
    TVgBoxData box = {{1, 2, 3}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}, nullptr, nullptr};
    // The smallest and largest coordinates come from different vertices, giving (-1, 0, -6) and
    // (4, 7, 1). The line below uses only the first two vertices, so its maximum is (4, 5, 0).
    // These small integers are exact in float, which allows plain equality.
    std::vector<TVgVertex3D> v = Vertices({{-1, 0, 0}, {4, 5, -6}, {0, 7, 1}});
    TVgPolyLineData polyLine = {3, v.data(), nullptr, nullptr};
    TVgPolygonData polygon = {3, v.data(), nullptr};
    TVgPointData point = {{-3, -4, -5}, nullptr};
    TVgLineData line = {{v[0], v[1]}, nullptr};
    struct Case {
        const char *what;
        std::function<TVgStatus()> submit;
        TVgBoundingBox expected;
    } cases[] = {
        {"box", [&] { return VgBox_Submit(&box, view); }, {{1, 2, 3}, {2, 4, 6}, kVgFalse}},
        {"polyline", [&] { return VgPolyLine_Submit(&polyLine, view); }, {{-1, 0, -6}, {4, 7, 1}, kVgFalse}},
        {"polygon", [&] { return VgPolygon_Submit(&polygon, view); }, {{-1, 0, -6}, {4, 7, 1}, kVgFalse}},
        {"point", [&] { return VgPoint_Submit(&point, view); }, {{-3, -4, -5}, {-3, -4, -5}, kVgFalse}},
        {"line", [&] { return VgLine_Submit(&line, view); }, {{-1, 0, -6}, {4, 5, 0}, kVgFalse}},
    };
    for (const Case &c : cases) {
        TVgBoundingBox bounds = {};
        // The submit has to fall between this call and the matching end call, which is where the
        // bounds are handed back.
        ASSERT_EQ(VgView_StartBoundingBox(view, kVgComputeBoundsExact), kVgSuccess);
        EXPECT_EQ(c.submit(), kVgSuccess) << c.what;
        ASSERT_EQ(VgView_EndBoundingBox(view, &bounds), kVgViewStatusDone);
        // The point's minimum equals its maximum, yet bounds of zero size must not be reported as
        // empty.
        EXPECT_FALSE(bounds.isEmpty) << c.what;
        EXPECT_EQ(V(bounds.min), V(c.expected.min)) << c.what;
        EXPECT_EQ(V(bounds.max), V(c.expected.max)) << c.what;
    }
}

TEST_F(SimpleDecompositionTest, ADecompositionThatRunsOutOfMemoryIsBuiltWholeNextTime) {
    TVgObject red = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    std::vector<TVgVertex3D> v = Vertices({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 3, 0}, {0, 2, 0}});
    for (TVgVertex3D &c : v) c.attributeSet = red;
    // Sets alternate with nulls, so a build meets both parts that combine two sets and parts that
    // take the whole object's set alone.
    TVgObject segments[4] = {red, nullptr, red, nullptr}, faces[6] = {red, nullptr, red, nullptr, nullptr, nullptr};
    const TVgPolygonData polygonData = {5, v.data(), red};
    const TVgPolyLineData polyLineData = {5, v.data(), segments, red};
    const TVgBoxData boxData = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, faces, red};
    struct Case {
        const char *what;
        TVgObject object;
        size_t parts;
    } cases[] = {
        {"polygon", Own(VgPolygon_New(&polygonData)), 3},
        {"polyline", Own(VgPolyLine_New(&polyLineData)), 4},
        {"box", Own(VgBox_New(&boxData)), 12},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.object, nullptr) << c.what;
        ClearDrawn();
        // Taken before the first submit, so it counts what the object itself holds without any
        // built parts. Each failed attempt must come back to this number.
        const uint32_t refs = Refs(red);
        bool done = false;
        uint32_t failures = 0;
        // Each round makes a later allocation fail, until the submit finishes without reaching it.
        // If a submit made 10 allocations, rounds 1 to 10 would fail and round 11 would end the
        // loop. The limit of 200 stops a search that never gets there.
        for (uint32_t n = 1; n < 200 && !done; ++n) {
            TVgStatus status = kVgFailure;
            bool failed = false;
            Draw([&] {
                // Armed inside the callback, so that allocations made by Draw before it runs are
                // not counted, and switched off before anything else allocates.
                ZiMemory_FailAllocationAfter(n);
                status = VgObject_Submit(c.object, view);
                // Whether the failing allocation was reached is decided by the count and not by
                // the status; otherwise a submit that hid a failed allocation behind a success
                // would pass unnoticed.
                failed = ZiMemory_GetAllocationCount() >= n;
                ZiMemory_FailAllocationAfter(0);
            });
            log->Clear();
            if (!failed) {
                EXPECT_EQ(status, kVgSuccess) << c.what;
                EXPECT_EQ(DrawnLog().size(), c.parts) << c.what;
                done = true;
                break;
            }
            ++failures;
            // Whichever allocation fails, the caller has to hear of it through the status.
            EXPECT_EQ(status, kVgFailure) << c.what << ": allocation " << n;
            ClearDrawn();
            EXPECT_EQ(Refs(red), refs) << c.what << ": allocation " << n << " left a reference behind";
            /* nothing half built was kept: the next submit draws it all */
            EXPECT_EQ(Draw([&] { EXPECT_EQ(VgObject_Submit(c.object, view), kVgSuccess); }).size(), c.parts)
                << c.what << ": allocation " << n;
            ClearDrawn();
            // Sets the same set again just to drop the parts built by the successful submit.
            // Without it the next round would reuse them, and the reference count would include
            // theirs.
            ASSERT_EQ(VgGeometry_SetAttributeSet(c.object, red), kVgSuccess); /* an edit: built anew */
        }
        EXPECT_TRUE(done) << c.what;
        // Without this the test could pass while hardly reaching the allocations it is meant to
        // interrupt.
        EXPECT_GT(failures, 3u) << c.what << ": the decomposition allocates";
    }
}
