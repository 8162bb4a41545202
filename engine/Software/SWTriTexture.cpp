/*
 * Plain and decal textured triangles, with and without z, for every pixel
 * layout. Placeholders: each draws nothing.
 */
#include "engine/Software/SWTriangles.h"

KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureZ_ARGB16) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureZ_ARGB16Dither) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureZ_ARGB32) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureZ_Indexed8) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureZ_RGB16_565) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureZ_RGB16_565Dither) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureZ_RGB24) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTexture_ARGB16) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTexture_ARGB16Dither) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTexture_ARGB32) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTexture_Indexed8) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTexture_RGB16_565) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTexture_RGB16_565Dither) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTexture_RGB24) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecalZ_ARGB16) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecalZ_ARGB16Dither) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecalZ_ARGB32) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecalZ_Indexed8) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecalZ_RGB16_565) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecalZ_RGB16_565Dither) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecalZ_RGB24) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecal_ARGB16) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecal_ARGB16Dither) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecal_ARGB32) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecal_Indexed8) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecal_RGB16_565) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecal_RGB16_565Dither) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecal_RGB24) {}
