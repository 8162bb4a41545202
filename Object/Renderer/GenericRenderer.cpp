/*
 * The generic renderer ('gnrr'): a renderer that takes a whole frame and
 * does nothing with it. It takes every geometry kind itself, so nothing is
 * ever decomposed for it, and it is read from and written to scene files
 * like the wireframe renderer.
 */
#include "Object/Renderer/Renderer.h"

#include "VgObject.h"

#include "IO/RendererIO.h"

namespace {

TVgStatus iStartFrame(TVgObject, void *, TVgObject) { return kVgSuccess; }
TVgStatus iStartPass(TVgObject, void *, TVgObject, TVgObject) { return kVgSuccess; }
TVgViewStatus iEndPass(TVgObject, void *) { return kVgViewStatusDone; }
void iCancel(TVgObject, void *) {}
TVgStatus iSubmitGeometry(TVgObject, void *, TVgObject, const void *) { return kVgSuccess; }

/* Every geometry class is answered. */
TVgXFunctionPointer iSubmitGeometry_MetaHandler(TVgXMethodType) { return (TVgXFunctionPointer)iSubmitGeometry; }

TVgXFunctionPointer iMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeRendererStartFrame: return (TVgXFunctionPointer)iStartFrame;
        case kVgXMethodTypeRendererStartPass: return (TVgXFunctionPointer)iStartPass;
        case kVgXMethodTypeRendererEndPass: return (TVgXFunctionPointer)iEndPass;
        case kVgXMethodTypeRendererCancel: return (TVgXFunctionPointer)iCancel;
        case kVgXMethodTypeRendererSubmitGeometryMetaHandler: return (TVgXFunctionPointer)iSubmitGeometry_MetaHandler;
        default: return ZiRendererIO_MetaHandler(methodType);
    }
}

}  // namespace

extern "C" TVgStatus ZiGenericRenderer_Register(void) {
    return ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeRenderer, kVgRendererTypeGeneric, "GenericRenderer",
                                                 iMetaHandler, NULL, 0, 0)
               ? kVgSuccess
               : kVgFailure;
}
