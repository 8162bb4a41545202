/*
 * Lit textured triangles, with and without z, for every pixel layout.
 * Placeholders: each draws nothing.
 */
#include "engine/Software/SWTriangles.h"

KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLitZ_ARGB16) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLitZ_ARGB16Dither) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLitZ_ARGB32) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLitZ_Indexed8) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLitZ_RGB16_565) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLitZ_RGB16_565Dither) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLitZ_RGB24) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLit_ARGB16) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLit_ARGB16Dither) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLit_ARGB32) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLit_Indexed8) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLit_RGB16_565) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLit_RGB16_565Dither) {}
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLit_RGB24) {}
