/*
 * The recording file. Each operation finds the file through the writing
 * view, as the library's own does, and records one entry.
 */
#include "RecordingFile.h"

#include "IO/File.h"
#include "IO/WriteState.h"
#include "Object/SharedObject.h"
#include "Object/View/ViewWriteFile.h"

#include <map>
#include <set>

std::vector<WriteRecord> gWrites;
int gFailWrite;

namespace {

/* By file, each with a reference, as a file holds what it wrote until it
 * is closed. */
std::map<TVgObject, std::set<TVgObject>> gHeld;
int gCalls;

TVgStatus iRecord(TVgObject file, const char *kind, TVgObject object, TVgXObjectClass objectClass) {
    TVgFileWriteState *state = file ? ZiFile_GetWriteState(file) : nullptr;
    gWrites.push_back({kind, object, objectClass, state ? state->rootObject : nullptr});
    return ++gCalls == gFailWrite ? kVgFailure : kVgSuccess;
}

}  // namespace

void ResetRecordingFile() {
    gWrites.clear();
    for (auto &file : gHeld)
        for (TVgObject o : file.second) ZiObject_Dispose(o);
    gHeld.clear();
    gFailWrite = 0;
    gCalls = 0;
}

extern "C" {

TVgStatus ZiWriteState_SubmitObject(TVgObject view, TVgObject object, TVgBoolean *wroteReference) {
    TVgObject file = ZiView_GetWriteFile(view);
    const bool held = gHeld[file].count(object) != 0;
    if (!held && ZiShared_IsShared(object)) gHeld[file].insert(ZiShared_GetReference(object));
    if (wroteReference) *wroteReference = held ? kVgTrue : kVgFalse;
    return iRecord(file, held ? "reference" : "object", object, object->header.objectClass);
}

TVgStatus ZiWriteState_TraverseObject(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *) {
    return iRecord(ZiView_GetWriteFile(view), object ? "object" : "data", object, objectClass);
}

TVgStatus ZiWriteState_SubmitEndGroup(TVgObject view) {
    return iRecord(ZiView_GetWriteFile(view), "end", nullptr, nullptr);
}

TVgStatus ZiFile_SubmitWriteData(TVgObject file, uint32_t, void *, TVgXDataDeleteMethod) {
    return iRecord(file, "writeData", nullptr, nullptr);
}

TVgStatus ZiFile_SubmitSubObjectData(TVgObject file, TVgXObjectClass objectClass, uint32_t, void *,
                                     TVgXDataDeleteMethod) {
    return iRecord(file, "subObjectData", nullptr, objectClass);
}

}  // extern "C"
