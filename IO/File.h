/*
 * The file object ('file'): binds one storage to the scene file format. It
 * is open for reading or for writing, never both, and while open owns the
 * header record, the read or the write state, the tables of contents, the
 * custom types and the primitive layer's per-file state.
 */
#ifndef ZI_IO_FILE_H
#define ZI_IO_FILE_H

#include "VgFile.h"

#include "Object/Object.h"
#include "Object/Storage/Storage.h"
#include "Utility/List.h"
#include "Utility/SplayTree.h"
#include "Utility/Stack.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ZcFilePrimitivesType_IEEE_Binary = 0,
    ZcFilePrimitivesType_7Bit_Text = 1,
    ZcFilePrimitivesType_IEEE_Binary_Swap = 2
};

/* The budget of a file with no object open: unlimited in practice. */
#define ZcFileBytesUnlimited 0xFFFFFFFFu

/* The version this library writes: 1.5. */
enum { ZcFileVersionCurrent = 0x10005 };

struct TVgFileHeader;
struct TVgFileReadState;
struct TVgFileWriteState;

typedef struct TVgFilePrivate {
    uint8_t isOpen;
    uint8_t writing; /* a writing pass is active */
    uint8_t cancelled; /* cancelled since it was opened */
    uint8_t inIdleMethod; /* the idle method is running */
    uint32_t mode;
    TVgObject storage; /* one reference held */
    TVgFileIdleMethod idleMethod;
    const void *idleData;
    uint32_t primType;
    uint32_t bytesLeft; /* budget of the current object */
    TVgStack *sizeStack;
    int32_t parenCount;
    uint8_t indent;
    uint8_t atLineStart;
    uint8_t newLineChar;
    struct TVgFileHeader *header;
    struct TVgFileReadState *readState;
    struct TVgFileWriteState *writeState;
    TVgDLList tocList;
    TVgDLListNode *currentTOC;
    uint32_t writeTypes;
    TVgTree *typeTree;
    TVgDLList *typeElements;
    uint32_t resolveExternalReferences;
    /* The storage's own slice, kept for the primitives' byte paths. */
    TVgStoragePrivate *storagePrivate;
    /* Calls into the file in progress; a cancel that comes while one runs
     * (from the idle method) ends the states when the outermost returns. */
    uint32_t busy;
    uint8_t abortPending;
    /* Levels of containers, groups and references open in the read; an
     * external file read for a reference starts at its reader's level. */
    uint32_t readNesting;
    uint32_t readNestingBase;
    /* A table of contents is being looked for or read: a reference met
     * inside it reads no further table. */
    uint8_t readingTOC;
    /* What the end test needs to tell a text file cut before its table of
     * contents (a binary header names where the table lies): a table was
     * met, one is due (a Reference or a database object was read); and
     * whether the file's cut has been reported already. */
    uint8_t tocSeen;
    uint8_t tocDue;
    uint8_t cutReported;
    /* A binary header's place of the table was found to hold one. */
    uint8_t tablePlaceChecked;
    /* A Reference just failed because the storage cannot reach the table
     * of contents: passing over its failure keeps that report. */
    uint8_t tableOutOfReach;
    /* A table of contents read was found to lie: an entry lists what no
     * writer lists, or names a place that begins no record of its type.
     * The file is damaged, and reported at its end as a cut one is. */
    uint8_t tableLies;
} TVgFilePrivate;

extern TVgXObjectClass ZgFileClass;

TVgStatus ZiFile_RegisterClass(void);
TVgXFunctionPointer ZiFile_MetaHandler(TVgXMethodType methodType);

/* True for an object whose class path is 'shrd' / 'file' (signatures only). */
TVgBoolean ZiFile_IsFile(TVgObject object);
TVgFilePrivate *ZiFile_GetPrivate(TVgObject file);

TVgObject ZiFile_New(void);
TVgStatus ZiFile_GetStorage(TVgObject file, TVgObject *storage);
TVgStatus ZiFile_SetStorage(TVgObject file, TVgObject storage);
TVgStatus ZiFile_SetIdleMethod(TVgObject file, TVgFileIdleMethod idle, const void *idleData);
TVgStatus ZiFile_OpenRead(TVgObject file, TVgFileMode *mode);
TVgStatus ZiFile_OpenWrite(TVgObject file, TVgFileMode mode);
TVgStatus ZiFile_SetPrimitivesType(TVgObject file, uint32_t type);
TVgBoolean ZiFile_IsOpen(TVgObject file);
TVgBoolean ZiFile_IsEndOfFile(TVgObject file);
TVgStatus ZiFile_GetMode(TVgObject file, TVgFileMode *mode);
TVgStatus ZiFile_GetVersion(TVgObject file, TVgFileVersion *version);
TVgStatus ZiFile_Close(TVgObject file);
TVgStatus ZiFile_Cancel(TVgObject file);
TVgBoolean ZiFile_IsCancelled(TVgObject file);
/* Called by the storage during its transfers; false once the file is
 * cancelled. */
TVgBoolean ZiFile_CallIdleMethod(TVgObject file);

/* The writing pass, driven by the writing renderer. */
TVgStatus VgFile_StartWrite(TVgObject file);
TVgViewStatus VgFile_EndWrite(TVgObject file);

/* Brackets a call that may reach the storage (and so the idle method): a
 * cancel met inside frees the states when the outermost call returns. */
void ZiFile_BeginCall(TVgObject file);
void ZiFile_EndCall(TVgObject file);
/* The end of a bracket inside a writing pass, whose caller (the writing
 * renderer) still holds the write state: a pending cancel stays pending
 * until the pass ends, the file closes or the next call returns. */
void ZiFile_EndCallKeepingStates(TVgObject file);

/* The open, close and abort sequences. */
TVgStatus ZiFileState_OpenRead(TVgObject file, TVgFileMode *mode);
TVgStatus ZiFileState_OpenWrite(TVgObject file);
TVgStatus ZiFileState_Close(TVgObject file);
TVgStatus ZiFileState_Abort(TVgObject file);

#ifdef __cplusplus
}
#endif

#endif
