/*
 * Exported entry points of the primitives, for the file methods of classes
 * registered by extensions. Each checks its arguments in order, then that
 * the file is open in the call's direction (a comment or a line break
 * only needs an open binary file, where it writes nothing), passes the
 * entry guard and calls the primitive.
 */
#include "VgFile.h"

#include "IO/Primitives.h"
#include "IO/Text.h"
#include "Object/SharedObject.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

// The kind test comes first in each entry point's file checks because iCheck_State and
// iCheck_TextOnlyWrite read the file's private record without testing the object themselves. The
// string is the argument's name for the error report.
#define ZmCheck_File(file) ZmStub_CheckObjectIs((file), ZiFile_IsFile, "file")

namespace {

/* An open file with the state of the direction: a read needs the read
 * state, a write the write state (a cancelled file has neither). */
bool iCheck_State(TVgObject file, bool reading) {
    // The private record is used at once with no NULL test, so a caller must have passed
    // ZmCheck_File on this object before it gets here.
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    // Openness is tested before direction, so a closed file is reported as not open even when its
    // read or write state is NULL as well.
    if (!f->isOpen) {
        ZmError_Post(kVgErrorFileNotOpen, "File not open");
        return false;
    }
    // Each direction has its own error code. With reading true, an open file whose readState is
    // NULL posts kVgErrorNotReading, whatever its writeState holds; the write state is not looked
    // at for a read.
    if (reading && f->readState == NULL) {
        ZmError_Post(kVgErrorNotReading, "File is not open for reading");
        return false;
    }
    // The mirror case: with reading false a NULL writeState posts kVgErrorFileNotWritable, so a
    // file opened just for reading refuses the writers here, before the guard is entered.
    if (!reading && f->writeState == NULL) {
        ZmError_Post(kVgErrorFileNotWritable, "File is not open for writing");
        return false;
    }
    return true;
}

/* Comments and line breaks exist only in the text form: an open binary
 * file takes them whichever way it is open, and they write nothing. */
bool iCheck_TextOnlyWrite(TVgObject file) {
    // As in iCheck_State, the object must already be known to be a file.
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    // Any primitive type other than 7-bit text counts as binary. An open binary file that has only
    // a read state passes here, while the same state on a text file falls through to the write
    // check and fails.
    if (f->isOpen && f->primType != ZcFilePrimitivesType_7Bit_Text) return true;
    // Two cases arrive here: a closed file of either form, which gets the "File not open" error,
    // and an open text file, which must have its write state.
    return iCheck_State(file, false);
}

// Runs a primitive that has already passed its checks. The steps nest: enter, take a reference,
// begin the call, run the body, then end the call, drop the reference and leave, in reverse order.
// Body is any callable returning TVgStatus. It is run before this function returns, so the entry
// points' lambdas may capture their parameters by reference.
template <typename Body>
TVgStatus iRunChecked(TVgObject file, Body body) {
    // A refused entry returns before anything is acquired, so neither the reference nor the call
    // has to be undone, and ZiStub_Leave must not be called.
    if (!ZiStub_Enter()) return kVgFailure;
    /* held for the call: an idle method may dispose of the file */
    ZiShared_GetReference(file);
    // The begin and end calls bracket the body alone. Anything added between them must not return
    // early, or the end call, the reference and the guard would be left outstanding.
    ZiFile_BeginCall(file);
    // The status is kept rather than returned directly, so that a failing primitive goes through
    // the same closing steps as a successful one.
    TVgStatus status = body();
    // This still uses the file, so it has to come before the reference is given up.
    ZiFile_EndCall(file);
    // Gives back the reference taken above. If the file was disposed of during the call, this can
    // be the last reference, so the file must not be touched after this line.
    ZiObject_Dispose(file);
    // Leaving comes last so that a final disposal of the file still happens inside the guard.
    ZiStub_Leave();
    return status;
}

// The usual route for a primitive: the direction check, then the guarded call. The comment and
// line break entry points skip it and call iRunChecked, since they accept files that iCheck_State
// would turn away.
template <typename Body>
TVgStatus iRun(TVgObject file, bool reading, Body body) {
    // The error has been posted by the check, and the library has not been entered yet, so nothing
    // needs undoing.
    if (!iCheck_State(file, reading)) return kVgFailure;
    return iRunChecked(file, body);
}

}  // namespace

extern "C" {

TVgStatus VgComment_Write(const char *comment, TVgObject file) {
    // The || chain stops at the first failure, so one bad argument gives one report: the file's
    // kind, then the pointer, then the state. The state check has to follow the kind check because
    // it reads the private record.
    if (!ZmCheck_File(file) || !ZmStub_CheckPointer(comment, "comment") || !iCheck_TextOnlyWrite(file))
        return kVgFailure;
    // iRunChecked is used instead of iRun because iRun would demand a write state, and an open
    // binary file that is being read has none.
    return iRunChecked(file, [&] { return ZiComment_Write(comment, file); });
}

TVgStatus VgNewLine_Write(TVgObject file) {
    // The same rule as for comments, less the pointer test, as a line break carries no data.
    if (!ZmCheck_File(file) || !iCheck_TextOnlyWrite(file)) return kVgFailure;
    return iRunChecked(file, [&] { return ZiNewLine_Write(file); });
}

// There is no file here, so the guard is used directly, without a reference or a begin and end
// pair. A refused entry answers 0, since the return value has no room for a status.
uint32_t VgSize_Pad(uint32_t size) {
    if (!ZiStub_Enter()) return 0;
    uint32_t padded = ZiSize_Pad(size);
    ZiStub_Leave();
    return padded;
}

// The pattern of the scalar readers: file kind, then result pointer, then read state, then the
// guarded call. When one of these checks fails, the primitive is not called and *data is left as
// it was.
TVgStatus VgUns8_Read(TVgUns8 *data, TVgObject file) {
    if (!ZmCheck_File(file) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iRun(file, true, [&] { return ZiUns8_Read(data, file); });
}
// The pattern of the scalar writers: the value is passed by copy, so there is no pointer to test,
// and false selects the write state.
TVgStatus VgUns8_Write(TVgUns8 data, TVgObject file) {
    if (!ZmCheck_File(file)) return kVgFailure;
    return iRun(file, false, [&] { return ZiUns8_Write(data, file); });
}
TVgStatus VgUns16_Read(TVgUns16 *data, TVgObject file) {
    if (!ZmCheck_File(file) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iRun(file, true, [&] { return ZiUns16_Read(data, file); });
}
TVgStatus VgUns16_Write(TVgUns16 data, TVgObject file) {
    if (!ZmCheck_File(file)) return kVgFailure;
    return iRun(file, false, [&] { return ZiUns16_Write(data, file); });
}
TVgStatus VgUns32_Read(TVgUns32 *data, TVgObject file) {
    if (!ZmCheck_File(file) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iRun(file, true, [&] { return ZiUns32_Read(data, file); });
}
TVgStatus VgUns32_Write(TVgUns32 data, TVgObject file) {
    if (!ZmCheck_File(file)) return kVgFailure;
    return iRun(file, false, [&] { return ZiUns32_Write(data, file); });
}
TVgStatus VgInt8_Read(TVgInt8 *data, TVgObject file) {
    if (!ZmCheck_File(file) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iRun(file, true, [&] { return ZiInt8_Read(data, file); });
}
TVgStatus VgInt8_Write(TVgInt8 data, TVgObject file) {
    if (!ZmCheck_File(file)) return kVgFailure;
    return iRun(file, false, [&] { return ZiInt8_Write(data, file); });
}
TVgStatus VgInt16_Read(TVgInt16 *data, TVgObject file) {
    if (!ZmCheck_File(file) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iRun(file, true, [&] { return ZiInt16_Read(data, file); });
}
TVgStatus VgInt16_Write(TVgInt16 data, TVgObject file) {
    if (!ZmCheck_File(file)) return kVgFailure;
    return iRun(file, false, [&] { return ZiInt16_Write(data, file); });
}
TVgStatus VgInt32_Read(TVgInt32 *data, TVgObject file) {
    if (!ZmCheck_File(file) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iRun(file, true, [&] { return ZiInt32_Read(data, file); });
}
TVgStatus VgInt32_Write(TVgInt32 data, TVgObject file) {
    if (!ZmCheck_File(file)) return kVgFailure;
    return iRun(file, false, [&] { return ZiInt32_Write(data, file); });
}
TVgStatus VgUns64_Read(TVgUns64 *data, TVgObject file) {
    if (!ZmCheck_File(file) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iRun(file, true, [&] { return ZiUns64_Read(data, file); });
}
// A 64-bit value is also passed by copy, so it follows the scalar writers' pattern and not the
// pointer pattern of the compound types.
TVgStatus VgUns64_Write(TVgUns64 data, TVgObject file) {
    if (!ZmCheck_File(file)) return kVgFailure;
    return iRun(file, false, [&] { return ZiUns64_Write(data, file); });
}
TVgStatus VgInt64_Read(TVgInt64 *data, TVgObject file) {
    if (!ZmCheck_File(file) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iRun(file, true, [&] { return ZiInt64_Read(data, file); });
}
TVgStatus VgInt64_Write(TVgInt64 data, TVgObject file) {
    if (!ZmCheck_File(file)) return kVgFailure;
    return iRun(file, false, [&] { return ZiInt64_Write(data, file); });
}
TVgStatus VgFloat32_Read(TVgFloat32 *data, TVgObject file) {
    if (!ZmCheck_File(file) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iRun(file, true, [&] { return ZiFloat32_Read(data, file); });
}
TVgStatus VgFloat32_Write(TVgFloat32 data, TVgObject file) {
    if (!ZmCheck_File(file)) return kVgFailure;
    return iRun(file, false, [&] { return ZiFloat32_Write(data, file); });
}
TVgStatus VgFloat64_Read(TVgFloat64 *data, TVgObject file) {
    if (!ZmCheck_File(file) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return iRun(file, true, [&] { return ZiFloat64_Read(data, file); });
}
TVgStatus VgFloat64_Write(TVgFloat64 data, TVgObject file) {
    if (!ZmCheck_File(file)) return kVgFailure;
    return iRun(file, false, [&] { return ZiFloat64_Write(data, file); });
}

/* The data comes before the file in these four. */
TVgStatus VgString_Read(char *data, uint32_t *length, TVgObject file) {
    // With both arguments bad, the data pointer is the one reported, unlike in the scalar readers,
    // which report the file first.
    if (!ZmStub_CheckPointer(data, "data") || !ZmCheck_File(file)) return kVgFailure;
    // length is handed on as given, with no test here; the named checks cover data and file.
    return iRun(file, true, [&] { return ZiString_Read(data, length, file); });
}

TVgStatus VgString_Write(const char *data, TVgObject file) {
    if (!ZmStub_CheckPointer(data, "data") || !ZmCheck_File(file)) return kVgFailure;
    return iRun(file, false, [&] { return ZiString_Write(data, file); });
}

TVgStatus VgRawData_Read(unsigned char *data, uint32_t size, TVgObject file) {
    if (!ZmStub_CheckPointer(data, "data") || !ZmCheck_File(file)) return kVgFailure;
    return iRun(file, true, [&] { return ZiRawData_Read(data, size, file); });
}

TVgStatus VgRawData_Write(const unsigned char *data, uint32_t size, TVgObject file) {
    // A NULL data pointer is refused even when size is 0, because the pointer test does not look
    // at size.
    if (!ZmStub_CheckPointer(data, "data") || !ZmCheck_File(file)) return kVgFailure;
    return iRun(file, false, [&] { return ZiRawData_Write(data, size, file); });
}

// Defines the read and write entry points of one compound type. Name is pasted into both the
// exported and the internal name, and param is turned into a string for the NULL report.
// ZmCompoundStubs(Point2D, TVgPoint2D, point2D) gives VgPoint2D_Read and VgPoint2D_Write, which
// call ZiPoint2D_Read and ZiPoint2D_Write and report "point2D". Unlike the scalar writers, the
// writer takes a pointer and so must test it.
#define ZmCompoundStubs(Name, Type, param)                                                 \
    TVgStatus Vg##Name##_Read(Type *param, TVgObject file) {                               \
        if (!ZmCheck_File(file) || !ZmStub_CheckPointer(param, #param)) return kVgFailure; \
        return iRun(file, true, [&] { return Zi##Name##_Read(param, file); });             \
    }                                                                                      \
    TVgStatus Vg##Name##_Write(const Type *param, TVgObject file) {                        \
        if (!ZmCheck_File(file) || !ZmStub_CheckPointer(param, #param)) return kVgFailure; \
        return iRun(file, false, [&] { return Zi##Name##_Write(param, file); });           \
    }

// Nine pairs of functions, expanded inside extern "C" so that they get C linkage. No semicolons
// follow, as each expansion ends with a function body. The third argument is what a NULL report
// shows, so RationalPoint3D reports "point3D", the same as Point3D.
ZmCompoundStubs(Point2D, TVgPoint2D, point2D) ZmCompoundStubs(Point3D, TVgPoint3D, point3D)
    ZmCompoundStubs(RationalPoint3D, TVgRationalPoint3D, point3D)
        ZmCompoundStubs(RationalPoint4D, TVgRationalPoint4D, point4D) ZmCompoundStubs(Vector2D, TVgVector2D, vector2D)
            ZmCompoundStubs(Vector3D, TVgVector3D, vector3D) ZmCompoundStubs(Matrix4x4, TVgMatrix4x4, matrix4x4)
                ZmCompoundStubs(Tangent2D, TVgTangent2D, tangent2D) ZmCompoundStubs(Tangent3D, TVgTangent3D, tangent3D)

}  // extern "C"
