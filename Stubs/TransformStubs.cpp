/*
 * Exported entry points of the transform family: a transform's type and
 * matrix, and for each of the eight kinds its constructor, its immediate
 * submit and its record and field setters and getters. The setters change
 * the data only; the edit index stays.
 */
#include "VgTransform.h"

#include "VgErrors.h"

#include "Object/Object.h"
#include "Object/Shape/Transform/Transform.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

#include <string.h>

namespace {

// ZmStub_CheckObjectIs takes a test with one argument, so each of these fixes the kind for
// ZiTransform_IsKind. Reset has none because no call on a reset transform takes the object itself.
TVgBoolean iIsMatrix(TVgObject t) { return ZiTransform_IsKind(t, kVgTransformTypeMatrix); }
TVgBoolean iIsRotate(TVgObject t) { return ZiTransform_IsKind(t, kVgTransformTypeRotate); }
TVgBoolean iIsRotateAboutPoint(TVgObject t) { return ZiTransform_IsKind(t, kVgTransformTypeRotateAboutPoint); }
TVgBoolean iIsRotateAboutAxis(TVgObject t) { return ZiTransform_IsKind(t, kVgTransformTypeRotateAboutAxis); }
TVgBoolean iIsScale(TVgObject t) { return ZiTransform_IsKind(t, kVgTransformTypeScale); }
TVgBoolean iIsTranslate(TVgObject t) { return ZiTransform_IsKind(t, kVgTransformTypeTranslate); }
TVgBoolean iIsQuaternion(TVgObject t) { return ZiTransform_IsKind(t, kVgTransformTypeQuaternion); }

// The predicate decides what is let through: ZiTransform_IsTransform for the calls every transform
// has, one of the kind tests above wherever a record is read or written.
#define ZmCheck_Transform(transform, isKind) ZmStub_CheckObjectIs((transform), (isKind), "transform")
// Used by the immediate submits, which take a record and a view but no transform object.
#define ZmCheck_View(view) ZmStub_CheckObjectIs((view), ZiView_IsView, "view")

/* Operations, once the checks have passed ---------------------------------- */

template <typename TData>
TVgObject iNew(TVgObject (*construct)(const TData *), const TData *data) {
    // The callers have made their checks by now, so NULL from here means that ZiStub_Enter failed
    // or that the constructor itself returned NULL.
    if (!ZiStub_Enter()) return NULL;
    TVgObject transform = construct(data);
    ZiStub_Leave();
    return transform;
}

// Submits without making a transform: the class of the kind and the bare record go to the view.
// Because data is untyped, the compiler cannot match it to the kind; each caller must pair them,
// such as kScale with a TVgVector3D.
TVgStatus iSubmit(TVgObjectType kind, const void *data, TVgObject view) {
    return ZiStub_Run([&] { return ZiView_SubmitTransform(view, ZiTransform_GetKindClass(kind), NULL, data); });
}

// TData must be exactly the record that the kind stores, because its size decides how many bytes
// are overwritten. The caller must have checked the transform's kind first.
template <typename TData>
TVgStatus iSetRecord(TVgObject transform, TVgObjectType kind, const TData *data) {
    return ZiStub_Run([&] {
        // memmove allows the source to overlap the stored record, as when a caller passes a
        // pointer into this transform's own data; memcpy would be undefined there.
        memmove(ZiTransform_GetKindData(transform, kind), data, sizeof *data);
        return (TVgStatus)kVgSuccess;
    });
}

// Copies the whole record out, so TData must again be the record of the kind and the transform
// must already have passed its kind test.
template <typename TData>
TVgStatus iGetRecord(TVgObject transform, TVgObjectType kind, TData *data) {
    return ZiStub_Run([&] {
        // Unlike the memmove above, memcpy needs separate memory: data must not point into the
        // stored record.
        memcpy(data, ZiTransform_GetKindData(transform, kind), sizeof *data);
        return (TVgStatus)kVgSuccess;
    });
}

// The pointer to member picks both the offset and the type, and T is deduced from field and value
// alike, so a value of another type does not compile. With kRotate and &TRotate::radians just the
// angle is written and the axis stays.
template <typename TData, typename T>
TVgStatus iSetField(TVgObject transform, TVgObjectType kind, T TData::*field, const T &value) {
    return ZiStub_Run([&] {
        ((TData *)ZiTransform_GetKindData(transform, kind))->*field = value;
        return (TVgStatus)kVgSuccess;
    });
}

// The reading twin of iSetField: it copies a single field to *value, which must not be NULL.
template <typename TData, typename T>
TVgStatus iGetField(TVgObject transform, TVgObjectType kind, T TData::*field, T *value) {
    return ZiStub_Run([&] {
        *value = ((const TData *)ZiTransform_GetKindData(transform, kind))->*field;
        return (TVgStatus)kVgSuccess;
    });
}

// A kind constant must go with the record type of the same kind, such as kRotateAboutPoint with
// TAboutPoint. The helpers cast the stored data to the record type they are given, so a mismatched
// pair would compile and reach the wrong bytes. Reset has no constant, since it has no record of
// its own to set or get.
constexpr TVgObjectType kMatrix = kVgTransformTypeMatrix, kRotate = kVgTransformTypeRotate,
                        kRotateAboutPoint = kVgTransformTypeRotateAboutPoint,
                        kRotateAboutAxis = kVgTransformTypeRotateAboutAxis, kScale = kVgTransformTypeScale,
                        kTranslate = kVgTransformTypeTranslate, kQuaternion = kVgTransformTypeQuaternion;
using TRotate = TVgRotateTransformData;
using TAboutPoint = TVgRotateAboutPointTransformData;
using TAboutAxis = TVgRotateAboutAxisTransformData;

}  // namespace

extern "C" {

/* Every transform --------------------------------------------------------- */

TVgObjectType VgTransform_GetType(TVgObject transform) {
    // kVgObjectTypeInvalid is returned both for an object that is no transform and for a failed
    // ZiStub_Enter.
    if (!ZmCheck_Transform(transform, ZiTransform_IsTransform)) return kVgObjectTypeInvalid;
    if (!ZiStub_Enter()) return kVgObjectTypeInvalid;
    TVgObjectType type = ZiTransform_GetType(transform);
    ZiStub_Leave();
    return type;
}

TVgMatrix4x4 *VgTransform_GetMatrix(TVgObject transform, TVgMatrix4x4 *matrix) {
    // Works for every kind, so the test is the general one. NULL is returned when a check or
    // ZiStub_Enter fails, and *matrix is then not written by this call.
    if (!ZmCheck_Transform(transform, ZiTransform_IsTransform) || !ZmStub_CheckPointer(matrix, "matrix")) return NULL;
    if (!ZiStub_Enter()) return NULL;
    // The returned pointer is whatever ZiTransform_GetMatrix gives, so callers should test the
    // result before they use the matrix.
    TVgMatrix4x4 *result = ZiTransform_GetMatrix(transform, matrix);
    ZiStub_Leave();
    return result;
}

/* Matrix ------------------------------------------------------------------ */

TVgObject VgMatrixTransform_New(const TVgMatrix4x4 *matrix) {
    if (!ZmStub_CheckPointer(matrix, "matrix")) return NULL;
    // The result is not looked at, so the matrix goes on to the constructor whatever this check
    // finds. It must follow the NULL test, as it is given the pointer.
    ZiMatrixTransformData_CheckNew(matrix);
    return iNew(ZiMatrixTransform_New, matrix);
}

TVgStatus VgMatrixTransform_Submit(const TVgMatrix4x4 *matrix, TVgObject view) {
    // The view is tested before the matrix is examined, so a call with a wrong view ends without
    // running ZiMatrixTransformData_CheckNew.
    if (!ZmStub_CheckPointer(matrix, "matrix") || !ZmCheck_View(view)) return kVgFailure;
    ZiMatrixTransformData_CheckNew(matrix);
    return iSubmit(kMatrix, matrix, view);
}

TVgStatus VgMatrixTransform_Set(TVgObject transform, const TVgMatrix4x4 *matrix) {
    if (!ZmCheck_Transform(transform, iIsMatrix) || !ZmStub_CheckPointer(matrix, "matrix")) return kVgFailure;
    // As in the constructor, the outcome does not stop the call: the matrix is stored either way.
    ZiMatrixTransformData_CheckNew(matrix);
    return iSetRecord(transform, kMatrix, matrix);
}

TVgStatus VgMatrixTransform_Get(TVgObject transform, TVgMatrix4x4 *matrix) {
    // The kind test matters because the full size of a TVgMatrix4x4 is copied, which only a matrix
    // transform's record is known to hold.
    if (!ZmCheck_Transform(transform, iIsMatrix) || !ZmStub_CheckPointer(matrix, "matrix")) return kVgFailure;
    return iGetRecord(transform, kMatrix, matrix);
}

/* Rotate: the axis is tested only when the matrix is built ---------------- */

TVgObject VgRotateTransform_New(const TVgRotateTransformData *data) {
    // Presence is the only demand made here; the angle is taken as given, just like the axis.
    if (!ZmStub_CheckPointer(data, "data")) return NULL;
    return iNew(ZiRotateTransform_New, data);
}

TVgStatus VgRotateTransform_Submit(const TVgRotateTransformData *data, TVgObject view) {
    // The record is tested before the view in this family's submits, while the calls on an object
    // test the object first.
    if (!ZmStub_CheckPointer(data, "data") || !ZmCheck_View(view)) return kVgFailure;
    return iSubmit(kRotate, data, view);
}

TVgStatus VgRotateTransform_SetData(TVgObject transform, const TVgRotateTransformData *data) {
    // Replaces axis and angle together; to change one of them and keep the other, use the field
    // setters below.
    if (!ZmCheck_Transform(transform, iIsRotate) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iSetRecord(transform, kRotate, data);
}

TVgStatus VgRotateTransform_GetData(TVgObject transform, TVgRotateTransformData *data) {
    if (!ZmCheck_Transform(transform, iIsRotate) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iGetRecord(transform, kRotate, data);
}

TVgStatus VgRotateTransform_SetAngle(TVgObject transform, float radians) {
    // No pointer to test, since the angle comes by value. It is stored without a range test or any
    // reduction to one turn.
    if (!ZmCheck_Transform(transform, iIsRotate)) return kVgFailure;
    return iSetField(transform, kRotate, &TRotate::radians, radians);
}

TVgStatus VgRotateTransform_GetAngle(TVgObject transform, float *radians) {
    // The output pointer is tested here because iGetField writes through it without a test of its
    // own.
    if (!ZmCheck_Transform(transform, iIsRotate) || !ZmStub_CheckPointer(radians, "radians")) return kVgFailure;
    return iGetField(transform, kRotate, &TRotate::radians, radians);
}

TVgStatus VgRotateTransform_SetAxis(TVgObject transform, TVgAxis axis) {
    // The axis is stored as given, so a value that names no axis is not refused by this call.
    if (!ZmCheck_Transform(transform, iIsRotate)) return kVgFailure;
    return iSetField(transform, kRotate, &TRotate::axis, axis);
}

TVgStatus VgRotateTransform_GetAxis(TVgObject transform, TVgAxis *axis) {
    // Gives back the stored value, which may be any that VgRotateTransform_SetAxis or a whole
    // record put there.
    if (!ZmCheck_Transform(transform, iIsRotate) || !ZmStub_CheckPointer(axis, "axis")) return kVgFailure;
    return iGetField(transform, kRotate, &TRotate::axis, axis);
}

/* Rotate about a point ---------------------------------------------------- */

TVgObject VgRotateAboutPointTransform_New(const TVgRotateAboutPointTransformData *data) {
    // Axis, angle and point are all accepted unexamined; just a missing record is refused.
    if (!ZmStub_CheckPointer(data, "data")) return NULL;
    return iNew(ZiRotateAboutPointTransform_New, data);
}

TVgStatus VgRotateAboutPointTransform_Submit(const TVgRotateAboutPointTransformData *data, TVgObject view) {
    // The record is passed straight to the view and no transform object is created for the caller
    // to dispose of.
    if (!ZmStub_CheckPointer(data, "data") || !ZmCheck_View(view)) return kVgFailure;
    return iSubmit(kRotateAboutPoint, data, view);
}

TVgStatus VgRotateAboutPointTransform_SetData(TVgObject transform, const TVgRotateAboutPointTransformData *data) {
    // A plain rotate transform is refused here although it also has an axis and an angle, because
    // its record is a different type.
    if (!ZmCheck_Transform(transform, iIsRotateAboutPoint) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iSetRecord(transform, kRotateAboutPoint, data);
}

TVgStatus VgRotateAboutPointTransform_GetData(TVgObject transform, TVgRotateAboutPointTransformData *data) {
    // Copies all the fields at once; the single getters below cost one checked call each.
    if (!ZmCheck_Transform(transform, iIsRotateAboutPoint) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iGetRecord(transform, kRotateAboutPoint, data);
}

TVgStatus VgRotateAboutPointTransform_SetAxis(TVgObject transform, TVgAxis axis) {
    // Writes the axis alone, so the angle and the point keep their values.
    if (!ZmCheck_Transform(transform, iIsRotateAboutPoint)) return kVgFailure;
    return iSetField(transform, kRotateAboutPoint, &TAboutPoint::axis, axis);
}

TVgStatus VgRotateAboutPointTransform_GetAxis(TVgObject transform, TVgAxis *axis) {
    if (!ZmCheck_Transform(transform, iIsRotateAboutPoint) || !ZmStub_CheckPointer(axis, "axis")) return kVgFailure;
    return iGetField(transform, kRotateAboutPoint, &TAboutPoint::axis, axis);
}

TVgStatus VgRotateAboutPointTransform_SetAngle(TVgObject transform, float radians) {
    // Uses TAboutPoint::radians, not the field of the same name in TRotate, since the two records
    // need not place it at the same offset.
    if (!ZmCheck_Transform(transform, iIsRotateAboutPoint)) return kVgFailure;
    return iSetField(transform, kRotateAboutPoint, &TAboutPoint::radians, radians);
}

TVgStatus VgRotateAboutPointTransform_GetAngle(TVgObject transform, float *radians) {
    // Radians go out just as they were stored, so an angle above a full turn comes back unreduced.
    if (!ZmCheck_Transform(transform, iIsRotateAboutPoint) || !ZmStub_CheckPointer(radians, "radians"))
        return kVgFailure;
    return iGetField(transform, kRotateAboutPoint, &TAboutPoint::radians, radians);
}

TVgStatus VgRotateAboutPointTransform_SetAboutPoint(TVgObject transform, const TVgPoint3D *about) {
    // The NULL test has to come before the next line, which dereferences the pointer to pass the
    // point by reference.
    if (!ZmCheck_Transform(transform, iIsRotateAboutPoint) || !ZmStub_CheckPointer(about, "about")) return kVgFailure;
    // All three coordinates are replaced as one field; there is no call here that sets one of them
    // alone.
    return iSetField(transform, kRotateAboutPoint, &TAboutPoint::about, *about);
}

TVgStatus VgRotateAboutPointTransform_GetAboutPoint(TVgObject transform, TVgPoint3D *about) {
    // The caller receives a copy, so changing it afterwards does not move the transform's point.
    if (!ZmCheck_Transform(transform, iIsRotateAboutPoint) || !ZmStub_CheckPointer(about, "about")) return kVgFailure;
    return iGetField(transform, kRotateAboutPoint, &TAboutPoint::about, about);
}

/* Rotate about an axis: the orientation must be of unit length ------------ */

TVgObject VgRotateAboutAxisTransform_New(const TVgRotateAboutAxisTransformData *data) {
    // Here the record check is a gate, unlike the matrix check, whose result is ignored: a failing
    // record yields NULL and nothing is built.
    if (!ZmStub_CheckPointer(data, "data") || !ZiRotateAboutAxisTransformData_CheckNew(data)) return NULL;
    return iNew(ZiRotateAboutAxisTransform_New, data);
}

TVgStatus VgRotateAboutAxisTransform_Submit(const TVgRotateAboutAxisTransformData *data, TVgObject view) {
    // The record is checked before the view, so when both are wrong the call ends on the record.
    if (!ZmStub_CheckPointer(data, "data") || !ZiRotateAboutAxisTransformData_CheckNew(data) || !ZmCheck_View(view))
        return kVgFailure;
    return iSubmit(kRotateAboutAxis, data, view);
}

TVgStatus VgRotateAboutAxisTransform_SetData(TVgObject transform, const TVgRotateAboutAxisTransformData *data) {
    if (!ZmCheck_Transform(transform, iIsRotateAboutAxis) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    // Runs before iSetRecord, so a refused record leaves the old origin, orientation and angle
    // untouched.
    if (!ZiRotateAboutAxisTransformData_CheckNew(data)) return kVgFailure;
    return iSetRecord(transform, kRotateAboutAxis, data);
}

TVgStatus VgRotateAboutAxisTransform_GetData(TVgObject transform, TVgRotateAboutAxisTransformData *data) {
    // The kind test guards the copy, whose length is that of the about-axis record.
    if (!ZmCheck_Transform(transform, iIsRotateAboutAxis) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iGetRecord(transform, kRotateAboutAxis, data);
}

TVgStatus VgRotateAboutAxisTransform_SetOrientation(TVgObject transform, const TVgVector3D *orientation) {
    if (!ZmCheck_Transform(transform, iIsRotateAboutAxis) || !ZmStub_CheckPointer(orientation, "orientation"))
        return kVgFailure;
    // The unit-length rule must hold for a lone field as well, or this setter would be a way round
    // the record check. The vector 0, 0, 1 has length 1, while 1, 1, 0 has length of about 1.414
    // and is not of unit length.
    if (!ZiRotateAboutAxisTransform_CheckOrientation(orientation, "Vectors must be unit length.")) return kVgFailure;
    return iSetField(transform, kRotateAboutAxis, &TAboutAxis::orientation, *orientation);
}

TVgStatus VgRotateAboutAxisTransform_GetOrientation(TVgObject transform, TVgVector3D *orientation) {
    // The vector returned is the stored one; nothing is normalised on the way out.
    if (!ZmCheck_Transform(transform, iIsRotateAboutAxis) || !ZmStub_CheckPointer(orientation, "orientation"))
        return kVgFailure;
    return iGetField(transform, kRotateAboutAxis, &TAboutAxis::orientation, orientation);
}

TVgStatus VgRotateAboutAxisTransform_SetAngle(TVgObject transform, float radians) {
    // The angle has no part in the unit-length rule, so ZiRotateAboutAxisTransformData_CheckNew is
    // not needed for it.
    if (!ZmCheck_Transform(transform, iIsRotateAboutAxis)) return kVgFailure;
    return iSetField(transform, kRotateAboutAxis, &TAboutAxis::radians, radians);
}

TVgStatus VgRotateAboutAxisTransform_GetAngle(TVgObject transform, float *radians) {
    // The two tests keep iGetField's conditions: a record of the right kind to read and a place to
    // write the angle.
    if (!ZmCheck_Transform(transform, iIsRotateAboutAxis) || !ZmStub_CheckPointer(radians, "radians"))
        return kVgFailure;
    return iGetField(transform, kRotateAboutAxis, &TAboutAxis::radians, radians);
}

TVgStatus VgRotateAboutAxisTransform_SetOrigin(TVgObject transform, const TVgPoint3D *origin) {
    if (!ZmCheck_Transform(transform, iIsRotateAboutAxis) || !ZmStub_CheckPointer(origin, "about")) return kVgFailure;
    // Stored without a test of the coordinates, since the length rule concerns the orientation and
    // not the origin.
    return iSetField(transform, kRotateAboutAxis, &TAboutAxis::origin, *origin);
}

TVgStatus VgRotateAboutAxisTransform_GetOrigin(TVgObject transform, TVgPoint3D *origin) {
    if (!ZmCheck_Transform(transform, iIsRotateAboutAxis) || !ZmStub_CheckPointer(origin, "about")) return kVgFailure;
    // Copies the point out under the same kind test as the setter.
    return iGetField(transform, kRotateAboutAxis, &TAboutAxis::origin, origin);
}

/* Scale: zero and negative factors are only reported ---------------------- */

TVgObject VgScaleTransform_New(const TVgVector3D *scale) {
    if (!ZmStub_CheckPointer(scale, "scale")) return NULL;
    // The result is ignored, so a scale of 1, 0, 1 still produces a transform. Turning this into a
    // condition would refuse scales that callers can make today.
    ZiScaleTransformData_CheckNew(scale);
    return iNew(ZiScaleTransform_New, scale);
}

TVgStatus VgScaleTransform_Submit(const TVgVector3D *scale, TVgObject view) {
    // Both arguments are cleared before the factors are looked at, so a wrong view brings no
    // report about the scale.
    if (!ZmStub_CheckPointer(scale, "scale") || !ZmCheck_View(view)) return kVgFailure;
    ZiScaleTransformData_CheckNew(scale);
    return iSubmit(kScale, scale, view);
}

TVgStatus VgScaleTransform_Set(TVgObject transform, const TVgVector3D *scale) {
    if (!ZmCheck_Transform(transform, iIsScale) || !ZmStub_CheckPointer(scale, "scale")) return kVgFailure;
    // Called before the store but with no power to stop it; the new factors replace the old ones
    // in any case.
    ZiScaleTransformData_CheckNew(scale);
    return iSetRecord(transform, kScale, scale);
}

TVgStatus VgScaleTransform_Get(TVgObject transform, TVgVector3D *scale) {
    // Factors come back as stored, with zeros and negatives included.
    if (!ZmCheck_Transform(transform, iIsScale) || !ZmStub_CheckPointer(scale, "scale")) return kVgFailure;
    return iGetRecord(transform, kScale, scale);
}

/* Translate --------------------------------------------------------------- */

TVgObject VgTranslateTransform_New(const TVgVector3D *translate) {
    // No content check follows, as there is for scale; any three values are accepted, including a
    // zero translation.
    if (!ZmStub_CheckPointer(translate, "translate")) return NULL;
    return iNew(ZiTranslateTransform_New, translate);
}

TVgStatus VgTranslateTransform_Submit(const TVgVector3D *translate, TVgObject view) {
    // The vector type is the same as for scale, so kTranslate alone tells the view how the three
    // numbers are meant.
    if (!ZmStub_CheckPointer(translate, "translate") || !ZmCheck_View(view)) return kVgFailure;
    return iSubmit(kTranslate, translate, view);
}

TVgStatus VgTranslateTransform_Set(TVgObject transform, const TVgVector3D *translate) {
    // The kind test is what keeps a scale transform out: its record is also a TVgVector3D, and the
    // compiler would see no difference.
    if (!ZmCheck_Transform(transform, iIsTranslate) || !ZmStub_CheckPointer(translate, "translate")) return kVgFailure;
    return iSetRecord(transform, kTranslate, translate);
}

TVgStatus VgTranslateTransform_Get(TVgObject transform, TVgVector3D *translate) {
    // Needs the same kind test as the setter, or a scale could be read back as a translation.
    if (!ZmCheck_Transform(transform, iIsTranslate) || !ZmStub_CheckPointer(translate, "translate")) return kVgFailure;
    return iGetRecord(transform, kTranslate, translate);
}

/* Quaternion: must be of unit length, and is used as given ----------------- */

TVgObject VgQuaternionTransform_New(const TVgQuaternion *quaternion) {
    // A gate as for the about-axis record: a quaternion that fails the check gives NULL, and it is
    // not normalised to make it pass.
    if (!ZmStub_CheckPointer(quaternion, "quaternion") || !ZiQuaternionTransformData_CheckNew(quaternion)) return NULL;
    return iNew(ZiQuaternionTransform_New, quaternion);
}

TVgStatus VgQuaternionTransform_Submit(const TVgQuaternion *quaternion, TVgObject view) {
    // The order is presence, length, then view, so the length check never sees a NULL pointer and
    // a wrong view is found last.
    if (!ZmStub_CheckPointer(quaternion, "quaternion") || !ZiQuaternionTransformData_CheckNew(quaternion) ||
        !ZmCheck_View(view))
        return kVgFailure;
    return iSubmit(kQuaternion, quaternion, view);
}

TVgStatus VgQuaternionTransform_Set(TVgObject transform, const TVgQuaternion *quaternion) {
    if (!ZmCheck_Transform(transform, iIsQuaternion) || !ZmStub_CheckPointer(quaternion, "quaternion"))
        return kVgFailure;
    // Keeps the unit-length rule across later changes as well; when it fails, the transform goes
    // on with its former quaternion.
    if (!ZiQuaternionTransformData_CheckNew(quaternion)) return kVgFailure;
    return iSetRecord(transform, kQuaternion, quaternion);
}

TVgStatus VgQuaternionTransform_Get(TVgObject transform, TVgQuaternion *quaternion) {
    // All four parts are copied out together, as the family has no getters for single parts.
    if (!ZmCheck_Transform(transform, iIsQuaternion) || !ZmStub_CheckPointer(quaternion, "quaternion"))
        return kVgFailure;
    return iGetRecord(transform, kQuaternion, quaternion);
}

/* The view's state --------------------------------------------------------- */

TVgStatus VgView_GetLocalToWorldMatrixState(TVgObject view, TVgMatrix4x4 *matrix) {
    // Asks the view, not a transform; the result of ZiView_GetLocalToWorldMatrixState is returned
    // through ZiStub_Run.
    if (!ZmCheck_View(view) || !ZmStub_CheckPointer(matrix, "matrix")) return kVgFailure;
    return ZiStub_Run([&] { return ZiView_GetLocalToWorldMatrixState(view, matrix); });
}

/* Reset ------------------------------------------------------------------- */

TVgObject VgResetTransform_New(void) {
    // Written out because iNew needs a constructor that takes a record, and this one takes
    // nothing.
    if (!ZiStub_Enter()) return NULL;
    TVgObject transform = ZiResetTransform_New();
    ZiStub_Leave();
    return transform;
}

TVgStatus VgResetTransform_Submit(TVgObject view) {
    if (!ZmCheck_View(view)) return kVgFailure;
    // A reset brings no data from the caller, so the shared identity matrix fills the record
    // argument and the submit can go the same way as the other kinds.
    return iSubmit(kVgTransformTypeReset, &ZcTransformIdentity, view);
}

}  // extern "C"
