/*
 * Popup menus: their items, and the chooser through which a test stands in
 * for the person who picks an item while a menu is tracked.
 */
#include "Kernel.h"
#include "User.h"

#include <new>
#include <stdio.h>
#include <string.h>

struct ZpMenuItem {
    UINT flags;
    UINT_PTR id;
    char text[256];
};

struct ZpMenu {
    ZpMenuItem *items;
    int count;
    ZpMenu *next;
};

namespace {

ZpMenu *gMenus;
TZpMenuChooser gChooser;
void *gChooserContext;

ZpMenu *iMenu_Find(HMENU handle) {
    for (ZpMenu *m = gMenus; m; m = m->next)
        if (m == handle) return m;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

ZpMenuItem *iMenu_Item(HMENU handle, UINT item, UINT flags) {
    ZpMenu *menu = iMenu_Find(handle);
    if (!menu) return nullptr;
    if (flags & MF_BYPOSITION) return item < (UINT)menu->count ? &menu->items[item] : nullptr;
    for (int i = 0; i < menu->count; ++i)
        if (!(menu->items[i].flags & MF_SEPARATOR) && menu->items[i].id == item) return &menu->items[i];
    return nullptr;
}

}  // namespace

extern "C" {

HMENU CreatePopupMenu(void) {
    ZpMenu *menu = new (std::nothrow) ZpMenu{};
    if (!menu) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    menu->next = gMenus;
    gMenus = menu;
    return menu;
}

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR id, LPCSTR text) {
    ZpMenu *menu = iMenu_Find(handle);
    if (!menu) return FALSE;
    ZpMenuItem *items = new (std::nothrow) ZpMenuItem[menu->count + 1];
    if (!items) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    for (int i = 0; i < menu->count; ++i) items[i] = menu->items[i];
    ZpMenuItem &item = items[menu->count];
    item.flags = flags;
    item.id = id;
    snprintf(item.text, sizeof item.text, "%s", (flags & MF_SEPARATOR) || !text ? "" : text);
    delete[] menu->items;
    menu->items = items;
    menu->count++;
    return TRUE;
}

BOOL DestroyMenu(HMENU handle) {
    for (ZpMenu **p = &gMenus; *p; p = &(*p)->next) {
        if (*p == handle) {
            ZpMenu *menu = *p;
            *p = menu->next;
            delete[] menu->items;
            delete menu;
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

int GetMenuItemCount(HMENU handle) {
    ZpMenu *menu = iMenu_Find(handle);
    return menu ? menu->count : -1;
}

UINT GetMenuItemID(HMENU handle, int position) {
    ZpMenuItem *item = position < 0 ? nullptr : iMenu_Item(handle, (UINT)position, MF_BYPOSITION);
    return item && !(item->flags & MF_SEPARATOR) ? (UINT)item->id : 0xFFFFFFFFu;
}

UINT GetMenuState(HMENU handle, UINT id, UINT flags) {
    ZpMenuItem *item = iMenu_Item(handle, id, flags);
    return item ? item->flags : 0xFFFFFFFFu;
}

int GetMenuStringA(HMENU handle, UINT id, LPSTR text, int textMax, UINT flags) {
    ZpMenuItem *item = iMenu_Item(handle, id, flags);
    if (!item) return 0;
    int length = (int)strlen(item->text);
    if (!text || textMax <= 0) return length;
    if (length > textMax - 1) length = textMax - 1;
    memcpy(text, item->text, (size_t)length);
    text[length] = '\0';
    return length;
}

BOOL TrackPopupMenu(HMENU handle, UINT flags, int x, int y, int, HWND owner, const RECT *) {
    ZpMenu *menu = iMenu_Find(handle);
    if (!menu || !IsWindow(owner)) return FALSE;
    UINT chosen = gChooser ? gChooser(handle, x, y, owner, gChooserContext) : 0;
    /* Only an enabled item can be chosen. */
    ZpMenuItem *item = chosen ? iMenu_Item(handle, chosen, MF_BYCOMMAND) : nullptr;
    if (!item || (item->flags & MF_GRAYED)) chosen = 0;
    if (flags & TPM_RETURNCMD) return (BOOL)chosen;
    if (chosen) SendMessageA(owner, WM_COMMAND, (WPARAM)chosen, 0);
    return TRUE;
}

void ZpMenu_SetChooser(TZpMenuChooser chooser, void *context) {
    gChooser = chooser;
    gChooserContext = context;
}

DWORD ZpMenu_Count(void) {
    DWORD count = 0;
    for (ZpMenu *m = gMenus; m; m = m->next) ++count;
    return count;
}

}  // extern "C"
