/*
 * File pointers: where a record lies. Binary pointers are 64-bit offsets,
 * a forward reference written as a placeholder that the record's header
 * patches when it is written; text pointers are labels, found again by a
 * search through the file's top-level objects and labelled wrappers.
 */
#include "IO/ObjectRecord.h"

#include "IO/Primitives.h"
#include "IO/Text.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "Utility/String.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

// Creates, writes, reads and follows the pointers that link one record to another. The meaning of
// where depends on the state: in an unresolved binary pointer it holds the offset of the
// placeholder, or zero while there is none, and ZiFilePointer_ResolveWrite replaces that with the
// offset of the record itself. A text pointer starts with a name and gains a position from
// ZiFilePointer_WriteLabel or from the scan in ZiFilePointer_ResolveText. ZiFilePointer_Seek takes
// either form to its record. The counter is shared by all files, so the numbers it gives to labels
// differ until it wraps.
uint32_t ZgFileAutomaticLabel;

namespace {

enum { kContainerType = 'cntr', kBeginGroupType = 'bgng' };

// The caller owns the one reference the new pointer starts with. The name is copied in lower case
// into the same block, so one free releases both; the file is kept as a plain handle, with no
// reference taken.
TVgFilePointer *iPointer_New(TVgObject file, uint16_t state, const char *name) {
    size_t length = name ? strlen(name) : 0;
    TVgFilePointer *p = (TVgFilePointer *)ZiMemory_Allocate((uint32_t)(sizeof(TVgFilePointer) + length));
    if (p == NULL) return NULL;
    p->file = file;
    p->refCount = 1;
    p->state = state;
    p->where.lo = p->where.hi = 0;
    for (size_t i = 0; i < length; ++i) p->name[i] = (char)tolower((unsigned char)name[i]);
    p->name[length] = '\0';
    return p;
}

/* Eight bytes of an offset in the file's byte order, outside any budget. */
TVgStatus iWriteOffset(TVgFilePrivate *f, uint32_t offset) {
    TVgUns64 value = {offset, 0};
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    // The swap reverses all eight bytes at once, so the two halves change places as well: 01 02 03
    // 04 05 06 07 08 goes out as 08 07 06 05 04 03 02 01.
    if (f->primType == ZcFilePrimitivesType_IEEE_Binary_Swap) bits = __builtin_bswap64(bits);
    return ZiFilePrimitives_WriteBytes(f, &bits, sizeof bits);
}

/* The data ran out: a search that ends there fails quietly. */
bool iAtEnd(TVgFilePrivate *f) {
    TVgBoolean atEnd = kVgFalse;
    return ZiStorage_IsEndOfFile(f->storage, &atEnd) == kVgSuccess && atEnd;
}

TVgObjectType iLeafType(const TVgFileObjectHeader *header) {
    TVgXObjectClass c = header->objectClass;
    return c ? c->types[c->nTypes - 1] : header->type;
}

}  // namespace

extern "C" {

TVgFilePointer *ZiFilePointer_NewNamed(const char *name, TVgObject file) {
    return iPointer_New(file, ZcFPState_Text_HaveName, name);
}

// In binary the new pointer has no name and no placeholder yet. In text it gets a label from the
// class name and the counter: a class of type -5 at count 3 gives Custom5Type3, stored as
// custom5type3, and without a class the label is Label3.
TVgFilePointer *ZiFilePointer_NewForWrite(TVgXObjectClass objectClass, TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL)) return NULL;
    if (f->primType != ZcFilePrimitivesType_7Bit_Text)
        return iPointer_New(file, ZcFPState_Binary_UnresolvedWritePointer, NULL);
    char base[64], label[96];
    const char *name = "Label";
    if (objectClass) {
        TVgObjectType type = objectClass->types[objectClass->nTypes - 1];
        if (type < 0) {
            snprintf(base, sizeof base, "%s%ld%s", "Custom", -(long)type, "Type");
            name = base;
        } else if (objectClass->name) {
            name = objectClass->name;
        }
    }
    char *whole = NULL;
    const char *text = label;
    // The number takes at most eleven characters, sign included, and the terminator one. Names of
    // up to 84 characters thus fit the 96-byte buffer, and longer ones go to the heap.
    size_t needed = strlen(name) + 12;
    if (needed <= sizeof label) {
        snprintf(label, sizeof label, "%s%ld", name, (long)ZgFileAutomaticLabel);
    } else {
        whole = (char *)ZiMemory_Allocate((uint32_t)needed);
        if (whole == NULL) return NULL;
        snprintf(whole, needed, "%s%ld", name, (long)ZgFileAutomaticLabel);
        text = whole;
    }
    ZgFileAutomaticLabel++;
    TVgFilePointer *p = ZiFilePointer_NewNamed(text, file);
    ZiMemory_Free(whole);
    return p;
}

TVgFilePointer *ZiFilePointer_AddReference(TVgFilePointer *pointer) {
    if (ZmAssert(pointer != NULL)) pointer->refCount++;
    return pointer;
}

// Drops one reference and frees the block with the last, so a pointer that was created, read or
// given an extra reference needs one matching call for each.
void ZiFilePointer_Release(TVgFilePointer *pointer) {
    if (pointer == NULL || !ZmAssert(pointer->refCount > 0)) return;
    if (--pointer->refCount == 0) ZiMemory_Free(pointer);
}

// Only a binary pointer with a real offset counts; a text pointer is not resolved by this test
// even once its position is known.
TVgBoolean ZiFilePointer_IsResolved(const TVgFilePointer *pointer) {
    return pointer && pointer->state == ZcFPState_Binary_Pointer ? kVgTrue : kVgFalse;
}

// Both all zeros and all ones mean no location. An unresolved binary pointer stops being null once
// it has a placeholder, as where then holds the placeholder's offset.
TVgBoolean ZiFilePointer_IsNull(const TVgFilePointer *pointer) {
    if (pointer == NULL) return kVgTrue;
    if (pointer->where.lo == 0 && pointer->where.hi == 0) return kVgTrue;
    return pointer->where.lo == 0xFFFFFFFFu && pointer->where.hi == 0xFFFFFFFFu ? kVgTrue : kVgFalse;
}

// The high word decides first: hi 1, lo 0 comes after hi 0, lo 0xFFFFFFFF. Neither pointer may be
// NULL.
int32_t ZiFilePointer_ComparePosition(const TVgFilePointer *a, const TVgFilePointer *b) {
    if (a->where.hi != b->where.hi) return a->where.hi < b->where.hi ? -1 : 1;
    if (a->where.lo != b->where.lo) return a->where.lo < b->where.lo ? -1 : 1;
    return 0;
}

int32_t ZiFilePointer_CompareName(const TVgFilePointer *a, const TVgFilePointer *b) {
    return ZiString_CompareNoCase(a->name, b->name);
}

/* Writing ------------------------------------------------------------------------------------- */

TVgStatus ZiFilePointer_WriteLabel(TVgFilePointer *pointer, TVgObject file) {
    // A label is written once: the state moves on at the end, and a second call fails the check.
    // The position is taken after the second newline, so it is where the object begins and not
    // where its label does.
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL) || !ZmAssert(pointer->state == ZcFPState_Text_HaveName)) return kVgFailure;
    if (ZiNewLine_Write(file) != kVgSuccess || ZiText_Printf(file, "%s:", pointer->name) != kVgSuccess ||
        ZiNewLine_Write(file) != kVgSuccess)
        return kVgFailure;
    uint32_t position = 0;
    ZiStorage_Tell(f->storage, &position);
    pointer->where.lo = position;
    pointer->where.hi = 0;
    pointer->state = ZcFPState_Text_HavePosition;
    return kVgSuccess;
}

/* Called as the record's header is written, with the storage at its type
 * word. The placeholder of an earlier forward reference gets the offset;
 * the patch is written outside the current object's budget, as it lands in
 * an earlier record. */
TVgStatus ZiFilePointer_ResolveWrite(TVgFilePointer *pointer, TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL)) return kVgFailure;
    if (pointer->state != ZcFPState_Binary_UnresolvedWritePointer) return kVgSuccess;
    uint32_t here = 0;
    ZiStorage_Tell(f->storage, &here);
    // The placeholder's offset has to be saved before where is overwritten. With a placeholder at
    // 100 and the record at 640, the value 640 is written at offset 100 and the storage goes back
    // to 640 for the header.
    uint32_t placeholder = pointer->where.lo;
    pointer->state = ZcFPState_Binary_Pointer;
    pointer->where.lo = here;
    pointer->where.hi = 0;
    if (placeholder == 0) return kVgSuccess;
    if (ZiStorage_SeekTo(f->storage, placeholder) != kVgSuccess || iWriteOffset(f, here) != kVgSuccess ||
        ZiStorage_SeekTo(f->storage, here) != kVgSuccess) {
        ZmWarning_Post(kVgWarningBackPatchFailed, "Can't back-patch binary pointer");
        ZiStorage_SeekTo(f->storage, here);
    }
    return kVgSuccess;
}

TVgStatus ZiFilePointer_Write(TVgFilePointer *pointer, TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL) || !ZmAssert(pointer != NULL)) return kVgFailure;
    if (f->primType == ZcFilePrimitivesType_7Bit_Text) {
        if (ZiFilePrimitives_ChargeWrite(f, 8) != kVgSuccess) return kVgFailure;
        if (ZiText_WriteBytes(f, pointer->name, (uint32_t)strlen(pointer->name)) != kVgSuccess) return kVgFailure;
        return ZiText_WriteBytes(f, "> ", 2);
    }
    bool unresolved = pointer->state == ZcFPState_Binary_UnresolvedWritePointer;
    // A nonzero where in this state means an earlier call already left a placeholder.
    if (unresolved && pointer->where.lo != 0) {
        /* One placeholder per pointer: a second forward reference cannot be
         * patched, and is written as no location. */
        ZmWarning_Post(kVgWarningBackPatchFailed, "Can't back-patch binary pointer");
        TVgUns64 none = {0, 0};
        return ZiUns64_Write(none, file);
    }
    if (ZiUns64_Write(pointer->where, file) != kVgSuccess) return kVgFailure;
    if (unresolved) {
        uint32_t position = 0;
        ZiStorage_Tell(f->storage, &position);
        // The storage now stands after the eight bytes: a position of 108 means the placeholder
        // begins at 100.
        pointer->where.lo = position - 8;
        pointer->where.hi = 0;
    }
    return kVgSuccess;
}

/* Reading ------------------------------------------------------------------------------------- */

TVgStatus ZiFilePointer_Read(TVgFilePointer **pointer, TVgObject file) {
    *pointer = NULL;
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL)) return kVgFailure;
    if (f->primType == ZcFilePrimitivesType_7Bit_Text) {
        if (ZiFilePrimitives_ChargeRead(f, 8) != kVgSuccess) return kVgFailure;
        char token[ZcFileStringBufferSize];
        if (ZiText_ScanReference(file, token) != kVgSuccess) return kVgFailure;
        size_t length = strlen(token);
        if (length == 0 || token[length - 1] != '>') {
            ZmError_Post(kVgErrorTextSyntax, "File Pointers end with '>'");
            return kVgFailure;
        }
        token[length - 1] = '\0';
        *pointer = ZiFilePointer_NewNamed(token, file);
        return *pointer ? kVgSuccess : kVgFailure;
    }
    TVgFilePointer *p = iPointer_New(file, ZcFPState_Binary_UnresolvedWritePointer, NULL);
    if (p == NULL) return kVgFailure;
    if (ZiUns64_Read(&p->where, file) != kVgSuccess) {
        ZiFilePointer_Release(p);
        return kVgFailure;
    }
    p->state = ZcFPState_Binary_Pointer;
    *pointer = p;
    return kVgSuccess;
}

TVgStatus ZiFilePointer_Seek(TVgFilePointer *pointer, TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL) || !ZmAssert(pointer != NULL)) return kVgFailure;
    if (f->primType == ZcFilePrimitivesType_7Bit_Text) return ZiFilePointer_ResolveText(pointer, file);
    if (!ZmAssert(pointer->state == ZcFPState_Binary_Pointer)) return kVgFailure;
    /* Positions past 4 GiB are none of this file's: the high word is not
     * dropped onto some other record. */
    if (pointer->where.hi != 0) {
        ZmError_Post(kVgErrorStorageReadWriteFailed, "File pointer past 4 GiB");
        return kVgFailure;
    }
    return ZiStorage_SeekTo(f->storage, pointer->where.lo);
}

TVgStatus ZiFilePointer_ResolveText(TVgFilePointer *pointer, TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL)) return kVgFailure;
    if (pointer->state == ZcFPState_Text_HavePosition) return ZiStorage_SeekTo(f->storage, pointer->where.lo);
    if (pointer->state != ZcFPState_Text_HaveName) {
        ZmError_Post(kVgErrorUnresolvedFilePointer, "Can't resolve: file pointer has no resolution location");
        return kVgFailure;
    }
    // quiet is set only when a header cannot be read because the data ran out. A scan that reaches
    // the end of the file between objects without a match still posts the error.
    bool found = false, quiet = false;
    uint32_t depth = 0;
    if (ZiStorage_SeekTo(f->storage, 0) == kVgSuccess) {
        for (;;) {
            TVgBoolean atEnd = kVgTrue;
            if (ZiStorage_IsEndOfFile(f->storage, &atEnd) != kVgSuccess || atEnd) break;
            // Several wrappers may close at one place, so each closing bracket ends one level
            // before the next header is read.
            while (depth > 0 && ZiText_SkipWhiteSpace(file) == ')') {
                if (ZiObjectData_EndRead(file) != kVgSuccess) break;
                --depth;
            }
            // Taken before the header and its label, so that the caller can read the whole header
            // again after a match.
            uint32_t start = 0;
            ZiStorage_Tell(f->storage, &start);
            TVgFileObjectHeader header;
            if (ZiObjectHeader_Read(&header, file) != kVgSuccess) {
                quiet = iAtEnd(f);
                break;
            }
            if (header.fp) {
                if (ZiFilePointer_CompareName(header.fp, pointer) == 0) {
                    pointer->where = header.fp->where;
                    pointer->state = ZcFPState_Text_HavePosition;
                    ZiObjectHeader_Empty(&header, file);
                    found = ZiStorage_SeekTo(f->storage, start) == kVgSuccess;
                    break;
                }
                TVgObjectType type = iLeafType(&header);
                // Only labelled wrappers are entered; others are skipped whole with the objects in
                // them. The first object inside is read here and skipped below without comparing
                // its label, and the ones after it go through the loop as usual.
                if (type == kContainerType || type == kBeginGroupType) {
                    ZiObjectHeader_Empty(&header, file);
                    if (ZiObjectData_BeginRead(NULL, file) != kVgSuccess) break;
                    ++depth;
                    if (ZiObjectHeader_Read(&header, file) != kVgSuccess) {
                        quiet = iAtEnd(f);
                        break;
                    }
                }
            }
            ZiObjectHeader_Empty(&header, file);
            if (ZiObjectData_BeginRead(NULL, file) != kVgSuccess) break;
            if (ZiObjectData_SkipRest(file) != kVgSuccess) {
                // The skip failed with the object still begun, so its read level is dropped here;
                // depth counts only the wrappers.
                ZiObjectData_PopRead(file);
                break;
            }
        }
    }
    // Wrappers still entered are undone on a match as well as on failure, so that their read
    // levels do not outlive the search. On failure the storage is not put back to where it was
    // before the call.
    for (; depth > 0; --depth) ZiObjectData_PopRead(file);
    if (found) return kVgSuccess;
    if (!quiet) ZmError_Post(kVgErrorUnresolvedFilePointer, "Can't resolve: file pointer has no resolution location");
    return kVgFailure;
}

}  // extern "C"
