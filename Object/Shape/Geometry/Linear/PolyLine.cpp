/*
 * The polyline: its class, its record (copied with new references,
 * duplicated with new attribute sets), submit, bounding points, attribute
 * sets of the whole, of each vertex and of each segment, and the
 * decomposition into lines that a polyline object caches as a bundle.
 */
#include "Object/Shape/Geometry/Linear/PolyLine.h"

#include "VgPick.h"

#include "IO/ObjectIO.h"
#include "Object/Renderer/BoundingRenderer.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/GeometryBundle.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/Line.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <string.h>

// Ties a chain of vertices to the generic geometry class machinery and breaks it into one line per
// segment. A decomposition request that comes with an object builds the lines once, keeps them as
// a bundle in the object's private slot and submits that bundle each time; a bare record has its
// lines submitted directly. The bundle is derived from the record, so it must be dropped when the
// record changes, which is why the kind table carries the delete routine. The length of the
// segment set array is not stored but worked out from the vertex count wherever it is needed.
TVgXObjectClass ZgPolyLineClass;

namespace {

// Four vertices make three segments. The test keeps an empty record from wrapping: 0 - 1 in
// uint32_t would be 4294967295.
uint32_t iNumSegments(const TVgPolyLineData *d) { return d->numVertices > 1 ? d->numVertices - 1 : 0; }

TVgStatus iSubmitBoundingPoints(TVgObject, const void *data, TVgObject view) {
    const TVgPolyLineData *record = (const TVgPolyLineData *)data;
    // The stride is that of a whole vertex, so the view steps from position to position over the
    // attribute set stored with each.
    return ZiView_AddBoundingPoints(view, record->numVertices, &record->vertices[0].point, sizeof(TVgVertex3D));
}

TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiPolyLine_GetDecomposition;
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iSubmitBoundingPoints;
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)ZiPolyLine_PickWindowPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiPolyLine_PickWindowRect;
        default: return NULL;
    }
}

const TVgGeometryKind<TVgPolyLineData> kKind = {
    .kindClass = {.objectClass = &ZgPolyLineClass,
                  .type = kVgGeometryTypePolyLine,
                  .name = "PolyLine",
                  .methods = iMethods,
                  .fileMethods = ZiGeometryIO_MetaHandler,
                  .instanceSize = sizeof(TVgPolyLinePrivate)},
    .check = ZiPolyLineData_CheckNew,
    .copy = ZiPolyLineData_Copy,
    .duplicate = ZiPolyLineData_Duplicate,
    .empty = ZiPolyLineData_Empty,
    .attributeSet = &TVgPolyLineData::polyLineAttributeSet,
    .deleteDecomposition = ZiPolyLine_DeleteDecomposition,
};

TVgPolyLinePrivate *iPrivate(TVgObject polyLine) {
    return (TVgPolyLinePrivate *)ZiGeometryRecord_Slot(kKind, polyLine);
}
// This is the object's own record, not a copy. A direct write through it does not drop the cached
// lines, so edits should go through the kind functions.
TVgPolyLineData *iData(TVgObject polyLine) { return iPrivate(polyLine)->data; }

/* Copy and duplicate differ only in how the parts are made. */
TVgStatus iRecord_Make(const TVgPolyLineData *src, TVgPolyLineData *dst, const TVgGeometryRecordMaker &make) {
    // Zeroed first so that a failure part way leaves the parts not yet made NULL, and the record
    // can still be emptied. The count is set before the arrays because emptying takes both array
    // lengths from it.
    memset(dst, 0, sizeof *dst);
    dst->numVertices = src->numVertices;
    if (make.vertexArray(src->vertices, src->numVertices, &dst->vertices) != kVgSuccess ||
        make.attributeSetArray(src->segmentAttributeSet, iNumSegments(src), &dst->segmentAttributeSet) != kVgSuccess ||
        make.attributeSet(src->polyLineAttributeSet, &dst->polyLineAttributeSet) != kVgSuccess) {
        // Gives back the parts made before the failure. The pointers end up NULL, but numVertices
        // keeps the source's count.
        ZiPolyLineData_Empty(dst);
        return kVgFailure;
    }
    return kVgSuccess;
}

/* The line of segment i, holding its own references. */
TVgStatus iLine_Fill(const TVgPolyLineData *d, uint32_t i, TVgLineData *line) {
    memset(line, 0, sizeof *line);
    // Takes vertices i and i + 1, so i must be less than the segment count. An inner vertex goes
    // into two lines: vertex 2 ends segment 1 and starts segment 2.
    if (ZiGeometry_CopyVertices(&d->vertices[i], line->vertices, 2) != kVgSuccess) return kVgFailure;
    // The whole array may be absent, and an entry of a present array may be NULL; both mean that
    // the segment has no set of its own.
    TVgObject segmentSet = d->segmentAttributeSet ? d->segmentAttributeSet[i] : NULL;
    if (ZiGeometry_CombineAttributeSets(d->polyLineAttributeSet, segmentSet, &line->lineAttributeSet) != kVgSuccess) {
        // The two vertices are already held here, so they are released before failing. The caller
        // therefore empties the line only after a successful fill.
        ZiLineData_Empty(line);
        return kVgFailure;
    }
    return kVgSuccess;
}

/* The line of segment i made an object and appended to the bundle. */
TVgStatus iLine_Add(TVgObject bundle, const TVgLineData *line) {
    TVgObject object = ZiLine_New(line);
    if (object == NULL) return kVgFailure;
    const TVgStatus added = ZiGeometryBundle_AddGeometry(bundle, object);
    // The reference made here is dropped whether or not the add succeeded, which is why the status
    // is saved first.
    ZiObject_Dispose(object);
    return added;
}

}  // namespace

ZmGeometryKind_DefineRecordFunctions(PolyLine, TVgPolyLineData, kKind);
ZmGeometryKind_DefineVertexFunctions(PolyLine, kKind, vertices);

extern "C" {

TVgBoolean ZiPolyLine_IsPolyLine(TVgObject object) { return ZiGeometryKind_Is(kKind.kindClass, object); }

/* At least two vertices, their array, and attribute sets throughout. */
TVgBoolean ZiPolyLineData_CheckNew(const TVgPolyLineData *d) {
    // Tested before anything else because numVertices - 1 is used below as the length of the
    // segment array and would wrap for a count of 0.
    if (d->numVertices < 2) {
        ZmError_Post(kVgErrorParameterOutOfRange, "polyLineData");
        return kVgFalse;
    }
    // The checks run in order and stop at the first refusal, so the vertices are not looked at
    // when their array is refused.
    return ZmGeometry_CheckRecordArray(d->vertices, "polyLineData->vertices") &&
                   ZiGeometry_CheckRecordVertices(d->vertices, d->numVertices, "polyLineData->vertices") &&
                   ZiGeometry_CheckRecordSets(d->segmentAttributeSet, d->numVertices - 1,
                                              "polyLineData->segmentAttributeSet") &&
                   ZiGeometry_CheckRecordSet(d->polyLineAttributeSet, "polyLineData->polyLineAttributeSet")
               ? kVgTrue
               : kVgFalse;
}

TVgStatus ZiPolyLine_EmptyData(TVgPolyLineData *polyLineData) { return ZiPolyLineData_Empty(polyLineData); }

TVgStatus ZiPolyLineData_Copy(const TVgPolyLineData *src, TVgPolyLineData *dst) {
    return iRecord_Make(src, dst, ZcGeometryRecordCopy);
}

TVgStatus ZiPolyLineData_Duplicate(const TVgPolyLineData *src, TVgPolyLineData *dst) {
    return iRecord_Make(src, dst, ZcGeometryRecordDuplicate);
}

TVgStatus ZiPolyLineData_Empty(TVgPolyLineData *polyLineData) {
    ZiGeometry_FreeVertexArray(&polyLineData->vertices, polyLineData->numVertices);
    // The length comes from numVertices, so the count must still be the one the arrays were made
    // with. Changing it before emptying would release too few or too many entries.
    ZiGeometry_FreeAttributeSetArray(&polyLineData->segmentAttributeSet, iNumSegments(polyLineData));
    if (polyLineData->polyLineAttributeSet) ZiObject_Dispose(polyLineData->polyLineAttributeSet);
    polyLineData->polyLineAttributeSet = NULL;
    return kVgSuccess;
}

/* Segment fields ------------------------------------------------------------------------------ */

TVgStatus ZiPolyLine_GetSegmentAttributeSet(TVgObject polyLine, uint32_t index, TVgObject *attributeSet) {
    return ZiGeometrySets_Get(iData(polyLine)->segmentAttributeSet, index, attributeSet);
}

TVgStatus ZiPolyLine_SetSegmentAttributeSet(TVgObject polyLine, uint32_t index, TVgObject attributeSet) {
    TVgPolyLineData *d = iData(polyLine);
    // The address of the array pointer is passed because a record without segment sets gets its
    // array here, with one entry per segment: three for four vertices.
    return ZiGeometryKind_SetArraySet(kKind, polyLine, &d->segmentAttributeSet, iNumSegments(d), index, attributeSet);
}

/* Decomposition ------------------------------------------------------------------------------ */

TVgStatus ZiPolyLine_MakeLines(const TVgPolyLineData *polyLineData, TVgBoolean asBundle, TVgObject *bundle,
                               TVgObject view) {
    const TVgPolyLineData *d = polyLineData;
    TVgObject made = NULL;
    // A bundle is made only when the lines are to be gathered; otherwise made stays NULL and each
    // line goes to the view.
    if (asBundle && (made = ZiGeometryBundle_New()) == NULL) return kVgFailure;
    for (uint32_t i = 0; i < iNumSegments(d); ++i) {
        TVgLineData line;
        TVgStatus status = iLine_Fill(d, i, &line);
        if (status == kVgSuccess) {
            status = asBundle ? iLine_Add(made, &line) : ZiLine_Submit(&line, view);
            // Releases this function's own references after both a good and a failed add or
            // submit; a failed fill has already cleaned up after itself.
            ZiLineData_Empty(&line);
        }
        if (status != kVgSuccess) {
            // Drops a partly filled bundle. Lines already submitted to the view are not taken
            // back.
            ZiGeometryBundle_Release(&made);
            return kVgFailure;
        }
    }
    // Written only once every line is in, so after a failure the caller's pointer is as it was.
    if (asBundle) *bundle = made;
    return kVgSuccess;
}

TVgStatus ZiPolyLine_GetDecomposition(TVgObject polyLine, const void *polyLineData, TVgObject view) {
    const TVgPolyLineData *d = (const TVgPolyLineData *)polyLineData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    // A record submitted without an object has nowhere to keep a bundle, so its lines are made
    // anew on each request.
    if (polyLine == NULL) return ZiPolyLine_MakeLines(d, kVgFalse, NULL, view);
    TVgPolyLinePrivate *p = iPrivate(polyLine);
    // Builds the lines only when none are cached. A failed build leaves the slot NULL, so the next
    // request tries again.
    if (p->decomposition == NULL && ZiPolyLine_MakeLines(d, kVgTrue, &p->decomposition, view) != kVgSuccess)
        return kVgFailure;
    return ZiGeometryBundle_Submit(p->decomposition, view);
}

TVgStatus ZiPolyLine_DeleteDecomposition(TVgObject polyLine) {
    // Takes the slot's address rather than its value, since ZiPolyLine_GetDecomposition decides by
    // a NULL slot whether to rebuild.
    ZiGeometryBundle_Release(&iPrivate(polyLine)->decomposition);
    return kVgSuccess;
}

}  // extern "C"
