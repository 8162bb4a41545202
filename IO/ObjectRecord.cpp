/*
 * Object records: reading and writing the header of a record in either
 * form, and entering and leaving its data. Entering a binary object opens a
 * size level: the enclosing budget keeps what is left after the object,
 * and the object's own size becomes the budget, so no reader can pass its
 * object's end.
 */
#include "IO/ObjectRecord.h"

#include "IO/Primitives.h"
#include "IO/Text.h"
#include "IO/Type.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

// Byte-swapped files count as binary too; iReadWord deals with their order.
bool iBinary(const TVgFilePrivate *f) { return f->primType != ZcFilePrimitivesType_7Bit_Text; }

// Reserves a level whose value is filled in through iTop once the enclosing budget is known. Each
// failure after a push has to pop again, or later ends would restore the wrong level.
TVgStatus iPush(TVgFilePrivate *f) { return ZiStack_PushEmpty(f->sizeStack) ? kVgSuccess : kVgFailure; }

uint32_t *iTop(TVgFilePrivate *f) { return (uint32_t *)ZiStack_Top(f->sizeStack); }

/* A raw 32-bit word of the header, in the file's byte order. */
TVgStatus iReadWord(TVgFilePrivate *f, uint32_t *word) {
    if (ZiFilePrimitives_ReadBytes(f, word, 4) != kVgSuccess) return kVgFailure;
    // The word was read as raw bytes, so the swap is done here: a size of 16 in a swapped file
    // arrives as 0x10000000 and becomes 0x00000010. Both users charge the four bytes to the budget
    // before the read.
    if (f->primType == ZcFilePrimitivesType_IEEE_Binary_Swap) *word = __builtin_bswap32(*word);
    return kVgSuccess;
}

// Leaves in the header a class, a type and an unnamed file pointer to the record. An object
// without a known class is not an error: it gets the unknown binary class and isUnknown, so its
// data can still be read.
TVgStatus iReadBinaryHeader(TVgFileObjectHeader *header, TVgFilePrivate *f, TVgObject file) {
    uint32_t word = 0;
    if (iReadWord(f, &word) != kVgSuccess) return kVgFailure;
    header->type = (TVgObjectType)word;
    if (header->type < 0) {
        /* A custom code: the class its Type record declared, or an unknown
         * object under a fresh type of this process. */
        if (ZiFile_GetTypeTree(file) == NULL) return kVgFailure;
        TVgTypeNode *node = ZiFile_FindType(file, header->type);
        if (node == NULL && (node = ZiType_AddUndeclared(file, header->type)) == NULL) return kVgFailure;
        header->objectClass = node->objectClass;
        // A known custom class takes the type it has in this process, as the file's code has
        // meaning just within that file. An unknown object keeps the file's code.
        if (header->objectClass && header->objectClass != ZiUnknownBinary_GetClass()) header->type = node->localType;
    } else {
        header->objectClass = ZiObjectHierarchy_FindClassByType(header->type);
    }
    if (header->objectClass == NULL || header->objectClass == ZiUnknownBinary_GetClass()) {
        header->objectClass = ZiUnknownBinary_GetClass();
        header->isUnknown = 1;
    }
    uint32_t position = 0;
    ZiStorage_Tell(f->storage, &position);
    TVgFilePointer *fp = ZiFilePointer_NewNamed(NULL, file);
    if (fp == NULL) return kVgFailure;
    fp->state = ZcFPState_Binary_Pointer;
    // The type word has already been read, so stepping back 4 gives the start of the record: a
    // position of 68 yields 64.
    fp->where.lo = position - 4;
    header->fp = fp;
    return kVgSuccess;
}

// Handles an optional label before the class name. For "box1: Box" the first scan yields "box1:",
// the colon is cut off, a file pointer is made under "box1", and a second scan yields "Box".
TVgStatus iReadTextHeader(TVgFileObjectHeader *header, TVgFilePrivate *f, TVgObject file) {
    char name[ZcFileStringBufferSize];
    if (ZiText_ScanClassName(file, "%s", name) != kVgSuccess) return kVgFailure;
    size_t length = strlen(name);
    if (length > 0 && name[length - 1] == ':') {
        name[length - 1] = '\0';
        uint32_t position = 0;
        // Taken between the two scans, so the pointer refers to the place after the label, where
        // the object's class name follows.
        ZiStorage_Tell(f->storage, &position);
        TVgFilePointer *fp = ZiFilePointer_NewNamed(name, file);
        if (fp == NULL) return kVgFailure;
        fp->where.lo = position;
        fp->state = ZcFPState_Text_HavePosition;
        header->fp = fp;
        if (ZiText_ScanClassName(file, "%s", name) != kVgSuccess) {
            ZiFilePointer_Release(fp);
            header->fp = NULL;
            return kVgFailure;
        }
    }
    header->objectClass = ZiObjectHierarchy_FindClassByName(name);
    if (header->objectClass) {
        // The last entry of types is the class's own type, the same one ZiObjectHeader_Write puts
        // in a binary file.
        header->type = header->objectClass->types[header->objectClass->nTypes - 1];
        return kVgSuccess;
    }
    header->objectClass = ZiUnknownText_GetClass();
    header->isUnknown = 1;
    length = strlen(name);
    // name is a local buffer, so the unknown class name is copied for the header, which frees it
    // in ZiObjectHeader_Empty. The extra byte holds the terminator.
    header->name = (char *)ZiMemory_Allocate((uint32_t)length + 1);
    if (header->name == NULL) {
        ZiFilePointer_Release(header->fp);
        header->fp = NULL;
        return kVgFailure;
    }
    memcpy(header->name, name, length + 1);
    return kVgSuccess;
}

}  // namespace

extern "C" {

/* Headers ----------------------------------------------------------------------------------- */

TVgStatus ZiObjectHeader_Read(TVgFileObjectHeader *header, TVgObject file) {
    // Cleared before the first check, so that fp and name are NULL and ZiObjectHeader_Empty can
    // follow a failed read.
    memset(header, 0, sizeof *header);
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL)) return kVgFailure;
    // Both forms charge four bytes, the size of a binary type word, however long the text name is.
    // ZiObjectHeader_Write charges text the same way, so budgets agree between the forms.
    if (ZiFilePrimitives_ChargeRead(f, 4) != kVgSuccess) return kVgFailure;
    return iBinary(f) ? iReadBinaryHeader(header, f, file) : iReadTextHeader(header, f, file);
}

// What customType points to depends on the class: a name string for the unknown text class, a type
// code for the unknown binary class. For other classes it is ignored and the class's own name or
// type is written.
TVgStatus ZiObjectHeader_Write(const TVgFileObjectHeader *header, const void *customType, TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL)) return kVgFailure;
    TVgXObjectClass c = header->objectClass;
    if (!iBinary(f)) {
        if (ZiFilePrimitives_ChargeWrite(f, 4) != kVgSuccess) return kVgFailure;
        if (header->fp && ZiFilePointer_WriteLabel(header->fp, file) != kVgSuccess) return kVgFailure;
        const char *name = header->name ? header->name : "";
        if (customType && c && c == ZiUnknownText_GetClass())
            name = (const char *)customType;
        else if (c && c->name)
            name = c->name;
        if (ZiNewLine_Write(file) != kVgSuccess) return kVgFailure;
        return ZiText_WriteBytes(f, name, (uint32_t)strlen(name));
    }
    // Done before the type word goes out, while the file still stands at the start of the record,
    // the position a reader records for the object.
    if (header->fp && ZiFilePointer_ResolveWrite(header->fp, file) != kVgSuccess) return kVgFailure;
    TVgObjectType type = header->type;
    if (customType && c && c == ZiUnknownBinary_GetClass())
        type = *(const TVgObjectType *)customType;
    else if (c)
        type = c->types[c->nTypes - 1];
    return ZiInt32_Write(type, file);
}

// Both fields are reset to NULL, so emptying twice is harmless. Needed after each successful read,
// since the header holds the file pointer and, for unknown text objects, the name.
void ZiObjectHeader_Empty(TVgFileObjectHeader *header, TVgObject) {
    ZiMemory_Free(header->name);
    header->name = NULL;
    if (header->fp) ZiFilePointer_Release(header->fp);
    header->fp = NULL;
}

/* Object data ------------------------------------------------------------------------------- */

TVgStatus ZiObjectData_BeginRead(uint32_t *size, TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL)) return kVgFailure;
    if (!iBinary(f)) {
        // Reading text keeps no size level: only parenCount tracks the nesting, so the matching
        // end functions leave sizeStack alone in that form.
        if (ZiText_ReadLeftParen(size, file) != kVgSuccess) return kVgFailure;
        f->parenCount++;
        return kVgSuccess;
    }
    // Charged before the push, so the size word counts against the enclosing object and not the
    // one being entered.
    if (ZiFilePrimitives_ChargeRead(f, 4) != kVgSuccess) return kVgFailure;
    if (iPush(f) != kVgSuccess) return kVgFailure;
    uint32_t objectSize = 0;
    if (iReadWord(f, &objectSize) != kVgSuccess) {
        ZiStack_Pop(f->sizeStack);
        return kVgFailure;
    }
    /* A size past the enclosing budget, or past what the storage still
     * holds (the root's budget is unlimited), is a damaged record; a stream
     * that cannot tell its size yet reads on as far as the record reaches. */
    if (objectSize > ZiFilePrimitives_ReadableBytes(f) || !ZiStorage_HoldsAtLeast(f->storage, objectSize)) {
        ZmError_Post(kVgErrorReadFailed, NULL);
        ZiStack_Pop(f->sizeStack);
        return kVgFailure;
    }
    // With 96 bytes left and an object of 40, the enclosing 56 goes on the stack and 40 becomes
    // the budget. ZiObjectData_EndRead later brings the 56 back.
    f->bytesLeft -= objectSize;
    *iTop(f) = f->bytesLeft;
    f->bytesLeft = objectSize;
    if (size) *size = objectSize;
    return kVgSuccess;
}

// Closes the object as well as skipping its data, so ZiObjectData_EndRead must not follow. If the
// seek or the paren search fails, the level stays open.
TVgStatus ZiObjectData_SkipRest(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL)) return kVgFailure;
    if (!iBinary(f)) {
        if (ZiText_SkipToMatchingParen(file) != kVgSuccess) return kVgFailure;
        f->parenCount--;
        return kVgSuccess;
    }
    if (f->bytesLeft > 0) {
        uint32_t position = 0;
        ZiStorage_Tell(f->storage, &position);
        // The sum is formed in 64 bits so that it cannot wrap: at position 1000 with 24 bytes
        // left, the seek goes to 1024.
        if (ZiStorage_SeekTo(f->storage, (uint64_t)position + f->bytesLeft) != kVgSuccess) return kVgFailure;
    }
    uint32_t *top = iTop(f);
    if (!ZmAssert(top != NULL)) return kVgFailure;
    f->bytesLeft = *top;
    ZiStack_Pop(f->sizeStack);
    return kVgSuccess;
}

// Unread binary data is tolerated: it posts a warning and is skipped, so the next read starts at
// the object's true end.
TVgStatus ZiObjectData_EndRead(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL)) return kVgFailure;
    if (!iBinary(f)) {
        // Lowered before the paren is read, so the count drops even when the paren is missing;
        // ZiObjectData_SkipRest lowers it just on success.
        f->parenCount--;
        return ZiText_ReadRightParen(file);
    }
    if (f->bytesLeft != 0) {
        ZmWarning_Post(kVgWarningObjectSkipped, "Skipping for safety!");
        return ZiObjectData_SkipRest(file);
    }
    uint32_t *top = iTop(f);
    if (!ZmAssert(top != NULL)) return kVgFailure;
    f->bytesLeft = *top;
    ZiStack_Pop(f->sizeStack);
    return kVgSuccess;
}

// Gives up an object without moving in the storage. The unread bytes therefore return to the
// enclosing budget: with 30 unread and 56 outside, the budget becomes 86. Does nothing when no
// level is open.
void ZiObjectData_PopRead(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL) return;
    if (!iBinary(f)) {
        if (f->parenCount > 0) f->parenCount--;
        return;
    }
    uint32_t *top = iTop(f);
    if (top == NULL) return;
    uint64_t restored = (uint64_t)f->bytesLeft + *top;
    // The budget may have been lifted by ZiObjectData_TakeBytesLeft, in which case the sum passes
    // 32 bits; it is capped at unlimited instead of wrapping to a small budget.
    f->bytesLeft = restored > ZcFileBytesUnlimited ? ZcFileBytesUnlimited : (uint32_t)restored;
    ZiStack_Pop(f->sizeStack);
}

TVgBoolean ZiObjectData_IsMoreData(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL) return kVgFalse;
    if (!iBinary(f)) return ZiText_IsMoreData(file);
    return f->bytesLeft > 0 ? kVgTrue : kVgFalse;
}

// Lifts the current object's limit and hands back the old one, for the caller to restore with
// ZiObjectData_SetBytesLeft. The size stack is not changed, so the enclosing budgets stay intact
// meanwhile.
uint32_t ZiObjectData_TakeBytesLeft(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL) return 0;
    uint32_t bytesLeft = f->bytesLeft;
    f->bytesLeft = ZcFileBytesUnlimited;
    return bytesLeft;
}

// Bytes that can still follow the current object within its parent: the stacked budget or what the
// storage holds past this object, whichever is smaller. With 56 stacked, 40 of its own left and 70
// in the storage, the answer is 30.
uint64_t ZiObjectData_BytesAfter(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL) return 0;
    uint32_t *top = iTop(f);
    uint64_t after = top ? *top : ZcFileBytesUnlimited, remaining = 0;
    if (ZiStorage_GetRemaining(f->storage, &remaining)) {
        // A storage shorter than the object gives 0 rather than an unsigned wrap.
        remaining = remaining > f->bytesLeft ? remaining - f->bytesLeft : 0;
        if (remaining < after) after = remaining;
    }
    return after;
}

void ZiObjectData_SetBytesLeft(uint32_t bytesLeft, TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f) f->bytesLeft = bytesLeft;
}

// size must be the exact length of the data to come, since it goes into the file first. Unlike
// reading, writing pushes a level in the text form too, so sizes are checked in both.
TVgStatus ZiObjectData_BeginWrite(uint32_t size, TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL)) return kVgFailure;
    if (iPush(f) != kVgSuccess) return kVgFailure;
    if (iBinary(f)) {
        if (ZiUns32_Write(size, file) != kVgSuccess) {
            ZiStack_Pop(f->sizeStack);
            return kVgFailure;
        }
        if (size > f->bytesLeft) {
            ZmError_Post(kVgErrorWriteFailed, NULL);
            ZiStack_Pop(f->sizeStack);
            return kVgFailure;
        }
        f->bytesLeft -= size;
    } else {
        // Text takes the four bytes of the size word off the budget by hand. With 100 left and a
        // size of 24, 72 stays for the enclosing object. The 64-bit sum keeps a size near the
        // 32-bit limit from wrapping past the test.
        if ((uint64_t)size + 4 > f->bytesLeft) {
            ZmError_Post(kVgErrorWriteFailed, NULL);
            ZiStack_Pop(f->sizeStack);
            return kVgFailure;
        }
        f->bytesLeft -= size + 4;
        if (ZiText_WriteLeftParen(size, file) != kVgSuccess) {
            ZiStack_Pop(f->sizeStack);
            return kVgFailure;
        }
        f->parenCount++;
    }
    *iTop(f) = f->bytesLeft;
    f->bytesLeft = size;
    return kVgSuccess;
}

TVgStatus ZiObjectData_EndWrite(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL)) return kVgFailure;
    // Stricter than reading, because the announced size is already in the file: 24 announced and
    // 20 written fails here with 4 left over. The level stays open on this failure.
    if (f->bytesLeft != 0) {
        ZmError_Post(kVgErrorFilePrimitiveRefused, NULL);
        return kVgFailure;
    }
    if (!iBinary(f)) {
        if (ZiText_WriteRightParen(file) != kVgSuccess) return kVgFailure;
        f->parenCount--;
    }
    uint32_t *top = iTop(f);
    if (!ZmAssert(top != NULL)) return kVgFailure;
    // Copied out before the pop, as top points into the stack.
    f->bytesLeft = *top;
    ZiStack_Pop(f->sizeStack);
    return kVgSuccess;
}

}  // extern "C"
