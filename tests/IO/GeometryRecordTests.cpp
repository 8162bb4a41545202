/*
 * Geometry records: the vertex-list geometries, the point, the box and the
 * trimesh through every form, compared by what they hold; the attribute set
 * lists' packing and sharing; index widths and attribute arrays of
 * trimeshes, a plug-in's array of references among them; and records that
 * cannot make a geometry.
 */
#include "ObjectRecordTest.h"
#include "TriMeshRecordCheck.h"

#include "IO/Primitives.h"
#include "IO/ReadState.h"
#include "Object/AttributeSet.h"
#include "Object/Element.h"
#include "Object/Set.h"
#include "Object/View/ViewWriteFile.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Cone.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Cylinder.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Disk.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Ellipse.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Ellipsoid.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Torus.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/Marker.h"
#include "Object/Storage/Bitmap.h"
#include "Object/Shape/Geometry/Linear/Box.h"
#include "Object/Shape/Geometry/Linear/GeneralPolygon.h"
#include "Object/Shape/Geometry/Linear/Line.h"
#include "Object/Shape/Geometry/Linear/Point.h"
#include "Object/Shape/Geometry/Linear/PolyLine.h"
#include "Object/Shape/Geometry/Linear/Polyhedron.h"
#include "Object/Shape/Geometry/Linear/Polygon.h"
#include "Object/Shape/Geometry/Linear/TriGrid.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"
#include "Object/Shape/Shader/Shader.h"
#include "Object/Shape/Texture/Texture.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds geometries, writes them in the host-order, byte-swapped and text forms, and compares what
// is read back through text descriptions of the data. The description helpers here are shared by
// the derived fixtures further down, which add polyhedra, markers, general polygons and quadrics.
// Most tests follow one path: make the geometry, check the layout of its records with their sizes,
// then round-trip it in each form. The refusal tests start instead from hand-written text or
// patched bytes, and look at the posts as well as at what was made. Attribute sets are told apart
// by a number in their diffuse colour, so no test depends on their addresses except where sharing
// is the point.
class GeometryRecordTest : public ObjectRecordTest {
public:
    // Seven significant digits keep the quarter and half steps used here exact, so equal text
    // means equal coordinates. A vertex at (1, 0, 0) whose set has tag 5 becomes "(1 0 0 5)", and
    // one without a set ends in "-".
    static std::string Points(const TVgVertex3D *v, uint32_t n) {
        std::string out;
        char text[64];
        for (uint32_t i = 0; i < n; ++i) {
            std::snprintf(text, sizeof text, "(%.7g %.7g %.7g %s)", v[i].point.x, v[i].point.y, v[i].point.z,
                          Tag(v[i].attributeSet).c_str());
            out += text;
        }
        return out;
    }
    static std::string Sets(const TVgObject *sets, uint32_t n) {
        // A missing array is kept apart from an array of empty slots, which would give a "-," for
        // each slot. A reader that allocates an array where there was none therefore shows as a
        // difference.
        if (sets == nullptr) return "none";
        std::string out;
        for (uint32_t i = 0; i < n; ++i) out += Tag(sets[i]) + ",";
        return out;
    }
    /* What a geometry of these kinds holds. */
    static std::string Describe(TVgObject g) {
        // The pointer leads into the geometry's own data and is not released here. The casts below
        // are right only as long as each case of the switch matches the kind's data structure.
        const void *p = ZiObject_PeekData(g);
        switch (ZiGeometry_GetType(g)) {
            case kVgGeometryTypePoint: {
                const TVgPointData *d = (const TVgPointData *)p;
                TVgVertex3D v = {d->point, d->pointAttributeSet};
                return "point" + Points(&v, 1);
            }
            case kVgGeometryTypeLine: {
                const TVgLineData *d = (const TVgLineData *)p;
                return "line" + Points(d->vertices, 2) + Tag(d->lineAttributeSet);
            }
            case kVgGeometryTypeTriangle: {
                const TVgTriangleData *d = (const TVgTriangleData *)p;
                return "triangle" + Points(d->vertices, 3) + Tag(d->triangleAttributeSet);
            }
            case kVgGeometryTypePolygon: {
                const TVgPolygonData *d = (const TVgPolygonData *)p;
                return "polygon" + Points(d->vertices, d->numVertices) + Tag(d->polygonAttributeSet);
            }
            case kVgGeometryTypePolyLine: {
                const TVgPolyLineData *d = (const TVgPolyLineData *)p;
                // A line of n vertices has n - 1 segments, hence one slot fewer than vertices. The
                // trigrid below counts two facets for each cell: 3 rows by 4 columns give 2 x 2 x
                // 3 = 12.
                return "polyline" + Points(d->vertices, d->numVertices) +
                       Sets(d->segmentAttributeSet, d->numVertices - 1) + Tag(d->polyLineAttributeSet);
            }
            case kVgGeometryTypeTriGrid: {
                const TVgTriGridData *d = (const TVgTriGridData *)p;
                return "trigrid" + std::to_string(d->numRows) + "x" + std::to_string(d->numColumns) +
                       Points(d->vertices, d->numRows * d->numColumns) +
                       Sets(d->facetAttributeSet, 2 * (d->numRows - 1) * (d->numColumns - 1)) +
                       Tag(d->triGridAttributeSet);
            }
            case kVgGeometryTypeBox: {
                const TVgBoxData *d = (const TVgBoxData *)p;
                // The box has no vertices, so its origin and its three axes are put through the
                // vertex formatter as four points without sets.
                auto at = [](const TVgVector3D &v) { return TVgPoint3D{v.x, v.y, v.z}; };
                TVgVertex3D v[4] = {{d->origin, nullptr},
                                    {at(d->orientation), nullptr},
                                    {at(d->majorAxis), nullptr},
                                    {at(d->minorAxis), nullptr}};
                return "box" + Points(v, 4) + Sets(d->faceAttributeSet, 6) + Tag(d->boxAttributeSet);
            }
            default: return "?";
        }
    }
};

TEST_F(GeometryRecordTest, VertexGeometriesPointsAndBoxesKeepWhatTheyHoldInEveryForm) {
    TVgVertex3D quad[4] = {{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{1, 1, 0.5f}, Set(2)}, {{0, 1, 0}, nullptr}};
    TVgVertex3D five[5] = {
        {{0, 0, 0}, Set(1)}, {{1, 0, 0}, nullptr}, {{2, 1, 0}, nullptr}, {{3, 1, 1}, nullptr}, {{4, 0, 1}, nullptr}};
    TVgObject segments[4] = {nullptr, Set(7), nullptr, Set(8)};
    TVgVertex3D grid[12];
    // The grid rises by a quarter with each vertex, so two vertices swapped in transit cannot go
    // unseen. The one set sits at vertex 6, in the middle row, and the facet set below takes the
    // last of the 12 slots to test the end of the array.
    for (int i = 0; i < 12; ++i) grid[i] = {{(float)(i % 4), (float)(i / 4), 0.25f * i}, i == 6 ? Set(6) : nullptr};
    TVgObject facets[12] = {};
    facets[11] = Set(11);
    TVgObject faces[6] = {Set(1), nullptr, nullptr, nullptr, nullptr, Set(6)};
    TVgPointData point = {{1, 2, 3}, Set(4)};
    TVgLineData line = {{{{0, 0, 0}, nullptr}, {{1, 1, 1}, Set(3)}}, nullptr};
    TVgTriangleData triangle = {{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}}, Set(9)};
    TVgPolygonData polygon = {4, quad, Set(5)};
    TVgPolyLineData polyLine = {5, five, segments, nullptr};
    TVgTriGridData triGrid = {3, 4, grid, facets, nullptr};
    TVgBoxData defaultBox = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, nullptr, nullptr};
    TVgBoxData box = {{1, 2, 3}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4}, faces, nullptr};
    // The sizes follow from the data: a polygon of 4 is 4 + 48 = 52 bytes and the 3 by 4 grid is 8
    // + 144 = 152. A list of sets takes three words and one more for each index, so one set makes
    // 16 bytes and two make 20. The default box needs no data.
    struct Case {
        TVgObject geometry;
        const char *layout;
    } cases[] = {
        {ZiPoint_New(&point), "{pnt :12 {attr:0 kdif:12}}"},
        {ZiLine_New(&line), "{line:24 {vasl:16 {attr:0 kdif:12}}}"},
        {ZiTriangle_New(&triangle), "{trng:36 {attr:0 kdif:12}}"},
        {ZiPolygon_New(&polygon), "{plyg:52 {vasl:16 {attr:0 kdif:12}} {attr:0 kdif:12}}"},
        {ZiPolyLine_New(&polyLine), "{plyl:64 {vasl:16 {attr:0 kdif:12}} {gasl:20 {attr:0 kdif:12} {attr:0 kdif:12}}}"},
        {ZiTriGrid_New(&triGrid), "{trig:152 {vasl:16 {attr:0 kdif:12}} {fasl:16 {attr:0 kdif:12}}}"},
        {ZiBox_New(&defaultBox), "box :0"},
        {ZiBox_New(&box), "{box :48 {fasl:20 {attr:0 kdif:12} {attr:0 kdif:12}}}"},
    };
    for (const Case &c : cases) {
        ASSERT_NE(Own(c.geometry), nullptr) << c.layout;
        // The layout is checked in one form only, since the sizes belong to the binary records;
        // the loop below then compares the contents in all forms.
        EXPECT_EQ(Layout(Write({c.geometry}, kHost)), c.layout);
        for (Form form : kForms) {
            TVgObject read = RoundTrip(c.geometry, form);
            ASSERT_NE(read, nullptr) << c.layout << " " << FormName(form);
            EXPECT_EQ(Describe(read), Describe(c.geometry)) << FormName(form);
        }
    }
    std::string text = Text(Write({cases[5].geometry}, kText));
    EXPECT_NE(text.find("3 4 # nRows nColumns"), std::string::npos) << text;
}

// A list holds the number of slots, 0 to include or 1 to exclude, the number of indices and then
// the indices. With one full slot of four it includes slot 2, with one empty slot it excludes slot
// 2, and with no empty slot it excludes nothing and is 12 bytes long. Two of each is a tie, which
// goes to including.
TEST_F(GeometryRecordTest, AListNamesTheFewerOfItsFullAndEmptySlots) {
    TVgObject a = Set(1), b = Set(2);
    struct Case {
        std::vector<TVgObject> sets;
        const char *list;
    } cases[] = {
        {{nullptr, nullptr, a, nullptr}, "vasl:16=4,0,1,2"},
        {{a, b, nullptr, a}, "vasl:16=4,1,1,2"},
        {{a, b, a, b}, "vasl:12=4,1,0"},
        {{a, nullptr, nullptr, b}, "vasl:20=4,0,2,0,3"},
    };
    for (const Case &c : cases) {
        TVgVertex3D v[4];
        for (int i = 0; i < 4; ++i) v[i] = {{(float)i, 0, 0}, c.sets[i]};
        TVgPolygonData data = {4, v, nullptr};
        TVgObject polygon = Own(ZiPolygon_New(&data));
        std::string layout = Layout(Write({polygon}, kHost), true);
        EXPECT_NE(layout.find(c.list), std::string::npos) << layout;
        for (Form form : kForms) EXPECT_EQ(Describe(RoundTrip(polygon, form)), Describe(polygon)) << FormName(form);
    }
}

TEST_F(GeometryRecordTest, ASetSharedByEverySlotIsWrittenOnceAndReadBackShared) {
    TVgObject shared = Set(3);
    TVgVertex3D v[3] = {{{0, 0, 0}, shared}, {{1, 0, 0}, shared}, {{0, 1, 0}, shared}};
    TVgPolygonData data = {3, v, nullptr};
    TVgObject polygon = Own(ZiPolygon_New(&data));
    for (Form form : kForms) {
        // The mode is given here because sharing depends on it: a normal file can refer back to an
        // object already written.
        std::vector<TVgObject> roots = Read(Write({polygon}, form, kVgFileModeNormal));
        ASSERT_EQ(roots.size(), 1u) << FormName(form);
        const TVgPolygonData *got = (const TVgPolygonData *)ZiObject_PeekData(roots[0]);
        ASSERT_NE(got->vertices[0].attributeSet, nullptr) << FormName(form);
        // Compared by address and not by tag, because three equal copies would have the same tag
        // and still not be shared.
        EXPECT_EQ(got->vertices[1].attributeSet, got->vertices[0].attributeSet) << FormName(form);
        EXPECT_EQ(got->vertices[2].attributeSet, got->vertices[0].attributeSet) << FormName(form);
    }
    std::string layout = Layout(Write({polygon}, kHost, kVgFileModeNormal));
    // The first slot holds the set itself and the other two hold references of 4 bytes each. The
    // layout is cut at the table of contents, which follows the geometry in a normal file and is
    // no part of this check.
    EXPECT_EQ(layout.substr(0, layout.find(" toc ")), "{plyg:40 {vasl:12 {attr:0 kdif:12} rfrn:4 rfrn:4}}");
}

TEST_F(GeometryRecordTest, ListsThatDoNotFitTheirGeometryOrTheirSetsAreRefused) {
    const std::string square = "Polygon ( 4 0 0 0 1 0 0 1 1 0 0 1 0 ) ";
    // The first two rows set the list's count against the sets that follow: an index with no set,
    // then a set with no index. The next two put a list for faces or for whole geometries where a
    // polygon takes one for vertices. The last gives its indices as 3 and 1, which do not ascend.
    struct Case {
        std::string body;
        int32_t code;
        const char *text;
    } cases[] = {
        {"Container ( " + square + "VertexAttributeSetList ( 4 Include 1 2 ) )", kVgErrorInconsistentFileData,
         "ZiGeometryAttributeSetList_ReadData -Objects included in array, yet no subobjects remain"},
        {"Container ( " + square + "Container ( VertexAttributeSetList ( 4 Include 0 ) AttributeSet ( ) ) )",
         kVgErrorInconsistentFileData,
         "ZiGeometryAttributeSetList_ReadData -Nothing included in indices, yet subobjects remain"},
        {"Container ( " + square + "Container ( FaceAttributeSetList ( 4 Include 1 2 ) AttributeSet ( ) ) )",
         kVgErrorMissingSubObject, "Face Attribute Set"},
        {"Container ( " + square + "Container ( GeometryAttributeSetList ( 4 Include 1 2 ) AttributeSet ( ) ) )",
         kVgErrorMissingSubObject, "Geometry Attribute Set"},
        {"Container ( " + square +
             "Container ( VertexAttributeSetList ( 4 Include 2 3 1 ) AttributeSet ( ) AttributeSet ( ) ) )",
         kVgErrorInconsistentFileData, "Damaged object list"},
    };
    for (const Case &c : cases) {
        log->Clear();
        std::vector<TVgObject> roots = Read(TextFile(c.body));
        EXPECT_TRUE(PostedError(c.code, c.text)) << c.body;
        for (TVgObject root : roots) {
            if (ZiGeometry_GetType(root) == kVgGeometryTypePolygon) {
                // 7 is the length of "polygon", so the four bare vertices must come directly after
                // the name: the square survives its bad list, and no set from that list has
                // reached a vertex.
                EXPECT_EQ(Describe(root).find("(0 0 0 -)(1 0 0 -)(1 1 0 -)(0 1 0 -)"), 7u) << c.body;
            }
        }
    }
    /* Include with indices 1 and 3 fills those slots and leaves the others */
    TVgObject read =
        Read(TextFile("Container ( " + square +
                      "Container ( VertexAttributeSetList ( 4 Include 2 1 3 ) Container ( AttributeSet ( ) "
                      "DiffuseColor ( 5 0 0 ) ) Container ( AttributeSet ( ) DiffuseColor ( 6 0 0 ) ) ) )"))
            .at(0);
    // Slots 1 and 3 receive the sets in the order they appear, tags 5 and then 6. The "-" at the
    // end stands for the polygon's own set, which is absent.
    EXPECT_EQ(Describe(read), "polygon(0 0 0 -)(1 0 0 5)(1 1 0 -)(0 1 0 6)-");
}

TEST_F(GeometryRecordTest, RecordsThatCannotMakeTheirGeometryPostAndMakeNothing) {
    // In the trimesh rows the first six numbers are counts, with triangles first and points fifth.
    // The out-of-range row names point 3 where the points are 0 to 2. The last row's 65,536 x
    // 65,536 vertices come to 2 to the 32nd, which is 0 in 32-bit arithmetic, so a wrapped product
    // would look as if it fitted.
    struct Case {
        const char *body, *text;
    } cases[] = {
        {"Polygon ( 1 0 0 0 )", "Degenerate Polygon"},
        {"PolyLine ( 1 0 0 0 )", "Degenerate PolyLine"},
        {"TriGrid ( 1 2 0 0 0 1 0 0 )", "Degenerate TriGrid"},
        {"TriMesh ( 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 False )", "Degenerate Trimesh"},
        {"TriMesh ( 0 0 0 0 3 0 0 0 0 1 0 0 0 1 0 0 0 0 1 1 0 False )", "Degenerate Trimesh"},
        {"TriMesh ( 1 0 0 0 3 0 0 1 3 0 0 0 1 0 0 0 1 0 0 0 0 1 1 0 False )", "pointIndex in triangle out of range"},
        {"Polygon ( 4000000000 0 0 0 )", "Record too short for its counts"},
        {"TriGrid ( 65536 65536 0 0 0 )", "Record too short for its counts"},
    };
    for (const Case &c : cases) {
        log->Clear();
        EXPECT_TRUE(Read(TextFile(c.body)).empty()) << c.body;
        EXPECT_FALSE(log->errors.empty()) << c.body;
        bool found = false;
        // The log is searched for the text anywhere in a post, because the reading code further
        // out may post errors of its own for the same record.
        for (const PostRecord &e : log->errors) found = found || e.text.find(c.text) != std::string::npos;
        EXPECT_TRUE(found) << c.body << ": " << (log->errors.empty() ? "" : log->errors[0].text);
    }
}

/* Trimeshes ------------------------------------------------------------------------------------ */

MeshRecord Mesh(uint32_t numPoints, uint32_t numTriangles) {
    // The coordinates repeat with periods 7 and 3 under a rising x, so each point is distinct. The
    // triangle indices are reduced modulo the number of points and stay in range for any positive
    // count: for 4 points, triangle 0 is 0, 1, 3 and triangle 1 is 1, 2, 2.
    MeshRecord m;
    for (uint32_t i = 0; i < numPoints; ++i) m.points.push_back({(float)i, (float)(i % 7), 0.5f * (float)(i % 3)});
    for (uint32_t i = 0; i < numTriangles; ++i)
        m.triangles.push_back({{i % numPoints, (i + 1) % numPoints, (numPoints - 1 - i % numPoints)}});
    // The box encloses the points without being tight: x ends at n - 1, y at 6 and z at 1. The
    // false flag marks it as not empty.
    m.bBox = {{0, 0, 0}, {(float)numPoints, 6, 1}, kVgFalse};
    return m;
}

TEST_F(GeometryRecordTest, TrimeshIndicesTakeTheNarrowestWidthTheirCountsAllow) {
    struct Case {
        // The rows stand on both sides of each step. A count of 254 takes one byte and 255 takes
        // two; 65,534 takes two and 65,535 takes four. Points and triangles are judged separately,
        // so the second row has 2-byte point indices beside 1-byte triangle indices.
        uint32_t points, triangles, edges, pointWidth, triangleWidth;
    } cases[] = {
        {254, 2, 1, 1, 1},   {255, 254, 1, 2, 1}, {255, 255, 1, 2, 2},
        {65534, 3, 1, 2, 1}, {65535, 3, 1, 4, 1}, {255, 10, 3, 2, 1},
    };
    for (const Case &c : cases) {
        MeshRecord m = Mesh(c.points, c.triangles);
        // Each edge has a real triangle on one side and none on the other, so the marker for no
        // triangle passes through the narrow widths as well.
        for (uint32_t i = 0; i < c.edges; ++i) m.edges.push_back({{i, i + 1}, {i, kVgTriMeshNoTriangle}});
        TVgTriMeshData data = m.Data();
        TVgObject triMesh = Own(ZiTriMesh_New(&data));
        ASSERT_NE(triMesh, nullptr);
        // Six counts take 24 bytes, then come the triangles, the edges with two point and two
        // triangle indices each, the points, and 28 bytes of bounding box. The first row gives 24
        // + 6 + 4 + 3,048 + 28 = 3,110, padded to 3,112.
        uint32_t size =
            24 + c.triangles * 3 * c.pointWidth + c.edges * 2 * (c.pointWidth + c.triangleWidth) + 12 * c.points + 28;
        /* the data, padded to a multiple of 4 (3,190 bytes become 3,192) */
        EXPECT_EQ(Layout(Write({triMesh}, kHost)), "tmsh:" + std::to_string((size + 3) / 4 * 4))
            << c.points << " " << c.triangles;
        // The text form is left out because its indices are written as numbers and have no width.
        for (Form form : {kHost, kSwapped}) {
            TVgObject read = RoundTrip(triMesh, form);
            ASSERT_NE(read, nullptr) << c.points;
            TVgTriMeshData *got = ZiTriMesh_GetPrivate(read)->data;
            EXPECT_EQ(TriMeshRecordDifference(data, *got, false), "") << c.points << " " << FormName(form);
            // The marker is a 32-bit value, yet most rows store it in one byte. It has to be
            // widened back to the full marker and not to a plain index of 255.
            EXPECT_EQ(got->edges[0].triangleIndices[1], kVgTriMeshNoTriangle);
        }
    }
    EXPECT_EQ(Layout(Write({}, kHost)), "") << "no stray records";
}

TEST_F(GeometryRecordTest, ATrimeshWithFourByteIndicesTravelsAsArraysAndACutFileMakesNothing) {
    /* 4-byte point and triangle indices, edges of both, and arrays of
     * several value kinds, each a few bufferfuls long */
    MeshRecord m = Mesh(65600, 65600);
    // Every third edge has no second triangle, so markers and real 4-byte indices alternate
    // through the whole array.
    for (uint32_t i = 0; i < 3000; ++i) m.edges.push_back({{i, i + 1}, {i, i % 3 ? i + 1 : kVgTriMeshNoTriangle}});
    std::vector<TVgVector3D> normals(m.points.size());
    std::vector<TVgTangent2D> tangents(m.points.size());
    std::vector<uint32_t> highlight(m.triangles.size());
    for (size_t i = 0; i < normals.size(); ++i) {
        // Each value depends on its position, so a block that is lost, repeated or shifted where
        // one buffer ends and the next begins changes the comparison. Constant values would hide
        // that.
        normals[i] = {(float)i * 0.25f, -1.5f, 1e-3f * (float)i};
        tangents[i] = {{1, 0, (float)i}, {0, 1, -(float)i}};
    }
    for (size_t i = 0; i < highlight.size(); ++i) highlight[i] = (uint32_t)(i % 2);
    m.vertexArrays = {{kVgAttributeTypeNormal, normals.data(), nullptr},
                      {kVgAttributeTypeSurfaceTangent, tangents.data(), nullptr}};
    m.triangleArrays = {{kVgAttributeTypeHighlightState, highlight.data(), nullptr}};
    TVgTriMeshData data = m.Data();
    TVgObject triMesh = Own(ZiTriMesh_New(&data));
    ASSERT_NE(triMesh, nullptr);
    /* (the text form of such arrays is the primitive tests') */
    for (Form form : {kHost, kSwapped}) {
        SCOPED_TRACE(FormName(form));
        const Bytes bytes = Write({triMesh}, form);
        std::vector<TVgObject> read = Read(bytes);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(TriMeshRecordDifference(data, *ZiTriMesh_GetPrivate(read[0])->data, false), "");
        // Writing the read trimesh again must give the same file byte for byte, which also covers
        // the padding and the order of the records that a comparison of the data would not notice.
        EXPECT_TRUE(Write(read, form) == bytes) << "what was read is written to the same bytes";
        /* cut inside the triangles, the edges, the points and the arrays */
        for (size_t cut : {bytes.size() / 20, bytes.size() / 4 + 1, bytes.size() / 2 + 2, bytes.size() * 3 / 4 + 3}) {
            log->Clear();
            // A trimesh whose data or arrays stop short must not come back as a smaller one: the
            // cut file gives no object at all, and the failure is posted.
            EXPECT_TRUE(Read(Bytes(bytes.begin(), bytes.begin() + (long)cut)).empty()) << "cut at " << cut;
            EXPECT_FALSE(log->errors.empty()) << "cut at " << cut;
        }
    }
}

TEST_F(GeometryRecordTest, TrimeshAttributeArraysTravelBesideTheirTrimesh) {
    // With 4 points, 3 triangles and 1 edge, each kind of array has a different length, so an
    // array attached to the wrong kind would have the wrong number of values.
    MeshRecord m = Mesh(4, 3);
    m.edges.push_back({{0, 1}, {0, 2}});
    std::vector<TVgVector3D> normals = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
    std::vector<TVgColorRGB> colours = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<uint32_t> highlight = {1};
    uint8_t pixels[4] = {1, 2, 3, 4};
    TVgObject image = ZiMemoryStorage_NewWithParameters(pixels, kVgTrue, kVgTrue, 4, 4);
    TVgStoragePixmap pixmap = {image, 1, 1, 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    TVgObject texture = Own(ZiPixmapTexture_New(&pixmap));
    // The test gives up its reference as soon as the texture exists, so the pixels have to stay
    // reachable through the texture for all the writing below.
    ZiObject_Dispose(image);
    TVgObject shader = Own(ZiTextureShader_New(texture));
    // One shader fills all three slots. In the layout below it appears three times, because the
    // write used here repeats a shared object in place.
    std::vector<TVgObject> shaders = {shader, shader, shader};
    m.vertexArrays.push_back({kVgAttributeTypeNormal, normals.data(), nullptr});
    m.triangleArrays.push_back({kVgAttributeTypeSurfaceShader, shaders.data(), nullptr});
    m.edgeArrays.push_back({kVgAttributeTypeHighlightState, highlight.data(), nullptr});
    m.triangleArrays.push_back({kVgAttributeTypeDiffuseColor, colours.data(), nullptr});
    m.attributeSet = Set(9);
    TVgTriMeshData data = m.Data();
    TVgObject triMesh = Own(ZiTriMesh_New(&data));
    ASSERT_NE(triMesh, nullptr);
    // The trimesh record is 24 + 9 + 4 + 48 + 28 = 113 bytes, padded to 116. Each array begins
    // with 20 bytes of its own: 20 for the shaders, whose values follow as objects, then 56 with
    // three colours, 24 with one edge value and 68 with four normals. The arrays go out as
    // triangles, edges, vertices, whatever order they were added in.
    EXPECT_EQ(Layout(Write({triMesh}, kHost)),
              "{tmsh:116 {atar:20 {txsu:0 txpm:32} {txsu:0 txpm:32} {txsu:0 txpm:32}} atar:56 atar:24 atar:68 "
              "{attr:0 kdif:12}}");
    for (Form form : kForms) {
        TVgObject read = RoundTrip(triMesh, form);
        ASSERT_NE(read, nullptr) << FormName(form);
        TVgTriMeshData *got = ZiTriMesh_GetPrivate(read)->data;
        EXPECT_EQ(TriMeshRecordDifference(*ZiTriMesh_GetPrivate(triMesh)->data, *got, false), "") << FormName(form);
    }
    std::string text = Text(Write({triMesh}, kText));
    EXPECT_NE(text.find("# numTriangles numTriangleAttributeTypes numEdges numEdgeAttributeTypes numPoints "
                        "numVertexAttributeTypes"),
              std::string::npos)
        << text;
}

/* Whatever a trimesh takes, its record gives back: one point (every
 * triangle on it) and two points, with an edge and per-vertex normals, alone
 * and as a member of a group between other members, in every form. */
TEST_F(GeometryRecordTest, TrimeshesOfOneAndTwoPointsReadBackAloneAndInAGroup) {
    MeshRecord one;
    one.points = {{1, 2, 3}};
    one.triangles = {{{0, 0, 0}}};
    // For a single point the box has no extent, with both corners on the point, but it is still
    // flagged as not empty.
    one.bBox = {{1, 2, 3}, {1, 2, 3}, kVgFalse};
    MeshRecord two;
    two.points = {{0, 0, 0}, {1, 1, 0}};
    two.triangles = {{{0, 1, 1}}, {{1, 0, 0}}};
    two.edges = {{{0, 1}, {0, kVgTriMeshNoTriangle}}};
    std::vector<TVgVector3D> normals = {{0, 0, 1}, {0, 1, 0}};
    two.vertexArrays = {{kVgAttributeTypeNormal, normals.data(), nullptr}};
    two.bBox = {{0, 0, 0}, {1, 1, 0}, kVgFalse};
    for (MeshRecord *m : {&one, &two}) {
        TVgTriMeshData data = m->Data();
        TVgObject triMesh = Own(ZiTriMesh_New(&data));
        ASSERT_NE(triMesh, nullptr) << data.numPoints << " points";
        // The trimesh stands between two points, so a reader that took too few or too many bytes
        // for it would damage or lose the member after it.
        TVgObject group = Own(ZiDisplayGroup_New());
        TVgPointData point = {{5, 6, 7}, nullptr};
        ZiGroup_AddObject(group, Own(ZiPoint_New(&point)));
        ZiGroup_AddObject(group, triMesh);
        ZiGroup_AddObject(group, Own(ZiPoint_New(&point)));
        for (Form form : kForms) {
            SCOPED_TRACE(std::to_string(data.numPoints) + " points, " + FormName(form));
            log->Clear();
            TVgObject read = RoundTrip(triMesh, form);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(TriMeshRecordDifference(data, *ZiTriMesh_GetPrivate(read)->data, false), "");
            TVgObject gotGroup = RoundTrip(group, form);
            ASSERT_NE(gotGroup, nullptr);
            std::vector<TVgObject> members;
            TVgGroupPosition at = nullptr;
            // The walk goes on until the position is null, and the members it collects stay the
            // property of the group.
            for (ZiGroup_GetFirstPosition(gotGroup, &at); at; ZiGroup_GetNextPosition(gotGroup, &at))
                members.push_back(at->object);
            ASSERT_EQ(members.size(), 3u) << "every member comes back";
            EXPECT_EQ(ZiGeometry_GetType(members[0]), kVgGeometryTypePoint);
            ASSERT_EQ(ZiGeometry_GetType(members[1]), kVgGeometryTypeTriMesh);
            EXPECT_EQ(TriMeshRecordDifference(data, *ZiTriMesh_GetPrivate(members[1])->data, false), "");
            EXPECT_EQ(ZiGeometry_GetType(members[2]), kVgGeometryTypePoint);
            /* nothing but the end of the data, met by the reader's look ahead */
            std::string posted;
            // Everything posted except the one expected code is gathered into a string, so that a
            // failure shows all of it at once and a warning counts as much as an error.
            for (const PostRecord &e : log->errors)
                if (e.code != kVgErrorStorageReadWriteFailed) posted += std::to_string(e.code) + " " + e.text + "; ";
            for (const PostRecord &w : log->warnings) posted += std::to_string(w.code) + " " + w.text + "; ";
            EXPECT_EQ(posted, "");
        }
    }
    /* A record of no point, of no triangle or with an index past its one
     * point is still refused, in binary as in text. */
    TVgTriMeshData data = one.Data();
    const Bytes bytes = Write({Own(ZiTriMesh_New(&data))}, kHost);
    ASSERT_EQ(Layout(bytes), "tmsh:68") << "24 + 3 x 1 + 12 + 28 bytes, padded";
    /* after the header and the record's type and size, the six counts in
     * the host's byte order, then the triangle's three one-byte indices */
    const size_t counts = 24 + 8, numPoints = counts + 16, firstIndex = counts + 24;
    // One byte is changed in each case. The host's order puts the lowest byte first, so a 0 at the
    // start of a count of 1 makes the whole count 0. The last case turns the triangle's third
    // index into 1, where point 0 is the only one.
    struct Case {
        size_t at;
        uint8_t value;
        const char *text;
    } cases[] = {{numPoints, 0, "Degenerate Trimesh"},
                 {counts, 0, "Degenerate Trimesh"},
                 {firstIndex + 2, 1, "pointIndex in triangle out of range"}};
    for (const Case &c : cases) {
        Bytes hostile = bytes;
        hostile[c.at] = c.value;
        log->Clear();
        EXPECT_TRUE(Read(hostile).empty()) << c.text;
        EXPECT_TRUE(PostedError(kVgErrorInconsistentFileData, c.text)) << c.text;
    }
}

/* A plug-in's element of one uns32, with file methods of its own. */
TVgStatus CountRead(TVgObject object, TVgObject file) {
    uint32_t value = 0;
    if (ZiUns32_Read(&value, file) != kVgSuccess) return kVgFailure;
    // The type is asked of the class being read and not stored anywhere, so the value enters the
    // set under the number that this process gave the element.
    return ZiSet_Add(object, ZiElementClass_GetType(ZiFile_GetReadObjectClass(file)), &value);
}
TVgStatus CountTraverse(TVgObject, const void *data, TVgObject view) {
    // The size given here must be the number of bytes that the write method produces, which is one
    // 32-bit value.
    return ZiView_SubmitWriteData(view, 4, (void *)data, nullptr);
}
TVgStatus CountWrite(const void *data, TVgObject file) { return ZiUns32_Write(*(const uint32_t *)data, file); }
// Answers the methods for reading, traversing and writing, and null for any other, so the element
// has no copy or delete method: its value is plain data.
TVgXFunctionPointer CountMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)CountRead;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)CountTraverse;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)CountWrite;
        default: return nullptr;
    }
}

TEST_F(GeometryRecordTest, APlugInArrayKeepsItsValuesWhateverNumberItsTypeHasInTheReader) {
    TVgElementType count = 0;
    ASSERT_NE(ZiElementClass_RegisterDynamic(&count, "TestCount", 4, CountMeta), nullptr);
    MeshRecord m = Mesh(3, 1);
    std::vector<uint32_t> values = {7, 8, 9};
    // The middle vertex is marked as not using its value. The value 8 must still come back,
    // together with the marks themselves.
    char uses[3] = {1, 0, 1};
    m.vertexArrays.push_back({count, values.data(), uses});
    TVgTriMeshData data = m.Data();
    TVgObject triMesh = Own(ZiTriMesh_New(&data));
    ASSERT_NE(triMesh, nullptr);
    /* five words and three use bytes, padded: every record starts 4-aligned */
    EXPECT_NE(Layout(Write({triMesh}, kHost)).find("{tmsh:92 {atar:24 "), std::string::npos);
    /* a reader whose process numbered the plug-in's type otherwise */
    const uint32_t other = 4711;
    for (Form form : kForms) {
        Bytes bytes = Write({triMesh}, form);
        if (form == kText) {
            std::string text = Text(bytes), number = std::to_string(count) + " ";
            // The type number is the first thing after the opening parenthesis: the search starts
            // 16 characters on, which is the length of the text looked for, and skips white space.
            // The comparison below makes sure that the right number is about to be replaced.
            size_t at = text.find_first_not_of("\n\t ", text.find("AttributeArray (") + 16);
            ASSERT_EQ(text.compare(at, number.size(), number), 0) << text;
            text.replace(at, number.size(), std::to_string(other) + " ");
            bytes = ToBytes(text);
        } else {
            const uint32_t word = form == kSwapped ? __builtin_bswap32((uint32_t)count) : (uint32_t)count;
            // The record's type as it stands in a big-endian file. In host order the same four
            // letters are stored backwards, which is why the other search uses the reversed range.
            const Bytes header = {(uint8_t)'a', 't', 'a', 'r'};
            auto at = std::search(bytes.begin(), bytes.end(), header.begin(), header.end());
            if (form == kHost) at = std::search(bytes.begin(), bytes.end(), header.rbegin(), header.rend());
            ASSERT_NE(at, bytes.end());
            uint32_t found;
            // The type and the size take 4 bytes each, so the array's first field is 8 bytes on.
            // It is copied out with memcpy because the bytes have no guaranteed alignment.
            std::memcpy(&found, &*(at + 8), 4);
            ASSERT_EQ(found, word) << FormName(form);
            const uint32_t patched = form == kSwapped ? __builtin_bswap32(other) : other;
            std::memcpy(&*(at + 8), &patched, 4);
        }
        std::vector<TVgObject> read = Read(bytes);
        ASSERT_EQ(read.size(), 1u) << FormName(form);
        const TVgTriMeshData *got = ZiTriMesh_GetPrivate(read[0])->data;
        ASSERT_EQ(got->numVertexAttributeTypes, 1u) << FormName(form);
        const TVgTriMeshAttributeData &a = got->vertexAttributeTypes[0];
        // The record now says 4711, but the array has this process's own number, so the number in
        // the file cannot be what decides the type.
        EXPECT_EQ(a.attributeType, count) << FormName(form);
        EXPECT_EQ(std::vector<uint32_t>((uint32_t *)a.data, (uint32_t *)a.data + 3), values) << FormName(form);
        EXPECT_EQ(std::string(a.attributeUseArray, 3), std::string(uses, 3)) << FormName(form);
    }
}

/* A plug-in's element that holds a reference to a string, written as an
 * empty record followed by the string; gHeld counts the references its
 * values hold. */
int gHeld = 0;
// Takes a reference for each value copied and counts it, while a null value is copied as null and
// not counted. Together with the delete method this keeps the counter equal to the references held
// by live values.
TVgStatus NameCopy(const void *from, void *to) {
    TVgObject name = *(const TVgObject *)from;
    *(TVgObject *)to = name ? ZiShared_GetReference(name) : nullptr;
    if (name) ++gHeld;
    return kVgSuccess;
}
void NameDelete(void *data) {
    TVgObject *name = (TVgObject *)data;
    if (*name) {
        // The value is set to null after its reference is given back, so a second delete of the
        // same slot neither releases nor counts again.
        ZiObject_Dispose(*name);
        --gHeld;
    }
    *name = nullptr;
}
TVgStatus NameRead(TVgObject object, TVgObject file) {
    const TVgElementType type = ZiElementClass_GetType(ZiFile_GetReadObjectClass(file));
    TVgObject name = ZiFile_ReadObject(file);
    if (name == nullptr) return kVgFailure;
    // Adding to the set copies the value, and the copy method takes a reference for the set. The
    // reference from the read is therefore given back here whether the add succeeded or not.
    const TVgStatus status = ZiSet_Add(object, type, &name);
    ZiObject_Dispose(name);
    return status;
}
TVgStatus NameTraverse(TVgObject, const void *data, TVgObject view) {
    // An empty record is submitted first so that the element has a record of its own class, and
    // the string follows it as a sub-object. The read method relies on that order, and no write
    // method is needed for a record without data.
    if (ZiView_SubmitWriteData(view, 0, nullptr, nullptr) != kVgSuccess) return kVgFailure;
    return ZiView_SubmitWriteObject(view, *(const TVgObject *)data);
}
TVgXFunctionPointer NameMeta(TVgXMethodType m) {
    switch (m) {
        // Adding, getting and duplicating share one method because each of them leaves one more
        // holder of the string.
        case kVgXMethodTypeElementCopyAdd:
        case kVgXMethodTypeElementCopyGet:
        case kVgXMethodTypeElementCopyDuplicate: return (TVgXFunctionPointer)NameCopy;
        case kVgXMethodTypeElementDelete: return (TVgXFunctionPointer)NameDelete;
        case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)NameRead;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)NameTraverse;
        default: return nullptr;
    }
}

/* A trimesh whose points hold strings through a plug-in's array, read with
 * the array's record given twice: the second takes the place of the first,
 * and every reference a value took is given back when the trimesh goes. */
TEST_F(GeometryRecordTest, APlugInArrayOfReferencesGivesThemBackWhenReplacedOrReleased) {
    TVgElementType type = 0;
    ASSERT_NE(ZiElementClass_RegisterDynamic(&type, "TestName", sizeof(TVgObject), NameMeta), nullptr);
    MeshRecord m = Mesh(3, 1);
    TVgObject names[3] = {Own(ZiCString_New("a")), Own(ZiCString_New("bb")), Own(ZiCString_New("c"))};
    char uses[3] = {1, 1, 1};
    m.vertexArrays.push_back({type, names, uses});
    TVgTriMeshData data = m.Data();
    gHeld = 0;
    // Not handed to the fixture, because the test has to dispose of it at a known moment and see
    // the counter return to zero.
    TVgObject triMesh = ZiTriMesh_New(&data);
    ASSERT_NE(triMesh, nullptr);
    EXPECT_EQ(gHeld, 3);
    std::string text = Text(Write({triMesh}, kText));
    ZiObject_Dispose(triMesh);
    EXPECT_EQ(gHeld, 0) << "the trimesh gave its values' references back";
    /* the array's container once more after it */
    const size_t from = text.rfind("Container (", text.find("AttributeArray ("));
    size_t to = from, depth = 0;
    do {
        to = text.find_first_of("()", to + 1);
        ASSERT_NE(to, std::string::npos) << text;
        depth += text[to] == '(' ? 1 : -1;
    } while (depth > 0 || text[to] == '(');
    const std::string array = text.substr(from, to + 1 - from);
    ASSERT_NE(array.find("TestName"), std::string::npos) << array;
    text.insert(to + 1, " " + array);
    std::vector<TVgObject> read = Read(ToBytes(text));
    ASSERT_EQ(read.size(), 1u) << text;
    const TVgTriMeshData *got = ZiTriMesh_GetPrivate(read[0])->data;
    ASSERT_EQ(got->numVertexAttributeTypes, 1u);
    // Reading both records takes six references in all. Three remaining means that the first
    // array's values were released when the second took its place, and the single array above
    // shows that it was not added beside it.
    EXPECT_EQ(gHeld, 3) << "the first record's values were given back";
    uint32_t length = 0;
    // The middle string is the only one of two characters, so its length shows that the values
    // kept their order.
    EXPECT_EQ(VgCString_GetLength(((TVgObject *)got->vertexAttributeTypes[0].data)[1], &length), kVgSuccess);
    EXPECT_EQ(length, 2u);
    ZiObject_Dispose(read[0]);
    // The trimesh was disposed of above to see the counter fall, so it must leave the fixture's
    // list or the teardown would dispose of it again.
    owned.erase(std::find(owned.begin(), owned.end(), read[0]));
    EXPECT_EQ(gHeld, 0);
}

TEST_F(GeometryRecordTest, AttributeArraysThatDoNotFitTheirTrimeshAreDropped) {
    /* 3 points, 1 triangle, one vertex array named in the counts */
    const std::string mesh = "TriMesh ( 1 0 0 0 3 1 0 1 2 0 0 0 1 0 0 0 1 0 0 0 0 1 1 0 False ) ";
    // Measured against the array that fits, at the end of the test, the first three rows each
    // change one number: the third from 2 to 3, the fourth from 0 to 1, and the type from 3 to 0.
    // The rows after them go wrong in their sub-objects: none, of the wrong class, or one too
    // many.
    struct Case {
        std::string array;
        const char *text; /* none: the record fails without a report of its own */
    } cases[] = {
        {"AttributeArray ( 3 0 3 0 0 0 0 1 0 0 1 0 0 1 )", nullptr},
        {"AttributeArray ( 3 0 2 1 0 0 0 1 0 0 1 0 0 1 )", nullptr},
        {"AttributeArray ( 0 0 2 0 0 0 0 1 0 0 1 0 0 1 )", nullptr},
        {"AttributeArray ( 11 0 2 0 0 )", "No subobjects remain"},
        {"AttributeArray ( 11 0 2 0 0 ) ", "No subobjects remain"},
        /* a plug-in's array whose first value is no element at all */
        {"Container ( AttributeArray ( 78 0 2 0 0 ) Container ( TextureShader ( ) CString ( \"a\" ) ) )",
         "Unknown element type"},
        {"Container ( AttributeArray ( 78 0 2 0 0 ) CString ( \"a\" ) )", "Unknown element type"},
        {"Container ( AttributeArray ( 78 0 2 0 0 ) BeginGroup ( DisplayGroup ( ) ) EndGroup ( ) )",
         "Unknown element type"},
        {"Container ( AttributeArray ( 3 0 2 0 0 0 0 1 0 0 1 0 0 1 ) AttributeSet ( ) )", "Subobjects remain"},
    };
    for (const Case &c : cases) {
        log->Clear();
        std::vector<TVgObject> roots = Read(TextFile("Container ( " + mesh + c.array + " )"));
        if (c.text) {
            bool found = false;
            for (const PostRecord &e : log->errors) found = found || e.text.find(c.text) != std::string::npos;
            EXPECT_TRUE(found) << c.array;
        } else {
            EXPECT_FALSE(log->HasError(kVgErrorInconsistentFileData)) << c.array;
        }
        for (TVgObject root : roots) {
            if (ZiGeometry_GetType(root) == kVgGeometryTypeTriMesh) {
                // The trimesh's record announces one vertex array. When that array is refused, the
                // count has to fall to 0, or the trimesh would claim an entry that has no values.
                EXPECT_EQ(ZiTriMesh_GetPrivate(root)->data->numVertexAttributeTypes, 0u) << c.array;
            }
        }
    }
    std::vector<TVgObject> roots =
        Read(TextFile("Container ( " + mesh + "AttributeArray ( 3 0 2 0 0 0 0 1 0 0 1 0 0 1 ) )"));
    ASSERT_EQ(roots.size(), 1u);
    // The control for the cases above: the same trimesh with a fitting array keeps it, so the
    // refusals come from the changed arrays and not from the trimesh.
    EXPECT_EQ(ZiTriMesh_GetPrivate(roots[0])->data->numVertexAttributeTypes, 1u);
}

/* What a geometry's container holds besides its own sub-objects is dealt
 * with by the reader of the container, the same for every kind: a
 * trimesh keeps a stray object as a polygon does, with its arrays and its
 * attribute set around it. */
TEST_F(GeometryRecordTest, ATrimeshLeavesStrayObjectsInItsContainerToTheCoreAsAPolygonDoes) {
    const std::string trimesh =
        "TriMesh ( 1 0 0 0 3 1 0 1 2 0 0 0 1 0 0 0 1 0 0 0 0 1 1 0 False ) "
        "AttributeArray ( 3 0 2 0 0 0 0 1 0 0 1 0 0 1 ) ";
    const std::string polygon = "Polygon ( 3 0 0 0 1 0 0 0 1 0 ) ";
    const std::string set = " Container ( AttributeSet ( ) DiffuseColor ( 7 0 0 ) )";
    /* a geometry's answers: an unknown object kept, its attribute set's tag */
    auto describe = [&](TVgObject g) {
        // The two kinds keep their attribute set in different structures. The function brings both
        // to the same text so that their answers can be compared directly.
        const TVgObject attributes = ZiGeometry_GetType(g) == kVgGeometryTypeTriMesh
                                         ? ZiTriMesh_GetPrivate(g)->data->triMeshAttributeSet
                                         : ((const TVgPolygonData *)ZiObject_PeekData(g))->polygonAttributeSet;
        return std::string(ZiSet_Contains(g, kVgElementTypeUnknown) ? "unknown kept" : "nothing kept") + ", set " +
               Tag(attributes);
    };
    // One stray is of a class that the reader knows but that has no place here, the other of a
    // class that it does not know at all.
    for (const char *stray : {"PhongIllumination ( )", "Mystery ( 1 2 3 )"}) {
        std::string answers[2];
        // The polygon is read first and the trimesh second. The polygon's answer is checked
        // against fixed text below, and the trimesh's against the polygon's, so the two kinds
        // cannot drift apart.
        for (int i = 0; i < 2; ++i) {
            const std::string body = "Container ( " + (i ? trimesh : polygon) + stray + set + " )";
            log->Clear();
            std::vector<TVgObject> roots = Read(TextFile(body));
            ASSERT_EQ(roots.size(), 1u) << body;
            answers[i] = describe(roots[0]);
            EXPECT_FALSE(PostedWarning(kVgWarningReadFailed, "TriMesh")) << body;
            if (i == 1) {
                EXPECT_EQ(ZiTriMesh_GetPrivate(roots[0])->data->numVertexAttributeTypes, 1u) << "the array before it";
            }
        }
        EXPECT_EQ(answers[0], "unknown kept, set 7") << stray;
        EXPECT_EQ(answers[1], answers[0]) << stray;
    }
}

/* Arrays after a stray object fill the entries they name as arrays before
 * it do; one that cannot be read whole never leaves an entry without
 * values, and a later array of an entry replaces it whole. */
TEST_F(GeometryRecordTest, ArraysAfterAStrayObjectFillTheTrimeshAndLeaveItSound) {
    /* 3 points, 1 triangle, two vertex arrays named in the counts */
    const std::string mesh = "TriMesh ( 1 0 0 0 3 2 0 1 2 0 0 0 1 0 0 0 1 0 0 0 0 1 1 0 False ) ";
    const std::string normals = "AttributeArray ( 3 0 2 0 0 0 0 1 0 0 1 0 0 1 ) ";
    const std::string colours = "AttributeArray ( 5 0 2 0 0 1 0 0 0 1 0 0 0 1 ) ";
    const std::string shadersWithoutShaders = "AttributeArray ( 11 0 2 0 0 ) ";
    // Each case has at most one array left of the two announced. Alone after the stray, the
    // normals fill their entry; colours naming the same entry replace them. In the last three rows
    // the second array cannot be read whole, with an extra sub-object, with no shaders, or with 5
    // numbers where 9 are needed, and the normals stay.
    struct Case {
        std::string after;
        uint32_t arrays;
        TVgAttributeType first;
    } cases[] = {
        {"PhongIllumination ( ) " + normals, 1, kVgAttributeTypeNormal},
        {normals + "PhongIllumination ( ) " + colours, 1, kVgAttributeTypeDiffuseColor},
        {normals + "PhongIllumination ( ) " + "Container ( " + colours + "AttributeSet ( ) ) ", 1,
         kVgAttributeTypeNormal},
        {normals + "PhongIllumination ( ) " + shadersWithoutShaders, 1, kVgAttributeTypeNormal},
        {normals + "PhongIllumination ( ) " + "AttributeArray ( 5 0 2 0 0 1 0 0 0 1 ) ", 1, kVgAttributeTypeNormal},
    };
    for (const Case &c : cases) {
        const std::string body = "Container ( " + mesh + c.after + ")";
        std::vector<TVgObject> roots = Read(TextFile(body));
        ASSERT_EQ(roots.size(), 1u) << body;
        const TVgTriMeshData *d = ZiTriMesh_GetPrivate(roots[0])->data;
        // The trimesh's own check is run on the result, and the loop below makes sure that no
        // entry in use lacks its values.
        EXPECT_TRUE(ZiTriMeshData_ValidateAllButIndices(d)) << body;
        ASSERT_EQ(d->numVertexAttributeTypes, c.arrays) << body;
        for (uint32_t i = 0; i < d->numVertexAttributeTypes; ++i) EXPECT_NE(d->vertexAttributeTypes[i].data, nullptr);
        if (c.arrays) {
            EXPECT_EQ(d->vertexAttributeTypes[0].attributeType, c.first) << body;
        }
    }
}

TEST_F(GeometryRecordTest, TrimeshTextBreaksItsPointsIntoLinesOfThree) {
    // Seven points make lines of 3, 3 and 1. The first line holds points 0 to 2, and point 6 is
    // (6, 6, 0) because 6 modulo 3 is 0, so it stands alone on the last line.
    MeshRecord m = Mesh(7, 1);
    TVgTriMeshData data = m.Data();
    std::string text = Text(Write({Own(ZiTriMesh_New(&data))}, kText));
    EXPECT_NE(text.find("0 0 0 1 1 0.5 2 2 1 \n"), std::string::npos) << text;
    EXPECT_NE(text.find("6 6 0 \n"), std::string::npos) << text;
}

}  // namespace

namespace {

class PolyhedronRecordTest : public GeometryRecordTest {
public:
    // Edges are written as their two vertices, their two triangles and their set; triangles as
    // their vertices, edge flags and set. The triangle's vertices are joined without a separator,
    // which stays clear as long as the indices have one digit.
    static std::string DescribePolyhedron(TVgObject g) {
        const TVgPolyhedronData *d = (const TVgPolyhedronData *)ZiObject_PeekData(g);
        std::string out = Points(d->vertices, d->numVertices) + "|";
        for (uint32_t i = 0; i < d->numEdges; ++i) {
            const TVgPolyhedronEdgeData &e = d->edges[i];
            out += std::to_string(e.vertexIndices[0]) + "-" + std::to_string(e.vertexIndices[1]) + ":" +
                   std::to_string(e.triangleIndices[0]) + "," + std::to_string(e.triangleIndices[1]) + " " +
                   Tag(e.edgeAttributeSet) + ";";
        }
        out += "|";
        for (uint32_t i = 0; i < d->numTriangles; ++i) {
            const TVgPolyhedronTriangleData &t = d->triangles[i];
            out += std::to_string(t.vertexIndices[0]) + std::to_string(t.vertexIndices[1]) +
                   std::to_string(t.vertexIndices[2]) + "/" + std::to_string(t.edgeFlag) + " " +
                   Tag(t.triangleAttributeSet) + ";";
        }
        return out + Tag(d->polyhedronAttributeSet);
    }
};

TEST_F(PolyhedronRecordTest, ATetrahedronKeepsItsEdgesTrianglesFlagsAndSets) {
    TVgVertex3D v[4] = {{{0, 0, 0}, nullptr}, {{1, 0, 0}, Set(1)}, {{0, 1, 0}, nullptr}, {{0, 0, 1}, nullptr}};
    // The last edge has one triangle only, which brings the marker for no triangle into the
    // record. The flags of the triangles below run from none to all three edges, so both ends of
    // their text form appear.
    TVgPolyhedronEdgeData e[6] = {{{0, 1}, {0, 3}, nullptr}, {{1, 2}, {0, 1}, nullptr},
                                  {{2, 0}, {0, 2}, Set(2)},  {{0, 3}, {2, 3}, nullptr},
                                  {{1, 3}, {1, 3}, nullptr}, {{2, 3}, {1, kVgPolyhedronNoTriangle}, nullptr}};
    TVgPolyhedronTriangleData t[4] = {
        {{0, 2, 1}, 7, nullptr}, {{1, 2, 3}, 0, Set(3)}, {{0, 3, 2}, 1, nullptr}, {{0, 1, 3}, 6, Set(4)}};
    TVgPolyhedronData data = {4, v, 6, e, 4, t, Set(5)};
    TVgObject polyhedron = Own(ZiPolyhedron_NewFromData(&data, kVgTrue));
    ASSERT_NE(polyhedron, nullptr);
    // Three counts, four vertices, and 16 bytes for each of six edges and four triangles make 12 +
    // 48 + 96 + 64 = 220 bytes. The lists of sets follow for vertices, edges and triangles, and
    // the polyhedron's own set comes last.
    EXPECT_EQ(Layout(Write({polyhedron}, kHost)),
              "{plhd:220 {vasl:16 {attr:0 kdif:12}} {gasl:16 {attr:0 kdif:12}} {fasl:20 {attr:0 kdif:12} {attr:0 "
              "kdif:12}} {attr:0 kdif:12}}");
    for (Form form : kForms) {
        TVgObject read = RoundTrip(polyhedron, form);
        ASSERT_NE(read, nullptr) << FormName(form);
        EXPECT_EQ(DescribePolyhedron(read), DescribePolyhedron(polyhedron)) << FormName(form);
    }
    std::string text = Text(Write({polyhedron}, kText));
    EXPECT_NE(text.find("# numVertices numEdges numTriangles"), std::string::npos) << text;
    EXPECT_NE(text.find("Edge01 | Edge12 | Edge20"), std::string::npos) << text;
    EXPECT_NE(text.find("1 2 3 None"), std::string::npos) << text;
    // The marker for no triangle is written as a plain number, the largest of 32 bits, behind the
    // edge's vertices 2 and 3 and its triangle 1.
    EXPECT_NE(text.find("2 3 1 4294967295"), std::string::npos) << text;

    log->Clear();
    // The counts say 3 vertices, no edges and 1 triangle, whose last index is 5. The second text
    // below has only 2 vertices and is refused as degenerate.
    EXPECT_TRUE(Read(TextFile("Polyhedron ( 3 0 1 0 0 0 1 0 0 0 1 0 0 1 5 None )")).empty());
    EXPECT_FALSE(log->errors.empty()) << "a vertex index past the vertices";
    log->Clear();
    EXPECT_TRUE(Read(TextFile("Polyhedron ( 2 0 1 0 0 0 1 0 0 0 1 0 None )")).empty());
    EXPECT_TRUE(PostedError(kVgErrorInconsistentFileData, "Degenerate Polyhedron"));
}

}  // namespace

namespace {

// Reads marker records back through the getters, which hand out copies of the data, and not
// through the shared text description.
class MarkerRecordTest : public GeometryRecordTest {};

TEST_F(MarkerRecordTest, MarkersAndPixmapMarkersKeepTheirImagesAnchorsAndSets) {
    // Nine rows of one byte each, of which 3 bits are the width. An image of nine bytes does not
    // end on a multiple of four, so the record needs padding.
    uint8_t bits[9] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0xFF};
    TVgMarkerData marker = {{1, 2, 3}, -4, 5, {bits, 3, 9, 1, kVgEndianBig}, Set(2)};
    TVgObject m = Own(ZiMarker_New(&marker));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Layout(Write({m}, kHost)), "{mrkr:48 {attr:0 kdif:12}}") << "9 image bytes and 3 of padding";
    uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    TVgObject image = ZiMemoryStorage_NewWithParameters(pixels, kVgTrue, kVgTrue, 16, 16);
    TVgPixmapMarkerData pixmap = {
        {0, 0, 1}, 2, -2, {image, 2, 2, 8, 32, kVgPixelTypeARGB32, kVgEndianBig, kVgEndianLittle}, nullptr};
    TVgObject p = Own(ZiPixmapMarker_New(&pixmap));
    // The marker must keep the image alive by itself from here on, since the test's reference is
    // gone before the first write.
    ZiObject_Dispose(image);
    ASSERT_NE(p, nullptr);
    // The location and the offsets take 20 bytes, the seven fields of the pixmap 28 and the pixels
    // 16, which makes 64 without padding.
    EXPECT_EQ(Layout(Write({p}, kHost)), "mrkp:64");
    /* the image bytes in memory order, every field before them swapped */
    Bytes swapped = Write({p}, kSwapped);
    EXPECT_EQ(Bytes(swapped.end() - 16, swapped.end()), Bytes(pixels, pixels + 16));
    // 24 bytes of file header, 8 of type and size, and 20 of location and offsets lead to the
    // width. In a big-endian word its lowest byte is the fourth, hence the 3 at the end.
    EXPECT_EQ(swapped[24 + 8 + 20 + 3], 2) << "width, big-endian";
    for (Form form : kForms) {
        TVgObject readMarker = RoundTrip(m, form);
        TVgMarkerData got = {};
        ASSERT_EQ(ZiMarker_GetData(readMarker, &got), kVgSuccess) << FormName(form);
        EXPECT_EQ(got.xOffset, -4) << FormName(form);
        EXPECT_EQ(got.location.z, 3.0f) << FormName(form);
        EXPECT_EQ(got.bitmap.width, 3u) << FormName(form);
        EXPECT_EQ(std::memcmp(got.bitmap.image, bits, 9), 0) << FormName(form);
        EXPECT_EQ(Tag(got.markerAttributeSet), "2") << FormName(form);
        // The data was a copy with an image and a set of its own, which have to be released in
        // each turn of the loop. The pixmap below is treated the same way.
        ZiMarker_EmptyData(&got);

        TVgObject readPixmap = RoundTrip(p, form);
        TVgPixmapMarkerData gotPixmap = {};
        ASSERT_EQ(ZiPixmapMarker_GetData(readPixmap, &gotPixmap), kVgSuccess) << FormName(form);
        EXPECT_EQ(gotPixmap.yOffset, -2) << FormName(form);
        EXPECT_EQ(gotPixmap.pixmap.pixelType, (uint32_t)kVgPixelTypeARGB32) << FormName(form);
        unsigned char *buffer = nullptr;
        uint32_t size = 0;
        // The buffer belongs to the image storage and is only looked at, so the comparison has to
        // come before the data is emptied.
        ZiMemoryStorage_PeekBuffer(gotPixmap.pixmap.image, &buffer, &size, nullptr);
        EXPECT_EQ(Bytes(buffer, buffer + 16), Bytes(pixels, pixels + 16)) << FormName(form);
        ZiPixmapMarker_EmptyData(&gotPixmap);
    }
}

TEST_F(MarkerRecordTest, MarkerRecordsThatCannotHoldTheirImagesAreRefused) {
    // The marker has height 0. The pixmaps fail in turn because 4 pixels of 32 bits need 16 bytes
    // a row and 8 are given, because the pixels are of 16 bits, and because 100,000 rows of 4
    // bytes are announced with a single byte of image.
    struct Case {
        const char *body, *text;
    } cases[] = {
        {"Marker ( 0 0 0 0 0 8 0 1 BigEndian )", "bitmap is of zero size"},
        {"PixmapMarker ( 0 0 0 0 0 4 1 8 32 RGB32 BigEndian LittleEndian 0 )", "pixmap rowBytes too small."},
        {"PixmapMarker ( 0 0 0 0 0 1 1 4 16 RGB32 BigEndian LittleEndian 0 )", "pixelSize must be 32."},
        {"PixmapMarker ( 0 0 0 0 0 1 100000 4 32 RGB32 BigEndian LittleEndian 0 )", "Record too short for its counts"},
    };
    for (const Case &c : cases) {
        log->Clear();
        EXPECT_TRUE(Read(TextFile(c.body)).empty()) << c.body;
        bool found = false;
        for (const PostRecord &e : log->errors) found = found || e.text.find(c.text) != std::string::npos;
        EXPECT_TRUE(found) << c.body << ": " << (log->errors.empty() ? "" : log->errors[0].text);
    }
    log->Clear();
    // A width of 0 with 2 bytes a row is repaired and not refused: the width becomes 2 x 8 = 16
    // bits, with a warning. The access by at would throw, and so fail the test, if nothing had
    // been read.
    TVgObject wide = Read(TextFile("Marker ( 0 0 0 0 0 0 1 2 BigEndian 0xFFFF )")).at(0);
    EXPECT_TRUE(PostedWarning(kVgWarningObjectCountMismatch, "bitmap width is 0"));
    TVgBitmap bitmap = {};
    ASSERT_EQ(ZiMarker_GetBitmap(wide, &bitmap), kVgSuccess);
    EXPECT_EQ(bitmap.width, 16u);
    ZiBitmap_Empty(&bitmap);
}

}  // namespace

namespace {

class GeneralPolygonRecordTest : public GeometryRecordTest {
public:
    // Each contour stands in brackets of its own, so a vertex that moved from one contour to the
    // next changes the text even though the order of the points is the same.
    static std::string DescribeGeneralPolygon(TVgObject g) {
        const TVgGeneralPolygonData *d = (const TVgGeneralPolygonData *)ZiObject_PeekData(g);
        std::string out = "hint" + std::to_string(d->shapeHint);
        for (uint32_t c = 0; c < d->numContours; ++c)
            out += "[" + Points(d->contours[c].vertices, d->contours[c].numVertices) + "]";
        return out + Tag(d->generalPolygonAttributeSet);
    }
};

TEST_F(GeneralPolygonRecordTest, ContoursHintsAndVertexSetsNumberedAcrossContoursTravel) {
    // The list of sets numbers the vertices through both contours: the outer has 0 to 3 and the
    // inner 4 to 6. The sets at outer 1 and inner 2 therefore appear as indices 1 and 6 of 7 in
    // the layout below.
    TVgVertex3D outer[4] = {{{0, 0, 0}, nullptr}, {{4, 0, 0}, Set(1)}, {{4, 4, 0}, nullptr}, {{0, 4, 0}, nullptr}};
    TVgVertex3D inner[3] = {{{1, 1, 0}, nullptr}, {{2, 1, 0}, nullptr}, {{1, 2, 0}, Set(2)}};
    TVgGeneralPolygonContourData contours[2] = {{4, outer}, {3, inner}};
    TVgGeneralPolygonData data = {2, contours, kVgGeneralPolygonShapeHintConvex, Set(3)};
    TVgObject polygon = Own(ZiGeneralPolygon_New(&data));
    ASSERT_NE(polygon, nullptr);
    std::string layout = Layout(Write({polygon}, kHost), true);
    // The record holds the number of contours and, for each, its count and points: 4 + (4 + 48) +
    // (4 + 36) = 96 bytes. The first words shown are 2 contours, 4 vertices, and two zero
    // coordinates.
    EXPECT_EQ(layout.substr(0, 16), "{gpgn:96=2,4,0,0") << layout;
    EXPECT_NE(layout.find("gplh:4=2 {vasl:20=7,0,2,1,6 {attr:0"), std::string::npos) << layout;
    for (Form form : kForms) {
        TVgObject read = RoundTrip(polygon, form);
        ASSERT_NE(read, nullptr) << FormName(form);
        EXPECT_EQ(DescribeGeneralPolygon(read), DescribeGeneralPolygon(polygon)) << FormName(form);
    }
    std::string text = Text(Write({polygon}, kText));
    EXPECT_NE(text.find("2 # nContours"), std::string::npos) << text;
    EXPECT_NE(text.find("GeneralPolygonHint ( Convex )"), std::string::npos) << text;

    data.shapeHint = kVgGeneralPolygonShapeHintComplex;
    TVgObject complex = Own(ZiGeneralPolygon_New(&data));
    // The complex hint is the one a reader assumes when none is given, so no hint record is
    // written, and the value still comes back as 0.
    EXPECT_EQ(Layout(Write({complex}, kHost)).find("gplh"), std::string::npos);
    EXPECT_EQ(DescribeGeneralPolygon(RoundTrip(complex, kText)).substr(0, 5), "hint0");

    log->Clear();
    // The second contour has a single vertex, so one good contour does not save the polygon.
    EXPECT_TRUE(Read(TextFile("GeneralPolygon ( 2 3 0 0 0 1 0 0 0 1 0 1 0 0 0 )")).empty());
    EXPECT_TRUE(PostedError(kVgErrorInconsistentFileData, "Degenerate Polygon"));
    log->Clear();
    EXPECT_TRUE(Read(TextFile("GeneralPolygon ( 0 )")).empty());
    EXPECT_TRUE(PostedError(kVgErrorInconsistentFileData, "GeneralPolygon has no contours"));
}

TEST_F(GeneralPolygonRecordTest, AVertexListOfAGeneralPolygonReportsItsOwnWarnings) {
    TVgVertex3D outer[3] = {{{0, 0, 0}, Set(1)}, {{4, 0, 0}, nullptr}, {{0, 4, 0}, Set(2)}};
    TVgGeneralPolygonContourData contour = {3, outer};
    TVgGeneralPolygonData data = {1, &contour, kVgGeneralPolygonShapeHintComplex, nullptr};
    TVgObject polygon = Own(ZiGeneralPolygon_New(&data));
    const std::string text = Text(Write({polygon}, kText));
    const std::string set = "Container (";
    // Starts one character past the first set's own record, so the next container found is the one
    // around the second set.
    const size_t second = text.find(set, text.find("AttributeSet (") + 1);
    ASSERT_NE(second, std::string::npos) << text;
    // The first closing parenthesis with a line break ends the colour and the next one ends the
    // container. Both belong to the piece that is cut out and replaced below.
    const size_t end = text.find(")\n", text.find("DiffuseColor", second)) + 2;
    const std::string secondSet = text.substr(second, text.find(")\n", end) + 2 - second);
    // The second of the two sets the list expects is replaced by an object that is no set, by
    // nothing, or by itself with a third one after it. The first vertex must keep its set in all
    // three, so a bad entry does not undo the ones before it.
    struct Case {
        std::string instead;
        int32_t code; /* 0: the list posts nothing */
        const char *warning;
        const char *lastTag;
    } cases[] = {
        {"PhongIllumination ( )", kVgWarningReadFailed, "non-attributeset in GeometryAttributeSet", "-"},
        {"", kVgWarningObjectCountMismatch, "Expected more objects in list", "-"},
        /* one more set than slots: the list reads its slots and leaves the
         * rest to the reader of the container */
        {secondSet + "Container ( AttributeSet ( ) DiffuseColor ( 3 0 0 ) )", 0, "", "2"},
    };
    for (const Case &c : cases) {
        log->Clear();
        std::string changed = text;
        changed.replace(second, secondSet.size(), c.instead + "\n");
        std::vector<TVgObject> read = Read(ToBytes(changed));
        ASSERT_EQ(read.size(), 1u) << changed;
        const TVgVertex3D *vertices = ((const TVgGeneralPolygonData *)ZiObject_PeekData(read[0]))->contours[0].vertices;
        EXPECT_EQ(Tag(vertices[0].attributeSet), "1");
        EXPECT_EQ(Tag(vertices[2].attributeSet), c.lastTag) << changed;
        if (c.code) {
            EXPECT_TRUE(PostedWarning(c.code, c.warning)) << changed;
        }
        EXPECT_FALSE(log->HasWarning(kVgWarningTooManyObjects)) << "the general polygon's list has no such warning";
    }
}

/* An idle method that cancels the file at its nth call. */
struct CancelAtCall {
    int at, calls;
};
TVgStatus CancelAtNthCall(TVgObject, const void *data) {
    CancelAtCall *c = (CancelAtCall *)data;
    // Answers failure at one call and success at the others. The count is raised before it is
    // compared, so the first call is number 1, and a probe made with 0 never cancels but only
    // counts.
    return ++c->calls == c->at ? kVgFailure : kVgSuccess;
}

/* A read that fails among a general polygon's vertex sets (here the file is
 * cancelled in a buffer fill while the sets are read) fails the list with
 * the warning that sets were still expected. */
TEST_F(GeneralPolygonRecordTest, AVertexListWhoseSetFailsToReadWarnsThatSetsWereExpected) {
    std::vector<TVgVertex3D> outer;
    for (int i = 0; i < 2000; ++i) {
        // The vertices lie evenly on a unit circle and each has a set of its own, so the sets make
        // up most of the file and the read of them goes through many buffer fills.
        const float angle = (float)i * 6.2831853f / 2000;
        outer.push_back({{std::cos(angle), std::sin(angle), 0}, Set((float)i)});
    }
    TVgGeneralPolygonContourData contour = {(uint32_t)outer.size(), outer.data()};
    TVgGeneralPolygonData data = {1, &contour, kVgGeneralPolygonShapeHintComplex, nullptr};
    const Bytes bytes = Write({Own(ZiGeneralPolygon_New(&data))}, kHost);
    ASSERT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
    /* the one root read through the exports, which keep the read state
     * until the cancelled read has returned; answers whether it came */
    auto readRoot = [&](CancelAtCall *idle) {
        // The method is set before the open, so the fills of the open are counted as well. It is
        // removed at the end, because the probe it points to belongs to the caller and does not
        // outlive the test.
        EXPECT_EQ(VgFile_SetIdleMethod(file, CancelAtNthCall, idle), kVgSuccess);
        EXPECT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess);
        TVgObject root = VgFile_ReadObject(file);
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
        EXPECT_EQ(VgFile_SetIdleMethod(file, nullptr, nullptr), kVgSuccess);
        if (root) VgObject_Dispose(root);
        return root != nullptr;
    };
    /* the fills of a whole read, the sets taking the last four fifths */
    CancelAtCall count = {0, 0};
    ASSERT_TRUE(readRoot(&count));
    ASSERT_GT(count.calls, 10);
    // The same bytes are read the same way again, so the first run's count tells where the second
    // one will be. Three fills before the last lies well inside the sets, which a call number
    // fixed in advance could not promise.
    CancelAtCall cancel = {count.calls - 3, 0};
    log->Clear();
    EXPECT_FALSE(readRoot(&cancel));
    EXPECT_TRUE(Posted(log->notices, kVgNoticeReadCancelled, "Cancelled during ReadRoot"));
    EXPECT_TRUE(PostedWarning(kVgWarningObjectCountMismatch, "Expected more objects in list"));
}

}  // namespace

namespace {

// Quadrics are compared as raw data and not through the text description, which has no case for
// them.
class QuadricRecordTest : public GeometryRecordTest {};

TEST_F(QuadricRecordTest, QuadricsKeepTheirFramesLimitsCapsAndCapSets) {
    // The cylinder leaves one of its cap sets empty, and no record for it may appear in the
    // layout. Its upper limit of 0.5 keeps its data from being the default, so it is written out,
    // while the cone with the default frame and limits takes a record of size 0 and a separate one
    // for its caps.
    TVgCylinderData cylinder = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0,       1,      0,
                                0.5f,      7,         Set(1),    Set(2),    nullptr, Set(4), Set(5)};
    TVgConeData cone = {{0, 0, 0}, {1, 0, 0},           {0, 1, 0}, {0, 0, 1}, 0,      1,      0,
                        1,         kVgEndCapMaskBottom, nullptr,   nullptr,   Set(3), nullptr};
    TVgTorusData torus = {{1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0.5f, 0, 1, 0, 1, 0, nullptr, nullptr};
    TVgEllipseData ellipse = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, 0.75f, nullptr};
    TVgDiskData disk = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, 1, 0, 1, Set(6)};
    TVgEllipsoidData ellipsoid = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, 1, 0, 1, 0, nullptr, nullptr};
    // The size is that of the whole data structure and bounds the walk over the sets at its end.
    // The layouts follow from the fields: the cylinder's frame and limits are 48 + 16 = 64 bytes,
    // the torus adds its ratio for 68, and the ellipse has 36 + 8 = 44.
    struct Case {
        TVgObject geometry;
        uint32_t size;
        const char *layout;
    } cases[] = {
        {ZiCylinder_New(&cylinder), sizeof cylinder,
         "{cyln:64 caps:4 {icas:0 {attr:0 kdif:12}} {tcas:0 {attr:0 kdif:12}} {bcas:0 {attr:0 kdif:12}} {attr:0 "
         "kdif:12}}"},
        {ZiCone_New(&cone), sizeof cone, "{cone:0 caps:4 {bcas:0 {attr:0 kdif:12}}}"},
        {ZiTorus_New(&torus), sizeof torus, "tors:68"},
        {ZiEllipse_New(&ellipse), sizeof ellipse, "elps:44"},
        {ZiDisk_New(&disk), sizeof disk, "{disk:0 {attr:0 kdif:12}}"},
        {ZiEllipsoid_New(&ellipsoid), sizeof ellipsoid, "elpd:0"},
    };
    for (const Case &c : cases) {
        ASSERT_NE(Own(c.geometry), nullptr) << c.layout;
        EXPECT_EQ(Layout(Write({c.geometry}, kHost)), c.layout);
        for (Form form : kForms) {
            TVgObject read = RoundTrip(c.geometry, form);
            ASSERT_NE(read, nullptr) << c.layout << " " << FormName(form);
            /* the numbers byte for byte, the sets by their tags */
            const char *a = (const char *)ZiObject_PeekData(read), *b = (const char *)ZiObject_PeekData(c.geometry);
            const TVgObjectType type = ZiGeometry_GetType(read);
            // The number of leading bytes that hold only numbers: 44 for the ellipse, 36 + 16 = 52
            // for the disk, and frame, limits and caps for the others, with 4 bytes more for the
            // torus's ratio. Padding and pointers after them must stay out of the byte comparison.
            const size_t plain = type == kVgGeometryTypeEllipse ? 44
                                 : type == kVgGeometryTypeDisk  ? 52
                                 : type == kVgGeometryTypeTorus ? 72
                                                                : 68; /* the floats and the caps */
            EXPECT_EQ(std::memcmp(a, b, plain), 0) << c.layout << " " << FormName(form);
            // The sets start at the next multiple of 8, where the pointers are aligned: 44 becomes
            // 48, 52 becomes 56, 68 becomes 72 and 72 stays. Comparing tags allows for the read
            // sets being different objects with the same content.
            for (size_t at = (plain + 7) & ~(size_t)7; at + sizeof(TVgObject) <= c.size; at += sizeof(TVgObject))
                EXPECT_EQ(Tag(*(const TVgObject *)(a + at)), Tag(*(const TVgObject *)(b + at)))
                    << c.layout << " " << FormName(form) << " at " << at;
        }
    }
    std::string text = Text(Write({cases[3].geometry}, kText));
    EXPECT_NE(text.find("# major radius"), std::string::npos) << text;
    text = Text(Write({cases[0].geometry}, kText));
    EXPECT_NE(text.find("Top | Bottom | Interior"), std::string::npos) << text;
}

/* A binary file (in the host's order) of the version given, holding one
 * record of the type with the float fields given. */
Bytes QuadricFile(uint32_t version, uint32_t type, const std::vector<float> &fields) {
    // Appends a word with its lowest byte first, whatever the machine. This makes the file a
    // host-order one on a little-endian host.
    auto word = [](Bytes &b, uint32_t w) {
        for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(w >> (8 * i)));
    };
    Bytes b;
    /* the version is two 16-bit halves, major first */
    const uint32_t halves = (version & 0xFFFF) << 16 | version >> 16;
    for (uint32_t w : {(uint32_t)'VGSC', 16u, halves, 1u /* Stream */, 0u, 0u}) word(b, w);
    word(b, type);
    // The size is derived from the fields given, so a record without its limits is well formed in
    // itself. Only the version in the header tells the reader whether limits should follow.
    word(b, (uint32_t)fields.size() * 4);
    for (float f : fields) word(b, __builtin_bit_cast(uint32_t, f));
    return b;
}

TEST_F(QuadricRecordTest, VersionOneRecordsHaveNoLimitsAndReadAsTheDefaultLimits) {
    const std::vector<float> frame = {0, 0, 2, 0, 3, 0, 4, 0, 0, 1, 2, 3}; /* orientation, major, minor, origin */
    const std::vector<float> flat = {0, 3, 0, 4, 0, 0, 1, 2, 3}; /* major, minor, origin */
    std::vector<float> torus = frame;
    torus.push_back(0.25f); /* its ratio is there */
    struct Case {
        uint32_t type;
        std::vector<float> fields;
    } cases[] = {{'elpd', frame}, {'cyln', frame}, {'cone', frame}, {'tors', torus}, {'elps', flat}, {'disk', flat}};
    for (const Case &c : cases) {
        const std::string what(reinterpret_cast<const char *>(&c.type), 4);
        std::vector<TVgObject> read = Read(QuadricFile(0x10000, c.type, c.fields));
        ASSERT_EQ(read.size(), 1u) << what;
        const float *d = (const float *)ZiObject_PeekData(read[0]);
        /* the record's fields as read, then the limits 0, 1, 0, 1 */
        std::vector<float> got(d, d + c.fields.size() + (c.type == 'elps' ? 2 : 4));
        std::vector<float> want = c.fields;
        if (c.type == 'elpd' || c.type == 'cyln' || c.type == 'cone' || c.type == 'tors') {
            /* the data records begin with the origin */
            want = {c.fields[9], c.fields[10], c.fields[11], c.fields[0], c.fields[1], c.fields[2],
                    c.fields[3], c.fields[4],  c.fields[5],  c.fields[6], c.fields[7], c.fields[8]};
            if (c.type == 'tors') want.push_back(0.25f);
        } else {
            want = {c.fields[6], c.fields[7], c.fields[8], c.fields[0], c.fields[1],
                    c.fields[2], c.fields[3], c.fields[4], c.fields[5]};
        }
        for (float limit : c.type == 'elps' ? std::vector<float>{0, 1} : std::vector<float>{0, 1, 0, 1})
            want.push_back(limit);
        EXPECT_EQ(got, want) << what;
        /* a file of today's version holds the limits: without them the record is short */
        log->Clear();
        // The same fields under version 1.5 are read as an incomplete record and make nothing,
        // which shows that the defaults are tied to the old version and do not cover any record
        // that is short.
        EXPECT_TRUE(Read(QuadricFile(0x10005, c.type, c.fields)).empty()) << what;
        EXPECT_TRUE(log->HasError(kVgErrorReadFailed)) << what;
    }
}

TEST_F(QuadricRecordTest, CapRecordsOutsideTheirGeometriesAreRefused) {
    // Each row puts a cap record on a geometry that has no such part: a top on a cone, caps on a
    // box, a face on an ellipsoid.
    struct Case {
        const char *body, *text;
    } cases[] = {
        {"Container ( Cone ( ) Container ( TopCapAttributeSet ( ) AttributeSet ( ) ) )",
         "TopCapAttributeSet belong on cylinder"},
        {"Container ( Box ( ) Caps ( Top ) )", "Caps belong on cylinder, cone, torus, or ellipsoid."},
        {"Container ( Ellipsoid ( ) Container ( FaceCapAttributeSet ( ) AttributeSet ( ) ) )",
         "FaceCapAttributeSet belongs on cylinder or cone"},
    };
    for (const Case &c : cases) {
        log->Clear();
        Read(TextFile(c.body));
        EXPECT_TRUE(PostedError(kVgErrorMisplacedSubObject, c.text)) << c.body;
    }
    log->Clear();
    // The first cap record holds an object that is no set and then a set with tag 1, and the
    // second a set with tag 2. Both faults give only warnings, the torus is still made, and the
    // later set is the one it keeps.
    TVgObject torus =
        Read(TextFile("Container ( Torus ( ) Container ( InteriorCapAttributeSet ( ) PhongIllumination ( "
                      ") Container ( AttributeSet ( ) DiffuseColor ( 1 0 0 ) ) ) Container ( "
                      "InteriorCapAttributeSet ( ) Container ( AttributeSet ( ) DiffuseColor ( 2 0 0 ) ) ) )"))
            .at(0);
    EXPECT_TRUE(PostedWarning(kVgWarningReadFailed, "A CapAttributeSet has bad subobject"));
    EXPECT_TRUE(PostedWarning(kVgWarningReadFailed, "Duplicate CapAttributeSet"));
    EXPECT_EQ(Tag(((const TVgTorusData *)ZiObject_PeekData(torus))->interiorAttributeSet), "2");
}

}  // namespace
