/*
 * The in-memory registry: a table of keys by root and lower-case path, each
 * with its values, and the handles of opened keys.
 */
#include "Registry.h"

#include <ctype.h>
#include <map>
#include <new>
#include <string>
#include <vector>

// Keeps registry keys and their values in one map for the process and answers open, query and
// close calls from it. An opened key is a ZpKey on the gOpenKeys list; it holds a root and a path,
// not a pointer into the map, so a query resolves the handle first and then looks the map up
// again. Root handles stand for themselves and never join the list. Keys are made by
// ZpRegistry_CreateKey and ZpRegistry_SetValue; RegOpenKeyA only finds them.
struct ZpKey {
    uintptr_t root;
    std::string path; /* lower case, no leading or trailing backslash */
    ZpKey *next;
};

namespace {

struct ZpValue {
    DWORD type;
    std::vector<BYTE> bytes;
};

using ZpValues = std::map<std::string, ZpValue>;

// The map is built on the first call, so code that runs during static initialisation can already
// use it.
std::map<std::pair<uintptr_t, std::string>, ZpValues> &iRegistry_Keys() {
    static std::map<std::pair<uintptr_t, std::string>, ZpValues> keys;
    return keys;
}

ZpKey *gOpenKeys;

bool iKey_IsRoot(HKEY key) { return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE; }

// Compares addresses and never reads through the handle, so a closed or foreign one gives null.
ZpKey *iKey_FindOpen(HKEY key) {
    for (ZpKey *open = gOpenKeys; open; open = open->next)
        if (open == key) return open;
    return nullptr;
}

std::string iName_Lower(const char *name) {
    std::string lower;
    // Without the cast to unsigned char, bytes above 0x7F could reach tolower as negative numbers,
    // for which it is undefined.
    for (const char *c = name ? name : ""; *c; ++c) lower += (char)tolower((unsigned char)*c);
    return lower;
}

/* Joins a key path and a sub-key, dropping empty pieces, so that "a\\b\\",
 * "\\a\\b" and "a\\b" name one key. */
std::string iPath_Join(const std::string &base, const char *subKey) {
    std::string path = base;
    std::string piece;
    // The added backslash ends the last piece, so the loop needs no extra step after it.
    std::string rest = iName_Lower(subKey) + "\\";
    for (char c : rest) {
        if (c != '\\') {
            piece += c;
            continue;
        }
        // With base "a" and sub-key "\B\\C" the path grows from "a" to "a\b" to "a\b\c".
        if (!piece.empty()) path += (path.empty() ? "" : "\\") + piece;
        piece.clear();
    }
    return path;
}

/* Where a handle points: its root and path; false for a handle that is
 * neither a root nor open. */
bool iKey_Resolve(HKEY key, uintptr_t *root, std::string *path) {
    if (iKey_IsRoot(key)) {
        *root = (uintptr_t)key;
        path->clear();
        return true;
    }
    ZpKey *open = iKey_FindOpen(key);
    if (!open) return false;
    *root = open->root;
    *path = open->path;
    return true;
}

// Makes a key and its ancestors: "a\b" inserts "a" and then "a\b". Indexing the map adds what is
// absent and leaves a key that exists with its values.
void iRegistry_Make(uintptr_t root, const std::string &path) {
    for (size_t at = 0; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '\\') iRegistry_Keys()[{root, path.substr(0, at)}];
    }
}

}  // namespace

extern "C" {

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    uintptr_t root;
    std::string base;
    if (!iKey_Resolve(key, &root, &base)) return ERROR_INVALID_HANDLE;
    std::string path = iPath_Join(base, subKey);
    // An empty path skips the lookup, because a root counts as present even when nothing was
    // stored under it.
    if (!path.empty() && !iRegistry_Keys().count({root, path})) return ERROR_FILE_NOT_FOUND;
    if (path.empty() && iKey_IsRoot(key)) {
        *result = key;
        return ERROR_SUCCESS;
    }
    ZpKey *open = new (std::nothrow) ZpKey{root, path, gOpenKeys};
    if (!open) return ERROR_NOT_ENOUGH_MEMORY;
    gOpenKeys = open;
    *result = open;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, BYTE *data, LPDWORD dataSize) {
    (void)reserved;
    uintptr_t root;
    std::string path;
    if (!iKey_Resolve(key, &root, &path)) return ERROR_INVALID_HANDLE;
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    auto found = iRegistry_Keys().find({root, path});
    if (found == iRegistry_Keys().end()) return ERROR_FILE_NOT_FOUND;
    auto value = found->second.find(iName_Lower(valueName));
    if (value == found->second.end()) return ERROR_FILE_NOT_FOUND;
    const DWORD size = (DWORD)value->second.bytes.size();
    if (type) *type = value->second.type;
    // Null data asks for the size and type alone, so a caller can allocate and then call again.
    if (!data) {
        if (dataSize) *dataSize = size;
        return ERROR_SUCCESS;
    }
    if (*dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    for (DWORD i = 0; i < size; ++i) data[i] = value->second.bytes[i];
    *dataSize = size;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    if (iKey_IsRoot(key)) return ERROR_SUCCESS;
    // p points at the link that leads to the current key, so the head and a later key are unlinked
    // by the same code.
    for (ZpKey **p = &gOpenKeys; *p; p = &(*p)->next) {
        if (*p == key) {
            *p = key->next;
            delete key;
            return ERROR_SUCCESS;
        }
    }
    return ERROR_INVALID_HANDLE;
}

BOOL ZpRegistry_CreateKey(HKEY root, LPCSTR subKey) {
    if (!iKey_IsRoot(root)) return FALSE;
    iRegistry_Make((uintptr_t)root, iPath_Join("", subKey));
    return TRUE;
}

BOOL ZpRegistry_SetValue(HKEY root, LPCSTR subKey, LPCSTR valueName, DWORD type, const void *data, DWORD size) {
    if (!iKey_IsRoot(root) || (size && !data)) return FALSE;
    std::string path = iPath_Join("", subKey);
    iRegistry_Make((uintptr_t)root, path);
    const BYTE *bytes = static_cast<const BYTE *>(data);
    iRegistry_Keys()[{(uintptr_t)root, path}][iName_Lower(valueName)] =
        ZpValue{type, std::vector<BYTE>(bytes, bytes + size)};
    return TRUE;
}

// Handles stay open, but a query through them gives ERROR_FILE_NOT_FOUND until their key is made
// again.
void ZpRegistry_Clear(void) { iRegistry_Keys().clear(); }

DWORD ZpRegistry_OpenKeyCount(void) {
    DWORD count = 0;
    for (ZpKey *open = gOpenKeys; open; open = open->next) ++count;
    return count;
}

}  // extern "C"
