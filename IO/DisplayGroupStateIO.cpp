/*
 * The display group state as scene files carry it: the labels of its flags
 * and the class 'dgst', a record that only a display group whose state is
 * not the default one gets among its sub-objects. The file flags say what
 * differs from a new display group (drawn, bounded, picked, written, not
 * inline).
 */
#include "IO/GroupIO.h"

#include "IO/Label.h"
#include "IO/Primitives.h"
#include "Object/ObjectHierarchy.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"

static TVgXObjectClass ZgDisplayGroupStateClass;

namespace {

enum {
    kFileInline = 1,
    kFileDoNotDraw = 2,
    kFileNoBoundingBox = 4,
    kFileNoBoundingSphere = 8,
    kFileDoNotPick = 16,
    kFileDoNotWrite = 32
};

/* A file flag and the state bit it stands for; every flag but Inline
 * stands for a bit that is cleared. */
struct TFlag {
    uint32_t file;
    TVgDisplayGroupState bit;
};
const TFlag kFlags[] = {{kFileInline, kVgDisplayGroupStateMaskIsInline},
                        {kFileDoNotDraw, kVgDisplayGroupStateMaskIsDrawn},
                        {kFileNoBoundingBox, kVgDisplayGroupStateMaskUseBoundingBox},
                        {kFileNoBoundingSphere, kVgDisplayGroupStateMaskUseBoundingSphere},
                        {kFileDoNotPick, kVgDisplayGroupStateMaskIsPicked},
                        {kFileDoNotWrite, kVgDisplayGroupStateMaskIsWritten}};

TVgXFunctionPointer iDisplayGroupState_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)ZiDisplayGroupState_ReadData;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)ZiDisplayGroupState_Traverse;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)ZiDisplayGroupState_Write;
        default: return NULL;
    }
}

}  // namespace

extern "C" {

TVgStatus ZiDisplayGroupState_RegisterClass(void) {
    static const TVgLabelEntry labels[] = {{"None", 0},          {"Inline", 1},           {"DoNotDraw", 2},
                                           {"NoBoundingBox", 4}, {"NoBoundingSphere", 8}, {"DoNotPick", 16},
                                           {"DoNotWrite", 32}};
    if (ZmLabel_RegisterList(ZcDisplayGroupStateLabelType, labels) != kVgSuccess) return kVgFailure;
    ZgDisplayGroupStateClass =
        ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeMetafileData, kVgObjectTypeDisplayGroupState,
                                              "DisplayGroupState", iDisplayGroupState_MetaHandler, NULL, 0, 0);
    return ZgDisplayGroupStateClass ? kVgSuccess : kVgFailure;
}

TVgXObjectClass ZiDisplayGroupState_GetClass(void) { return ZgDisplayGroupStateClass; }

TVgStatus ZiDisplayGroupState_ReadData(TVgObject displayGroup, TVgObject file) {
    if (ZiGroup_GetType(displayGroup) != kVgGroupTypeDisplay) {
        ZmError_Post(kVgErrorMissingSubObject, "DisplayGroupState");
        return kVgFailure;
    }
    uint32_t value = 0;
    if (ZiEnum_Read(ZcDisplayGroupStateLabelType, &value, file) != kVgSuccess) return kVgFailure;
    TVgDisplayGroupState state = 0;
    for (const TFlag &flag : kFlags) {
        bool set = (value & flag.file) != 0;
        if (flag.file == kFileInline ? set : !set) state |= flag.bit;
    }
    return ZiDisplayGroup_SetState(displayGroup, state);
}

TVgStatus ZiDisplayGroupState_Traverse(TVgObject, const void *displayGroup, TVgObject view) {
    TVgDisplayGroupState state = 0;
    if (ZiDisplayGroup_GetState((TVgObject)displayGroup, &state) != kVgSuccess) return kVgFailure;
    uint32_t value = 0;
    for (const TFlag &flag : kFlags) {
        bool set = (state & flag.bit) != 0;
        if (flag.file == kFileInline ? set : !set) value |= flag.file;
    }
    if (value == 0) return kVgSuccess;
    return ZiView_SubmitWriteData(view, 4, (void *)(uintptr_t)value, NULL);
}

TVgStatus ZiDisplayGroupState_Write(const void *value, TVgObject file) {
    return ZiEnum_Write(ZcDisplayGroupStateLabelType, (uint32_t)(uintptr_t)value, file);
}

}  // extern "C"
