/*
 * File methods of the geometries with vertex lists and of the point and
 * the box: the records (points only, 12 bytes a vertex), the attribute set
 * lists and attribute sets that follow them, the readers that build each
 * kind through its constructor, and the registration of the file-only
 * classes the geometry records use.
 */
#include "IO/AttributeSetListIO.h"
#include "IO/ObjectIO.h"

#include "IO/Primitives.h"
#include "IO/ReadState.h"
#include "IO/RecordFields.h"
#include "IO/Text.h"
#include "IO/Label.h"
#include "Object/ObjectHierarchy.h"
#include "Object/Shape/Geometry/Linear/Box.h"
#include "Object/Shape/Geometry/Linear/GeneralPolygon.h"
#include "Object/Shape/Geometry/Linear/Line.h"
#include "Object/Shape/Geometry/Linear/Point.h"
#include "Object/Shape/Geometry/Linear/PolyLine.h"
#include "Object/Shape/Geometry/Linear/Polygon.h"
#include "Object/Shape/Geometry/Linear/TriGrid.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <stddef.h>
#include <string.h>

namespace {

// Writes each geometry as counts and bare points and builds it again from them.
// ZiGeometryIO_MetaHandler hands out the methods for a kind: the traverse method declares the size
// of the record and then submits the attribute sets that are present, the write method puts out
// the fields, and the read method fills a temporary structure and calls the constructor without
// any attribute sets. The declared size and the written fields have to agree, so a change to one
// needs the same change in the other and in the reader. The shape hint class must be registered
// before a general polygon with a hint is traversed.
TVgStatus iSubmitSet(TVgObject set, TVgObject view) {
    return set ? ZiView_SubmitWriteObject(view, set) : (TVgStatus)kVgSuccess;
}

// Sizes arrive in 64 bits so that the limit can be tested before they are cut to 32. A polygon of
// 357913941 vertices needs 4 + 12 * 357913941 = 4294967296 bytes, which would become 0 in 32 bits;
// here it is refused.
TVgStatus iDeclare(uint64_t size, const void *data, TVgObject view) {
    if (size > 0xFFFFFFF0u) return kVgFailure;
    return ZiView_SubmitWriteData(view, (uint32_t)size, (void *)data, NULL);
}

/* A count of vertices the record cannot hold is refused before anything is
 * allocated. */
TVgVertex3D *iVertices_New(uint64_t count, TVgObject file) {
    // A point is three 32-bit floats, hence 12 bytes and 3 values a vertex: 5 vertices need 60
    // bytes and 15 values. The memory is not cleared here, and the caller frees it.
    if (!ZiRecord_CanHold(file, count * 12, count * 3)) return NULL;
    return (TVgVertex3D *)ZiMemory_Allocate((uint32_t)(count * sizeof(TVgVertex3D)));
}

/* Point ------------------------------------------------------------------------------------------- */

TVgStatus iPoint_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgPointData *d = (const TVgPointData *)data;
    if (iDeclare(12, d, view) != kVgSuccess) return kVgFailure;
    return iSubmitSet(d->pointAttributeSet, view);
}
TVgStatus iPoint_Write(const void *data, TVgObject file) {
    return ZiPoint3D_Write(&((const TVgPointData *)data)->point, file);
}
TVgObject iPoint_Read(TVgObject file) {
    TVgPointData d = {};
    if (ZiPoint3D_Read(&d.point, file) != kVgSuccess) return NULL;
    return ZiPoint_New(&d);
}

/* Line and triangle ----------------------------------------------------------------------------- */

template <typename Record, uint32_t N, TVgObject Record::*Set, TVgObject (*New)(const Record *)>
struct TFixedVertices {
    // N fixes the vertex count, so no count is stored: a line takes 24 bytes and a triangle 36.
    // The sets of the vertices go before the set of the whole geometry.
    static TVgStatus Traverse(TVgObject, const void *data, TVgObject view) {
        const Record *d = (const Record *)data;
        if (iDeclare(12 * N, d, view) != kVgSuccess ||
            ZiVertexAttributeSetList_Submit(N, d->vertices, view) != kVgSuccess)
            return kVgFailure;
        return iSubmitSet(d->*Set, view);
    }
    static TVgStatus Write(const void *data, TVgObject file) {
        return ZiVertices_Write(N, ((const Record *)data)->vertices, file);
    }
    static TVgObject Read(TVgObject file) {
        Record d;
        memset(&d, 0, sizeof d);
        if (ZiVertices_Read(N, d.vertices, file) != kVgSuccess) return NULL;
        return New(&d);
    }
};

typedef TFixedVertices<TVgLineData, 2, &TVgLineData::lineAttributeSet, ZiLine_New> TLine;
typedef TFixedVertices<TVgTriangleData, 3, &TVgTriangleData::triangleAttributeSet, ZiTriangle_New> TTriangle;

/* Polygon and polyline ---------------------------------------------------------------------------- */

TVgStatus iCounted_Write(uint32_t count, const TVgVertex3D *vertices, TVgObject file) {
    return ZiUns32_Write(count, file) == kVgSuccess ? ZiVertices_Write(count, vertices, file) : (TVgStatus)kVgFailure;
}

/* The vertices of a polygon or polyline record, or NULL after the post. */
TVgVertex3D *iCounted_Read(uint32_t *count, const char *degenerate, TVgObject file) {
    if (ZiUns32_Read(count, file) != kVgSuccess) return NULL;
    // Two vertices are the least accepted for polygons and contours as well as for polylines. The
    // count is already stored for the caller, but only a result other than NULL makes it usable.
    if (*count < 2) {
        ZmError_Post(kVgErrorInconsistentFileData, degenerate);
        return NULL;
    }
    TVgVertex3D *vertices = iVertices_New(*count, file);
    if (vertices && ZiVertices_Read(*count, vertices, file) != kVgSuccess) {
        ZiMemory_Free(vertices);
        return NULL;
    }
    return vertices;
}

TVgStatus iPolygon_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgPolygonData *d = (const TVgPolygonData *)data;
    // The cast comes before the multiplication to keep it in 64 bits. Three vertices give 4 + 36 =
    // 40 bytes.
    if (iDeclare(4 + 12 * (uint64_t)d->numVertices, d, view) != kVgSuccess ||
        ZiVertexAttributeSetList_Submit(d->numVertices, d->vertices, view) != kVgSuccess)
        return kVgFailure;
    return iSubmitSet(d->polygonAttributeSet, view);
}
TVgStatus iPolygon_Write(const void *data, TVgObject file) {
    const TVgPolygonData *d = (const TVgPolygonData *)data;
    return iCounted_Write(d->numVertices, d->vertices, file);
}
TVgObject iPolygon_Read(TVgObject file) {
    TVgPolygonData d = {};
    d.vertices = iCounted_Read(&d.numVertices, "Degenerate Polygon", file);
    if (d.vertices == NULL) return NULL;
    // The array is freed right after the constructor, whether it succeeded or not, so the polygon
    // cannot go on using it and needs its own copy of the points.
    TVgObject polygon = ZiPolygon_New(&d);
    ZiMemory_Free(d.vertices);
    return polygon;
}

TVgStatus iPolyLine_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgPolyLineData *d = (const TVgPolyLineData *)data;
    if (iDeclare(4 + 12 * (uint64_t)d->numVertices, d, view) != kVgSuccess ||
        ZiVertexAttributeSetList_Submit(d->numVertices, d->vertices, view) != kVgSuccess)
        return kVgFailure;
    // An open line has one segment fewer than vertices: 5 vertices make 4 segments. The segment
    // sets follow the vertex sets and precede the set of the whole line.
    if (d->segmentAttributeSet &&
        ZiGeometryAttributeSetList_Submit(d->numVertices - 1, d->segmentAttributeSet, view) != kVgSuccess)
        return kVgFailure;
    return iSubmitSet(d->polyLineAttributeSet, view);
}
TVgStatus iPolyLine_Write(const void *data, TVgObject file) {
    const TVgPolyLineData *d = (const TVgPolyLineData *)data;
    return iCounted_Write(d->numVertices, d->vertices, file);
}
TVgObject iPolyLine_Read(TVgObject file) {
    TVgPolyLineData d = {};
    d.vertices = iCounted_Read(&d.numVertices, "Degenerate PolyLine", file);
    if (d.vertices == NULL) return NULL;
    TVgObject polyLine = ZiPolyLine_New(&d);
    ZiMemory_Free(d.vertices);
    return polyLine;
}

/* General polygon --------------------------------------------------------------------------------- */

enum : uint32_t { kShapeHintLabels = 11 };
enum : TVgObjectType { kShapeHintType = 'gplh' };

TVgXObjectClass gShapeHintClass;

/* The hint travels as the data word itself, and only when it is not
 * Complex. */
TVgStatus iShapeHint_Write(const void *data, TVgObject file) {
    // data is no address here: iGeneralPolygon_Traverse put the hint's value into the pointer, and
    // this takes it out again, so it must not be dereferenced.
    return ZiEnum_Write(kShapeHintLabels, (uint32_t)(uintptr_t)data, file);
}

// Changes the geometry the hint belongs to and makes no object. Without a hint in the file, the
// polygon is built from the zero in iGeneralPolygon_Read's empty structure, which the label list
// calls Complex.
TVgStatus iShapeHint_ReadData(TVgObject geometry, TVgObject file) {
    if (!ZiGeneralPolygon_IsGeneralPolygon(geometry)) {
        ZmError_Post(kVgErrorMisplacedSubObject, "GeneralPolygonHint");
        return kVgFailure;
    }
    uint32_t hint = 0;
    if (ZiEnum_Read(kShapeHintLabels, &hint, file) != kVgSuccess) return kVgFailure;
    return ZiGeneralPolygon_SetShapeHint(geometry, (TVgGeneralPolygonShapeHint)hint);
}

// No traverse method is given, as iGeneralPolygon_Traverse submits the hint's data and size
// itself. Reading goes through the read-data method because a hint has meaning only inside its
// polygon.
TVgXFunctionPointer iShapeHint_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)iShapeHint_ReadData;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iShapeHint_Write;
        default: return NULL;
    }
}

TVgStatus iGeneralPolygon_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgGeneralPolygonData *d = (const TVgGeneralPolygonData *)data;
    // Four bytes for the number of contours, then a count and points for each: contours of 3 and 4
    // vertices give 4 + 40 + 52 = 96.
    uint64_t size = 4;
    for (uint32_t c = 0; c < d->numContours; ++c) size += 4 + 12 * (uint64_t)d->contours[c].numVertices;
    if (iDeclare(size, d, view) != kVgSuccess) return kVgFailure;
    if (d->shapeHint != kVgGeneralPolygonShapeHintComplex &&
        ZiView_SubmitSubObjectData(view, gShapeHintClass, 4, (void *)(uintptr_t)d->shapeHint, NULL) != kVgSuccess)
        return kVgFailure;
    if (ZiGeneralPolygonIO_SubmitVertexAttributeSets(d, view) != kVgSuccess) return kVgFailure;
    return iSubmitSet(d->generalPolygonAttributeSet, view);
}

TVgStatus iGeneralPolygon_Write(const void *data, TVgObject file) {
    const TVgGeneralPolygonData *d = (const TVgGeneralPolygonData *)data;
    if (ZiUns32_Write(d->numContours, file) != kVgSuccess || ZiComment_Write("nContours", file) != kVgSuccess)
        return kVgFailure;
    for (uint32_t c = 0; c < d->numContours; ++c)
        if (iCounted_Write(d->contours[c].numVertices, d->contours[c].vertices, file) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

TVgObject iGeneralPolygon_Read(TVgObject file) {
    TVgGeneralPolygonData d = {};
    if (ZiUns32_Read(&d.numContours, file) != kVgSuccess) return NULL;
    if (d.numContours == 0) {
        ZmError_Post(kVgErrorInconsistentFileData, "GeneralPolygon has no contours");
        return NULL;
    }
    /* a contour takes two vertices at least */
    if (!ZiRecord_CanHold(file, (uint64_t)d.numContours * 28, (uint64_t)d.numContours * 7)) return NULL;
    // The test before this asks for the least the contours can take, 4 + 2 * 12 = 28 bytes or 1 +
    // 2 * 3 = 7 values each, so a count too large for the record fails before the array is
    // allocated.
    d.contours = (TVgGeneralPolygonContourData *)ZiMemory_Allocate(d.numContours *
                                                                   (uint32_t)sizeof(TVgGeneralPolygonContourData));
    if (d.contours == NULL) return NULL;
    memset(d.contours, 0, d.numContours * sizeof(TVgGeneralPolygonContourData));
    TVgObject polygon = NULL;
    // Counts the contours that own an array. If the second of three fails, read stays 1: no
    // polygon is built and only the first array is freed.
    uint32_t read = 0;
    for (; read < d.numContours; ++read) {
        TVgGeneralPolygonContourData &c = d.contours[read];
        c.vertices = iCounted_Read(&c.numVertices, "Degenerate Polygon", file);
        if (c.vertices == NULL) break;
    }
    if (read == d.numContours) polygon = ZiGeneralPolygon_New(&d);
    for (uint32_t c = 0; c < read; ++c) ZiMemory_Free(d.contours[c].vertices);
    ZiMemory_Free(d.contours);
    return polygon;
}

/* Tri-grid ----------------------------------------------------------------------------------------- */

TVgStatus iTriGrid_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgTriGridData *d = (const TVgTriGridData *)data;
    // A grid of 3 by 4 has 12 vertices and takes 8 + 144 = 152 bytes. The test for 32 bits comes
    // before the size is worked out, so neither 12 * count nor the cast below can lose bits.
    uint64_t count = (uint64_t)d->numRows * d->numColumns;
    if (count > 0xFFFFFFFFu || iDeclare(8 + 12 * count, d, view) != kVgSuccess ||
        ZiVertexAttributeSetList_Submit((uint32_t)count, d->vertices, view) != kVgSuccess)
        return kVgFailure;
    // Each cell of the grid counts as two facets: 3 by 4 vertices make 2 * 3 cells and so 12
    // facets.
    if (d->facetAttributeSet && ZiFaceAttributeSetList_Submit(2 * (d->numRows - 1) * (d->numColumns - 1),
                                                              d->facetAttributeSet, view) != kVgSuccess)
        return kVgFailure;
    return iSubmitSet(d->triGridAttributeSet, view);
}
TVgStatus iTriGrid_Write(const void *data, TVgObject file) {
    const TVgTriGridData *d = (const TVgTriGridData *)data;
    if (ZiUns32_Write(d->numRows, file) != kVgSuccess || ZiUns32_Write(d->numColumns, file) != kVgSuccess ||
        ZiComment_Write("nRows nColumns", file) != kVgSuccess)
        return kVgFailure;
    return ZiVertices_Write(d->numRows * d->numColumns, d->vertices, file);
}
TVgObject iTriGrid_Read(TVgObject file) {
    TVgTriGridData d = {};
    if (ZiUns32_Read(&d.numRows, file) != kVgSuccess || ZiUns32_Read(&d.numColumns, file) != kVgSuccess) return NULL;
    if (d.numRows < 2 || d.numColumns < 2) {
        ZmError_Post(kVgErrorInconsistentFileData, "Degenerate TriGrid");
        return NULL;
    }
    // Widened before multiplying: 65536 by 65536 would be 0 in 32 bits and look like an empty
    // grid, while in 64 bits it is 4294967296 and is measured against the record.
    uint64_t count = (uint64_t)d.numRows * d.numColumns;
    d.vertices = iVertices_New(count, file);
    if (d.vertices == NULL) return NULL;
    TVgObject triGrid = ZiVertices_Read((uint32_t)count, d.vertices, file) == kVgSuccess ? ZiTriGrid_New(&d) : NULL;
    ZiMemory_Free(d.vertices);
    return triGrid;
}

/* Box ------------------------------------------------------------------------------------------------ */

const TVgRecordField kBoxFields[] = {{ZcRecordField_Vector3D, offsetof(TVgBoxData, orientation), "orientation", 0},
                                     {ZcRecordField_Vector3D, offsetof(TVgBoxData, majorAxis), "majorAxis", 0},
                                     {ZcRecordField_Vector3D, offsetof(TVgBoxData, minorAxis), "minorAxis", 0},
                                     {ZcRecordField_Point3D, offsetof(TVgBoxData, origin), "origin", 0}};
// The box at the origin with unit vectors along the axes. It is both what iBox_IsDefault compares
// with and what iBox_Read starts from, so changing it changes the meaning of boxes already stored
// without data.
const TVgBoxData kDefaultBox = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, NULL, NULL};

// Walks twelve floats from origin.x, so the origin and the three vectors must lie next to each
// other in TVgBoxData, with the origin first. The comparison is exact: a box that differs in the
// last digit declares its full size.
bool iBox_IsDefault(const TVgBoxData &d) {
    const float *a = &d.origin.x, *b = &kDefaultBox.origin.x;
    for (int i = 0; i < 12; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

TVgStatus iBox_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgBoxData *d = (const TVgBoxData *)data;
    // A default box declares no data at all; its attribute sets are still submitted.
    if (iDeclare(iBox_IsDefault(*d) ? 0 : ZmRecordFields_Size(kBoxFields), d, view) != kVgSuccess) return kVgFailure;
    if (d->faceAttributeSet && ZiFaceAttributeSetList_Submit(6, d->faceAttributeSet, view) != kVgSuccess)
        return kVgFailure;
    return iSubmitSet(d->boxAttributeSet, view);
}
TVgStatus iBox_Write(const void *data, TVgObject file) { return ZmRecordFields_Write(kBoxFields, data, file); }
TVgObject iBox_Read(TVgObject file) {
    TVgBoxData d = kDefaultBox;
    /* a record without data is a box at the defaults */
    if (ZiFile_IsEndOfData(file) == kVgFalse && ZmRecordFields_Read(kBoxFields, &d, file) != kVgSuccess) return NULL;
    return ZiBox_New(&d);
}

}  // namespace

extern "C" {

/* The points of the vertices as one array; every vertex starts without
 * an attribute set, those after a failure included. */
const TVgValueLayout kVertexPoints = ZmValueLayout<TVgVertex3D>(ZcValueType_Float32, 3, 0);

TVgStatus ZiVertices_Read(uint32_t count, TVgVertex3D *vertices, TVgObject file) {
    // Done before reading because iVertices_New does not clear its memory, and a constructor could
    // otherwise meet stray set pointers.
    for (uint32_t i = 0; i < count; ++i) vertices[i].attributeSet = NULL;
    return ZiValues_Read(vertices, count, &kVertexPoints, file);
}

TVgStatus ZiVertices_Write(uint32_t count, const TVgVertex3D *vertices, TVgObject file) {
    return ZiValues_Write(vertices, count, &kVertexPoints, file);
}

// Triangle meshes, polyhedra and markers are passed on to their own handlers, and both marker
// kinds share one, which is told the kind. An unknown kind gives NULL, meaning no methods.
TVgXFunctionPointer ZiGeometryIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType) {
    switch (kind) {
        case kVgGeometryTypePoint: return ZiObjectIO_Methods(methodType, iPoint_Read, iPoint_Traverse, iPoint_Write);
        case kVgGeometryTypeLine: return ZiObjectIO_Methods(methodType, TLine::Read, TLine::Traverse, TLine::Write);
        case kVgGeometryTypeTriangle:
            return ZiObjectIO_Methods(methodType, TTriangle::Read, TTriangle::Traverse, TTriangle::Write);
        case kVgGeometryTypePolygon:
            return ZiObjectIO_Methods(methodType, iPolygon_Read, iPolygon_Traverse, iPolygon_Write);
        case kVgGeometryTypePolyLine:
            return ZiObjectIO_Methods(methodType, iPolyLine_Read, iPolyLine_Traverse, iPolyLine_Write);
        case kVgGeometryTypeTriGrid:
            return ZiObjectIO_Methods(methodType, iTriGrid_Read, iTriGrid_Traverse, iTriGrid_Write);
        case kVgGeometryTypeGeneralPolygon:
            return ZiObjectIO_Methods(methodType, iGeneralPolygon_Read, iGeneralPolygon_Traverse,
                                      iGeneralPolygon_Write);
        case kVgGeometryTypeBox: return ZiObjectIO_Methods(methodType, iBox_Read, iBox_Traverse, iBox_Write);
        case kVgGeometryTypeTriMesh: return ZiTriMeshIO_MetaHandler(methodType);
        case kVgGeometryTypePolyhedron: return ZiPolyhedronIO_MetaHandler(methodType);
        case kVgGeometryTypeMarker:
        case kVgGeometryTypePixmapMarker: return ZiMarkerIO_MetaHandler(kind, methodType);
        default: return NULL;
    }
}

TVgStatus ZiGeneralPolygonHint_RegisterClass(void) {
    static const TVgLabelEntry hints[] = {{"Convex", 2}, {"Concave", 1}, {"Complex", 0}};
    // The labels come first, as reading and writing the hint both name this list. A failure in
    // either step is returned and ends the registration sequence in
    // ZiMetafileData_RegisterClasses.
    if (ZmLabel_RegisterList(kShapeHintLabels, hints) != kVgSuccess) return kVgFailure;
    gShapeHintClass = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeMetafileData, kShapeHintType,
                                                            "GeneralPolygonHint", iShapeHint_MetaHandler, NULL, 0, 0);
    return gShapeHintClass ? kVgSuccess : kVgFailure;
}

}  // extern "C"
