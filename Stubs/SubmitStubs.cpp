/*
 * Exported entry points that submit to a view inside a loop: any object,
 * each submittable family with its own check, and pushing and popping the
 * view state; and the bounding-box visibility test of the running loop.
 */
#include "VgView.h"

#include "VgGroup.h"
#include "VgObject.h"

#include "Object/Shape/Group/Group.h"
#include "Object/Shape/Shape.h"
#include "Object/View/View.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

// Compares the type exactly, so a group of another type is refused by VgDisplayGroup_Submit, while
// VgObject_Submit applies no such test to it.
TVgBoolean iIsDisplayGroup(TVgObject object) {
    return ZiGroup_GetType(object) == kVgGroupTypeDisplay ? kVgTrue : kVgFalse;
}

/* The frame of every submit of an object of a family. */
TVgStatus iSubmit(TVgObject object, TVgBoolean (*isFamily)(TVgObject), const char *name, TVgObject view) {
    // The object is checked before the view, so when both are wrong the call ends on the object.
    // The family test runs before ZiStub_Enter, so isFamily must not count on having been entered.
    if (!ZmStub_CheckObjectIs(object, isFamily, name)) return kVgFailure;
    // ZiStub_Enter has to stay last in this condition: a refused view then returns with nothing
    // entered, and no ZiStub_Leave is owed.
    if (!ZmStub_CheckObjectIs(view, ZiView_IsView, "view") || !ZiStub_Enter()) return kVgFailure;
    // The status is held in a local so that ZiStub_Leave runs whether the submit succeeds or
    // fails.
    TVgStatus status = ZiView_SubmitObject(view, object);
    ZiStub_Leave();
    return status;
}

// Lets VgObject_Submit share iSubmit without a family limit; whatever else ZmStub_CheckObjectIs
// tests still applies.
TVgBoolean iIsAnyObject(TVgObject) { return kVgTrue; }

// These serve as template arguments of ZiShape_IsOf and so must be compile-time constants. The
// value of a multi-character literal is up to the compiler.
enum { kStyleFamily = 'styl', kShaderFamily = 'shdr', kGeometryFamily = 'gmtr', kTransformFamily = 'xfrm' };

}  // namespace

extern "C" {

TVgStatus VgObject_Submit(TVgObject object, TVgObject view) { return iSubmit(object, iIsAnyObject, "object", view); }

TVgStatus VgStyle_Submit(TVgObject style, TVgObject view) {
    return iSubmit(style, ZiShape_IsOf<kStyleFamily>, "style", view);
}

TVgStatus VgShader_Submit(TVgObject shader, TVgObject view) {
    return iSubmit(shader, ZiShape_IsOf<kShaderFamily>, "shader", view);
}

TVgStatus VgGeometry_Submit(TVgObject geometry, TVgObject view) {
    return iSubmit(geometry, ZiShape_IsOf<kGeometryFamily>, "geometry", view);
}

TVgStatus VgTransform_Submit(TVgObject transform, TVgObject view) {
    return iSubmit(transform, ZiShape_IsOf<kTransformFamily>, "transform", view);
}

TVgStatus VgDisplayGroup_Submit(TVgObject group, TVgObject view) {
    return iSubmit(group, iIsDisplayGroup, "group", view);
}

TVgStatus VgPush_Submit(TVgObject view) {
    // There is no object to check here, so iSubmit does not fit; the order is the same, with the
    // view checked first and ZiStub_Enter last.
    if (!ZmStub_CheckObjectIs(view, ZiView_IsView, "view") || !ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiView_PushState(view);
    ZiStub_Leave();
    return status;
}

TVgStatus VgPop_Submit(TVgObject view) {
    if (!ZmStub_CheckObjectIs(view, ZiView_IsView, "view") || !ZiStub_Enter()) return kVgFailure;
    // A failure of the pop is returned as it came, after ZiStub_Leave has run.
    TVgStatus status = ZiView_PopState(view);
    ZiStub_Leave();
    return status;
}

TVgBoolean VgView_IsBoundingBoxVisible(TVgObject view, const TVgBoundingBox *bBox) {
    // kVgFalse is also the answer when a check or ZiStub_Enter fails, so the result alone does not
    // tell a hidden box from a refused call.
    if (!ZmStub_CheckObjectIs(view, ZiView_IsView, "view") || !ZmStub_CheckPointer(bBox, "bbox")) return kVgFalse;
    if (!ZiStub_Enter()) return kVgFalse;
    TVgBoolean visible = ZiView_IsBoundingBoxVisible(view, bBox);
    ZiStub_Leave();
    return visible;
}

}  // extern "C"
