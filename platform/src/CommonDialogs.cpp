/*
 * Message boxes and the common dialogs: the checks of their records, the
 * filter list, the default extension, the prompts a file dialog raises, the
 * windows painted before any of them comes up, and who answers: the
 * display when one is open, else the responder a test installs.
 */
#include "CommDlg.h"
#include "DisplayBackend.h"
#include "GdiObjects.h"
#include "Kernel.h"
#include "Wildcard.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns each message box, file dialog or colour dialog call into a single question with a single
// answer. The dialog calls check the caller's record first, and all of them then let ZpiPaint_Due
// run and go to the display backend or, without one, build a ZpDialogRequest for the responder.
// The answer starts out with a default, so a responder that changes nothing, or none at all, still
// gives a defined result. A file name is then completed, checked and perhaps questioned through
// MessageBoxA, which takes the same route, before it reaches the record. The responder, its
// context and the last dialog error are globals shared by all these calls.
TZpDialogResponder gResponder;
void *gResponderContext;
DWORD gExtendedError;

/* The first button of a box's type is its default answer. */
INT_PTR iBox_Default(UINT type) {
    // The low four bits hold the button set; icon and default-button flags lie above them.
    // MB_YESNO | MB_DEFBUTTON2 is 0x104: the mask leaves 4, which is MB_YESNO, and the flag then
    // picks IDNO.
    switch (type & 0xF) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return (type & MB_DEFBUTTON2) ? IDNO : IDYES;
        case MB_OKCANCEL: return (type & MB_DEFBUTTON2) ? IDCANCEL : IDOK;
        default: return IDOK;
    }
}

void iRespond(const ZpDialogRequest &request, ZpDialogAnswer &answer) {
    if (gResponder) gResponder(&request, &answer, gResponderContext);
}

/* The pairs of a filter list, up to the first empty string. */
void iFilters_Parse(LPCSTR filter, ZpDialogRequest &request) {
    request.filterCount = 0;
    // "Text\0*.txt\0All\0*.*\0\0" gives two pairs, and the empty string after them stops the loop.
    // The request keeps pointers into the caller's list, so that list must outlive the request.
    for (LPCSTR at = filter; at && *at && request.filterCount < ZpRequest_MaxFilters;) {
        LPCSTR name = at;
        LPCSTR patterns = name + strlen(name) + 1;
        // A name with no patterns after it ends the list and is not counted.
        if (!*patterns) break;
        request.filterName[request.filterCount] = name;
        request.filterPatterns[request.filterCount++] = patterns;
        at = patterns + strlen(patterns) + 1;
    }
}

bool iPath_Exists(const std::string &path, bool directory) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && (!directory || S_ISDIR(info.st_mode));
}

/* The answer made a full path with the default extension. */
std::string iFile_Complete(LPCSTR typed, LPCSTR defaultExtension) {
    // With "txt" as default extension and /home/u as current directory, "notes" becomes
    // "/home/u/notes.txt". If getcwd fails, the name stays relative.
    std::string path = typed ? typed : "";
    if (!path.empty() && path[0] != '/') {
        char here[PATH_MAX];
        if (getcwd(here, sizeof here)) path = std::string(here) + "/" + path;
    }
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The dot is looked for in the last component alone, so a folder such as "/a.b/notes" does not
    // keep the extension from being added.
    if (defaultExtension && *defaultExtension && !name.empty() && name.find('.') == std::string::npos)
        path += std::string(".") + defaultExtension;
    return path;
}

std::string iFile_Folder(const std::string &path) {
    // "/a/b.txt" gives "/a"; "/b.txt" gives "/" and not an empty string, which stat would refuse.
    size_t slash = path.rfind('/');
    return slash == 0 ? "/" : slash == std::string::npos ? "." : path.substr(0, slash);
}

/* Puts the chosen path into the record. */
BOOL iFile_Deliver(LPOPENFILENAMEA record, const std::string &path) {
    // The terminating zero counts too: a path of 20 characters needs nMaxFile of 21. When it is
    // short, the first two bytes of the buffer receive the needed size as a WORD instead of text,
    // capped at 0xFFFF.
    if (path.size() + 1 > record->nMaxFile) {
        if (record->nMaxFile >= 2) {
            WORD needed = path.size() + 1 > 0xFFFF ? 0xFFFF : (WORD)(path.size() + 1);
            memcpy(record->lpstrFile, &needed, sizeof needed);
        }
        gExtendedError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    memcpy(record->lpstrFile, path.c_str(), path.size() + 1);
    size_t slash = path.rfind('/');
    // For "/tmp/a.txt" the slash is at 4, so the name starts at 5; the dot at 6 puts the extension
    // at 7. A dot in a folder, or one that begins the name as in ".profile", is not after the
    // offset and gives extension 0.
    size_t offset = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    record->nFileOffset = (WORD)(offset > 0xFFFF ? 0 : offset);
    record->nFileExtension = (WORD)(dot != std::string::npos && dot > offset && dot + 1 <= 0xFFFF ? dot + 1 : 0);
    if (record->lpstrFileTitle && record->nMaxFileTitle)
        snprintf(record->lpstrFileTitle, record->nMaxFileTitle, "%s", path.c_str() + offset);
    return TRUE;
}

BOOL iFile_Dialog(LPOPENFILENAMEA record, bool save) {
    // Cleared first, so that a cancelled dialog, which also returns FALSE, can be told from a
    // failed one by its error of 0.
    gExtendedError = 0;
    if (!record || record->lStructSize != sizeof(OPENFILENAMEA)) {
        gExtendedError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!record->lpstrFile || record->nMaxFile == 0) {
        gExtendedError = CDERR_INITIALIZATION;
        return FALSE;
    }
    ZpiPaint_Due();
    if (const ZpDisplayBackend *display = ZpiDisplay()) {
        DWORD error = 0;
        // The backend works on the record itself; the completion and the prompts below apply to
        // responder answers alone.
        BOOL chosen = display->FileDialog(record, save ? TRUE : FALSE, &error);
        gExtendedError = chosen ? 0 : error;
        return chosen;
    }
    ZpDialogRequest request{};
    request.kind = save ? ZpRequest_SaveFile : ZpRequest_OpenFile;
    request.owner = record->hwndOwner;
    request.file = record;
    iFilters_Parse(record->lpstrFilter, request);
    /* The dialog stays up while the name typed cannot be taken; a user
     * who keeps typing such names gives up after a while. */
    for (int attempt = 0; attempt < 8; ++attempt) {
        // A fresh answer for each attempt keeps the previous name from being taken again. Its
        // IDCANCEL means that without a responder the dialog counts as cancelled.
        ZpDialogAnswer answer{IDCANCEL, nullptr, 0, 0};
        iRespond(request, answer);
        if (answer.error) {
            gExtendedError = answer.error;
            return FALSE;
        }
        // Cancel, or OK with no name, leaves the error at 0.
        if (answer.button != IDOK || !answer.file || !*answer.file) return FALSE;
        std::string path = iFile_Complete(answer.file, record->lpstrDefExt);
        std::string folder = iFile_Folder(path);
        // The folder is tested before the file, so a name in a missing folder raises the path
        // message and not the file one.
        if ((record->Flags & OFN_PATHMUSTEXIST) && !iPath_Exists(folder, true)) {
            MessageBoxA(record->hwndOwner, (folder + "\nPath does not exist.\nCheck the path and try again.").c_str(),
                        save ? "Save As" : "Open", MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        if (!save && (record->Flags & OFN_FILEMUSTEXIST) && !iPath_Exists(path, false)) {
            MessageBoxA(record->hwndOwner, (path + "\nFile not found.\nCheck the file name and try again.").c_str(),
                        "Open", MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        // The question is itself a request to the responder. Its default is IDYES, so a responder
        // that leaves message boxes alone agrees to the replacement; any other answer asks for a
        // name again.
        if (save && (record->Flags & OFN_OVERWRITEPROMPT) && iPath_Exists(path, false) &&
            MessageBoxA(record->hwndOwner, (path + " already exists.\nDo you want to replace it?").c_str(),
                        "Confirm Save As", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            continue;
        return iFile_Deliver(record, path);
    }
    return FALSE;
}

}  // namespace

extern "C" {

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // An owner that is no longer a window is dropped, and the box still comes up.
    if (owner && !IsWindow(owner)) owner = nullptr;
    ZpiPaint_Due();
    if (const ZpDisplayBackend *display = ZpiDisplay())
        return display->MessageBox(owner, text ? text : "", caption ? caption : "Error", type);
    ZpDialogRequest request{};
    request.kind = ZpRequest_MessageBox;
    request.owner = owner;
    request.text = text ? text : "";
    request.caption = caption ? caption : "Error";
    request.type = type;
    ZpDialogAnswer answer{iBox_Default(type), nullptr, 0, 0};
    iRespond(request, answer);
    return (int)answer.button;
}

BOOL GetOpenFileNameA(LPOPENFILENAMEA record) { return iFile_Dialog(record, false); }

BOOL GetSaveFileNameA(LPOPENFILENAMEA record) { return iFile_Dialog(record, true); }

BOOL ChooseColorA(LPCHOOSECOLORA record) {
    gExtendedError = 0;
    if (!record || record->lStructSize != sizeof(CHOOSECOLORA)) {
        gExtendedError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!record->lpCustColors) {
        gExtendedError = CDERR_INITIALIZATION;
        return FALSE;
    }
    // Without CC_RGBINIT the caller's rgbResult is not a starting colour, so the dialog begins at
    // black.
    if (!(record->Flags & CC_RGBINIT)) record->rgbResult = 0;
    ZpiPaint_Due();
    if (const ZpDisplayBackend *display = ZpiDisplay()) {
        DWORD error = 0;
        BOOL chosen = display->ChooseColor(record, &error);
        gExtendedError = chosen ? 0 : error;
        return chosen;
    }
    ZpDialogRequest request{};
    request.kind = ZpRequest_ChooseColor;
    request.owner = record->hwndOwner;
    request.color = record;
    // The answer starts with the record's colour: a responder that sets just IDOK accepts the
    // starting colour.
    ZpDialogAnswer answer{IDCANCEL, nullptr, record->rgbResult, 0};
    iRespond(request, answer);
    if (answer.error) {
        gExtendedError = answer.error;
        return FALSE;
    }
    if (answer.button != IDOK) return FALSE;
    // Keeps the three colour bytes of the COLORREF and clears the top one.
    record->rgbResult = answer.color & 0xFFFFFF;
    return TRUE;
}

// The value stands until the next file or colour dialog starts; MessageBoxA leaves it as it is.
DWORD CommDlgExtendedError(void) { return gExtendedError; }

// A null responder removes the installed one, and the defaults answer again. The context is handed
// back untouched at each request.
void ZpDialog_SetResponder(TZpDialogResponder responder, void *context) {
    gResponder = responder;
    gResponderContext = context;
}

// Tries the patterns between semicolons in turn and stops at the first match. In "*.txt; *.doc"
// the first ends at 5, the second starts at 6 and loses its leading space; start then becomes 13,
// past the size of 12, and the loop ends.
BOOL ZpDialog_PatternMatches(LPCSTR patterns, LPCSTR name) {
    if (!patterns || !name) return FALSE;
    std::string list = patterns;
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string pattern = list.substr(start, end - start);
        while (!pattern.empty() && pattern.front() == ' ') pattern.erase(0, 1);
        /* "*.*" is every name, with an extension or without. */
        if (pattern == "*.*" || pattern == "*") return TRUE;
        if (!pattern.empty() && ZpiWildcard_Match(pattern.c_str(), name)) return TRUE;
        start = end + 1;
    }
    return FALSE;
}

}  // extern "C"

// Gives code outside this file the same responder; DialogBoxParamA asks it when no display is
// open.
void ZpiDialog_Respond(const ZpDialogRequest &request, ZpDialogAnswer &answer) { iRespond(request, answer); }
