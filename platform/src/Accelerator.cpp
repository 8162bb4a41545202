/*
 * Accelerator tables of modules and the translation of key messages into
 * the commands they stand for.
 */
#include "GdiObjects.h"
#include "ModuleRecord.h"

#include <new>

struct ZpAccelerators {
    HMODULE module;
    UINT id;
    const ACCEL *entries;
    UINT count;
    ZpAccelerators *next;
};

namespace {

ZpAccelerators *gTables;

bool iDown(int key) { return GetKeyState(key) < 0; }

/* Whether the entry stands for the key message. */
bool iEntry_Matches(const ACCEL &entry, const MSG &message) {
    bool virtualKey = (entry.fVirt & FVIRTKEY) != 0;
    switch (message.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return virtualKey && entry.key == message.wParam && ((entry.fVirt & FSHIFT) != 0) == iDown(VK_SHIFT) &&
                   ((entry.fVirt & FCONTROL) != 0) == iDown(VK_CONTROL) &&
                   ((entry.fVirt & FALT) != 0) == iDown(VK_MENU);
        case WM_CHAR:
        case WM_SYSCHAR:
            return !virtualKey && entry.key == message.wParam &&
                   ((entry.fVirt & FALT) != 0) == (message.message == WM_SYSCHAR);
        default: return false;
    }
}

}  // namespace

extern "C" {

BOOL ZpModule_SetAcceleratorTable(HMODULE module, const ZpAcceleratorResource *table, UINT count) {
    if (!ZpiModule_IsLoaded(module) || (table == nullptr && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    module->accelerators = table;
    module->acceleratorCount = table ? count : 0;
    /* Handles of the tables taken away no longer name anything. */
    for (ZpAccelerators **p = &gTables; *p;) {
        ZpAccelerators *t = *p;
        if (t->module != module) {
            p = &t->next;
            continue;
        }
        *p = t->next;
        delete t;
    }
    return TRUE;
}

HACCEL LoadAcceleratorsA(HINSTANCE module, LPCSTR name) {
    if (!ZpiModule_IsLoaded(module) || !IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    UINT id = (UINT)(UINT_PTR)name;
    for (ZpAccelerators *t = gTables; t; t = t->next)
        if (t->module == module && t->id == id) return t;
    for (UINT i = 0; i < module->acceleratorCount; ++i) {
        const ZpAcceleratorResource &resource = module->accelerators[i];
        if (resource.id != id) continue;
        ZpAccelerators *table = new (std::nothrow) ZpAccelerators{module, id, resource.entries, resource.count, gTables};
        if (!table) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        gTables = table;
        return table;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

int TranslateAcceleratorA(HWND window, HACCEL handle, LPMSG message) {
    ZpAccelerators *table = gTables;
    while (table && table != handle) table = table->next;
    if (!table || !message || !IsWindow(window)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const ACCEL *entry = nullptr;
    for (UINT i = 0; i < table->count && !entry; ++i)
        if (iEntry_Matches(table->entries[i], *message)) entry = &table->entries[i];
    if (!entry) return 0;
    UINT command = entry->cmd;
    /* A command of the menu is one the menu could give: the window sets
     * its menu's state first, and a grayed item gives nothing. The state
     * is set as a menu that opens sets it, looking briefly at another
     * program's clipboard. An item grayed while that program had not
     * answered may be one its answer enables (Paste): set again supposing
     * that program offers everything, it is enabled then, and the user
     * asked for it, so the state is set once more as that program answers
     * (or the user goes on). An item that stays grayed (Cut with nothing to
     * cut, Undo with nothing to undo) waits on that program no longer. */
    if (HMENU menu = GetMenu(window)) {
        if (GetMenuState(menu, command, MF_BYCOMMAND) != 0xFFFFFFFFu) {
            auto grayed = [&] {
                UINT state = GetMenu(window) ? GetMenuState(GetMenu(window), command, MF_BYCOMMAND) : 0xFFFFFFFFu;
                return state == 0xFFFFFFFFu || (state & (MF_GRAYED | MF_DISABLED)) != 0;
            };
            unsigned cutShort = ZpiClipboard_CutShort();
            SendMessageA(window, WM_INITMENU, (WPARAM)menu, 0);
            if (!IsWindow(window)) return 1;
            if (grayed() && ZpiClipboard_CutShort() != cutShort && GetMenu(window)) {
                {
                    ZpiClipboardSupposing supposing;
                    SendMessageA(window, WM_INITMENU, (WPARAM)GetMenu(window), 0);
                    if (!IsWindow(window)) return 1;
                }
                if (!grayed()) {
                    ZpiClipboardPatience patience;
                    SendMessageA(window, WM_INITMENU, (WPARAM)GetMenu(window), 0);
                    if (!IsWindow(window)) return 1;
                }
            }
            if (grayed()) return 1;
        }
    }
    SendMessageA(window, WM_COMMAND, MAKELPARAM(command, 1), 0);
    return 1;
}

}  // extern "C"
