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
#include "Object/Shape/Geometry/GeometryRecord.h"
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

void iClear(TVgBoxData *record) { memset(record, 0, sizeof *record); }

const TVgRecordKind<TVgBoxData> kKind = {
    &ZgBoxClass, sizeof(TVgBoxPrivate), ZiBoxData_Copy, ZiBoxData_Duplicate, ZiBoxData_Empty, iClear, "Box"};
using Methods = TVgRecordMethods<TVgBoxData, kKind>;

TVgBoxPrivate *iPrivate(TVgObject box) { return (TVgBoxPrivate *)((char *)box + ZgBoxClass->instanceOffset); }
TVgBoxData *iData(TVgObject box) { return iPrivate(box)->data; }

TVgStatus iEdited(TVgObject box) {
    ZiBox_DeleteDecomposition(box);
    ZiShared_Edited(box);
    return kVgSuccess;
}

/* Copy and duplicate differ only in how the sets are made. */
TVgStatus iRecord_Make(const TVgBoxData *src, TVgBoxData *dst, const TVgGeometryRecordMaker &make) {
    iClear(dst);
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

template <typename T>
TVgStatus iSetField(TVgObject box, T TVgBoxData::*field, const T *value) {
    iData(box)->*field = *value;
    return iEdited(box);
}

/* Methods of the class -------------------------------------------------------------- */

void iDelete(TVgObject box, void *) {
    ZiGeometryRecord_Delete(kKind, box);
    ZiBox_DeleteDecomposition(box);
}

TVgStatus iBound(TVgObject, const void *data, TVgObject view) {
    TVgPoint3D corners[8];
    ZiBox_GetCorners((const TVgBoxData *)data, corners);
    return ZiView_AddBoundingPoints(view, 8, corners, sizeof(TVgPoint3D));
}

TVgStatus iGetAttributeSet(TVgObject box, TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(iData(box)->boxAttributeSet, attributeSet);
}

TVgStatus iSetAttributeSet(TVgObject box, TVgObject attributeSet) {
    if (ZiGeometry_ReplaceAttributeSet(&iData(box)->boxAttributeSet, attributeSet) != kVgSuccess) return kVgFailure;
    return iEdited(box);
}

TVgStatus iDeleteDecomposition(TVgObject box) { return ZiBox_DeleteDecomposition(box); }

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

extern "C" {

/* The class ----------------------------------------------------------------------------- */

TVgXFunctionPointer ZiBox_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iDelete;
        case kVgXMethodTypeObjectCopy: return (TVgXFunctionPointer)Methods::Duplicate;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)Methods::Peek;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiBox_SubmitFaces;
        case kVgXMethodTypeGeometryDeleteDecomposition: return (TVgXFunctionPointer)iDeleteDecomposition;
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iBound;
        case kVgXMethodTypeGeometryGetAttributeSet: return (TVgXFunctionPointer)iGetAttributeSet;
        case kVgXMethodTypeGeometrySetAttributeSet: return (TVgXFunctionPointer)iSetAttributeSet;
        default: return ZiGeometryIO_MetaHandler(kVgGeometryTypeBox, methodType); /* picked through its faces */
    }
}

TVgStatus ZiBox_RegisterClass(void) {
    return ZiGeometryKind_Register(&ZgBoxClass, kVgGeometryTypeBox, "Box", ZiBox_MetaHandler);
}

TVgBoolean ZiBox_IsBox(TVgObject object) {
    return ZiGeometry_GetType(object) == kVgGeometryTypeBox ? kVgTrue : kVgFalse;
}

/* Objects and records ---------------------------------------------------------------------- */

TVgObject ZiBox_New(const TVgBoxData *boxData) { return ZiBox_NewFromData((TVgBoxData *)boxData, kVgTrue); }

TVgObject ZiBox_NewFromData(TVgBoxData *boxData, TVgBoolean copy) {
    return ZiGeometryRecord_NewObject(kKind, boxData, copy);
}

TVgStatus ZiBox_Submit(const TVgBoxData *boxData, TVgObject view) {
    return ZiGeometryKind_SubmitRecord(ZgBoxClass, "Box", boxData, view);
}

TVgStatus ZiBox_GetData(TVgObject box, TVgBoxData *boxData) { return ZiBoxData_Copy(iData(box), boxData); }

TVgStatus ZiBox_SetData(TVgObject box, const TVgBoxData *boxData) {
    if (ZiGeometryRecord_Set(kKind, box, boxData) != kVgSuccess) return kVgFailure;
    ZiBox_DeleteDecomposition(box);
    return kVgSuccess;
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

TVgStatus ZiBox_GetOrigin(TVgObject box, TVgPoint3D *origin) {
    *origin = iData(box)->origin;
    return kVgSuccess;
}
TVgStatus ZiBox_SetOrigin(TVgObject box, const TVgPoint3D *origin) {
    return iSetField(box, &TVgBoxData::origin, origin);
}
TVgStatus ZiBox_GetOrientation(TVgObject box, TVgVector3D *orientation) {
    *orientation = iData(box)->orientation;
    return kVgSuccess;
}
TVgStatus ZiBox_SetOrientation(TVgObject box, const TVgVector3D *orientation) {
    return iSetField(box, &TVgBoxData::orientation, orientation);
}
TVgStatus ZiBox_GetMajorAxis(TVgObject box, TVgVector3D *majorAxis) {
    *majorAxis = iData(box)->majorAxis;
    return kVgSuccess;
}
TVgStatus ZiBox_SetMajorAxis(TVgObject box, const TVgVector3D *majorAxis) {
    return iSetField(box, &TVgBoxData::majorAxis, majorAxis);
}
TVgStatus ZiBox_GetMinorAxis(TVgObject box, TVgVector3D *minorAxis) {
    *minorAxis = iData(box)->minorAxis;
    return kVgSuccess;
}
TVgStatus ZiBox_SetMinorAxis(TVgObject box, const TVgVector3D *minorAxis) {
    return iSetField(box, &TVgBoxData::minorAxis, minorAxis);
}

TVgStatus ZiBox_GetFaceAttributeSet(TVgObject box, uint32_t faceIndex, TVgObject *attributeSet) {
    const TVgBoxData *d = iData(box);
    return ZiGeometry_CopySharedReference(d->faceAttributeSet ? d->faceAttributeSet[faceIndex] : NULL, attributeSet);
}

TVgStatus ZiBox_SetFaceAttributeSet(TVgObject box, uint32_t faceIndex, TVgObject attributeSet) {
    TVgBoxData *d = iData(box);
    const bool made = d->faceAttributeSet == NULL;
    if (made) {
        d->faceAttributeSet = (TVgObject *)ZiGeometry_NewArray(kNumFaces, sizeof(TVgObject), kVgTrue);
        if (d->faceAttributeSet == NULL) return kVgFailure;
    }
    if (ZiGeometry_ReplaceAttributeSet(&d->faceAttributeSet[faceIndex], attributeSet) != kVgSuccess) {
        if (made) ZiGeometry_FreeAttributeSetArray(&d->faceAttributeSet, kNumFaces);
        return kVgFailure;
    }
    return iEdited(box);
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
