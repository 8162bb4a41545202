/*
 * pixman as the independent packer that clears are checked against: one
 * colour packed into a pixel layout.
 */
#ifndef VG_TEST_PIXMAN_PACK_H
#define VG_TEST_PIXMAN_PACK_H

#include <pixman.h>

#include <stdint.h>

/* pixman's packing of an a8r8g8b8 pixel into the format, as the
 * little-endian value of its bytes: the independent answer a clear is
 * checked against. */
inline uint32_t PixmanPack(uint32_t a8r8g8b8, pixman_format_code_t format) {
    uint32_t target[2] = {0, 0};
    pixman_image_t *from = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1, 1, &a8r8g8b8, 4);
    pixman_image_t *to = pixman_image_create_bits(format, 1, 1, target, 8);
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, 1, 1);
    pixman_image_unref(from);
    pixman_image_unref(to);
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(target);
    return bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 | (uint32_t)bytes[3] << 24;
}

#endif
