/*
 * Interactive renderer settings: every setting is a private method of the
 * plug-in's class, looked up by code on the renderer's class and called with
 * the renderer and the caller's arguments. A class that does not answer the
 * code is refused rather than called.
 */
#include "Object/Renderer/InteractiveRendererSettings.h"

#include "Object/Renderer/Renderer.h"
#include "System/ErrorManager.h"

namespace {

/* The method the renderer's class answers for the code, or NULL after the
 * post. */
template <typename Method>
Method iMethod(TVgObject renderer, TVgXMethodType code, const char *function) {
    // The cast takes the class's answer on trust: nothing checks that the method found under a
    // code has the parameter list that iCall builds, so a code and its wrapper's argument types
    // must change together.
    Method method = (Method)ZiObjectClass_GetMethod(renderer->header.objectClass, code);
    // The posted text names the public function, for instance
    // "VgInteractiveRenderer_SetPreferences not supported", which is why each wrapper passes that
    // name along with its code.
    if (method == NULL) ZmError_Post(kVgErrorNotSupported, ZiError_FormatString("%s not supported", function));
    return method;
}

// The method's type is deduced from the arguments of the call: two int32_t values give TVgStatus
// (*)(TVgObject, int32_t, int32_t), and an out pointer stays a pointer. Changing a wrapper's
// parameter type therefore silently changes the signature the plug-in's method is called through.
template <typename... Args>
TVgStatus iCall(TVgObject renderer, TVgXMethodType code, const char *function, Args... args) {
    typedef TVgStatus (*Method)(TVgObject, Args...);
    Method method = iMethod<Method>(renderer, code, function);
    // The method's own status goes back unchanged; kVgFailure stands in for it when the class has
    // no such method, with the error already posted by iMethod.
    return method ? method(renderer, args...) : (TVgStatus)kVgFailure;
}

}  // namespace

extern "C" {

// The renderer test comes first, so the type is asked of renderers alone. The setting functions
// below do not make this check themselves; they read the renderer's header at once and need a
// valid object.
TVgBoolean ZiInteractiveRenderer_IsInteractiveRenderer(TVgObject renderer) {
    return ZiRenderer_IsRenderer(renderer) && ZiRenderer_GetType(renderer) == kVgRendererTypeInteractive ? kVgTrue
                                                                                                         : kVgFalse;
}

TVgStatus ZiInteractiveRenderer_SetPreferences(TVgObject renderer, int32_t vendorID, int32_t engineID) {
    return iCall(renderer, kVgXMethodTypeInteractiveRendererSetPreferences, "VgInteractiveRenderer_SetPreferences",
                 vendorID, engineID);
}

// When the class has no such method, neither output is written, so a caller must look at the
// status before reading them. The same holds for the other getters below.
TVgStatus ZiInteractiveRenderer_GetPreferences(TVgObject renderer, int32_t *vendorID, int32_t *engineID) {
    return iCall(renderer, kVgXMethodTypeInteractiveRendererGetPreferences, "VgInteractiveRenderer_GetPreferences",
                 vendorID, engineID);
}

TVgStatus ZiInteractiveRenderer_SetDoubleBufferBypass(TVgObject renderer, TVgBoolean bypass) {
    return iCall(renderer, kVgXMethodTypeInteractiveRendererSetDoubleBufferBypass,
                 "VgInteractiveRenderer_SetDoubleBufferBypass", bypass);
}

TVgStatus ZiInteractiveRenderer_GetDoubleBufferBypass(TVgObject renderer, TVgBoolean *bypass) {
    return iCall(renderer, kVgXMethodTypeInteractiveRendererGetDoubleBufferBypass,
                 "VgInteractiveRenderer_GetDoubleBufferBypass", bypass);
}

// The equation is passed on as a plain number without a range check here; accepting or refusing a
// value is left to the plug-in's method, as with the filter and hint values below.
TVgStatus ZiInteractiveRenderer_SetCSGEquation(TVgObject renderer, uint32_t equation) {
    return iCall(renderer, kVgXMethodTypeInteractiveRendererSetCSGEquation, "VgInteractiveRenderer_SetCSGEquation",
                 equation);
}

TVgStatus ZiInteractiveRenderer_GetCSGEquation(TVgObject renderer, uint32_t *equation) {
    return iCall(renderer, kVgXMethodTypeInteractiveRendererGetCSGEquation, "VgInteractiveRenderer_GetCSGEquation",
                 equation);
}

TVgStatus ZiInteractiveRenderer_SetKyvexTextureFilter(TVgObject renderer, uint32_t textureFilterValue) {
    return iCall(renderer, kVgXMethodTypeInteractiveRendererSetKyvexTextureFilter,
                 "VgInteractiveRenderer_SetKyvexTextureFilter", textureFilterValue);
}

TVgStatus ZiInteractiveRenderer_GetKyvexTextureFilter(TVgObject renderer, uint32_t *textureFilterValue) {
    return iCall(renderer, kVgXMethodTypeInteractiveRendererGetKyvexTextureFilter,
                 "VgInteractiveRenderer_GetKyvexTextureFilter", textureFilterValue);
}

TVgStatus ZiInteractiveRenderer_SetKyvexContextHints(TVgObject renderer, uint32_t contextHints) {
    return iCall(renderer, kVgXMethodTypeInteractiveRendererSetKyvexContextHints,
                 "VgInteractiveRenderer_SetKyvexContextHints", contextHints);
}

TVgStatus ZiInteractiveRenderer_GetKyvexContextHints(TVgObject renderer, uint32_t *contextHints) {
    return iCall(renderer, kVgXMethodTypeInteractiveRendererGetKyvexContextHints,
                 "VgInteractiveRenderer_GetKyvexContextHints", contextHints);
}

}  // extern "C"
