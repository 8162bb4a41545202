/*
 * Exported entry points of the triangle: made from, submitted as, read into
 * and emptied from its record, and its vertices' points and attribute sets.
 */
#include "VgGeometry.h"

#include "VgErrors.h"

#include "Object/AttributeSet.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

#define ZmCheck_Triangle(triangle) ZmStub_CheckObjectIs((triangle), ZiTriangle_IsTriangle, "triangle")

bool iCheckIndex(uint32_t index) {
    if (index <= 2) return true;
    ZmError_Post(kVgErrorParameterOutOfRange, "index");
    return false;
}

}  // namespace

extern "C" {

TVgObject VgTriangle_New(const TVgTriangleData *triangleData) {
    if (!ZmStub_CheckPointer(triangleData, "triangleData")) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject triangle = ZiTriangle_New(triangleData);
    ZiStub_Leave();
    return triangle;
}

TVgStatus VgTriangle_Submit(const TVgTriangleData *triangleData, TVgObject view) {
    if (!ZmStub_CheckPointer(triangleData, "triangleData") || !ZmStub_CheckObjectIs(view, ZiView_IsView, "view"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriangle_Submit(triangleData, view); });
}

TVgStatus VgTriangle_SetData(TVgObject triangle, const TVgTriangleData *triangleData) {
    if (!ZmCheck_Triangle(triangle) || !ZmStub_CheckPointer(triangleData, "triangleData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiTriangle_SetData(triangle, triangleData); });
}

TVgStatus VgTriangle_GetData(TVgObject triangle, TVgTriangleData *triangleData) {
    if (!ZmCheck_Triangle(triangle) || !ZmStub_CheckPointer(triangleData, "triangleData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiTriangle_GetData(triangle, triangleData); });
}

TVgStatus VgTriangle_EmptyData(TVgTriangleData *triangleData) {
    if (!ZmStub_CheckPointer(triangleData, "triangleData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiTriangle_EmptyData(triangleData); });
}

TVgStatus VgTriangle_GetVertexPosition(TVgObject triangle, uint32_t index, TVgPoint3D *point) {
    if (!ZmCheck_Triangle(triangle) || !ZmStub_CheckPointer(point, "point") || !iCheckIndex(index)) return kVgFailure;
    return ZiStub_Run([&] { return ZiTriangle_GetVertexPosition(triangle, index, point); });
}

TVgStatus VgTriangle_SetVertexPosition(TVgObject triangle, uint32_t index, const TVgPoint3D *point) {
    if (!ZmCheck_Triangle(triangle) || !ZmStub_CheckPointer(point, "point") || !iCheckIndex(index)) return kVgFailure;
    return ZiStub_Run([&] { return ZiTriangle_SetVertexPosition(triangle, index, point); });
}

TVgStatus VgTriangle_GetVertexAttributeSet(TVgObject triangle, uint32_t index, TVgObject *attributeSet) {
    if (!ZmCheck_Triangle(triangle) || !ZmStub_CheckPointer(attributeSet, "attributeSet") || !iCheckIndex(index))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriangle_GetVertexAttributeSet(triangle, index, attributeSet); });
}

TVgStatus VgTriangle_SetVertexAttributeSet(TVgObject triangle, uint32_t index, TVgObject attributeSet) {
    if (!ZmCheck_Triangle(triangle)) return kVgFailure;
    if (attributeSet && !ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet"))
        return kVgFailure;
    if (!iCheckIndex(index)) return kVgFailure;
    return ZiStub_Run([&] { return ZiTriangle_SetVertexAttributeSet(triangle, index, attributeSet); });
}

}  // extern "C"
