/*
 * The one undo step's text, the right-button edit menu, and whole models
 * moved through the clipboard in the viewer's registered format, whose data
 * are a scene file in memory.
 */
#include "ViewerPrivate.h"

#include <string.h>

namespace {

// Supplies the undo text, keeps the edit menus in step with the viewer's state, and carries a
// whole model to and from the clipboard. Both directions go through a memory storage: writing
// turns the scene into bytes in a global block, reading wraps such a block in a storage and
// returns a new scene to the caller, leaving the viewer's own in place. The clipboard format is
// registered on first use and kept in the viewer, and both menus enable Paste by the same check.
const char kClipboardFormatName[] = "Velograph 3D Metafile";

/* The string of each undo kind's text; 0 where the kind has none. */
const UINT kUndoStrings[19] = {40023, 40017, 40018, 40019, 40020, 40021, 0,     40022, 40023, 40024,
                               40025, 40026, 40027, 40028, 40029, 40030, 40031, 40032, 40033};

bool iClipboard_Register(TVgWinViewer *viewer) {
    // Windows gives the same number for the same name throughout a session, so separate processes
    // can exchange models. Zero means failure, and the next call tries again.
    if (!viewer->clipboardFormat) viewer->clipboardFormat = RegisterClipboardFormatA(kClipboardFormatName);
    return viewer->clipboardFormat != 0;
}

bool iMenu_Append(HMENU menu, UINT id, UINT string, bool grayed) {
    char text[256];
    LoadStringA(pvLibrary_Module(), string, text, 255);
    return AppendMenuA(menu, MF_STRING | (grayed ? MF_GRAYED : 0), id, text) != FALSE;
}

}  // namespace

bool pvUndo_GetString(TVgWinViewer *viewer, char *buffer, uint32_t size, uint32_t *length) {
    if (!(viewer->state & kVgViewerStateCanUndo)) return false;
    // The kind is checked against the table before it is used as an index. Kind 6 has no string
    // and fails like a kind outside the table.
    if (viewer->undoKind >= sizeof kUndoStrings / sizeof kUndoStrings[0] || !kUndoStrings[viewer->undoKind])
        return false;
    char text[256];
    int characters = LoadStringA(pvLibrary_Module(), kUndoStrings[viewer->undoKind], text, sizeof text);
    *length = (uint32_t)characters + 1;
    // Without a buffer the call only reports the room needed, including the NUL: 10 for a text of
    // 9 characters.
    if (!buffer) return true;
    /* A short buffer gets what fits and always ends in a NUL, so a caller
     * never reads past it. */
    if (size >= *length) {
        memcpy(buffer, text, *length);
    } else if (size > 0) {
        // A size of 5 gets the first four characters and the NUL.
        memcpy(buffer, text, size - 1);
        buffer[size - 1] = '\0';
    }
    return size == *length;
}

void pvEdit_ContextMenu(TVgWinViewer *viewer, int32_t x, int32_t y) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    bool empty = !(viewer->state & kVgViewerStateHasModel);
    // The menu is shown only if all four items could be appended. The coordinates are screen
    // coordinates, and the choice reaches the viewer window as a WM_COMMAND message.
    if (iMenu_Append(menu, kVgViewerCmdCut, 40034, empty) && iMenu_Append(menu, kVgViewerCmdCopy, 40035, empty) &&
        iMenu_Append(menu, kVgViewerCmdPaste, 40036, !pvClipboard_CanPaste(viewer)) &&
        iMenu_Append(menu, kVgViewerCmdClear, 40037, empty))
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, x, y, 0, viewer->window, NULL);
    DestroyMenu(menu);
}

void pvEdit_InitMenu(TVgWinViewer *viewer, HMENU menu) {
    // GetMenuState returns this value when the item does not exist, so menus without the Paste
    // command are left alone.
    if (GetMenuState(menu, kVgViewerCmdPaste, MF_BYCOMMAND) == 0xFFFFFFFFu) return;
    UINT model = (viewer->state & kVgViewerStateHasModel) ? MF_ENABLED : MF_GRAYED;
    const UINT needModel[] = {kVgViewerCmdCut, kVgViewerCmdCopy, kVgViewerCmdClear};
    for (UINT id : needModel) EnableMenuItem(menu, id, MF_BYCOMMAND | model);
    EnableMenuItem(menu, kVgViewerCmdPaste, MF_BYCOMMAND | (pvClipboard_CanPaste(viewer) ? MF_ENABLED : MF_GRAYED));
}

bool pvClipboard_HasFormat(UINT format) {
    if (!OpenClipboard(NULL)) return false;
    int count = CountClipboardFormats();
    UINT found = EnumClipboardFormats(0);
    --count;
    while (found != format && count > 0 && found != 0) {
        found = EnumClipboardFormats(found);
        --count;
    }
    CloseClipboard();
    return found == format;
}

bool pvClipboard_CanPaste(TVgWinViewer *viewer) {
    return iClipboard_Register(viewer) && pvClipboard_HasFormat(viewer->clipboardFormat);
}

TVgViewerScene *pvClipboard_ReadModel(TVgWinViewer *viewer) {
    // Opening the clipboard is the last test, so a failure here leaves nothing to close.
    if (!iClipboard_Register(viewer) || !viewer->scene || !OpenClipboard(viewer->window)) return NULL;
    HGLOBAL data = (HGLOBAL)GetClipboardData(viewer->clipboardFormat);
    const unsigned char *bytes = data ? static_cast<const unsigned char *>(GlobalLock(data)) : NULL;
    if (!bytes) {
        CloseClipboard();
        return NULL;
    }
    // The block can be larger than the size its writer asked for, so the storage may end in extra
    // bytes.
    size_t size = GlobalSize(data);
    // The storage takes a 32-bit size; a larger block is refused because the cast would cut its
    // length.
    TVgObject storage = size <= UINT32_MAX ? VgMemoryStorage_New(bytes, (uint32_t)size) : NULL;
    GlobalUnlock(data);
    CloseClipboard();
    if (!storage) return NULL;
    // The state bit is set only while the scene is being read, and is cleared whether or not that
    // succeeds.
    viewer->state |= kVgViewerStateReading;
    TVgViewerScene *read = pvFile_ReadStorage(storage, viewer->scene);
    viewer->state &= ~(uint32_t)kVgViewerStateReading;
    VgObject_Dispose(storage);
    return read;
}

bool pvClipboard_WriteModel(TVgWinViewer *viewer) {
    if (!iClipboard_Register(viewer) || !viewer->scene) return false;
    TVgObject storage = pvFile_WriteToMemory(viewer->scene, kVgFileModeNormal);
    if (!storage) return false;
    uint32_t size = 0;
    HGLOBAL memory = NULL;
    bool opened = false, done = false;
    // Each break leads to the shared cleanup below. The global block is filled before the
    // clipboard is opened and emptied, so a failure up to then keeps the old contents.
    do {
        if (VgStorage_GetSize(storage, &size) != kVgSuccess) break;
        if (!(memory = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, size))) break;
        unsigned char *bytes = static_cast<unsigned char *>(GlobalLock(memory));
        uint32_t copied = 0;
        bool copiedAll = bytes && VgStorage_GetData(storage, 0, size, bytes, &copied) == kVgSuccess;
        if (bytes) GlobalUnlock(memory);
        pvObject_Release(&storage);
        if (!copiedAll) break;
        if (!(opened = OpenClipboard(viewer->window) != FALSE)) break;
        // Once SetClipboardData succeeds the system owns the block, which is why the successful
        // path returns before GlobalFree.
        if (!EmptyClipboard() || !SetClipboardData(viewer->clipboardFormat, memory)) break;
        CloseClipboard();
        done = true;
    } while (false);
    if (done) return true;
    if (opened) CloseClipboard();
    pvObject_Release(&storage);
    if (memory) GlobalFree(memory);
    return false;
}

bool pvClipboard_Copy(TVgWinViewer *viewer) { return pvClipboard_WriteModel(viewer); }

/* ---- Exported edit operations ---- */

TVgStatus VgWinViewerCut(TVgWinViewer *viewer) {
    TVgViewerHold hold(viewer);
    return viewer && pvViewer_Cut(viewer) ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerCopy(TVgWinViewer *viewer) { return viewer && pvViewer_Copy(viewer) ? kVgSuccess : kVgFailure; }

TVgStatus VgWinViewerPaste(TVgWinViewer *viewer) {
    TVgViewerHold hold(viewer);
    return viewer && pvViewer_Paste(viewer) ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerClear(TVgWinViewer *viewer) {
    TVgViewerHold hold(viewer);
    return viewer && pvViewer_Clear(viewer) ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerUndo(TVgWinViewer *viewer) {
    TVgViewerHold hold(viewer);
    return viewer && pvViewer_Undo(viewer) ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerGetUndoString(TVgWinViewer *viewer, char *buffer, uint32_t bufferSize, uint32_t *textSize) {
    if (!viewer || !textSize) return kVgFailure;
    return pvUndo_GetString(viewer, buffer, bufferSize, textSize) ? kVgSuccess : kVgFailure;
}
