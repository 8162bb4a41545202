/*
 * The pick classes: Pick, the root of every picking request, and its two
 * kinds, the window-point and the window-rectangle pick. Their records, the
 * class-level table of each kind's methods, the data behind the exports,
 * and what each kind does at the start of a picking pass.
 */
#include "Object/Pick/Pick.h"

#include "Math/Transform.h"
#include "Object/DrawContext/DrawContext.h"
#include "Object/View/View.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

#include <string.h>

// Keeps a pick in two layers: a common record with the sort, the mask and the hit limit, and a
// record of its kind with the window geometry. Registering the root and then the kinds sets the
// class handles through which the getters find those records; unregistering clears them, and the
// getters then answer NULL. Operations that differ by class, such as starting a pass or setting a
// tolerance, go through a method table held in the class's private data. Starting a pass derives
// world rays and pane-relative values from the stored point or rectangle; the setters do not
// refresh these, so a changed pick needs a new start.
TVgXObjectClass ZgPickClass;

namespace {

// Index of the kind in a class's type list: types[0] is the pick type and types[1] the kind, so a
// class needs at least two types to have one.
enum { kKindDepth = 1 };

// Set by the kinds' registration and cleared by iPickClass_Unregister. While one is NULL, its
// kind's record getter answers NULL and its constructor refuses to run.
TVgXObjectClass gWindowPointPickClass;
TVgXObjectClass gWindowRectPickClass;

TVgObjectType iLeafType(TVgXObjectClass c) { return c->types[c->nTypes - 1]; }

// Gives the method table of the pick's own class, which may lie below a kind, or NULL for an
// object that is no pick or once the root class is gone. The table belongs to the root's level of
// the class data, hence ZgPickClass as the level asked for.
TVgPickClass *iClassOf(TVgObject pick) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(pick);
    if (c == NULL || ZgPickClass == NULL || c->types[0] != kVgObjectTypePick) return NULL;
    return (TVgPickClass *)ZiObjectClass_GetClassPrivate(ZgPickClass, c);
}

template <typename T>
T iMethod(TVgXObjectClass c, TVgXMethodType code) {
    // The cast drops all type checking, so the caller must pair T with the signature that the
    // method code stands for.
    return (T)ZiObjectClass_GetMethod(c, code);
}

// Looks the record up by the type at the kind's depth and the offset the kind was registered with,
// not by the pick's exact class. The class handle is read here, so the NULL test has to come
// first.
void *iKindPrivate(TVgObject pick, TVgXObjectClass kindClass) {
    if (kindClass == NULL) return NULL;
    return ZiObject_GetFamilyPrivate(pick, kKindDepth, iLeafType(kindClass), kindClass->instanceOffset);
}

/* Creation, deletion ------------------------------------------------------------ */

bool iPost_OutOfRange(const char *format, const char *function, uint32_t value) {
    // The cast makes the argument match the %lu in the callers' formats, since uint32_t need not
    // be as wide as unsigned long. The constant false result lets a check post and answer in one
    // statement.
    ZmError_Post(kVgErrorParameterOutOfRange, ZiError_FormatString(format, function, (unsigned long)value));
    return false;
}

/* Every level is handed the kind's public record, which begins with the
 * common data; the kind's level checks the whole record as its New does. */
TVgStatus iPick_New(TVgObject, void *privateData, const void *parameter) {
    TVgPickPrivate *p = (TVgPickPrivate *)privateData;
    const TVgPickData *data = (const TVgPickData *)parameter;
    // The kinds' functions read the record without a NULL test of their own, so a missing record
    // has to be stopped at this level.
    if (!ZiObject_CheckRecordGiven(data, "data")) return kVgFailure;
    p->sort = data->sort;
    p->mask = data->mask;
    p->numHitsToReturn = data->numHitsToReturn;
    p->bestHit = NULL;
    ZiDLList_Init(&p->hitList, 0, 0);
    return kVgSuccess;
}

// The pending best hit is held outside the hit list, so emptying the list does not free it and it
// needs its own release. That release accepts NULL, which is the state when no hit is pending.
void iPick_Delete(TVgObject pick, void *privateData) {
    TVgPickPrivate *p = (TVgPickPrivate *)privateData;
    ZiPick_EmptyHitList(pick);
    ZiHitNode_Release(p->bestHit);
    p->bestHit = NULL;
}

// Answered by the root's metahandler, and compares against the three handles because the class
// passed may be the root or either kind. Clearing a handle makes later lookups fail instead of
// reading the offset of a class that is gone.
void iPickClass_Unregister(TVgXObjectClass objectClass, void *) {
    if (objectClass == ZgPickClass) ZgPickClass = NULL;
    if (objectClass == gWindowPointPickClass) gWindowPointPickClass = NULL;
    if (objectClass == gWindowRectPickClass) gWindowRectPickClass = NULL;
}

/* The kinds' records as their constructors give them: their callers have
 * checked them (or need points outside the window). */
TVgStatus iWindowPointPick_Fill(TVgObject, void *privateData, const void *parameter) {
    const TVgWindowPointPickData *data = (const TVgWindowPointPickData *)parameter;
    TVgWindowPointPickPrivate *p = (TVgWindowPointPickPrivate *)privateData;
    // Zeroes the ray, the pane and the adjusted point too, so pane.isValid is 0 and the pick
    // counts as outside until a pass has been started. The common part of the record is stored by
    // iPick_New, not here.
    memset(p, 0, sizeof *p);
    p->point = data->point;
    p->vertexTolerance = data->vertexTolerance;
    p->edgeTolerance = data->edgeTolerance;
    return kVgSuccess;
}

TVgStatus iWindowRectPick_Fill(TVgObject, void *privateData, const void *parameter) {
    const TVgWindowRectPickData *data = (const TVgWindowRectPickData *)parameter;
    TVgWindowRectPickPrivate *p = (TVgWindowRectPickPrivate *)privateData;
    // As with the point pick, this leaves pane.isValid at 0 until the first start of a pass. The
    // rectangle is stored as given, even with its corners reversed.
    memset(p, 0, sizeof *p);
    p->rect = data->rect;
    return kVgSuccess;
}

/* 'newo': the records the kinds' New take, with their checks. */
TVgStatus iWindowPointPick_New(TVgObject pick, void *privateData, const void *parameter) {
    // Checking before filling means a refused record leaves the instance data unwritten.
    if (!ZiWindowPointPick_CheckData((const TVgWindowPointPickData *)parameter)) return kVgFailure;
    return iWindowPointPick_Fill(pick, privateData, parameter);
}

TVgStatus iWindowRectPick_New(TVgObject pick, void *privateData, const void *parameter) {
    if (!ZiWindowRectPick_CheckData((const TVgWindowRectPickData *)parameter)) return kVgFailure;
    return iWindowRectPick_Fill(pick, privateData, parameter);
}

/* Tolerances of the window-point pick: one field each. */

template <float TVgWindowPointPickPrivate::*field>
TVgStatus iWindowPointPick_SetTolerance(TVgObject pick, float tolerance) {
    TVgWindowPointPickPrivate *p = ZiWindowPointPick_GetPrivate(pick);
    if (p == NULL) return kVgFailure;
    p->*field = tolerance;
    return kVgSuccess;
}

template <float TVgWindowPointPickPrivate::*field>
TVgStatus iWindowPointPick_GetTolerance(TVgObject pick, float *tolerance) {
    // On failure the output is left as the caller had it.
    const TVgWindowPointPickPrivate *p = ZiWindowPointPick_GetPrivate(pick);
    if (p == NULL) return kVgFailure;
    *tolerance = p->*field;
    return kVgSuccess;
}

/* Starts of a picking pass -------------------------------------------------------- */

TVgStatus iWindowPointPick_Start(TVgObject pick, TVgObject view) {
    // Derives the ray, the pane and the adjusted point from the stored point, which itself stays
    // unchanged. A point outside the pane is not a failure: the pass starts with pane.isValid at 0
    // and a warning is posted.
    TVgWindowPointPickPrivate *p = ZiWindowPointPick_GetPrivate(pick);
    if (p == NULL || ZiPick_WindowPointToWorldRay(&p->point, view, &p->ray, &p->pane) != kVgSuccess) return kVgFailure;
    // Without a pane, window coordinates serve directly as the adjusted point and there is nothing
    // to lie outside of.
    if (p->pane.usePane != 1) {
        p->pane.isValid = 1;
        p->adjustedPoint = p->point;
        return kVgSuccess;
    }
    // With a pane at (100, 50) of size (200, 100), the point (300, 150) becomes (200, 100) and is
    // inside, being exactly on the far corner, while (301, 150) is outside.
    p->adjustedPoint.x = p->point.x - p->pane.origin.x;
    p->adjustedPoint.y = p->point.y - p->pane.origin.y;
    /* the far edges count as inside */
    const bool inside = p->adjustedPoint.x >= 0.0f && p->adjustedPoint.y >= 0.0f &&
                        p->point.x <= p->pane.origin.x + p->pane.size.x &&
                        p->point.y <= p->pane.origin.y + p->pane.size.y;
    p->pane.isValid = inside ? 1 : 0;
    if (!inside)
        ZmWarning_Post(kVgWarningPickRectOutsidePane,
                       ZiError_FormatString("%s: pick point out of pane bounds", "iWindowPointPick_Start"));
    return kVgSuccess;
}

// Side of the pane on which a value lay before it was cut. The rectangle's start compares the
// codes of two opposite edges, so before and after must stay distinct.
enum { kInside = 0, kBefore = 1, kAfter = 2 };

/* One edge value cut to the pane [origin, origin + size] and made relative
 * to its origin; a value on an edge is inside. */
int iCutToPane(float *value, float origin, float size) {
    if (*value < origin) {
        *value = 0.0f;
        return kBefore;
    }
    if (*value > origin + size) {
        *value = size;
        return kAfter;
    }
    *value -= origin;
    return kInside;
}

TVgStatus iWindowRectPick_Start(TVgObject pick, TVgObject view) {
    TVgWindowRectPickPrivate *p = ZiWindowRectPick_GetPrivate(pick);
    if (p == NULL) return kVgFailure;
    // Puts the stored rectangle itself in order, so its getter gives the ordered corners after a
    // start. The cut below depends on min not lying past max.
    ZiWindowRectPick_NormalizeRect(&p->rect);
    // Both corners go through the same view, so the pane is asked for once, with the first ray,
    // and NULL is passed for the second.
    if (ZiPick_WindowPointToWorldRay(&p->rect.min, view, &p->minRay, &p->pane) != kVgSuccess ||
        ZiPick_WindowPointToWorldRay(&p->rect.max, view, &p->maxRay, NULL) != kVgSuccess)
        return kVgFailure;
    if (p->pane.usePane != 1) {
        p->pane.isValid = 1;
        p->adjustedRect = p->rect;
    } else {
        // Works on a copy, so that p->rect keeps its window coordinates and the next pass can cut
        // it afresh against another pane.
        TVgArea a = p->rect;
        const TVgPickPane &pane = p->pane;
        const int x0 = iCutToPane(&a.min.x, pane.origin.x, pane.size.x);
        const int x1 = iCutToPane(&a.max.x, pane.origin.x, pane.size.x);
        const int y0 = iCutToPane(&a.min.y, pane.origin.y, pane.size.y);
        const int y1 = iCutToPane(&a.max.y, pane.origin.y, pane.size.y);
        // Stored even when the rectangle turns out to miss the pane; pane.isValid tells whether it
        // may be used.
        p->adjustedRect = a;
        p->pane.isValid = 0;
        // Two equal codes other than kInside mean both edges lie on the same side, so the
        // rectangle misses the pane. For a pane from 100 to 300, x values 10 and 50 are both
        // kBefore and miss it, while 50 and 350 give kBefore and kAfter, span it and become 0 and
        // 200. A rectangle that misses on both axes posts just the width warning.
        if (x0 == x1 && x0 != kInside)
            ZmWarning_Post(kVgWarningPickRectOutsidePane,
                           ZiError_FormatString("%s: pick rect has no width and falls outside pane bounds",
                                                "iWindowRectPick_Start"));
        else if (y0 == y1 && y0 != kInside)
            ZmWarning_Post(kVgWarningPickRectOutsidePane,
                           ZiError_FormatString("%s: pick rect has no height and falls outside pane bounds",
                                                "iWindowRectPick_Start"));
        else
            p->pane.isValid = 1;
    }
    TVgMatrix4x4 frustumToWorld;
    if (ZiView_GetFrustumToWorldMatrix(view, &frustumToWorld) != kVgSuccess) return kVgFailure;
    // Opposite corners of the frustum, with x and y from -1 to 1 and z from -1 to 0, the same
    // depth range that ZiPick_IsPointClipped tests against.
    const TVgPoint3D corners[2] = {{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 0.0f}};
    ZiPoint3D_Transform(&corners[0], &frustumToWorld, &p->frustumMin);
    ZiPoint3D_Transform(&corners[1], &frustumToWorld, &p->frustumMax);
    return kVgSuccess;
}

/* Metahandlers ------------------------------------------------------------------- */

TVgXFunctionPointer iWindowPointPick_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iWindowPointPick_New;
        case kVgXMethodTypePickStart: return (TVgXFunctionPointer)iWindowPointPick_Start;
        case kVgXMethodTypePickSetVertexTolerance:
            return (TVgXFunctionPointer)iWindowPointPick_SetTolerance<&TVgWindowPointPickPrivate::vertexTolerance>;
        case kVgXMethodTypePickGetVertexTolerance:
            return (TVgXFunctionPointer)iWindowPointPick_GetTolerance<&TVgWindowPointPickPrivate::vertexTolerance>;
        case kVgXMethodTypePickSetEdgeTolerance:
            return (TVgXFunctionPointer)iWindowPointPick_SetTolerance<&TVgWindowPointPickPrivate::edgeTolerance>;
        case kVgXMethodTypePickGetEdgeTolerance:
            return (TVgXFunctionPointer)iWindowPointPick_GetTolerance<&TVgWindowPointPickPrivate::edgeTolerance>;
        default: return NULL;
    }
}

// Answers no tolerance methods, which is what makes the tolerance calls post an error for a
// rectangle pick.
TVgXFunctionPointer iWindowRectPick_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iWindowRectPick_New;
        case kVgXMethodTypePickStart: return (TVgXFunctionPointer)iWindowRectPick_Start;
        default: return NULL;
    }
}

/* A tolerance call on a class without the method posts the operation's name. */
template <typename Method, typename Value>
TVgStatus iTolerance(TVgObject pick, Method TVgPickClass::*slot, Value value, const char *operation) {
    TVgPickClass *c = iClassOf(pick);
    if (c == NULL) return kVgFailure;
    if (c->*slot == NULL) {
        ZmError_Post(kVgErrorNotSupported, operation);
        return kVgFailure;
    }
    return (c->*slot)(pick, value);
}

}  // namespace

extern "C" {

/* Classes ------------------------------------------------------------------------ */

TVgXFunctionPointer ZiPick_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        // The register and unregister entries keep the method tables and the class handles up to
        // date; new and delete look after the common record.
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)ZiPickClass_Register;
        case kVgXMethodTypeObjectClassUnregister: return (TVgXFunctionPointer)iPickClass_Unregister;
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iPick_New;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iPick_Delete;
        default: return NULL;
    }
}

// Looks the methods up once and keeps them in the class's own table, so that later calls test a
// slot for NULL instead of searching again. It works from its arguments alone and not from
// ZgPickClass, which is assigned only after the root's registration has returned.
TVgStatus ZiPickClass_Register(TVgXObjectClass c, void *classPrivate) {
    TVgPickClass *r = (TVgPickClass *)classPrivate;
    if (!ZmAssert(r != NULL)) return kVgFailure;
    r->start = iMethod<TVgXPickStartMethod>(c, kVgXMethodTypePickStart);
    r->end = iMethod<TVgXPickEndMethod>(c, kVgXMethodTypePickEnd);
    r->setVertexTolerance = iMethod<TVgXPickSetToleranceMethod>(c, kVgXMethodTypePickSetVertexTolerance);
    r->getVertexTolerance = iMethod<TVgXPickGetToleranceMethod>(c, kVgXMethodTypePickGetVertexTolerance);
    r->setEdgeTolerance = iMethod<TVgXPickSetToleranceMethod>(c, kVgXMethodTypePickSetEdgeTolerance);
    r->getEdgeTolerance = iMethod<TVgXPickGetToleranceMethod>(c, kVgXMethodTypePickGetEdgeTolerance);
    return kVgSuccess;
}

TVgStatus ZiWindowPointPick_Register(void) {
    gWindowPointPickClass =
        ZiObjectHierarchy_RegisterClassByType(kVgObjectTypePick, kVgPickTypeWindowPoint, "WindowPointPick",
                                              iWindowPointPick_MetaHandler, NULL, 0, sizeof(TVgWindowPointPickPrivate));
    return gWindowPointPickClass ? kVgSuccess : kVgFailure;
}

TVgStatus ZiWindowRectPick_Register(void) {
    gWindowRectPickClass =
        ZiObjectHierarchy_RegisterClassByType(kVgObjectTypePick, kVgPickTypeWindowRect, "WindowRectPick",
                                              iWindowRectPick_MetaHandler, NULL, 0, sizeof(TVgWindowRectPickPrivate));
    return gWindowRectPickClass ? kVgSuccess : kVgFailure;
}

TVgStatus ZiPick_Register(void) {
    // The root goes first because the kinds name its type as their parent. It alone asks for class
    // data, the TVgPickClass table.
    ZgPickClass = ZiObjectHierarchy_RegisterClassByType(0, kVgObjectTypePick, "Pick", ZiPick_MetaHandler, NULL,
                                                        sizeof(TVgPickClass), sizeof(TVgPickPrivate));
    if (ZgPickClass == NULL) return kVgFailure;
    if (ZiWindowPointPick_Register() != kVgSuccess) return kVgFailure;
    return ZiWindowRectPick_Register();
}

/* Records ------------------------------------------------------------------------- */

TVgBoolean ZiPick_IsPick(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && c->types[0] == kVgObjectTypePick ? kVgTrue : kVgFalse;
}

TVgXObjectClass ZiPickClass_GetKind(TVgXObjectClass pickClass) {
    // A class with nothing at the kind's depth, such as the root, is answered with itself, so a
    // valid class does not give NULL.
    const TVgXObjectClass kind = ZiObjectClass_GetLevel(pickClass, kKindDepth);
    return kind ? kind : pickClass;
}

TVgObjectType ZiPick_GetType(TVgObject pick) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(pick);
    // An object of the root class itself has a single type, so the length test keeps the index
    // below within the list and answers it as invalid.
    if (c == NULL || c->types[0] != kVgObjectTypePick || c->nTypes <= kKindDepth) return kVgObjectTypeInvalid;
    return c->types[kKindDepth];
}

TVgBoolean ZiWindowPointPick_IsWindowPointPick(TVgObject object) {
    return ZiPick_GetType(object) == kVgPickTypeWindowPoint ? kVgTrue : kVgFalse;
}

TVgBoolean ZiWindowRectPick_IsWindowRectPick(TVgObject object) {
    return ZiPick_GetType(object) == kVgPickTypeWindowRect ? kVgTrue : kVgFalse;
}

TVgPickPrivate *ZiPick_GetPrivate(TVgObject pick) {
    if (ZgPickClass == NULL) return NULL;
    // Depth 0 and the root's type match a pick of either kind, so this finds the common record
    // whatever the kind.
    return (TVgPickPrivate *)ZiObject_GetFamilyPrivate(pick, 0, kVgObjectTypePick, ZgPickClass->instanceOffset);
}

TVgWindowPointPickPrivate *ZiWindowPointPick_GetPrivate(TVgObject pick) {
    return (TVgWindowPointPickPrivate *)iKindPrivate(pick, gWindowPointPickClass);
}

TVgWindowRectPickPrivate *ZiWindowRectPick_GetPrivate(TVgObject pick) {
    return (TVgWindowRectPickPrivate *)iKindPrivate(pick, gWindowRectPickClass);
}

// Both outputs are optional but are written even on failure, so one may be NULL while the other is
// not. Callers must go by the status. A type other than the two kinds leaves the kind's record
// NULL and therefore fails.
TVgStatus ZiPick_GetPrivates(TVgObject pick, TVgObjectType type, TVgPickPrivate **pickPrivate, void **kindPrivate) {
    TVgPickPrivate *p = ZiPick_GetPrivate(pick);
    void *kind = NULL;
    if (type == kVgPickTypeWindowPoint)
        kind = ZiWindowPointPick_GetPrivate(pick);
    else if (type == kVgPickTypeWindowRect)
        kind = ZiWindowRectPick_GetPrivate(pick);
    if (pickPrivate) *pickPrivate = p;
    if (kindPrivate) *kindPrivate = kind;
    return p && kind ? kVgSuccess : kVgFailure;
}

/* Checks ------------------------------------------------------------------------ */

/* A value that must be >= 0 (which a NaN is not); posts its name. */
TVgBoolean ZiPick_CheckNotNegative(float value, const char *name) {
    if (value >= 0.0f) return kVgTrue;
    ZmError_Post(kVgErrorParameterOutOfRange, name);
    return kVgFalse;
}

TVgBoolean ZiPick_CheckData(const TVgPickData *data, TVgBoolean rectangle, const char *function) {
    // Tested before the general range, so a rectangle pick with an invalid sort value gets the
    // message about kVgPickSortNone. The same value in a point pick gets the general message.
    if (rectangle && data->sort != kVgPickSortNone)
        return iPost_OutOfRange("%s: TVgPickSort must be kVgPickSortNone (%lu)", function, data->sort);
    if (data->sort > kVgPickSortFarToNear)
        return iPost_OutOfRange("%s: invalid TVgPickSort value (%lu)", function, data->sort);
    // This is an upper bound on the combined mask. The hit limit, numHitsToReturn, is not looked
    // at here.
    if (data->mask > kVgPickDetailMaskAll)
        return iPost_OutOfRange("%s: invalid TVgPickDetailMasks value (%lu)", function, data->mask);
    return kVgTrue;
}

TVgBoolean ZiWindowPointPick_CheckData(const TVgWindowPointPickData *data) {
    // The chain stops at the first field that fails, so one bad record leads to one post. Zero
    // passes for the coordinates and for both tolerances.
    return ZiPick_CheckData(&data->data, kVgFalse, "VgWindowPointPick_New") &&
                   ZiPick_CheckNotNegative(data->point.x, "data->point.x") &&
                   ZiPick_CheckNotNegative(data->point.y, "data->point.y") &&
                   ZiPick_CheckNotNegative(data->vertexTolerance, "data->vertexTolerance") &&
                   ZiPick_CheckNotNegative(data->edgeTolerance, "data->edgeTolerance")
               ? kVgTrue
               : kVgFalse;
}

TVgBoolean ZiWindowRectPick_CheckCorner(const TVgPoint2D *min, const char *xName, const char *yName) {
    return ZiPick_CheckNotNegative(min->x, xName) && ZiPick_CheckNotNegative(min->y, yName) ? kVgTrue : kVgFalse;
}

TVgBoolean ZiWindowRectPick_CheckData(const TVgWindowRectPickData *data) {
    // The max corner is not compared with min: a rectangle with min.x 10 and max.x 5 passes, and
    // the start of a pass puts it in order.
    return ZiPick_CheckData(&data->data, kVgTrue, "VgWindowRectPick_New") &&
                   ZiWindowRectPick_CheckCorner(&data->rect.min, "data->rect.min.x", "data->rect.min.y")
               ? kVgTrue
               : kVgFalse;
}

/* Creation and data --------------------------------------------------------------- */

TVgObject ZiWindowPointPick_New(const TVgWindowPointPickData *data) {
    if (!ZmAssert(gWindowPointPickClass != NULL)) return NULL;
    // Hands over iWindowPointPick_Fill in place of the kind's checking New, which is how a point
    // with negative coordinates can be given. Code that wants the checks has to call
    // ZiWindowPointPick_CheckData first.
    return ZiObjectHierarchy_NewObjectWithMethod(gWindowPointPickClass, iWindowPointPick_Fill, data, __FILE__,
                                                 __LINE__);
}

TVgObject ZiWindowRectPick_New(const TVgWindowRectPickData *data) {
    if (!ZmAssert(gWindowRectPickClass != NULL)) return NULL;
    // As for the point pick, the filling function skips the record checks, so they are up to the
    // caller.
    return ZiObjectHierarchy_NewObjectWithMethod(gWindowRectPickClass, iWindowRectPick_Fill, data, __FILE__, __LINE__);
}

TVgStatus ZiPick_GetData(TVgObject pick, TVgPickData *data) {
    const TVgPickPrivate *p = ZiPick_GetPrivate(pick);
    if (p == NULL) return kVgFailure;
    data->sort = p->sort;
    data->mask = p->mask;
    data->numHitsToReturn = p->numHitsToReturn;
    return kVgSuccess;
}

// Changes the settings alone: hits already in the list are neither sorted again nor trimmed to the
// new limit here.
TVgStatus ZiPick_SetData(TVgObject pick, const TVgPickData *data) {
    TVgPickPrivate *p = ZiPick_GetPrivate(pick);
    if (p == NULL) return kVgFailure;
    p->sort = data->sort;
    p->mask = data->mask;
    p->numHitsToReturn = data->numHitsToReturn;
    return kVgSuccess;
}

TVgStatus ZiPick_GetVertexTolerance(TVgObject pick, float *vertexTolerance) {
    return iTolerance(pick, &TVgPickClass::getVertexTolerance, vertexTolerance, "ZiPick_GetVertexTolerance");
}

TVgStatus ZiPick_GetEdgeTolerance(TVgObject pick, float *edgeTolerance) {
    return iTolerance(pick, &TVgPickClass::getEdgeTolerance, edgeTolerance, "ZiPick_GetEdgeTolerance");
}

// Goes through the class table rather than straight to the point pick's record, so another pick
// class that answers the tolerance methods works too.
TVgStatus ZiPick_SetVertexTolerance(TVgObject pick, float vertexTolerance) {
    return iTolerance(pick, &TVgPickClass::setVertexTolerance, vertexTolerance, "ZiPick_SetVertexTolerance");
}

TVgStatus ZiPick_SetEdgeTolerance(TVgObject pick, float edgeTolerance) {
    return iTolerance(pick, &TVgPickClass::setEdgeTolerance, edgeTolerance, "ZiPick_SetEdgeTolerance");
}

TVgStatus ZiWindowPointPick_GetPoint(TVgObject pick, TVgPoint2D *point) {
    const TVgWindowPointPickPrivate *p = ZiWindowPointPick_GetPrivate(pick);
    if (p == NULL) return kVgFailure;
    *point = p->point;
    return kVgSuccess;
}

TVgStatus ZiWindowPointPick_SetPoint(TVgObject pick, const TVgPoint2D *point) {
    TVgWindowPointPickPrivate *p = ZiWindowPointPick_GetPrivate(pick);
    if (p == NULL) return kVgFailure;
    // The ray, pane and adjusted point still belong to the old point until the next ZiPick_Start.
    p->point = *point;
    return kVgSuccess;
}

TVgStatus ZiWindowPointPick_GetData(TVgObject pick, TVgWindowPointPickData *data) {
    const TVgWindowPointPickPrivate *p = ZiWindowPointPick_GetPrivate(pick);
    // The kind is tested before the common data is copied, so a pick of another kind leaves the
    // caller's record untouched.
    if (p == NULL || ZiPick_GetData(pick, &data->data) != kVgSuccess) return kVgFailure;
    data->point = p->point;
    data->vertexTolerance = p->vertexTolerance;
    data->edgeTolerance = p->edgeTolerance;
    return kVgSuccess;
}

TVgStatus ZiWindowPointPick_SetData(TVgObject pick, const TVgWindowPointPickData *data) {
    TVgWindowPointPickPrivate *p = ZiWindowPointPick_GetPrivate(pick);
    // The order matters: with the kind looked up first, a pick of another kind is refused before
    // its common settings are overwritten.
    if (p == NULL || ZiPick_SetData(pick, &data->data) != kVgSuccess) return kVgFailure;
    p->point = data->point;
    p->vertexTolerance = data->vertexTolerance;
    p->edgeTolerance = data->edgeTolerance;
    return kVgSuccess;
}

TVgStatus ZiWindowRectPick_GetRect(TVgObject pick, TVgArea *rect) {
    const TVgWindowRectPickPrivate *p = ZiWindowRectPick_GetPrivate(pick);
    if (p == NULL) return kVgFailure;
    *rect = p->rect;
    return kVgSuccess;
}

TVgStatus ZiWindowRectPick_SetRect(TVgObject pick, const TVgArea *rect) {
    TVgWindowRectPickPrivate *p = ZiWindowRectPick_GetPrivate(pick);
    if (p == NULL) return kVgFailure;
    // Corners may be given in either order, as the next start normalizes them. Until then the rays
    // and the adjusted rectangle are those of the previous rectangle.
    p->rect = *rect;
    return kVgSuccess;
}

TVgStatus ZiWindowRectPick_GetData(TVgObject pick, TVgWindowRectPickData *data) {
    const TVgWindowRectPickPrivate *p = ZiWindowRectPick_GetPrivate(pick);
    if (p == NULL || ZiPick_GetData(pick, &data->data) != kVgSuccess) return kVgFailure;
    data->rect = p->rect;
    return kVgSuccess;
}

TVgStatus ZiWindowRectPick_SetData(TVgObject pick, const TVgWindowRectPickData *data) {
    TVgWindowRectPickPrivate *p = ZiWindowRectPick_GetPrivate(pick);
    // As in the point pick's setter, the kind is settled before the common data is written.
    if (p == NULL || ZiPick_SetData(pick, &data->data) != kVgSuccess) return kVgFailure;
    p->rect = data->rect;
    return kVgSuccess;
}

// Treats the axes separately, so any two opposite corners will do: min (30, 10) and max (10, 40)
// become min (10, 10) and max (30, 40). Equal values stay as they are, and a rectangle without
// width or height is allowed.
void ZiWindowRectPick_NormalizeRect(TVgArea *rect) {
    if (rect->min.x > rect->max.x) {
        const float x = rect->min.x;
        rect->min.x = rect->max.x;
        rect->max.x = x;
    }
    if (rect->min.y > rect->max.y) {
        const float y = rect->min.y;
        rect->min.y = rect->max.y;
        rect->max.y = y;
    }
}

/* A picking pass ---------------------------------------------------------------------- */

/* A class below a kind that starts its passes, answering no start of its
 * own, would pick from rays never made: the pass is refused instead. */
TVgStatus ZiPick_Start(TVgObject pick, TVgObject view) {
    TVgPickClass *c = iClassOf(pick);
    if (!ZmAssert(c != NULL)) return kVgFailure;
    // The class's own start method decides the result whenever there is one; the kind is consulted
    // only without it.
    if (c->start) return c->start(pick, view);
    TVgXObjectClass pickClass = pick->header.objectClass, kind = ZiPickClass_GetKind(pickClass);
    // When the class is its own kind there is no class above to compare with, and k stays NULL.
    TVgPickClass *k = kind != pickClass ? (TVgPickClass *)ZiObjectClass_GetClassPrivate(ZgPickClass, kind) : NULL;
    // Neither the class nor its kind has anything to prepare, so the pass may go ahead.
    if (k == NULL || k->start == NULL) return kVgSuccess;
    ZmError_Post(kVgErrorUnsupportedValue,
                 ZiError_FormatString("Picking not supported for \"%s\"", pickClass->name ? pickClass->name : ""));
    return kVgFailure;
}

TVgStatus ZiPick_End(TVgObject pick, TVgObject view) {
    TVgPickClass *c = iClassOf(pick);
    if (!ZmAssert(c != NULL)) return kVgFailure;
    // An end method is optional, and neither kind here answers one, so their passes end with
    // success and no further work.
    return c->end ? c->end(pick, view) : (TVgStatus)kVgSuccess;
}

}  // extern "C"
