/*
 * Exported entry points of the set family: making sets and adding, getting,
 * testing, clearing and iterating their elements; the element functions
 * accept shapes as well, which hold the same element list.
 */
#include "VgSet.h"

#include "Object/Set.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

extern "C" {

// Takes no arguments, so the entry guard is the one thing that can stop the call before the
// constructor; NULL is returned then.
TVgObject VgSet_New(void) {
    if (!ZiStub_Enter()) return NULL;
    TVgObject set = ZiSet_New();
    ZiStub_Leave();
    return set;
}

TVgObjectType VgSet_GetType(TVgObject set) {
    // Stricter than the element functions: a shape is refused here, although VgSet_Add and the
    // others accept it. The answer for a shape is 0.
    if (!ZmStub_CheckObjectIs(set, ZiSet_IsSet, "set")) return 0;
    if (!ZiStub_Enter()) return 0;
    TVgObjectType type = ZiSet_GetType(set);
    ZiStub_Leave();
    return type;
}

// data is untyped, and its layout has to match the element type. That match cannot be tested here,
// where just NULL is refused.
TVgStatus VgSet_Add(TVgObject set, TVgElementType type, const void *data) {
    if (!ZmStub_CheckObjectIs(set, ZiSet_IsSetOrShape, "set") || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiSet_Add(set, type, data);
    ZiStub_Leave();
    return status;
}

// data must point to enough room for an element of the given type, as no size is passed along.
// When a check fails the room is left unwritten.
TVgStatus VgSet_Get(TVgObject set, TVgElementType type, void *data) {
    if (!ZmStub_CheckObjectIs(set, ZiSet_IsSetOrShape, "set") || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiSet_Get(set, type, data);
    ZiStub_Leave();
    return status;
}

// kVgFalse covers a missing element, a wrong object and a refused entry alike.
TVgBoolean VgSet_Contains(TVgObject set, TVgElementType type) {
    if (!ZmStub_CheckObjectIs(set, ZiSet_IsSetOrShape, "set")) return kVgFalse;
    if (!ZiStub_Enter()) return kVgFalse;
    TVgBoolean contains = ZiSet_Contains(set, type);
    ZiStub_Leave();
    return contains;
}

// Removes by element type, while VgSet_Empty takes no type and addresses the whole list.
TVgStatus VgSet_Clear(TVgObject set, TVgElementType type) {
    if (!ZmStub_CheckObjectIs(set, ZiSet_IsSetOrShape, "set")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiSet_Clear(set, type);
    ZiStub_Leave();
    return status;
}

TVgStatus VgSet_Empty(TVgObject set) {
    if (!ZmStub_CheckObjectIs(set, ZiSet_IsSetOrShape, "set")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiSet_Empty(set);
    ZiStub_Leave();
    return status;
}

// Nothing in this function keeps a position between calls, so the progress of the walk lies in
// *type or in the set itself. Pass the type pointer on each step; NULL is refused.
TVgStatus VgSet_GetNextElementType(TVgObject set, TVgElementType *type) {
    if (!ZmStub_CheckObjectIs(set, ZiSet_IsSetOrShape, "set") || !ZmStub_CheckPointer(type, "type")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiSet_GetNextElementType(set, type);
    ZiStub_Leave();
    return status;
}

}  // extern "C"
