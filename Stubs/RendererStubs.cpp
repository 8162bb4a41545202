/*
 * Exported entry points of the renderer family: nick names of renderer
 * classes, renderers made by type, their type and configuration, and the
 * interactive renderer's settings, which only a renderer of type 'lyrl'
 * takes.
 */
#include "VgRenderer.h"

#include "Object/Renderer/InteractiveRendererSettings.h"
#include "Object/Renderer/Renderer.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

/* A renderer of the interactive renderer plug-in's type. */
TVgBoolean iIsInteractive(TVgObject renderer) {
    // The general test runs first and && stops on failure, so the type test is asked just about
    // objects known to be renderers. The setters and getters below pass this function as their
    // predicate, which makes a renderer of another type fail in the same way as an object that is
    // no renderer.
    return ZiRenderer_IsRenderer(renderer) && ZiInteractiveRenderer_IsInteractiveRenderer(renderer);
}

}  // namespace

extern "C" {

// Fills the caller's buffer with the class's nick name. No buffer size is passed, so the caller
// must supply room for the name and its terminating zero. Once the pointer is known to be good,
// each path that answers kVgFalse leaves an empty string behind.
TVgBoolean VgRendererClass_GetNickNameString(TVgObjectType rendererClassType, char *rendererClassString) {
    // Has to come before the first write to the buffer below.
    if (rendererClassString == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "rendererClassString");
        return kVgFalse;
    }
    // Emptied before the type is examined, so the early returns that follow need not clear the
    // buffer themselves.
    rendererClassString[0] = '\0';
    // The invalid type gets a message of its own; otherwise it would go on to the class lookup.
    if (rendererClassType == kVgObjectTypeInvalid) {
        ZmError_Post(kVgErrorInvalidObjectType, "VgRendererClass_GetNickNameString: objectType == 0");
        return kVgFalse;
    }
    // The class is looked up just to see that it exists; the pointer is not kept. An unregistered
    // type is thus reported before the library is entered.
    if (ZiObjectHierarchy_FindClassByType(rendererClassType) == NULL) {
        ZmError_Post(kVgErrorInvalidObjectType, "VgRendererClass_GetNickNameString: objectType is not registered");
        return kVgFalse;
    }
    // A refused entry also leaves the empty string set above.
    if (!ZiStub_Enter()) return kVgFalse;
    TVgBoolean found = ZiRendererClass_GetNickNameString(rendererClassType, rendererClassString);
    ZiStub_Leave();
    // Clears the buffer again in case the internal lookup wrote to it before answering false.
    if (!found) rendererClassString[0] = '\0';
    return found;
}

// The pattern of the queries below: check the kind, enter, ask, leave, and return the saved
// answer. 0 stands both for an object that is no renderer and for a refused entry.
TVgObjectType VgRenderer_GetType(TVgObject renderer) {
    if (!ZmStub_CheckObjectIs(renderer, ZiRenderer_IsRenderer, "renderer")) return 0;
    if (!ZiStub_Enter()) return 0;
    TVgObjectType type = ZiRenderer_GetType(renderer);
    ZiStub_Leave();
    return type;
}

// The type is not tested here, unlike in VgRendererClass_GetNickNameString; it goes to the
// internal constructor as given. NULL comes back when the entry is refused, and otherwise the
// constructor's own answer is returned.
TVgObject VgRenderer_NewFromType(TVgObjectType rendererObjectType) {
    if (!ZiStub_Enter()) return NULL;
    TVgObject renderer = ZiRenderer_NewFromType(rendererObjectType);
    ZiStub_Leave();
    return renderer;
}

// kVgFalse also comes back for a wrong object or a refused entry, so it does not by itself prove
// that the renderer lacks a dialog.
TVgBoolean VgRenderer_HasModalConfigure(TVgObject renderer) {
    if (!ZmStub_CheckObjectIs(renderer, ZiRenderer_IsRenderer, "renderer")) return kVgFalse;
    if (!ZiStub_Enter()) return kVgFalse;
    TVgBoolean has = ZiRenderer_HasModalConfigure(renderer);
    ZiStub_Leave();
    return has;
}

// Takes a renderer of any type and asks ZiRenderer_IsInteractive. That is a separate question from
// iIsInteractive, the type test that guards the settings below.
TVgBoolean VgRenderer_IsInteractive(TVgObject renderer) {
    if (!ZmStub_CheckObjectIs(renderer, ZiRenderer_IsRenderer, "renderer")) return kVgFalse;
    if (!ZiStub_Enter()) return kVgFalse;
    TVgBoolean interactive = ZiRenderer_IsInteractive(renderer);
    ZiStub_Leave();
    return interactive;
}

// The outcome has two parts, the status and *canceled. The early failures return without writing
// *canceled, so a caller should look at the status first. dialogAnchor and canceled are passed on
// without a NULL test here.
TVgStatus VgRenderer_ModalConfigure(TVgObject renderer, void *dialogAnchor, TVgBoolean *canceled) {
    if (!ZmStub_CheckObjectIs(renderer, ZiRenderer_IsRenderer, "renderer")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiRenderer_ModalConfigure(renderer, dialogAnchor, canceled);
    ZiStub_Leave();
    return status;
}

// The buffer, its size and the result pointer go to the internal function unchecked, so what a
// NULL or a short buffer means is decided there. A failure before that call leaves *actualDataSize
// untouched.
TVgStatus VgRenderer_GetConfigurationData(TVgObject renderer, unsigned char *dataBuffer, uint32_t bufferSize,
                                          uint32_t *actualDataSize) {
    if (!ZmStub_CheckObjectIs(renderer, ZiRenderer_IsRenderer, "renderer")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiRenderer_GetConfigurationData(renderer, dataBuffer, bufferSize, actualDataSize);
    ZiStub_Leave();
    return status;
}

// Takes the configuration as a plain run of bytes with its length; the bytes are not examined at
// this level, and the internal function's status is the verdict on them.
TVgStatus VgRenderer_SetConfigurationData(TVgObject renderer, unsigned char *dataBuffer, uint32_t bufferSize) {
    if (!ZmStub_CheckObjectIs(renderer, ZiRenderer_IsRenderer, "renderer")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiRenderer_SetConfigurationData(renderer, dataBuffer, bufferSize);
    ZiStub_Leave();
    return status;
}

/* Interactive renderer settings ------------------------------------------ */

TVgStatus VgInteractiveRenderer_SetPreferences(TVgObject renderer, int32_t vendorID, int32_t engineID) {
    // The predicate is iIsInteractive and not ZiRenderer_IsRenderer: these settings are refused
    // for a renderer of another type before the library is entered.
    if (!ZmStub_CheckObjectIs(renderer, iIsInteractive, "renderer")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiInteractiveRenderer_SetPreferences(renderer, vendorID, engineID);
    ZiStub_Leave();
    return status;
}

// Both results are required, so one ID cannot be asked for alone. The checks stop at the first
// failure, in the order renderer, vendorID, engineID.
TVgStatus VgInteractiveRenderer_GetPreferences(TVgObject renderer, int32_t *vendorID, int32_t *engineID) {
    if (!ZmStub_CheckObjectIs(renderer, iIsInteractive, "renderer") || !ZmStub_CheckPointer(vendorID, "vendorID") ||
        !ZmStub_CheckPointer(engineID, "engineID"))
        return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiInteractiveRenderer_GetPreferences(renderer, vendorID, engineID);
    ZiStub_Leave();
    return status;
}

// bypass is stored through the internal setter without being normalised here.
// VgInteractiveRenderer_GetDoubleBufferBypass is its counterpart and needs the same type of
// renderer.
TVgStatus VgInteractiveRenderer_SetDoubleBufferBypass(TVgObject renderer, TVgBoolean bypass) {
    if (!ZmStub_CheckObjectIs(renderer, iIsInteractive, "renderer")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiInteractiveRenderer_SetDoubleBufferBypass(renderer, bypass);
    ZiStub_Leave();
    return status;
}

TVgStatus VgInteractiveRenderer_GetDoubleBufferBypass(TVgObject renderer, TVgBoolean *bypass) {
    if (!ZmStub_CheckObjectIs(renderer, iIsInteractive, "renderer") || !ZmStub_CheckPointer(bypass, "bypass"))
        return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiInteractiveRenderer_GetDoubleBufferBypass(renderer, bypass);
    ZiStub_Leave();
    return status;
}

// The equation is passed on as a plain number with no range test at this level; the status is the
// internal setter's.
TVgStatus VgInteractiveRenderer_SetCSGEquation(TVgObject renderer, uint32_t equation) {
    if (!ZmStub_CheckObjectIs(renderer, iIsInteractive, "renderer")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiInteractiveRenderer_SetCSGEquation(renderer, equation);
    ZiStub_Leave();
    return status;
}

// On a failed check or a refused entry *equation keeps its old value, so the caller must test the
// status before using it.
TVgStatus VgInteractiveRenderer_GetCSGEquation(TVgObject renderer, uint32_t *equation) {
    if (!ZmStub_CheckObjectIs(renderer, iIsInteractive, "renderer") || !ZmStub_CheckPointer(equation, "equation"))
        return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiInteractiveRenderer_GetCSGEquation(renderer, equation);
    ZiStub_Leave();
    return status;
}

// As with the CSG equation, the value is not compared with a list of known filters here.
TVgStatus VgInteractiveRenderer_SetKyvexTextureFilter(TVgObject renderer, uint32_t textureFilterValue) {
    if (!ZmStub_CheckObjectIs(renderer, iIsInteractive, "renderer")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiInteractiveRenderer_SetKyvexTextureFilter(renderer, textureFilterValue);
    ZiStub_Leave();
    return status;
}

TVgStatus VgInteractiveRenderer_GetKyvexTextureFilter(TVgObject renderer, uint32_t *textureFilterValue) {
    if (!ZmStub_CheckObjectIs(renderer, iIsInteractive, "renderer") ||
        !ZmStub_CheckPointer(textureFilterValue, "KyvextextureFilterValue"))
        return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiInteractiveRenderer_GetKyvexTextureFilter(renderer, textureFilterValue);
    ZiStub_Leave();
    return status;
}

// The hints travel as one 32-bit value that replaces nothing at this level; how they are stored is
// left to the internal setter.
TVgStatus VgInteractiveRenderer_SetKyvexContextHints(TVgObject renderer, uint32_t contextHints) {
    if (!ZmStub_CheckObjectIs(renderer, iIsInteractive, "renderer")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiInteractiveRenderer_SetKyvexContextHints(renderer, contextHints);
    ZiStub_Leave();
    return status;
}

TVgStatus VgInteractiveRenderer_GetKyvexContextHints(TVgObject renderer, uint32_t *contextHints) {
    // A NULL pointer is reported under the string given here, which is not the parameter's own
    // name; keep this in mind when tracing a report back to its call.
    if (!ZmStub_CheckObjectIs(renderer, iIsInteractive, "renderer") ||
        !ZmStub_CheckPointer(contextHints, "KyvexContextHints"))
        return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiInteractiveRenderer_GetKyvexContextHints(renderer, contextHints);
    ZiStub_Leave();
    return status;
}

TVgStatus VgRenderer_Sync(TVgObject renderer, TVgObject view) {
    // Any renderer is accepted here, not just the interactive type. The view is tested second, so
    // two bad arguments produce a report about the renderer alone.
    if (!ZmStub_CheckObjectIs(renderer, ZiRenderer_IsRenderer, "renderer") ||
        !ZmStub_CheckObjectIs(view, ZiView_IsView, "view"))
        return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiRenderer_Sync(renderer, view);
    ZiStub_Leave();
    return status;
}

TVgStatus VgRenderer_Flush(TVgObject renderer, TVgObject view) {
    // The same two checks in the same order as in VgRenderer_Sync. They run outside the guard, so
    // a refusal needs no ZiStub_Leave.
    if (!ZmStub_CheckObjectIs(renderer, ZiRenderer_IsRenderer, "renderer") ||
        !ZmStub_CheckObjectIs(view, ZiView_IsView, "view"))
        return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiRenderer_Flush(renderer, view);
    ZiStub_Leave();
    return status;
}

}  // extern "C"
