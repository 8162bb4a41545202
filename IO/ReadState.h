/*
 * The read state of a file open for reading: the stack of objects being
 * read and the groups open at root level, with the chain of suspended
 * states behind it, and the reading calls the exports drive.
 */
#ifndef ZI_IO_READ_STATE_H
#define ZI_IO_READ_STATE_H

#include "IO/ObjectRecord.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgFileReadState {
    struct TVgFileReadState *next;
    uint32_t savedBytesLeft;
    int32_t savedParenCount;
    uint32_t readInGroup;
    uint32_t activeReadInGroup;
    TVgStack *groupStack;
    TVgStack *objectStack;
} TVgFileReadState;

TVgFileReadState *ZiReadState_New(void);
void ZiReadState_Delete(TVgFileReadState *state);
TVgStatus ZiFile_BeginRead(TVgObject file);
void ZiFile_EndRead(TVgObject file);
/* The front read state, or NULL after -28437 "No read state in file". */
TVgFileReadState *ZiFile_GetReadState(TVgObject file);

/* The type of the next record without consuming it; 0 when there is none. */
TVgObjectType ZiReadState_GetNextObjectType(TVgObject file, TVgBoolean skipTOC);

TVgObject ZiFile_ReadObject(TVgObject file);
TVgStatus ZiFile_SkipObject(TVgObject file);
TVgObjectType ZiFile_GetNextObjectType(TVgObject file);
TVgBoolean ZiFile_IsNextObjectOfType(TVgObject file, TVgObjectType type);
TVgBoolean ZiFile_IsEndOfData(TVgObject file);
TVgBoolean ZiFile_IsEndOfContainer(TVgObject file, TVgObject rootObject);

#ifdef __cplusplus
}
#endif

#endif
