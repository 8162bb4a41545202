/*
 * The toolbar common control: a child window of its own class whose buttons
 * are laid out in a row, checked, enabled, hidden and pressed by message,
 * painted from the images of its bitmap, and clicked with the mouse, which
 * sends their commands to the parent; the parent gives each button's
 * tooltip text when the desktop asks for it.
 */
#include "CommCtrl.h"
#include "GdiObjects.h"
#include "Kernel.h"
#include "StringTable.h"

#include <new>
#include <string.h>

namespace {

// Runs a toolbar window from a ZpToolbar record whose pointer is kept in the window's extra bytes.
// CreateToolbarEx loads the images, copies the buttons and stores the pointer; iToolbar_Proc
// fetches it for every message, and WM_DESTROY frees it. Messages change button states and
// invalidate the window, and painting draws from those states alone. No layout is stored:
// painting, hit tests and tooltips work out rectangles through iToolbar_ItemRect. A click starts
// at mouse down and reaches the parent as WM_COMMAND at mouse up on the same button.
const char kToolbarClass[] = "ToolbarWindow32";
enum { kSeparatorWidth = 8 };

struct ZpToolbar {
    TBBUTTON *buttons;
    int count;
    int buttonWidth;
    int buttonHeight;
    DWORD style;
    int pressed; /* index of the button under a held mouse button, or -1 */
    HBITMAP images; /* the button images side by side, kept for painting */
    int imageWidth;
    int imageHeight;
};

DWORD gFailNext;
/* The images' background colour, shown as the button face. */
const COLORREF kImageFace = 0xC0C0C0;

// Gives null before CreateToolbarEx has stored the pointer and after WM_DESTROY has cleared it, so
// callers must test the result.
ZpToolbar *iToolbar_Of(HWND window) {
    ZpToolbar *toolbar = nullptr;
    LONG_PTR value = GetWindowLongPtrA(window, 0);
    memcpy(&toolbar, &value, sizeof toolbar);
    return toolbar;
}

// Separators are skipped, so one whose idCommand happens to equal a command is not taken for its
// button.
int iToolbar_Index(const ZpToolbar *toolbar, WPARAM command) {
    for (int i = 0; i < toolbar->count; ++i)
        if (!(toolbar->buttons[i].fsStyle & TBSTYLE_SEP) && toolbar->buttons[i].idCommand == (int)command) return i;
    return -1;
}

// The left edge is the sum of the visible widths before the item. With buttons 24 wide, the item
// after one button and one separator starts at 24 + 8 = 32. A hidden item takes no room and has no
// rectangle; rect is then left unset.
bool iToolbar_ItemRect(const ZpToolbar *toolbar, int index, RECT *rect) {
    if (index < 0 || index >= toolbar->count || (toolbar->buttons[index].fsState & TBSTATE_HIDDEN)) return false;
    int x = 0;
    for (int i = 0; i < index; ++i) {
        const TBBUTTON &b = toolbar->buttons[i];
        if (b.fsState & TBSTATE_HIDDEN) continue;
        x += (b.fsStyle & TBSTYLE_SEP) ? kSeparatorWidth : toolbar->buttonWidth;
    }
    int width = (toolbar->buttons[index].fsStyle & TBSTYLE_SEP) ? kSeparatorWidth : toolbar->buttonWidth;
    *rect = RECT{x, 0, x + width, toolbar->buttonHeight};
    return true;
}

int iToolbar_HitTest(const ZpToolbar *toolbar, LPARAM lParam) {
    // The signed casts matter: a mouse released left of the window can report 0xFFFF, which must
    // mean -1 and not 65535.
    POINT point{(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)};
    for (int i = 0; i < toolbar->count; ++i) {
        RECT rect;
        // The rectangle is filled only when iToolbar_ItemRect succeeds, so PtInRect has to come
        // after it.
        if (!(toolbar->buttons[i].fsStyle & TBSTYLE_SEP) && iToolbar_ItemRect(toolbar, i, &rect) &&
            PtInRect(&rect, point))
            return i;
    }
    return -1;
}

/* A check in a group takes the check from the group's other buttons. */
void iToolbar_Check(ZpToolbar *toolbar, int index, bool check) {
    TBBUTTON &button = toolbar->buttons[index];
    if (check && (button.fsStyle & TBSTYLE_GROUP)) {
        // A group is the unbroken run of TBSTYLE_GROUP buttons around this one. With group buttons
        // at 1 and 2, a separator at 3 and group buttons at 4 and 5, checking 4 clears 4 and 5 and
        // leaves 1 and 2 alone. The button itself is cleared too and gets its check back below.
        int first = index, last = index;
        while (first > 0 && (toolbar->buttons[first - 1].fsStyle & TBSTYLE_GROUP) &&
               !(toolbar->buttons[first - 1].fsStyle & TBSTYLE_SEP))
            --first;
        while (last + 1 < toolbar->count && (toolbar->buttons[last + 1].fsStyle & TBSTYLE_GROUP) &&
               !(toolbar->buttons[last + 1].fsStyle & TBSTYLE_SEP))
            ++last;
        for (int i = first; i <= last; ++i) toolbar->buttons[i].fsState &= (BYTE)~TBSTATE_CHECKED;
    }
    if (check)
        button.fsState |= TBSTATE_CHECKED;
    else
        button.fsState &= (BYTE)~TBSTATE_CHECKED;
}

LRESULT iToolbar_SetState(HWND window, ZpToolbar *toolbar, WPARAM command, BYTE bit, bool on) {
    int index = iToolbar_Index(toolbar, command);
    if (index < 0) return FALSE;
    // The old state is kept so that a message that changes nothing causes no repaint. TRUE means
    // the button was found, not that it changed.
    BYTE before = toolbar->buttons[index].fsState;
    if (on)
        toolbar->buttons[index].fsState |= bit;
    else
        toolbar->buttons[index].fsState &= (BYTE)~bit;
    /* Hiding a button moves the ones after it. */
    if (toolbar->buttons[index].fsState != before) InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

LRESULT iToolbar_HasState(ZpToolbar *toolbar, WPARAM command, BYTE bit) {
    int index = iToolbar_Index(toolbar, command);
    // An unknown command answers FALSE, the same as a button without the bit.
    return index >= 0 && (toolbar->buttons[index].fsState & bit) ? TRUE : FALSE;
}

void iToolbar_AutoSize(HWND window, ZpToolbar *toolbar) {
    HWND parent = GetParent(window);
    RECT client;
    if (!parent || !GetClientRect(parent, &client)) return;
    // CCS_BOTTOM shares its bits with other alignment styles, so the whole value is compared; a
    // plain non-zero test would also accept CCS_TOP. With a client height of 300 and buttons 22
    // high, the bar goes to 278.
    int top = (toolbar->style & CCS_BOTTOM) == CCS_BOTTOM ? client.bottom - toolbar->buttonHeight : 0;
    MoveWindow(window, 0, top, client.right, toolbar->buttonHeight, TRUE);
}

/* ---- Painting ---- */

struct Canvas {
    const ZpPixelBuffer *pixels;
    void Put(LONG x, LONG y, COLORREF color) const {
        // Each pixel is checked against the buffer, so callers may draw rectangles that reach
        // outside it, as a row of buttons wider than the window does.
        if (ZpiPixels_Contains(*pixels, x, y)) ZpiPixels_Write(*pixels, x, y, ZpiFormat_Encode(pixels->format, color));
    }
    void Fill(RECT rect, COLORREF color) const {
        for (LONG y = rect.top; y < rect.bottom; ++y)
            for (LONG x = rect.left; x < rect.right; ++x) Put(x, y, color);
    }
};

/* A raised button has its light edge at the top and left; a pushed or
 * checked one is sunk, its dark edge there instead. */
void iButton_Edge(const Canvas &canvas, RECT rect, bool sunk) {
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    COLORREF topLeft = sunk ? dark : light, bottomRight = sunk ? light : dark;
    for (LONG x = rect.left; x < rect.right; ++x) {
        canvas.Put(x, rect.top, topLeft);
        canvas.Put(x, rect.bottom - 1, bottomRight);
    }
    // This loop runs second and so settles the shared corners: the top right takes the
    // bottom-right colour, the bottom left the top-left one.
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        canvas.Put(rect.left, y, topLeft);
        canvas.Put(rect.right - 1, y, bottomRight);
    }
}

/* The button's image, centred; a disabled button shows only the image's
 * dark pixels, in the grey of disabled text. */
void iButton_Image(const Canvas &canvas, const ZpToolbar *toolbar, const TBBUTTON &button, RECT rect, LONG shift) {
    const ZpBitmap *bitmap = ZpiBitmap_Find(toolbar->images);
    if (!bitmap) return;
    const ZpPixelBuffer &images = bitmap->pixels;
    // Image 3 with a width of 16 starts at column 48.
    LONG left = (LONG)button.iBitmap * toolbar->imageWidth;
    // The image must lie wholly inside the strip. In one 64 wide, image 3 ends at 64 and is drawn,
    // while image 4 would end at 80 and is left out.
    if (button.iBitmap < 0 || left + toolbar->imageWidth > images.width) return;
    // An image 16 wide in a button 24 wide starts 4 pixels in. The shift moves a sunk button's
    // image one pixel right and down.
    LONG x0 = rect.left + (rect.right - rect.left - toolbar->imageWidth) / 2 + shift;
    LONG y0 = rect.top + (rect.bottom - rect.top - toolbar->imageHeight) / 2 + shift;
    bool enabled = (button.fsState & TBSTATE_ENABLED) != 0;
    COLORREF grey = GetSysColor(COLOR_GRAYTEXT), face = GetSysColor(COLOR_BTNFACE);
    for (LONG y = 0; y < toolbar->imageHeight && y < images.height; ++y) {
        for (LONG x = 0; x < toolbar->imageWidth; ++x) {
            COLORREF color = ZpiFormat_Decode(images.format, ZpiPixels_Read(images, left + x, y));
            // The strip's background is swapped for the system's face colour, so the images fit
            // whatever colours are set.
            if (color == kImageFace) color = face;
            if (!enabled) {
                // The three channels are added and compared with 384, an average of 128. C0C0C0
                // adds up to 576 and becomes face; 800000 adds up to 128 and becomes grey.
                DWORD sum = (color & 0xFF) + ((color >> 8) & 0xFF) + ((color >> 16) & 0xFF);
                color = sum < 3 * 0x80 ? grey : face;
            }
            canvas.Put(x0 + x, y0 + y, color);
        }
    }
}

void iToolbar_Paint(HWND window, const ZpToolbar *toolbar) {
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(window, &paint);
    ZpDC *dc = ZpiDC_Find(hdc);
    if (!dc) return;
    Canvas canvas{ZpiDC_Pixels(dc)};
    // The whole surface is filled first, as separators and hidden buttons draw nothing and show
    // only this.
    canvas.Fill(RECT{0, 0, canvas.pixels->width, canvas.pixels->height}, GetSysColor(COLOR_BTNFACE));
    for (int i = 0; i < toolbar->count; ++i) {
        const TBBUTTON &button = toolbar->buttons[i];
        RECT rect;
        if ((button.fsStyle & TBSTYLE_SEP) || !iToolbar_ItemRect(toolbar, i, &rect)) continue;
        bool sunk = (button.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
        if (button.fsState & TBSTATE_CHECKED) {
            /* A checked button's face is a light checkerboard. */
            COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
            // The pattern stops one pixel short on each side, leaving room for the edge.
            for (LONG y = rect.top + 1; y < rect.bottom - 1; ++y)
                for (LONG x = rect.left + 1; x < rect.right - 1; ++x) canvas.Put(x, y, ((x + y) & 1) ? light : face);
        }
        iButton_Edge(canvas, rect, sunk);
        // The image goes on last and is opaque, so a checked button's pattern shows only around
        // it.
        iButton_Image(canvas, toolbar, button, rect, sunk ? 1 : 0);
    }
    EndPaint(window, &paint);
}

LRESULT iToolbar_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ZpToolbar *toolbar = iToolbar_Of(window);
    if (!toolbar) return DefWindowProcA(window, message, wParam, lParam);
    // The low word carries the new state for the four messages that set one; the other cases do
    // not use it.
    bool on = LOWORD(lParam) != 0;
    switch (message) {
        case TB_ENABLEBUTTON: return iToolbar_SetState(window, toolbar, wParam, TBSTATE_ENABLED, on);
        case TB_PRESSBUTTON: return iToolbar_SetState(window, toolbar, wParam, TBSTATE_PRESSED, on);
        case TB_HIDEBUTTON: return iToolbar_SetState(window, toolbar, wParam, TBSTATE_HIDDEN, on);
        case TB_CHECKBUTTON: {
            int index = iToolbar_Index(toolbar, wParam);
            if (index < 0) return FALSE;
            // A check goes through iToolbar_Check and not iToolbar_SetState, because it may also
            // change other buttons of the group.
            iToolbar_Check(toolbar, index, on);
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        }
        case TB_ISBUTTONENABLED: return iToolbar_HasState(toolbar, wParam, TBSTATE_ENABLED);
        case TB_ISBUTTONCHECKED: return iToolbar_HasState(toolbar, wParam, TBSTATE_CHECKED);
        case TB_ISBUTTONPRESSED: return iToolbar_HasState(toolbar, wParam, TBSTATE_PRESSED);
        case TB_ISBUTTONHIDDEN: return iToolbar_HasState(toolbar, wParam, TBSTATE_HIDDEN);
        case TB_BUTTONCOUNT: return toolbar->count;
        case TB_COMMANDTOINDEX: return iToolbar_Index(toolbar, wParam);
        case TB_GETBUTTON: {
            // This message and TB_GETITEMRECT take a position in the row, not a command number.
            int index = (int)wParam;
            if (index < 0 || index >= toolbar->count || !lParam) return FALSE;
            *(TBBUTTON *)lParam = toolbar->buttons[index];
            return TRUE;
        }
        case TB_GETITEMRECT: return lParam && iToolbar_ItemRect(toolbar, (int)wParam, (RECT *)lParam) ? TRUE : FALSE;
        case TB_AUTOSIZE: iToolbar_AutoSize(window, toolbar); return 0;
        case WM_LBUTTONDOWN: {
            int index = iToolbar_HitTest(toolbar, lParam);
            toolbar->pressed = -1;
            // A disabled button never becomes the pressed one, so the release that follows finds
            // -1 and sends nothing.
            if (index >= 0 && (toolbar->buttons[index].fsState & TBSTATE_ENABLED)) {
                toolbar->pressed = index;
                toolbar->buttons[index].fsState |= TBSTATE_PRESSED;
                InvalidateRect(window, nullptr, TRUE);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            int index = toolbar->pressed;
            // The press is forgotten before anything else, so a second release without a new press
            // does nothing.
            toolbar->pressed = -1;
            if (index < 0) return 0;
            TBBUTTON &button = toolbar->buttons[index];
            button.fsState &= (BYTE)~TBSTATE_PRESSED;
            InvalidateRect(window, nullptr, TRUE);
            // Letting go elsewhere cancels the click. The enabled bit is read again, as a message
            // may have disabled the button while it was held.
            if (iToolbar_HitTest(toolbar, lParam) != index || !(button.fsState & TBSTATE_ENABLED)) return 0;
            if (button.fsStyle & TBSTYLE_CHECK)
                iToolbar_Check(toolbar, index, (button.fsStyle & TBSTYLE_GROUP) || !(button.fsState & TBSTATE_CHECKED));
            // The send must stay last: the parent may destroy the toolbar while handling the
            // command, which frees the record and its buttons.
            if (HWND parent = GetParent(window))
                SendMessageA(parent, WM_COMMAND, (WPARAM)(WORD)button.idCommand, (LPARAM)window);
            return 0;
        }
        case WM_PAINT: iToolbar_Paint(window, toolbar); return 0;
        case WM_SYSCOLORCHANGE: InvalidateRect(window, nullptr, TRUE); return 0;
        case WM_DESTROY: {
            LONG_PTR none = 0;
            // The pointer is cleared before the record is freed, so messages that still arrive go
            // to DefWindowProcA.
            SetWindowLongPtrA(window, 0, none);
            DeleteObject(toolbar->images);
            delete[] toolbar->buttons;
            delete toolbar;
            return 0;
        }
        default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool iToolbar_RegisterClass(void) {
    static bool registered;
    // Only success is remembered, so a failed registration is tried again for the next toolbar.
    if (registered) return true;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = iToolbar_Proc;
    // Reserves the room at offset 0 where the record's pointer is stored.
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    // Window classes accept a system colour number plus one in place of a brush.
    windowClass.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kToolbarClass;
    registered = RegisterClassExA(&windowClass) != 0;
    return registered;
}

}  // namespace

extern "C" {

HWND CreateToolbarEx(HWND parent, DWORD style, UINT id, int bitmapCount, HINSTANCE bitmapModule, UINT_PTR bitmapId,
                     const TBBUTTON *buttons, int buttonCount, int buttonWidth, int buttonHeight, int bitmapWidth,
                     int bitmapHeight, UINT structSize) {
    (void)bitmapCount;
    // Each call uses up one planned failure before its arguments are looked at: after
    // ZpToolbar_FailNext(2) the next two calls fail.
    if (gFailNext) {
        --gFailNext;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The buttons are copied as raw TBBUTTON records, so the caller's record size has to match.
    if (!IsWindow(parent) || structSize != sizeof(TBBUTTON) || buttonCount < 0 || (buttonCount && !buttons)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    /* The images must be there, as the control loads them at once. */
    HBITMAP images = LoadBitmapA(bitmapModule, MAKEINTRESOURCEA(bitmapId));
    if (!images) return nullptr;
    if (!iToolbar_RegisterClass()) {
        DeleteObject(images);
        return nullptr;
    }
    ZpToolbar *toolbar = new (std::nothrow) ZpToolbar{};
    TBBUTTON *copies = new (std::nothrow) TBBUTTON[buttonCount > 0 ? buttonCount : 1];
    if (!toolbar || !copies) {
        delete toolbar;
        delete[] copies;
        DeleteObject(images);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    toolbar->images = images;
    BITMAP size{};
    GetObjectA(images, sizeof size, &size);
    // A width of 0 means 16, and a height of 0 means the full height of the bitmap.
    toolbar->imageWidth = bitmapWidth > 0 ? bitmapWidth : 16;
    toolbar->imageHeight = bitmapHeight > 0 ? bitmapHeight : size.bmHeight;
    if (buttonCount) memcpy(copies, buttons, sizeof(TBBUTTON) * (size_t)buttonCount);
    toolbar->buttons = copies;
    toolbar->count = buttonCount;
    // With no sizes given, a button is 16 + 8 = 24 wide and, by the next line, 15 + 4 = 19 high.
    toolbar->buttonWidth = buttonWidth > 0 ? buttonWidth : (bitmapWidth > 0 ? bitmapWidth : 16) + 8;
    toolbar->buttonHeight = buttonHeight > 0 ? buttonHeight : (bitmapHeight > 0 ? bitmapHeight : 15) + 4;
    toolbar->style = style;
    toolbar->pressed = -1;
    RECT client{0, 0, 0, 0};
    GetClientRect(parent, &client);
    HWND window = CreateWindowExA(0, kToolbarClass, "", style | WS_CHILD, 0, 0, client.right, toolbar->buttonHeight,
                                  parent, nullptr, nullptr, nullptr);
    // The window never received the pointer, so its WM_DESTROY case cannot have freed these and
    // they are released here.
    if (!window) {
        DeleteObject(images);
        delete[] copies;
        delete toolbar;
        return nullptr;
    }
    LONG_PTR value = 0;
    memcpy(&value, &toolbar, sizeof toolbar);
    // Messages sent during creation found no pointer and went to DefWindowProcA. From here on the
    // window owns the record, the buttons and the images.
    SetWindowLongPtrA(window, 0, value);
    SetWindowLongPtrA(window, GWL_ID, (LONG_PTR)id);
    return window;
}

BOOL ZpToolbar_ToolTip(HWND window, POINT point, LPSTR text, int size, RECT *area) {
    char name[sizeof kToolbarClass] = "";
    // The class is checked before iToolbar_Of, since another class may keep something else in its
    // extra bytes.
    if (!text || size <= 0 || !area || !GetClassNameA(window, name, sizeof name) || strcmp(name, kToolbarClass) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ZpToolbar *toolbar = iToolbar_Of(window);
    if (!toolbar || !(toolbar->style & TBSTYLE_TOOLTIPS)) return FALSE;
    int index = iToolbar_HitTest(toolbar, MAKELPARAM(point.x, point.y));
    HWND parent = GetParent(window);
    if (index < 0 || !parent) return FALSE;
    NMTTDISPINFOA tip{};
    tip.hdr = NMHDR{window, (UINT_PTR)toolbar->buttons[index].idCommand, (UINT)TTN_NEEDTEXT};
    // The parent may answer in three ways: write into szText, point lpszText at its own text, or
    // put a string id there with hinst set.
    tip.lpszText = tip.szText;
    SendMessageA(parent, WM_NOTIFY, (WPARAM)tip.hdr.idFrom, (LPARAM)&tip);
    text[0] = '\0';
    if (tip.lpszText && IS_INTRESOURCE(tip.lpszText)) {
        if (tip.hinst) LoadStringA(tip.hinst, (UINT)(UINT_PTR)tip.lpszText, text, size);
    } else {
        const char *answer = tip.lpszText ? tip.lpszText : tip.szText;
        // The scan stops at size - 1, so a long answer is cut and still leaves room for the
        // terminator.
        size_t length = strnlen(answer, (size_t)size - 1);
        memcpy(text, answer, length);
        text[length] = '\0';
    }
    // An empty answer means no tooltip, and area is filled only when there is text to show.
    if (!text[0] || !iToolbar_ItemRect(toolbar, index, area)) return FALSE;
    return TRUE;
}

void ZpToolbar_FailNext(DWORD count) { gFailNext = count; }

}  // extern "C"
