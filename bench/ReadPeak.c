/* ReadPeak: the memory a read of a normal-mode scene file holds, through the
 * exported interface alone, so that one program measures any build of the
 * library (bench/read-peak builds and runs it against each).
 *
 *     ReadPeak write FILE COUNT   writes COUNT boxes, each a root, in normal mode
 *     ReadPeak read FILE          reads FILE through a path storage
 *     ReadPeak read -             reads standard input (a pipe) through a stdio storage
 *
 * A read prints the roots read, the peak resident set of the process and the
 * bytes its heap holds with every root read and the file still open (each
 * object read at a known place stays listed in the file's table until the
 * close), each beside what the library held after its start. */
#include "VG3D.h"

#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

static long PeakKilobytes(void) {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

static size_t HeapBytes(void) { return mallinfo2().uordblks; }

static int Write(const char *path, long count) {
    TVgObject file = VgFile_New(), storage = VgUnixPathStorage_New(path), view = VgView_New();
    TVgViewStatus status = kVgViewStatusError;
    VgFile_SetStorage(file, storage);
    if (VgFile_OpenWrite(file, kVgFileModeNormal) == kVgSuccess && VgView_StartWriting(view, file) == kVgSuccess) {
        do {
            for (long i = 0; i < count; ++i) {
                const float x = (float)(i % 1000), y = (float)(i / 1000);
                TVgBoxData data = {{x, y, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}, NULL, NULL};
                TVgObject box = VgBox_New(&data);
                VgObject_Submit(box, view);
                VgObject_Dispose(box);
            }
        } while ((status = VgView_EndWriting(view)) == kVgViewStatusRetraverse);
    }
    const int closed = VgFile_Close(file) == kVgSuccess;
    VgObject_Dispose(view);
    VgObject_Dispose(storage);
    VgObject_Dispose(file);
    return status == kVgViewStatusDone && closed ? 0 : 1;
}

static int Read(const char *path) {
    const long startPeak = PeakKilobytes();
    const size_t startHeap = HeapBytes();
    TVgObject file = VgFile_New();
    TVgObject storage = strcmp(path, "-") == 0 ? VgUnixStorage_New(stdin) : VgUnixPathStorage_New(path);
    long roots = 0;
    size_t heap = 0;
    VgFile_SetStorage(file, storage);
    if (VgFile_OpenRead(file, NULL) == kVgSuccess) {
        while (!VgFile_IsEndOfFile(file)) {
            TVgObject object = VgFile_ReadObject(file);
            if (object == NULL) break;
            ++roots;
            VgObject_Dispose(object);
        }
        heap = HeapBytes();
        VgFile_Close(file);
    }
    VgObject_Dispose(storage);
    VgObject_Dispose(file);
    printf("roots %ld peak_kb %ld start_peak_kb %ld heap_bytes %zu start_heap_bytes %zu\n", roots, PeakKilobytes(),
           startPeak, heap, startHeap);
    return roots > 0 ? 0 : 1;
}

int main(int argc, char **argv) {
    if (VgInitialize() != kVgSuccess) return 1;
    int result = 2;
    if (argc == 4 && strcmp(argv[1], "write") == 0)
        result = Write(argv[2], atol(argv[3]));
    else if (argc == 3 && strcmp(argv[1], "read") == 0)
        result = Read(argv[2]);
    else
        fprintf(stderr, "usage: %s write FILE COUNT | read FILE | read -\n", argv[0]);
    VgExit();
    return result;
}
