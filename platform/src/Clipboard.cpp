/*
 * Global memory blocks and the clipboard: registered formats, the one set
 * of data the clipboard holds, and who has it open. On a display the data
 * set here is offered to other programs under the formats' names, and
 * while another program holds the clipboard its formats and data are read
 * from it, the formats only when a caller asks what the clipboard holds.
 */
#include "DisplayBackend.h"
#include "GdiObjects.h"
#include "Kernel.h"
#include "User.h"

#include <new>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

struct ZpGlobal {
    uint8_t *bytes;
    size_t size;
    int locks;
    ZpGlobal *next;
};

namespace {

ZpGlobal *gGlobals;

struct Format {
    char name[256];
};
Format gFormats[256];
UINT gFormatCount;

struct Entry {
    UINT format;
    HANDLE data;
};
Entry gEntries[64];
int gEntryCount;
bool gOpen;
HWND gOwner;
bool gChanged; /* emptied or set since it was opened */
bool gLooked;  /* what another program offers was read, or the clipboard emptied, since it was opened */
bool gForeign; /* the entries stand for another program's data */
bool gSupposed; /* those entries are every registered format, supposed offered */
int gMenusOpening, gPatience, gSupposing;
unsigned gCutShort;


ZpGlobal *iGlobal_Find(HGLOBAL handle) {
    for (ZpGlobal *g = gGlobals; g; g = g->next)
        if (g == handle) return g;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

void iClipboard_Free(Entry &entry) {
    if (entry.data)
        if (ZpGlobal *g = iGlobal_Find((HGLOBAL)entry.data)) GlobalFree(g);
    entry.data = nullptr;
}

/* What another program offers: its entries get their data when it is
 * asked for. Only a command the user asked for that needs it (a paste:
 * the data taken outside a menu's opening, or a look while the user's
 * command waits for it) waits until that program answers or the user goes
 * on. Any other look, a menu's that opens or a question of what the
 * clipboard holds, is brief, and a program that has not answered by then
 * offers nothing for now; while a menu's state is set supposing it offers
 * everything, the look does not wait at all. */
void iClipboard_ReadForeign(bool forData) {
    const ZpDisplayBackend *display = ZpiDisplay();
    if (!display || (gEntryCount && !gForeign)) return;
    UINT formats[64];
    bool patient = gPatience > 0 || (forData && gMenusOpening == 0);
    ZpClipboardLook look = gSupposing > 0 ? kZpClipboardLookKnown
                           : patient      ? kZpClipboardLookPatient
                                          : kZpClipboardLookBrief;
    int count = display->ClipboardFormats(formats, 64, look);
    bool supposed = false;
    if (count < 0) {
        ++gCutShort;
        count = 0;
        if (gSupposing > 0) {
            for (UINT i = 0; i < gFormatCount && count < 64; ++i) formats[count++] = 0xC000 + i;
            supposed = true;
        }
    }
    for (int i = 0; i < gEntryCount; ++i) iClipboard_Free(gEntries[i]);
    gEntryCount = 0;
    for (int i = 0; i < count && i < 64; ++i) gEntries[gEntryCount++] = Entry{formats[i], nullptr};
    gForeign = gEntryCount > 0;
    gSupposed = gForeign && supposed;
}

/* A caller asks what the clipboard holds, or for its data: what another
 * program offers is read once for each opening. Copy and Cut, which empty
 * it and set their own, never wait on that program. */
void iClipboard_Look(bool forData) {
    if (gOpen && gLooked) return;
    gLooked = gOpen;
    iClipboard_ReadForeign(forData);
}

}  // namespace

extern "C" {

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    ZpGlobal *g = new (std::nothrow) ZpGlobal{};
    uint8_t *storage =
        static_cast<uint8_t *>((flags & GMEM_ZEROINIT) ? calloc(bytes ? bytes : 1, 1) : malloc(bytes ? bytes : 1));
    if (!g || !storage) {
        delete g;
        free(storage);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    g->bytes = storage;
    g->size = bytes;
    g->next = gGlobals;
    gGlobals = g;
    return g;
}

LPVOID GlobalLock(HGLOBAL handle) {
    ZpGlobal *g = iGlobal_Find(handle);
    if (!g) return nullptr;
    g->locks++;
    return g->bytes;
}

BOOL GlobalUnlock(HGLOBAL handle) {
    ZpGlobal *g = iGlobal_Find(handle);
    if (!g || g->locks == 0) return FALSE;
    return --g->locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL handle) {
    ZpGlobal *g = iGlobal_Find(handle);
    return g ? g->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    for (ZpGlobal **p = &gGlobals; *p; p = &(*p)->next) {
        if (*p == handle) {
            ZpGlobal *g = *p;
            *p = g->next;
            free(g->bytes);
            delete g;
            return nullptr;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return handle;
}

DWORD ZpGlobal_Count(void) {
    DWORD count = 0;
    for (ZpGlobal *g = gGlobals; g; g = g->next) ++count;
    return count;
}

UINT RegisterClipboardFormatA(LPCSTR name) {
    if (!name || !*name || strlen(name) >= sizeof gFormats[0].name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (UINT i = 0; i < gFormatCount; ++i)
        if (strcasecmp(gFormats[i].name, name) == 0) return 0xC000 + i;
    if (gFormatCount == sizeof gFormats / sizeof gFormats[0]) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    strcpy(gFormats[gFormatCount].name, name);
    return 0xC000 + gFormatCount++;
}

BOOL OpenClipboard(HWND owner) {
    if (gOpen) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    gOpen = true;
    gOwner = owner;
    gChanged = false;
    gLooked = false;
    return TRUE;
}

BOOL CloseClipboard(void) {
    if (!gOpen) return FALSE;
    gOpen = false;
    gOwner = nullptr;
    if (gChanged) {
        if (const ZpDisplayBackend *display = ZpiDisplay()) {
            UINT formats[64];
            for (int i = 0; i < gEntryCount; ++i) formats[i] = gEntries[i].format;
            display->ClipboardOffer(formats, gEntryCount);
        }
    }
    gChanged = false;
    return TRUE;
}

BOOL EmptyClipboard(void) {
    if (!gOpen) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    for (int i = 0; i < gEntryCount; ++i) iClipboard_Free(gEntries[i]);
    gEntryCount = 0;
    gForeign = false;
    gChanged = true;
    gLooked = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (!gOpen || !format || !data || !iGlobal_Find((HGLOBAL)data)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (gForeign) {
        /* Data of this program's own replace what another one offered. */
        for (int i = 0; i < gEntryCount; ++i) iClipboard_Free(gEntries[i]);
        gEntryCount = 0;
        gForeign = false;
    }
    gChanged = true;
    for (int i = 0; i < gEntryCount; ++i) {
        if (gEntries[i].format == format) {
            if (gEntries[i].data != data) iClipboard_Free(gEntries[i]);
            gEntries[i].data = data;
            return data;
        }
    }
    if (gEntryCount == (int)(sizeof gEntries / sizeof gEntries[0])) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    gEntries[gEntryCount++] = Entry{format, data};
    return data;
}

HANDLE GetClipboardData(UINT format) {
    if (!gOpen) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    iClipboard_Look(true);
    for (int i = 0; i < gEntryCount; ++i) {
        if (gEntries[i].format != format) continue;
        const ZpDisplayBackend *display = ZpiDisplay();
        if (gForeign && !gEntries[i].data && display) {
            void *bytes = nullptr;
            size_t size = 0;
            if (!display->ClipboardFetch(format, &bytes, &size)) return nullptr;
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
            if (memory && size) {
                memcpy(GlobalLock(memory), bytes, size);
                GlobalUnlock(memory);
            }
            free(bytes);
            gEntries[i].data = memory;
        }
        return gEntries[i].data;
    }
    return nullptr;
}

int CountClipboardFormats(void) {
    if (gOpen) iClipboard_Look(false);
    return gEntryCount;
}

UINT EnumClipboardFormats(UINT format) {
    if (!gOpen) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    iClipboard_Look(false);
    if (format == 0) return gEntryCount ? gEntries[0].format : 0;
    for (int i = 0; i + 1 < gEntryCount; ++i)
        if (gEntries[i].format == format) return gEntries[i + 1].format;
    return 0;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    iClipboard_Look(false);
    for (int i = 0; i < gEntryCount; ++i)
        if (gEntries[i].format == format) return TRUE;
    return FALSE;
}

}  // extern "C"

BOOL ZpiClipboard_Data(UINT format, const void **bytes, size_t *size) {
    for (int i = 0; i < gEntryCount; ++i) {
        if (gEntries[i].format != format) continue;
        ZpGlobal *g = iGlobal_Find((HGLOBAL)gEntries[i].data);
        if (!g) return FALSE;
        *bytes = g->bytes;
        *size = g->size;
        return TRUE;
    }
    return FALSE;
}

void ZpiClipboard_Lost(void) {
    if (gForeign) return;
    for (int i = 0; i < gEntryCount; ++i) iClipboard_Free(gEntries[i]);
    gEntryCount = 0;
}

ZpiMenuOpening::ZpiMenuOpening(bool opening) : opening(opening) {
    if (opening) ++gMenusOpening;
}

ZpiMenuOpening::~ZpiMenuOpening() {
    if (opening) --gMenusOpening;
}

ZpiClipboardPatience::ZpiClipboardPatience() { ++gPatience; }

ZpiClipboardPatience::~ZpiClipboardPatience() { --gPatience; }

ZpiClipboardSupposing::ZpiClipboardSupposing() { ++gSupposing; }

/* What was supposed is forgotten: the next look reads what is offered. */
ZpiClipboardSupposing::~ZpiClipboardSupposing() {
    if (--gSupposing > 0 || !gForeign || !gSupposed) return;
    gEntryCount = 0;
    gForeign = gSupposed = false;
}

unsigned ZpiClipboard_CutShort(void) { return gCutShort; }

UINT ZpiClipboard_FormatFind(LPCSTR name) {
    for (UINT i = 0; name && i < gFormatCount; ++i)
        if (strcasecmp(gFormats[i].name, name) == 0) return 0xC000 + i;
    return 0;
}

LPCSTR ZpiClipboard_FormatName(UINT format) {
    if (format < 0xC000 || format >= 0xC000 + gFormatCount) return nullptr;
    return gFormats[format - 0xC000].name;
}
