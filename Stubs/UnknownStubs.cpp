/*
 * Exported entry points of unknown objects: their kind and dirty state,
 * and copies of what a binary or text one holds, with the calls that give
 * those copies back.
 */
#include "VgUnknown.h"

#include "Object/Unknown/Unknown.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

// The predicate decides how narrow the check is: calls common to all unknown objects pass
// ZiUnknown_IsUnknown, while the text and binary calls pass their own kind's test. The reported
// parameter name is the same in each case.
#define ZmCheck_Unknown(object, isKind) ZmStub_CheckObjectIs((object), (isKind), "unknownObject")

namespace {

// Runs body between entering and leaving the library and hands back its result. T comes from the
// failure argument, which lets one frame serve both exports that answer a status and the one that
// answers an object type. Arguments must be checked before calling it.
template <typename T, typename Body>
T iRun(T failure, Body body) {
    // When entry is refused, body does not run and no leave is made, which keeps enter and leave
    // paired.
    if (!ZiStub_Enter()) return failure;
    T result = body();
    ZiStub_Leave();
    return result;
}

}  // namespace

extern "C" {

TVgObjectType VgUnknown_GetType(TVgObject unknownObject) {
    if (!ZmCheck_Unknown(unknownObject, ZiUnknown_IsUnknown)) return kVgObjectTypeInvalid;
    // The cast fixes T as the export's return type, whatever type the constant itself has. A
    // caller sees the same invalid type for a wrong object and for a refused entry.
    return iRun((TVgObjectType)kVgObjectTypeInvalid, [&] { return ZiUnknown_GetType(unknownObject); });
}

TVgStatus VgUnknown_GetDirtyState(TVgObject unknownObject, TVgBoolean *isDirty) {
    if (!ZmCheck_Unknown(unknownObject, ZiUnknown_IsUnknown) || !ZmStub_CheckPointer(isDirty, "isDirty"))
        return kVgFailure;
    // The library call answers the state itself and not a status, so the lambda stores it and
    // supplies success. If entry is refused, *isDirty is left as it was.
    return iRun((TVgStatus)kVgFailure, [&] {
        *isDirty = ZiUnknown_GetDirtyState(unknownObject);
        return (TVgStatus)kVgSuccess;
    });
}

TVgStatus VgUnknown_SetDirtyState(TVgObject unknownObject, TVgBoolean isDirty) {
    if (!ZmCheck_Unknown(unknownObject, ZiUnknown_IsUnknown)) return kVgFailure;
    // The setter's call yields no status to pass on, so success here means that the library was
    // entered and the call was made.
    return iRun((TVgStatus)kVgFailure, [&] {
        ZiUnknown_SetDirtyState(unknownObject, isDirty);
        return (TVgStatus)kVgSuccess;
    });
}

TVgStatus VgUnknownText_GetData(TVgObject unknownObject, TVgUnknownTextData *unknownTextData) {
    // An unknown object of another kind is refused here, before its contents could be read as
    // text.
    if (!ZmCheck_Unknown(unknownObject, ZiUnknownText_IsUnknownText) ||
        !ZmStub_CheckPointer(unknownTextData, "unknownTextData"))
        return kVgFailure;
    return iRun((TVgStatus)kVgFailure, [&] { return ZiUnknownText_GetData(unknownObject, unknownTextData); });
}

TVgStatus VgUnknownText_EmptyData(TVgUnknownTextData *unknownTextData) {
    // Only the record's address is needed, since the copy is given back without reference to the
    // object it came from.
    if (!ZmStub_CheckPointer(unknownTextData, "unknownTextData")) return kVgFailure;
    return iRun((TVgStatus)kVgFailure, [&] { return ZiUnknownText_EmptyData(unknownTextData); });
}

TVgStatus VgUnknownBinary_GetData(TVgObject unknownObject, TVgUnknownBinaryData *unknownBinaryData) {
    if (!ZmCheck_Unknown(unknownObject, ZiUnknownBinary_IsUnknownBinary) ||
        !ZmStub_CheckPointer(unknownBinaryData, "unknownBinaryData"))
        return kVgFailure;
    return iRun((TVgStatus)kVgFailure, [&] { return ZiUnknownBinary_GetData(unknownObject, unknownBinaryData); });
}

TVgStatus VgUnknownBinary_EmptyData(TVgUnknownBinaryData *unknownBinaryData) {
    if (!ZmStub_CheckPointer(unknownBinaryData, "unknownBinaryData")) return kVgFailure;
    return iRun((TVgStatus)kVgFailure, [&] { return ZiUnknownBinary_EmptyData(unknownBinaryData); });
}

TVgStatus VgUnknownBinary_GetTypeString(TVgObject unknownObject, char **typeString) {
    if (!ZmCheck_Unknown(unknownObject, ZiUnknownBinary_IsUnknownBinary) ||
        !ZmStub_CheckPointer(typeString, "typeString"))
        return kVgFailure;
    return iRun((TVgStatus)kVgFailure, [&] { return ZiUnknownBinary_GetTypeString(unknownObject, typeString); });
}

TVgStatus VgUnknownBinary_EmptyTypeString(char **typeString) {
    // This tests the address of the caller's pointer, not the string pointer stored there, which
    // goes on to the library unexamined.
    if (!ZmStub_CheckPointer(typeString, "typeString")) return kVgFailure;
    return iRun((TVgStatus)kVgFailure, [&] { return ZiUnknownBinary_EmptyTypeString(typeString); });
}

}  // extern "C"
