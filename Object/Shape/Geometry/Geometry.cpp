/*
 * The geometry base class: registration of 'gmtr' and, in their fixed
 * order, of every geometry class below it; the per-class record of geometry
 * methods filled as each class registers, with the pick method table kept
 * current as pick classes come and go; the inherited submit, type and
 * attribute-set queries and the bounding fallbacks.
 */
#include "Object/Shape/Geometry/Geometry.h"

#include "VgErrors.h"
#include "VgObject.h"

#include "IO/AttachMethods.h"
#include "Object/AttributeSet.h"
#include "Object/ObjectKind.h"
#include "Object/Pick/Pick.h"
#include "Object/Renderer/RendererMethodTables.h"
#include "Object/Shape/Geometry/GeometryDecomposition.h"
#include "Object/Shape/Shape.h"
#include "Object/View/View.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

TVgXObjectClass ZgGeometryClass;

namespace {

enum { kGeometryDepth = 2 };

/* The class record of 'gmtr': the global once registered, the class itself
 * while its own registration runs. */
TVgXObjectClass iGeometryLevel(TVgXObjectClass objectClass) {
    if (ZgGeometryClass) return ZgGeometryClass;
    if (objectClass->nTypes == kGeometryDepth + 1 && objectClass->types[kGeometryDepth] == kVgShapeTypeGeometry)
        return objectClass;
    return NULL;
}

bool iIsGeometryClass(TVgXObjectClass c) {
    return c && c->nTypes > kGeometryDepth && c->types[0] == kVgObjectTypeShared && c->types[1] == kVgSharedTypeShape &&
           c->types[kGeometryDepth] == kVgShapeTypeGeometry;
}

template <typename TMethod>
TMethod iMethod(TVgXObjectClass c, TVgXMethodType code) {
    return (TMethod)ZiObjectClass_GetMethod(c, code);
}

TVgObjectType iLeafType(TVgXObjectClass c) { return c->types[c->nTypes - 1]; }

void iPickTable_Delete(TVgGeometryClassPrivate *g) {
    if (g->pickMethodTable) ZiMethodTable_Delete(g->pickMethodTable);
    g->pickMethodTable = NULL;
}

TVgStatus iNoAttributeSetMethod(TVgObject geometry) {
    const char *name = geometry->header.objectClass->name;
    ZmError_Post(kVgErrorNotSupported,
                 ZiError_FormatString("Geometry class \"%s\" has no attribute set", name ? name : ""));
    return kVgFailure;
}

TVgXGeometryDataMethod iPickMethod(TVgXObjectClass geometryClass, int32_t pickIndex) {
    TVgGeometryClassPrivate *g = ZiGeometryClass_GetPrivate(geometryClass);
    if (g == NULL || g->pickMethodTable == NULL) return NULL;
    return (TVgXGeometryDataMethod)ZiMethodTable_Get(g->pickMethodTable, pickIndex);
}

/* The method a class is served with in a loop: a class that decomposes on
 * its own is not served with a method it shares with its kind. */
template <typename MethodOf>
TVgXGeometryDataMethod iPathMethod(TVgXObjectClass geometryClass, MethodOf methodOf) {
    const TVgXGeometryDataMethod method = methodOf(geometryClass);
    if (method == NULL) return NULL;
    TVgXObjectClass kind = ZiObjectClass_GetKind(geometryClass);
    if (kind == NULL || kind == geometryClass) return method;
    return (TVgXGeometryDataMethod)ZiObjectClass_GetPathMethod(ZiGeometryClass_DecomposesOnItsOwn(geometryClass),
                                                               (TVgXFunctionPointer)method,
                                                               (TVgXFunctionPointer)methodOf(kind));
}

/* The kind a frame of the view draws the geometry as: a class below its
 * kind that takes no path of its own and hands over its kind's record is
 * drawn through the view's renderer's method for the kind, where that
 * renderer has one. There a pick or a bound serves it as the kind too, so
 * that what the frame draws is what they hit and hold; NULL where the
 * frame serves the class by its own methods, and so do they. */
TVgXObjectClass iDrawnAsKind(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData,
                             TVgObject view) {
    TVgXObjectClass kind = ZiObjectClass_GetKind(geometryClass);
    if (kind == NULL || kind == geometryClass || ZiGeometryClass_DecomposesOnItsOwn(geometryClass)) return NULL;
    if (!ZiGeometry_HandsRecord(geometryClass, geometry, publicData)) return NULL;
    const TVgViewPrivate *v = ZiView_GetPrivate(view);
    if (v == NULL || v->renderer == NULL) return NULL;
    const TVgRendererClass *drawing = ZiRendererClass_GetPrivate(v->renderer->header.objectClass);
    return ZiRendererMethods_GetGeometryMethod(drawing, geometryClass) ? kind : NULL;
}

/* A loop that draws nothing (a pick, a bound) serves a geometry by its
 * class's method for the loop, or by its kind's where the view draws it
 * as its kind, or else by the decomposition of the class it is served as;
 * a class with none of these is refused, named. */
template <typename MethodOf>
TVgStatus iSubmitToLoop(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData, TVgObject view,
                        MethodOf methodOf) {
    if (!ZiGeometry_CheckPublicData(geometryClass, geometry, publicData)) return kVgSuccess;
    if (const TVgXGeometryDataMethod method = iPathMethod(geometryClass, methodOf))
        return method(geometry, publicData, view);
    TVgXObjectClass kind = iDrawnAsKind(geometryClass, geometry, publicData, view);
    if (kind == NULL) return ZiGeometry_SubmitDecomposition(geometryClass, geometry, publicData, view);
    if (const TVgXGeometryDataMethod method = methodOf(kind)) return method(geometry, publicData, view);
    const TVgGeometryClassPrivate *k = ZiGeometryClass_GetPrivate(kind);
    if (k && k->getDecomposition) return k->getDecomposition(geometry, publicData, view);
    ZiGeometry_PostUnsupported(geometryClass);
    return kVgSuccess;
}

/* Decomposition stands in for a bounding method the class lacks. */
template <TVgXGeometryDataMethod TVgGeometryClassPrivate::*which>
TVgStatus iSubmitBounds(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData, TVgObject view) {
    if (!ZmAssert(ZiGeometryClass_GetPrivate(geometryClass) != NULL)) return kVgFailure;
    return iSubmitToLoop(geometryClass, geometry, publicData, view, [](TVgXObjectClass c) {
        const TVgGeometryClassPrivate *g = ZiGeometryClass_GetPrivate(c);
        return g ? g->*which : (TVgXGeometryDataMethod)NULL;
    });
}

}  // namespace

extern "C" {

/* Class data ------------------------------------------------------------------ */

TVgGeometryClassPrivate *ZiGeometryClass_GetPrivate(TVgXObjectClass objectClass) {
    if (!iIsGeometryClass(objectClass)) return NULL;
    TVgXObjectClass level = iGeometryLevel(objectClass);
    return level ? (TVgGeometryClassPrivate *)ZiObjectClass_GetClassPrivate(level, objectClass) : NULL;
}

TVgXGeometryDataMethod ZiGeometryClass_GetPickMethod(TVgXObjectClass geometryClass, int32_t pickIndex) {
    return iPathMethod(geometryClass, [pickIndex](TVgXObjectClass c) { return iPickMethod(c, pickIndex); });
}

/* Sibling indexes are dense among one parent's subclasses only: the table
 * holds the pick kinds directly below 'pick', and a pick of a class below a
 * kind is looked up at its kind's index (the pick renderer's), so it picks
 * as its kind. */
TVgStatus ZiGeometryClass_AddPickMethod(TVgXObjectClass geometryClass, TVgXObjectClass pickClass) {
    TVgGeometryClassPrivate *g = ZiGeometryClass_GetPrivate(geometryClass);
    if (!ZmAssert(g != NULL) || g->pickMetaHandler == NULL) return kVgFailure;
    if (ZiPickClass_GetKind(pickClass) != pickClass) return kVgSuccess;
    TVgXFunctionPointer method = g->pickMetaHandler(iLeafType(pickClass));
    if (method == NULL) return kVgSuccess;
    if (!ZmAssert(pickClass->siblingIndex >= 0)) return kVgFailure;
    const bool created = g->pickMethodTable == NULL;
    if (created && (g->pickMethodTable = ZiMethodTable_New()) == NULL) return kVgFailure;
    if (ZiMethodTable_Add(g->pickMethodTable, pickClass->siblingIndex, method) == kVgSuccess) return kVgSuccess;
    if (created) iPickTable_Delete(g);
    return kVgFailure;
}

void ZiGeometryClass_RemovePickMethod(TVgXObjectClass geometryClass, TVgXObjectClass pickClass) {
    TVgGeometryClassPrivate *g = ZiGeometryClass_GetPrivate(geometryClass);
    if (g && g->pickMethodTable && pickClass->siblingIndex >= 0 && ZiPickClass_GetKind(pickClass) == pickClass)
        ZiMethodTable_Remove(g->pickMethodTable, pickClass->siblingIndex);
}

TVgStatus ZiGeometryClass_Register(TVgXObjectClass objectClass, void *classPrivate) {
    if (!ZmAssert(ZiObjectClass_IsClassRecord(objectClass))) return kVgFailure;
    TVgGeometryClassPrivate *g = (TVgGeometryClassPrivate *)classPrivate;
    if (!ZmAssert(g != NULL && g == ZiGeometryClass_GetPrivate(objectClass))) return kVgFailure;
    TVgXObjectClass c = objectClass;
    g->getDecomposition = iMethod<TVgXGeometryDataMethod>(c, kVgXMethodTypeGeometryGetDecomposition);
    g->deleteDecomposition =
        iMethod<TVgXGeometryDeleteDecompositionMethod>(c, kVgXMethodTypeGeometryDeleteDecomposition);
    g->boundingBox = iMethod<TVgXGeometryDataMethod>(c, kVgXMethodTypeGeometryBoundingBox);
    g->boundingSphere = iMethod<TVgXGeometryDataMethod>(c, kVgXMethodTypeGeometryBoundingSphere);
    g->pickMetaHandler = iMethod<TVgXMetaHandler>(c, kVgXMethodTypeGeometryPickMetaHandler);
    g->pickMethodTable = NULL;
    if (g->pickMetaHandler == NULL) g->pickMetaHandler = c->metaHandler;
    g->convertMetaHandler = NULL;
    g->convertMethodTable = NULL;
    g->getAttributeSet = iMethod<TVgXGeometryGetAttributeSetMethod>(c, kVgXMethodTypeGeometryGetAttributeSet);
    g->setAttributeSet = iMethod<TVgXGeometrySetAttributeSetMethod>(c, kVgXMethodTypeGeometrySetAttributeSet);
    g->global = NULL;

    /* A class read from scene files takes the attribute set that follows
     * one of its objects. */
    if (ZiIO_ClassHasFileMethods(c) &&
        ZiIO_AddAttachMethod(c, kVgSetTypeAttribute, ZiGeometry_AttachAttributeSet) != kVgSuccess)
        return kVgFailure;
    if (g->pickMetaHandler &&
        ZiObjectHierarchy_AddClassUpdateMethods(c, kVgObjectTypePick, ZiGeometryClass_AddPickMethod,
                                                ZiGeometryClass_RemovePickMethod) != kVgSuccess) {
        iPickTable_Delete(g);
        return kVgFailure;
    }
    return kVgSuccess;
}

void ZiGeometryClass_Unregister(TVgXObjectClass objectClass, void *classPrivate) {
    TVgGeometryClassPrivate *g = (TVgGeometryClassPrivate *)classPrivate;
    if (!ZmAssert(g != NULL && g == ZiGeometryClass_GetPrivate(objectClass))) return;
    iPickTable_Delete(g);
    if (g->convertMethodTable) ZiMethodTable_Delete(g->convertMethodTable);
    g->convertMethodTable = NULL;
    /* What a kind still makes or submits after this finds no class rather
     * than the freed record. */
    if (g->global && *g->global == objectClass) *g->global = NULL;
    g->global = NULL;
    if (objectClass == ZgGeometryClass) ZgGeometryClass = NULL;
}

void ZiGeometryClass_SetGlobal(TVgXObjectClass objectClass, TVgXObjectClass *global) {
    TVgGeometryClassPrivate *g = ZiGeometryClass_GetPrivate(objectClass);
    if (ZmAssert(g != NULL)) g->global = global;
}

/* Metahandlers ------------------------------------------------------------------ */

TVgXFunctionPointer ZiGeometry_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)ZiGeometryClass_Register;
        case kVgXMethodTypeObjectClassUnregister: return (TVgXFunctionPointer)ZiGeometryClass_Unregister;
        default: return NULL;
    }
}

TVgXFunctionPointer ZiGeometry_VirtualMetaHandler(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeObjectSubmit ? (TVgXFunctionPointer)ZiGeometry_Submit : NULL;
}

/* Queries ----------------------------------------------------------------------- */

TVgBoolean ZiGeometry_IsGeometry(TVgObject object) {
    return iIsGeometryClass(ZiObject_GetCheckedClass(object)) ? kVgTrue : kVgFalse;
}

TVgObjectType ZiGeometryClass_GetType(TVgXObjectClass objectClass) {
    if (!ZmAssert(ZgGeometryClass != NULL)) return kVgObjectTypeInvalid;
    return ZiObjectHierarchy_GetSubClassType(ZgGeometryClass, objectClass);
}

TVgObjectType ZiGeometry_GetType(TVgObject geometry) { return ZiGeometryClass_GetType(geometry->header.objectClass); }

TVgXObjectClass ZiGeometry_FindClassByType(TVgObjectType type) {
    return ZgGeometryClass ? ZiObjectHierarchy_FindSubClassByType(ZgGeometryClass, type) : NULL;
}

TVgStatus ZiGeometry_GetAttributeSet(TVgObject geometry, TVgObject *attributeSet) {
    TVgGeometryClassPrivate *g = ZiGeometryClass_GetPrivate(geometry->header.objectClass);
    *attributeSet = NULL;
    if (g == NULL || g->getAttributeSet == NULL) return iNoAttributeSetMethod(geometry);
    return g->getAttributeSet(geometry, attributeSet);
}

TVgStatus ZiGeometry_SetAttributeSet(TVgObject geometry, TVgObject attributeSet) {
    TVgGeometryClassPrivate *g = ZiGeometryClass_GetPrivate(geometry->header.objectClass);
    if (g == NULL || g->setAttributeSet == NULL) return iNoAttributeSetMethod(geometry);
    return g->setAttributeSet(geometry, attributeSet);
}

TVgStatus ZiGeometry_AttachAttributeSet(TVgObject attributeSet, TVgObject geometry) {
    if (attributeSet && geometry && ZiAttributeSet_IsAttributeSet(attributeSet) && ZiGeometry_IsGeometry(geometry))
        return ZiGeometry_SetAttributeSet(geometry, attributeSet);
    ZmWarning_Post(kVgWarningReadFailed, "attaching an attribute set to a geometry.");
    return kVgFailure;
}

/* Through a view ------------------------------------------------------------------ */

TVgStatus ZiGeometry_Submit(TVgObject geometry, TVgObject view) {
    return ZiView_SubmitGeometry(view, geometry->header.objectClass, geometry, ZiObject_PeekData(geometry));
}

TVgStatus ZiGeometry_SubmitPick(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData,
                                TVgObject view, int32_t pickIndex) {
    if (!ZmAssert(ZiGeometryClass_GetPrivate(geometryClass) != NULL)) return kVgFailure;
    return iSubmitToLoop(geometryClass, geometry, publicData, view,
                         [pickIndex](TVgXObjectClass c) { return iPickMethod(c, pickIndex); });
}

TVgStatus ZiGeometry_SubmitBoundingBox(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData,
                                       TVgObject view) {
    return iSubmitBounds<&TVgGeometryClassPrivate::boundingBox>(geometryClass, geometry, publicData, view);
}

TVgStatus ZiGeometry_SubmitBoundingSphere(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData,
                                          TVgObject view) {
    return iSubmitBounds<&TVgGeometryClassPrivate::boundingSphere>(geometryClass, geometry, publicData, view);
}

/* Registration ------------------------------------------------------------------------ */

TVgStatus ZiGeometry_RegisterClass(void) {
    ZgGeometryClass = NULL;
    TVgXObjectClass c = ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, kVgShapeTypeGeometry, "Geometry",
                                                              ZiGeometry_MetaHandler, ZiGeometry_VirtualMetaHandler,
                                                              sizeof(TVgGeometryClassPrivate), 0);
    if (c == NULL) return kVgFailure;
    ZgGeometryClass = c;
    static TVgStatus (*const classes[])(void) = {ZiBox_RegisterClass,
                                                 ZiFullDecomp_RegisterClass,
                                                 ZiGeneralPolygon_RegisterClass,
                                                 ZiGeometryBundle_RegisterClass,
                                                 ZiLine_RegisterClass,
                                                 ZiMarker_RegisterClass,
                                                 ZiPixmapMarker_RegisterClass,
                                                 ZiMesh_RegisterClass,
                                                 ZiNURBCurve_RegisterClass,
                                                 ZiNURBPatch_RegisterClass,
                                                 ZiPoint_RegisterClass,
                                                 ZiPolygon_RegisterClass,
                                                 ZiTriangle_RegisterClass,
                                                 ZiTriGrid_RegisterClass,
                                                 ZiPolyLine_RegisterClass,
                                                 ZiCone_RegisterClass,
                                                 ZiCylinder_RegisterClass,
                                                 ZiDisk_RegisterClass,
                                                 ZiEllipse_RegisterClass,
                                                 ZiEllipsoid_RegisterClass,
                                                 ZiPolyhedron_RegisterClass,
                                                 ZiTorus_RegisterClass,
                                                 ZiTriMesh_RegisterClass};
    return ZiShape_RegisterInOrder(classes, sizeof classes / sizeof *classes);
}

}  // extern "C"
