/*
 * PNG files of the tests' pictures, through libpng.
 */
#include "PngPicture.h"

#include <png.h>
#include <stdio.h>
#include <sys/stat.h>

namespace wftest {

std::string PictureDirectory() {
    const std::string directory = VG_WF_PICTURE_DIR;
    // The result is ignored because the call also fails when the directory already exists; only
    // the last path component is created.
    mkdir(directory.c_str(), 0755);
    return directory;
}

// Expects at least width * height pixels, top row first and without padding between rows.
bool WritePng(const std::string &path, uint32_t width, uint32_t height, const std::vector<uint32_t> &pixels) {
    FILE *file = fopen(path.c_str(), "wb");
    if (file == NULL) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    bool ok = png && info;
    // Allocated before setjmp, so an error jump never skips its destructor.
    std::vector<png_byte> row(3 * (size_t)width);
    // A libpng error in the calls below returns here with a nonzero value and takes the else
    // branch.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t p = pixels[(size_t)y * width + x];
                // The top byte is dropped: 0x00FF8040 becomes 255, 128, 64.
                row[3 * x] = (png_byte)(p >> 16);
                row[3 * x + 1] = (png_byte)(p >> 8);
                row[3 * x + 2] = (png_byte)p;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, NULL);
    } else {
        ok = false;
    }
    // Reached on success and failure alike.
    png_destroy_write_struct(png ? &png : NULL, info ? &info : NULL);
    fclose(file);
    return ok;
}

}  // namespace wftest
