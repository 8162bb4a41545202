/*
 * The write state of a file open for writing: the traverse depth, the
 * frames of the traverses in progress and the queue of records waiting to
 * be written.
 */
#ifndef ZI_IO_WRITE_STATE_H
#define ZI_IO_WRITE_STATE_H

#include "IO/ObjectRecord.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgWriteNode TVgWriteNode;
typedef struct TVgWriteContainer TVgWriteContainer;

typedef struct TVgFileWriteState {
    uint32_t depth;
    TVgObject rootObject;
    TVgXObjectClass curObjectClass;
    TVgFilePointer *curFilePointer;
    TVgWriteContainer *containerStack;
    uint32_t externalReference;
    TVgWriteNode *queue; /* the last node of a circular queue, or NULL */
} TVgFileWriteState;

TVgStatus ZiFile_NewWriteState(TVgObject file);
TVgFileWriteState *ZiFile_GetWriteState(TVgObject file);
TVgStatus ZiFile_DisposeWriteState(TVgObject file);
TVgStatus ZiFile_FlushWriteQueue(TVgObject file);
void ZiFile_SetWriteFilePointer(TVgObject file, TVgFilePointer *filePointer);
TVgFilePointer *ZiFile_GetWriteFilePointer(TVgObject file);

/* Writing objects, for the writing renderer and the class traverse methods.
 * An object the file holds already is written as a reference to it, and
 * *wroteReference (when given) says so. */
typedef void (*TVgXDataDeleteMethod)(void *data);
TVgStatus ZiWriteState_SubmitObject(TVgObject view, TVgObject object, TVgBoolean *wroteReference);
TVgStatus ZiWriteState_TraverseObject(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *data);
TVgStatus ZiWriteState_SubmitEndGroup(TVgObject view);
TVgStatus ZiFile_SubmitWriteData(TVgObject file, uint32_t size, void *data, TVgXDataDeleteMethod deleteData);
TVgStatus ZiFile_SubmitSubObjectData(TVgObject file, TVgXObjectClass objectClass, uint32_t size, void *data,
                                     TVgXDataDeleteMethod deleteData);

#ifdef __cplusplus
}
#endif

#endif
