/*
 * File handles over file descriptors. A handle is the layer's own record of
 * an open descriptor; the set of live records lets a stale or foreign handle
 * be refused with ERROR_INVALID_HANDLE instead of being read. Errors are
 * reported through GetLastError with the numbers the system expects.
 */
#include "FileIO.h"
#include "Kernel.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <new>
#include <unordered_set>

namespace {

enum : uint32_t { kFileMagic = 0x5A504649u, ERROR_GEN_FAILURE = 31 };

// The record's address is the HANDLE given to callers. It owns the descriptor from iHandle_New
// until CloseHandle, which closes the one and deletes the other.
struct ZpFileHandle {
    uint32_t magic;
    int fd;
    bool regular; /* a regular file: reads are short only at its end */
};

// Built on first use, so a file call made while other globals are still being constructed finds
// the set ready.
std::unordered_set<const void *> &iLiveHandles() {
    static std::unordered_set<const void *> live;
    return live;
}

// Test controls. The two Nth counters run down to the call that is to fail, with 0 meaning none
// planned; a gWriteSpace of 0xFFFFFFFF means no limit.
DWORD gFaultNth;
DWORD gFaultKind;
DWORD gTransferCount;
DWORD gWriteSpace = 0xFFFFFFFFu;
DWORD gMoveFaultNth;

// Pass errno straight after the failing call, before anything else can change it. Numbers without
// a case become ERROR_GEN_FAILURE.
DWORD iError_FromErrno(int error) {
    switch (error) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS: return ERROR_ACCESS_DENIED;
        case EBADF: return ERROR_INVALID_HANDLE;
        case EEXIST: return ERROR_FILE_EXISTS;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case ESPIPE: return ERROR_SEEK_ON_DEVICE;
        case EPIPE: return ERROR_BROKEN_PIPE;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        /* Too long a name is no missing file: the caller can say which. */
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        default: return ERROR_GEN_FAILURE;
    }
}

BOOL iFail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

/* A regular file that nobody may write is read-only, as the read-only
 * attribute makes a file: refused to every writer, the superuser too, whom
 * the file's mode does not stop by itself. */
bool iFile_IsReadOnly(const struct stat &info) { return S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0; }

// The set is asked before the pointer is followed, so the memory of a closed handle is not read.
// Null, INVALID_HANDLE_VALUE and unknown pointers all give NULL, which lets callers pass an
// optional handle straight in.
ZpFileHandle *iHandle(HANDLE handle) {
    if (handle == NULL || handle == INVALID_HANDLE_VALUE || iLiveHandles().count(handle) == 0) return NULL;
    ZpFileHandle *h = static_cast<ZpFileHandle *>(handle);
    return h->magic == kFileMagic ? h : NULL;
}

// Takes over the descriptor only on success; on NULL the caller still has to close it. If fstat
// fails, the descriptor is treated as not regular, so reads return after the first piece.
HANDLE iHandle_New(int fd) {
    struct stat st;
    ZpFileHandle *h = new (std::nothrow) ZpFileHandle{kFileMagic, fd, fstat(fd, &st) == 0 && S_ISREG(st.st_mode)};
    if (h == NULL) return NULL;
    // The insertion may allocate and throw. It is caught here so that the exception does not
    // travel out through the C functions.
    try {
        iLiveHandles().insert(h);
    } catch (const std::bad_alloc &) {
        delete h;
        return NULL;
    }
    return h;
}

/* Counts a transfer; answers the fault planned for it, or 0. */
DWORD iTransfer_Fault(void) {
    ++gTransferCount;
    // With gFaultNth at 3, two transfers pass while it drops to 1, the third brings it to 0 and
    // gets the fault, and later ones find 0 and pass. A plan therefore fires once.
    if (gFaultNth == 0 || --gFaultNth != 0) return 0;
    return gFaultKind;
}

/* A write to a pipe or socket whose reader has gone must fail with EPIPE,
 * not end the process: SIGPIPE is held back around the call and a pending
 * one taken. */
ssize_t iWrite_NoSignal(int fd, const void *data, size_t count) {
    sigset_t pipeSet, old;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
    ssize_t n = write(fd, data, count);
    if (n < 0 && errno == EPIPE) {
        // sigtimedwait may set errno itself, and the caller still needs EPIPE. The zero timeout
        // keeps the call from waiting when no signal is pending. The signal must be taken before
        // the old mask returns, or it would be delivered then.
        int saved = errno;
        struct timespec zero = {0, 0};
        sigtimedwait(&pipeSet, NULL, &zero);
        errno = saved;
    }
    pthread_sigmask(SIG_SETMASK, &old, NULL);
    return n;
}

}  // namespace

extern "C" {

// Failure is INVALID_HANDLE_VALUE, not NULL. The sharing, security and attribute arguments are
// ignored.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES, DWORD creationDisposition, DWORD,
                   HANDLE templateFile) {
    if (fileName == NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    bool reading = (desiredAccess & (DWORD)GENERIC_READ) != 0;
    bool writing = (desiredAccess & (DWORD)GENERIC_WRITE) != 0;
    // O_CLOEXEC keeps the descriptor from programs started later with exec. Access with neither
    // read nor write opens for reading.
    int flags = O_CLOEXEC | (reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY);
    switch (creationDisposition) {
        case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
        case OPEN_EXISTING: break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    struct stat before;
    // Has to be asked before open, which may create the file and so erase the difference.
    // CREATE_NEW needs no look, since its success proves the file is new.
    bool existed = (flags & O_CREAT) && !(flags & O_EXCL) && lstat(fileName, &before) == 0;
    struct stat present;
    // Checked before open, because O_TRUNC would already have emptied the file by the time a later
    // check refused it.
    if (writing && !(flags & O_EXCL) && stat(fileName, &present) == 0 && iFile_IsReadOnly(present)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    int fd = open(fileName, flags, 0666);
    if (fd < 0) {
        SetLastError(iError_FromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    /* A new file takes the template's permissions, umask or not. */
    struct stat model;
    ZpFileHandle *source = iHandle(templateFile);
    if ((flags & O_CREAT) && !existed && source && fstat(source->fd, &model) == 0)
        fchmod(fd, model.st_mode & 07777);
    HANDLE h = iHandle_New(fd);
    if (h == NULL) {
        close(fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return h;
}

BOOL CreatePipe(HANDLE *readPipe, HANDLE *writePipe, LPSECURITY_ATTRIBUTES, DWORD) {
    if (readPipe == NULL || writePipe == NULL) return iFail(ERROR_INVALID_PARAMETER);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return iFail(iError_FromErrno(errno));
    HANDLE r = iHandle_New(fds[0]);
    HANDLE w = r ? iHandle_New(fds[1]) : NULL;
    if (w == NULL) {
        // Each descriptor is closed exactly once: a record that was made closes its own, while
        // fds[1] never got one on this path and is closed by hand.
        if (r)
            CloseHandle(r);
        else
            close(fds[0]);
        close(fds[1]);
        return iFail(ERROR_NOT_ENOUGH_MEMORY);
    }
    *readPipe = r;
    *writePipe = w;
    return TRUE;
}

// A regular file is read until the count is met or the file ends, and the end is a success with
// fewer bytes, possibly 0. A pipe returns its first piece, and its end is ERROR_BROKEN_PIPE.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED) {
    if (read) *read = 0;
    ZpFileHandle *h = iHandle(file);
    if (h == NULL) return iFail(ERROR_INVALID_HANDLE);
    if (buffer == NULL && count > 0) return iFail(ERROR_INVALID_PARAMETER);
    DWORD fault = iTransfer_Fault();
    if (fault == ZP_FILE_FAULT_FAIL) return iFail(ERROR_READ_FAULT);
    // A short fault still succeeds: a request for 100 bytes reads at most 50 and reports what it
    // read.
    if (fault == ZP_FILE_FAULT_SHORT) count /= 2;
    DWORD done = 0;
    while (done < count) {
        ssize_t n = ::read(h->fd, (char *)buffer + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Bytes that arrived before the error are still reported along with FALSE.
            if (read) *read = done;
            return iFail(iError_FromErrno(errno));
        }
        if (n == 0) {
            /* A pipe at its end: its writer has closed. */
            if (!h->regular && done == 0) return iFail(ERROR_BROKEN_PIPE);
            break;
        }
        done += (DWORD)n;
        /* A pipe answers what has arrived; waiting for more could wait forever. */
        if (!h->regular) break;
    }
    if (read) *read = done;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Success means that the whole count, after any short fault, was written; partial writes are
// continued in the loop.
BOOL WriteFile(HANDLE file, LPCVOID data, DWORD count, LPDWORD written, LPOVERLAPPED) {
    if (written) *written = 0;
    ZpFileHandle *h = iHandle(file);
    if (h == NULL) return iFail(ERROR_INVALID_HANDLE);
    if (data == NULL && count > 0) return iFail(ERROR_INVALID_PARAMETER);
    DWORD fault = iTransfer_Fault();
    if (fault == ZP_FILE_FAULT_FAIL) return iFail(ERROR_WRITE_FAULT);
    if (fault == ZP_FILE_FAULT_SHORT) count /= 2;
    // With 100 bytes of space left, a write of 150 stores 100, reports 100 written, lowers the
    // space to 0 and fails with ERROR_DISK_FULL. Pipes and other non-regular descriptors do not
    // use up the space.
    bool full = h->regular && gWriteSpace != 0xFFFFFFFFu && count > gWriteSpace;
    if (full) count = gWriteSpace;
    DWORD done = 0;
    while (done < count) {
        ssize_t n = h->regular ? ::write(h->fd, (const char *)data + done, count - done)
                               : iWrite_NoSignal(h->fd, (const char *)data + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (written) *written = done;
            return iFail(n < 0 ? iError_FromErrno(errno) : (DWORD)ERROR_WRITE_FAULT);
        }
        done += (DWORD)n;
    }
    if (written) *written = done;
    if (h->regular && gWriteSpace != 0xFFFFFFFFu) gWriteSpace -= done;
    if (full) return iFail(ERROR_DISK_FULL);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// The new position is worked out first and then set absolutely, so a negative or unreportable
// target is refused before the file position moves.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG *distanceHigh, DWORD moveMethod) {
    ZpFileHandle *h = iHandle(file);
    if (h == NULL) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // With a high part the two halves form one signed 64-bit distance: high 1 and low 0 is
    // 4294967296, high -1 and low -10 is -10. Without it, the low part alone is signed.
    int64_t move =
        distanceHigh ? (int64_t)(((uint64_t)(uint32_t)*distanceHigh << 32) | (uint32_t)distance) : (int64_t)distance;
    int64_t base = 0;
    if (moveMethod == FILE_CURRENT) {
        off_t at = lseek(h->fd, 0, SEEK_CUR);
        if (at < 0) {
            SetLastError(iError_FromErrno(errno));
            return INVALID_SET_FILE_POINTER;
        }
        base = at;
    } else if (moveMethod == FILE_END) {
        struct stat st;
        if (fstat(h->fd, &st) != 0) {
            SetLastError(iError_FromErrno(errno));
            return INVALID_SET_FILE_POINTER;
        }
        base = st.st_size;
    } else if (moveMethod != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = base + move;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the caller could not be told a position beyond 32 bits.
    if (distanceHigh == NULL && target > (int64_t)UINT32_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek(h->fd, (off_t)target, SEEK_SET) < 0) {
        SetLastError(iError_FromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) *distanceHigh = (LONG)(uint32_t)((uint64_t)target >> 32);
    // Position 0x1FFFFFFFF returns the low half 0xFFFFFFFF, the same value as
    // INVALID_SET_FILE_POINTER. Only the cleared last error tells the caller that the call
    // succeeded.
    SetLastError(ERROR_SUCCESS);
    return (DWORD)(uint64_t)target;
}

// The low half of a large size can equal INVALID_FILE_SIZE, so success clears the last error here
// too. Without fileSizeHigh the upper half is dropped silently.
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
    ZpFileHandle *h = iHandle(file);
    struct stat st;
    if (h == NULL || fstat(h->fd, &st) != 0) {
        SetLastError(h == NULL ? (DWORD)ERROR_INVALID_HANDLE : iError_FromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    if (fileSizeHigh) *fileSizeHigh = (DWORD)((uint64_t)st.st_size >> 32);
    SetLastError(ERROR_SUCCESS);
    return (DWORD)(uint64_t)st.st_size;
}

// Cuts or extends the file to the current position, which itself stays put: at position 100, a
// file of 300 bytes keeps its first 100, and one of 40 grows to 100 with zeros.
BOOL SetEndOfFile(HANDLE file) {
    ZpFileHandle *h = iHandle(file);
    if (h == NULL) return iFail(ERROR_INVALID_HANDLE);
    off_t at = lseek(h->fd, 0, SEEK_CUR);
    if (at < 0 || ftruncate(h->fd, at) != 0) return iFail(iError_FromErrno(errno));
    return TRUE;
}

BOOL CloseHandle(HANDLE object) {
    ZpFileHandle *h = iHandle(object);
    if (h == NULL) return iFail(ERROR_INVALID_HANDLE);
    // Taken out of the set before the record is deleted, so the set never holds a freed record and
    // a second close is refused.
    iLiveHandles().erase(h);
    h->magic = 0;
    int result = close(h->fd);
    delete h;
    // The handle is gone even when close reports an error, so the caller must not try again with
    // it.
    return result == 0 ? TRUE : iFail(iError_FromErrno(errno));
}

BOOL FlushFileBuffers(HANDLE file) {
    ZpFileHandle *h = iHandle(file);
    if (h == NULL) return iFail(ERROR_INVALID_HANDLE);
    // fsync answers EINVAL for descriptors that cannot be synced, such as pipes; that counts as
    // flushed.
    if (fsync(h->fd) != 0 && errno != EINVAL) return iFail(iError_FromErrno(errno));
    return TRUE;
}

// For "/tmp/a", a buffer of 7 receives the path and the call returns 6, the length without the
// terminator. A buffer of 6 or a null path returns 7, the size needed. Failure returns 0.
DWORD GetFinalPathNameByHandleA(HANDLE file, LPSTR path, DWORD size, DWORD) {
    ZpFileHandle *h = iHandle(file);
    if (h == NULL) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", h->fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    // The link of a pipe or socket holds a description and not an absolute path, so it is refused.
    if (n <= 0 || target[0] != '/') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    if ((DWORD)n + 1 > size || !path) return (DWORD)n + 1;
    memcpy(path, target, (size_t)n);
    path[n] = '\0';
    return (DWORD)n;
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags) {
    if (existing == NULL || newName == NULL) return iFail(ERROR_INVALID_PARAMETER);
    // Counted before the disk is touched, so a planned failure leaves both names as they were. A
    // count of 1 fails the next call.
    if (gMoveFaultNth && --gMoveFaultNth == 0) return iFail(ERROR_ACCESS_DENIED);
    struct stat source, target;
    // lstat looks at a symbolic link itself, which is also what rename moves.
    if (lstat(existing, &source) != 0) return iFail(iError_FromErrno(errno));
    if (flags & MOVEFILE_REPLACE_EXISTING) {
        /* A directory in the way is never replaced. */
        if (lstat(newName, &target) == 0 && (S_ISDIR(target.st_mode) || iFile_IsReadOnly(target)))
            return iFail(ERROR_ACCESS_DENIED);
        if (rename(existing, newName) != 0) return iFail(iError_FromErrno(errno));
    } else {
        /* The name is taken only when it is free: a hard link fails when it
         * is not, and the old name goes after. */
        if (link(existing, newName) != 0) return iFail(errno == EEXIST ? (DWORD)ERROR_ALREADY_EXISTS : iError_FromErrno(errno));
        // Up to here both names lead to the same file, so it is never without a name during the
        // move.
        unlink(existing);
    }
    // sync covers all file systems, and so the changed directory entries as well as the file's
    // data.
    if (flags & MOVEFILE_WRITE_THROUGH) sync();
    return TRUE;
}

BOOL DeleteFileA(LPCSTR fileName) {
    if (fileName == NULL) return iFail(ERROR_INVALID_PARAMETER);
    struct stat info;
    // lstat does not follow links, so a symbolic link to a directory can be deleted while the
    // directory itself is refused.
    if (lstat(fileName, &info) == 0 && S_ISDIR(info.st_mode)) return iFail(ERROR_ACCESS_DENIED);
    if (unlink(fileName) != 0) return iFail(iError_FromErrno(errno));
    return TRUE;
}

// 0xFFFFFFFF lifts the limit; 0 makes the next non-empty write to a regular file fail.
void ZpFile_SetWriteSpace(DWORD bytes) { gWriteSpace = bytes; }

void ZpFile_SetMoveFault(DWORD nth) { gMoveFaultNth = nth; }

// Restarts the count, so a run with nth 0 can measure how many transfers an operation makes before
// each is failed in turn. Calls refused for a bad handle or a null buffer are not counted.
void ZpFile_SetTransferFault(DWORD nth, DWORD kind) {
    gFaultNth = nth;
    gFaultKind = kind;
    gTransferCount = 0;
}

DWORD ZpFile_GetTransferCount(void) { return gTransferCount; }

}  // extern "C"
