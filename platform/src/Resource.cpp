/*
 * Picture resources of a module (cursors, icons, bitmaps), the system's own
 * cursors and the current cursor.
 */
#include "DisplayBackend.h"
#include "GdiObjects.h"
#include "ModuleRecord.h"

#include <new>
#include <string.h>

// Finds pictures by number in a module's table, or checks the number against fixed lists for the
// system's own, and gives out cursor and icon handles and new bitmaps. A handle is a ZpCursor on
// the gCursors list that records only module, id and kind; its pixels are looked up in the
// module's table each time they are asked for. Loading the same picture again gives the same
// handle, which lasts until its module's table is set to null. LoadImageA only chooses among the
// other three loaders.
struct ZpCursor {
    HMODULE module; /* NULL for a system cursor */
    UINT id;
    UINT kind;
    ZpCursor *next;
};

namespace {

ZpCursor *gCursors;
HCURSOR gCurrent;

const UINT kSystemCursors[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                               32644, 32645, 32646, 32648, 32649, 32650};
const UINT kSystemIcons[] = {32512, 32513, 32514, 32515, 32516, 32517};

const ZpPictureResource *iPicture_Find(HMODULE module, UINT kind, UINT id) {
    // The module must be known as loaded before its fields are read.
    if (!ZpiModule_IsLoaded(module)) return nullptr;
    for (UINT i = 0; i < module->pictureCount; ++i) {
        const ZpPictureResource &p = module->pictures[i];
        // Kind is part of the match, so a cursor and an icon may share a number.
        if (p.kind == kind && p.id == id) return &p;
    }
    return nullptr;
}

bool iSystem_Has(const UINT *ids, size_t count, UINT id) {
    for (size_t i = 0; i < count; ++i)
        if (ids[i] == id) return true;
    return false;
}

/* One handle per picture, kept for the life of the process as the system
 * keeps shared cursors and icons. */
HCURSOR iCursor_Load(HMODULE module, LPCSTR name, UINT kind) {
    // Pictures have numbers only, so a name that is a real string is refused before its address
    // could be taken for an id.
    if (!IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    UINT id = (UINT)(UINT_PTR)name;
    bool found = module ? iPicture_Find(module, kind, id) != nullptr
                        : (kind == ZpResource_Cursor
                               ? iSystem_Has(kSystemCursors, sizeof kSystemCursors / sizeof *kSystemCursors, id)
                               : iSystem_Has(kSystemIcons, sizeof kSystemIcons / sizeof *kSystemIcons, id));
    if (!found) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Kind must be compared here as well: 32512 is in both system lists, and without the test an
    // icon could get the cursor's handle.
    for (ZpCursor *c = gCursors; c; c = c->next)
        if (c->module == module && c->id == id && c->kind == kind) return c;
    ZpCursor *c = new (std::nothrow) ZpCursor{module, id, kind, gCursors};
    if (!c) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    gCursors = c;
    return c;
}

}  // namespace

BOOL ZpiCursor_Info(HCURSOR cursor, UINT *id, BOOL *system) {
    for (ZpCursor *c = gCursors; c; c = c->next) {
        if (c != cursor) continue;
        *id = c->id;
        *system = c->module ? FALSE : TRUE;
        return TRUE;
    }
    return FALSE;
}

extern "C" {

BOOL ZpModule_SetPictureTable(HMODULE module, const ZpPictureResource *table, UINT count) {
    // A null table is accepted only with a count of 0, which is how a module's pictures are taken
    // away.
    if (!ZpiModule_IsLoaded(module) || (table == nullptr && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    module->pictures = table;
    module->pictureCount = table ? count : 0;
    /* Handles of the pictures taken away no longer name anything. */
    if (!table) {
        // After a removal p stays where it is, because its link already leads to the next entry;
        // moving on would skip one.
        for (ZpCursor **p = &gCursors; *p;) {
            ZpCursor *c = *p;
            if (c->module != module) {
                p = &c->next;
                continue;
            }
            *p = c->next;
            // Forgetting the current cursor before the delete keeps GetCursor from returning a
            // freed handle.
            if (gCurrent == c) gCurrent = nullptr;
            delete c;
        }
    }
    return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name) { return iCursor_Load(module, name, ZpResource_Cursor); }

HICON LoadIconA(HINSTANCE module, LPCSTR name) { return iCursor_Load(module, name, ZpResource_Icon); }

// The sizes and flags are ignored, so a picture comes in its own size.
LPVOID LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int, int, UINT) {
    switch (type) {
        case IMAGE_BITMAP: return LoadBitmapA(module, name);
        case IMAGE_ICON: return LoadIconA(module, name);
        case IMAGE_CURSOR: return LoadCursorA(module, name);
        default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name) {
    const ZpPictureResource *picture =
        IS_INTRESOURCE(name) ? iPicture_Find(module, ZpResource_Bitmap, (UINT)(UINT_PTR)name) : nullptr;
    if (!picture || !picture->pixels || picture->width <= 0 || picture->height <= 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    BITMAPINFO info{};
    // The negative height asks for rows from the top down, the order in which the copy below takes
    // them. Rows of 32-bit pixels have no padding, so a 3 by 2 picture is one block of 3 * 2 * 4 =
    // 24 bytes.
    info.bmiHeader =
        BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), picture->width, -picture->height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    memcpy(bits, picture->pixels, (size_t)picture->width * (size_t)picture->height * 4);
    return bitmap;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = gCurrent;
    gCurrent = cursor;
    /* The desktop shows the new cursor at once, not only when the program
     * next waits: a long read shows its wait cursor. */
    if (const ZpDisplayBackend *display = ZpiDisplay())
        if (cursor != previous) display->CursorChanged(cursor);
    return previous;
}

HCURSOR GetCursor(void) { return gCurrent; }

// The hot spot is taken as the middle of the picture, so 32 by 32 gives 16, 16.
BOOL ZpCursor_GetImage(HCURSOR handle, const DWORD **pixels, LONG *width, LONG *height, POINT *hotSpot) {
    if (!pixels || !width || !height || !hotSpot) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (ZpCursor *c = gCursors; c; c = c->next) {
        if (c != handle) continue;
        // A system cursor has no table entry, so it gives FALSE and leaves the outputs as they
        // were.
        const ZpPictureResource *picture = c->module ? iPicture_Find(c->module, c->kind, c->id) : nullptr;
        if (!picture || !picture->pixels || picture->width <= 0 || picture->height <= 0) return FALSE;
        *pixels = picture->pixels;
        *width = picture->width;
        *height = picture->height;
        *hotSpot = POINT{picture->width / 2, picture->height / 2};
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

}  // extern "C"
