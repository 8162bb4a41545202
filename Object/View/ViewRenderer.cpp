/*
 * Submitting to a view. Each submitted thing goes to the running loop's
 * renderer class method for its kind; styles, attribute sets, shaders and
 * transforms change the view state first, and the state the renderer has
 * not seen yet is sent only when a camera, light or geometry is about to
 * reach it. Also the renderer base class's defaults, which every renderer
 * class inherits unless it answers the code itself.
 */
#include "Object/View/ViewRenderer.h"

#include "Math/Transform.h"
#include "Object/AttributeSet.h"
#include "Object/ObjectKind.h"
#include "Object/Renderer/Renderer.h"
#include "Object/Renderer/RendererMethodTables.h"
#include "Object/Shape/Camera/Camera.h"
#include "Object/Shape/Geometry/GeometryDecomposition.h"
#include "Object/Shape/Group/Group.h"
#include "Object/View/View.h"
#include "Object/View/ViewStack.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

namespace {

/* The guard of every submit: outside a loop the operation posts its name
 * and fails; in a cancelled loop it does nothing and succeeds. Answers the
 * view's record when the operation is to go on. */
TVgViewPrivate *iGuard(TVgObject view, const char *operation, TVgStatus *result) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    if (p == NULL || !p->inLoop) {
        ZmError_Post(kVgErrorViewNotStarted, operation);
        *result = kVgFailure;
        return NULL;
    }
    if (p->cancelled) {
        *result = kVgSuccess;
        return NULL;
    }
    return p;
}

/* A state-changing submit: the view state first, then the renderer's
 * method of the kind when its class has one. */
TVgStatus iSubmit_State(TVgObject view, const char *operation, TVgXRendererSubmitClassMethod TVgRendererClass::*kind,
                        TVgXObjectClass objectClass, TVgObject object, const void *publicData) {
    TVgStatus result;
    TVgViewPrivate *p = iGuard(view, operation, &result);
    if (p == NULL) return result;
    if (ZiViewStack_SetState(view, objectClass, object, publicData) != kVgSuccess) return kVgFailure;
    TVgXRendererSubmitClassMethod method = p->rendererClass->*kind;
    return method ? method(view, p->rendererPrivate, objectClass, object, publicData) : (TVgStatus)kVgSuccess;
}

/* A camera or light: only a renderer that takes it is told, and only then
 * does the dirty state go out first. */
TVgStatus iSubmit_Studio(TVgObject view, const char *operation, TVgXRendererSubmitClassMethod TVgRendererClass::*kind,
                         TVgXObjectClass objectClass, TVgObject object, const void *publicData) {
    TVgStatus result;
    TVgViewPrivate *p = iGuard(view, operation, &result);
    if (p == NULL) return result;
    TVgXRendererSubmitClassMethod method = p->rendererClass->*kind;
    if (method == NULL) return kVgSuccess;
    if (ZiViewStack_UpdateRenderer(view) != kVgSuccess) return kVgFailure;
    return method(view, p->rendererPrivate, objectClass, object, publicData);
}

TVgRendererClass *iRendererClass(TVgObject view) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    return p ? p->rendererClass : NULL;
}

/* Corner i of a box takes min or max by bits 1, 2 and 4 of i. */
TVgRationalPoint4D iCorner(const TVgBoundingBox *box, int i, const TVgMatrix4x4 *m) {
    const TVgRationalPoint4D corner = {(i & 1) ? box->min.x : box->max.x, (i & 2) ? box->min.y : box->max.y,
                                       (i & 4) ? box->min.z : box->max.z, 1.0f};
    TVgRationalPoint4D out;
    ZiRationalPoint4D_Transform(&corner, m, &out);
    return out;
}

uint32_t iOutCode(const TVgRationalPoint4D &p) {
    uint32_t code = 0;
    if (p.x > p.w) code |= 1;
    if (p.x < -p.w) code |= 2;
    if (p.y > p.w) code |= 4;
    if (p.y < -p.w) code |= 8;
    if (p.z > 0.0f) code |= 16;
    if (p.z < -p.w) code |= 32;
    return code;
}

}  // namespace

extern "C" {

/* Submits --------------------------------------------------------------------------- */

TVgStatus ZiView_SubmitObject(TVgObject view, TVgObject object) {
    TVgStatus result;
    TVgViewPrivate *p = iGuard(view, "ZiView_SubmitObject", &result);
    if (p == NULL) return result;
    return p->rendererClass->submitObject(view, p->rendererPrivate, object);
}

TVgStatus ZiView_SubmitStyle(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *publicData) {
    return iSubmit_State(view, "ZiView_SubmitStyle", &TVgRendererClass::submitStyleClass, objectClass, object,
                         publicData);
}

TVgStatus ZiView_SubmitAttributeSet(TVgObject view, TVgXObjectClass objectClass, TVgObject object,
                                    const void *publicData) {
    return iSubmit_State(view, "ZiView_SubmitAttributeSet", &TVgRendererClass::submitAttributeSetClass, objectClass,
                         object, publicData);
}

TVgStatus ZiView_SubmitShader(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *publicData) {
    return iSubmit_State(view, "ZiView_SubmitShader", &TVgRendererClass::submitShaderClass, objectClass, object,
                         publicData);
}

TVgStatus ZiView_SubmitTransform(TVgObject view, TVgXObjectClass objectClass, TVgObject object,
                                 const void *publicData) {
    return iSubmit_State(view, "ZiView_SubmitTransform", &TVgRendererClass::submitTransformClass, objectClass, object,
                         publicData);
}

TVgStatus ZiView_SubmitCamera(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *publicData) {
    return iSubmit_Studio(view, "ZiView_SubmitCamera", &TVgRendererClass::submitCameraClass, objectClass, object,
                          publicData);
}

TVgStatus ZiView_SubmitLight(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *publicData) {
    return iSubmit_Studio(view, "ZiView_SubmitLight", &TVgRendererClass::submitLightClass, objectClass, object,
                          publicData);
}

TVgStatus ZiView_SubmitGeometry(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *publicData) {
    TVgStatus result;
    TVgViewPrivate *p = iGuard(view, "ZiView_SubmitGeometry", &result);
    if (p == NULL) return result;
    if (ZiViewStack_UpdateRenderer(view) != kVgSuccess) return kVgFailure;
    return p->rendererClass->submitGeometryClass(view, p->rendererPrivate, objectClass, object, publicData);
}

TVgStatus ZiView_SubmitAttribute(TVgObject view, TVgElementType attributeType, const void *data) {
    TVgStatus result;
    if (iGuard(view, "ZiView_SubmitAttribute", &result) == NULL) return result;
    TVgObject set = ZiAttributeSet_New();
    if (set == NULL) return kVgFailure;
    TVgStatus status = ZiAttributeSet_Add(set, attributeType, data);
    if (status == kVgSuccess) status = ZiView_SubmitObject(view, set);
    ZiObject_Dispose(set);
    return status;
}

TVgStatus ZiView_BeginGroup(TVgObject view, TVgObject group, void **iterator, TVgObject *object) {
    TVgRendererClass *rc = iRendererClass(view);
    if (!ZmAssert(rc != NULL)) return kVgFailure;
    return rc->beginGroup(view, ZiView_GetPrivate(view)->rendererPrivate, group, iterator, object);
}

TVgStatus ZiView_EndGroup(TVgObject view, TVgObject group, void **iterator, TVgObject *object) {
    TVgRendererClass *rc = iRendererClass(view);
    if (!ZmAssert(rc != NULL)) return kVgFailure;
    return rc->endGroup(view, ZiView_GetPrivate(view)->rendererPrivate, group, iterator, object);
}

TVgBoolean ZiView_IsBoundingBoxVisible(TVgObject view, const TVgBoundingBox *bBox) {
    TVgStatus result;
    TVgViewPrivate *p = iGuard(view, "ZiView_IsBoundingBoxVisible", &result);
    if (p == NULL) return kVgFalse;
    return p->rendererClass->isBBoxVisible(view, p->rendererPrivate, bBox);
}

TVgStatus ZiView_PushState(TVgObject view) {
    TVgStatus result;
    TVgViewPrivate *p = iGuard(view, "ZiView_PushState", &result);
    if (p == NULL) return result;
    if (ZiViewStack_Push(view) != kVgSuccess) return kVgFailure;
    if (p->rendererClass->push && p->rendererClass->push(view, p->rendererPrivate) != kVgSuccess) {
        ZiViewStack_Pop(view);
        return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiView_PopState(TVgObject view) {
    TVgStatus result;
    TVgViewPrivate *p = iGuard(view, "ZiView_PopState", &result);
    if (p == NULL) return result;
    /* the mark of the pass itself is not the caller's to pop */
    if (ZiViewStack_GetMarkCount(p->viewState) <= 1) {
        ZmError_Post(kVgErrorStateStackUnderflow, "Popped once to many times.");
        return kVgFailure;
    }
    if (p->rendererClass->pop) p->rendererClass->pop(view, p->rendererPrivate);
    ZiViewStack_Pop(view);
    return kVgSuccess;
}

/* Helpers for state classes and geometries ---------------------------------------- */

uint32_t ZiView_GetRendererMatrixMask(TVgObject view) {
    TVgRendererClass *rc = iRendererClass(view);
    return rc ? rc->updateMatrixMask : 0;
}

TVgStatus ZiView_UpdateRendererMatrix(TVgObject view, uint32_t index, const TVgMatrix4x4 *matrix) {
    TVgRendererClass *rc = iRendererClass(view);
    TVgXFunctionPointer method = rc && rc->updateMatrix.methods && index < kVgRendererMatrixCount
                                     ? ZiMethodTable_Get(rc->updateMatrix.methods, (int32_t)index)
                                     : NULL;
    if (!ZmAssert(method != NULL)) return kVgFailure;
    return ((TVgXRendererUpdateMatrixMethod)method)(view, ZiView_GetPrivate(view)->rendererPrivate, matrix);
}

const TVgBitField *ZiView_GetRendererAttributeMask(TVgObject view, uint32_t *nBits) {
    TVgRendererClass *rc = iRendererClass(view);
    *nBits = rc && rc->updateAttributeBits ? rc->nUpdateAttributeBits : 0;
    return rc ? rc->updateAttributeBits : NULL;
}

TVgStatus ZiView_UpdateRendererAttribute(TVgObject view, uint32_t attributeIndex, const void *data) {
    TVgRendererClass *rc = iRendererClass(view);
    TVgXFunctionPointer method = rc && rc->updateAttribute.methods
                                     ? ZiMethodTable_Get(rc->updateAttribute.methods, (int32_t)attributeIndex)
                                     : NULL;
    if (!ZmAssert(method != NULL)) return kVgFailure;
    return ((TVgXRendererUpdateAttributeMethod)method)(view, ZiView_GetPrivate(view)->rendererPrivate, data);
}

TVgBoolean ZiView_RendererHasGeometryMethod(TVgObject view, TVgXObjectClass geometryClass) {
    return ZiRendererMethods_GetGeometryMethod(iRendererClass(view), geometryClass) ? kVgTrue : kVgFalse;
}

/* The renderer base class's defaults ---------------------------------------------- */

/* A class below a kind that submits itself, answering no submit of its own
 * (a plug-in's class gets only its own methods and the virtual ones), is
 * refused, naming it; an object of no such kind is not drawable. */
TVgStatus ZiView_DefaultSubmitObject(TVgObject view, void *, TVgObject object) {
    static const TVgXMethodType kSubmit[] = {kVgXMethodTypeObjectSubmit};
    TVgXObjectClass c = object->header.objectClass;
    if (c->submitMethod) return c->submitMethod(object, view);
    if (ZiObjectClass_ServesAsKind(c, kSubmit, "Submitting not supported for \"%s\""))
        ZmWarning_Post(kVgWarningObjectNotDrawable, "Object is not drawable.");
    return kVgSuccess;
}

TVgStatus ZiView_DefaultBeginGroup(TVgObject view, void *, TVgObject group, void **position, TVgObject *object) {
    *position = NULL;
    *object = NULL;
    if (ZiGroup_GetType(group) == kVgGroupTypeDisplay) {
        TVgDisplayGroupState state = 0;
        ZiDisplayGroup_GetState(group, &state);
        if ((state & kVgDisplayGroupStateMaskIsDrawn) == 0) return kVgSuccess;
    }
    return ZiGroup_StartIterate(group, (TVgGroupPosition *)position, object, view);
}

TVgStatus ZiView_DefaultEndGroup(TVgObject view, void *, TVgObject group, void **position, TVgObject *object) {
    return ZiGroup_EndIterate(group, (TVgGroupPosition *)position, object, view);
}

TVgStatus ZiView_DefaultSubmitGeometryClass(TVgObject view, void *rendererPrivate, TVgXObjectClass geometryClass,
                                            TVgObject object, const void *publicData) {
    if (!ZiGeometry_CheckPublicData(geometryClass, object, publicData)) return kVgSuccess;
    if (TVgXFunctionPointer m = ZiRendererMethods_GetGeometryMethod(iRendererClass(view), geometryClass))
        return ((TVgXRendererSubmitGeometryMethod)m)(view, rendererPrivate, object, publicData);
    return ZiGeometry_SubmitDecomposition(geometryClass, object, publicData, view);
}

/* The camera is the one the loop draws with, which a camera set during the
 * loop does not replace. */
TVgBoolean ZiView_DefaultIsBoundingBoxVisible(TVgObject view, void *, const TVgBoundingBox *bBox) {
    TVgObject camera = ZiView_GetTraversalCamera(view);
    if (camera == NULL) {
        ZmError_Post(kVgErrorCameraNotSet, "To test if Bbox is visible");
        return kVgTrue;
    }
    TVgMatrix4x4 m;
    if (ZiCamera_GetWorldToFrustum(camera, &m) != kVgSuccess) return kVgTrue;
    uint32_t common = ~0u;
    for (int i = 0; i < 8; ++i) common &= iOutCode(iCorner(bBox, i, &m));
    return common == 0 ? kVgTrue : kVgFalse;
}

}  // extern "C"
