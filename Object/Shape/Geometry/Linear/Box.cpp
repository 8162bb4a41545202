/*
 * The box: its class, its record (copied with new references, duplicated
 * with new attribute sets), its corners and faces, submit, bounds, attribute
 * sets of the whole and of each face, and the six face polygons it is drawn
 * and picked as.
 */
#include "Object/Shape/Geometry/Linear/Box.h"

#include "IO/ObjectIO.h"
#include "Object/AttributeSet.h"
#include "Object/Renderer/BoundingRenderer.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/Polygon.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <string.h>

TVgXObjectClass ZgBoxClass;

const uint8_t ZcBoxFaceCorners[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {1, 4, 7, 2},
                                        {5, 0, 3, 6}, {2, 7, 6, 3}, {4, 1, 0, 5}};

namespace {

const uint32_t kNumFaces = 6;

TVgStatus iBound(TVgObject, const void *data, TVgObject view) {
    TVgPoint3D corners[8];
    ZiBox_GetCorners((const TVgBoxData *)data, corners);
    return ZiView_AddBoundingPoints(view, 8, corners, sizeof(TVgPoint3D));
}

/* Picked through its faces. */
TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiBox_SubmitFaces;
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iBound;
        default: return NULL;
    }
}

const TVgGeometryKind<TVgBoxData> kKind = {
    .kindClass = {.objectClass = &ZgBoxClass,
                  .type = kVgGeometryTypeBox,
                  .name = "Box",
                  .methods = iMethods,
                  .fileMethods = ZiGeometryIO_MetaHandler,
                  .instanceSize = sizeof(TVgBoxPrivate)},
    .check = ZiBoxData_CheckNew,
    .copy = ZiBoxData_Copy,
    .duplicate = ZiBoxData_Duplicate,
    .empty = ZiBoxData_Empty,
    .attributeSet = &TVgBoxData::boxAttributeSet,
    .deleteDecomposition = ZiBox_DeleteDecomposition,
};

TVgBoxPrivate *iPrivate(TVgObject box) { return (TVgBoxPrivate *)ZiGeometryRecord_Slot(kKind, box); }
TVgBoxData *iData(TVgObject box) { return iPrivate(box)->data; }

/* Copy and duplicate differ only in how the sets are made. */
TVgStatus iRecord_Make(const TVgBoxData *src, TVgBoxData *dst, const TVgGeometryRecordMaker &make) {
    memset(dst, 0, sizeof *dst);
    dst->origin = src->origin;
    dst->orientation = src->orientation;
    dst->majorAxis = src->majorAxis;
    dst->minorAxis = src->minorAxis;
    if (make.attributeSetArray(src->faceAttributeSet, kNumFaces, &dst->faceAttributeSet) != kVgSuccess ||
        make.attributeSet(src->boxAttributeSet, &dst->boxAttributeSet) != kVgSuccess) {
        ZiBoxData_Empty(dst);
        return kVgFailure;
    }
    return kVgSuccess;
}

TVgPoint3D iAdd(const TVgPoint3D &p, const TVgVector3D &v) { return TVgPoint3D{p.x + v.x, p.y + v.y, p.z + v.z}; }

/* The four sets that give the face corners their uvs, by u * 2 + v. */
struct iUVSets {
    TVgObject sets[4] = {NULL, NULL, NULL, NULL};
    ~iUVSets() {
        for (TVgObject s : sets)
            if (s) ZiObject_Dispose(s);
    }
    bool Make() {
        for (uint32_t k = 0; k < 4; ++k) {
            const TVgParam2D uv = {(float)(k >> 1), (float)(k & 1)};
            if ((sets[k] = ZiAttributeSet_New()) == NULL ||
                ZiAttributeSet_Add(sets[k], kVgAttributeTypeSurfaceUV, &uv) != kVgSuccess)
                return false;
        }
        return true;
    }
};

}  // namespace

ZmGeometryKind_DefineRecordFunctions(Box, TVgBoxData, kKind);

extern "C" {

TVgBoolean ZiBox_IsBox(TVgObject object) { return ZiGeometryKind_Is(kKind.kindClass, object); }

/* Attribute sets, each NULL or a live attribute set. */
TVgBoolean ZiBoxData_CheckNew(const TVgBoxData *boxData) {
    return ZiGeometry_CheckRecordSets(boxData->faceAttributeSet, kNumFaces, "boxData->faceAttributeSet") &&
                   ZiGeometry_CheckRecordSet(boxData->boxAttributeSet, "boxData->boxAttributeSet")
               ? kVgTrue
               : kVgFalse;
}

TVgStatus ZiBoxData_Copy(const TVgBoxData *src, TVgBoxData *dst) {
    return iRecord_Make(src, dst, ZcGeometryRecordCopy);
}

TVgStatus ZiBoxData_Duplicate(const TVgBoxData *src, TVgBoxData *dst) {
    return iRecord_Make(src, dst, ZcGeometryRecordDuplicate);
}

TVgStatus ZiBoxData_Empty(TVgBoxData *boxData) {
    ZiGeometry_FreeAttributeSetArray(&boxData->faceAttributeSet, kNumFaces);
    if (boxData->boxAttributeSet) ZiObject_Dispose(boxData->boxAttributeSet);
    boxData->boxAttributeSet = NULL;
    return kVgSuccess;
}

/* Fields ------------------------------------------------------------------------------------- */

ZmGeometryKind_DefineField(Box, kKind, Origin, origin);
ZmGeometryKind_DefineField(Box, kKind, Orientation, orientation);
ZmGeometryKind_DefineField(Box, kKind, MajorAxis, majorAxis);
ZmGeometryKind_DefineField(Box, kKind, MinorAxis, minorAxis);
TVgStatus ZiBox_GetFaceAttributeSet(TVgObject box, uint32_t faceIndex, TVgObject *attributeSet) {
    return ZiGeometrySets_Get(iData(box)->faceAttributeSet, faceIndex, attributeSet);
}

TVgStatus ZiBox_SetFaceAttributeSet(TVgObject box, uint32_t faceIndex, TVgObject attributeSet) {
    return ZiGeometryKind_SetArraySet(kKind, box, &iData(box)->faceAttributeSet, kNumFaces, faceIndex, attributeSet);
}

/* Corners and faces -------------------------------------------------------------------------- */

void ZiBox_GetCorners(const TVgBoxData *boxData, TVgPoint3D corners[8]) {
    const TVgPoint3D &o = boxData->origin;
    const TVgVector3D &r = boxData->orientation, &M = boxData->majorAxis, &m = boxData->minorAxis;
    corners[0] = o;
    corners[1] = iAdd(o, M);
    corners[2] = iAdd(corners[1], r);
    corners[3] = iAdd(o, r);
    corners[4] = iAdd(corners[1], m);
    corners[5] = iAdd(o, m);
    corners[6] = iAdd(corners[3], m);
    corners[7] = iAdd(corners[2], m);
}

TVgStatus ZiBox_CombineFaceAttributeSet(TVgObject boxAttributeSet, const TVgObject *faceAttributeSets,
                                        uint32_t faceIndex, TVgObject *resultFaceAttributeSet) {
    if (!ZmAssert(resultFaceAttributeSet != NULL)) return kVgFailure;
    TVgObject face = faceAttributeSets ? faceAttributeSets[faceIndex] : NULL;
    return ZiGeometry_CombineAttributeSets(boxAttributeSet, face, resultFaceAttributeSet);
}

TVgStatus ZiBox_SubmitFaces(TVgObject, const void *boxData, TVgObject view) {
    const TVgBoxData *d = (const TVgBoxData *)boxData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    TVgPoint3D corners[8];
    ZiBox_GetCorners(d, corners);
    iUVSets uv;
    if (!uv.Make()) return kVgFailure;
    /* uvs (0, 0), (1, 0), (1, 1), (0, 1) on the face's corners in order */
    static const uint8_t kCornerUV[4] = {0, 2, 3, 1};
    for (uint32_t f = 0; f < kNumFaces; ++f) {
        TVgVertex3D vertices[4];
        for (uint32_t k = 0; k < 4; ++k) vertices[k] = {corners[ZcBoxFaceCorners[f][k]], uv.sets[kCornerUV[k]]};
        TVgPolygonData face = {4, vertices, NULL};
        if (ZiBox_CombineFaceAttributeSet(d->boxAttributeSet, d->faceAttributeSet, f, &face.polygonAttributeSet) !=
            kVgSuccess)
            return kVgFailure;
        const TVgStatus status = ZiPolygon_Submit(&face, view);
        if (face.polygonAttributeSet) ZiObject_Dispose(face.polygonAttributeSet);
        if (status != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiBox_DeleteDecomposition(TVgObject box) {
    TVgBoxPrivate *p = iPrivate(box);
    if (p->decomposition) ZiObject_Dispose(p->decomposition);
    p->decomposition = NULL;
    return kVgSuccess;
}

}  // extern "C"
