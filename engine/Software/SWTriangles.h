/*
 * The triangle routines the chooser installs in draw-method slots 8 and 9:
 * one per depth test, pixel layout and dither setting (and, for textured
 * triangles, texture operation), so that no span loop tests any of them.
 */
#ifndef KY_SW_TRIANGLES_H
#define KY_SW_TRIANGLES_H

#include "KYVEX.h"

/* The signatures of slots 8 and 9, named. */
#define KY_SW_GOURAUD_ROUTINE(name) \
    void name(TKyDrawContext *, const TKyVertexGouraud *, const TKyVertexGouraud *, const TKyVertexGouraud *, uint32_t)
#define KY_SW_TEXTURE_ROUTINE(name) \
    void name(TKyDrawContext *, const TKyVertexTexture *, const TKyVertexTexture *, const TKyVertexTexture *, uint32_t)

/* The layouts the routines are made for, as X(suffix, layout, dither):
 * the textured ones; Gouraud triangles add a dithered 8-bit indexed layout. */
#define KY_SW_TEXTURE_LAYOUTS(X)                  \
    X(ARGB32, KySWLayoutARGB32, false)            \
    X(RGB24, KySWLayoutRGB24, false)              \
    X(ARGB16, KySWLayoutARGB16, false)            \
    X(ARGB16Dither, KySWLayoutARGB16, true)       \
    X(RGB16_565, KySWLayoutRGB16_565, false)      \
    X(RGB16_565Dither, KySWLayoutRGB16_565, true) \
    X(Indexed8, KySWLayoutIndexed8, false)
#define KY_SW_GOURAUD_LAYOUTS(X) KY_SW_TEXTURE_LAYOUTS(X) X(Indexed8Dither, KySWLayoutIndexed8, true)

/* Gouraud, with and without z. */
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_ARGB16);
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_ARGB16Dither);
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_ARGB32);
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_Indexed8);
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_Indexed8Dither);
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_RGB16_565);
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_RGB16_565Dither);
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_RGB24);
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_ARGB16);
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_ARGB16Dither);
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_ARGB32);
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_Indexed8);
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_Indexed8Dither);
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_RGB16_565);
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_RGB16_565Dither);
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_RGB24);

/* Lit textures: texels modulated by the vertex kd colour and/or with the ks colour added. */
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLitZ_ARGB16);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLitZ_ARGB16Dither);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLitZ_ARGB32);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLitZ_Indexed8);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLitZ_RGB16_565);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLitZ_RGB16_565Dither);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLitZ_RGB24);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLit_ARGB16);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLit_ARGB16Dither);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLit_ARGB32);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLit_Indexed8);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLit_RGB16_565);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLit_RGB16_565Dither);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureLit_RGB24);

/* Textures: texels drawn unchanged. */
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureZ_ARGB16);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureZ_ARGB16Dither);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureZ_ARGB32);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureZ_Indexed8);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureZ_RGB16_565);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureZ_RGB16_565Dither);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureZ_RGB24);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTexture_ARGB16);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTexture_ARGB16Dither);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTexture_ARGB32);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTexture_Indexed8);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTexture_RGB16_565);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTexture_RGB16_565Dither);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTexture_RGB24);

/* Decal textures: the texel alpha chooses between texel and Gouraud colour. */
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecalZ_ARGB16);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecalZ_ARGB16Dither);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecalZ_ARGB32);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecalZ_Indexed8);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecalZ_RGB16_565);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecalZ_RGB16_565Dither);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecalZ_RGB24);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecal_ARGB16);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecal_ARGB16Dither);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecal_ARGB32);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecal_Indexed8);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecal_RGB16_565);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecal_RGB16_565Dither);
KY_SW_TEXTURE_ROUTINE(KySWDrawTriTextureDecal_RGB24);

#endif
