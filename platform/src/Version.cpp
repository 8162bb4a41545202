/*
 * Version records of modules, found by the module's real path, and the
 * self-contained blocks readers query: a header, the fixed file info, the
 * translation, then each text under its full key.
 */
#include "Kernel.h"
#include "Version.h"

#include <dlfcn.h>
#include <limits.h>
#include <new>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace {

struct Record {
    char path[PATH_MAX];
    // Holds the caller's pointer, not a copy, so the resource and its strings must stay alive
    // until the record is replaced or removed.
    const ZpVersionResource *info;
    Record *next;
};
Record *gRecords;

enum : DWORD { kBlockMagic = 0x5A505649u /* ZPVI */ };

/* The block's head; texts follow as key NUL value NUL pairs. */
struct BlockHead {
    DWORD magic;
    DWORD size;
    VS_FIXEDFILEINFO fixed;
    WORD translation[2];
    DWORD textCount;
};

// Resolves links and relative parts, so different spellings of one file compare equal. The file
// must exist, and real needs room for PATH_MAX bytes; a null or empty name fails.
bool iPath_Real(const char *name, char *real) {
    if (name && *name && realpath(name, real)) return true;
    return false;
}

/* The real path of the module holding the address. */
bool iModule_Path(const void *address, char *real) {
    Dl_info info;
    if (!dladdr(address, &info) || !info.dli_fname) return false;
    if (iPath_Real(info.dli_fname, real)) return true;
    // dladdr may report the main program by the name it was started with, which need not resolve
    // from the current directory; the kernel's own link to the running executable stands in then.
    ssize_t n = readlink("/proc/self/exe", real, PATH_MAX - 1);
    if (n < 0) return false;
    // readlink adds no terminator, which is why it was given one byte less than the buffer holds.
    real[n] = '\0';
    return true;
}

const ZpVersionResource *iRecord_Find(LPCSTR fileName) {
    char real[PATH_MAX];
    if (!iPath_Real(fileName, real)) return nullptr;
    for (Record *r = gRecords; r; r = r->next)
        if (strcmp(r->path, real) == 0) return r->info;
    return nullptr;
}

// Builds the whole block anew on each call. The size query and the later fill therefore agree as
// long as the registered info is unchanged between the two.
std::vector<char> iBlock_Make(const ZpVersionResource &info) {
    BlockHead head{};
    head.magic = kBlockMagic;
    head.fixed.dwSignature = 0xFEEF04BD;
    head.fixed.dwStrucVersion = 0x00010000;
    head.fixed.dwFileVersionMS = info.fileVersionMS;
    head.fixed.dwFileVersionLS = info.fileVersionLS;
    head.fixed.dwProductVersionMS = info.productVersionMS;
    head.fixed.dwProductVersionLS = info.productVersionLS;
    head.fixed.dwFileFlagsMask = 0x3F;
    head.fixed.dwFileOS = 0x40004;
    head.fixed.dwFileType = 1;
    const char *language = info.language ? info.language : "040904e4";
    // The language text is read as one hex number and split into words: "040904e4" gives 0x0409 as
    // the language and 0x04E4 as the code page.
    unsigned long code = strtoul(language, nullptr, 16);
    head.translation[0] = (WORD)(code >> 16);
    head.translation[1] = (WORD)code;
    std::string texts;
    for (UINT i = 0; i < info.stringCount; ++i) {
        const ZpVersionString &text = info.strings[i];
        // A pair lacking its key or value is left out and not counted, so textCount matches what
        // is really stored.
        if (!text.key || !text.value) continue;
        texts += std::string("\\StringFileInfo\\") + language + "\\" + text.key;
        texts.push_back('\0');
        texts += text.value;
        texts.push_back('\0');
        ++head.textCount;
    }
    std::vector<char> block(sizeof head + texts.size());
    // The head is copied into the block after its size and text count are final; copying it sooner
    // would store zeros there.
    head.size = (DWORD)block.size();
    memcpy(block.data(), &head, sizeof head);
    memcpy(block.data() + sizeof head, texts.data(), texts.size());
    return block;
}

}  // namespace

extern "C" {

// Adds, replaces or removes the record of the module that holds the address. A null info removes
// it, and removing a record that does not exist still succeeds.
BOOL ZpModule_SetVersionInfo(const void *address, const ZpVersionResource *info) {
    char real[PATH_MAX];
    if (!address || !iModule_Path(address, real)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Walks the links rather than the records, so unlinking the first record needs no special
    // case.
    for (Record **p = &gRecords; *p; p = &(*p)->next) {
        if (strcmp((*p)->path, real) != 0) continue;
        if (info) {
            (*p)->info = info;
        } else {
            Record *gone = *p;
            *p = gone->next;
            delete gone;
        }
        return TRUE;
    }
    if (!info) return TRUE;
    Record *record = new (std::nothrow) Record{};
    if (!record) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    strcpy(record->path, real);
    record->info = info;
    record->next = gRecords;
    gRecords = record;
    return TRUE;
}

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) {
    if (handle) *handle = 0;
    const ZpVersionResource *info = iRecord_Find(fileName);
    if (!info) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    return (DWORD)iBlock_Make(*info).size();
}

BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD size, LPVOID data) {
    const ZpVersionResource *info = iRecord_Find(fileName);
    if (!info) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<char> block = iBlock_Make(*info);
    // A larger buffer is fine; a smaller one gets nothing written.
    if (size < block.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(data, block.data(), block.size());
    return TRUE;
}

// Hands out pointers into the caller's block, so they last as long as that block. The length is in
// bytes, and for a text it includes the final NUL: "1.0" reports 4.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID *value, UINT *length) {
    if (!block || !subBlock || !value || !length) return FALSE;
    BlockHead head;
    // Reading a copy of the head puts no alignment demand on the caller's buffer.
    memcpy(&head, block, sizeof head);
    if (head.magic != kBlockMagic || head.size < sizeof head) return FALSE;
    const char *bytes = static_cast<const char *>(block);
    if (strcmp(subBlock, "\\") == 0 || *subBlock == '\0') {
        *value = const_cast<char *>(bytes + offsetof(BlockHead, fixed));
        *length = sizeof(VS_FIXEDFILEINFO);
        return TRUE;
    }
    if (strcasecmp(subBlock, "\\VarFileInfo\\Translation") == 0) {
        *value = const_cast<char *>(bytes + offsetof(BlockHead, translation));
        *length = sizeof head.translation;
        return TRUE;
    }
    /* Keys and values never run past the block's end. */
    const char *at = bytes + sizeof head, *end = bytes + head.size;
    for (DWORD i = 0; i < head.textCount && at < end; ++i) {
        const char *key = at;
        const char *keyEnd = static_cast<const char *>(memchr(key, '\0', (size_t)(end - key)));
        if (!keyEnd) return FALSE;
        const char *text = keyEnd + 1;
        // A key whose NUL is the block's last byte has no value after it; the search then ends in
        // failure instead of reading on.
        const char *textEnd = text < end ? static_cast<const char *>(memchr(text, '\0', (size_t)(end - text))) : nullptr;
        if (!textEnd) return FALSE;
        if (strcasecmp(key, subBlock) == 0) {
            *value = const_cast<char *>(text);
            *length = (UINT)(textEnd - text + 1);
            return TRUE;
        }
        at = textEnd + 1;
    }
    return FALSE;
}

}  // extern "C"
