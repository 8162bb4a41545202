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
#include "Object/Shape/Geometry/GeometryBundle.h"
#include "Object/Shape/Geometry/GeometryRecord.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/Line.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <string.h>

TVgXObjectClass ZgPolyLineClass;

namespace {

void iClear(TVgPolyLineData *record) { memset(record, 0, sizeof *record); }

const TVgRecordKind<TVgPolyLineData> kKind = {&ZgPolyLineClass,
                                              sizeof(TVgPolyLinePrivate),
                                              ZiPolyLineData_Copy,
                                              ZiPolyLineData_Duplicate,
                                              ZiPolyLineData_Empty,
                                              iClear,
                                              "PolyLine"};
using Methods = TVgRecordMethods<TVgPolyLineData, kKind>;

TVgPolyLinePrivate *iPrivate(TVgObject polyLine) {
    return (TVgPolyLinePrivate *)((char *)polyLine + ZgPolyLineClass->instanceOffset);
}
TVgPolyLineData *iData(TVgObject polyLine) { return iPrivate(polyLine)->data; }

uint32_t iNumSegments(const TVgPolyLineData *d) { return d->numVertices > 1 ? d->numVertices - 1 : 0; }

/* An edit: the cached lines no longer stand for the polyline. */
TVgStatus iEdited(TVgObject polyLine) {
    ZiPolyLine_DeleteDecomposition(polyLine);
    ZiShared_Edited(polyLine);
    return kVgSuccess;
}

/* Copy and duplicate differ only in how the parts are made. */
TVgStatus iRecord_Make(const TVgPolyLineData *src, TVgPolyLineData *dst, const TVgGeometryRecordMaker &make) {
    iClear(dst);
    dst->numVertices = src->numVertices;
    if (make.vertexArray(src->vertices, src->numVertices, &dst->vertices) != kVgSuccess ||
        make.attributeSetArray(src->segmentAttributeSet, iNumSegments(src), &dst->segmentAttributeSet) != kVgSuccess ||
        make.attributeSet(src->polyLineAttributeSet, &dst->polyLineAttributeSet) != kVgSuccess) {
        ZiPolyLineData_Empty(dst);
        return kVgFailure;
    }
    return kVgSuccess;
}

/* Methods of the class -------------------------------------------------------------- */

void iDelete(TVgObject polyLine, void *) {
    ZiGeometryRecord_Delete(kKind, polyLine);
    ZiPolyLine_DeleteDecomposition(polyLine);
}

TVgStatus iSubmitBoundingPoints(TVgObject, const void *data, TVgObject view) {
    const TVgPolyLineData *record = (const TVgPolyLineData *)data;
    return ZiView_AddBoundingPoints(view, record->numVertices, &record->vertices[0].point, sizeof(TVgVertex3D));
}

TVgStatus iGetAttributeSet(TVgObject polyLine, TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(iData(polyLine)->polyLineAttributeSet, attributeSet);
}

TVgStatus iSetAttributeSet(TVgObject polyLine, TVgObject attributeSet) {
    if (ZiGeometry_ReplaceAttributeSet(&iData(polyLine)->polyLineAttributeSet, attributeSet) != kVgSuccess)
        return kVgFailure;
    return iEdited(polyLine);
}

/* The line of segment i, holding its own references. */
TVgStatus iLine_Fill(const TVgPolyLineData *d, uint32_t i, TVgLineData *line) {
    memset(line, 0, sizeof *line);
    if (ZiGeometry_CopyVertices(&d->vertices[i], line->vertices, 2) != kVgSuccess) return kVgFailure;
    TVgObject segmentSet = d->segmentAttributeSet ? d->segmentAttributeSet[i] : NULL;
    if (ZiGeometry_CombineAttributeSets(d->polyLineAttributeSet, segmentSet, &line->lineAttributeSet) != kVgSuccess) {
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
    ZiObject_Dispose(object);
    return added;
}

}  // namespace

extern "C" {

/* The class ----------------------------------------------------------------------------- */

TVgXFunctionPointer ZiPolyLine_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iDelete;
        case kVgXMethodTypeObjectCopy: return (TVgXFunctionPointer)Methods::Duplicate;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)Methods::Peek;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiPolyLine_GetDecomposition;
        case kVgXMethodTypeGeometryDeleteDecomposition: return (TVgXFunctionPointer)ZiPolyLine_DeleteDecomposition;
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iSubmitBoundingPoints;
        case kVgXMethodTypeGeometryGetAttributeSet: return (TVgXFunctionPointer)iGetAttributeSet;
        case kVgXMethodTypeGeometrySetAttributeSet: return (TVgXFunctionPointer)iSetAttributeSet;
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)ZiPolyLine_PickWindowPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiPolyLine_PickWindowRect;
        default: return ZiGeometryIO_MetaHandler(kVgGeometryTypePolyLine, methodType);
    }
}

TVgStatus ZiPolyLine_RegisterClass(void) {
    return ZiGeometryKind_Register(&ZgPolyLineClass, kVgGeometryTypePolyLine, "PolyLine", ZiPolyLine_MetaHandler);
}

TVgBoolean ZiPolyLine_IsPolyLine(TVgObject object) {
    return ZiGeometry_GetType(object) == kVgGeometryTypePolyLine ? kVgTrue : kVgFalse;
}

/* Objects and records ---------------------------------------------------------------------- */

TVgObject ZiPolyLine_New(const TVgPolyLineData *polyLineData) {
    return ZiPolyLine_NewFromData((TVgPolyLineData *)polyLineData, kVgTrue);
}

TVgObject ZiPolyLine_NewFromData(TVgPolyLineData *polyLineData, TVgBoolean copy) {
    return ZiGeometryRecord_NewObject(kKind, polyLineData, copy);
}

TVgStatus ZiPolyLine_Submit(const TVgPolyLineData *polyLineData, TVgObject view) {
    return ZiGeometryKind_SubmitRecord(ZgPolyLineClass, "PolyLine", polyLineData, view);
}

TVgStatus ZiPolyLine_GetData(TVgObject polyLine, TVgPolyLineData *polyLineData) {
    return ZiPolyLineData_Copy(iData(polyLine), polyLineData);
}

TVgStatus ZiPolyLine_SetData(TVgObject polyLine, const TVgPolyLineData *polyLineData) {
    if (ZiGeometryRecord_Set(kKind, polyLine, polyLineData) != kVgSuccess) return kVgFailure;
    ZiPolyLine_DeleteDecomposition(polyLine);
    return kVgSuccess;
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
    ZiGeometry_FreeAttributeSetArray(&polyLineData->segmentAttributeSet, iNumSegments(polyLineData));
    if (polyLineData->polyLineAttributeSet) ZiObject_Dispose(polyLineData->polyLineAttributeSet);
    polyLineData->polyLineAttributeSet = NULL;
    polyLineData->numVertices = 0;
    return kVgSuccess;
}

/* Vertex and segment fields ----------------------------------------------------------------- */

TVgStatus ZiPolyLine_GetVertexPosition(TVgObject polyLine, uint32_t index, TVgPoint3D *position) {
    *position = iData(polyLine)->vertices[index].point;
    return kVgSuccess;
}

TVgStatus ZiPolyLine_SetVertexPosition(TVgObject polyLine, uint32_t index, const TVgPoint3D *position) {
    iData(polyLine)->vertices[index].point = *position;
    return iEdited(polyLine);
}

TVgStatus ZiPolyLine_GetVertexAttributeSet(TVgObject polyLine, uint32_t index, TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(iData(polyLine)->vertices[index].attributeSet, attributeSet);
}

TVgStatus ZiPolyLine_SetVertexAttributeSet(TVgObject polyLine, uint32_t index, TVgObject attributeSet) {
    if (ZiGeometry_ReplaceAttributeSet(&iData(polyLine)->vertices[index].attributeSet, attributeSet) != kVgSuccess)
        return kVgFailure;
    return iEdited(polyLine);
}

TVgStatus ZiPolyLine_GetSegmentAttributeSet(TVgObject polyLine, uint32_t index, TVgObject *attributeSet) {
    const TVgPolyLineData *d = iData(polyLine);
    return ZiGeometry_CopySharedReference(d->segmentAttributeSet ? d->segmentAttributeSet[index] : NULL, attributeSet);
}

TVgStatus ZiPolyLine_SetSegmentAttributeSet(TVgObject polyLine, uint32_t index, TVgObject attributeSet) {
    TVgPolyLineData *d = iData(polyLine);
    const bool made = d->segmentAttributeSet == NULL;
    if (made) {
        d->segmentAttributeSet = (TVgObject *)ZiGeometry_NewArray(iNumSegments(d), sizeof(TVgObject), kVgTrue);
        if (d->segmentAttributeSet == NULL) return kVgFailure;
    }
    if (ZiGeometry_ReplaceAttributeSet(&d->segmentAttributeSet[index], attributeSet) != kVgSuccess) {
        if (made) ZiGeometry_FreeAttributeSetArray(&d->segmentAttributeSet, iNumSegments(d));
        return kVgFailure;
    }
    return iEdited(polyLine);
}

/* Decomposition ------------------------------------------------------------------------------ */

TVgStatus ZiPolyLine_MakeLines(const TVgPolyLineData *polyLineData, TVgBoolean asBundle, TVgObject *bundle,
                               TVgObject view) {
    const TVgPolyLineData *d = polyLineData;
    TVgObject made = NULL;
    if (asBundle && (made = ZiGeometryBundle_New()) == NULL) return kVgFailure;
    for (uint32_t i = 0; i < iNumSegments(d); ++i) {
        TVgLineData line;
        TVgStatus status = iLine_Fill(d, i, &line);
        if (status == kVgSuccess) {
            status = asBundle ? iLine_Add(made, &line) : ZiLine_Submit(&line, view);
            ZiLineData_Empty(&line);
        }
        if (status != kVgSuccess) {
            ZiGeometryBundle_Release(&made);
            return kVgFailure;
        }
    }
    if (asBundle) *bundle = made;
    return kVgSuccess;
}

TVgStatus ZiPolyLine_GetDecomposition(TVgObject polyLine, const void *polyLineData, TVgObject view) {
    const TVgPolyLineData *d = (const TVgPolyLineData *)polyLineData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    if (polyLine == NULL) return ZiPolyLine_MakeLines(d, kVgFalse, NULL, view);
    TVgPolyLinePrivate *p = iPrivate(polyLine);
    if (p->decomposition == NULL && ZiPolyLine_MakeLines(d, kVgTrue, &p->decomposition, view) != kVgSuccess)
        return kVgFailure;
    return ZiGeometryBundle_Submit(p->decomposition, view);
}

TVgStatus ZiPolyLine_DeleteDecomposition(TVgObject polyLine) {
    ZiGeometryBundle_Release(&iPrivate(polyLine)->decomposition);
    return kVgSuccess;
}

}  // extern "C"
