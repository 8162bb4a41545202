/*
 * The tri-grid class and record: objects that own their record, the
 * methods the object model and the frame loops call (delete, duplicate,
 * peek, bounding points, attribute set, decomposition), the record's checks,
 * copies and release, and the edits of one vertex or facet. Edits change
 * the record in place and leave the object's edit index as it was.
 */
#include "Object/Shape/Geometry/Linear/TriGrid.h"

#include "VgErrors.h"
#include "VgPick.h"

#include "IO/ObjectIO.h"
#include "Object/Object.h"
#include "Object/Renderer/BoundingRenderer.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

// Ties the tri-grid's record to the code geometry kinds share, through the one descriptor kKind.
// Object access, the type test and the vertex and facet edits all go by kKind, while iMethods
// hands out the functions for drawing, bounding and picking, which take the record as an argument.
// No array length is stored: copying, emptying and facet edits work it out from numRows and
// numColumns, so these must not change while the arrays they describe are alive.
TVgXObjectClass ZgTriGridClass;

namespace {

// Declared ahead because kKind holds its address, while its body reaches the object through
// iPrivate, which needs kKind.
TVgStatus iDeleteDecomposition(TVgObject triGrid);

// Box and sphere share this one submission. The points are read in place from the vertex array,
// and the stride of a whole TVgVertex3D steps over the attribute sets between them.
TVgStatus iSubmitBoundingPoints(TVgObject, const void *data, TVgObject view) {
    const TVgTriGridData *d = (const TVgTriGridData *)data;
    return ZiView_AddBoundingPoints(view, ZiTriGrid_NumVertices(d), &d->vertices[0].point, sizeof(TVgVertex3D));
}

// Geometry methods and pick types are looked up in the same switch; a type not listed here answers
// NULL.
TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiTriGrid_GetDecomposition;
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iSubmitBoundingPoints;
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)ZiTriGrid_PickWindowPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiTriGrid_PickWindowRect;
        default: return NULL;
    }
}

const TVgGeometryKind<TVgTriGridData> kKind = {
    .kindClass = {.objectClass = &ZgTriGridClass,
                  .type = kVgGeometryTypeTriGrid,
                  .name = "TriGrid",
                  .methods = iMethods,
                  .fileMethods = ZiGeometryIO_MetaHandler,
                  .instanceSize = sizeof(TVgTriGridPrivate)},
    .check = ZiTriGridData_Validate,
    .copy = ZiTriGridData_Copy,
    .duplicate = ZiTriGridData_Duplicate,
    .empty = ZiTriGridData_Empty,
    .attributeSet = &TVgTriGridData::triGridAttributeSet,
    .deleteDecomposition = iDeleteDecomposition,
    .keepsEditIndex = true,
};

TVgTriGridData *iData(TVgObject triGrid) { return ZiGeometryRecord_Get(kKind, triGrid); }

// The cast relies on the object's private part being the TVgTriGridPrivate whose size kKind gives
// as instanceSize.
TVgTriGridPrivate *iPrivate(TVgObject triGrid) { return (TVgTriGridPrivate *)ZiGeometryRecord_Slot(kKind, triGrid); }

// Vertices lie row by row: in a grid of 3 rows and 4 columns, row 2, column 1 is entry 2 * 4 + 1 =
// 9. Nothing is range checked here, and the pointer leads into the object's own record, so writing
// through it edits the object.
TVgVertex3D *iVertex(TVgObject triGrid, uint32_t row, uint32_t column) {
    const TVgTriGridData *d = iData(triGrid);
    return &d->vertices[row * d->numColumns + column];
}

TVgStatus iDeleteDecomposition(TVgObject triGrid) {
    TVgTriGridPrivate *p = iPrivate(triGrid);
    if (p->decomposition) ZiObject_Dispose(p->decomposition);
    p->decomposition = NULL;
    return kVgSuccess;
}

enum class Mode { Copy, Duplicate };

// Whatever dst held is overwritten without being released, so it must own nothing on entry. The
// mode only picks the helper at each step; order and clean-up are the same for both.
TVgStatus iCopy(const TVgTriGridData *src, TVgTriGridData *dst, Mode mode) {
    // Pointers of steps not reached stay NULL, which is what lets ZiTriGridData_Empty clean up
    // after a failure at any step.
    memset(dst, 0, sizeof *dst);
    // The dimensions go in before any array, since ZiTriGridData_Empty derives the array lengths
    // from them.
    dst->numRows = src->numRows;
    dst->numColumns = src->numColumns;
    const uint32_t numVertices = ZiTriGrid_NumVertices(src), numFacets = ZiTriGrid_NumTriangles(src);
    bool done =
        (dst->vertices = (TVgVertex3D *)ZiGeometry_NewArray(numVertices, sizeof(TVgVertex3D), kVgTrue)) != NULL &&
        (mode == Mode::Copy ? ZiGeometry_CopyVertices(src->vertices, dst->vertices, numVertices)
                            : ZiGeometry_DuplicateVertices(src->vertices, dst->vertices, numVertices)) == kVgSuccess;
    // Facet sets are optional: without them in the source, the destination's array stays NULL.
    if (done && src->facetAttributeSet)
        done = (dst->facetAttributeSet = (TVgObject *)ZiGeometry_NewArray(numFacets, sizeof(TVgObject), kVgTrue)) !=
                   NULL &&
               (mode == Mode::Copy
                    ? ZiGeometry_CopyAttributeSets(src->facetAttributeSet, dst->facetAttributeSet, numFacets)
                    : ZiGeometry_DuplicateAttributeSets(src->facetAttributeSet, dst->facetAttributeSet, numFacets)) ==
                   kVgSuccess;
    if (done)
        done = (mode == Mode::Copy ? ZiGeometry_CopySharedReference(src->triGridAttributeSet, &dst->triGridAttributeSet)
                                   : ZiGeometry_DuplicateSharedObject(src->triGridAttributeSet,
                                                                      &dst->triGridAttributeSet)) == kVgSuccess;
    if (done) return kVgSuccess;
    ZiTriGridData_Empty(dst);
    return kVgFailure;
}

}  // namespace

ZmGeometryKind_DefineRecordFunctions(TriGrid, TVgTriGridData, kKind);

extern "C" {

TVgBoolean ZiTriGrid_IsTriGrid(TVgObject object) { return ZiGeometryKind_Is(kKind.kindClass, object); }

TVgTriGridData *ZiTriGrid_Peek(TVgObject triGrid) { return iData(triGrid); }

uint32_t ZiTriGrid_NumVertices(const TVgTriGridData *d) { return d->numRows * d->numColumns; }

// Two triangles for each of the (rows - 1) * (columns - 1) cells: 3 x 4 gives 2 * 2 * 3 = 12. A
// dimension of 0 would wrap around, so the record must have passed the size check.
uint32_t ZiTriGrid_NumTriangles(const TVgTriGridData *d) { return 2 * (d->numRows - 1) * (d->numColumns - 1); }

// The sum of R(C - 1) sides along rows, (R - 1)C along columns and (R - 1)(C - 1) diagonals: 3 x 4
// gives 9 + 8 + 6 = 23. 3RC may pass 32 bits on the way, but unsigned wrap-around still leaves the
// right result when the final count fits.
uint32_t ZiTriGrid_NumEdges(const TVgTriGridData *d) {
    return 3 * d->numRows * d->numColumns - 2 * d->numRows - 2 * d->numColumns + 1;
}

TVgBoolean ZiTriGridData_Validate(const TVgTriGridData *d) {
    // Tested first because the counts below subtract 1 from each dimension. Facet sets and the
    // grid's own set may be absent, so neither is checked.
    if (d->numRows < 2 || d->numColumns < 2) {
        ZmError_Post(kVgErrorParameterOutOfRange, "triGrids must be at least 2x2.");
        return kVgFalse;
    }
    /* The counts the grid's arrays and decompositions are made for. */
    const uint64_t R = d->numRows, C = d->numColumns;
    // R * C cannot overflow 64 bits, and once it is known to fit in 32 the other products cannot
    // either. The edge count is the tightest limit on large grids: 40000 x 40000 has 1,600,000,000
    // vertices and 3,199,840,002 triangles, which fit, but 4,799,840,001 edges, so it is refused.
    if (R * C > UINT32_MAX || 2 * (R - 1) * (C - 1) > UINT32_MAX || 3 * R * C - 2 * R - 2 * C + 1 > UINT32_MAX) {
        ZmError_Post(kVgErrorParameterOutOfRange, "triGrid too large.");
        return kVgFalse;
    }
    if (d->vertices == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "triGridData->vertices");
        return kVgFalse;
    }
    return kVgTrue;
}

TVgStatus ZiTriGridData_Copy(const TVgTriGridData *src, TVgTriGridData *dst) { return iCopy(src, dst, Mode::Copy); }

TVgStatus ZiTriGridData_Duplicate(const TVgTriGridData *src, TVgTriGridData *dst) {
    return iCopy(src, dst, Mode::Duplicate);
}

// Frees what the record points to, not the record itself, and leaves the dimensions in place. Each
// array's contents are released before its memory, and the cleared pointers make a second call do
// nothing.
TVgStatus ZiTriGridData_Empty(TVgTriGridData *d) {
    if (d->vertices) {
        ZiGeometry_EmptyVertices(d->vertices, ZiTriGrid_NumVertices(d));
        ZiMemory_Free(d->vertices);
    }
    if (d->facetAttributeSet) {
        ZiGeometry_DisposeAttributeSets(d->facetAttributeSet, ZiTriGrid_NumTriangles(d));
        ZiMemory_Free(d->facetAttributeSet);
    }
    if (d->triGridAttributeSet) ZiObject_Dispose(d->triGridAttributeSet);
    d->vertices = NULL;
    d->facetAttributeSet = NULL;
    d->triGridAttributeSet = NULL;
    return kVgSuccess;
}

/* One vertex or facet ---------------------------------------------------------------------------- */

TVgStatus ZiTriGrid_GetVertexPosition(TVgObject triGrid, uint32_t row, uint32_t column, TVgPoint3D *position) {
    return ZiGeometryVertex_GetPosition(iVertex(triGrid, row, column), position);
}

TVgStatus ZiTriGrid_SetVertexPosition(TVgObject triGrid, uint32_t row, uint32_t column, const TVgPoint3D *position) {
    return ZiGeometryKind_SetVertexPosition(kKind, triGrid, iVertex(triGrid, row, column), position);
}

TVgStatus ZiTriGrid_GetVertexAttributeSet(TVgObject triGrid, uint32_t row, uint32_t column, TVgObject *attributeSet) {
    return ZiGeometryVertex_GetAttributeSet(iVertex(triGrid, row, column), attributeSet);
}

TVgStatus ZiTriGrid_SetVertexAttributeSet(TVgObject triGrid, uint32_t row, uint32_t column, TVgObject attributeSet) {
    return ZiGeometryKind_SetVertexAttributeSet(kKind, triGrid, iVertex(triGrid, row, column), attributeSet);
}

// faceIndex counts triangles, not cells, in the order of ZiTriGrid_WalkCells: cell (r, c) owns 2 *
// (r * (C - 1) + c) and the next one. In a 3 x 4 grid, cell (1, 2) has facets 10 and 11.
TVgStatus ZiTriGrid_GetFacetAttributeSet(TVgObject triGrid, uint32_t faceIndex, TVgObject *attributeSet) {
    return ZiGeometrySets_Get(iData(triGrid)->facetAttributeSet, faceIndex, attributeSet);
}

TVgStatus ZiTriGrid_SetFacetAttributeSet(TVgObject triGrid, uint32_t faceIndex, TVgObject attributeSet) {
    TVgTriGridData *d = iData(triGrid);
    // The array's address is passed, not its value, so that an array made on the first set lands
    // in the record; the triangle count gives its length.
    return ZiGeometryKind_SetArraySet(kKind, triGrid, &d->facetAttributeSet, ZiTriGrid_NumTriangles(d), faceIndex,
                                      attributeSet);
}

}  // extern "C"
