/*
 * The geometry base class and the triangle: types, attribute sets, the
 * decomposition fallback, the pick tables as pick classes come and go, the
 * data utilities, and the triangle's exports, records, plane and ray test.
 */
#include "Object/Shape/Geometry/GeometryUtilities.h"

#include "PickViewFixture.h"

// Exercises the shared geometry layer and the triangle class, checking results, logged errors and
// reference counts. The tests build small triangles from one plain record, attach attribute sets,
// and call both the Vg exports and the Zi internals beneath them. Reference counts on a set show
// who holds it: records that are copied or read out add references, and emptied or replaced ones
// give them back. The log carries over from call to call within a test, so it is cleared before an
// exact check wherever earlier posts could remain. The pick-table test changes the global class
// hierarchy, so the order of its steps matters.
class GeometryBaseTest : public PickViewTest {
protected:
    TVgTriangleData Triangle() {
        // Zero initialisation leaves the triangle's attribute set and all three vertex sets null,
        // so a test sets only those it needs. The corners form a right triangle in the plane z =
        // 0.
        TVgTriangleData d = {};
        d.vertices[0].point = {0, 0, 0};
        d.vertices[1].point = {1, 0, 0};
        d.vertices[2].point = {0, 1, 0};
        return d;
    }
};

TEST_F(GeometryBaseTest, GeometriesAnswerTheirTypeAndOthersAreRefused) {
    TVgTriangleData data = Triangle();
    TVgObject triangle = Own(VgTriangle_New(&data));
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(VgGeometry_GetType(triangle), kVgGeometryTypeTriangle);
    log->Clear();
    EXPECT_EQ(VgGeometry_GetType(camera), kVgObjectTypeInvalid);
    EXPECT_TRUE(OnlyError(-28474, "geometry"));
    EXPECT_EQ(VgGeometry_GetType(nullptr), kVgObjectTypeInvalid);
    EXPECT_TRUE(OnlyError(-28474, "geometry"));
    /* A kind's export given another object: the class tree's post, then the
     * export's own. */
    EXPECT_EQ(VgTriMesh_GetData(camera, nullptr), kVgFailure);
    // This call posts two errors, so each is looked up with Posted, and the log is cleared before
    // the next exact check.
    EXPECT_TRUE(Posted(log->errors, -28473, "_GetSubClassType: ViewAngleAspectCamera is not a subclass of Geometry!"));
    EXPECT_TRUE(Posted(log->errors, -28474, "triMesh"));
    log->Clear();
    // A triangle is a geometry, so the class tree has nothing to post and only the export's own
    // error remains.
    EXPECT_EQ(VgTriMesh_GetData(triangle, nullptr), kVgFailure);
    EXPECT_TRUE(OnlyError(-28474, "triMesh"));
}

TEST_F(GeometryBaseTest, AttributeSetsAreCheckedReplacedAndMissingMethodsRefused) {
    TVgTriangleData data = Triangle();
    TVgObject triangle = Own(VgTriangle_New(&data));
    TVgObject set = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 1, 1}), got = nullptr;
    ASSERT_EQ(VgGeometry_SetAttributeSet(triangle, set), kVgSuccess);
    ASSERT_EQ(VgGeometry_GetAttributeSet(triangle, &got), kVgSuccess);
    EXPECT_EQ(got, set);
    // The getter hands out a reference that the caller must dispose of, even though the pointer
    // equals the set passed in.
    VgObject_Dispose(got);
    ASSERT_EQ(VgGeometry_SetAttributeSet(triangle, nullptr), kVgSuccess);
    ASSERT_EQ(VgGeometry_GetAttributeSet(triangle, &got), kVgSuccess);
    EXPECT_EQ(got, nullptr);
    log->Clear();
    // A plain set object is not an attribute set and is refused with -28474, while the null output
    // pointer below gives a different code, -28481.
    EXPECT_EQ(VgGeometry_SetAttributeSet(triangle, Own(ZiSet_New())), kVgFailure);
    EXPECT_TRUE(OnlyError(-28474, "attributeSet"));
    EXPECT_EQ(VgGeometry_GetAttributeSet(triangle, nullptr), kVgFailure);
    EXPECT_TRUE(OnlyError(-28481, "attributeSet"));

    /* A geometry class without the methods is refused, not called. */
    TVgXObjectClass bare =
        ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeGeometry, 'tbar', "Bare", nullptr, nullptr, 0, 0);
    // The class was registered with null for both pointer arguments, so its objects are geometries
    // that supply no attribute set methods. Both the getter and the setter must find that out
    // before calling through.
    TVgObject geometry = Own(ZmObject_New(bare, nullptr));
    EXPECT_EQ(VgGeometry_GetAttributeSet(geometry, &got), kVgFailure);
    EXPECT_TRUE(OnlyError(-28464, "Geometry class \"Bare\" has no attribute set"));
    EXPECT_EQ(VgGeometry_SetAttributeSet(geometry, set), kVgFailure);
    EXPECT_TRUE(OnlyError(-28464, "Geometry class \"Bare\" has no attribute set"));
    /* The scene file's attach method goes the same way. */
    EXPECT_EQ(ZiGeometry_AttachAttributeSet(set, triangle), kVgSuccess);
    // The attach method takes the set first and the geometry second, the reverse of
    // VgGeometry_SetAttributeSet. Swapping them makes both arguments the wrong type, which fails
    // and posts a warning.
    EXPECT_EQ(ZiGeometry_AttachAttributeSet(triangle, set), kVgFailure);
    EXPECT_TRUE(Posted(log->warnings, -28290, "attaching an attribute set to a geometry."));
}

TEST_F(GeometryBaseTest, ARendererWithoutTrianglesSkipsThemWithAPost) {
    TVgTriangleData data = Triangle();
    Loop(view, 'tnon', MinimalRendererMeta, [&] {
        // Clearing inside the callback drops whatever starting the loop posted, so the check sees
        // only what this submit posts.
        log->Clear();
        EXPECT_EQ(VgTriangle_Submit(&data, view), kVgSuccess) << "the frame goes on";
        EXPECT_TRUE(OnlyError(-28488, "Renderer does not support 'Triangle'"));
    });
}

TEST_F(GeometryBaseTest, PickTablesFollowPickClassesRegisteredLaterAndRemoved) {
    /* The built-in pick classes are in every class's table already. */
    TVgXObjectClass pointPick = ZiObjectHierarchy_FindClassByType(kVgPickTypeWindowPoint);
    EXPECT_EQ(ZiGeometryClass_GetPickMethod(ZgTriMeshClass, pointPick->siblingIndex), ZiTriMesh_PickWindowPoint);
    EXPECT_EQ(ZiGeometryClass_GetPickMethod(ZgTriangleClass, pointPick->siblingIndex), ZiTriangle_PickWindowPoint);
    /* A later pick kind the triangle's pick metahandler does not know gets
     * no entry; one the trimesh's metahandler answers would. */
    TVgXObjectClass late =
        ZiObjectHierarchy_RegisterClassByType(kVgObjectTypePick, 'tpk3', "Late", nullptr, nullptr, 0, 0);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(ZiGeometryClass_GetPickMethod(ZgTriMeshClass, late->siblingIndex), nullptr);
    ASSERT_EQ(VgObjectClass_Unregister(late), kVgSuccess);
    // The sibling index is saved before the class is unregistered, because the table slot is still
    // read by that index once the class is gone.
    const int32_t rectIndex = ZiObjectHierarchy_FindClassByType(kVgPickTypeWindowRect)->siblingIndex;
    ASSERT_EQ(VgObjectClass_Unregister(ZiObjectHierarchy_FindClassByType(kVgPickTypeWindowRect)), kVgSuccess);
    EXPECT_EQ(ZiGeometryClass_GetPickMethod(ZgTriMeshClass, rectIndex), nullptr) << "unregistering clears the entry";
    // The point pick's entry must survive, which shows that only the removed class's slot was
    // cleared.
    EXPECT_NE(ZiGeometryClass_GetPickMethod(ZgTriMeshClass, pointPick->siblingIndex), nullptr);
}

TEST_F(GeometryBaseTest, DataUtilitiesReferenceDuplicateAndReleaseAsAWhole) {
    TVgObject a = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0}),
              b = NewSet(kVgAttributeTypeSpecularControl, 3.0f);
    // The middle vertex has no set, so copying, duplicating and emptying each have to pass over a
    // null between two real sets.
    const TVgVertex3D source[3] = {{{1, 2, 3}, a}, {{4, 5, 6}, nullptr}, {{7, 8, 9}, b}};
    TVgVertex3D copy[3];
    ASSERT_EQ(ZiGeometry_CopyVertices(source, copy, 3), kVgSuccess);
    EXPECT_EQ(copy[0].attributeSet, a);
    EXPECT_EQ(copy[2].point.z, 9.0f);
    // One reference is the test's own and one belongs to copy[0]. A copy shares the set, unlike a
    // duplicate, which makes a new one.
    EXPECT_EQ(Refs(a), 2u);
    ZiGeometry_EmptyVertices(copy, 3);
    EXPECT_EQ(Refs(a), 1u);
    for (const TVgVertex3D &v : copy) EXPECT_EQ(v.attributeSet, nullptr);
    /* A duplicate that cannot be made leaves no set behind. */
    bool succeeded = false;
    // Each pass makes a later allocation fail until the duplicate gets through, so the cleanup is
    // tried at each stage of partial work. Passing 0 turns the failure off again before anything
    // else allocates. The break comes before the null checks because a successful copy does hold
    // sets.
    for (uint32_t n = 1; n < 20 && !succeeded; ++n) {
        ZiMemory_FailAllocationAfter(n);
        succeeded = ZiGeometry_DuplicateVertices(source, copy, 3) == kVgSuccess;
        ZiMemory_FailAllocationAfter(0);
        if (succeeded) break;
        for (const TVgVertex3D &v : copy) EXPECT_EQ(v.attributeSet, nullptr) << "allocation " << n;
    }
    ASSERT_TRUE(succeeded);
    EXPECT_NE(copy[0].attributeSet, a);
    // The duplicate holds its own set, so the count on the source stays at 1.
    EXPECT_EQ(Refs(a), 1u);
    ZiGeometry_EmptyVertices(copy, 3);

    // Starting from a non-null object proves that combining two nulls writes null to the output
    // instead of leaving it untouched.
    TVgObject combined = view;
    ASSERT_EQ(ZiGeometry_CombineAttributeSets(nullptr, nullptr, &combined), kVgSuccess);
    EXPECT_EQ(combined, nullptr);
    for (auto pair : {std::pair<TVgObject, TVgObject>{a, nullptr}, {nullptr, a}}) {
        ASSERT_EQ(ZiGeometry_CombineAttributeSets(pair.first, pair.second, &combined), kVgSuccess);
        // With one side null the other set itself comes back, not a copy, and the caller still
        // disposes of the reference it was given.
        EXPECT_EQ(combined, a);
        ZiObject_Dispose(combined);
    }
    // The two sets hold different attribute types, so the result must contain both.
    ASSERT_EQ(ZiGeometry_CombineAttributeSets(a, b, &combined), kVgSuccess);
    EXPECT_TRUE(ZiAttributeSet_Contains(combined, kVgAttributeTypeDiffuseColor));
    EXPECT_TRUE(ZiAttributeSet_Contains(combined, kVgAttributeTypeSpecularControl));
    ZiObject_Dispose(combined);
}

TEST_F(GeometryBaseTest, TriangleRecordsAndVerticesThroughTheExports) {
    TVgTriangleData data = Triangle();
    TVgObject set = NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 0, 2});
    data.triangleAttributeSet = set;
    data.vertices[1].attributeSet = set;
    TVgObject triangle = VgTriangle_New(&data);
    ASSERT_NE(triangle, nullptr);
    // The test holds one reference, and the triangle holds two: one for the whole triangle and one
    // for vertex 1. Reading the record out below adds two more, making 5, and emptying it returns
    // the count to 3.
    EXPECT_EQ(Refs(set), 3u);
    TVgTriangleData got;
    ASSERT_EQ(VgTriangle_GetData(triangle, &got), kVgSuccess);
    EXPECT_EQ(got.vertices[1].attributeSet, set);
    EXPECT_EQ(Refs(set), 5u);
    ASSERT_EQ(VgTriangle_EmptyData(&got), kVgSuccess);
    EXPECT_EQ(Refs(set), 3u);

    TVgPoint3D p;
    log->Clear();
    // Valid indexes are 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(VgTriangle_GetVertexPosition(triangle, 3, &p), kVgFailure);
    EXPECT_TRUE(OnlyError(-28480, "index"));
    ASSERT_EQ(VgTriangle_GetVertexPosition(triangle, 2, &p), kVgSuccess);
    EXPECT_EQ(p.y, 1.0f);
    const TVgPoint3D moved = {0, 2, 3};
    ASSERT_EQ(VgTriangle_SetVertexPosition(triangle, 2, &moved), kVgSuccess);
    EXPECT_EQ(((const TVgTriangleData *)ZiObject_PeekData(triangle))->vertices[2].point.z, 3.0f);
    EXPECT_EQ(VgTriangle_SetVertexAttributeSet(triangle, 0, Own(ZiSet_New())), kVgFailure);
    EXPECT_TRUE(OnlyError(-28474, "attributeSet"));
    ASSERT_EQ(VgTriangle_SetVertexAttributeSet(triangle, 1, nullptr), kVgSuccess);
    TVgObject vertexSet = view;
    ASSERT_EQ(VgTriangle_GetVertexAttributeSet(triangle, 1, &vertexSet), kVgSuccess);
    EXPECT_EQ(vertexSet, nullptr);
    // Clearing vertex 1 gave up one reference, leaving the test's and the triangle-wide one.
    EXPECT_EQ(Refs(set), 2u);

    /* The plane takes the set's normal as stored. */
    TVgPlaneEquation plane;
    const TVgTriangleData *record = (const TVgTriangleData *)ZiObject_PeekData(triangle);
    ASSERT_EQ(ZiTriangle_GetPlaneEquation(triangle, record, &plane), kVgSuccess);
    // The stored normal (0, 0, 2) is used without being scaled to unit length, so the constant
    // carries the same factor of 2. Vertex 0 lies at the origin, which makes the constant zero
    // here.
    EXPECT_EQ(plane.normal.z, 2.0f);
    EXPECT_EQ(plane.constant, -2.0f * record->vertices[0].point.z);

    /* A duplicate owns its sets. */
    TVgObject duplicate = VgObject_Duplicate(triangle);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_NE(((const TVgTriangleData *)ZiObject_PeekData(duplicate))->triangleAttributeSet, set);
    EXPECT_EQ(Refs(set), 2u);
    VgObject_Dispose(duplicate);
    VgObject_Dispose(triangle);
    EXPECT_EQ(Refs(set), 1u);
}

TEST_F(GeometryBaseTest, ATriangleDuplicateThatRunsOutOfMemoryLeavesNothingBehind) {
    TVgObject set = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    TVgTriangleData data = Triangle();
    data.vertices[2].attributeSet = set;
    data.triangleAttributeSet = set;
    TVgObject triangle = Own(VgTriangle_New(&data));
    const uint32_t refs = Refs(set);
    TVgObject duplicate = nullptr;
    uint32_t n = 1;
    for (; n < 30 && duplicate == nullptr; ++n) {
        ZiMemory_FailAllocationAfter(n);
        duplicate = VgObject_Duplicate(triangle);
        ZiMemory_FailAllocationAfter(0);
        // This holds on the successful pass too, because a finished duplicate refers to its own
        // sets and not to this one.
        EXPECT_EQ(Refs(set), refs) << "allocation " << n;
    }
    ASSERT_NE(duplicate, nullptr);
    // The loop increments n once more after success, so n above 3 means success came at 3 or later
    // and at least the first two attempts failed.
    EXPECT_GT(n, 3u) << "the failures were met";
    VgObject_Dispose(duplicate);

    TVgTriangleData next = Triangle();
    next.vertices[0].point.x = 5;
    ASSERT_EQ(VgTriangle_SetData(triangle, &next), kVgSuccess);
    // The same set sat in two places, vertex 2 and the whole triangle, and the new record has no
    // sets, so both references go.
    EXPECT_EQ(Refs(set), refs - 2) << "the old record's references are released";
    EXPECT_EQ(((const TVgTriangleData *)ZiObject_PeekData(triangle))->vertices[0].point.x, 5.0f);
}

TEST_F(GeometryBaseTest, RaysMissParallelPlanesOriginsOnThePlaneAndDegenerateTriangles) {
    const TVgPoint3D corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // All three corners coincide, so the edges have zero length and no plane can be derived from
    // them. The ray aimed straight at the point must still miss.
    const TVgPoint3D point[3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    struct {
        const char *what;
        const TVgPoint3D *points;
        TVgPoint3D origin;
        TVgVector3D direction;
        bool hit;
    } cases[] = {
        {"straight down", corners, {0.2f, 0.2f, 1}, {0, 0, -1}, true},
        {"parallel", corners, {0.2f, 0.2f, 1}, {1, 0, 0}, false},
        {"away", corners, {0.2f, 0.2f, 1}, {0, 0, 1}, false},
        {"from the plane", corners, {0.2f, 0.2f, 0}, {0, 0, -1}, false},
        {"through a vertex", corners, {0, 0, 1}, {0, 0, -1}, true},
        {"a triangle that is a point", point, {1, 1, 2}, {0, 0, -1}, false},
    };
    // The first ray starts at z = 1 and reaches the plane at (0.2, 0.2, 0), inside because 0.2 +
    // 0.2 is below 1. A corner counts as a hit, but a start on the plane, at distance zero, does
    // not.
    for (const auto &c : cases) {
        TVgPickRay ray = {c.origin, c.direction, 0};
        TVgPoint3D hit;
        EXPECT_EQ(ZiTriangle_RayIntersect(c.points, &ray, &hit) == kVgTrue, c.hit) << c.what;
    }
}
