/*
 * Exported entry points through which class traverse methods hand the
 * writing view their object's data and plain sub-object records. Each
 * checks the view, the size and (for sub-objects) the class, then that the
 * view is writing.
 */
#include "VgFile.h"

#include "IO/WriteState.h"
#include "Object/View/View.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

// Passes data from class code to the write file behind a view, after turning down unusable
// arguments with a posted error. Sizes must be multiples of 4: 6 is refused under the entry
// point's name, 8 and 0 pass. The hand-over itself runs between ZiStub_Enter and ZiStub_Leave, and
// the write file's status goes back to the caller. On a refusal before that, deleteData is not
// called here, so the data stays with the caller.
bool iCheck_Size(uint32_t size, const char *name) {
    if (size % 4 == 0) return true;
    ZmError_Post(kVgErrorUnalignedWriteSize, name);
    return false;
}

}  // namespace

extern "C" {

TVgStatus VgXView_SubmitWriteData(TVgObject view, uint32_t size, const void *data, TVgXDataDeleteMethod deleteData) {
    if (!ZmStub_CheckObjectIs(view, ZiView_IsView, "view") || !iCheck_Size(size, "VgXView_SubmitWriteData"))
        return kVgFailure;
    // A failed enter returns without ZiStub_Leave; only a successful one is paired with it.
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiFile_SubmitWriteData(ZiView_GetWriteFile(view), size, (void *)data, deleteData);
    ZiStub_Leave();
    return status;
}

// A second name for the same call, so a bad size is reported under VgXView_SubmitWriteData.
TVgStatus VgView_SubmitWriteData(TVgObject view, uint32_t size, const void *data, TVgXDataDeleteMethod deleteData) {
    return VgXView_SubmitWriteData(view, size, data, deleteData);
}

TVgStatus VgXView_SubmitSubObjectData(TVgObject view, TVgXObjectClass objectClass, uint32_t size, const void *data,
                                      TVgXDataDeleteMethod deleteData) {
    if (!ZmStub_CheckObjectIs(view, ZiView_IsView, "view") || !iCheck_Size(size, "VgXView_SubmitSubObjectData"))
        return kVgFailure;
    if (!ZmStub_CheckPointer(objectClass, "objectClass")) return kVgFailure;
    if (!ZiObjectClass_IsClassRecord(objectClass)) {
        ZmError_Post(kVgErrorInvalidObject, "objectClass");
        return kVgFailure;
    }
    TVgFileWriteState *state = ZiView_GetWriteState(view);
    // A depth of 0 counts like a missing state: sub-object data has no object to belong to outside
    // a write method.
    if (state == NULL || state->depth == 0) {
        ZmError_Post(kVgErrorNotInWriteMethod, "Not in write method");
        return kVgFailure;
    }
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status =
        ZiFile_SubmitSubObjectData(ZiView_GetWriteFile(view), objectClass, size, (void *)data, deleteData);
    ZiStub_Leave();
    return status;
}

}  // extern "C"
