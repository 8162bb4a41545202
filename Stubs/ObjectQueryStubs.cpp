/*
 * Exported entry points of the class queries: whether types and names are
 * registered, the conversions between them, class versions, subclass lists
 * and the type of a class record.
 */
#include "VgObjectClass.h"

#include "Object/ObjectHierarchy.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

// Puts a record in its empty state, a count of 0 and no array. NULL is accepted because
// VgObjectHierarchy_GetSubClassData calls this on failure paths that come before its own pointer
// check. Nothing is freed here; the array pointer is only dropped.
void iSubClassData_Clear(TVgSubClassData *data) {
    if (data == NULL) return;
    data->numClasses = 0;
    data->classTypes = NULL;
}

}  // namespace

extern "C" {

// Once both pointers are known to be good, the result is 0 unless the lookup succeeds, so a caller
// that ignores the status never reads a stale type.
TVgStatus VgObjectHierarchy_GetTypeFromString(const char *objectClassString, TVgObjectType *objectType) {
    if (objectClassString == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "objectClassString");
        // objectType has not been checked yet at this point, hence the test before the write.
        if (objectType) *objectType = 0;
        return kVgFailure;
    }
    if (objectType == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "objectType");
        return kVgFailure;
    }
    *objectType = 0;
    // A failed entry returns at once, without ZiStub_Leave; a successful one must be matched by
    // exactly one ZiStub_Leave on the way out. The other exports that enter the library by hand
    // keep the same pairing.
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiObjectHierarchy_GetTypeFromString(objectClassString, objectType) ? kVgSuccess : kVgFailure;
    ZiStub_Leave();
    // Resets the result in case the lookup wrote to it before failing.
    if (status != kVgSuccess) *objectType = 0;
    return status;
}

// No buffer length is passed, so the caller must supply room for the registered name and its
// terminator.
TVgStatus VgObjectHierarchy_GetStringFromType(TVgObjectType objectType, char *objectClassString) {
    if (objectClassString == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "objectClassString");
        return kVgFailure;
    }
    // From here on each failure leaves a terminated, empty string, even when the library cannot be
    // entered.
    objectClassString[0] = '\0';
    if (objectType == kVgObjectTypeInvalid) {
        ZmError_Post(kVgErrorInvalidObjectType, "VgObjectClass_GetStringFromType: objectType == 0");
        return kVgFailure;
    }
    // A zero type and an unregistered type share one error code; only the message text tells them
    // apart.
    if (ZiObjectHierarchy_FindClassByType(objectType) == NULL) {
        ZmError_Post(kVgErrorInvalidObjectType, "VgObjectClass_GetStringFromType: objectType is not registered");
        return kVgFailure;
    }
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiObjectHierarchy_GetStringFromType(objectType, objectClassString) ? kVgSuccess : kVgFailure;
    ZiStub_Leave();
    if (status != kVgSuccess) objectClassString[0] = '\0';
    return status;
}

// An unregistered type is an ordinary kVgFalse with no error posted by this function, while type 0
// does post one. kVgFalse is also the answer when the library cannot be entered, so it does not by
// itself prove that the type is absent.
TVgBoolean VgObjectHierarchy_IsTypeRegistered(TVgObjectType objectType) {
    if (objectType == kVgObjectTypeInvalid) {
        ZmError_Post(kVgErrorInvalidObjectType, "VgObjectClass_IsTypeRegistered: objectType == 0");
        return kVgFalse;
    }
    if (!ZiStub_Enter()) return kVgFalse;
    TVgBoolean registered = ZiObjectHierarchy_FindClassByType(objectType) ? kVgTrue : kVgFalse;
    ZiStub_Leave();
    return registered;
}

TVgBoolean VgObjectHierarchy_IsNameRegistered(const char *objectClassName) {
    if (objectClassName == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "objectClassName");
        return kVgFalse;
    }
    if (!ZiStub_Enter()) return kVgFalse;
    // The class pointer found is reduced to a yes or no; a name that is not found posts nothing
    // here.
    TVgBoolean registered = ZiObjectHierarchy_FindClassByName(objectClassName) ? kVgTrue : kVgFalse;
    ZiStub_Leave();
    return registered;
}

// The type is checked before the record pointer, so when both are bad only the type error is
// posted. Each failure with a non-NULL record leaves that record empty, so its count can be read
// without looking at the status.
TVgStatus VgObjectHierarchy_GetSubClassData(TVgObjectType objectType, TVgSubClassData *subClassData) {
    if (objectType == kVgObjectTypeInvalid) {
        ZmError_Post(kVgErrorInvalidObjectType, "VgObjectClass_GetSubClassData: objectType == 0");
        iSubClassData_Clear(subClassData);
        return kVgFailure;
    }
    if (ZiObjectHierarchy_FindClassByType(objectType) == NULL) {
        ZmError_Post(kVgErrorInvalidObjectType, "VgObjectClass_GetSubClassData: objectType is not registered");
        iSubClassData_Clear(subClassData);
        return kVgFailure;
    }
    if (subClassData == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "subClassData");
        return kVgFailure;
    }
    // Overwrites whatever the record held without freeing it. A record filled by an earlier call
    // must go through VgObjectHierarchy_EmptySubClassData first, or its array pointer is lost.
    iSubClassData_Clear(subClassData);
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiObjectHierarchy_GetSubClassData(objectType, subClassData);
    ZiStub_Leave();
    if (status != kVgSuccess) iSubClassData_Clear(subClassData);
    return status;
}

/* A record the library refuses to free is cleared all the same: whatever its
 * array is, the caller must not hand it in again. */
TVgStatus VgObjectHierarchy_EmptySubClassData(TVgSubClassData *subClassData) {
    if (subClassData == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "subClassData");
        return kVgFailure;
    }
    // If entry fails, the record keeps its contents and the caller can still try again.
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiObjectHierarchy_EmptySubClassData(subClassData);
    ZiStub_Leave();
    if (status != kVgSuccess) iSubClassData_Clear(subClassData);
    return status;
}

// The first lookup serves only to post an error for an unregistered type. The lookup is repeated
// after entry, and that second result is what the caller gets.
TVgXObjectClass VgXObjectHierarchy_FindClassByType(TVgObjectType objectType) {
    if (objectType == kVgObjectTypeInvalid) {
        ZmError_Post(kVgErrorInvalidObjectType, "VgXObjectHierarchy_FindClassByType: objectType == 0");
        return NULL;
    }
    if (ZiObjectHierarchy_FindClassByType(objectType) == NULL) {
        ZmError_Post(kVgErrorInvalidObjectType, "VgXObjectHierarchy_FindClassByType: objectType is not registered");
        return NULL;
    }
    if (!ZiStub_Enter()) return NULL;
    TVgXObjectClass objectClass = ZiObjectHierarchy_FindClassByType(objectType);
    ZiStub_Leave();
    return objectClass;
}

// Unlike VgObjectHierarchy_GetTypeFromString, this does not preset its output: when a check or the
// entry fails, *version keeps its old value.
TVgStatus VgXObjectHierarchy_GetClassVersion(TVgObjectType objectType, uint32_t *version) {
    if (objectType == kVgObjectTypeInvalid) {
        ZmError_Post(kVgErrorInvalidObjectType, "VgXObjectClass_GetVersion: objectType == 0");
        return kVgFailure;
    }
    if (ZiObjectHierarchy_FindClassByType(objectType) == NULL) {
        ZmError_Post(kVgErrorInvalidObjectType, "VgXObjectClass_GetVersion: objectType is not registered");
        return kVgFailure;
    }
    if (version == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "version");
        return kVgFailure;
    }
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiObjectHierarchy_GetClassVersion(objectType, version) ? kVgSuccess : kVgFailure;
    ZiStub_Leave();
    return status;
}

// The types array runs from the root type at index 0 to the class's own type at nTypes - 1. With
// nTypes 3, the leaf is types[2]. The record check has to come first because the fields are read
// straight from the pointer.
TVgObjectType VgXObjectClass_GetLeafType(TVgXObjectClass objectClass) {
    if (!ZiObjectClass_IsClassRecord(objectClass)) {
        ZmError_Post(kVgErrorInvalidObjectClass, "objectClass");
        return kVgObjectTypeInvalid;
    }
    if (!ZiStub_Enter()) return kVgObjectTypeInvalid;
    TVgObjectType type = objectClass->types[objectClass->nTypes - 1];
    ZiStub_Leave();
    return type;
}

// Reads the same last entry as VgXObjectClass_GetLeafType, but reports failure through a status,
// so the caller need not compare the type with kVgObjectTypeInvalid. On failure *objectType is not
// written.
TVgStatus VgXObjectClass_GetType(TVgXObjectClass objectClass, TVgObjectType *objectType) {
    if (objectType == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "objectType");
        return kVgFailure;
    }
    if (!ZiObjectClass_IsClassRecord(objectClass)) {
        ZmError_Post(kVgErrorInvalidObjectClass, "objectClass");
        return kVgFailure;
    }
    if (!ZiStub_Enter()) return kVgFailure;
    *objectType = objectClass->types[objectClass->nTypes - 1];
    // A type missing from the registry is reported as an internal error only; the type stays in
    // *objectType and the call still returns kVgSuccess.
    if (ZiObjectHierarchy_FindClassByType(*objectType) == NULL)
        ZmError_Post(kVgErrorInvalidObjectType,
                     "VgXObjectClass_GetType: internal error: objectType obtained from class is not registered");
    ZiStub_Leave();
    return kVgSuccess;
}

}  // extern "C"
