/*
 * Shaders: view state that decides how surfaces look. Every shader carries
 * a transform of the surface's (u, v) parameters and what happens beyond
 * their range; surface shaders (the texture shader, which holds a texture)
 * give a surface its colour, illumination shaders (Phong, Lambert, none)
 * say how lights shade it.
 */
#ifndef VG_SHADER_H
#define VG_SHADER_H

#include "VgShape.h"

VG_EXTERN_C_BEGIN

enum { kVgShapeTypeShader = 'shdr' };
enum { kVgShaderTypeSurface = 'sush', kVgShaderTypeIllumination = 'ilsh' };
enum { kVgSurfaceShaderTypeTexture = 'txsu' };
enum { kVgIlluminationTypePhong = 'phil', kVgIlluminationTypeLambert = 'lmil', kVgIlluminationTypeNULL = 'nuil' };

typedef uint32_t TVgShaderUVBoundary;
enum { kVgShaderUVBoundaryWrap = 0, kVgShaderUVBoundaryClamp = 1 };

VG3D_API TVgObjectType VgShader_GetType(TVgObject shader);
VG3D_API TVgStatus VgShader_SetUVTransform(TVgObject shader, const TVgMatrix3x3 *uvTransform);
VG3D_API TVgStatus VgShader_GetUVTransform(TVgObject shader, TVgMatrix3x3 *uvTransform);
VG3D_API TVgStatus VgShader_SetUBoundary(TVgObject shader, TVgShaderUVBoundary uBoundary);
VG3D_API TVgStatus VgShader_SetVBoundary(TVgObject shader, TVgShaderUVBoundary vBoundary);
VG3D_API TVgStatus VgShader_GetUBoundary(TVgObject shader, TVgShaderUVBoundary *uBoundary);
VG3D_API TVgStatus VgShader_GetVBoundary(TVgObject shader, TVgShaderUVBoundary *vBoundary);

VG3D_API TVgObjectType VgSurfaceShader_GetType(TVgObject shader);
VG3D_API TVgObject VgTextureShader_New(TVgObject texture);
VG3D_API TVgStatus VgTextureShader_GetTexture(TVgObject shader, TVgObject *texture);
VG3D_API TVgStatus VgTextureShader_SetTexture(TVgObject shader, TVgObject texture);

VG3D_API TVgObjectType VgIlluminationShader_GetType(TVgObject shader);
VG3D_API TVgObject VgPhongIllumination_New(void);
VG3D_API TVgObject VgLambertIllumination_New(void);
VG3D_API TVgObject VgNULLIllumination_New(void);

VG_EXTERN_C_END

#endif
