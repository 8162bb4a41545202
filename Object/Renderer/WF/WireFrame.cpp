/*
 * The wireframe renderer class 'wrfr' "WireFrame": registration, the method
 * tables it answers, creation and deletion, the frame with one pass per
 * active draw region, the idle countdown every geometry steps, the region
 * set-up and the raster routines installed for its device pixel type.
 */
#include "Object/Renderer/WF/WFGeometry.h"
#include "Object/Renderer/WF/WFRaster.h"

#include "VgAttribute.h"
#include "VgFile.h"
#include "VgStyle.h"

#include "IO/RendererIO.h"
#include "Object/DrawContext/DrawContext.h"
#include "Object/DrawContext/DrawRegion.h"
#include "Object/Renderer/Renderer.h"
#include "Object/Shape/Transform/Transform.h"
#include "Object/SharedObject.h"
#include "Object/View/View.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "System/System.h"

#include "StringTable.h"

#include <string.h>

namespace {

// Runs the wireframe renderer through a frame. ZiWireFrame_StartFrame takes the camera and draw
// context and picks the first active region; each ZiWireFrame_StartPass starts that region and
// installs raster routines for its pixel type; ZiWireFrame_EndPass ends it and asks for another
// traversal while active regions remain. The state between these calls lives in
// TVgWireFramePrivate, chiefly the render info, the regionStarted flag and the two raster groups.
// The meta handlers map type codes to the methods that the rest of the program calls.
enum { kIdleInterval = 5000, kNickNameResource = 1, kNickNameLength = 256 };

TVgWireFramePrivate *iPrivate(void *wfPriv) { return (TVgWireFramePrivate *)wfPriv; }

template <typename F>
TVgXFunctionPointer iMethod(F f) {
    // The cast drops the signature, so a caller must convert the pointer back to the method's true
    // type before calling it.
    return reinterpret_cast<TVgXFunctionPointer>(f);
}

// Fills a group when nothing may be drawn, so that its entries can still be called without a test
// for null.
const TVgWFRasterGroup kNoRoutines = {ZiWFRaster_LineNone, ZiWFRaster_PointNone, ZiWFRaster_BitmapNone,
                                      ZiWFRaster_PixmapNone};

// Builds one table row: the plain group first, then the clipped one, which must match the
// ZcWFRasterGroup indexes. Inside a group the order is line, point, bitmap, pixmap, as in
// kNoRoutines.
#define ZmWFRaster_Groups(Layout)                                                                                    \
    {                                                                                                                \
        {ZiWFRaster_Line##Layout, ZiWFRaster_Point##Layout, ZiWFRaster_Bitmap##Layout, ZiWFRaster_Pixmap##Layout}, { \
            ZiWFRaster_Line##Layout##Clipped, ZiWFRaster_Point##Layout##Clipped, ZiWFRaster_Bitmap##Layout##Clipped, \
                ZiWFRaster_Pixmap##Layout##Clipped                                                                   \
        }                                                                                                            \
    }

/* The plain and clipped groups of device pixel types 1 to 10. */
const TVgWFRasterGroup kRoutines[10][ZcWFRasterGroupCount] = {
    ZmWFRaster_Groups(32),    ZmWFRaster_Groups(32),   ZmWFRaster_Groups(24),    ZmWFRaster_Groups(16),
    ZmWFRaster_Groups(16),    ZmWFRaster_Groups(16),   ZmWFRaster_Groups(Gray8), ZmWFRaster_Groups(Gray4),
    ZmWFRaster_Groups(Gray2), ZmWFRaster_Groups(Gray1)};

#undef ZmWFRaster_Groups

bool iIsPackedGrey(TVgXDevicePixelType type) {
    return type == kVgXDevicePixelTypeGray4 || type == kVgXDevicePixelTypeGray2 || type == kVgXDevicePixelTypeGray1;
}

/* Whether the routines of the region's type can walk its image and mask:
 * packed grey rows and clip mask rows are read as whole 32-bit words. */
bool iWordRowsFit(TVgWireFramePrivate *w, uint32_t clipState) {
    const TVgWFRenderInfo &ri = w->renderInfo;
    // A row of 6 bytes gives 6 % 4 = 2 and is refused: its second word would take in 2 bytes
    // beyond the row.
    if (iIsPackedGrey(ri.descriptor->pixelType) && ri.descriptor->rowBytes % 4 != 0) return false;
    // The plain routines use no mask, so its row size matters only when clipping applies.
    if (clipState == kVgXClipMaskStateUnclipped) return true;
    TVgBitmap *mask = NULL;
    ZiDrawRegion_GetClipMask(ri.drawRegion, &mask);
    return mask == NULL || mask->rowBytes % 4 == 0;
}

// Clearing the pointer after the dispose makes a second call harmless, so the end of a frame, a
// cancel, a delete and the next frame can all call this without checking first.
void iReleaseDrawContext(TVgWireFramePrivate *w) {
    if (w->renderInfo.drawContext == NULL) return;
    ZiObject_Dispose(w->renderInfo.drawContext);
    w->renderInfo.drawContext = NULL;
}

// Presets inactive, so a query that sets nothing leaves the region skipped.
bool iIsActive(TVgXDrawRegion region) {
    TVgBoolean active = kVgFalse;
    ZiDrawRegion_IsActive(region, &active);
    return active != kVgFalse;
}

/* The first active region from this one on, or NULL. */
TVgXDrawRegion iActiveFrom(TVgXDrawRegion region) {
    while (region && !iIsActive(region)) ZiDrawRegion_GetNextRegion(region, &region);
    // The loop stops at an active region or at NULL, so it depends on ZiDrawRegion_GetNextRegion
    // setting region to NULL after the last one.
    return region;
}

// Geometry may still be submitted after this; it then reaches the no-op routines instead of those
// of an earlier region.
void iNoImage(TVgWireFramePrivate *w) {
    ZmNotice_Post(kVgNoticeNoDrawRegionImage, "Could not get DrawRegion image");
    ZiWireFrame_SetNoRasterRoutines(w);
}

// The two marker types are matched by their four-character codes; a type without a case answers
// NULL.
TVgXFunctionPointer iGeometryMetaHandler(TVgXMethodType type) {
    switch (type) {
        case kVgGeometryTypePoint: return iMethod(ZiWFPoint_Submit);
        case kVgGeometryTypeLine: return iMethod(ZiWFLine_Submit);
        case kVgGeometryTypePolyLine: return iMethod(ZiWFPolyLine_Submit);
        case kVgGeometryTypePolygon: return iMethod(ZiWFPolygon_Submit);
        case kVgGeometryTypeTriangle: return iMethod(ZiWFTriangle_Submit);
        case kVgGeometryTypeGeneralPolygon: return iMethod(ZiWFGeneralPolygon_Submit);
        case kVgGeometryTypeTriMesh: return iMethod(ZiWFTriMesh_Submit);
        case kVgGeometryTypePolyhedron: return iMethod(ZiWFPolyhedron_Submit);
        case 'mrkr': return iMethod(ZiWFMarker_Submit);
        case 'mrkp': return iMethod(ZiWFPixmapMarker_Submit);
        default: return NULL;
    }
}

TVgXFunctionPointer iAttributeMetaHandler(TVgXMethodType type) {
    switch (type) {
        case kVgAttributeTypeDiffuseColor: return iMethod(ZiWFPipeline_UpdateDiffuseColor);
        case kVgAttributeTypeHighlightState: return iMethod(ZiWFPipeline_UpdateHighlightState);
        default: return NULL;
    }
}

TVgXFunctionPointer iMatrixMetaHandler(TVgXMethodType type) {
    switch (type) {
        case kVgXMethodTypeRendererUpdateMatrixLocalToWorld: return iMethod(ZiWFPipeline_UpdateLocalToWorld);
        case kVgXMethodTypeRendererUpdateMatrixLocalToFrustum: return iMethod(ZiWFPipeline_UpdateLocalToFrustum);
        case kVgXMethodTypeRendererUpdateMatrixWorldToFrustum: return iMethod(ZiWFPipeline_UpdateWorldToFrustum);
        default: return NULL;
    }
}

TVgXFunctionPointer iStyleMetaHandler(TVgXMethodType type) {
    switch (type) {
        case kVgStyleTypeBackfacing: return iMethod(ZiWFPipeline_UpdateBackfacingStyle);
        case kVgStyleTypeFill: return iMethod(ZiWFPipeline_UpdateFillStyle);
        case kVgStyleTypeHighlight: return iMethod(ZiWFPipeline_UpdateHighlightStyle);
        case kVgStyleTypeOrientation: return iMethod(ZiWFPipeline_UpdateOrientationStyle);
        default: return NULL;
    }
}

}  // namespace

extern "C" {

TVgBoolean ZiWireFrame_Register(void) {
    return ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeRenderer, kVgRendererTypeWireFrame, "WireFrame",
                                                 ZiWireFrame_MetaHandler, NULL, 0, sizeof(TVgWireFramePrivate)) != NULL
               ? kVgTrue
               : kVgFalse;
}

TVgXFunctionPointer ZiWireFrame_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return iMethod(ZiWireFrame_New);
        case kVgXMethodTypeObjectDelete: return iMethod(ZiWireFrame_Delete);
        // The answer is a value carried in the pointer, not a function to call.
        case kVgXMethodTypeRendererIsInteractive: return VgXMethod_FromValue(kVgTrue);
        case kVgXMethodTypeRendererStartFrame: return iMethod(ZiWireFrame_StartFrame);
        case kVgXMethodTypeRendererStartPass: return iMethod(ZiWireFrame_StartPass);
        case kVgXMethodTypeRendererEndPass: return iMethod(ZiWireFrame_EndPass);
        case kVgXMethodTypeRendererCancel: return iMethod(ZiWireFrame_Cancel);
        case kVgXMethodTypeRendererGetNickNameString: return iMethod(ZiWireFrame_GetNickNameString);
        // This case and the next three return a second handler, which is asked in turn with a
        // geometry, attribute, matrix or style type.
        case kVgXMethodTypeRendererSubmitGeometryMetaHandler: return iMethod(iGeometryMetaHandler);
        case kVgXMethodTypeRendererUpdateAttributeMetaHandler: return iMethod(iAttributeMetaHandler);
        case kVgXMethodTypeRendererUpdateMatrixMetaHandler: return iMethod(iMatrixMetaHandler);
        case kVgXMethodTypeRendererUpdateStyleMetaHandler: return iMethod(iStyleMetaHandler);
        case kVgXMethodTypeObjectRead:
        case kVgXMethodTypeObjectTraverse: return ZiRendererIO_MetaHandler(methodType);
        default: return NULL;
    }
}

TVgStatus ZiWireFrame_New(TVgObject renderer, void *wfPriv, const void *) {
    ZmAssert(renderer != NULL);
    if (!ZmAssert(wfPriv != NULL)) return kVgFailure;
    TVgWireFramePrivate *w = iPrivate(wfPriv);
    // Must come before the pipeline data is set up, which it would otherwise wipe. The release
    // functions rely on the zeroed fields, for example on a NULL draw context.
    ZiMemory_Clear(w, sizeof *w);
    if (ZiPipelineData_Init(&w->pipelineData) != kVgTrue) return kVgFailure;
    ZiWireFrame_SetNoRasterRoutines(w);
    // Points into this same structure, so a bytewise copy of the private data would still refer to
    // the original's routines.
    w->renderInfo.rasterGroup = &w->rasterRoutines[ZcWFRasterGroupPlain];
    // ZiWireFrame_SetupDrawRegion calls through this field, so replacing it changes how routines
    // are chosen.
    w->setRasterRoutines = ZiWireFrame_SetRasterRoutines;
    return kVgSuccess;
}

/* A renderer deleted within a frame gives back the draw context it holds. */
void ZiWireFrame_Delete(TVgObject renderer, void *wfPriv) {
    ZmAssert(renderer != NULL);
    if (!ZmAssert(wfPriv != NULL)) return;
    TVgWireFramePrivate *w = iPrivate(wfPriv);
    ZiWFPipeline_ReleaseFrameObjects(w);
    iReleaseDrawContext(w);
    ZiMemory_Free(w->dcVertices);
    // Pointer and capacity are reset together, so that the capacity never promises room in a freed
    // buffer.
    w->dcVertices = NULL;
    w->dcVertexCapacity = 0;
    ZiPipelineData_Free(&w->pipelineData);
}

TVgStatus ZiWireFrame_StartFrame(TVgObject view, void *wfPriv, TVgObject drawContext) {
    ZmAssert(view != NULL);
    ZmAssert(drawContext != NULL);
    if (!ZmAssert(wfPriv != NULL)) return kVgFailure;
    TVgWireFramePrivate *w = iPrivate(wfPriv);
    ZiWFPipeline_ResetStyleState(w);
    TVgObject camera = NULL;
    if (ZiView_GetCamera(view, &camera) != kVgSuccess) return kVgFailure;
    ZmAssert(camera != NULL);
    ZiWFPipeline_SetCamera(w, camera);
    // Gives back the reference from ZiView_GetCamera once ZiWFPipeline_SetCamera has had the
    // camera.
    if (camera) ZiObject_Dispose(camera);
    iReleaseDrawContext(w); /* a frame that was never ended */
    // The renderer holds its own reference for the whole frame; the last ZiWireFrame_EndPass, a
    // cancel, a delete or the next frame gives it back.
    w->renderInfo.drawContext = drawContext ? ZiShared_GetReference(drawContext) : NULL;
    TVgXDrawRegion first = NULL;
    if (drawContext) {
        ZiDrawContext_ClearValidationFlags(drawContext);
        first = iActiveFrom(ZiDrawContext_GetDrawRegion(drawContext));
    }
    // NULL when there is no active region: passes then start nothing, and the shared first steps
    // of the geometry methods return before drawing.
    w->renderInfo.drawRegion = first;
    w->renderInfo.descriptor = NULL;
    w->renderInfo.image = NULL;
    w->regionStarted = kVgFalse;
    // Makes the first pass of this frame read the matrices from the view.
    w->fetchViewMatrices = kVgTrue;
    return kVgSuccess;
}

TVgStatus ZiWireFrame_StartPass(TVgObject view, void *wfPriv, TVgObject camera, TVgObject) {
    ZmAssert(view != NULL);
    ZmAssert(camera != NULL);
    if (!ZmAssert(wfPriv != NULL)) return kVgFailure;
    TVgWireFramePrivate *w = iPrivate(wfPriv);
    TVgWFRenderInfo &ri = w->renderInfo;
    // Every pass starts with a full interval, whatever was left of the previous one.
    w->idleCountdown = kIdleInterval;
    // Only the first pass of a frame reads the matrices; passes for further regions go on with the
    // ones already stored.
    if (w->fetchViewMatrices) {
        ZiView_GetLocalToWorldMatrixState(view, &ri.localToWorld);
        ZiView_GetWorldToFrustumMatrix(view, &ri.worldToFrustum);
        ZiView_GetLocalToFrustumMatrixState(view, &ri.localToFrustum);
        w->fetchViewMatrices = kVgFalse;
    }
    ZiWireFrame_SetupDrawRegion(view, w);
    return kVgSuccess;
}

/* A region this pass started is ended, whatever its routines. */
TVgViewStatus ZiWireFrame_EndPass(TVgObject view, void *wfPriv) {
    ZmAssert(view != NULL);
    if (!ZmAssert(wfPriv != NULL)) return kVgViewStatusDone;
    TVgWireFramePrivate *w = iPrivate(wfPriv);
    TVgXDrawRegion region = w->renderInfo.drawRegion;
    if (region) {
        if (w->regionStarted) {
            // Cleared along with the end call, so that each started region is ended once.
            w->regionStarted = kVgFalse;
            ZiDrawRegion_End(region);
        }
        TVgXDrawRegion next = NULL;
        ZiDrawRegion_GetNextRegion(region, &next);
        // With three regions of which the second is inactive, the first call moves on to the third
        // and asks for a retraversal, and the second call finishes the frame. The draw context is
        // kept in between, since the regions belong to it.
        if ((next = iActiveFrom(next)) != NULL) {
            w->renderInfo.drawRegion = next;
            return kVgViewStatusRetraverse;
        }
    }
    // Reached only when no active region is left, so the frame's objects and the draw context can
    // go.
    ZiWFPipeline_ReleaseFrameObjects(w);
    iReleaseDrawContext(w);
    return kVgViewStatusDone;
}

/* The view cancels the draw context after this, which ends a started
 * region. */
void ZiWireFrame_Cancel(TVgObject view, void *wfPriv) {
    ZmAssert(view != NULL);
    if (!ZmAssert(wfPriv != NULL)) return;
    TVgWireFramePrivate *w = iPrivate(wfPriv);
    ZiWFPipeline_ReleaseFrameObjects(w);
    iReleaseDrawContext(w);
    // Keeps a later ZiWireFrame_EndPass from ending the region a second time.
    w->regionStarted = kVgFalse;
}

/* The copy and its zero stay inside the buffer; without a buffer only the
 * count that would be copied is answered. */
TVgStatus ZiWireFrame_GetNickNameString(char *buffer, uint32_t bufferSize, uint32_t *actualSize) {
    if (actualSize) *actualSize = 0;
    char name[kNickNameLength];
    const int loaded = LoadStringA(ZgLibraryModule, kNickNameResource, name, kNickNameLength);
    // A string that is missing or empty still answers success, with a count of 0 and the buffer
    // untouched.
    if (loaded < 1) return kVgSuccess;
    uint32_t count = (uint32_t)loaded;
    if (buffer == NULL) {
        // No byte is set aside for the zero here, unlike in the copying branch.
        if (count > bufferSize) count = bufferSize;
    } else if (bufferSize == 0) {
        count = 0;
    } else {
        // With 9 characters loaded and a buffer of 5, count becomes 4, and the zero lands in
        // buffer[4], the last byte. The bufferSize of 0 handled above keeps this subtraction from
        // wrapping round.
        if (count > bufferSize - 1) count = bufferSize - 1;
        memcpy(buffer, name, count);
        buffer[count] = '\0';
    }
    if (actualSize) *actualSize = count;
    return kVgSuccess;
}

TVgBoolean ZiWireFrame_CheckIdle(TVgObject view, TVgWireFramePrivate *wfPriv) {
    // From 5000, the first 4999 calls return here, and the 5000th restarts the count and asks the
    // view. When the view does not answer success, the result is kVgFalse and the calling geometry
    // is not drawn.
    if (--wfPriv->idleCountdown != 0) return kVgTrue;
    wfPriv->idleCountdown = kIdleInterval;
    return ZiView_IdleProgress(view, 0, 0) == kVgSuccess ? kVgTrue : kVgFalse;
}

/* A region that is not exposed is started and ended but drawn with the
 * no-op routines, so nothing of an earlier region's set-up writes into it. */
void ZiWireFrame_SetupDrawRegion(TVgObject, TVgWireFramePrivate *w) {
    TVgWFRenderInfo &ri = w->renderInfo;
    // Stays false unless the region really starts, so ZiWireFrame_EndPass does not end one that
    // was never started.
    w->regionStarted = kVgFalse;
    if (ri.drawRegion == NULL) return;
    // The order of the tests matters: an inactive region is never started, and in both failing
    // cases the descriptor and image are reset to NULL.
    if (!iIsActive(ri.drawRegion) ||
        !ZiDrawRegion_Start(ri.drawRegion, kVgXDrawRegionStartClear, &ri.descriptor, &ri.image)) {
        ri.descriptor = NULL;
        ri.image = NULL;
        iNoImage(w);
        return;
    }
    // Set before the hidden and missing-image exits below, because the region has been started by
    // then and must be ended.
    w->regionStarted = kVgTrue;
    uint32_t clipState = kVgXClipMaskStateHidden;
    ZiDrawRegion_GetClipFlags(ri.drawRegion, &clipState);
    if (clipState == kVgXClipMaskStateHidden) {
        ZiWireFrame_SetNoRasterRoutines(w);
        return;
    }
    if (!ZmAssert(ri.image)) {
        iNoImage(w);
        return;
    }
    ZiWFPipeline_SetupDeviceTransform(&ri);
    // Needs the descriptor filled by ZiDrawRegion_Start, since the pixel type is read from it.
    w->setRasterRoutines(w);
}

const TVgWFRasterGroup *ZiWireFrame_SetRasterRoutines(TVgWireFramePrivate *w) {
    TVgWFRenderInfo &ri = w->renderInfo;
    const TVgXDevicePixelType type = ri.descriptor->pixelType;
    uint32_t clipState = kVgXClipMaskStateHidden;
    ZiDrawRegion_GetClipFlags(ri.drawRegion, &clipState);
    if (type >= kVgXDevicePixelTypeRGB32 && type <= kVgXDevicePixelTypeGray1 && iWordRowsFit(w, clipState)) {
        // Types 1 to 10 map to rows 0 to 9, so the range test above also guards the table index.
        // Both groups are copied, whichever one is in use.
        for (int g = 0; g < ZcWFRasterGroupCount; ++g) w->rasterRoutines[g] = kRoutines[type - 1][g];
    } else {
        // Rows that do not fit whole words end up here too, but only a type outside the range
        // posts the warning.
        ZiWireFrame_SetNoRasterRoutines(w);
        if (!(type >= kVgXDevicePixelTypeRGB32 && type <= kVgXDevicePixelTypeGray1))
            ZmWarning_Post(kVgWarningUnsupportedPixelType, "unsupported pixel depth/type");
    }
    // Any state other than unclipped selects the clipped group. After the no-op branch either
    // choice draws nothing, as both groups then hold the same routines.
    ri.rasterGroup =
        &w->rasterRoutines[clipState == kVgXClipMaskStateUnclipped ? ZcWFRasterGroupPlain : ZcWFRasterGroupClipped];
    return ri.rasterGroup;
}

void ZiWireFrame_SetNoRasterRoutines(TVgWireFramePrivate *w) {
    // Overwrites both groups in place, so rasterGroup can keep pointing at either one.
    for (TVgWFRasterGroup &group : w->rasterRoutines) group = kNoRoutines;
}

}  // extern "C"
