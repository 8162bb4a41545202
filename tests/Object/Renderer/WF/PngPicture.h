/*
 * Pictures the tests draw, written as PNG files to look at (8-bit RGB from
 * 32-bit pixels whose low three bytes are blue, green and red).
 */
#ifndef VG_TEST_PNG_PICTURE_H
#define VG_TEST_PNG_PICTURE_H

#include <stdint.h>

#include <string>
#include <vector>

namespace wftest {

/* The directory the pictures go to, made when missing. */
std::string PictureDirectory();
bool WritePng(const std::string &path, uint32_t width, uint32_t height, const std::vector<uint32_t> &pixels);

}  // namespace wftest

#endif
