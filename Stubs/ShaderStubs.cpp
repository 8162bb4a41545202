/*
 * Exported entry points of the shader family: the (u, v) transform and
 * boundaries every shader has, the surface and texture shaders, and the
 * illumination shaders' type and constructors. Submitting a shader is an
 * entry point of the view's.
 */
#include "VgShader.h"

#include "VgErrors.h"
#include "VgTexture.h"

#include "Object/Object.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Shader/Shader.h"
#include "Object/Shape/Texture/Texture.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

// The predicate is an argument because the entry points need different families: every shader,
// surface, texture or illumination shaders. The report names the argument "shader" in each case.
#define ZmCheck_Shader(shader, isFamily) ZmStub_CheckObjectIs((shader), (isFamily), "shader")
#define ZmCheck_Texture(texture) ZmStub_CheckObjectIs((texture), ZiTexture_IsTexture, "texture")

// Runs a type query inside the guard. The caller has already checked the shader against the family
// that getType expects. It has its own enter and leave steps because its failure answer is an
// invalid type, not a status.
TVgObjectType iType(TVgObject shader, TVgObjectType (*getType)(TVgObject)) {
    if (!ZiStub_Enter()) return kVgObjectTypeInvalid;
    TVgObjectType type = getType(shader);
    ZiStub_Leave();
    return type;
}

// For constructors without arguments, passed as a function pointer. VgTextureShader_New needs a
// texture and therefore repeats these steps itself.
TVgObject iNew(TVgObject (*construct)(void)) {
    if (!ZiStub_Enter()) return NULL;
    TVgObject shader = construct();
    ZiStub_Leave();
    return shader;
}

/* A boundary of the shader level; the setters mark the shader edited. */
TVgStatus iSetBoundary(TVgObject shader, TVgShaderUVBoundary TVgShaderPrivate::*field, TVgShaderUVBoundary value) {
    // The pointer to member picks the field, so one function serves both directions:
    // &TVgShaderPrivate::uBoundary from VgShader_SetUBoundary, &TVgShaderPrivate::vBoundary from
    // VgShader_SetVBoundary. The shader must have been checked already, as its private record is
    // used without a test.
    return ZiStub_Run([&] {
        // The value is stored as given; it is not compared with the known boundary modes.
        ZiShader_GetPrivate(shader)->*field = value;
        // The mark follows the store. Without it, code that relies on the edit mark to notice
        // changes would miss the new boundary.
        ZiShared_Edited(shader);
        // The cast fixes the lambda's return type as TVgStatus, whatever type the constant itself
        // has.
        return (TVgStatus)kVgSuccess;
    });
}

TVgStatus iGetBoundary(TVgObject shader, TVgShaderUVBoundary TVgShaderPrivate::*field, TVgShaderUVBoundary *value) {
    // Reading leaves the edit mark alone. value is written without a NULL test, which the two
    // exported getters have done beforehand.
    return ZiStub_Run([&] {
        *value = ZiShader_GetPrivate(shader)->*field;
        return (TVgStatus)kVgSuccess;
    });
}

}  // namespace

extern "C" {

/* Every shader -------------------------------------------------------------------------- */

TVgObjectType VgShader_GetType(TVgObject shader) {
    if (!ZmCheck_Shader(shader, ZiShader_IsShader)) return kVgObjectTypeInvalid;
    return iType(shader, ZiShader_GetType);
}

TVgStatus VgShader_SetUVTransform(TVgObject shader, const TVgMatrix3x3 *uvTransform) {
    if (!ZmCheck_Shader(shader, ZiShader_IsShader) || !ZmStub_CheckPointer(uvTransform, "uvTransform"))
        return kVgFailure;
    // The transform goes through an internal setter, not through a direct field store as the
    // boundaries do, so any marking of the edit is that function's task.
    return ZiStub_Run([&] { return ZiShader_SetUVTransform(shader, uvTransform); });
}

TVgStatus VgShader_GetUVTransform(TVgObject shader, TVgMatrix3x3 *uvTransform) {
    if (!ZmCheck_Shader(shader, ZiShader_IsShader) || !ZmStub_CheckPointer(uvTransform, "uvTransform"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiShader_GetUVTransform(shader, uvTransform); });
}

TVgStatus VgShader_SetUBoundary(TVgObject shader, TVgShaderUVBoundary uBoundary) {
    if (!ZmCheck_Shader(shader, ZiShader_IsShader)) return kVgFailure;
    // Selects the u field. VgShader_SetVBoundary differs just in this member pointer, so a change
    // to the shared steps belongs in iSetBoundary.
    return iSetBoundary(shader, &TVgShaderPrivate::uBoundary, uBoundary);
}

TVgStatus VgShader_SetVBoundary(TVgObject shader, TVgShaderUVBoundary vBoundary) {
    if (!ZmCheck_Shader(shader, ZiShader_IsShader)) return kVgFailure;
    return iSetBoundary(shader, &TVgShaderPrivate::vBoundary, vBoundary);
}

TVgStatus VgShader_GetUBoundary(TVgObject shader, TVgShaderUVBoundary *uBoundary) {
    // Both arguments are tested before the guard is entered, because iGetBoundary writes through
    // the pointer at once.
    if (!ZmCheck_Shader(shader, ZiShader_IsShader) || !ZmStub_CheckPointer(uBoundary, "uBoundary")) return kVgFailure;
    return iGetBoundary(shader, &TVgShaderPrivate::uBoundary, uBoundary);
}

TVgStatus VgShader_GetVBoundary(TVgObject shader, TVgShaderUVBoundary *vBoundary) {
    if (!ZmCheck_Shader(shader, ZiShader_IsShader) || !ZmStub_CheckPointer(vBoundary, "vBoundary")) return kVgFailure;
    return iGetBoundary(shader, &TVgShaderPrivate::vBoundary, vBoundary);
}

/* Surface and texture shaders ------------------------------------------------------------- */

TVgObjectType VgSurfaceShader_GetType(TVgObject shader) {
    // A shader of another family, such as an illumination shader, is refused here with the invalid
    // type, though VgShader_GetType would accept it.
    if (!ZmCheck_Shader(shader, ZiShader_IsSurfaceShader)) return kVgObjectTypeInvalid;
    return iType(shader, ZiSurfaceShader_GetType);
}

TVgObject VgTextureShader_New(TVgObject texture) {
    // The texture is tested first and || stops there if it is wrong, so the guard has not been
    // entered and no ZiStub_Leave is owed. Swapping the two tests would leave the guard held after
    // a bad texture.
    if (!ZmCheck_Texture(texture) || !ZiStub_Enter()) return NULL;
    TVgObject shader = ZiTextureShader_New(texture);
    ZiStub_Leave();
    return shader;
}

TVgStatus VgTextureShader_GetTexture(TVgObject shader, TVgObject *texture) {
    if (!ZmCheck_Shader(shader, ZiShader_IsTextureShader) || !ZmStub_CheckPointer(texture, "texture"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTextureShader_GetTexture(shader, texture); });
}

TVgStatus VgTextureShader_SetTexture(TVgObject shader, TVgObject texture) {
    // The shader is tested before the texture, and both before entering, so a failed check leaves
    // the shader's present texture in place.
    if (!ZmCheck_Shader(shader, ZiShader_IsTextureShader) || !ZmCheck_Texture(texture)) return kVgFailure;
    return ZiStub_Run([&] { return ZiTextureShader_SetTexture(shader, texture); });
}

/* Illumination shaders --------------------------------------------------------------------- */

TVgObjectType VgIlluminationShader_GetType(TVgObject shader) {
    if (!ZmCheck_Shader(shader, ZiShader_IsIlluminationShader)) return kVgObjectTypeInvalid;
    return iType(shader, ZiIlluminationShader_GetType);
}

// The three illumination constructors differ just in the function handed to iNew; each answers
// NULL when the entry is refused.
TVgObject VgPhongIllumination_New(void) { return iNew(ZiPhongIllumination_New); }
TVgObject VgLambertIllumination_New(void) { return iNew(ZiLambertIllumination_New); }
TVgObject VgNULLIllumination_New(void) { return iNew(ZiNULLIllumination_New); }

}  // extern "C"
