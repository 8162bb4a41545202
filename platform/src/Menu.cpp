/*
 * Menus: popup menus and menu bars with their items and submenus, the menu
 * resources of modules, and the chooser through which a test stands in for
 * the person who picks an item, from a popup menu or from a window's menu
 * bar.
 */
#include "DisplayBackend.h"
#include "GdiObjects.h"
#include "Kernel.h"
#include "ModuleRecord.h"
#include "User.h"

#include <new>
#include <stdio.h>
#include <string.h>

// Keeps menus as records in one linked list, each with an array of items that may lead to further
// menus, and runs the choice of a command from them. A handle is a menu's address, checked against
// the list before use. Resources are built through the same CreatePopupMenu and AppendMenuA calls
// that programs use. Once appended, a submenu belongs to its parent and is destroyed with it. A
// choice is checked against the item's state before it becomes a WM_COMMAND, sent for a popup menu
// and posted for a menu bar.
struct ZpMenuItem {
    UINT flags;
    UINT_PTR id;
    ZpMenu *submenu; /* of a popup item */
    char text[256];
};

// A menu owns its `items` array. Submenus are in the list as well, so `next` links all live menus,
// not the items of one parent.
struct ZpMenu {
    ZpMenuItem *items;
    int count;
    bool bar;
    ZpMenu *next;
};

namespace {

ZpMenu *gMenus;
TZpMenuChooser gChooser;
void *gChooserContext;

// Leaves the last error alone, for callers that report a different error or none. iMenu_Find is
// the variant that sets it.
ZpMenu *iMenu_Live(HMENU handle) {
    for (ZpMenu *m = gMenus; m; m = m->next)
        if (m == handle) return m;
    return nullptr;
}

ZpMenu *iMenu_Find(HMENU handle) {
    ZpMenu *menu = iMenu_Live(handle);
    if (!menu) SetLastError(ERROR_INVALID_HANDLE);
    return menu;
}

/* By command, the submenus are searched too, depth first. */
ZpMenuItem *iMenu_ByCommand(ZpMenu *menu, UINT id, int depth = 0) {
    // AppendMenuA refuses only a menu put directly into itself, so a longer ring can be built. The
    // limit ends the search there, after 17 levels.
    if (depth > 16) return nullptr;
    for (int i = 0; i < menu->count; ++i) {
        ZpMenuItem &item = menu->items[i];
        // An item with a submenu never matches itself; only what lies below it can. If an id
        // occurs twice, the first in depth-first order wins.
        if (item.submenu) {
            if (ZpMenuItem *found = iMenu_ByCommand(item.submenu, id, depth + 1)) return found;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

ZpMenuItem *iMenu_Item(HMENU handle, UINT item, UINT flags) {
    ZpMenu *menu = iMenu_Find(handle);
    if (!menu) return nullptr;
    // The position counts in this menu only, and one past the end answers null without an error
    // being set. MF_BYCOMMAND is zero, so a command lookup is simply the absence of MF_BYPOSITION.
    if (flags & MF_BYPOSITION) return item < (UINT)menu->count ? &menu->items[item] : nullptr;
    return iMenu_ByCommand(menu, item);
}

ZpMenu *iMenu_New(bool bar) {
    ZpMenu *menu = new (std::nothrow) ZpMenu{};
    if (!menu) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    menu->bar = bar;
    menu->next = gMenus;
    gMenus = menu;
    return menu;
}

void iItem_Set(ZpMenuItem &item, UINT flags, UINT_PTR id, LPCSTR text) {
    // MF_BYPOSITION says how ModifyMenuA finds the item and is no state of it, so it is not
    // stored.
    item.flags = flags & ~(UINT)MF_BYPOSITION;
    // For a popup the id argument carries the submenu's handle, which is kept in `submenu` while
    // the stored id becomes 0. Callers check beforehand that the handle is live.
    item.submenu = (flags & MF_POPUP) ? iMenu_Live((HMENU)id) : nullptr;
    item.id = (flags & MF_POPUP) ? 0 : id;
    // Text beyond 255 characters is cut to fit the item.
    snprintf(item.text, sizeof item.text, "%s", (flags & MF_SEPARATOR) || !text ? "" : text);
}

/* Builds one level of a menu resource from `*at`, up to and including the
 * item marked MF_END; false when memory runs out or the resource is cut. */
bool iResource_Level(HMENU menu, const ZpMenuTemplateItem *items, UINT count, UINT *at, int depth) {
    // All levels share `*at`, so a parent goes on behind its children. With File (popup), Open,
    // Exit (end), Help (end), the nested call takes items 1 and 2 and returns, and the top level
    // resumes at 3 with Help.
    while (*at < count) {
        const ZpMenuTemplateItem &item = items[(*at)++];
        UINT flags = item.flags & ~(UINT)MF_END;
        if (flags & MF_POPUP) {
            HMENU submenu = CreatePopupMenu();
            if (!submenu) return false;
            // Nesting stops where iMenu_ByCommand stops looking, so every command that is built
            // can also be found.
            bool built = depth < 16 && iResource_Level(submenu, items, count, at, depth + 1);
            if (!built || !AppendMenuA(menu, flags, (UINT_PTR)submenu, item.text)) {
                // Not yet attached to the parent, so destroying the parent would not reach it.
                DestroyMenu(submenu);
                return false;
            }
        } else if (!AppendMenuA(menu, flags, item.id, item.text)) {
            return false;
        }
        // Tested on the resource's own flags, as the mark was taken out of the copy. A popup that
        // carries it ends its level after its children are built.
        if (item.flags & MF_END) return true;
    }
    // Running out of items is accepted at the top level, even for an empty resource. Inside a
    // submenu it means the end mark is missing.
    return depth == 0;
}

}  // namespace

extern "C" {

HMENU CreatePopupMenu(void) { return iMenu_New(false); }

HMENU CreateMenu(void) { return iMenu_New(true); }

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR id, LPCSTR text) {
    ZpMenu *menu = iMenu_Find(handle);
    if (!menu) return FALSE;
    // The submenu must be live and not the menu itself, as the item will own it from here on.
    if ((flags & MF_POPUP) && (!iMenu_Live((HMENU)id) || (HMENU)id == handle)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The array grows by one into a new block, so pointers to this menu's items do not survive an
    // append. If memory runs out, the menu is still as it was.
    ZpMenuItem *items = new (std::nothrow) ZpMenuItem[menu->count + 1];
    if (!items) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    for (int i = 0; i < menu->count; ++i) items[i] = menu->items[i];
    iItem_Set(items[menu->count], flags, id, text);
    delete[] menu->items;
    menu->items = items;
    menu->count++;
    return TRUE;
}

BOOL DestroyMenu(HMENU handle) {
    for (ZpMenu **p = &gMenus; *p; p = &(*p)->next) {
        if (*p == handle) {
            // The menu leaves the list before its submenus are destroyed. The recursion changes
            // the list too, and if a submenu leads back here, the handle is no longer found and
            // the recursion ends.
            ZpMenu *menu = *p;
            *p = menu->next;
            for (int i = 0; i < menu->count; ++i)
                if (menu->items[i].submenu) DestroyMenu(menu->items[i].submenu);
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
    // Separators and popups have no command, so they answer the same value as a missing item.
    return item && !(item->flags & (MF_SEPARATOR | MF_POPUP)) ? (UINT)item->id : 0xFFFFFFFFu;
}

// The submenu still belongs to its parent, so the caller must not destroy it. A plain item answers
// null.
HMENU GetSubMenu(HMENU handle, int position) {
    ZpMenuItem *item = position < 0 ? nullptr : iMenu_Item(handle, (UINT)position, MF_BYPOSITION);
    return item ? item->submenu : nullptr;
}

// The answer for a missing item has every bit set, so it must be compared as a whole before single
// flags are tested.
UINT GetMenuState(HMENU handle, UINT id, UINT flags) {
    ZpMenuItem *item = iMenu_Item(handle, id, flags);
    return item ? item->flags : 0xFFFFFFFFu;
}

int GetMenuStringA(HMENU handle, UINT id, LPSTR text, int textMax, UINT flags) {
    ZpMenuItem *item = iMenu_Item(handle, id, flags);
    if (!item) return 0;
    int length = (int)strlen(item->text);
    // Without a buffer the full length is answered, so a caller can measure first.
    if (!text || textMax <= 0) return length;
    // Cut to leave room for the terminator: "Open" with a textMax of 3 becomes "Op" and answers 2.
    if (length > textMax - 1) length = textMax - 1;
    memcpy(text, item->text, (size_t)length);
    text[length] = '\0';
    return length;
}

DWORD CheckMenuItem(HMENU handle, UINT id, UINT check) {
    // The one argument carries both the new mark and the way to find the item, so MF_BYPOSITION
    // may be combined with MF_CHECKED.
    ZpMenuItem *item = iMenu_Item(handle, id, check);
    if (!item) return 0xFFFFFFFFu;
    DWORD previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~(UINT)MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

UINT EnableMenuItem(HMENU handle, UINT id, UINT enable) {
    ZpMenuItem *item = iMenu_Item(handle, id, enable);
    if (!item) return 0xFFFFFFFFu;
    UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so passing neither enables the item. Its other flags, such
    // as the check mark, are kept.
    item->flags = (item->flags & ~(UINT)(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

BOOL ModifyMenuA(HMENU handle, UINT id, UINT flags, UINT_PTR newId, LPCSTR text) {
    ZpMenuItem *item = iMenu_Item(handle, id, flags);
    if (!item) return FALSE;
    if ((flags & MF_POPUP) && !iMenu_Live((HMENU)newId)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    /* A submenu replaced goes, as the system destroys it. */
    ZpMenu *old = item->submenu;
    // Replaces flags, id and text as a whole; a check mark or grayed state is lost unless `flags`
    // repeats it.
    iItem_Set(*item, flags, newId, text);
    // Naming the same submenu again keeps it, which is why the comparison follows the update.
    if (old && old != item->submenu) DestroyMenu(old);
    return TRUE;
}

BOOL ZpModule_SetMenuTable(HMODULE module, const ZpMenuResource *table, UINT count) {
    if (!ZpiModule_IsLoaded(module) || (table == nullptr && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only the pointer is stored, so the table must stay valid as long as menus are loaded from
    // the module.
    module->menus = table;
    module->menuCount = table ? count : 0;
    return TRUE;
}

HMENU LoadMenuA(HINSTANCE module, LPCSTR name) {
    // Menus are found by number only, the number being carried in the pointer value of `name`.
    if (!ZpiModule_IsLoaded(module) || !IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    for (UINT i = 0; i < module->menuCount; ++i) {
        const ZpMenuResource &resource = module->menus[i];
        if (resource.id != (UINT)(UINT_PTR)name) continue;
        // Every call builds a new menu, which belongs to the caller. If this fails, iMenu_New has
        // already set the error.
        HMENU bar = CreateMenu();
        UINT at = 0;
        if (bar && !iResource_Level(bar, resource.items, resource.count, &at, 0)) {
            DestroyMenu(bar);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        return bar;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

BOOL ZpMenuBar_Choose(HWND window, UINT id) {
    HMENU bar = GetMenu(window);
    if (!bar) return FALSE;
    // The program may enable or gray items in answer to this message, so the item's state is read
    // only afterwards.
    SendMessageA(window, WM_INITMENU, (WPARAM)bar, 0);
    // The handler may have destroyed the window or changed its bar, so both are checked again. An
    // id of 0 only opens the bar and chooses nothing.
    if (!id || !IsWindow(window) || GetMenu(window) != bar) return FALSE;
    UINT state = GetMenuState(bar, id, MF_BYCOMMAND);
    if (state == 0xFFFFFFFFu || (state & (MF_GRAYED | MF_DISABLED | MF_POPUP))) return FALSE;
    // Posted, so the command runs when the message loop takes it, not inside this call.
    return PostMessageA(window, WM_COMMAND, (WPARAM)id, 0);
}

BOOL TrackPopupMenu(HMENU handle, UINT flags, int x, int y, int, HWND owner, const RECT *) {
    ZpMenu *menu = iMenu_Find(handle);
    if (!menu || !IsWindow(owner)) return FALSE;
    UINT chosen = 0;
    // An open display takes precedence over the chooser. With neither, nothing is chosen.
    if (const ZpDisplayBackend *display = ZpiDisplay())
        chosen = display->TrackPopupMenu(handle, x, y, owner);
    else if (gChooser)
        chosen = gChooser(handle, x, y, owner, gChooserContext);
    /* Only an enabled item can be chosen. */
    ZpMenuItem *item = chosen && iMenu_Live(handle) ? iMenu_Item(handle, chosen, MF_BYCOMMAND) : nullptr;
    // The menu may have been destroyed while it was open, hence the renewed look at the list
    // above. An id that is unknown or disabled counts as no choice.
    if (!item || (item->flags & (MF_GRAYED | MF_DISABLED))) chosen = 0;
    // The id goes back to the caller in place of a message, 0 meaning that nothing was chosen.
    if (flags & TPM_RETURNCMD) return (BOOL)chosen;
    /* The command the user chose runs inside the handler that opened the
     * menu, but is no menu opening: a paste waits for the clipboard. */
    ZpiClipboardPatience patience;
    // The owner may have gone while the menu was open. The command is handled completely before
    // this call returns, and TRUE is answered even without a choice.
    if (chosen && IsWindow(owner)) SendMessageA(owner, WM_COMMAND, (WPARAM)chosen, 0);
    return TRUE;
}

void ZpMenu_SetChooser(TZpMenuChooser chooser, void *context) {
    gChooser = chooser;
    gChooserContext = context;
}

DWORD ZpMenu_Count(void) {
    DWORD count = 0;
    // Submenus count one by one, whether or not they are attached to a parent.
    for (ZpMenu *m = gMenus; m; m = m->next) ++count;
    return count;
}

}  // extern "C"
