/*
 * A window as it would appear on a screen: its own framebuffer with each
 * visible child's drawn over it at the child's place, children of children
 * included, each clipped to its parent's client area. Tests read it, and
 * the display backend shows it.
 */
#include "GdiObjects.h"
#include "Kernel.h"

#include <algorithm>
#include <vector>

namespace {

struct Target {
    uint8_t *bits;
    LONG pitch;
    LONG width;
    LONG height;
};

/* Draws `window` with its client's top-left at (x, y) of the target, inside
 * the clip rectangle (target coordinates). */
void iComposite_Draw(const Target &target, const ZpWindow *window, LONG x, LONG y, RECT clip) {
    const ZpPixelBuffer &pixels = window->pixels;
    clip.left = std::max(clip.left, x);
    clip.top = std::max(clip.top, y);
    clip.right = std::min(clip.right, x + pixels.width);
    clip.bottom = std::min(clip.bottom, y + pixels.height);
    if (clip.left >= clip.right || clip.top >= clip.bottom) return;
    bool same = pixels.format.bitCount == 32 && pixels.format.mask[0] == 0xFF0000 &&
                pixels.format.mask[1] == 0xFF00 && pixels.format.mask[2] == 0xFF;
    for (LONG row = clip.top; row < clip.bottom; ++row) {
        DWORD *out = reinterpret_cast<DWORD *>(target.bits + (ptrdiff_t)row * target.pitch);
        for (LONG column = clip.left; column < clip.right; ++column) {
            uint32_t pixel = ZpiPixels_Read(pixels, column - x, row - y);
            if (!same) {
                COLORREF color = ZpiFormat_Decode(pixels.format, pixel);
                pixel = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
            }
            out[column] = pixel & 0xFFFFFF;
        }
    }
    /* Children made later lie above the ones made before; the window list
     * holds the newest first. */
    std::vector<const ZpWindow *> children;
    for (const ZpWindow *w = ZpiWindow_First(); w; w = w->next)
        if (w->parent == window && (w->style & WS_CHILD) && (w->style & WS_VISIBLE)) children.push_back(w);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        iComposite_Draw(target, *it, x + (*it)->x, y + (*it)->y, clip);
}

}  // namespace

extern "C" {

BOOL ZpWindow_Composite(HWND handle, void *bits, LONG pitch, LONG width, LONG height) {
    ZpWindow *window = ZpiWindow_Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!bits || width < 0 || height < 0 || pitch < width * 4) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Target target{static_cast<uint8_t *>(bits), pitch, width, height};
    for (LONG row = 0; row < height; ++row)
        std::fill_n(reinterpret_cast<DWORD *>(target.bits + (ptrdiff_t)row * pitch), width, 0u);
    iComposite_Draw(target, window, 0, 0, RECT{0, 0, width, height});
    return TRUE;
}

}  // extern "C"
