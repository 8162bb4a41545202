/*
 * The viewer library's resources: string table, strip and badge bitmaps,
 * cursors and icon. The pictures are drawn here once, at load, from a few
 * figures (rectangles, strokes, arcs, discs and triangles).
 */
#include "ViewerResources.h"

#include <math.h>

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
DWORD gFourWayPixels[kCursorSize * kCursorSize];
DWORD gRingPixels[kCursorSize * kCursorSize];
DWORD gUpDownPixels[kCursorSize * kCursorSize];
DWORD gHandPixels[kCursorSize * kCursorSize];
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

/* ---- Drawing the pictures ---- */

/* A rectangle of a picture to draw in, figures measured from pixel
 * centres: a pixel belongs to a figure when its centre lies inside it. */
struct Canvas {
    DWORD *pixels;
    int stride, left, width, height;

    void Put(int x, int y, DWORD color) const {
        if (x >= 0 && x < width && y >= 0 && y < height) pixels[y * stride + left + x] = color;
    }
    template <typename Inside> void Each(DWORD color, Inside inside) const {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (inside(x + 0.5, y + 0.5)) Put(x, y, color);
    }
    void Rect(double x0, double y0, double x1, double y1, DWORD color) const {
        Each(color, [&](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; });
    }
    /* A stroke of the given thickness between two points, with round ends. */
    void Line(double ax, double ay, double bx, double by, double thickness, DWORD color) const {
        Each(color, [&](double x, double y) {
            double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
            double t = length > 0 ? ((x - ax) * dx + (y - ay) * dy) / length : 0;
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            double ex = ax + t * dx - x, ey = ay + t * dy - y;
            return ex * ex + ey * ey <= thickness * thickness / 4;
        });
    }
    /* The ring between two radii, from one angle to another (degrees,
     * clockwise from the right as rows run down; -180 to 540). */
    void Arc(double cx, double cy, double inner, double outer, double from, double to, DWORD color) const {
        Each(color, [&](double x, double y) {
            double r = sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            double a = atan2(y - cy, x - cx) * 180.0 / 3.14159265358979;
            if (a < from) a += 360.0;
            return r >= inner && r <= outer && a >= from && a <= to;
        });
    }
    void Disc(double cx, double cy, double radius, DWORD color) const { Arc(cx, cy, 0, radius, -180, 180, color); }
    void Triangle(double ax, double ay, double bx, double by, double cx, double cy, DWORD color) const {
        Each(color, [&](double x, double y) {
            double d1 = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
            double d2 = (cx - bx) * (y - by) - (cy - by) * (x - bx);
            double d3 = (ax - cx) * (y - cy) - (ay - cy) * (x - cx);
            return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
        });
    }
};

/* Colours of the 16-colour palette the strip bitmap is made of; its light
 * grey shows as the button face. */
const DWORD kBlack = 0x000000, kNavy = 0x000080, kTeal = 0x008080, kGrey = 0x808080,
            kFace = 0xC0C0C0, kWhite = 0xFFFFFF, kCyan = 0x00FFFF, kYellow = 0xFFFF00, kRed = 0xFF0000;

/* Camera viewpoint: a camera seen from the front, its lens in the middle. */
void iStrip_Camera(const Canvas &c) {
    c.Rect(8, 3, 15, 7, kBlack);
    c.Rect(3, 6, 28, 21, kBlack);
    c.Rect(4, 7, 27, 20, kGrey);
    c.Rect(22, 8, 25, 10, kYellow);
    c.Disc(15.5, 13.5, 6, kBlack);
    c.Disc(15.5, 13.5, 4.5, kNavy);
    c.Disc(14, 12, 1.5, kWhite);
}

/* Move in-out: an arrow pointing into the picture and out of it, drawn in
 * depth, its far head small and its near head large. */
void iStrip_Dolly(const Canvas &c) {
    c.Triangle(15.5, 1, 10.5, 7.5, 20.5, 7.5, kBlack);
    c.Triangle(15.5, 23.5, 7, 14.5, 24, 14.5, kBlack);
    c.Triangle(13.5, 7, 17.5, 7, 19.5, 15, kBlack);
    c.Triangle(13.5, 7, 19.5, 15, 11.5, 15, kBlack);
}

/* Rotate: three quarters of a circle with an arrowhead at its end. */
void iStrip_Rotate(const Canvas &c) {
    c.Arc(15.5, 12.5, 6.5, 9.5, -45, 225, kBlack);
    c.Triangle(17, 0.5, 29.5, 6, 17.5, 12, kBlack);
}

/* Zoom: a magnifying glass, its lens tinted, its handle to the lower right. */
void iStrip_Zoom(const Canvas &c) {
    c.Line(18, 15, 26, 22, 4.5, kBlack);
    c.Disc(12.5, 10, 8.5, kBlack);
    c.Disc(12.5, 10, 6.5, kCyan);
    c.Arc(12.5, 10, 3, 4.5, 180, 270, kWhite);
}

/* Move up-down-left-right: a cross of four arrows. */
void iStrip_Pan(const Canvas &c) {
    c.Rect(14, 4, 17, 20, kBlack);
    c.Rect(6, 10.5, 25, 13.5, kBlack);
    c.Triangle(15.5, 0, 10, 5.5, 21, 5.5, kBlack);
    c.Triangle(15.5, 24, 10, 18.5, 21, 18.5, kBlack);
    c.Triangle(2, 12, 7.5, 6.5, 7.5, 17.5, kBlack);
    c.Triangle(29, 12, 23.5, 6.5, 23.5, 17.5, kBlack);
}

/* Reset: a house, the camera's home. */
void iStrip_Reset(const Canvas &c) {
    c.Triangle(15.5, 0.5, 1.5, 12.5, 29.5, 12.5, kBlack);
    c.Triangle(15.5, 3.5, 5.5, 11.5, 25.5, 11.5, kRed);
    c.Rect(6, 12, 25, 23, kBlack);
    c.Rect(7, 12, 24, 22, kWhite);
    c.Rect(13, 15, 18, 23, kBlack);
    c.Rect(14, 16, 17, 22, kTeal);
    c.Rect(19, 14, 23, 18, kNavy);
}

/* Six strip images side by side on light grey, in the strip's order:
 * camera, move in-out, rotate, zoom, move up-down-left-right, reset. */
void iStrip_Draw(void) {
    const int stride = kImageWidth * kImageCount;
    for (int i = 0; i < stride * kImageHeight; ++i) gStripPixels[i] = kFace;
    void (*const draw[kImageCount])(const Canvas &) = {iStrip_Camera, iStrip_Dolly, iStrip_Rotate,
                                                       iStrip_Zoom,   iStrip_Pan,   iStrip_Reset};
    for (int image = 0; image < kImageCount; ++image)
        draw[image](Canvas{gStripPixels, stride, image * kImageWidth, kImageWidth, kImageHeight});
}

/* A cursor: a white figure with a black outline one pixel wide, clear
 * around it. The figure is drawn in white on a clear picture, then every
 * clear pixel beside it turns black. */
Canvas iCursor_Canvas(DWORD *pixels) {
    for (int i = 0; i < kCursorSize * kCursorSize; ++i) pixels[i] = ZP_PIXEL_CLEAR;
    return Canvas{pixels, kCursorSize, 0, kCursorSize, kCursorSize};
}

void iCursor_Outline(DWORD *pixels) {
    const int n = kCursorSize;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            if (pixels[y * n + x] != ZP_PIXEL_CLEAR) continue;
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int u = x + dx, v = y + dy;
                    edge = edge || (u >= 0 && u < n && v >= 0 && v < n && pixels[v * n + u] == kWhite);
                }
            if (edge) pixels[y * n + x] = kBlack;
        }
}

void iCursor_Draw(void) {
    /* 113: a four-way arrow. */
    Canvas c = iCursor_Canvas(gFourWayPixels);
    c.Rect(14.5, 6, 17.5, 26, kWhite);
    c.Rect(6, 14.5, 26, 17.5, kWhite);
    c.Triangle(16, 1.5, 10, 7.5, 22, 7.5, kWhite);
    c.Triangle(16, 30.5, 10, 24.5, 22, 24.5, kWhite);
    c.Triangle(1.5, 16, 7.5, 10, 7.5, 22, kWhite);
    c.Triangle(30.5, 16, 24.5, 10, 24.5, 22, kWhite);
    iCursor_Outline(gFourWayPixels);
    /* 114: a ring with an arrowhead where it ends. */
    c = iCursor_Canvas(gRingPixels);
    c.Arc(16, 16, 7.5, 10.5, -45, 225, kWhite);
    c.Triangle(18, 3, 29.5, 8.5, 18.5, 15, kWhite);
    iCursor_Outline(gRingPixels);
    /* 115: an upright arrow with a head at either end. */
    c = iCursor_Canvas(gUpDownPixels);
    c.Rect(14.5, 8, 17.5, 24, kWhite);
    c.Triangle(16, 2, 9, 9.5, 23, 9.5, kWhite);
    c.Triangle(16, 30, 9, 22.5, 23, 22.5, kWhite);
    iCursor_Outline(gUpDownPixels);
    /* 116: an open hand, four fingers and a thumb over a palm. */
    c = iCursor_Canvas(gHandPixels);
    const double fingers[4][2] = {{9.5, 8}, {14, 4}, {18.5, 4.5}, {23, 8}};
    for (const auto &f : fingers) c.Line(f[0], f[1], f[0], 17, 3, kWhite);
    c.Line(6.5, 14.5, 10.5, 21.5, 3.2, kWhite);
    c.Rect(8.5, 17, 24.5, 24, kWhite);
    c.Disc(16, 23, 7.5, kWhite);
    c.Rect(0, 28, 32, 32, ZP_PIXEL_CLEAR);
    iCursor_Outline(gHandPixels);
    for (int i = 0; i < kIconSize * kIconSize; ++i) gIconPixels[i] = 0x4060A0;
}

const ZpPictureResource kPictures[] = {
    {ZpResource_Bitmap, 117, kImageWidth *kImageCount, kImageHeight, gStripPixels},
    {ZpResource_Bitmap, 120, kVgViewerBadgeWidth, kVgViewerBadgeHeight, gBadgePixels},
    {ZpResource_Cursor, 113, kCursorSize, kCursorSize, gFourWayPixels},
    {ZpResource_Cursor, 114, kCursorSize, kCursorSize, gRingPixels},
    {ZpResource_Cursor, 115, kCursorSize, kCursorSize, gUpDownPixels},
    {ZpResource_Cursor, 116, kCursorSize, kCursorSize, gHandPixels},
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
