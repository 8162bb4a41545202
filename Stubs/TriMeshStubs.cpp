/*
 * Exported entry points of the trimesh. A record is validated before the
 * library is entered, so a refused record changes nothing.
 */
#include "VgGeometry.h"

#include "VgErrors.h"

#include "Object/Object.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

#define ZmCheck_TriMesh(triMesh) ZmStub_CheckObjectIs((triMesh), ZiTriMesh_IsTriMesh, "triMesh")

}  // namespace

extern "C" {

TVgObject VgTriMesh_New(const TVgTriMeshData *triMeshData) {
    if (!ZmStub_CheckPointer(triMeshData, "triMeshData") || !ZiTriMeshData_Validate(triMeshData)) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject triMesh = ZiTriMesh_New(triMeshData);
    ZiStub_Leave();
    return triMesh;
}

TVgStatus VgTriMesh_Submit(const TVgTriMeshData *triMeshData, TVgObject view) {
    if (!ZmStub_CheckPointer(triMeshData, "triMeshData") || !ZmStub_CheckObjectIs(view, ZiView_IsView, "view") ||
        !ZiTriMeshData_Validate(triMeshData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriMesh_Submit(triMeshData, view); });
}

TVgStatus VgTriMesh_SetData(TVgObject triMesh, const TVgTriMeshData *triMeshData) {
    if (!ZmCheck_TriMesh(triMesh) || !ZmStub_CheckPointer(triMeshData, "triMeshData") ||
        !ZiTriMeshData_Validate(triMeshData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriMesh_SetData(triMesh, triMeshData); });
}

TVgStatus VgTriMesh_GetData(TVgObject triMesh, TVgTriMeshData *triMeshData) {
    if (!ZmCheck_TriMesh(triMesh) || !ZmStub_CheckPointer(triMeshData, "triMeshData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiTriMesh_GetData(triMesh, triMeshData); });
}

TVgStatus VgTriMesh_EmptyData(TVgTriMeshData *triMeshData) {
    if (!ZmStub_CheckPointer(triMeshData, "triMeshData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiTriMeshData_Empty(triMeshData); });
}

}  // extern "C"
