/*
 * Every geometry kind whose class an application unregisters: its New and
 * Submit exports are refused with -28466 naming the kind, and never reach
 * the freed class record.
 */
#include "PickViewFixture.h"

#include "VgMarker.h"
#include "VgMesh.h"
#include "VgNURB.h"
#include "VgQuadric.h"

namespace {

/* One kind: how to make one from a valid record and how to submit that
 * record (none for a kind that is only retained). The records live in the
 * table's storage. */
struct KindCase {
    // Used to find the class that the test unregisters, so it must be the type of what `make`
    // builds.
    TVgObjectType type;
    const char *name;
    std::function<TVgObject()> make;
    // Left empty for a retained-only kind; test it before calling, because calling an empty
    // std::function throws.
    std::function<TVgStatus(TVgObject view)> submit;
};

// Both function pointers must take the same record type as `record`, so a row that pairs a record
// with another kind's exports does not compile.
template <typename TRecord>
KindCase Case(TVgObjectType type, const char *name, const TRecord *record, TVgObject (*make)(const TRecord *),
              TVgStatus (*submit)(const TRecord *, TVgObject)) {
    // The lambdas copy the pointers, not the record. The record has to outlive the KindCase, which
    // holds here because both are locals of the one test body.
    return {type, name, [=] { return make(record); }, [=](TVgObject view) { return submit(record, view); }};
}

// Builds a record with unit radii along x and y and a u range of 0 to 1. Members not set here stay
// zero from the `{}`.
template <typename TConic>
TConic WholeConic() {
    TConic d = {};
    d.majorRadius = {1, 0, 0};
    d.minorRadius = {0, 1, 0};
    d.uMin = 0;
    d.uMax = 1;
    // The conic records do not all have the same members. `requires` asks at compile time whether
    // this one has the member, and `if constexpr` drops the assignment where it does not, so one
    // template serves every conic in the test.
    if constexpr (requires { d.vMax; }) d.vMax = 1;
    if constexpr (requires { d.orientation; }) d.orientation = {0, 0, 1};
    return d;
}

}  // namespace

class UnregisteredKindTest : public PickViewTest {};

// Each row goes through the same steps: make one object with the class present, dispose it,
// unregister the class, then expect New and Submit to fail with one error each.
TEST_F(UnregisteredKindTest, NewAndSubmitOfAnUnregisteredKindAreRefusedWithoutReadingItsClass) {
    // The corners of a unit square, shared by several records: the line takes the first two, the
    // triangle the first three, and the 2 by 2 grid all four.
    TVgVertex3D vertices[4] = {{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{1, 1, 0}, nullptr}, {{0, 1, 0}, nullptr}};
    const TVgPointData point = {{0, 0, 0}, nullptr};
    const TVgLineData line = {{vertices[0], vertices[1]}, nullptr};
    const TVgTriangleData triangle = {{vertices[0], vertices[1], vertices[2]}, nullptr};
    const TVgPolyLineData polyLine = {2, vertices, nullptr, nullptr};
    const TVgPolygonData polygon = {3, vertices, nullptr};
    TVgGeneralPolygonContourData contour = {3, vertices};
    const TVgGeneralPolygonData generalPolygon = {1, &contour, kVgGeneralPolygonShapeHintComplex, nullptr};
    const TVgBoxData box = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, nullptr, nullptr};
    const TVgTriGridData triGrid = {2, 2, vertices, nullptr, nullptr};
    TVgPoint3D points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // These index the three entries of `points`, so numPoints must stay above the largest index,
    // 2.
    TVgTriMeshTriangleData meshTriangle = {{0, 1, 2}};
    TVgTriMeshData triMesh = {};
    triMesh.numTriangles = 1;
    triMesh.triangles = &meshTriangle;
    triMesh.numPoints = 3;
    triMesh.points = points;
    triMesh.bBox.isEmpty = kVgTrue;
    TVgPolyhedronTriangleData faces[1] = {{{0, 1, 2}, 0, nullptr}};
    const TVgPolyhedronData polyhedron = {3, vertices, 0, nullptr, 1, faces, nullptr};
    uint8_t bits[1] = {0x80};
    const TVgMarkerData marker = {{0, 0, 0}, 0, 0, {bits, 1, 1, 1, kVgEndianBig}, nullptr};
    // The pixmap marker's record refers to this image, so the image is owned by the fixture and
    // outlasts the table.
    TVgObject image = Own(NewImage(4));
    const TVgPixmapMarkerData pixmapMarker = {{0, 0, 0}, 0, 0, Pixmap(image, 1, 1), nullptr};
    TVgRationalPoint4D control[4] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}};
    // A knot vector needs points plus order entries: 2 + 2 = 4. The patch uses the same vector in
    // both directions over its 2 by 2 control points.
    float knots[4] = {0, 0, 1, 1};
    const TVgNURBCurveData curve = {2, 2, control, knots, nullptr};
    const TVgNURBPatchData patch = {2, 2, 2, 2, control, knots, knots, 0, nullptr, nullptr};
    const TVgConeData cone = WholeConic<TVgConeData>();
    const TVgCylinderData cylinder = WholeConic<TVgCylinderData>();
    const TVgDiskData disk = WholeConic<TVgDiskData>();
    const TVgEllipseData ellipse = WholeConic<TVgEllipseData>();
    const TVgEllipsoidData ellipsoid = WholeConic<TVgEllipsoidData>();
    // Not const like its neighbours, because the ratio is a member WholeConic does not fill.
    TVgTorusData torus = WholeConic<TVgTorusData>();
    torus.ratio = 0.5f;

    const std::vector<KindCase> kinds = {
        Case(kVgGeometryTypePoint, "Point", &point, VgPoint_New, VgPoint_Submit),
        Case(kVgGeometryTypeLine, "Line", &line, VgLine_New, VgLine_Submit),
        Case(kVgGeometryTypeTriangle, "Triangle", &triangle, VgTriangle_New, VgTriangle_Submit),
        Case(kVgGeometryTypePolyLine, "PolyLine", &polyLine, VgPolyLine_New, VgPolyLine_Submit),
        Case(kVgGeometryTypePolygon, "Polygon", &polygon, VgPolygon_New, VgPolygon_Submit),
        Case(kVgGeometryTypeGeneralPolygon, "GeneralPolygon", &generalPolygon, VgGeneralPolygon_New,
             VgGeneralPolygon_Submit),
        Case(kVgGeometryTypeBox, "Box", &box, VgBox_New, VgBox_Submit),
        Case(kVgGeometryTypeTriGrid, "TriGrid", &triGrid, VgTriGrid_New, VgTriGrid_Submit),
        Case(kVgGeometryTypeTriMesh, "TriMesh", (const TVgTriMeshData *)&triMesh, VgTriMesh_New, VgTriMesh_Submit),
        Case(kVgGeometryTypePolyhedron, "Polyhedron", &polyhedron, VgPolyhedron_New, VgPolyhedron_Submit),
        Case(kVgGeometryTypeMarker, "Marker", &marker, VgMarker_New, VgMarker_Submit),
        Case(kVgGeometryTypePixmapMarker, "PixmapMarker", &pixmapMarker, VgPixmapMarker_New, VgPixmapMarker_Submit),
        Case(kVgGeometryTypeNURBCurve, "NURBCurve", &curve, VgNURBCurve_New, VgNURBCurve_Submit),
        Case(kVgGeometryTypeNURBPatch, "NURBPatch", &patch, VgNURBPatch_New, VgNURBPatch_Submit),
        Case(kVgGeometryTypeCone, "Cone", &cone, VgCone_New, VgCone_Submit),
        Case(kVgGeometryTypeCylinder, "Cylinder", &cylinder, VgCylinder_New, VgCylinder_Submit),
        Case(kVgGeometryTypeDisk, "Disk", &disk, VgDisk_New, VgDisk_Submit),
        Case(kVgGeometryTypeEllipse, "Ellipse", &ellipse, VgEllipse_New, VgEllipse_Submit),
        Case(kVgGeometryTypeEllipsoid, "Ellipsoid", &ellipsoid, VgEllipsoid_New, VgEllipsoid_Submit),
        Case(kVgGeometryTypeTorus, "Torus", (const TVgTorusData *)&torus, VgTorus_New, VgTorus_Submit),
        {kVgGeometryTypeMesh, "Mesh", [] { return VgMesh_New(); }, nullptr},
    };
    // Nothing in the loop registers a class again, so later rows run with all earlier kinds gone.
    // A row must not need the class of a row above it.
    for (const KindCase &kind : kinds) {
        // Proves the record itself is good, so that the null from the same call further down can
        // only come from the missing class.
        TVgObject made = kind.make();
        ASSERT_NE(made, nullptr) << kind.name << " is made while its class is registered";
        // The object goes before its class does, so no instance is left whose class has been
        // unregistered.
        VgObject_Dispose(made);
        log->Clear();
        // An ASSERT, since the refusals below mean nothing while the class is still there.
        ASSERT_EQ(VgObjectClass_Unregister(VgXObjectHierarchy_FindClassByType(kind.type)), kVgSuccess) << kind.name;
        EXPECT_EQ(VgXObjectHierarchy_FindClassByType(kind.type), nullptr) << kind.name;
        // Drops whatever the unregistering and the empty lookup may have posted; OnlyError accepts
        // a single error.
        log->Clear();
        // For the cone row this gives "the Cone class is not registered".
        const std::string refusal = std::string("the ") + kind.name + " class is not registered";
        EXPECT_EQ(kind.make(), nullptr) << kind.name;
        EXPECT_TRUE(OnlyError(-28466, refusal)) << kind.name << " New";
        if (!kind.submit) continue;
        // Submitting needs a view that is being rendered, so the call is made inside a rendering
        // loop. A refusal seen here is then about the class and not about the view's state.
        Loop(view, 'tnon', MinimalRendererMeta, [&] {
            EXPECT_EQ(kind.submit(view), kVgFailure) << kind.name;
            EXPECT_TRUE(OnlyError(-28466, refusal)) << kind.name << " Submit";
        });
    }
}
