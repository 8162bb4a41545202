/*
 * Registration of the wireframe renderer class 'wrfr'. Until the wireframe
 * renderer itself lands, the class answers the methods every renderer class
 * must have with methods that draw nothing, and its nick name.
 */
#include "Object/Renderer/Renderer.h"

#include "VgObject.h"

#include "IO/RendererIO.h"

#include <string.h>

namespace {

const char kWireFrameNickName[] = "Velograph 3D Wireframe";

/* PENDING(wireframe) */
TVgStatus iWireFrame_StartFrame(TVgObject, void *, TVgObject) { return kVgSuccess; }
/* PENDING(wireframe) */
TVgStatus iWireFrame_StartPass(TVgObject, void *, TVgObject, TVgObject) { return kVgSuccess; }
/* PENDING(wireframe) */
TVgViewStatus iWireFrame_EndPass(TVgObject, void *) { return kVgViewStatusDone; }
/* PENDING(wireframe) */
void iWireFrame_Cancel(TVgObject, void *) {}

TVgStatus iWireFrame_GetNickNameString(char *dataBuffer, uint32_t bufferSize, uint32_t *actualDataSize) {
    uint32_t length = (uint32_t)strlen(kWireFrameNickName);
    if (dataBuffer == NULL || bufferSize == 0) {
        if (actualDataSize) *actualDataSize = 0;
        return kVgFailure;
    }
    uint32_t copied = length < bufferSize - 1 ? length : bufferSize - 1;
    memcpy(dataBuffer, kWireFrameNickName, copied);
    dataBuffer[copied] = '\0';
    if (actualDataSize) *actualDataSize = copied;
    return kVgSuccess;
}

TVgXFunctionPointer iWireFrame_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeRendererIsInteractive: return VgXMethod_FromValue(kVgTrue);
        case kVgXMethodTypeRendererGetNickNameString: return (TVgXFunctionPointer)iWireFrame_GetNickNameString;
        case kVgXMethodTypeRendererStartFrame: return (TVgXFunctionPointer)iWireFrame_StartFrame;
        case kVgXMethodTypeRendererStartPass: return (TVgXFunctionPointer)iWireFrame_StartPass;
        case kVgXMethodTypeRendererEndPass: return (TVgXFunctionPointer)iWireFrame_EndPass;
        case kVgXMethodTypeRendererCancel: return (TVgXFunctionPointer)iWireFrame_Cancel;
        default: return ZiRendererIO_MetaHandler(methodType);
    }
}

}  // namespace

extern "C" {

TVgBoolean ZiWireFrame_Register(void) {
    return ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeRenderer, kVgRendererTypeWireFrame, "WireFrame",
                                                 iWireFrame_MetaHandler, NULL, 0, 0) != NULL
               ? kVgTrue
               : kVgFalse;
}

}  // extern "C"
