/*
 * The argument checks the exports of the conics and quadrics share, as
 * macros so that each posts at its export's own line: a parameter limit
 * that must be exactly 0 or 1 (a NaN fails), an attribute set that may be
 * NULL, and the record sets a caller hands over.
 */
#ifndef ZI_CONIC_CHECKS_H
#define ZI_CONIC_CHECKS_H

#include "VgErrors.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

#define ZmConic_CheckLimit(value, expected, text) \
    ((value) == (expected) ? true : (ZmError_Post(kVgErrorParameterOutOfRange, (text)), false))

/* A set argument: NULL, or a live attribute set. */
#define ZmConic_CheckSet(set, name) \
    ((set) == NULL || ZmStub_CheckObjectIs((set), ZiAttributeSet_IsAttributeSet, (name)))

/* A field that must hold nothing. */
#define ZmConic_CheckUnsupported(condition, text) \
    (!(condition) ? true : (ZmError_Post(kVgErrorUnsupportedValue, (text)), false))

/* The frames of the getters and setters of one kind's exports, defined in
 * each stub file so that their posts name it: the object check, the
 * pointer check with its name, then the operation inside the entry guard. */
#define ZmConic_DefineStubFrames(CheckObject)                                                                    \
    template <typename T>                                                                                        \
    TVgStatus iGet(TVgObject object, T *value, const char *name, TVgStatus (*get)(TVgObject, T *)) {             \
        if (!CheckObject(object) || !ZmStub_CheckPointer(value, name)) return kVgFailure;                        \
        return ZiStub_Run([&] { return get(object, value); });                                                   \
    }                                                                                                            \
    template <typename T>                                                                                        \
    TVgStatus iSet(TVgObject object, const T *value, const char *name, TVgStatus (*set)(TVgObject, const T *)) { \
        if (!CheckObject(object) || !ZmStub_CheckPointer(value, name)) return kVgFailure;                        \
        return ZiStub_Run([&] { return set(object, value); });                                                   \
    }                                                                                                            \
    [[maybe_unused]] TVgStatus iSetSet(TVgObject object, TVgObject set, const char *name,                        \
                                       TVgStatus (*put)(TVgObject, TVgObject)) {                                 \
        if (!CheckObject(object) || !ZmConic_CheckSet(set, name)) return kVgFailure;                             \
        return ZiStub_Run([&] { return put(object, set); });                                                     \
    }

#endif
