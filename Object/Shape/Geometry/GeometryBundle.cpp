/*
 * The geometry bundle: its class, the list of parts it owns (grown by
 * doubling behind the public record), duplication part by part, and the
 * decomposition and pick methods that hand each part to the view.
 */
#include "Object/Shape/Geometry/GeometryBundle.h"

#include "VgErrors.h"
#include "VgPick.h"

#include "Object/Object.h"
#include "Object/Pick/Pick.h"
#include "Object/Renderer/PickRenderer.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

TVgXObjectClass ZgGeometryBundleClass;

namespace {

/* The instance data: the public record first, then the room of the array. */
struct TVgGeometryBundlePrivate {
    TVgGeometryBundleData data;
    int32_t capacity;
};

TVgXFunctionPointer iMethods(TVgXMethodType methodType);
TVgStatus iNew(TVgObject bundle, void *slice, const void *parameter);
TVgStatus iDuplicate(TVgObject bundle, const void *fromSlice, TVgObject copy, void *toSlice);

/* Not drawable, no bounds of its own, no scene-file methods. */
const TVgGeometryKindClass kKind = {.objectClass = &ZgGeometryBundleClass,
                                    .type = kVgGeometryTypeGeometryBundle,
                                    .name = "GeometryBundle",
                                    .methods = iMethods,
                                    .instanceSize = sizeof(TVgGeometryBundlePrivate),
                                    .newMethod = iNew,
                                    .duplicateMethod = iDuplicate};

TVgGeometryBundlePrivate *iPrivate(TVgObject bundle) {
    return (TVgGeometryBundlePrivate *)ZiGeometryKind_GetPrivate(kKind, bundle);
}

void iDelete(TVgObject, void *slice) {
    TVgGeometryBundlePrivate *p = (TVgGeometryBundlePrivate *)slice;
    for (int32_t i = 0; i < p->data.numGeometries; ++i) ZiObject_Dispose(p->data.geometries[i]);
    ZiMemory_Free(p->data.geometries);
    p->data.numGeometries = 0;
    p->data.geometries = NULL;
    p->capacity = 0;
}

/* A new bundle is empty, whatever its creation parameter. */
TVgStatus iNew(TVgObject, void *slice, const void *) {
    *(TVgGeometryBundlePrivate *)slice = TVgGeometryBundlePrivate{{0, NULL}, 0};
    return kVgSuccess;
}

/* The copy holds a duplicate of each part, and the only reference to it; a
 * copy that fails part-way lets go of the parts it took. */
TVgStatus iDuplicate(TVgObject, const void *fromSlice, TVgObject copy, void *toSlice) {
    const TVgGeometryBundleData *d = &((const TVgGeometryBundlePrivate *)fromSlice)->data;
    iNew(copy, toSlice, NULL);
    for (int32_t i = 0; i < d->numGeometries; ++i) {
        TVgObject part = ZiObjectHierarchy_DuplicateObject(d->geometries[i]);
        const TVgStatus added = part ? ZiGeometryBundle_AddGeometry(copy, part) : (TVgStatus)kVgFailure;
        if (part) ZiObject_Dispose(part);
        if (added != kVgSuccess) {
            iDelete(copy, toSlice);
            return kVgFailure;
        }
    }
    return kVgSuccess;
}

const void *iPeekData(TVgObject bundle) { return &iPrivate(bundle)->data; }

TVgStatus iSubmitPart(TVgObject view, TVgObject part) {
    return ZiView_SubmitGeometry(view, ZiObject_GetCheckedClass(part), part, ZiObject_PeekData(part));
}

/* The number of hits of the pick and its pending hit, which together change
 * as soon as a part is hit. */
struct iHitState {
    uint32_t numHits;
    const TVgHitNode *pending;
    bool operator!=(const iHitState &other) const { return numHits != other.numHits || pending != other.pending; }
};

iHitState iHitStateOf(TVgObject pick, const TVgPickPrivate *pickPrivate) {
    iHitState state = {0, pickPrivate->bestHit};
    ZiPick_GetNumHits(pick, &state.numHits);
    return state;
}

TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iDelete;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iPeekData;
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiGeometryBundle_SubmitGeometries;
        case kVgPickTypeWindowPoint:
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiGeometryBundle_Pick;
        default: return NULL;
    }
}

}  // namespace

extern "C" {

/* The class ------------------------------------------------------------------------------ */

TVgStatus ZiGeometryBundle_RegisterClass(void) { return TVgGeometryClassFrame<kKind>::Register(); }

TVgBoolean ZiGeometryBundle_IsGeometryBundle(TVgObject object) { return ZiGeometryKind_Is(kKind, object); }

/* Objects --------------------------------------------------------------------------------- */

TVgObject ZiGeometryBundle_New(void) { return ZiGeometryKind_NewObject(kKind, NULL); }

TVgStatus ZiGeometryBundle_AddTriangle(TVgObject bundle, const TVgTriangleData *triangleData) {
    TVgObject triangle = ZiTriangle_New(triangleData);
    if (triangle == NULL) return kVgFailure;
    const TVgStatus added = ZiGeometryBundle_AddGeometry(bundle, triangle);
    ZiObject_Dispose(triangle);
    return added;
}

TVgStatus ZiGeometryBundle_AddGeometry(TVgObject bundle, TVgObject geometry) {
    if (!ZmAssert(ZiGeometryBundle_IsGeometryBundle(bundle)) || !ZmAssert(ZiGeometry_IsGeometry(geometry)))
        return kVgFailure;
    TVgGeometryBundlePrivate *p = iPrivate(bundle);
    if (p->data.numGeometries == p->capacity) {
        if (p->capacity > INT32_MAX / 2) {
            ZmError_Post(kVgErrorOutOfMemory, NULL);
            return kVgFailure;
        }
        const int32_t capacity = p->capacity ? 2 * p->capacity : 4;
        const uint64_t bytes = (uint64_t)capacity * sizeof(TVgObject);
        if (bytes > UINT32_MAX) {
            ZmError_Post(kVgErrorOutOfMemory, NULL);
            return kVgFailure;
        }
        TVgObject *grown = (TVgObject *)ZiMemory_Reallocate(p->data.geometries, (uint32_t)bytes);
        if (grown == NULL) return kVgFailure;
        p->data.geometries = grown;
        p->capacity = capacity;
    }
    p->data.geometries[p->data.numGeometries++] = ZiShared_GetReference(geometry);
    return kVgSuccess;
}

const TVgGeometryBundleData *ZiGeometryBundle_GetData(TVgObject bundle) { return &iPrivate(bundle)->data; }

TVgStatus ZiGeometryBundle_Submit(TVgObject bundle, TVgObject view) {
    return ZiView_SubmitGeometry(view, bundle->header.objectClass, bundle, ZiGeometryBundle_GetData(bundle));
}

void ZiGeometryBundle_Release(TVgObject *slot) {
    if (*slot) ZiObject_Dispose(*slot);
    *slot = NULL;
}

/* Decomposition and picking ------------------------------------------------------------- */

TVgStatus ZiGeometryBundle_SubmitGeometries(TVgObject bundle, const void *, TVgObject view) {
    /* a bundle is always submitted as an object: its record is its own */
    if (!ZmAssert(bundle != NULL)) return kVgFailure;
    const TVgGeometryBundleData *d = ZiGeometryBundle_GetData(bundle);
    for (int32_t i = 0; i < d->numGeometries; ++i)
        if (iSubmitPart(view, d->geometries[i]) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

TVgStatus ZiGeometryBundle_Pick(TVgObject bundle, const void *bundleData, TVgObject view) {
    if (!ZmAssert(bundle != NULL) || !ZmAssert(bundleData != NULL)) return kVgFailure;
    TVgObject pick = NULL;
    if (ZiPickRenderer_GetPick(view, &pick) != kVgSuccess || !ZmAssert(pick != NULL) || !ZiPick_IsPick(pick))
        return kVgFailure;
    const TVgGeometryBundleData *d = ZiGeometryBundle_GetData(bundle);
    /* An empty bundle stands for a geometry with nothing to hit. */
    if (d->numGeometries == 0) return kVgSuccess;
    const TVgObjectType kind = ZiPick_GetType(pick);
    if (kind == kVgPickTypeWindowPoint) return ZiGeometryBundle_SubmitGeometries(bundle, bundleData, view);
    if (kind != kVgPickTypeWindowRect) {
        ZmError_Post(kVgErrorUnrecoverable, ZiError_FormatString("%s: unsupported pick type", "ZiGeometryBundle_Pick"));
        return kVgFailure;
    }
    /* A rectangle is hit once: the parts after the first one hit need no
     * test. */
    const TVgPickPrivate *pickPrivate = ZiPick_GetPrivate(pick);
    const iHitState before = iHitStateOf(pick, pickPrivate);
    for (int32_t i = 0; i < d->numGeometries; ++i) {
        if (iSubmitPart(view, d->geometries[i]) != kVgSuccess) return kVgFailure;
        if (iHitStateOf(pick, pickPrivate) != before) break;
    }
    return kVgSuccess;
}

}  // extern "C"
