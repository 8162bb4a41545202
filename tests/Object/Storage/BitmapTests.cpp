/*
 * The copy and release of bitmaps: packed rows, images the application
 * owns, no image, and out of memory.
 */
#include "Object/Storage/Bitmap.h"
#include "UtilityTest.h"

#include <cstring>
#include <vector>

namespace {

// Copies bitmaps with ZiBitmap_Copy and releases them with ZiBitmap_Empty, then checks the fields,
// the bytes and the last posted code. A copy's image belongs to the library and is freed by the
// release, while an image from a test's vector stays with that vector.
class BitmapTest : public UtilityTest {};

TEST_F(BitmapTest, ABitmapCopyIsPackedAndReleasedWithoutAWarning) {
    // Each row is two bytes of pixels and two of padding, 0xE3 0xE4, which must not reach the
    // copy.
    std::vector<uint8_t> image = {0x11, 0x12, 0xE3, 0xE4, 0x21, 0x22, 0xE3, 0xE4, 0x31, 0x32, 0xE3, 0xE4};
    TVgBitmap source = {image.data(), 10, 3, 4, kVgEndianLittle};
    TVgBitmap copy = {};
    ASSERT_EQ(ZiBitmap_Copy(&source, &copy), kVgSuccess);
    EXPECT_EQ(copy.rowBytes, 2u) << "rows packed at ceil(10 / 8) bytes";
    EXPECT_EQ(copy.width, 10u);
    EXPECT_EQ(copy.height, 3u);
    EXPECT_EQ(copy.bitOrder, (TVgEndian)kVgEndianLittle);
    ASSERT_NE(copy.image, nullptr);
    ASSERT_NE(copy.image, image.data());
    const uint8_t rows[] = {0x11, 0x12, 0x21, 0x22, 0x31, 0x32};
    EXPECT_EQ(memcmp(copy.image, rows, sizeof rows), 0);
    EXPECT_EQ(ZiBitmap_Empty(&copy), kVgSuccess);
    EXPECT_EQ(copy.image, nullptr);
    EXPECT_EQ(LastWarning(), 0) << "a library image is freed without a warning";
}

TEST_F(BitmapTest, ReleasingAnApplicationImagePostsAPossibleLeakAndKeepsIt) {
    std::vector<uint8_t> image(8, 0xAA);
    TVgBitmap bitmap = {image.data(), 16, 4, 2, kVgEndianBig};
    EXPECT_EQ(ZiBitmap_Empty(&bitmap), kVgSuccess);
    EXPECT_EQ(LastWarning(), kVgWarningPossibleLeak);
    EXPECT_EQ(bitmap.image, image.data()) << "the image is kept";
}

TEST_F(BitmapTest, CopyingABitmapWithoutImageZeroesTheDestination) {
    TVgBitmap source = {nullptr, 10, 3, 4, kVgEndianLittle};
    // The fields start as 1, 2, 3 and 4, a sum of 10, so the 0 below shows they were cleared.
    TVgBitmap copy = {reinterpret_cast<uint8_t *>(&source), 1, 2, 3, 4};
    EXPECT_EQ(ZiBitmap_Copy(&source, &copy), kVgSuccess);
    EXPECT_EQ(copy.image, nullptr);
    EXPECT_EQ(copy.width + copy.height + copy.rowBytes + copy.bitOrder, 0u);
}

TEST_F(BitmapTest, CopyingABitmapOutOfMemoryLeavesNoImage) {
    std::vector<uint8_t> image(12, 0x55);
    TVgBitmap source = {image.data(), 10, 3, 4, kVgEndianLittle};
    TVgBitmap copy = {};
    // The first allocation fails, which is the one for the copied image; the destination must not
    // keep a pointer to it.
    PlanFailure(1);
    EXPECT_EQ(ZiBitmap_Copy(&source, &copy), kVgFailure);
    EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
    EXPECT_EQ(copy.image, nullptr);
}

}  // namespace
