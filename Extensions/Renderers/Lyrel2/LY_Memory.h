/*
 * The renderer's debug allocator (fenced, filled, listed blocks with their
 * place of allocation), memory arrays, the work-array set, the instance
 * counters and the leak report, and the assertion reporter with the
 * assertion macros every module uses.
 */
#ifndef LY_MEMORY_H
#define LY_MEMORY_H

#include "LY_Private.h"

/* Assertions report and carry on. The text reported is the expression as
 * written, with the base name of the source file and the line. */
void LYiAssert_Report(const char *format, ...) __attribute__((format(printf, 1, 2)));
const char *LYiAssert_BaseName(const char *path);
/* The log-file switch, a debugging aid: reports then go to "LyrelError" in
 * the current directory instead of the debugger output. */
void LYiAssert_SetLogToFile(int on);

#define LYmAssertText(condition, text) \
    ((condition)                       \
         ? (void)0                     \
         : LYiAssert_Report("%s:%ld:Assertion failed (%s)", LYiAssert_BaseName(__FILE__), (long)__LINE__, text))
#define LYmAssert(condition) LYmAssertText(condition, #condition)

/* A pointer into the renderer's own memory, and one handed in by the core. */
static inline int LYiPointer_IsGood(const void *p) {
    uintptr_t v = (uintptr_t)p;
    return v != 0 && v != LYcMemoryBlock_Garbage && v != LYcMemoryBlock_GarbagePointer;
}
static inline int LYiPointer_IsGoodArgument(const void *p) {
    uintptr_t v = (uintptr_t)p;
    return v != 0 && v != LYcBadCorePointer && v != LYcBadCorePointerWide;
}
/* The Named forms report the pointer under the name its check is known by,
 * where the code reaches it by another expression. */
#define LYmPointerText(name) "(unsigned long)" name " != NULL && (unsigned long)" name " != LYcMemoryBlock_Garbage"
#define LYmAssertPointerNamed(p, name) LYmAssertText(LYiPointer_IsGood(p), LYmPointerText(name))
#define LYmAssertArgumentNamed(p, name)         \
    LYmAssertText(LYiPointer_IsGoodArgument(p), \
                  "(unsigned long)" name " != NULL && (unsigned long)" name " != 0xABABABAB")
#define LYmAssertPointer(p) LYmAssertPointerNamed(p, #p)
/* The data of a work array of the private record, named by its field. */
#define LYmWorkArrayName(field) "pLyrelData->renderData.workData." field ".data"
#define LYmAssertArgument(p) LYmAssertArgumentNamed(p, #p)

/* The block layout: a guarded area of [begin magic, padding to 16][body: size rounded down to 4, plus 4]
 * [end magic]. */
enum {
    LYcMemory_BeginMagic = 0x42474D47,
    LYcMemory_EndMagic = 0x454E444D,
    LYcMemory_FreedByte = 0x44,
    LYcMemory_FileLength = 128,
    LYcMemory_BodyOffset = 16
};

typedef struct TLYMemoryBlock {
    struct TLYMemoryBlock *next;
    char file[LYcMemory_FileLength];
    int32_t line;
    uint32_t size;
    uint32_t total;
    uint32_t *beginMagic;
    uint32_t *endMagic;
} TLYMemoryBlock;

int LYiMemory_Init(void);
int LYiMemory_NewInstance(TLYRendererPrivate *lyrelData);
void LYiMemory_DeleteInstance(TLYRendererPrivate *lyrelData);
void *LYiMemory_Alloc(const char *file, int32_t line, TLYRendererPrivate *lyrelData, uint32_t size);
void LYiMemory_Free(const char *file, int32_t line, TLYRendererPrivate *lyrelData, void *body);
void *LYiMemory_Realloc(const char *file, int32_t line, TLYRendererPrivate *lyrelData, void *body, uint32_t size);
void LYiMemory_ValidateAll(TLYRendererPrivate *lyrelData);
void LYiMemory_ValidateBlock(const TLYMemoryBlock *block);
void LYiMemory_ValidatePointer(TLYRendererPrivate *lyrelData, const void *address);
TLYMemoryBlock *LYiMemory_FindBlock(const void *address);
void *LYiMemory_SystemAlloc(TLYRendererPrivate *lyrelData, size_t bytes);
void LYiMemory_SystemFree(TLYRendererPrivate *lyrelData, void *pointer);
/* Writes "LY_MemLeak.txt" in the current directory when instances or blocks are left. */
void LYiMemory_ReportLeaks(void);
/* The newest live block, for tests and the leak report. */
const TLYMemoryBlock *LYiMemory_FirstBlock(void);

/* Instance counters of the renderer objects. */
typedef struct TLYInstanceCounters {
    int32_t created;
    int32_t deleted;
    int32_t failed;
} TLYInstanceCounters;
extern TLYInstanceCounters LYgInstanceCounters;

/* A test hook: the allocation that many calls from now fails (0: none). */
void LYiMemory_FailAfter(uint32_t calls);

#define LYmAlloc(lyrelData, size) LYiMemory_Alloc(__FILE__, __LINE__, (lyrelData), (size))
#define LYmFree(lyrelData, body) LYiMemory_Free(__FILE__, __LINE__, (lyrelData), (body))

int LYiMemoryArray_Init(const char *file, int32_t line, TLYRendererPrivate *lyrelData, TLYMemoryArray *array,
                        uint32_t elemSize, uint32_t count);
int LYiMemoryArray_Grow(const char *file, int32_t line, TLYRendererPrivate *lyrelData, TLYMemoryArray *array,
                        uint32_t count);
void LYiMemoryArray_Free(const char *file, int32_t line, TLYRendererPrivate *lyrelData, TLYMemoryArray *array);

#define LYmArrayInit(lyrelData, array, elemSize, count) \
    LYiMemoryArray_Init(__FILE__, __LINE__, (lyrelData), (array), (elemSize), (count))
#define LYmArrayGrow(lyrelData, array, count) LYiMemoryArray_Grow(__FILE__, __LINE__, (lyrelData), (array), (count))
#define LYmArrayFree(lyrelData, array) LYiMemoryArray_Free(__FILE__, __LINE__, (lyrelData), (array))

/* The element type T at index i of an array. */
template <typename T>
static inline T *LYiArray_At(const TLYMemoryArray &array, uint32_t i) {
    return static_cast<T *>(array.data) + i;
}

int LYiWork_Init(TLYRendererPrivate *lyrelData);
void LYiWork_Exit(TLYRendererPrivate *lyrelData);

#endif
