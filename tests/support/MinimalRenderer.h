/*
 * The least a renderer class registers with: the four methods every
 * renderer must answer, doing nothing. Test metahandlers answer these for
 * whatever they do not answer themselves.
 */
#ifndef VG_TEST_MINIMAL_RENDERER_H
#define VG_TEST_MINIMAL_RENDERER_H

#include "VgRenderer.h"

#include "MethodCast.h"

namespace minimal_renderer {
inline TVgStatus StartFrame(TVgObject, void *, TVgObject) { return kVgSuccess; }
inline TVgStatus StartPass(TVgObject, void *, TVgObject, TVgObject) { return kVgSuccess; }
inline TVgViewStatus EndPass(TVgObject, void *) { return kVgViewStatusDone; }
inline void Cancel(TVgObject, void *) {}
}  // namespace minimal_renderer

inline TVgXFunctionPointer MinimalRendererMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeRendererStartFrame: return Fn(minimal_renderer::StartFrame);
        case kVgXMethodTypeRendererStartPass: return Fn(minimal_renderer::StartPass);
        case kVgXMethodTypeRendererEndPass: return Fn(minimal_renderer::EndPass);
        case kVgXMethodTypeRendererCancel: return Fn(minimal_renderer::Cancel);
        default: return nullptr;
    }
}

#endif
