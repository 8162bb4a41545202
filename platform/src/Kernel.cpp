/*
 * The small kernel services: the last-error value, directory listing with
 * case-insensitive wildcards, path splitting and debugger output.
 */
#include "Kernel.h"
#include "Wildcard.h"

#include <algorithm>
#include <ctype.h>
#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Offers small system services on top of POSIX calls: an error value, directory searches, path
// handling, debug text and a tick count. A search reads and sorts all matching names when it
// opens, then hands them out one by one until FindClose frees it. The debug output and the tick
// count each look first for a replacement function that was installed, and fall back to stderr or
// the system clock. The error value is kept per thread, so a failure in one thread does not
// overwrite another's.
thread_local DWORD gLastError;
TZpDebugSink gDebugSink;
void *gDebugContext;

// One open search, whose address is the handle. The names are a snapshot, so files added later do
// not appear, and `next` is the index of the name to hand out next.
struct ZpSearch {
    std::string directory;
    std::vector<std::string> names;
    size_t next = 0;
};

void iSearch_Fill(const ZpSearch &search, const std::string &name, LPWIN32_FIND_DATAA data) {
    memset(data, 0, sizeof *data);
    snprintf(data->cFileName, sizeof data->cFileName, "%s", name.c_str());
    struct stat st;
    std::string full = search.directory + "/" + name;
    // A name whose file has vanished since the snapshot is still reported, with attributes and
    // size left at zero.
    if (stat(full.c_str(), &st) == 0) {
        data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        // The size is split into 32-bit halves: 5368709120 bytes (5 GiB) give a high part of 1 and
        // a low part of 1073741824.
        data->nFileSizeHigh = (DWORD)((uint64_t)st.st_size >> 32);
        data->nFileSizeLow = (DWORD)st.st_size;
    }
}

}  // namespace

bool ZpiWildcard_Match(const char *pattern, const char *name) {
    if (*pattern == '\0') return *name == '\0';
    if (*pattern == '*') {
        // The star is tried against every remaining tail, the empty one included. For "*.TXT" and
        // "a.txt" the tail "a.txt" fails at the dot, then ".txt" matches.
        for (const char *n = name;; ++n) {
            if (ZpiWildcard_Match(pattern + 1, n)) return true;
            if (*n == '\0') return false;
        }
    }
    if (*name == '\0') return false;
    // The casts matter because tolower is undefined for negative char values other than EOF.
    if (*pattern != '?' && tolower((unsigned char)*pattern) != tolower((unsigned char)*name)) return false;
    return ZpiWildcard_Match(pattern + 1, name + 1);
}

extern "C" {

DWORD GetLastError(void) { return gLastError; }
void SetLastError(DWORD error) { gLastError = error; }

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA findData) {
    if (!pattern || !findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const char *slash = strrchr(pattern, '/');
    auto *search = new ZpSearch;
    search->directory = slash ? std::string(pattern, slash == pattern ? 1 : slash - pattern) : ".";
    const char *namePattern = slash ? slash + 1 : pattern;
    DIR *dir = opendir(search->directory.c_str());
    if (!dir) {
        delete search;
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    while (struct dirent *entry = readdir(dir)) {
        if (ZpiWildcard_Match(namePattern, entry->d_name)) search->names.push_back(entry->d_name);
    }
    closedir(dir);
    if (search->names.empty()) {
        delete search;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // readdir promises no order, so sorting makes the results repeatable.
    std::sort(search->names.begin(), search->names.end());
    iSearch_Fill(*search, search->names[0], findData);
    search->next = 1;
    return search;
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA findData) {
    auto *search = static_cast<ZpSearch *>(handle);
    if (!search || handle == INVALID_HANDLE_VALUE || !findData) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (search->next >= search->names.size()) {
        // This error tells the normal end of a search from a bad handle. The search stays open and
        // must still be closed.
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    iSearch_Fill(*search, search->names[search->next++], findData);
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete static_cast<ZpSearch *>(handle);
    return TRUE;
}

// "/a/b.tar.gz" gives the directory "/a/", the name "b.tar" and the extension ".gz". The drive is
// left empty, and an output that is null is skipped.
void _splitpath(const char *path, char *drive, char *dir, char *fname, char *ext) {
    if (drive) drive[0] = '\0';
    if (!path) path = "";
    const char *slash = strrchr(path, '/');
    const char *name = slash ? slash + 1 : path;
    const char *dot = strrchr(name, '.');
    // Without a dot, the end of the name stands in for it, so the extension comes out empty and
    // the name whole.
    if (!dot) dot = name + strlen(name);
    auto put = [](char *out, size_t cap, const char *from, size_t n) {
        if (!out) return;
        // Parts too long for their buffer are cut, leaving room for the terminator.
        if (n >= cap) n = cap - 1;
        memcpy(out, from, n);
        out[n] = '\0';
    };
    put(dir, _MAX_DIR, path, name - path);
    put(fname, _MAX_FNAME, name, dot - name);
    put(ext, _MAX_EXT, dot, strlen(dot));
}

int _makepath_s(char *path, size_t size, const char *drive, const char *dir, const char *fname, const char *ext) {
    if (!path || size == 0) return -1;
    // Assembled apart from `path`, so nothing is written there until the whole length is known.
    std::string out;
    if (drive) out += drive;
    if (dir && *dir) {
        out += dir;
        if (out.back() != '/') out += '/';
    }
    if (fname) out += fname;
    if (ext && *ext) {
        if (*ext != '.') out += '.';
        out += ext;
    }
    // The terminator needs a place too: "a/b.txt" has 7 characters and needs a size of at least 8.
    // On failure the caller finds an empty string, not half a path.
    if (out.size() >= size) {
        path[0] = '\0';
        return -1;
    }
    memcpy(path, out.c_str(), out.size() + 1);
    return 0;
}

void OutputDebugStringA(LPCSTR text) {
    if (!text) return;
    if (gDebugSink) {
        gDebugSink(text, gDebugContext);
        return;
    }
    fputs(text, stderr);
    fflush(stderr);
}

void ZpDebugOutput_SetSink(TZpDebugSink sink, void *context) {
    gDebugSink = sink;
    gDebugContext = context;
}

}  // extern "C"

/* The millisecond tick count, which tests may take over to make time pass
 * as they need. */
#include <time.h>

namespace {
TZpTickSource gTickSource;
void *gTickContext;
}  // namespace

extern "C" {

DWORD GetTickCount(void) {
    if (gTickSource) return gTickSource(gTickContext);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole milliseconds, so 12 s and 345678901 ns give 12345. The 32-bit result wraps after about
    // 49.7 days, and unsigned differences stay right across one wrap.
    return (DWORD)((uint64_t)now.tv_sec * 1000u + (uint64_t)now.tv_nsec / 1000000u);
}

void ZpTime_SetTickSource(TZpTickSource source, void *context) {
    gTickSource = source;
    gTickContext = context;
}

}  // extern "C"
