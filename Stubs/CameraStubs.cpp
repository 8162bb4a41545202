/*
 * Exported entry points of the camera family: the data every camera has
 * (placement, range, view port) and its matrices, and the constructors,
 * records and fields of the view-angle-aspect, view-plane and orthographic
 * cameras. Every setter checks the values it is given before it enters.
 */
#include "VgCamera.h"

#include "VgErrors.h"
#include "VgMath.h"

#include "Object/Object.h"
#include "Object/Shape/Camera/Camera.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

/* The object tests of the exports: a camera; a camera whose data its kind's
 * constructor set (every camera the library makes); a camera of one kind. */
TVgBoolean iIsCameraWithData(TVgObject camera) {
    // The && keeps ZiCamera_GetPrivate from being called on an object that is not a camera. It
    // binds tighter than ?:, so a non-camera and a camera without cameraData both give kVgFalse.
    // Exports that read or write the common data rely on this stricter test instead of
    // ZiCamera_IsCamera alone.
    return ZiCamera_IsCamera(camera) && ZiCamera_GetPrivate(camera)->cameraData ? kVgTrue : kVgFalse;
}
// A kind test takes just the object, so it can be handed to ZmStub_CheckObjectIs as the predicate.
// Passing it is what makes the unchecked casts in iSetField, iGetField and iBox valid, so an
// export has to run its own kind's test before it calls them.
TVgBoolean iIsViewAngleAspect(TVgObject camera) { return ZiCamera_IsKind(camera, kVgCameraTypeViewAngleAspect); }
TVgBoolean iIsViewPlane(TVgObject camera) { return ZiCamera_IsKind(camera, kVgCameraTypeViewPlane); }
TVgBoolean iIsOrthographic(TVgObject camera) { return ZiCamera_IsKind(camera, kVgCameraTypeOrthographic); }

// The two macros differ only in the predicate: the first demands camera data, the second takes the
// kind test of the caller. An export that fails either one returns at once without ZiStub_Leave,
// because the library has not been entered at that point.
#define ZmCheck_Camera(camera) ZmStub_CheckObjectIs((camera), iIsCameraWithData, "camera")
#define ZmCheck_Kind(camera, isKind) ZmStub_CheckObjectIs((camera), (isKind), "camera")

// Posts the out-of-range error and hands back kVgFailure, so that a setter refuses a value in a
// single return statement. The text is either the name of the argument or a sentence stating the
// broken rule. It is called before the library is entered, so there is nothing to leave.
TVgStatus iRefuse(const char *text) {
    ZmError_Post(kVgErrorParameterOutOfRange, text);
    return kVgFailure;
}

// Shared body of the setters for one float. The member pointer picks the field and its class fixes
// TData: &TViewPlane::viewPlane makes TData TVgViewPlaneCameraData. Neither the kind of the camera
// nor the value is tested here; both tests belong to the calling export.
template <typename TData>
TVgStatus iSetField(TVgObject camera, TVgObjectType kind, float TData::*field, float value) {
    return ZiStub_Run([&] {
        // The cast is unchecked. kind and TData must name the same record, or the field offset
        // would be applied to a different layout.
        TData *data = (TData *)ZiCamera_GetKindData(camera, kind);
        data->*field = value;
        // Comes after the write and within the same entry, so the camera is invalidated with the
        // new value already stored. A new setter that writes kind data directly needs this call as
        // well.
        ZiCamera_Invalidate(camera);
        // The cast makes the deduced return type of the lambda TVgStatus, whatever type the
        // constant itself has.
        return (TVgStatus)kVgSuccess;
    });
}

// Counterpart of iSetField: it finds the field the same way but reads through a const record and
// does not invalidate the camera. value is dereferenced without a test, so a caller must have
// checked that pointer first.
template <typename TData>
TVgStatus iGetField(TVgObject camera, TVgObjectType kind, float TData::*field, float *value) {
    return ZiStub_Run([&] {
        *value = ((const TData *)ZiCamera_GetKindData(camera, kind))->*field;
        return (TVgStatus)kVgSuccess;
    });
}

// Shared body of the three New exports. The constructor comes in as a function pointer whose
// parameter type must agree with data, so pairing a record with the constructor of another kind
// does not compile. The callers have already checked the record.
template <typename TData>
TVgObject iNew(const TData *data, TVgObject (*construct)(const TData *)) {
    // A failed entry must not be matched by ZiStub_Leave, hence the direct return here.
    if (!ZiStub_Enter()) return NULL;
    // The result is kept in a local so that ZiStub_Leave runs whether or not a camera was made; a
    // NULL from the constructor goes to the caller unchanged.
    TVgObject camera = construct(data);
    ZiStub_Leave();
    return camera;
}

// Each constant belongs with the alias of the same name below, such as kViewPlane with TViewPlane.
// Calls to iSetField and iGetField must use the two as a pair, since the compiler cannot notice a
// kind that does not fit the record type.
constexpr TVgObjectType kViewAngleAspect = kVgCameraTypeViewAngleAspect;
constexpr TVgObjectType kViewPlane = kVgCameraTypeViewPlane;
constexpr TVgObjectType kOrthographic = kVgCameraTypeOrthographic;
using TViewAngleAspect = TVgViewAngleAspectCameraData;
using TViewPlane = TVgViewPlaneCameraData;
using TOrthographic = TVgOrthographicCameraData;

}  // namespace

extern "C" {

/* Every camera ------------------------------------------------------------ */

TVgObjectType VgCamera_GetType(TVgObject camera) {
    // Asks only for a camera, not for one with data, because the type can be told without the
    // common record. The answer is a type and not a status, so failures are reported as
    // kVgObjectTypeInvalid.
    if (!ZmStub_CheckObjectIs(camera, ZiCamera_IsCamera, "camera")) return kVgObjectTypeInvalid;
    if (!ZiStub_Enter()) return kVgObjectTypeInvalid;
    // Held in a local because the library has to be left before the function returns.
    TVgObjectType type = ZiCamera_GetType(camera);
    ZiStub_Leave();
    return type;
}

TVgStatus VgCamera_SetData(TVgObject camera, const TVgCameraData *cameraData) {
    // The || stops at the first failed check, so with a bad camera and a NULL record only the
    // camera is looked at. The pointer check must stay ahead of ZiCamera_CheckData, which is
    // handed the record itself.
    if (!ZmCheck_Camera(camera) || !ZmStub_CheckPointer(cameraData, "cameraData")) return kVgFailure;
    if (!ZiCamera_CheckData(cameraData, kVgTrue)) return kVgFailure;
    // The lambda captures the arguments by reference, which works because it is run before
    // ZiStub_Run returns. The status it yields becomes the answer of the export.
    return ZiStub_Run([&] { return ZiCamera_SetData(camera, cameraData); });
}

TVgStatus VgCamera_GetData(TVgObject camera, TVgCameraData *cameraData) {
    // The record is output here, so its pointer is checked but not its contents; the caller need
    // not fill it in beforehand.
    if (!ZmCheck_Camera(camera) || !ZmStub_CheckPointer(cameraData, "cameraData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiCamera_GetData(camera, cameraData); });
}

TVgStatus VgCamera_SetPlacement(TVgObject camera, const TVgCameraPlacement *placement) {
    if (!ZmCheck_Camera(camera) || !ZmStub_CheckPointer(placement, "placement")) return kVgFailure;
    // A refused placement returns before ZiStub_Run, so the one the camera holds stays as it was.
    if (!ZiCamera_CheckPlacement(placement)) return kVgFailure;
    return ZiStub_Run([&] { return ZiCamera_SetPlacement(camera, placement); });
}

TVgStatus VgCamera_GetPlacement(TVgObject camera, TVgCameraPlacement *placement) {
    if (!ZmCheck_Camera(camera) || !ZmStub_CheckPointer(placement, "placement")) return kVgFailure;
    return ZiStub_Run([&] { return ZiCamera_GetPlacement(camera, placement); });
}

TVgStatus VgCamera_SetRange(TVgObject camera, const TVgCameraRange *range) {
    if (!ZmCheck_Camera(camera) || !ZmStub_CheckPointer(range, "range")) return kVgFailure;
    // The range is judged before the camera is touched, so a refused one changes nothing.
    if (!ZiCamera_CheckRange(range, kVgTrue)) return kVgFailure;
    return ZiStub_Run([&] { return ZiCamera_SetRange(camera, range); });
}

TVgStatus VgCamera_GetRange(TVgObject camera, TVgCameraRange *range) {
    if (!ZmCheck_Camera(camera) || !ZmStub_CheckPointer(range, "range")) return kVgFailure;
    return ZiStub_Run([&] { return ZiCamera_GetRange(camera, range); });
}

TVgStatus VgCamera_SetViewPort(TVgObject camera, const TVgCameraViewPort *viewPort) {
    if (!ZmCheck_Camera(camera) || !ZmStub_CheckPointer(viewPort, "viewPort")) return kVgFailure;
    // As with the placement and the range, a view port that fails its check never reaches the
    // camera.
    if (!ZiCamera_CheckViewPort(viewPort)) return kVgFailure;
    return ZiStub_Run([&] { return ZiCamera_SetViewPort(camera, viewPort); });
}

TVgStatus VgCamera_GetViewPort(TVgObject camera, TVgCameraViewPort *viewPort) {
    if (!ZmCheck_Camera(camera) || !ZmStub_CheckPointer(viewPort, "viewPort")) return kVgFailure;
    return ZiStub_Run([&] { return ZiCamera_GetViewPort(camera, viewPort); });
}

TVgStatus VgCamera_GetWorldToView(TVgObject camera, TVgMatrix4x4 *worldToView) {
    // The matrix is written to storage the caller owns. A camera without common data is turned
    // away here, before any matrix is asked for.
    if (!ZmCheck_Camera(camera) || !ZmStub_CheckPointer(worldToView, "worldToView")) return kVgFailure;
    return ZiStub_Run([&] { return ZiCamera_GetWorldToView(camera, worldToView); });
}

TVgStatus VgCamera_GetWorldToFrustum(TVgObject camera, TVgMatrix4x4 *worldToFrustum) {
    if (!ZmCheck_Camera(camera) || !ZmStub_CheckPointer(worldToFrustum, "worldToFrustum")) return kVgFailure;
    return ZiStub_Run([&] { return ZiCamera_GetWorldToFrustum(camera, worldToFrustum); });
}

TVgStatus VgCamera_GetViewToFrustum(TVgObject camera, TVgMatrix4x4 *viewToFrustum) {
    if (!ZmCheck_Camera(camera) || !ZmStub_CheckPointer(viewToFrustum, "viewToFrustum")) return kVgFailure;
    return ZiStub_Run([&] { return ZiCamera_GetViewToFrustum(camera, viewToFrustum); });
}

/* View-angle-aspect camera ------------------------------------------------ */

TVgObject VgViewAngleAspectCamera_New(const TVgViewAngleAspectCameraData *cameraData) {
    if (!ZmStub_CheckPointer(cameraData, "cameraData")) return NULL;
    // The record check needs a valid pointer, so it follows the NULL check. Either failure answers
    // NULL, and the constructor is not called.
    if (!ZiViewAngleAspectCamera_CheckRecord(cameraData)) return NULL;
    return iNew(cameraData, ZiViewAngleAspectCamera_New);
}

TVgStatus VgViewAngleAspectCamera_SetData(TVgObject camera, const TVgViewAngleAspectCameraData *cameraData) {
    // The kind test is narrower than the one for the common data: a view-plane or orthographic
    // camera is refused here although VgCamera_SetData would accept it.
    if (!ZmCheck_Kind(camera, iIsViewAngleAspect) || !ZmStub_CheckPointer(cameraData, "cameraData")) return kVgFailure;
    if (!ZiViewAngleAspectCamera_CheckRecord(cameraData)) return kVgFailure;
    return ZiStub_Run([&] { return ZiViewAngleAspectCamera_SetData(camera, cameraData); });
}

TVgStatus VgViewAngleAspectCamera_GetData(TVgObject camera, TVgViewAngleAspectCameraData *cameraData) {
    if (!ZmCheck_Kind(camera, iIsViewAngleAspect) || !ZmStub_CheckPointer(cameraData, "cameraData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiViewAngleAspectCamera_GetData(camera, cameraData); });
}

TVgStatus VgViewAngleAspectCamera_SetFOV(TVgObject camera, float fov) {
    if (!ZmCheck_Kind(camera, iIsViewAngleAspect)) return kVgFailure;
    // Written as !(fov > 0) and not as fov <= 0 so that a NaN, for which every comparison is
    // false, is refused too. Zero and negative angles also stop here.
    if (!(fov > 0.0f)) return iRefuse("fov");
    // Together with the line above this keeps fov strictly between 0 and kVgPi, in radians: 1.0
    // passes both tests, while 3.2 passes the first and is refused here.
    if (!(fov < kVgPi)) return iRefuse("fov must be < kVgPi.");
    return iSetField(camera, kViewAngleAspect, &TViewAngleAspect::fov, fov);
}

TVgStatus VgViewAngleAspectCamera_GetFOV(TVgObject camera, float *fov) {
    if (!ZmCheck_Kind(camera, iIsViewAngleAspect) || !ZmStub_CheckPointer(fov, "fov")) return kVgFailure;
    return iGetField(camera, kViewAngleAspect, &TViewAngleAspect::fov, fov);
}

TVgStatus VgViewAngleAspectCamera_SetAspectRatio(TVgObject camera, float aspectRatioXToY) {
    if (!ZmCheck_Kind(camera, iIsViewAngleAspect)) return kVgFailure;
    // The ratio is x to y, so 2.0 means twice as wide as high. Zero, negative values and NaN fail
    // the comparison and leave the stored ratio alone.
    if (!(aspectRatioXToY > 0.0f)) return iRefuse("aspectRatioXToY");
    return iSetField(camera, kViewAngleAspect, &TViewAngleAspect::aspectRatioXToY, aspectRatioXToY);
}

TVgStatus VgViewAngleAspectCamera_GetAspectRatio(TVgObject camera, float *aspectRatioXToY) {
    if (!ZmCheck_Kind(camera, iIsViewAngleAspect) || !ZmStub_CheckPointer(aspectRatioXToY, "aspectRatioXToY"))
        return kVgFailure;
    return iGetField(camera, kViewAngleAspect, &TViewAngleAspect::aspectRatioXToY, aspectRatioXToY);
}

/* View-plane camera: the three sizes must stay positive, the centre takes
 * any value ------------------------------------------------------------------ */

TVgObject VgViewPlaneCamera_New(const TVgViewPlaneCameraData *cameraData) {
    if (!ZmStub_CheckPointer(cameraData, "cameraData")) return NULL;
    // The whole record is checked at once here, whereas the field setters below check just the one
    // value they replace.
    if (!ZiViewPlaneCamera_CheckRecord(cameraData)) return NULL;
    return iNew(cameraData, ZiViewPlaneCamera_New);
}

TVgStatus VgViewPlaneCamera_SetData(TVgObject camera, const TVgViewPlaneCameraData *cameraData) {
    if (!ZmCheck_Kind(camera, iIsViewPlane) || !ZmStub_CheckPointer(cameraData, "cameraData")) return kVgFailure;
    if (!ZiViewPlaneCamera_CheckRecord(cameraData)) return kVgFailure;
    return ZiStub_Run([&] { return ZiViewPlaneCamera_SetData(camera, cameraData); });
}

TVgStatus VgViewPlaneCamera_GetData(TVgObject camera, TVgViewPlaneCameraData *cameraData) {
    if (!ZmCheck_Kind(camera, iIsViewPlane) || !ZmStub_CheckPointer(cameraData, "cameraData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiViewPlaneCamera_GetData(camera, cameraData); });
}

TVgStatus VgViewPlaneCamera_SetViewPlane(TVgObject camera, float viewPlane) {
    if (!ZmCheck_Kind(camera, iIsViewPlane)) return kVgFailure;
    // The negated comparison also turns away NaN; the same form guards the half width and the half
    // height.
    if (!(viewPlane > 0.0f)) return iRefuse("viewPlane");
    return iSetField(camera, kViewPlane, &TViewPlane::viewPlane, viewPlane);
}

TVgStatus VgViewPlaneCamera_GetViewPlane(TVgObject camera, float *viewPlane) {
    if (!ZmCheck_Kind(camera, iIsViewPlane) || !ZmStub_CheckPointer(viewPlane, "viewPlane")) return kVgFailure;
    return iGetField(camera, kViewPlane, &TViewPlane::viewPlane, viewPlane);
}

TVgStatus VgViewPlaneCamera_SetHalfWidth(TVgObject camera, float halfWidthAtViewPlane) {
    if (!ZmCheck_Kind(camera, iIsViewPlane)) return kVgFailure;
    // Only this size is tested, since it has no rule that ties it to the other fields. A half
    // width of 3 is accepted whatever half height the camera has.
    if (!(halfWidthAtViewPlane > 0.0f)) return iRefuse("halfWidthAtViewPlane");
    return iSetField(camera, kViewPlane, &TViewPlane::halfWidthAtViewPlane, halfWidthAtViewPlane);
}

TVgStatus VgViewPlaneCamera_GetHalfWidth(TVgObject camera, float *halfWidthAtViewPlane) {
    if (!ZmCheck_Kind(camera, iIsViewPlane) || !ZmStub_CheckPointer(halfWidthAtViewPlane, "halfWidthAtViewPlane"))
        return kVgFailure;
    return iGetField(camera, kViewPlane, &TViewPlane::halfWidthAtViewPlane, halfWidthAtViewPlane);
}

TVgStatus VgViewPlaneCamera_SetHalfHeight(TVgObject camera, float halfHeightAtViewPlane) {
    if (!ZmCheck_Kind(camera, iIsViewPlane)) return kVgFailure;
    if (!(halfHeightAtViewPlane > 0.0f)) return iRefuse("halfHeightAtViewPlane");
    return iSetField(camera, kViewPlane, &TViewPlane::halfHeightAtViewPlane, halfHeightAtViewPlane);
}

TVgStatus VgViewPlaneCamera_GetHalfHeight(TVgObject camera, float *halfHeightAtViewPlane) {
    if (!ZmCheck_Kind(camera, iIsViewPlane) || !ZmStub_CheckPointer(halfHeightAtViewPlane, "halfHeightAtViewPlane"))
        return kVgFailure;
    return iGetField(camera, kViewPlane, &TViewPlane::halfHeightAtViewPlane, halfHeightAtViewPlane);
}

TVgStatus VgViewPlaneCamera_SetCenterX(TVgObject camera, float centerXOnViewPlane) {
    if (!ZmCheck_Kind(camera, iIsViewPlane)) return kVgFailure;
    // No comparison stands in front of the write, so negative centres and zero go straight
    // through.
    return iSetField(camera, kViewPlane, &TViewPlane::centerXOnViewPlane, centerXOnViewPlane);
}

TVgStatus VgViewPlaneCamera_GetCenterX(TVgObject camera, float *centerXOnViewPlane) {
    if (!ZmCheck_Kind(camera, iIsViewPlane) || !ZmStub_CheckPointer(centerXOnViewPlane, "centerXOnViewPlane"))
        return kVgFailure;
    return iGetField(camera, kViewPlane, &TViewPlane::centerXOnViewPlane, centerXOnViewPlane);
}

TVgStatus VgViewPlaneCamera_SetCenterY(TVgObject camera, float centerYOnViewPlane) {
    if (!ZmCheck_Kind(camera, iIsViewPlane)) return kVgFailure;
    return iSetField(camera, kViewPlane, &TViewPlane::centerYOnViewPlane, centerYOnViewPlane);
}

TVgStatus VgViewPlaneCamera_GetCenterY(TVgObject camera, float *centerYOnViewPlane) {
    if (!ZmCheck_Kind(camera, iIsViewPlane) || !ZmStub_CheckPointer(centerYOnViewPlane, "centerYOnViewPlane"))
        return kVgFailure;
    return iGetField(camera, kViewPlane, &TViewPlane::centerYOnViewPlane, centerYOnViewPlane);
}

/* Orthographic camera: a side is compared with the opposite side as the
 * camera holds it now --------------------------------------------------------- */

TVgObject VgOrthographicCamera_New(const TVgOrthographicCameraData *orthographicData) {
    if (!ZmStub_CheckPointer(orthographicData, "orthographicData")) return NULL;
    if (!ZiOrthographicCamera_CheckRecord(orthographicData)) return NULL;
    return iNew(orthographicData, ZiOrthographicCamera_New);
}

TVgStatus VgOrthographicCamera_SetData(TVgObject camera, const TVgOrthographicCameraData *cameraData) {
    // A complete record replaces all four sides in one call, which avoids the ordering that the
    // single-side setters demand when a box moves past its old place.
    if (!ZmCheck_Kind(camera, iIsOrthographic) || !ZmStub_CheckPointer(cameraData, "cameraData")) return kVgFailure;
    if (!ZiOrthographicCamera_CheckRecord(cameraData)) return kVgFailure;
    return ZiStub_Run([&] { return ZiOrthographicCamera_SetData(camera, cameraData); });
}

TVgStatus VgOrthographicCamera_GetData(TVgObject camera, TVgOrthographicCameraData *cameraData) {
    if (!ZmCheck_Kind(camera, iIsOrthographic) || !ZmStub_CheckPointer(cameraData, "cameraData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiOrthographicCamera_GetData(camera, cameraData); });
}

static const TOrthographic &iBox(TVgObject camera) {
    // Gives a reference to the record inside the camera, not a copy, so the side read is the one
    // iSetField last wrote. The kind test must have passed before this is called, because the cast
    // does not verify it.
    return *(const TOrthographic *)ZiCamera_GetKindData(camera, kOrthographic);
}

TVgStatus VgOrthographicCamera_SetLeft(TVgObject camera, float left) {
    if (!ZmCheck_Kind(camera, iIsOrthographic)) return kVgFailure;
    // Moving a box can depend on the order of calls. From left -1, right 1 to left 2, right 4,
    // setting left first is refused because 1 > 2 is false; setting right to 4 first makes left 2
    // acceptable. A move the other way needs left first.
    if (!(iBox(camera).right > left)) return iRefuse("left must be < right.");
    return iSetField(camera, kOrthographic, &TOrthographic::left, left);
}

TVgStatus VgOrthographicCamera_GetLeft(TVgObject camera, float *left) {
    if (!ZmCheck_Kind(camera, iIsOrthographic) || !ZmStub_CheckPointer(left, "left")) return kVgFailure;
    return iGetField(camera, kOrthographic, &TOrthographic::left, left);
}

TVgStatus VgOrthographicCamera_SetTop(TVgObject camera, float top) {
    if (!ZmCheck_Kind(camera, iIsOrthographic)) return kVgFailure;
    // Top must stay strictly above bottom, so equal values are refused. To raise a box from bottom
    // -1, top 1 to bottom 2, top 4, set top first and bottom second.
    if (!(iBox(camera).bottom < top)) return iRefuse("top must be > bottom.");
    return iSetField(camera, kOrthographic, &TOrthographic::top, top);
}

TVgStatus VgOrthographicCamera_GetTop(TVgObject camera, float *top) {
    if (!ZmCheck_Kind(camera, iIsOrthographic) || !ZmStub_CheckPointer(top, "top")) return kVgFailure;
    return iGetField(camera, kOrthographic, &TOrthographic::top, top);
}

TVgStatus VgOrthographicCamera_SetRight(TVgObject camera, float right) {
    if (!ZmCheck_Kind(camera, iIsOrthographic)) return kVgFailure;
    // Mirrors the test in VgOrthographicCamera_SetLeft, so neither setter can produce a box of
    // zero or negative width. With left at 0, a right of 0 is refused and 0.5 is accepted.
    if (!(iBox(camera).left < right)) return iRefuse("right must be > left");
    return iSetField(camera, kOrthographic, &TOrthographic::right, right);
}

TVgStatus VgOrthographicCamera_GetRight(TVgObject camera, float *right) {
    if (!ZmCheck_Kind(camera, iIsOrthographic) || !ZmStub_CheckPointer(right, "right")) return kVgFailure;
    return iGetField(camera, kOrthographic, &TOrthographic::right, right);
}

TVgStatus VgOrthographicCamera_SetBottom(TVgObject camera, float bottom) {
    if (!ZmCheck_Kind(camera, iIsOrthographic)) return kVgFailure;
    // To lower a box from bottom -1, top 1 to bottom -4, top -2, bottom has to go first: 1 > -4
    // holds, and top -2 is then above the stored bottom.
    if (!(iBox(camera).top > bottom)) return iRefuse("bottom must be < top.");
    return iSetField(camera, kOrthographic, &TOrthographic::bottom, bottom);
}

TVgStatus VgOrthographicCamera_GetBottom(TVgObject camera, float *bottom) {
    if (!ZmCheck_Kind(camera, iIsOrthographic) || !ZmStub_CheckPointer(bottom, "bottom")) return kVgFailure;
    return iGetField(camera, kOrthographic, &TOrthographic::bottom, bottom);
}

}  // extern "C"
