/*
 * The debug allocator of the interactive renderer: every block it hands out
 * is fenced by two magic words, listed with the source place that asked for
 * it, filled with a garbage pattern when fresh and with 0x44 when freed, and
 * every live block is checked on every allocation and free. At unload the
 * leak report names what is left.
 */
#include "LY_Memory.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

TLYInstanceCounters LYgInstanceCounters;

namespace {

TLYMemoryBlock *gBlocks; /* newest first */
uint32_t gFailAfter;

/* The body holds the size rounded down to 4 and 4 bytes of slack. */
uint32_t iBodyBytes(uint32_t size) { return (size & ~3u) + 4u; }

bool iAllocationFails() {
    if (gFailAfter == 0) return false;
    return --gFailAfter == 0;
}

void iReportNotABlock() { LYmAssertText(false, "!\"This is not a valid Lyrel memory block\""); }

/* The block of an address with its magics checked, or NULL after the report. */
TLYMemoryBlock *iCheckedBlockOf(const void *body) {
    TLYMemoryBlock *block = LYiMemory_FindBlock(body);
    if (block == NULL) {
        iReportNotABlock();
        return NULL;
    }
    LYiMemory_ValidateBlock(block);
    return block;
}

void iUnlink(TLYMemoryBlock *block) {
    for (TLYMemoryBlock **p = &gBlocks; *p; p = &(*p)->next) {
        if (*p == block) {
            *p = block->next;
            return;
        }
    }
}

void iRelease(TLYMemoryBlock *block) {
    memset(block->beginMagic, LYcMemory_FreedByte, block->total);
    free(block->beginMagic);
    free(block);
}

/* The begin magic fills every word before the body, so a write just before
 * the body is met as surely as one at the block's first byte. */
bool iBeginMagicIntact(const TLYMemoryBlock *block) {
    for (uint32_t i = 0; i < LYcMemory_BodyOffset / 4; ++i)
        if (block->beginMagic[i] != LYcMemory_BeginMagic) return false;
    return true;
}

}  // namespace

int LYiMemory_Init(void) { return 1; }

int LYiMemory_NewInstance(TLYRendererPrivate *) { return 1; }

void LYiMemory_DeleteInstance(TLYRendererPrivate *) {}

void LYiMemory_FailAfter(uint32_t calls) { gFailAfter = calls; }

void *LYiMemory_SystemAlloc(TLYRendererPrivate *, size_t bytes) {
    if (iAllocationFails()) return NULL;
    return malloc(bytes);
}

void LYiMemory_SystemFree(TLYRendererPrivate *, void *pointer) { free(pointer); }

void *LYiMemory_Alloc(const char *file, int32_t line, TLYRendererPrivate *lyrelData, uint32_t size) {
    LYiMemory_ValidateAll(lyrelData);
    const uint32_t body = iBodyBytes(size);
    if (body < size) return NULL; /* a size near 4 GiB */
    TLYMemoryBlock *block = static_cast<TLYMemoryBlock *>(LYiMemory_SystemAlloc(lyrelData, sizeof *block));
    if (block == NULL) return NULL;
    const size_t total = (size_t)LYcMemory_BodyOffset + body + 4u;
    uint8_t *area = static_cast<uint8_t *>(LYiMemory_SystemAlloc(lyrelData, total));
    if (area == NULL) {
        LYiMemory_SystemFree(lyrelData, block);
        return NULL;
    }
    memset(block, 0, sizeof *block);
    strncpy(block->file, file ? file : "", LYcMemory_FileLength);
    block->line = line;
    block->size = size;
    block->total = (uint32_t)total;
    block->beginMagic = reinterpret_cast<uint32_t *>(area);
    block->endMagic = reinterpret_cast<uint32_t *>(area + LYcMemory_BodyOffset + body);
    /* The begin magic fills the words before the body, so the body keeps the
     * alignment every record needs. */
    for (uint32_t i = 0; i < LYcMemory_BodyOffset / 4; ++i) block->beginMagic[i] = LYcMemory_BeginMagic;
    *block->endMagic = LYcMemory_EndMagic;
    uint32_t *word = reinterpret_cast<uint32_t *>(area + LYcMemory_BodyOffset);
    for (; word < block->endMagic; ++word) *word = LYcMemoryBlock_Garbage;
    block->next = gBlocks;
    gBlocks = block;
    return area + LYcMemory_BodyOffset;
}

void LYiMemory_Free(const char *, int32_t, TLYRendererPrivate *lyrelData, void *body) {
    if (iCheckedBlockOf(body) == NULL) return;
    LYiMemory_ValidateAll(lyrelData);
    TLYMemoryBlock *block = LYiMemory_FindBlock(body);
    if (block == NULL) return;
    iUnlink(block);
    iRelease(block);
}

void *LYiMemory_Realloc(const char *file, int32_t line, TLYRendererPrivate *lyrelData, void *body, uint32_t size) {
    TLYMemoryBlock *old = iCheckedBlockOf(body);
    if (old == NULL) return NULL;
    void *grown = LYiMemory_Alloc(file, line, lyrelData, size);
    if (grown == NULL) return NULL;
    TLYMemoryBlock *block = gBlocks;
    /* The block keeps the place of its first allocation. */
    memcpy(block->file, old->file, LYcMemory_FileLength);
    block->line = old->line;
    memcpy(grown, body, old->size < size ? old->size : size);
    LYiMemory_Free(file, line, lyrelData, body);
    return grown;
}

void LYiMemory_ValidateBlock(const TLYMemoryBlock *block) {
    if (!iBeginMagicIntact(block)) {
        LYmAssertText(false, "!\"beginMagic is bogus\"");
        return;
    }
    if (*block->endMagic != LYcMemory_EndMagic) LYmAssertText(false, "!\"endMagic is bogus\"");
}

void LYiMemory_ValidateAll(TLYRendererPrivate *) {
    for (const TLYMemoryBlock *block = gBlocks; block; block = block->next) LYiMemory_ValidateBlock(block);
}

void LYiMemory_ValidatePointer(TLYRendererPrivate *, const void *address) {
    const TLYMemoryBlock *block = LYiMemory_FindBlock(address);
    if (block == NULL) {
        iReportNotABlock();
        return;
    }
    LYiMemory_ValidateBlock(block);
}

TLYMemoryBlock *LYiMemory_FindBlock(const void *address) {
    const uintptr_t a = (uintptr_t)address;
    for (TLYMemoryBlock *block = gBlocks; block; block = block->next)
        if ((uintptr_t)block->beginMagic < a && a < (uintptr_t)block->endMagic) return block;
    return NULL;
}

const TLYMemoryBlock *LYiMemory_FirstBlock(void) { return gBlocks; }

/* The report is written only where nothing can redirect it: a file of that
 * name (or a link under it) is removed first and the report is then created
 * anew, never through an existing name. */
void LYiMemory_ReportLeaks(void) {
    static const char kName[] = "LY_MemLeak.txt";
    const TLYInstanceCounters c = LYgInstanceCounters;
    const bool counters = c.created != c.deleted || c.failed > 0;
    if (!counters && gBlocks == NULL) return;
    (void)remove(kName);
    FILE *report = fopen(kName, "wx");
    if (report == NULL) return;
    if (counters) {
        fprintf(report, "num instanced created = %d\n", (int)c.created);
        fprintf(report, "num instanced deleted = %d\n", (int)c.deleted);
        fprintf(report, "num instanced failed = %d\n", (int)c.failed);
    }
    for (const TLYMemoryBlock *block = gBlocks; block; block = block->next)
        fprintf(report, "Memory leak; FILE %.128s, LINE %d, SIZE %d\n", block->file, (int)block->line,
                (int)block->size);
    fclose(report);
}
