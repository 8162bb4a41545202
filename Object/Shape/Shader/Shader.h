/*
 * Shaders inside the library: the shader level's instance data (the (u, v)
 * transform and the boundaries), the family tests the exports use, the
 * internal constructors the scene file readers and the view call, the light
 * group an illumination shader read from a file keeps, and the
 * registrations of the two families.
 */
#ifndef ZI_OBJECT_SHADER_H
#define ZI_OBJECT_SHADER_H

#include "VgShader.h"

#include "Object/ObjectHierarchy.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgShaderPrivate {
    TVgMatrix3x3 *uvTransform; /* owned; NULL stands for the identity */
    TVgShaderUVBoundary uBoundary;
    TVgShaderUVBoundary vBoundary;
} TVgShaderPrivate;

extern TVgXObjectClass ZgShaderClass;

TVgStatus ZiShader_RegisterClass(void);
TVgStatus ZiIlluminationShader_RegisterClass(void);
/* The submit method of every shader: the shader becomes the view's current
 * shader of its family. */
TVgStatus ZiShader_Submit(TVgObject shader, TVgObject view);

/* Family tests (both signatures, no registry). */
TVgBoolean ZiShader_IsShader(TVgObject object);
TVgBoolean ZiShader_IsSurfaceShader(TVgObject object);
TVgBoolean ZiShader_IsTextureShader(TVgObject object);
TVgBoolean ZiShader_IsIlluminationShader(TVgObject object);
/* The type one level below 'shdr', 'sush' and 'ilsh'; 0 for anything else. */
TVgObjectType ZiShader_GetType(TVgObject shader);
TVgObjectType ZiSurfaceShader_GetType(TVgObject shader);
TVgObjectType ZiIlluminationShader_GetType(TVgObject shader);
TVgShaderPrivate *ZiShader_GetPrivate(TVgObject shader);

/* The UV transform, allocated the first time one is set; the shader is
 * marked edited. */
TVgStatus ZiShader_SetUVTransform(TVgObject shader, const TVgMatrix3x3 *uvTransform);
TVgStatus ZiShader_GetUVTransform(TVgObject shader, TVgMatrix3x3 *uvTransform);

/* Texture shaders: a new reference to the texture, which may be NULL only
 * while a scene file reader builds the shader. */
TVgObject ZiTextureShader_New(TVgObject texture);
TVgStatus ZiTextureShader_GetTexture(TVgObject shader, TVgObject *texture);
/* Marks the shader edited; the new reference is taken before the old one
 * goes. */
TVgStatus ZiTextureShader_SetTexture(TVgObject shader, TVgObject texture);

TVgObject ZiPhongIllumination_New(void);
TVgObject ZiLambertIllumination_New(void);
TVgObject ZiNULLIllumination_New(void);
/* The lights a scene file gathered after an illumination shader, kept so
 * that the shader is written back with them: a new reference (or NULL) out,
 * and the group (or NULL) kept with a reference of the shader's own. */
TVgStatus ZiIlluminationShader_GetLightGroup(TVgObject shader, TVgObject *lightGroup);
TVgStatus ZiIlluminationShader_SetLightGroup(TVgObject shader, TVgObject lightGroup);

/* The view state of both families: one reference to the current shader. */
TVgStatus ZiShaderState_Push(TVgObject view, void *oldState, void *newState, TVgXObjectClass objectClass,
                             TVgObject object, const void *data);
TVgStatus ZiShaderState_Set(TVgObject view, void *state, TVgXObjectClass objectClass, TVgObject object,
                            const void *data);
TVgStatus ZiShaderState_Get(TVgObject view, void *state, void *destination);
void ZiShaderState_Delete(TVgObject view, void *state);

#ifdef __cplusplus
}
#endif

#endif
