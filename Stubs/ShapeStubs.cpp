/*
 * Exported entry points of the shape family: a shape's type, its own set,
 * and the element functions on its element list (which take sets too).
 */
#include "VgShape.h"

#include "Object/Shape/Shape.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

extern "C" {

// The check comes before ZiStub_Enter so that a refused call can return without ZiStub_Leave. Once
// ZiStub_Enter succeeds, ZiStub_Leave must run before the return, which is why the result waits in
// a local. A result of 0 means a refused object or a failed entry.
TVgObjectType VgShape_GetType(TVgObject shape) {
    if (!ZmStub_CheckObjectIs(shape, ZiShape_IsShape, "shape")) return 0;
    if (!ZiStub_Enter()) return 0;
    TVgObjectType type = ZiShape_GetType(shape);
    ZiStub_Leave();
    return type;
}

TVgStatus VgShape_GetSet(TVgObject shape, TVgObject *set) {
    // The object is tested first and || stops at the first failure, so a bad shape hides a NULL
    // set pointer. On either refusal *set is left untouched.
    if (!ZmStub_CheckObjectIs(shape, ZiShape_IsShape, "shape") || !ZmStub_CheckPointer(set, "set")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiShape_GetSet(shape, set);
    ZiStub_Leave();
    return status;
}

TVgStatus VgShape_SetSet(TVgObject shape, TVgObject set) {
    if (!ZmStub_CheckObjectIs(shape, ZiShape_IsShape, "shape")) return kVgFailure;
    // NULL is a legal argument and goes on to ZiShape_SetSet; only a non-NULL object has to prove
    // that it is a set.
    if (set != NULL && !ZmStub_CheckObjectIs(set, ZiSet_IsSet, "set")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiShape_SetSet(shape, set);
    ZiStub_Leave();
    return status;
}

TVgStatus VgShape_AddElement(TVgObject shape, TVgElementType type, const void *data) {
    // ZiSet_IsSetOrShape is wider than the ZiShape_IsShape test above, because ZiSet_Add takes the
    // object itself, be it a set or a shape.
    if (!ZmStub_CheckObjectIs(shape, ZiSet_IsSetOrShape, "shape") || !ZmStub_CheckPointer(data, "data"))
        return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiSet_Add(shape, type, data);
    ZiStub_Leave();
    return status;
}

TVgStatus VgShape_GetElement(TVgObject shape, TVgElementType type, void *data) {
    if (!ZmStub_CheckObjectIs(shape, ZiSet_IsSetOrShape, "shape") || !ZmStub_CheckPointer(data, "data"))
        return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiSet_Get(shape, type, data);
    ZiStub_Leave();
    return status;
}

TVgBoolean VgShape_ContainsElement(TVgObject shape, TVgElementType type) {
    // A refusal answers kVgFalse, the same as an absent element, so the result alone cannot tell
    // the two apart.
    if (!ZmStub_CheckObjectIs(shape, ZiSet_IsSetOrShape, "shape")) return kVgFalse;
    if (!ZiStub_Enter()) return kVgFalse;
    TVgBoolean contains = ZiSet_Contains(shape, type);
    ZiStub_Leave();
    return contains;
}

TVgStatus VgShape_GetNextElementType(TVgObject shape, TVgElementType *type) {
    if (!ZmStub_CheckObjectIs(shape, ZiSet_IsSetOrShape, "shape") || !ZmStub_CheckPointer(type, "type"))
        return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    // The pointer is passed straight through, so the value the caller left in *type reaches
    // ZiSet_GetNextElementType.
    TVgStatus status = ZiSet_GetNextElementType(shape, type);
    ZiStub_Leave();
    return status;
}

TVgStatus VgShape_EmptyElements(TVgObject shape) {
    if (!ZmStub_CheckObjectIs(shape, ZiSet_IsSetOrShape, "shape")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiSet_Empty(shape);
    ZiStub_Leave();
    return status;
}

TVgStatus VgShape_ClearElement(TVgObject shape, TVgElementType type) {
    if (!ZmStub_CheckObjectIs(shape, ZiSet_IsSetOrShape, "shape")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiSet_Clear(shape, type);
    ZiStub_Leave();
    return status;
}

}  // extern "C"
