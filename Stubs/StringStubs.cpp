/*
 * Exported entry points of the string family: the type of a String object,
 * and making, setting, reading and measuring C strings.
 */
#include "VgObject.h"

#include "Object/String.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

extern "C" {

TVgObjectType VgString_GetType(TVgObject string) {
    // The check precedes ZiStub_Enter, so this return owes no ZiStub_Leave; 0 reports a refused
    // object as well as a failed entry.
    if (!ZmStub_CheckObjectIs(string, ZiString_IsString, "string")) return 0;
    if (!ZiStub_Enter()) return 0;
    TVgObjectType type = ZiString_GetType(string);
    ZiStub_Leave();
    return type;
}

TVgObject VgCString_New(const char *string) {
    if (!ZiStub_Enter()) return NULL;
    // The string is not tested here; a NULL goes on to ZiCString_New.
    TVgObject object = ZiCString_New(string);
    ZiStub_Leave();
    return object;
}

TVgStatus VgCString_GetLength(TVgObject stringObj, uint32_t *length) {
    if (!ZmStub_CheckObjectIs(stringObj, ZiCString_IsCString, "stringObj")) return kVgFailure;
    // The pointer test is written out and posts kVgErrorParameterNULL with the parameter's name.
    // It follows the object check, so a bad object is reported first.
    if (length == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "length");
        return kVgFailure;
    }
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiCString_GetLength(stringObj, length);
    ZiStub_Leave();
    return status;
}

TVgStatus VgCString_SetString(TVgObject stringObj, const char *string) {
    if (!ZmStub_CheckObjectIs(stringObj, ZiCString_IsCString, "stringObj")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    // Unlike the output pointers in this family, a NULL string is not refused at this level but
    // passed to ZiCString_SetString.
    TVgStatus status = ZiCString_SetString(stringObj, string);
    ZiStub_Leave();
    return status;
}

TVgStatus VgCString_GetString(TVgObject stringObj, char **string) {
    if (!ZmStub_CheckObjectIs(stringObj, ZiCString_IsCString, "stringObj")) return kVgFailure;
    if (string == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "string");
        return kVgFailure;
    }
    if (!ZiStub_Enter()) return kVgFailure;
    // The result goes through the caller's char **, which is untouched if a check fails.
    TVgStatus status = ZiCString_GetString(stringObj, string);
    ZiStub_Leave();
    return status;
}

TVgStatus VgCString_EmptyData(char **string) {
    if (string == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "string");
        return kVgFailure;
    }
    if (!ZiStub_Enter()) return kVgFailure;
    // Works on a char * variable and needs no String object; its address is passed so that
    // ZiCString_EmptyData can change the pointer itself.
    TVgStatus status = ZiCString_EmptyData(string);
    ZiStub_Leave();
    return status;
}

}  // extern "C"
