/*
 * The view's side of the renderer classes. No view class is registered yet,
 * so no view object exists: a view has no renderer, is never in a loop, and
 * syncing or flushing fails as for a view without a renderer. The default
 * object submit is complete; group iteration has no groups to walk, and
 * every bounding box counts as visible.
 */
#include "Object/View/ViewRenderer.h"

#include "Object/Object.h"
#include "Object/Renderer/Renderer.h"
#include "Object/Shape/Geometry/GeometryDecomposition.h"
#include "System/ErrorManager.h"

extern "C" {

TVgBoolean ZiView_IsView(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && c->types[0] == kVgObjectTypeView ? kVgTrue : kVgFalse;
}

/* PENDING(view) */
TVgStatus ZiView_GetRenderer(TVgObject, TVgObject *renderer) {
    *renderer = NULL;
    return kVgSuccess;
}

/* PENDING(view) */
TVgObject ZiView_GetTraversalRenderer(TVgObject) { return NULL; }

/* PENDING(view) */
TVgStatus ZiView_Sync(TVgObject) {
    ZmError_Post(kVgErrorRendererNotSet, "VgView_Sync: No Renderer");
    return kVgFailure;
}

/* PENDING(view) */
TVgStatus ZiView_Flush(TVgObject) {
    ZmError_Post(kVgErrorViewNotStarted, "VgView_Flush");
    return kVgFailure;
}

/* PENDING(views): no view is ever in a frame loop until the view lands. */
TVgStatus ZiView_SubmitCamera(TVgObject, TVgXObjectClass, TVgObject, const void *) {
    ZmError_Post(kVgErrorViewNotStarted, "ZiView_SubmitCamera");
    return kVgFailure;
}

/* PENDING(views): no view is ever in a frame loop until the view lands. */
TVgStatus ZiView_SubmitLight(TVgObject, TVgXObjectClass, TVgObject, const void *) {
    ZmError_Post(kVgErrorViewNotStarted, "ZiView_SubmitLight");
    return kVgFailure;
}

TVgStatus ZiView_DefaultSubmitObject(TVgObject view, void *, TVgObject object) {
    TVgXObjectClass c = object->header.objectClass;
    if (c->submitMethod) return c->submitMethod(object, view);
    ZmWarning_Post(kVgWarningObjectNotDrawable, "Object is not drawable.");
    return kVgSuccess;
}

/* PENDING(group) */
TVgStatus ZiView_DefaultBeginGroup(TVgObject, void *, TVgObject, void **position, TVgObject *object) {
    *position = NULL;
    *object = NULL;
    return kVgSuccess;
}

/* PENDING(group) */
TVgStatus ZiView_DefaultEndGroup(TVgObject, void *, TVgObject, void **position, TVgObject *object) {
    *position = NULL;
    *object = NULL;
    return kVgSuccess;
}

TVgStatus ZiView_DefaultSubmitGeometryClass(TVgObject view, void *rendererPrivate, TVgXObjectClass geometryClass,
                                            TVgObject object, const void *publicData) {
    TVgObject renderer = ZiView_GetTraversalRenderer(view);
    TVgRendererClass *rc = renderer ? ZiRendererClass_GetPrivate(renderer->header.objectClass) : NULL;
    if (rc && rc->submitGeometry.methods) {
        TVgXFunctionPointer m = ZiMethodTable_Get(rc->submitGeometry.methods, geometryClass->siblingIndex);
        if (m) return ((TVgXRendererSubmitGeometryMethod)m)(view, rendererPrivate, object, publicData);
    }
    return ZiGeometry_SubmitDecomposition(geometryClass, object, publicData, view);
}

/* PENDING(view) */
TVgBoolean ZiView_DefaultIsBoundingBoxVisible(TVgObject, void *, const TVgBoundingBox *) { return kVgTrue; }

}  // extern "C"
