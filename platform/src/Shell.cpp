/*
 * Shell services: the drop handles of files dropped on a window, UTF-8 to
 * UTF-16 conversion, the COM initialisation count, and the shell link
 * object over symbolic links.
 */
#include "Kernel.h"
#include "Shell.h"

#include <limits.h>
#include <new>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// Keeps dropped file names behind drop handles, converts between UTF-8 and UTF-16, counts COM
// initialisation per thread, and offers a shell link object that reads and writes symbolic links.
// ZpDrop_New puts a drop on the gDrops list, DragQueryFileA reads it and DragFinish unlinks and
// frees it. CoCreateInstance needs an earlier CoInitialize on the same thread; it makes a
// ZpShellLink whose two interface tables lead to functions sharing one target path and one
// reference count. Loading or SetPath fills the target, which GetPath, Resolve and Save then use.
struct ZpDrop {
    char **files;
    UINT count;
    ZpDrop *next;
};

extern "C" {
const CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IShellLinkA = {0x000214EE, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
}

namespace {

ZpDrop *gDrops;
// Each thread has its own count, so initialising one thread does not let another create objects.
thread_local int gComCount;
DWORD gLinkCount;

// The count must cover only names that were really copied, and the drop must already be off the
// gDrops list or never have joined it.
void iDrop_Free(ZpDrop *drop) {
    for (UINT i = 0; i < drop->count; ++i) free(drop->files[i]);
    delete[] drop->files;
    delete drop;
}

// Ids are compared by content, so a caller may pass its own copy of one; null equals nothing.
bool iGuid_Equal(REFIID a, REFIID b) { return a && b && memcmp(a, b, sizeof(GUID)) == 0; }

/* One object answers both interfaces; each interface is a record whose
 * table comes first, so either pointer leads back to the object. */
struct ZpShellLink {
    // This must stay the first member, because iLink_From casts an IShellLinkA pointer straight to
    // the object. The persist member may move, as its offset is subtracted.
    IShellLinkA link;
    IPersistFile persist;
    ULONG refs;
    char linkPath[PATH_MAX]; /* the shortcut, once loaded */
    char target[PATH_MAX]; /* where it points */
};

ZpShellLink *iLink_From(IShellLinkA *self) { return reinterpret_cast<ZpShellLink *>(self); }
ZpShellLink *iLink_From(IPersistFile *self) {
    return reinterpret_cast<ZpShellLink *>(reinterpret_cast<char *>(self) - offsetof(ZpShellLink, persist));
}

HRESULT iLink_Query(ZpShellLink *link, REFIID iid, void **object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    // IUnknown gives the same address whichever interface is asked, which is how COM callers tell
    // whether two pointers are one object.
    if (iGuid_Equal(iid, &IID_IUnknown) || iGuid_Equal(iid, &IID_IShellLinkA))
        *object = &link->link;
    else if (iGuid_Equal(iid, &IID_IPersistFile))
        *object = &link->persist;
    else
        return E_NOINTERFACE;
    // Each pointer given out carries one reference, which its holder must release.
    link->refs++;
    return S_OK;
}

ULONG iLink_Release(ZpShellLink *link) {
    // The count is kept in a local because the object may be gone by the time it is returned.
    ULONG refs = --link->refs;
    if (refs == 0) {
        delete link;
        --gLinkCount;
    }
    return refs;
}

/* UTF-16 back to UTF-8, for the file names the link interfaces take. */
bool iWide_ToUtf8(LPCWSTR wide, char *text, size_t textMax) {
    size_t out = 0;
    for (; *wide; ++wide) {
        uint32_t c = *wide;
        // Looking at wide[1] stays inside the string: the current unit is not the terminator, so
        // the next one is at worst the terminator, which fails the test.
        if (c >= 0xD800 && c < 0xDC00 && wide[1] >= 0xDC00 && wide[1] < 0xE000) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which the last
            // branch below writes as F0 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[1] - 0xDC00);
            ++wide;
        }
        char bytes[4];
        size_t n;
        if (c < 0x80) {
            bytes[0] = (char)c;
            n = 1;
        } else if (c < 0x800) {
            // 0xE9 takes this branch and becomes C3 A9: the top bits go in the lead byte and the
            // low six in the next.
            bytes[0] = (char)(0xC0 | (c >> 6));
            bytes[1] = (char)(0x80 | (c & 0x3F));
            n = 2;
        } else if (c < 0x10000) {
            bytes[0] = (char)(0xE0 | (c >> 12));
            bytes[1] = (char)(0x80 | ((c >> 6) & 0x3F));
            bytes[2] = (char)(0x80 | (c & 0x3F));
            n = 3;
        } else {
            bytes[0] = (char)(0xF0 | (c >> 18));
            bytes[1] = (char)(0x80 | ((c >> 12) & 0x3F));
            bytes[2] = (char)(0x80 | ((c >> 6) & 0x3F));
            bytes[3] = (char)(0x80 | (c & 0x3F));
            n = 4;
        }
        // Using >= keeps a byte for the terminator. Text that does not fit is refused, not cut,
        // and the buffer is then left without a terminator.
        if (out + n >= textMax) return false;
        memcpy(text + out, bytes, n);
        out += n;
    }
    text[out] = '\0';
    return true;
}

HRESULT iShellLink_Query(IShellLinkA *self, REFIID iid, void **object) {
    return iLink_Query(iLink_From(self), iid, object);
}
ULONG iShellLink_AddRef(IShellLinkA *self) { return ++iLink_From(self)->refs; }
ULONG iShellLink_Release(IShellLinkA *self) { return iLink_Release(iLink_From(self)); }

HRESULT iShellLink_GetPath(IShellLinkA *self, LPSTR file, int fileMax, void *, DWORD) {
    ZpShellLink *link = iLink_From(self);
    if (!file || fileMax <= 0) return E_INVALIDARG;
    /* A target cut to the buffer would name another file: it is refused. */
    size_t length = strlen(link->target);
    if (length >= (size_t)fileMax) {
        file[0] = '\0';
        return E_NOT_SUFFICIENT_BUFFER;
    }
    memcpy(file, link->target, length + 1);
    // With no target set the caller gets an empty string and S_FALSE.
    return link->target[0] ? S_OK : S_FALSE;
}

HRESULT iShellLink_SetPath(IShellLinkA *self, LPCSTR file) {
    if (!file || strlen(file) >= PATH_MAX) return E_INVALIDARG;
    strcpy(iLink_From(self)->target, file);
    return S_OK;
}

/* A link resolves when its target is there. */
HRESULT iShellLink_Resolve(IShellLinkA *self, HWND, DWORD) {
    ZpShellLink *link = iLink_From(self);
    struct stat info;
    // stat follows links, so a target that is itself a link to something absent does not resolve.
    if (!link->target[0] || stat(link->target, &info) != 0) return E_FAIL;
    return S_OK;
}

HRESULT iPersist_Query(IPersistFile *self, REFIID iid, void **object) {
    return iLink_Query(iLink_From(self), iid, object);
}
ULONG iPersist_AddRef(IPersistFile *self) { return ++iLink_From(self)->refs; }
ULONG iPersist_Release(IPersistFile *self) { return iLink_Release(iLink_From(self)); }

HRESULT iPersist_Load(IPersistFile *self, LPCOLESTR fileName, DWORD) {
    ZpShellLink *link = iLink_From(self);
    char path[PATH_MAX];
    if (!fileName || !iWide_ToUtf8(fileName, path, sizeof path)) return E_INVALIDARG;
    char target[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for the one added below.
    ssize_t n = readlink(path, target, sizeof target - 1);
    if (n < 0) return E_FAIL;
    target[n] = '\0';
    /* A relative target is relative to the link's own directory. */
    if (target[0] != '/') {
        const char *slash = strrchr(path, '/');
        // The slash is counted in. For the link "/home/a/link" the directory is the first 8
        // characters, and the target "../b" becomes "/home/a/../b". A link path with no slash
        // leaves the target as it was read.
        size_t directory = slash ? (size_t)(slash - path) + 1 : 0;
        // Checked before either copy, so a joined path that is too long leaves the earlier target
        // whole.
        if (directory + (size_t)n >= sizeof link->target) return E_FAIL;
        memcpy(link->target, path, directory);
        memcpy(link->target + directory, target, (size_t)n + 1);
    } else {
        memcpy(link->target, target, (size_t)n + 1);
    }
    strcpy(link->linkPath, path);
    return S_OK;
}

HRESULT iPersist_Save(IPersistFile *self, LPCOLESTR fileName, BOOL) {
    ZpShellLink *link = iLink_From(self);
    char path[PATH_MAX];
    if (!fileName || !iWide_ToUtf8(fileName, path, sizeof path) || !link->target[0]) return E_INVALIDARG;
    // symlink fails when the name exists, so an old entry goes first. The result is ignored
    // because usually there may be nothing to remove.
    unlink(path);
    return symlink(link->target, path) == 0 ? S_OK : E_FAIL;
}

// The entries are matched to the table's fields by position, so their order must follow the
// declaration.
const IShellLinkAVtbl kShellLinkTable = {iShellLink_Query,   iShellLink_AddRef,  iShellLink_Release,
                                         iShellLink_GetPath, iShellLink_SetPath, iShellLink_Resolve};
const IPersistFileVtbl kPersistTable = {iPersist_Query, iPersist_AddRef, iPersist_Release, iPersist_Load,
                                        iPersist_Save};

}  // namespace

extern "C" {

void DragAcceptFiles(HWND window, BOOL accept) {
    if (!IsWindow(window)) return;
    DWORD style = (DWORD)GetWindowLongA(window, GWL_EXSTYLE);
    // Only this one bit changes; the window's other extended styles are read and written back.
    style = accept ? (style | WS_EX_ACCEPTFILES) : (style & ~(DWORD)WS_EX_ACCEPTFILES);
    SetWindowLongA(window, GWL_EXSTYLE, (LONG)style);
}

HDROP ZpDrop_New(const char *const *files, UINT count) {
    ZpDrop *drop = new (std::nothrow) ZpDrop{};
    char **names = new (std::nothrow) char *[count ? count : 1]();
    // The two allocations are tested together; deleting the one that is null does nothing.
    if (!drop || !names) {
        delete drop;
        delete[] names;
        return nullptr;
    }
    drop->files = names;
    for (UINT i = 0; i < count; ++i) {
        if (!(names[i] = strdup(files[i] ? files[i] : ""))) {
            // Only names 0 to i - 1 exist when a copy fails, so the count is set to i for
            // iDrop_Free. The drop is not on the list yet.
            drop->count = i;
            iDrop_Free(drop);
            return nullptr;
        }
    }
    drop->count = count;
    drop->next = gDrops;
    gDrops = drop;
    return drop;
}

DWORD ZpDrop_Count(void) {
    DWORD count = 0;
    for (ZpDrop *d = gDrops; d; d = d->next) ++count;
    return count;
}

UINT DragQueryFileA(HDROP handle, UINT index, LPSTR file, UINT fileMax) {
    ZpDrop *drop = gDrops;
    while (drop && drop != handle) drop = drop->next;
    if (!drop) return 0;
    // This index asks for the number of files and must be tested before the range check, which
    // would refuse it.
    if (index == 0xFFFFFFFFu) return drop->count;
    if (index >= drop->count) return 0;
    size_t length = strlen(drop->files[index]);
    if (!file) return (UINT)length;
    // A size of 0 has to leave here, as fileMax - 1 below would wrap to a huge number.
    if (fileMax == 0) return 0;
    // A name of 10 characters with fileMax 5 gives 4 characters and a terminator, and the result
    // is 4.
    if (length > fileMax - 1) length = fileMax - 1;
    memcpy(file, drop->files[index], length);
    file[length] = '\0';
    return (UINT)length;
}

void DragFinish(HDROP handle) {
    for (ZpDrop **p = &gDrops; *p; p = &(*p)->next) {
        if (*p == handle) {
            *p = handle->next;
            iDrop_Free(handle);
            return;
        }
    }
}

// The code page and flags are ignored: the input is read as UTF-8 whatever the caller names.
int MultiByteToWideChar(UINT, DWORD, LPCSTR text, int length, LPWSTR wide, int wideMax) {
    if (!text || wideMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative length takes in the terminator, so "ab" gives 3 units; with a given length no
    // terminator is added.
    size_t bytes = length < 0 ? strlen(text) + 1 : (size_t)length;
    int written = 0;
    for (size_t i = 0; i < bytes;) {
        unsigned char c = (unsigned char)text[i];
        size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the input fails the whole call instead of reading past
        // it.
        if (i + n > bytes) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Indexed by sequence length, this keeps the lead byte's data bits. For E2 82 AC the code
        // goes from 0x2 to 0x82 to 0x20AC.
        static const uint32_t kLeadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        uint32_t code = c & kLeadMask[n];
        for (size_t k = 1; k < n; ++k) code = (code << 6) | ((unsigned char)text[i + k] & 0x3Fu);
        i += n;
        WCHAR units[2];
        int count = 1;
        if (code >= 0x10000) {
            // 0x1F600 becomes 0xF600, whose upper part 0x3D gives D83D and lower part 0x200 gives
            // DE00.
            code -= 0x10000;
            units[0] = (WCHAR)(0xD800 + (code >> 10));
            units[1] = (WCHAR)(0xDC00 + (code & 0x3FF));
            count = 2;
        } else {
            units[0] = (WCHAR)code;
        }
        // A wideMax of 0 only counts, and wide is not touched, so a caller can learn the size
        // first.
        if (wideMax > 0) {
            if (written + count > wideMax) {
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return 0;
            }
            memcpy(wide + written, units, sizeof(WCHAR) * (size_t)count);
        }
        written += count;
    }
    return written;
}

// The first call on a thread gives S_OK and nested ones S_FALSE; both raise the count and need
// their own CoUninitialize.
HRESULT CoInitialize(LPVOID) { return gComCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize(void) {
    if (gComCount > 0) --gComCount;
}

HRESULT CoCreateInstance(REFCLSID classId, void *outer, DWORD, REFIID iid, void **object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (gComCount == 0) return CO_E_NOTINITIALIZED;
    if (!iGuid_Equal(classId, &CLSID_ShellLink) || outer) return REGDB_E_CLASSNOTREG;
    ZpShellLink *link = new (std::nothrow) ZpShellLink{};
    if (!link) return E_OUTOFMEMORY;
    link->link.lpVtbl = &kShellLinkTable;
    link->persist.lpVtbl = &kPersistTable;
    ++gLinkCount;
    // The new object starts with no references and the query adds the first. If the interface is
    // unknown nobody holds the object, so it is deleted here directly.
    HRESULT answer = iLink_Query(link, iid, object);
    if (FAILED(answer)) {
        delete link;
        --gLinkCount;
    }
    return answer;
}

DWORD ZpShellLink_Count(void) { return gLinkCount; }

}  // extern "C"
