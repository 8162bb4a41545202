/*
 * The pickable test geometry. Its pick method works as a geometry's does:
 * it asks the pick renderer for the pick, the pick for its records and the
 * window point or rectangle in force, and records hits with their details.
 */
#include "PickDoubles.h"

#include "MethodCast.h"
#include "SceneDoubles.h"

#include "Object/Pick/Pick.h"
#include "Object/Renderer/PickRenderer.h"
#include "Object/View/ViewRenderer.h"

#include <cstring>

// Registers on first use a geometry class whose data lists its own hit distances, and builds
// objects or plain records of it. iMeta answers the class's methods: iSubmit passes an object's
// data to the view, and iPick takes such data, logs the class in gPicked and offers the hits,
// which iFill completes. gPicked only grows here, so a test clears it between checks.
std::vector<TVgXObjectClass> gPicked;

namespace {

PickableData *iData(TVgObject object) {
    return (PickableData *)ZiObjectClass_GetPrivate(object->header.objectClass, object);
}

TVgStatus iNew(TVgObject, void *privateData, const void *parameter) {
    PickableData *d = (PickableData *)privateData;
    if (parameter)
        *d = *(const PickableData *)parameter;
    else
        *d = {1, {1.0f}, 0, 0};
    return kVgSuccess;
}

TVgStatus iSubmit(TVgObject object, TVgObject view) {
    return ZiView_SubmitGeometry(view, object->header.objectClass, object, iData(object));
}

TVgStatus iFill(TVgPickPrivate *pick, TVgHitDataPrivate *hit, float distance, TVgObject view) {
    if (ZiPick_SetHitPathDetails(pick, hit, view) != kVgSuccess) return kVgFailure;
    ZiPick_SetHitDistance(pick, hit, distance);
    // The point follows from the distance: a hit at 2.5 is recorded at (0, 0, -2.5).
    const TVgPoint3D point = {0.0f, 0.0f, -distance};
    ZiPick_SetHitXYZ(pick, hit, &point);
    // The length is 2, not 1, so a test can tell whether a normal comes back normalized.
    const TVgVector3D normal = {0.0f, 0.0f, 2.0f};
    ZiPick_SetHitNormal(pick, hit, &normal);
    return kVgSuccess;
}

TVgStatus iPick(TVgObject geometry, const void *publicData, TVgObject view) {
    // An immediate record has no object to take the class from, so the class is looked up.
    gPicked.push_back(geometry ? geometry->header.objectClass : PickableClass());
    TVgObject pick = NULL;
    if (ZiPickRenderer_GetPick(view, &pick) != kVgSuccess) return kVgFailure;
    TVgPickPrivate *p = NULL;
    void *kind = NULL;
    const TVgObjectType type = ZiPick_GetType(pick);
    if (ZiPick_GetPrivates(pick, type, &p, &kind) != kVgSuccess) return kVgFailure;
    TVgPoint2D point;
    TVgArea rect;
    const bool found = type == kVgPickTypeWindowPoint ? ZiPick_GetWindowPoint((TVgWindowPointPickPrivate *)kind, &point)
                                                      : ZiPick_GetWindowRect((TVgWindowRectPickPrivate *)kind, &rect);
    // With no point or rectangle in force the pick succeeds without hits, though the call is
    // already logged.
    if (!found) return kVgSuccess;
    const PickableData *d = (const PickableData *)publicData;
    for (uint32_t i = 0; i < d->count; ++i) {
        TVgHitDataPrivate *hit = NULL;
        TVgStatus status = d->addEach ? ZiPick_AddHit(p, d->distances[i], d->priority, &hit)
                                      : ZiPick_NewBestHit(p, d->distances[i], d->priority, &hit);
        if (status != kVgSuccess) return kVgFailure;
        // The call can succeed and still leave hit null; there is then no record to fill.
        if (hit && iFill(p, hit, d->distances[i], view) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

TVgXFunctionPointer iMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeObjectNew: return Fn(iNew);
        case kVgXMethodTypeObjectSubmit: return Fn(iSubmit);
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        // The pick types serve as method codes here, and iPick tells the two apart by asking the
        // pick for its type.
        case kVgPickTypeWindowPoint: return Fn(iPick);
        case kVgPickTypeWindowRect: return Fn(iPick);
        default: return NULL;
    }
}

}  // namespace

TVgXObjectClass PickableClass() {
    TVgXObjectClass c = ZiObjectHierarchy_FindClassByType('tpkb');
    if (c) return c;
    // Registration below names 'gmtr' as the parent, so that class has to exist first.
    if (EnsureFamily(kVgSharedTypeShape, 'gmtr', "Geometry") == NULL) return NULL;
    return ZiObjectHierarchy_RegisterClassByType('gmtr', 'tpkb', "TestPickable", iMeta, NULL, 0, sizeof(PickableData));
}

PickableData Pickable(std::initializer_list<float> distances, uint32_t priority, bool addEach) {
    PickableData d = {0, {0, 0, 0, 0}, priority, addEach ? 1u : 0u};
    // Distances past the fourth are dropped: {1, 2, 3, 4, 5} keeps 1 to 4. An empty list leaves
    // count 0, which iPick logs but never hits.
    for (float x : distances)
        if (d.count < 4) d.distances[d.count++] = x;
    return d;
}

TVgObject NewPickable(std::initializer_list<float> distances, uint32_t priority, bool addEach) {
    const PickableData d = Pickable(distances, priority, addEach);
    return ZmObject_New(PickableClass(), &d);
}
