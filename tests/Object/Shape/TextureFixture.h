/*
 * Images for the tests of textures and of the shaders that hold them: a
 * memory storage of a given size and a pixmap record over it.
 */
#ifndef VG_TEST_TEXTURE_FIXTURE_H
#define VG_TEST_TEXTURE_FIXTURE_H

#include "VgStorage.h"
#include "VgTexture.h"

#include <vector>

/* A memory storage of the size, its bytes counting up; the caller owns it. */
inline TVgObject NewImage(uint32_t size) {
    std::vector<unsigned char> bytes(size);
    for (uint32_t i = 0; i < size; ++i) bytes[i] = (unsigned char)i;
    return VgMemoryStorage_New(bytes.data(), size);
}

/* A little-endian RGB32 pixmap of tightly packed rows over the image. */
inline TVgStoragePixmap Pixmap(TVgObject image, uint32_t width, uint32_t height) {
    return {image, width, height, width * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
}

#endif
