/*
 * The front door of the interactive renderer: the register function that
 * makes the class 'lyrl' under the renderer base class, the class
 * metahandler and its five sub-metahandlers through which the core library
 * finds every method, the thin entry points that turn the core's argument
 * lists into the modules' own, and the nickname.
 */
#include "LY_Geometry.h"
#include "LY_Methods.h"
#include "LY_RenderState.h"

#include "StringTable.h"

#include <string.h>

// Connects the core library's method lookup to the renderer's code. Registration hands the core
// LYiRenderer_MetaHandler, which answers a method type with a function pointer, a constant packed
// as a pointer, or one of five further lookup functions for geometry, matrix, shader, style and
// attribute types. Object and frame calls come in through small wrappers that cast the untyped
// private block and drop or reorder arguments; the other methods are returned directly. State for
// each renderer lives in that private block, not here. LYgModule must hold the module that carries
// the string resource before the nickname is requested.
HMODULE LYgModule;
TVgXObjectClass LYgRendererClass;

namespace {

enum { LYcNickNameResource = 1, LYcNickNameBuffer = 256 };

// Erases the signature so that unlike methods fit one return type. The compiler can no longer
// check a mismatch, so a function returned for a method type must have exactly the parameters and
// result the core uses when calling it.
template <typename F>
TVgXFunctionPointer iMethod(F f) {
    return reinterpret_cast<TVgXFunctionPointer>(f);
}

// Valid only because the class is registered with sizeof(TLYRendererPrivate) as its instance size;
// the cast itself checks nothing.
TLYRendererPrivate *iData(void *rendererPrivate) { return static_cast<TLYRendererPrivate *>(rendererPrivate); }

/* Object methods. */
TVgStatus iNew(TVgObject, void *rendererPrivate, const void *) {
    // LYiRenderer_New reports a plain true or false, so it is mapped to a status here, whereas the
    // duplicate and frame wrappers pass their results through unchanged.
    return LYiRenderer_New(iData(rendererPrivate)) ? kVgSuccess : kVgFailure;
}
void iDelete(TVgObject, void *rendererPrivate) { LYiRenderer_Delete(iData(rendererPrivate)); }
TVgStatus iDuplicate(TVgObject, const void *fromPrivate, TVgObject, void *toPrivate) {
    return LYiRenderer_Duplicate(static_cast<const TLYRendererPrivate *>(fromPrivate), iData(toPrivate));
}

/* Frame methods. */
TVgStatus iStartFrame(TVgObject, void *rendererPrivate, TVgObject drawContext) {
    return LYiRenderer_StartFrame(iData(rendererPrivate), drawContext);
}
// The core passes the view ahead of the private data and the renderer takes them the other way
// round. Both view and camera are TVgObject, so swapping those two would still compile.
TVgStatus iStartPass(TVgObject view, void *rendererPrivate, TVgObject camera, TVgObject lightGroup) {
    return LYiRenderer_StartPass(iData(rendererPrivate), view, camera, lightGroup);
}
// Returns a view status, not the plain status of its neighbours; the core's caller reads the
// result as that type.
TVgViewStatus iEndPass(TVgObject view, void *rendererPrivate) {
    return LYiRenderer_EndPass(iData(rendererPrivate), view);
}
TVgStatus iFlush(TVgObject, void *rendererPrivate, TVgObject drawContext) {
    return LYiRenderer_Flush(iData(rendererPrivate), drawContext);
}
TVgStatus iSync(TVgObject, void *rendererPrivate, TVgObject drawContext) {
    return LYiRenderer_Sync(iData(rendererPrivate), drawContext);
}
void iCancel(TVgObject, void *rendererPrivate) { LYiRenderer_Cancel(iData(rendererPrivate)); }

}  // namespace

// Registers the class first, then the file elements, and stops at the first failure.
// LYgRendererClass is NULL after a failed class registration.
TVgStatus LYiPlugIn_Register(void) {
    LYgRendererClass =
        ZiObjectHierarchy_RegisterClassByType('rddr', kVgRendererTypeInteractive, "InteractiveRenderer",
                                              LYiRenderer_MetaHandler, NULL, 0, (uint32_t)sizeof(TLYRendererPrivate));
    if (LYgRendererClass == NULL) return kVgFailure;
    if (!LYiFileElements_Register()) return kVgFailure;
    (void)LYiMemory_Init();
    // Reached whatever LYiMemory_Init returned: its result does not decide whether registration
    // succeeds.
    return kVgSuccess;
}

// Copies the nickname, cut to fit and always terminated when there is room for at least one byte.
// Both buffer and length may be null.
TVgStatus LYiRenderer_GetNickNameString(char *buffer, uint32_t capacity, uint32_t *length) {
    // Cleared up front so that a failed load leaves the caller with a length of zero.
    if (length) *length = 0;
    char nickName[LYcNickNameBuffer];
    // LoadStringA cuts the text to 255 characters plus terminator and returns the count without
    // the terminator. Zero means failure, so an empty resource string is treated as an error too.
    const int loaded = LoadStringA(LYgModule, LYcNickNameResource, nickName, (int)sizeof nickName);
    if (loaded <= 0) {
        VgXError_Post(kVgErrorWin32System);
        return kVgFailure;
    }
    uint32_t n = (uint32_t)loaded;
    // Zero is handled apart because capacity - 1 would wrap to the largest unsigned value and let
    // the whole name through.
    if (capacity == 0) {
        n = 0;
    } else if (n > capacity - 1) {
        // Keeps one byte for the terminator: a 20-character name with capacity 10 gives n = 9, so
        // nine characters are copied and the zero goes into buffer[9].
        n = capacity - 1;
    }
    if (buffer && capacity > 0) {
        memcpy(buffer, nickName, n);
        // Needed because a shortened copy does not include the source's own terminator.
        buffer[n] = '\0';
    }
    // Reports the characters that fit, not the full name length. With a null buffer and a capacity
    // of 256 or more, it gives the full loaded length.
    if (length) *length = n;
    return kVgSuccess;
}

// Unlisted method types yield NULL, so a new method takes effect only once it has a case here or
// in the matching sub-metahandler.
TVgXFunctionPointer LYiRenderer_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return iMethod(iNew);
        case kVgXMethodTypeObjectDelete: return iMethod(iDelete);
        case kVgXMethodTypeObjectDuplicate: return iMethod(iDuplicate);
        case kVgXMethodTypeObjectRead: return iMethod(LYiRenderer_Read);
        case kVgXMethodTypeObjectTraverse: return iMethod(LYiRenderer_Traverse);
        // The answer is the value itself carried in the pointer, not the address of a function, so
        // it does not go through iMethod.
        case kVgXMethodTypeRendererIsInteractive: return VgXMethod_FromValue(1);
        case kVgXMethodTypeRendererGetNickNameString: return iMethod(LYiRenderer_GetNickNameString);
        case kVgXMethodTypeRendererStartFrame: return iMethod(iStartFrame);
        case kVgXMethodTypeRendererStartPass: return iMethod(iStartPass);
        case kVgXMethodTypeRendererEndPass: return iMethod(iEndPass);
        case kVgXMethodTypeRendererFlushFrame: return iMethod(iFlush);
        // The end-of-frame request is served by the sync entry point, while flushing has its own
        // case above.
        case kVgXMethodTypeRendererEndFrame: return iMethod(iSync);
        case kVgXMethodTypeRendererCancel: return iMethod(iCancel);
        // This and the next four cases return another lookup function, which the core then queries
        // with a narrower type code.
        case kVgXMethodTypeRendererSubmitGeometryMetaHandler: return iMethod(LYiRenderer_GeometryMetaHandler);
        case kVgXMethodTypeRendererUpdateMatrixMetaHandler: return iMethod(LYiRenderer_MatrixUpdateMetaHandler);
        case kVgXMethodTypeRendererUpdateShaderMetaHandler: return iMethod(LYiRenderer_ShaderUpdateMetaHandler);
        case kVgXMethodTypeRendererUpdateStyleMetaHandler: return iMethod(LYiRenderer_StyleUpdateMetaHandler);
        case kVgXMethodTypeRendererUpdateAttributeMetaHandler: return iMethod(LYiRenderer_AttributeUpdateMetaHandler);
        case kVgXMethodTypeInteractiveRendererSetPreferences: return iMethod(LYiSettings_SetPreferences);
        case kVgXMethodTypeInteractiveRendererGetPreferences: return iMethod(LYiSettings_GetPreferences);
        case kVgXMethodTypeInteractiveRendererSetDoubleBufferBypass: return iMethod(LYiSettings_SetDoubleBufferBypass);
        case kVgXMethodTypeInteractiveRendererGetDoubleBufferBypass: return iMethod(LYiSettings_GetDoubleBufferBypass);
        case kVgXMethodTypeInteractiveRendererSetCSGEquation: return iMethod(LYiSettings_SetCSGEquation);
        case kVgXMethodTypeInteractiveRendererGetCSGEquation: return iMethod(LYiSettings_GetCSGEquation);
        case kVgXMethodTypeInteractiveRendererSetKyvexTextureFilter: return iMethod(LYiSettings_SetTextureFilter);
        case kVgXMethodTypeInteractiveRendererGetKyvexTextureFilter: return iMethod(LYiSettings_GetTextureFilter);
        case kVgXMethodTypeInteractiveRendererSetKyvexContextHints: return iMethod(LYiSettings_SetContextHints);
        case kVgXMethodTypeInteractiveRendererGetKyvexContextHints: return iMethod(LYiSettings_GetContextHints);
        default: return NULL;
    }
}

// The argument is declared as a method type but carries a geometry type code here; the style and
// attribute lookups reuse the parameter in the same way.
TVgXFunctionPointer LYiRenderer_GeometryMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgGeometryTypePoint: return iMethod(LYrPoint_Submit);
        case kVgGeometryTypeLine: return iMethod(LYrLine_Submit);
        case kVgGeometryTypePolyLine: return iMethod(LYrPolyLine_Submit);
        case kVgGeometryTypeTriangle: return iMethod(LYrTriangle_Submit);
        case kVgGeometryTypePolygon: return iMethod(LYrPolygon_Submit);
        case kVgGeometryTypeMarker: return iMethod(LYrMarker_Submit);
        case kVgGeometryTypePixmapMarker: return iMethod(LYrPixmapMarker_Submit);
        case kVgGeometryTypeTriMesh: return iMethod(LYrTM_Submit);
        default: return NULL;
    }
}

TVgXFunctionPointer LYiRenderer_MatrixUpdateMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeRendererUpdateMatrixLocalToWorld: return iMethod(LYiRenderState_UpdateLocalToWorld);
        case kVgXMethodTypeRendererUpdateMatrixLocalToWorldInverseTranspose:
            return iMethod(LYiRenderState_UpdateNormalMatrix);
        default: return NULL;
    }
}

TVgXFunctionPointer LYiRenderer_ShaderUpdateMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        // The codes are multi-character constants compared as integers, so spelling and case must
        // match exactly.
        case 'sush': return iMethod(LYiRenderState_UpdateSurfaceShader);
        case 'ilsh': return iMethod(LYiRenderState_UpdateIllumination);
        default: return NULL;
    }
}

TVgXFunctionPointer LYiRenderer_StyleUpdateMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgStyleTypeBackfacing: return iMethod(LYiRenderState_UpdateBackfacing);
        case kVgStyleTypeInterpolation: return iMethod(LYiRenderState_UpdateInterpolation);
        case kVgStyleTypeOrientation: return iMethod(LYiRenderState_UpdateOrientation);
        case kVgStyleTypeFill: return iMethod(LYiRenderState_UpdateFill);
        case kVgStyleTypeHighlight: return iMethod(LYiRenderState_UpdateHighlight);
        case kVgStyleTypeAntiAlias: return iMethod(LYiRenderState_UpdateAntiAlias);
        default: return NULL;
    }
}

TVgXFunctionPointer LYiRenderer_AttributeUpdateMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgAttributeTypeAmbientCoefficient: return iMethod(LYiRenderState_UpdateAmbientCoefficient);
        case kVgAttributeTypeDiffuseColor: return iMethod(LYiRenderState_UpdateDiffuseColor);
        case kVgAttributeTypeSpecularColor: return iMethod(LYiRenderState_UpdateSpecularColor);
        case kVgAttributeTypeSpecularControl: return iMethod(LYiRenderState_UpdateSpecularControl);
        case kVgAttributeTypeTransparencyColor: return iMethod(LYiRenderState_UpdateTransparencyColor);
        case kVgAttributeTypeHighlightState: return iMethod(LYiRenderState_UpdateHighlightState);
        // A surface shader arriving as an attribute has its own update function, separate from the
        // one the shader metahandler returns for 'sush'.
        case kVgAttributeTypeSurfaceShader: return iMethod(LYiRenderState_UpdateSurfaceShaderAttribute);
        // The renderer's own attribute type, 'csgi', handled beside the core's built-in ones.
        case LYcAttributeType_CSGId: return iMethod(LYiRenderState_UpdateCSGId);
        default: return NULL;
    }
}
