/*
 * File methods of the lights: the fall-off labels of spot lights, the
 * common light data (written only when it differs from a new light's),
 * and each kind's record, whose attenuation travels as a vector.
 */
#include "IO/ObjectIO.h"

#include "IO/Label.h"
#include "IO/Primitives.h"
#include "IO/RecordFields.h"
#include "IO/Text.h"
#include "Object/Shape/Light/Light.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <stddef.h>
#include <string.h>

namespace {

// Label types that the field tables below give for fields written as words. Both lie under
// ZcLabelType_NumTypes and lack the bit mask bit, so a value stands for one word and not for a
// combination.
enum : uint32_t { kBooleanLabels = 5, kFallOffLabels = 15 };

// Must agree with iIsDefault. A light with these values gets no light data record, so iRecord_Read
// and iAmbient_Read start from them and an omitted record still gives back the same light.
const TVgLightData kDefaultLightData = {kVgTrue, 1.0f, {1.0f, 1.0f, 1.0f}};

// Compares exactly, without a tolerance, because the data of a light that passes is left out of
// the file. A brightness of 0.999 fails the test and is written, and so does a NaN, which equals
// nothing.
bool iIsDefault(const TVgLightData &d) {
    return d.isOn == 1 && d.brightness == 1.0f && d.color.r == 1.0f && d.color.g == 1.0f && d.color.b == 1.0f;
}

// The order here is the order in the file. Size, write and read all go through this one table, so
// a field added here reaches all three, but iIsDefault has to learn of it separately.
const TVgRecordField kLightDataFields[] = {{ZcRecordField_Label, offsetof(TVgLightData, isOn), "isOn", kBooleanLabels},
                                           {ZcRecordField_Float32, offsetof(TVgLightData, brightness), "brightness", 0},
                                           {ZcRecordField_ColorRGB, offsetof(TVgLightData, color), "color", 0}};

/* The light data record: a sub-object of lights that are not as made. */
TVgStatus iLightData_TraverseData(TVgObject object, const void *, TVgObject view) {
    TVgLightData *d = ZiLight_GetPrivate(object);
    if (d == NULL) return kVgFailure;
    // Success with nothing submitted: the record is left out and the traversal goes on.
    if (iIsDefault(*d)) return kVgSuccess;
    return ZiView_SubmitSubObjectData(view, ZgLightClass, ZmRecordFields_Size(kLightDataFields), d, NULL);
}

// The data is the TVgLightData pointer that iLightData_TraverseData submitted, the light's own and
// not a copy.
TVgStatus iLightData_Write(const void *data, TVgObject file) {
    return ZmRecordFields_Write(kLightDataFields, data, file);
}

TVgStatus iLightData_ReadData(TVgObject object, TVgObject file) {
    // Checked before the private data is dereferenced, since the record can turn up in a file
    // under an object that is not a light.
    if (!ZiLight_IsLight(object)) {
        ZmError_Post(kVgErrorMissingSubObject, "LightData not attached to light");
        return kVgFailure;
    }
    // Fields are read into a copy that starts from the light's present values and is stored only
    // once all have been read, so a failed read leaves the light as it was.
    TVgLightData d = *ZiLight_GetPrivate(object);
    if (ZmRecordFields_Read(kLightDataFields, &d, file) != kVgSuccess) return kVgFailure;
    *ZiLight_GetPrivate(object) = d;
    return kVgSuccess;
}

/* Attenuation as the vector a file holds. */
TVgStatus iAttenuation_Write(TVgAttenuationType attenuation, TVgObject file) {
    // Indexed by the attenuation type, so the rows must follow the enumeration's values: inverse
    // distance is row 1 and goes out as (1, 0, 0), inverse distance squared is row 2 and goes out
    // as (0, 1, 0).
    static const TVgVector3D vectors[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Keeps the index inside the table; a value past the last type fails before any of the vector
    // is written.
    if (attenuation > kVgAttenuationTypeInverseDistanceSquared) return kVgFailure;
    return ZiVector3D_Write(&vectors[attenuation], file) == kVgSuccess ? ZiComment_Write("attenuation", file)
                                                                       : (TVgStatus)kVgFailure;
}

// Undoes iAttenuation_Write but takes any vector. x is tested first, so (1, 1, 0) gives inverse
// distance, while (0, 0, 5) gives inverse distance squared although the writer makes no such
// vector. On failure the caller's value is untouched.
TVgStatus iAttenuation_Read(TVgAttenuationType *attenuation, TVgObject file) {
    TVgVector3D v = {};
    if (ZiVector3D_Read(&v, file) != kVgSuccess) return kVgFailure;
    *attenuation = v.x != 0               ? kVgAttenuationTypeInverseDistance
                   : v.y != 0 || v.z != 0 ? kVgAttenuationTypeInverseDistanceSquared
                                          : kVgAttenuationTypeNone;
    return kVgSuccess;
}

/* A kind's record: its fields before the attenuation, the attenuation when
 * the kind has one, and the fields after it (written and read apart, for
 * the spot light's fall-off, which is written as a number). */
struct TLightRecord {
    const TVgRecordField *before;
    uint32_t nBefore;
    ptrdiff_t attenuation; /* offset in the public record, or -1 */
    // Both tables are walked with the one count nAfter, so they must have the same length and list
    // the same fields in the same order.
    const TVgRecordField *afterWrite, *afterRead;
    uint32_t nAfter;
    uint32_t recordSize; /* of the public record */
    // The size declared to the view before the record is written; it has to equal what
    // iRecord_Write puts out, the attenuation counting as a vector of 12 bytes.
    uint32_t fileSize;
};

// The order of the three parts is the file's layout, and iRecord_Read has to follow it step for
// step.
TVgStatus iRecord_Write(const TLightRecord &r, const void *data, TVgObject file) {
    if (ZiRecordFields_Write(r.before, r.nBefore, data, file) != kVgSuccess) return kVgFailure;
    if (r.attenuation >= 0 &&
        iAttenuation_Write(*(const TVgAttenuationType *)((const char *)data + r.attenuation), file) != kVgSuccess)
        return kVgFailure;
    return ZiRecordFields_Write(r.afterWrite, r.nAfter, data, file);
}

// The light data is set through a cast of the record's start, so TVgLightData must be the first
// member of each public record. No field table of the kinds covers it: it keeps the default until
// iLightData_ReadData changes the finished light.
TVgStatus iRecord_Read(const TLightRecord &r, void *data, TVgObject file) {
    *(TVgLightData *)data = kDefaultLightData;
    if (ZiRecordFields_Read(r.before, r.nBefore, data, file) != kVgSuccess) return kVgFailure;
    if (r.attenuation >= 0 &&
        iAttenuation_Read((TVgAttenuationType *)((char *)data + r.attenuation), file) != kVgSuccess)
        return kVgFailure;
    return ZiRecordFields_Read(r.afterRead, r.nAfter, data, file);
}

const TVgRecordField kDirectionalFields[] = {
    {ZcRecordField_Vector3D, offsetof(TVgDirectionalLightData, direction), "direction", 0},
    {ZcRecordField_Label, offsetof(TVgDirectionalLightData, castsShadows), "castsShadows", kBooleanLabels}};
const TVgRecordField kPointBefore[] = {{ZcRecordField_Point3D, offsetof(TVgPointLightData, location), "location", 0}};
const TVgRecordField kPointAfter[] = {
    {ZcRecordField_Label, offsetof(TVgPointLightData, castsShadows), "castsShadows", kBooleanLabels}};
const TVgRecordField kSpotBefore[] = {
    {ZcRecordField_Point3D, offsetof(TVgSpotLightData, location), "location", 0},
    {ZcRecordField_Vector3D, offsetof(TVgSpotLightData, direction), "direction", 0},
    /* sic: files have always carried this comment */
    {ZcRecordField_Label, offsetof(TVgSpotLightData, castsShadows), "castsShadowns", kBooleanLabels}};
const TVgRecordField kSpotAfterWrite[] = {
    {ZcRecordField_Float32, offsetof(TVgSpotLightData, hotAngle), "hotAngle", 0},
    {ZcRecordField_Float32, offsetof(TVgSpotLightData, outerAngle), "outerAngle", 0},
    {ZcRecordField_Uns32, offsetof(TVgSpotLightData, fallOff), "fallOff", 0}};
// Differs from the write table in fallOff alone, which may also come as one of the words
// registered by ZiLightIO_RegisterLabels.
const TVgRecordField kSpotAfterRead[] = {
    {ZcRecordField_Float32, offsetof(TVgSpotLightData, hotAngle), "hotAngle", 0},
    {ZcRecordField_Float32, offsetof(TVgSpotLightData, outerAngle), "outerAngle", 0},
    {ZcRecordField_LabelOrNumber, offsetof(TVgSpotLightData, fallOff), "fallOff", kFallOffLabels}};

// With no attenuation to split the record, both fields go before it and the part after is empty.
// The size is 12 for the direction and 4 for castsShadows.
const TLightRecord kDirectional = {kDirectionalFields, 2, -1, NULL, NULL, 0, sizeof(TVgDirectionalLightData), 16};
// 12 for the location, 12 for the attenuation vector and 4 for castsShadows make 28.
const TLightRecord kPoint = {kPointBefore,
                             1,
                             offsetof(TVgPointLightData, attenuation),
                             kPointAfter,
                             kPointAfter,
                             1,
                             sizeof(TVgPointLightData),
                             28};
// Location and direction take 24, castsShadows 4, the attenuation vector 12 and the last three
// fields 12, which makes 52.
const TLightRecord kSpot = {kSpotBefore,
                            3,
                            offsetof(TVgSpotLightData, attenuation),
                            kSpotAfterWrite,
                            kSpotAfterRead,
                            3,
                            sizeof(TVgSpotLightData),
                            52};

// Builds the file methods of one kind of light from its record description and its get and new
// functions. These are template arguments because the methods are handed out as plain function
// pointers, which can carry no state of their own.
template <typename Record, const TLightRecord &R, TVgStatus (*GetData)(TVgObject, Record *),
          TVgObject (*New)(const Record *)>
struct TLightKind {
    /* The light's whole public record, copied for the write. */
    static TVgStatus Traverse(TVgObject object, const void *data, TVgObject view) {
        Record *copy = (Record *)ZiMemory_Allocate(sizeof(Record));
        if (copy == NULL) return kVgFailure;
        // With an object the record comes from GetData; without one the caller's data is used and
        // must not be NULL.
        if (object ? GetData(object, copy) != kVgSuccess : data == NULL) {
            ZiMemory_Free(copy);
            return kVgFailure;
        }
        if (object == NULL) memcpy(copy, data, sizeof(Record));
        // Once accepted, the copy belongs to the view, which has been given ZiMemory_Free to
        // release it. It is freed here only when the submit fails; freeing it after success would
        // release it twice.
        if (ZiView_SubmitWriteData(view, R.fileSize, copy, ZiMemory_Free) == kVgSuccess) return kVgSuccess;
        ZiMemory_Free(copy);
        return kVgFailure;
    }
    static TVgStatus Write(const void *data, TVgObject file) { return iRecord_Write(R, data, file); }
    static TVgObject Read(TVgObject file) {
        Record record;
        // Clears whatever neither the default light data nor the field tables fill in, so New
        // never sees indeterminate members.
        memset(&record, 0, sizeof record);
        if (iRecord_Read(R, &record, file) != kVgSuccess) return NULL;
        return New(&record);
    }
    static TVgXFunctionPointer MetaHandler(TVgXMethodType methodType) {
        return ZiObjectIO_Methods(methodType, Read, Traverse, Write);
    }
};

// An ambient light has no fields beyond the common light data, so its record is empty, and reading
// it takes nothing from the file.
TVgStatus iAmbient_Traverse(TVgObject, const void *, TVgObject view) {
    return ZiView_SubmitWriteData(view, 0, NULL, NULL);
}
TVgObject iAmbient_Read(TVgObject) { return ZiAmbientLight_New(&kDefaultLightData); }

}  // namespace

extern "C" {

// The values are those the spot light record holds as numbers. Has to run before a file that gives
// fallOff as a word is read.
TVgStatus ZiLightIO_RegisterLabels(void) {
    static const TVgLabelEntry fallOff[] = {{"None", 0}, {"Linear", 1}, {"Exponential", 2}, {"Cosine", 3}};
    return ZmLabel_RegisterList(kFallOffLabels, fallOff);
}

TVgXFunctionPointer ZiLightIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType) {
    switch (kind) {
        case kVgShapeTypeLight:
            // The common light class gets ReadData and TraverseData where the kinds get Read and
            // Traverse: its record fills in a light that already exists and makes no object.
            switch (methodType) {
                case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)iLightData_ReadData;
                case kVgXMethodTypeObjectTraverseData: return (TVgXFunctionPointer)iLightData_TraverseData;
                case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iLightData_Write;
                default: return NULL;
            }
        case kVgLightTypeAmbient:
            if (methodType == kVgXMethodTypeObjectRead) return (TVgXFunctionPointer)iAmbient_Read;
            return methodType == kVgXMethodTypeObjectTraverse ? (TVgXFunctionPointer)iAmbient_Traverse : NULL;
        case kVgLightTypeDirectional:
            return TLightKind<TVgDirectionalLightData, kDirectional, ZiDirectionalLight_GetData,
                              ZiDirectionalLight_New>::MetaHandler(methodType);
        case kVgLightTypePoint:
            return TLightKind<TVgPointLightData, kPoint, ZiPointLight_GetData, ZiPointLight_New>::MetaHandler(
                methodType);
        case kVgLightTypeSpot:
            return TLightKind<TVgSpotLightData, kSpot, ZiSpotLight_GetData, ZiSpotLight_New>::MetaHandler(methodType);
        default: return NULL;
    }
}

}  // extern "C"
