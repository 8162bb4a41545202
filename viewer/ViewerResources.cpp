/*
 * The viewer library's resources: string table, strip and badge bitmaps,
 * cursors and icon. The pictures are drawn here once, at load.
 */
#include "ViewerResources.h"

namespace {

const ZpStringResource kStrings[] = {
    {1, "Fit To View"},
    {2, "Front View"},
    {3, "Back View"},
    {4, "Left View"},
    {5, "Right View"},
    {6, "Top View"},
    {7, "Bottom View"},
    {9, "Camera Viewpoint"},
    {10, "Move in-out"},
    {11, "Rotate"},
    {12, "Move up-down-left-right"},
    {13, "Reset"},
    {14, "Zoom"},
    {40017, "Undo Move"},
    {40018, "Undo Rotate"},
    {40019, "Undo Zoom"},
    {40020, "Undo Move"},
    {40021, "Undo Reset"},
    {40022, "Undo Fit To View"},
    {40023, "Undo Camera Change"},
    {40024, "Undo Front View"},
    {40025, "Undo Back View"},
    {40026, "Undo Left View"},
    {40027, "Undo Right View"},
    {40028, "Undo Top View"},
    {40029, "Undo Bottom View"},
    {40030, "Undo Cut"},
    {40031, "Undo Copy"},
    {40032, "Undo Paste"},
    {40033, "Undo Clear"},
    {40034, "Cut"},
    {40035, "Copy"},
    {40036, "Paste"},
    {40037, "Clear"},
};

enum { kImageWidth = 31, kImageHeight = 24, kImageCount = 6 };
enum { kCursorSize = 32, kIconSize = 32 };

DWORD gStripPixels[kImageWidth * kImageCount * kImageHeight];
DWORD gBadgePixels[kVgViewerBadgeWidth * kVgViewerBadgeHeight];
DWORD gCursorPixels[kCursorSize * kCursorSize];
DWORD gIconPixels[kIconSize * kIconSize];

/* The badge: a dark cube outline on white, so that ANDing it into the
 * picture leaves everything but the outline as it was. */
void iBadge_Draw(void) {
    const int w = kVgViewerBadgeWidth, h = kVgViewerBadgeHeight;
    for (int i = 0; i < w * h; ++i) gBadgePixels[i] = 0xFFFFFF;
    auto dot = [&](int x, int y) {
        if (x >= 0 && x < w && y >= 0 && y < h) gBadgePixels[y * w + x] = 0x202060;
    };
    for (int x = 1; x <= 10; ++x) {
        dot(x, 6);
        dot(x, 17);
        dot(x + 4, 2);
    }
    for (int y = 6; y <= 17; ++y) {
        dot(1, y);
        dot(10, y);
        dot(14, y - 4);
    }
    for (int i = 0; i <= 4; ++i) {
        dot(1 + i, 6 - i);
        dot(10 + i, 6 - i);
        dot(10 + i, 17 - i);
    }
}

/* Six strip images side by side: a grey face with a dark mark of its own
 * shape for each button. */
void iStrip_Draw(void) {
    const int stride = kImageWidth * kImageCount;
    for (int i = 0; i < stride * kImageHeight; ++i) gStripPixels[i] = 0xC0C0C0;
    for (int image = 0; image < kImageCount; ++image) {
        int left = image * kImageWidth;
        for (int k = 0; k <= image + 1; ++k) {
            int x = left + 6 + 3 * k;
            for (int y = 6; y < kImageHeight - 6; ++y) gStripPixels[y * stride + x] = 0x000000;
        }
    }
}

void iCursor_Draw(void) {
    for (int i = 0; i < kCursorSize * kCursorSize; ++i) gCursorPixels[i] = (i % (kCursorSize + 1)) ? 0xFFFFFF : 0;
    for (int i = 0; i < kIconSize * kIconSize; ++i) gIconPixels[i] = 0x4060A0;
}

const ZpPictureResource kPictures[] = {
    {ZpResource_Bitmap, 117, kImageWidth *kImageCount, kImageHeight, gStripPixels},
    {ZpResource_Bitmap, 120, kVgViewerBadgeWidth, kVgViewerBadgeHeight, gBadgePixels},
    {ZpResource_Cursor, 113, kCursorSize, kCursorSize, gCursorPixels},
    {ZpResource_Cursor, 114, kCursorSize, kCursorSize, gCursorPixels},
    {ZpResource_Cursor, 115, kCursorSize, kCursorSize, gCursorPixels},
    {ZpResource_Cursor, 116, kCursorSize, kCursorSize, gCursorPixels},
    {ZpResource_Icon, 128, kIconSize, kIconSize, gIconPixels},
};

}  // namespace

void pvResources_Install(HMODULE module) {
    iBadge_Draw();
    iStrip_Draw();
    iCursor_Draw();
    ZpModule_SetStringTable(module, kStrings, sizeof kStrings / sizeof kStrings[0]);
    ZpModule_SetPictureTable(module, kPictures, sizeof kPictures / sizeof kPictures[0]);
}

void pvResources_Remove(HMODULE module) {
    ZpModule_SetPictureTable(module, nullptr, 0);
    ZpModule_SetStringTable(module, nullptr, 0);
}
