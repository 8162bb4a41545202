/*
 * Markers and pixmap markers through their exports: what each export
 * refuses and with which post, compact copies of the images that keep every
 * pixel, edits that keep the old image when the new one cannot be copied,
 * bounds of the anchor alone, and picks by window point and rectangle
 * checked against a search over every pixel of the image written here.
 */
#include "IndexedSurfaceFixture.h"

#include "Object/Shape/Geometry/Marker.h"
#include "Object/Storage/MemoryStorage.h"
#include "System/Memory.h"

#include <cmath>
#include <memory>
#include <random>
#include <cstring>

namespace {

// Reads pixels the way a big-endian bitmap packs them, leftmost pixel in the top bit of each byte.
// Column 8 of row 1 in rows of 3 bytes is byte 1 * 3 + 1 = 4, shifted right by 7. Callers pass the
// stride of the buffer at hand, so one pixel can be compared between buffers of different row
// lengths.
bool BitOf(const std::vector<uint8_t> &bytes, uint32_t rowBytes, uint32_t c, uint32_t r) {
    return (bytes[(size_t)r * rowBytes + c / 8] >> (7 - c % 8)) & 1;
}

// Copies the bytes out, so the result stays valid after the storage is disposed of. A failed peek
// or a null buffer gives an empty vector, which is why callers check the size before they index.
std::vector<uint8_t> StorageBytes(TVgObject storage) {
    unsigned char *buffer = nullptr;
    uint32_t size = 0;
    if (ZiMemoryStorage_PeekBuffer(storage, &buffer, &size, nullptr) != kVgSuccess || buffer == nullptr) return {};
    return std::vector<uint8_t>(buffer, buffer + size);
}

}  // namespace

// The records made here point into the fixture's own members and own nothing. They must not be
// emptied with the EmptyData exports, and resizing the vector behind them leaves them dangling.
class MarkerTest : public IndexedSurfaceTest {
protected:
    // The base set-up has to come first, since the storage made at the end is handed to Own, and
    // the tests use the inherited view, camera and log.
    void SetUp() override {
        IndexedSurfaceTest::SetUp();
        /* 9 pixels wide, 3 bytes a row (one of padding): a diagonal and a
         * full last column */
        bits.assign(3 * 4, 0);
        for (uint32_t r = 0; r < 4; ++r) {
            // Row r gets its own column r: for row 2 the byte is 2 * 3 + 2 / 8 = 6 and the bit
            // 0x80 >> 2 = 0x20. Or-ing keeps the bits already set in that row.
            bits[r * 3 + r / 8] |= (uint8_t)(0x80 >> r);
            bits[r * 3 + 1] |= 0x80; /* column 8 */
            bits[r * 3 + 2] = 0xff; /* padding that must not travel */
        }
        pixels.assign(3 * 2, 0);
        // The low byte counts the pixels from 0 to 5, so two swapped pixels are told apart, while
        // the top byte keeps each of them opaque.
        for (uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xff000000u | i;
        image = Own(ZiMemoryStorage_New((const unsigned char *)pixels.data(), (uint32_t)(pixels.size() * 4)));
        ASSERT_NE(image, nullptr);
    }
    // Nine pixels need 2 bytes a row, and the third byte is there so that a compact copy differs
    // from its source in stride. The attribute set stays null, which the marker exports accept.
    TVgMarkerData Marker() {
        TVgMarkerData m = {};
        m.location = {0.1f, 0.2f, 0.3f};
        m.xOffset = -3;
        m.yOffset = 4;
        m.bitmap = {bits.data(), 9, 4, 3, kVgEndianBig};
        return m;
    }
    /* 3 x 2 ARGB32 pixels held 16 bytes a row (4 of padding) */
    TVgPixmapMarkerData PixmapMarker() {
        TVgPixmapMarkerData m = {};
        m.location = {0.1f, 0.2f, 0.3f};
        // The rows are tight here: 3 pixels of 4 bytes make 12, and two such rows use up the 24
        // bytes of the storage exactly. A third row, or a row of 11 bytes, therefore already
        // breaks a rule.
        m.pixmap = {image, 3, 2, 12, 32, kVgPixelTypeARGB32, kVgEndianBig, kVgEndianLittle};
        return m;
    }
    // Backs the bitmap of each record from Marker(), so it must keep its size while such a record
    // is in use.
    std::vector<uint8_t> bits;
    std::vector<uint32_t> pixels;
    TVgObject image = nullptr;
};

// Each row of the table holds a label, a call that yields true when the export refuses, and the
// number and text expected in the post. Two good markers serve as targets for the edits and as
// objects of the wrong class for each other's exports.
TEST_F(MarkerTest, EveryExportRefusesBadArgumentsWithItsPost) {
    TVgMarkerData good = Marker();
    TVgObject marker = Own(VgMarker_New(&good));
    TVgPixmapMarkerData goodPixmap = PixmapMarker();
    TVgObject pixmapMarker = Own(VgPixmapMarker_New(&goodPixmap));
    ASSERT_TRUE(marker && pixmapMarker);
    // Drops whatever was posted while the good markers were made, so that the posts checked below
    // come from the refused calls.
    log->Clear();
    // Starts from a fresh good record each time and changes only what the edit touches, so that a
    // refusal can be put down to that one change.
    auto bitmap = [&](auto edit) {
        TVgMarkerData d = Marker();
        edit(d.bitmap);
        return d;
    };
    const TVgMarkerData noImage = bitmap([](TVgBitmap &b) { b.image = nullptr; });
    const TVgMarkerData noWidth = bitmap([](TVgBitmap &b) { b.width = 0; });
    const TVgMarkerData noHeight = bitmap([](TVgBitmap &b) { b.height = 0; });
    // One byte holds 8 pixels, fewer than the 10 asked for. The rule counts bits, so a width of 9
    // with rows of 2 bytes would pass.
    const TVgMarkerData shortRows = bitmap([](TVgBitmap &b) { b.width = 10, b.rowBytes = 1; });
    const TVgMarkerData little = bitmap([](TVgBitmap &b) { b.bitOrder = kVgEndianLittle; });
    TVgMarkerData notASet = Marker();
    // A live object of the wrong class, as opposed to null, which stands for no set and is
    // accepted.
    notASet.markerAttributeSet = camera;

    auto pixmap = [&](auto edit) {
        TVgPixmapMarkerData d = PixmapMarker();
        edit(d.pixmap);
        return d;
    };
    TVgObject notMemory = Own(VgPixmapMarker_New(&goodPixmap)); /* an object of another class */
    const TVgPixmapMarkerData noPixmapImage = pixmap([](TVgStoragePixmap &p) { p.image = nullptr; });
    const TVgPixmapMarkerData otherStorage = pixmap([&](TVgStoragePixmap &p) { p.image = notMemory; });
    const TVgPixmapMarkerData empty = pixmap([](TVgStoragePixmap &p) { p.height = 0; });
    // One byte short of the 3 * 4 = 12 that a row needs.
    const TVgPixmapMarkerData tight = pixmap([](TVgStoragePixmap &p) { p.rowBytes = 11; });
    /* 2^28 pixels of 32 bits: 2^30 bytes a row, past 32 bits when counted
     * in bits */
    const TVgPixmapMarkerData wrapping = pixmap([](TVgStoragePixmap &p) { p.width = 1u << 28, p.rowBytes = 12; });
    // The size stays at 32 bits while the type becomes a 16-bit one, so the rows are long enough
    // either way and the mismatch of size and type is what gets refused.
    const TVgPixmapMarkerData wide16 = pixmap([](TVgStoragePixmap &p) { p.pixelType = kVgPixelTypeARGB16; });
    // Six bytes are exactly 3 pixels of 16 bits, so the rows agree with the stated pixel size and
    // only the type disagrees with it.
    const TVgPixmapMarkerData narrow32 = pixmap([](TVgStoragePixmap &p) { p.pixelSize = 16, p.rowBytes = 6; });
    const TVgPixmapMarkerData rgb565 = pixmap([](TVgStoragePixmap &p) { p.pixelType = kVgPixelTypeRGB16_565; });
    const TVgPixmapMarkerData bigEndian = pixmap([](TVgStoragePixmap &p) { p.byteOrder = kVgEndianBig; });
    // Three rows of 12 bytes need 36, but the storage has 24.
    const TVgPixmapMarkerData pastTheBytes = pixmap([](TVgStoragePixmap &p) { p.height = 3; });
    TVgPoint3D p = {0, 0, 0};
    TVgBitmap b = {};
    TVgStoragePixmap sp = {};

    // Some rows also fix the order of the checks by passing two bad arguments. Setting data with
    // both arguments null must post about the marker, not the record, and submitting a pixmap
    // without rows to no view must post about the view. Changing the order of checks in an export
    // changes which post appears and fails here.
    ExpectRefused({
        {"new without a record", [&] { return VgMarker_New(nullptr) == nullptr; }, -28481, "markerData"},
        {"new without an image", [&] { return VgMarker_New(&noImage) == nullptr; }, -28481,
         "bitmap image must not be NULL."},
        {"no width", [&] { return VgMarker_New(&noWidth) == nullptr; }, -28480,
         "bitmap width and height must be >= 1."},
        {"no height", [&] { return VgMarker_SetData(marker, &noHeight) == kVgFailure; }, -28480,
         "bitmap width and height must be >= 1."},
        {"rows shorter than the width", [&] { return VgMarker_New(&shortRows) == nullptr; }, -28480,
         "bitmap rowBytes * 8 must be >= bitmap width."},
        {"little-endian bits", [&] { return VgMarker_SetBitmap(marker, &little.bitmap) == kVgFailure; }, -28488,
         "bitOrder must be kVgEndianBig."},
        {"set not a set", [&] { return VgMarker_New(&notASet) == nullptr; }, -28474, "markerData->markerAttributeSet"},
        /* the view is checked before the bitmap */
        {"submit to no view", [&] { return VgMarker_Submit(&noImage, nullptr) == kVgFailure; }, -28474, "view"},
        {"submit without an image", [&] { return VgMarker_Submit(&noImage, view) == kVgFailure; }, -28481,
         "bitmap image must not be NULL."},
        {"data of a pixmap marker", [&] { return VgMarker_GetData(pixmapMarker, &good) == kVgFailure; }, -28474,
         "marker"},
        {"set data of nothing", [&] { return VgMarker_SetData(nullptr, nullptr) == kVgFailure; }, -28474, "marker"},
        {"get data into nothing", [&] { return VgMarker_GetData(marker, nullptr) == kVgFailure; }, -28481,
         "markerData"},
        {"empty nothing", [&] { return VgMarker_EmptyData(nullptr) == kVgFailure; }, -28481, "markerData"},
        {"position into nothing", [&] { return VgMarker_GetPosition(marker, nullptr) == kVgFailure; }, -28481,
         "location"},
        {"position of a camera", [&] { return VgMarker_SetPosition(camera, &p) == kVgFailure; }, -28474, "marker"},
        {"x offset into nothing", [&] { return VgMarker_GetXOffset(marker, nullptr) == kVgFailure; }, -28481,
         "xOffset"},
        {"y offset of a pixmap marker", [&] { return VgMarker_SetYOffset(pixmapMarker, 1) == kVgFailure; }, -28474,
         "marker"},
        {"bitmap into nothing", [&] { return VgMarker_GetBitmap(marker, nullptr) == kVgFailure; }, -28481, "bitmap"},
        {"set no bitmap", [&] { return VgMarker_SetBitmap(marker, nullptr) == kVgFailure; }, -28481, "bitmap"},
        {"bitmap of a pixmap marker", [&] { return VgMarker_GetBitmap(pixmapMarker, &b) == kVgFailure; }, -28474,
         "marker"},

        {"pixmap marker without a record", [&] { return VgPixmapMarker_New(nullptr) == nullptr; }, -28481,
         "pixmapMarkerData"},
        {"pixmap without an image", [&] { return VgPixmapMarker_New(&noPixmapImage) == nullptr; }, -28481,
         "pixmap image must not be NULL."},
        {"image not a memory storage", [&] { return VgPixmapMarker_New(&otherStorage) == nullptr; }, -28488,
         "image must be kVgStorageTypeMemory."},
        {"no rows", [&] { return VgPixmapMarker_New(&empty) == nullptr; }, -28481, "pixmap must be at least 1x1."},
        {"rows too short", [&] { return VgPixmapMarker_New(&tight) == nullptr; }, -28481, "pixmap rowBytes too small."},
        {"rows too short past 32 bits", [&] { return VgPixmapMarker_New(&wrapping) == nullptr; }, -28481,
         "pixmap rowBytes too small."},
        {"16-bit type of 32 bits", [&] { return VgPixmapMarker_SetData(pixmapMarker, &wide16) == kVgFailure; }, -28478,
         "pixelSize must be 16."},
        {"32-bit type of 16 bits", [&] { return VgPixmapMarker_New(&narrow32) == nullptr; }, -28478,
         "pixelSize must be 32."},
        {"a type markers do not take", [&] { return VgPixmapMarker_New(&rgb565) == nullptr; }, -28488,
         "pixelType must be kVgPixelTypeRGB32 or kVgPixelTypeRGB16"},
        {"big-endian bytes", [&] { return VgPixmapMarker_SetPixmap(pixmapMarker, &bigEndian.pixmap) == kVgFailure; },
         -28488, "byteOrder must be kVgEndianLittle"},
        /* a submitted record is drawn straight from the caller's storage */
        {"rows past the storage", [&] { return VgPixmapMarker_Submit(&pastTheBytes, view) == kVgFailure; }, -28478,
         "pixmap image is smaller than its rows"},
        {"pixmap submitted to no view", [&] { return VgPixmapMarker_Submit(&empty, nullptr) == kVgFailure; }, -28474,
         "view"},
        {"pixmap data of a marker", [&] { return VgPixmapMarker_GetData(marker, &goodPixmap) == kVgFailure; }, -28474,
         "pixmapMarker"},
        {"pixmap into nothing", [&] { return VgPixmapMarker_GetPixmap(pixmapMarker, nullptr) == kVgFailure; }, -28481,
         "pixmap"},
        {"pixmap of a marker", [&] { return VgPixmapMarker_GetPixmap(marker, &sp) == kVgFailure; }, -28474,
         "pixmapMarker"},
        {"set no pixmap", [&] { return VgPixmapMarker_SetPixmap(pixmapMarker, nullptr) == kVgFailure; }, -28481,
         "pixmap"},
        {"pixmap y offset into nothing", [&] { return VgPixmapMarker_GetYOffset(pixmapMarker, nullptr) == kVgFailure; },
         -28481, "yOffset"},
        {"pixmap position from nothing",
         [&] { return VgPixmapMarker_SetPosition(pixmapMarker, nullptr) == kVgFailure; }, -28481, "location"},
        {"pixmap x offset of a marker", [&] { return VgPixmapMarker_SetXOffset(marker, 1) == kVgFailure; }, -28474,
         "pixmapMarker"},
        {"empty no pixmap record", [&] { return VgPixmapMarker_EmptyData(nullptr) == kVgFailure; }, -28481,
         "pixmapMarkerData"},
    });

    /* nothing refused changed the markers */
    TVgMarkerData now = {};
    // The table tried to give this marker a bitmap without height and one with little-endian bits.
    // Finding 9 by 4 again shows that both were turned down before anything was written.
    ASSERT_EQ(VgMarker_GetData(marker, &now), kVgSuccess);
    EXPECT_EQ(now.bitmap.width, 9u);
    EXPECT_EQ(now.bitmap.height, 4u);
    EXPECT_EQ(VgMarker_EmptyData(&now), kVgSuccess);
    TVgStoragePixmap nowPixmap = {};
    ASSERT_EQ(VgPixmapMarker_GetPixmap(pixmapMarker, &nowPixmap), kVgSuccess);
    EXPECT_EQ(nowPixmap.pixelType, (TVgPixelType)kVgPixelTypeARGB32);
    // The storage that the getter hands out is the caller's to release.
    ZiObject_Dispose(nowPixmap.image);
}

// Follows one image through creation, reading back, duplication and editing. Reference counts show
// who holds the attribute set, and strides and pixels show that each owner has a compact image of
// its own.
TEST_F(MarkerTest, ImagesAreCopiedCompactlyWithEveryPixelAndOwnedApart) {
    TVgObject set = NewSet();
    TVgMarkerData d = Marker();
    d.markerAttributeSet = set;
    TVgObject marker = Own(VgMarker_New(&d));
    ASSERT_NE(marker, nullptr);
    // One reference is the test's own and the other is the marker's.
    EXPECT_EQ(Refs(set), 2u);

    /* the copy has 2 bytes a row for 9 pixels and the same pixels */
    TVgMarkerData out = {};
    ASSERT_EQ(VgMarker_GetData(marker, &out), kVgSuccess);
    EXPECT_EQ(out.bitmap.rowBytes, 2u);
    EXPECT_EQ(out.markerAttributeSet, set);
    EXPECT_EQ(out.xOffset, -3);
    EXPECT_EQ(out.yOffset, 4);
    // Taken as 4 rows of 2 bytes, so it relies on the stride checked just above. The loop then
    // compares the 9 real columns only: column 8 is the top bit of the second byte, and the 7 bits
    // after it are padding.
    const std::vector<uint8_t> copied(out.bitmap.image, out.bitmap.image + 2 * 4);
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 9; ++c)
            EXPECT_EQ(BitOf(copied, 2, c, r), BitOf(bits, 3, c, r)) << "pixel " << c << ", " << r;
    // Emptying frees the image and lets go of the set, then nulls both pointers. The count of 3
    // expected after the duplicate below depends on it, since a reference still held by this
    // record would make it 4.
    EXPECT_EQ(VgMarker_EmptyData(&out), kVgSuccess);
    EXPECT_EQ(out.bitmap.image, nullptr);
    EXPECT_EQ(out.markerAttributeSet, nullptr);
    EXPECT_TRUE(NothingPosted());

    /* a duplicate owns its image: a new bitmap of one leaves the other */
    TVgObject twin = Own(VgObject_Duplicate(marker));
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(Refs(set), 3u);
    uint8_t one = 0x80;
    const TVgBitmap dot = {&one, 1, 1, 1, kVgEndianBig};
    ASSERT_EQ(VgMarker_SetBitmap(twin, &dot), kVgSuccess);
    TVgBitmap mine = {}, its = {};
    ASSERT_EQ(VgMarker_GetBitmap(marker, &mine), kVgSuccess);
    ASSERT_EQ(VgMarker_GetBitmap(twin, &its), kVgSuccess);
    EXPECT_EQ(mine.width, 9u);
    EXPECT_EQ(its.width, 1u);
    // Only the top bit is a pixel of a bitmap one pixel wide; the other seven are padding and are
    // left out of the comparison.
    EXPECT_EQ(its.image[0] & 0x80, 0x80);
    VgBitmap_Empty(&mine);
    VgBitmap_Empty(&its);

    /* the y offset alone moves */
    ASSERT_EQ(VgMarker_SetYOffset(marker, 5), kVgSuccess);
    // Both offsets are read back, because a setter that wrote to the wrong field would show in x
    // rather than in y.
    int32_t x = 0, y = 0;
    ASSERT_EQ(VgMarker_GetXOffset(marker, &x), kVgSuccess);
    ASSERT_EQ(VgMarker_GetYOffset(marker, &y), kVgSuccess);
    EXPECT_EQ(x, -3);
    EXPECT_EQ(y, 5);

    /* a pixmap of 16-byte rows comes back in rows of 12, the same pixels,
     * in a storage of its own */
    TVgPixmapMarkerData pd = PixmapMarker();
    // Each row is now 4 words for 3 pixels, the last word being padding. The vector is refilled to
    // match, and the record has to be pointed at the new storage before the marker is made.
    pd.pixmap.rowBytes = 16;
    pixels.assign(4 * 2, 0);
    // Each word differs from the others, for instance word 4, the first of the second row, is
    // 0x05000004. A copy that took the padding along or used the wrong stride would put a
    // different value in its place.
    for (uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x01000000u * (i + 1) + i;
    TVgObject wide = Own(ZiMemoryStorage_New((const unsigned char *)pixels.data(), (uint32_t)(pixels.size() * 4)));
    pd.pixmap.image = wide;
    TVgObject pixmapMarker = Own(VgPixmapMarker_New(&pd));
    ASSERT_NE(pixmapMarker, nullptr);
    TVgPixmapMarkerData pout = {};
    ASSERT_EQ(VgPixmapMarker_GetData(pixmapMarker, &pout), kVgSuccess);
    EXPECT_NE(pout.pixmap.image, wide);
    EXPECT_EQ(pout.pixmap.rowBytes, 12u);
    const std::vector<uint8_t> bytes = StorageBytes(pout.pixmap.image);
    // Has to stop the test on a mismatch, since the loop below indexes up to byte 23.
    ASSERT_EQ(bytes.size(), 24u);
    // The two strides are in different units: for row 1, column 2 the copy is read at byte 1 * 12
    // + 2 * 4 = 20 and the source at word 1 * 4 + 2 = 6.
    for (uint32_t r = 0; r < 2; ++r)
        for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(memcmp(&bytes[r * 12 + c * 4], &pixels[r * 4 + c], 4), 0);
    EXPECT_EQ(VgPixmapMarker_EmptyData(&pout), kVgSuccess);
    EXPECT_EQ(pout.pixmap.image, nullptr);
}

// Creation under failing memory comes first. Then each edit that replaces an image is run with an
// allocation made to fail, and the markers are read back to see that they still hold what they
// were made with.
TEST_F(MarkerTest, EditsThatCannotCopyTheNewImageKeepTheOldOne) {
    ExpectOutOfMemoryRefused("marker", [&] {
        TVgMarkerData d = Marker();
        return VgMarker_New(&d);
    });
    ExpectOutOfMemoryRefused("pixmap marker", [&] {
        TVgPixmapMarkerData d = PixmapMarker();
        return VgPixmapMarker_New(&d);
    });

    TVgMarkerData d = Marker();
    TVgObject marker = Own(VgMarker_New(&d));
    TVgPixmapMarkerData pd = PixmapMarker();
    TVgObject pixmapMarker = Own(VgPixmapMarker_New(&pd));
    ASSERT_TRUE(marker && pixmapMarker);
    uint8_t one = 0x80;
    TVgMarkerData dot = Marker();
    // Differs from the location the marker was made with, so that an edit which stored the
    // location before its image copy failed would be seen afterwards.
    dot.location = {9, 9, 9};
    dot.bitmap = {&one, 1, 1, 1, kVgEndianBig};
    struct Edit {
        const char *what;
        std::function<TVgStatus()> run;
    };
    const Edit edits[] = {
        {"set data", [&] { return VgMarker_SetData(marker, &dot); }},
        {"set bitmap", [&] { return VgMarker_SetBitmap(marker, &dot.bitmap); }},
        {"set pixmap data", [&] { return VgPixmapMarker_SetData(pixmapMarker, &pd); }},
        {"set pixmap", [&] { return VgPixmapMarker_SetPixmap(pixmapMarker, &pd.pixmap); }},
    };
    // The failure is armed anew for each edit and reset before anything else allocates; left
    // armed, it could strike the next step instead. The log is cleared because a failed edit may
    // post.
    for (const Edit &e : edits) {
        ZiMemory_FailAllocationAfter(1);
        EXPECT_EQ(e.run(), kVgFailure) << e.what;
        ZiMemory_FailAllocationAfter(0);
        log->Clear();
    }
    TVgMarkerData now = {};
    ASSERT_EQ(VgMarker_GetData(marker, &now), kVgSuccess);
    // An edit has to copy the new image before it touches the record. The old location together
    // with the old width shows that setting the data did not stop halfway.
    EXPECT_EQ(now.location.x, 0.1f);
    EXPECT_EQ(now.bitmap.width, 9u);
    EXPECT_NE(now.bitmap.image, nullptr);
    VgMarker_EmptyData(&now);
    TVgStoragePixmap nowPixmap = {};
    ASSERT_EQ(VgPixmapMarker_GetPixmap(pixmapMarker, &nowPixmap), kVgSuccess);
    EXPECT_EQ(StorageBytes(nowPixmap.image).size(), 24u);
    ZiObject_Dispose(nowPixmap.image);
}

TEST_F(MarkerTest, OnlyTheAnchorBoundsAMarker) {
    TVgMarkerData d = Marker();
    // Offsets are in window pixels, not in scene units. If they entered the bounds, 500 would show
    // at once in the x of the box.
    d.xOffset = 500;
    TVgObject marker = Own(VgMarker_New(&d));
    TVgPixmapMarkerData pd = PixmapMarker();
    pd.location = {-1, 2, -3};
    // One marker goes in as an object and the other as a plain record, so both ways of submitting
    // are covered. The coordinates are compared exactly, because the anchor must pass through
    // unchanged; equal min and max in x mean that the image adds no width.
    for (const auto &[what, submit, at] : std::vector<std::tuple<const char *, std::function<TVgStatus()>, TVgPoint3D>>{
             {"marker object", [&] { return VgObject_Submit(marker, view); }, d.location},
             {"pixmap marker record", [&] { return VgPixmapMarker_Submit(&pd, view); }, pd.location}}) {
        const TVgBoundingBox box = BoundsOf([&] { EXPECT_EQ(submit(), kVgSuccess) << what; });
        EXPECT_EQ(box.min.x, at.x) << what;
        EXPECT_EQ(box.max.x, at.x) << what;
        EXPECT_EQ(box.min.y, at.y) << what;
        EXPECT_EQ(box.max.z, at.z) << what;
    }
}

/* Picks against a search over every pixel: the image's top-left pixel at
 * the truncated window position of the anchor plus the offsets, pixels past
 * the pane (which reaches one pixel beyond the window's last column and row)
 * never counting; a point hits a drawn pixel of the image within
 * the tolerance when the point itself is on the image, a rectangle any
 * drawn pixel it covers. */
class MarkerPickTest : public MarkerTest {
protected:
    // A model of the image that is independent of the code under test. The function takes the
    // column first, then the row, and may refer to data of the calling test, which has to outlive
    // it.
    struct Image {
        uint32_t width, height;
        std::function<bool(uint32_t, uint32_t)> drawn;
    };
    /* A location whose window position is well away from whole pixels, so
     * that the truncation is the same in float and double. */
    TVgPoint3D Anchor(double x, double y, Eigen::Vector2d *window) {
        // Moves the point by small steps until both window coordinates have a fraction between 0.2
        // and 0.8. A window x of 61.05 is passed over, while 61.4 is taken. The window position
        // given back belongs to the returned point and does not include the marker's offsets.
        for (int k = 0;; ++k) {
            const Vec3 p(x + 0.0037 * k, y + 0.0041 * k, 0.0);
            *window = ToWindow(p);
            const double fx = window->x() - std::floor(window->x()), fy = window->y() - std::floor(window->y());
            if (fx > 0.2 && fx < 0.8 && fy > 0.2 && fy < 0.8) return ToPoint(p);
        }
    }
    // The point itself must lie on the image, with the left and top edges included and the right
    // and bottom ones not. With left 10 and width 13, a point at x 23 misses even if pixel 22 is
    // drawn and the tolerance is 1.3. Distances run to a pixel's whole coordinates, not to its
    // centre, and a distance equal to the tolerance hits.
    bool ExpectedPoint(const Image &im, int64_t left, int64_t top, double px, double py, double tol) {
        if (!(left <= px && px < left + (int64_t)im.width && top <= py && py < top + (int64_t)im.height)) return false;
        for (uint32_t r = 0; r < im.height; ++r)
            for (uint32_t c = 0; c < im.width; ++c) {
                const int64_t x = left + c, y = top + r;
                // Greater than, not equal: column kWidth and row kHeight still count.
                if (x > kWidth || y > kHeight || !im.drawn(c, r)) continue;
                if (std::hypot(px - x, py - y) <= tol) return true;
            }
        return false;
    }
    // The rectangle is closed on all sides and need not lie on the image. One from x 10.25 to
    // 10.75 covers no whole column and misses even amid drawn pixels.
    bool ExpectedRect(const Image &im, int64_t left, int64_t top, const TVgArea &rect) {
        for (uint32_t r = 0; r < im.height; ++r)
            for (uint32_t c = 0; c < im.width; ++c) {
                const int64_t x = left + c, y = top + r;
                if (x > kWidth || y > kHeight || !im.drawn(c, r)) continue;
                if (rect.min.x <= x && x <= rect.max.x && rect.min.y <= y && y <= rect.max.y) return true;
            }
        return false;
    }
    /* Random point and rectangle picks around the image, on quarter pixels
     * so that no distance is within rounding of a tolerance. */
    void ExpectPicks(const char *what, const Image &im, int64_t left, int64_t top,
                     const std::function<TVgStatus()> &submit) {
        // The seed is fixed, so a failure repeats, and a record and an object of the same image
        // get the same picks.
        std::mt19937 rng(7);
        // In quarter pixels, from 3 pixels before the image to 3 past its longer side. For 13 by 6
        // that is -12 to 64, so up to 16 pixels from the left. Using the longer side for both axes
        // yields more misses along the shorter one.
        std::uniform_int_distribution<int> quarter(-12, 4 * (int)std::max(im.width, im.height) + 12);
        // Quarter-pixel positions can lie exactly 0 or 0.5 from a pixel, so these two try the case
        // of equality, while 1.3 and 2.7 fall between the possible distances.
        const float tolerances[] = {0.0f, 0.5f, 1.3f, 2.7f};
        uint32_t hits = 0, misses = 0;
        for (int n = 0; n < 120; ++n) {
            const float px = (float)left + quarter(rng) * 0.25f, py = (float)top + quarter(rng) * 0.25f;
            const float tol = tolerances[n % 4];
            TVgWindowPointPickData data = {{kVgPickSortNone, kVgPickDetailMaskObject, 0}, {px, py}, tol, tol};
            // A new pick for each try, so hits of an earlier one cannot be counted again.
            TVgObject pick = Own(ZiWindowPointPick_New(&data));
            Pick(pick, [&] { EXPECT_EQ(submit(), kVgSuccess); });
            const bool expected = ExpectedPoint(im, left, top, px, py, tol);
            // A marker submitted once gives one hit, however many of its pixels are within reach.
            EXPECT_EQ(Hits(pick), expected ? 1u : 0u) << what << ": point " << px << ", " << py << " within " << tol;
            (expected ? hits : misses)++;
        }
        for (int n = 0; n < 120; ++n) {
            float x0 = (float)left + quarter(rng) * 0.25f, x1 = (float)left + quarter(rng) * 0.25f;
            float y0 = (float)top + quarter(rng) * 0.25f, y1 = (float)top + quarter(rng) * 0.25f;
            // Such a rectangle is half a pixel wide and a quarter high. Starting at a fraction of
            // 0.25 in x it ends at 0.75 and meets no column, so a pick that tested for overlap
            // with whole pixel squares would wrongly hit.
            if (n % 3 == 0) x1 = x0 + 0.5f, y1 = y0 + 0.25f; /* small ones that fit between pixels */
            const TVgArea rect = {{std::min(x0, x1), std::min(y0, y1)}, {std::max(x0, x1), std::max(y0, y1)}};
            TVgObject pick = RectPick(rect);
            Pick(pick, [&] { EXPECT_EQ(submit(), kVgSuccess); });
            const bool expected = ExpectedRect(im, left, top, rect);
            EXPECT_EQ(Hits(pick), expected ? 1u : 0u)
                << what << ": rect " << rect.min.x << ", " << rect.min.y << " to " << rect.max.x << ", " << rect.max.y;
            (expected ? hits : misses)++;
        }
        // Guards the test itself: if nearly all 240 picks had one outcome, code that always gave
        // that answer would pass almost unnoticed.
        EXPECT_GT(hits, 20u) << what;
        EXPECT_GT(misses, 20u) << what;
    }
};

TEST_F(MarkerPickTest, PicksHitExactlyTheDrawnPixelsOfTheImage) {
    std::mt19937 rng(3);
    /* a random 13 x 6 bitmap, half its pixels drawn */
    std::vector<uint8_t> random(2 * 6);
    // Fills the 3 spare bits at the end of each row at random too, so a pick that took them for
    // pixels would disagree with the model.
    for (uint8_t &byte : random) byte = (uint8_t)rng();
    Eigen::Vector2d window;
    TVgMarkerData d = {};
    d.location = Anchor(0.2, -0.1, &window);
    d.xOffset = 2;
    d.yOffset = -3;
    d.bitmap = {random.data(), 13, 6, 2, kVgEndianBig};
    const Image im = {13, 6, [&](uint32_t c, uint32_t r) { return BitOf(random, 2, c, r); }};
    TVgObject marker = Own(VgMarker_New(&d));
    ASSERT_NE(marker, nullptr);
    // The offsets are added before the truncation, in the order the model assumes for the image's
    // corner.
    const int64_t left = (int64_t)(window.x() + 2), top = (int64_t)(window.y() - 3);
    ExpectPicks("bitmap record", im, left, top, [&] { return VgMarker_Submit(&d, view); });
    ExpectPicks("bitmap object", im, left, top, [&] { return VgObject_Submit(marker, view); });

    /* cut by the window's right edge */
    d.location = Anchor(5.0, 0.0, &window);
    d.xOffset = 0;
    const int64_t cutLeft = (int64_t)window.x(), cutTop = (int64_t)(window.y() - 3);
    // Makes sure that the cut really happens: the last column, cutLeft + 12, must lie beyond
    // kWidth, the last one that counts.
    ASSERT_GT(cutLeft + 13, (int64_t)kWidth + 1);
    // Only the record has the new location; the marker object made earlier keeps its own copy of
    // the old one.
    ExpectPicks("bitmap past the window", im, cutLeft, cutTop, [&] { return VgMarker_Submit(&d, view); });
}

// Runs the same random picks for each of the four pixel types. The types without alpha count every
// pixel as drawn, even one whose bits are all zero.
TEST_F(MarkerPickTest, PixmapPixelsAreDrawnByTheirAlphaWhereTheTypeHasOne) {
    std::mt19937 rng(5);
    const uint32_t w = 7, h = 5;
    struct Case {
        const char *what;
        TVgPixelType type;
        uint32_t pixelSize;
        std::function<bool(uint32_t)> drawn; /* of the little-endian pixel */
    };
    const Case cases[] = {
        {"RGB32", kVgPixelTypeRGB32, 32, [](uint32_t) { return true; }},
        {"ARGB32", kVgPixelTypeARGB32, 32, [](uint32_t p) { return (p >> 24) != 0; }},
        {"RGB16", kVgPixelTypeRGB16, 16, [](uint32_t) { return true; }},
        {"ARGB16", kVgPixelTypeARGB16, 16, [](uint32_t p) { return (p & 0x8000) != 0; }},
    };
    for (const Case &c : cases) {
        // Two bytes of padding end each row: 7 * 4 + 2 = 30 or 7 * 2 + 2 = 16. With 32-bit pixels
        // the second row thus starts at byte 30, not on a multiple of 4, and picks have to cope
        // with that.
        const uint32_t bytes = c.pixelSize / 8, rowBytes = w * bytes + 2;
        std::vector<uint8_t> raw(rowBytes * h);
        // Leaves each byte as 0, 0x01, 0x80 or 0x81. An ARGB32 pixel with alpha 0x01 must count as
        // drawn, which a test of the top bit alone would miss; for ARGB16 only the top bit
        // decides.
        for (uint8_t &b : raw) b = (uint8_t)(rng() & 0x81); /* alpha set about half the time */
        // Puts the pixel together byte by byte, lowest first, so the result does not depend on the
        // host's byte order or on alignment. The bytes 0x01, 0x80 give 0x8001, a drawn ARGB16
        // pixel.
        auto pixel = [&](uint32_t col, uint32_t row) {
            uint32_t p = 0;
            for (uint32_t k = 0; k < bytes; ++k) p |= (uint32_t)raw[row * rowBytes + col * bytes + k] << (8 * k);
            return p;
        };
        TVgObject storage = Own(ZiMemoryStorage_New(raw.data(), (uint32_t)raw.size()));
        Eigen::Vector2d window;
        TVgPixmapMarkerData d = {};
        d.location = Anchor(-0.3, 0.2, &window);
        d.xOffset = 4; /* hit on its rightmost columns as well */
        d.pixmap = {storage, w, h, rowBytes, c.pixelSize, c.type, kVgEndianLittle, kVgEndianLittle};
        const Image im = {w, h, [&](uint32_t col, uint32_t row) { return c.drawn(pixel(col, row)); }};
        ExpectPicks(c.what, im, (int64_t)(window.x() + 4), (int64_t)window.y(),
                    [&] { return VgPixmapMarker_Submit(&d, view); });
    }
}

TEST_F(MarkerPickTest, AnAnchorOutsideTheDepthRangeNotANumberOrFarOffThePaneIsNeverHit) {
    // Every pixel of both images is drawn, so a miss can come only from the anchor.
    uint8_t full[2] = {0xff, 0xff};
    std::vector<uint32_t> opaque(4, 0xffffffffu);
    TVgObject storage = Own(ZiMemoryStorage_New((const unsigned char *)opaque.data(), 16));
    const TVgPoint3D anchors[] = {
        {0, 0, 6.0f},             /* behind the eye */
        {0, 0, -200.0f},          /* past the far plane */
        {NAN, 0, 0},              /* not a number */
        {0, INFINITY, 0},         /* infinitely far */
        {1e20f, 0, 0},            /* a window position past 64 bits */
        {3e13f, 3e13f, 0},        /* far off the pane, within 64 bits */
    };
    for (const TVgPoint3D &anchor : anchors) {
        const float z = anchor.z;
        TVgMarkerData d = {};
        d.location = anchor;
        d.bitmap = {full, 8, 2, 1, kVgEndianBig};
        TVgPixmapMarkerData pd = {};
        pd.location = d.location;
        pd.pixmap = {storage, 2, 2, 8, 32, kVgPixelTypeRGB32, kVgEndianLittle, kVgEndianLittle};
        TVgObject point = PointPick(100, 50, kVgPickDetailMaskObject);
        // Covers the whole window, so an image wrongly placed anywhere on it would be hit, whereas
        // the point pick tries a single place.
        TVgObject rect = RectPick({{0, 0}, {kWidth, kHeight}});
        for (TVgObject pick : {point, rect}) {
            // Both kinds of marker go into one pass, so zero hits speaks for both. Submitting must
            // still succeed: a marker that cannot be placed is passed over and is no error.
            Pick(pick, [&] {
                EXPECT_EQ(VgMarker_Submit(&d, view), kVgSuccess);
                EXPECT_EQ(VgPixmapMarker_Submit(&pd, view), kVgSuccess);
            });
            EXPECT_EQ(Hits(pick), 0u) << "at " << anchor.x << ", " << anchor.y << ", " << z;
        }
    }
}

/* A bitmap of 2^32 - 1 pixels a row: its copy keeps its 2^29 bytes a row
 * (none lost to a wrap), and picks read inside them. */
TEST_F(MarkerPickTest, AMarkerOfTheWidestBitmapKeepsItsRows) {
    // Rounding up to whole bytes as (width + 7) / 8 in 32 bits would wrap to 6 / 8 = 0, where the
    // right answer is 2^29.
    const uint32_t width = UINT32_MAX, rowBytes = 1u << 29;
    /* Left as the allocator gives it, but for the bytes drawn: pages never
     * written are never made. */
    std::unique_ptr<uint8_t[]> bits(new uint8_t[rowBytes]);
    // Gives columns 0 to 511 a known value. Nothing may be expected of the pixels after them, so
    // the picks stay well inside this part.
    std::memset(bits.get(), 0, 64);
    bits[12] = 0xff; /* columns 96 to 103 */
    Eigen::Vector2d window;
    TVgMarkerData d = {};
    d.location = Anchor(-0.9, 0.0, &window);
    d.bitmap = {bits.get(), width, 1, rowBytes, kVgEndianBig};
    TVgObject marker = Own(VgMarker_New(&d));
    ASSERT_NE(marker, nullptr);
    // Looks at the marker's own record instead of asking for yet another copy of half a gigabyte.
    // It belongs to the marker and must not be emptied here.
    const TVgMarkerData *kept = (const TVgMarkerData *)ZiObject_PeekData(marker);
    EXPECT_EQ(kept->bitmap.rowBytes, rowBytes);
    EXPECT_EQ(kept->bitmap.image[12], 0xff);
    const int64_t left = (int64_t)window.x(), top = (int64_t)window.y();
    // Keeps both picked columns inside the window, so that the miss at column 90 is not due to the
    // image being cut off.
    ASSERT_LT(left + 110, (int64_t)kWidth);
    // Column 100 lies in byte 12, whose bits are all set; column 90 lies in byte 11, which is
    // zero, 6 pixels short of the first drawn one.
    for (const auto &[column, hits] : {std::pair<int, uint32_t>{100, 1u}, {90, 0u}}) {
        TVgObject pick = PointPick((float)(left + column), (float)top, kVgPickDetailMaskObject);
        Pick(pick, [&] { EXPECT_EQ(VgObject_Submit(marker, view), kVgSuccess); });
        EXPECT_EQ(Hits(pick), hits) << "column " << column;
    }
}

// Needs no scene and so does without the fixture. All arguments are null, so a method that began
// to read any of them would most likely crash here.
TEST(MarkerUnusedPickTest, TheUnregisteredPickMethodsAnswerSuccessAndReadNothing) {
    using TPick = TVgStatus (*)(TVgObject, const void *, TVgObject);
    // Holding all six in one array of a single pointer type also makes the compiler check that
    // they share the signature.
    const TPick picks[] = {ZiMarker_PickUnused1,       ZiMarker_PickUnused2,       ZiMarker_PickUnused3,
                           ZiPixmapMarker_PickUnused1, ZiPixmapMarker_PickUnused2, ZiPixmapMarker_PickUnused3};
    for (size_t i = 0; i < sizeof picks / sizeof *picks; ++i)
        EXPECT_EQ(picks[i](nullptr, nullptr, nullptr), kVgSuccess) << "pick method " << i;
}
