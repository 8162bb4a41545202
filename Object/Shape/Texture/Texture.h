/*
 * Textures inside the library: the texture level's size, the checks every
 * image record passes before a texture takes it, the internal constructors
 * the scene file readers use, and the records' copies in and out.
 */
#ifndef ZI_OBJECT_TEXTURE_H
#define ZI_OBJECT_TEXTURE_H

#include "VgTexture.h"

#include "Object/ObjectHierarchy.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The size of the image (of level 0 for a mipmap), kept in step with the
 * kind's record. */
typedef struct TVgTexturePrivate {
    uint32_t width;
    uint32_t height;
} TVgTexturePrivate;

TVgStatus ZiTexture_RegisterClass(void);
/* True for an object (both signatures, no registry) of a class whose path
 * is 'shrd' then 'txtr'. */
TVgBoolean ZiTexture_IsTexture(TVgObject object);
/* The type one level below 'txtr', 0 for anything else. */
TVgObjectType ZiTexture_GetType(TVgObject texture);
TVgTexturePrivate *ZiTexture_GetPrivate(TVgObject texture);

/* The checks of a record, in their order; each posts what it finds and
 * answers false when the record must be refused. The image must be a
 * memory storage that holds every row the record says it has. */
TVgBoolean ZiPixmapTexture_Check(const TVgStoragePixmap *pixmap);
TVgBoolean ZiMipmapTexture_Check(const TVgMipmap *mipmap);

/* New textures of a checked copy of the record, holding a reference to its
 * image; NULL when the record is refused or memory runs out. */
TVgObject ZiPixmapTexture_New(const TVgStoragePixmap *pixmap);
TVgObject ZiMipmapTexture_New(const TVgMipmap *mipmap);

/* The records with a new reference to the image, which the caller
 * disposes; the setters take a checked record, keep a reference to its
 * image (taken before the old one goes) and mark the texture edited. */
TVgStatus ZiPixmapTexture_GetPixmap(TVgObject texture, TVgStoragePixmap *pixmap);
TVgStatus ZiPixmapTexture_SetPixmap(TVgObject texture, const TVgStoragePixmap *pixmap);
TVgStatus ZiMipmapTexture_GetMipmap(TVgObject texture, TVgMipmap *mipmap);
TVgStatus ZiMipmapTexture_SetMipmap(TVgObject texture, const TVgMipmap *mipmap);

#ifdef __cplusplus
}
#endif

#endif
