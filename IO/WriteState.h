/*
 * The write state of a file open for writing: the traverse depth, the
 * frames of the traverses in progress and the queue of records waiting to
 * be written. Every object is written in two phases: its class traverse
 * announces its data and submits its sub-objects into a tree of nodes, and
 * when the outermost traverse returns the nodes are written in order, each
 * size known before its record starts.
 */
#ifndef ZI_IO_WRITE_STATE_H
#define ZI_IO_WRITE_STATE_H

#include "IO/ObjectRecord.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One record to write; queues are circular lists addressed by their last
 * node. */
typedef struct TVgWriteNode {
    uint32_t containerSize; /* 0 without sub-objects, else the wrapper's size */
    TVgObject object; /* a reference held, or NULL */
    TVgXObjectClass objectClass;
    TVgFilePointer *filePointer; /* one reference held, or NULL */
    uint32_t size;
    const void *data;
    TVgXDataDeleteMethod deleteData;
    struct TVgWriteNode *subObjects;
    struct TVgWriteNode *next;
    /* The pointer of the object's TOC entry made for this record (compared,
     * never followed): a record not written takes its entry out again. */
    const TVgFilePointer *tocPointer;
} TVgWriteNode;

typedef struct TVgWriteContainer {
    struct TVgWriteContainer *next;
    TVgWriteNode *currentObject;
    uint32_t broken; /* the traverse broke the calling order */
} TVgWriteContainer;

typedef struct TVgFileWriteState {
    uint32_t depth;
    /* Groups the file's root records have begun and not yet ended: a reader
     * counts them among the levels its records nest in, beside the
     * containers around each. */
    uint32_t openGroups;
    /* A record inside the root record being traversed nests deeper than a
     * read takes: the root record is left out whole, as a record with a
     * part missing (a list short of an object) would not read back. */
    uint32_t tooDeep;
    TVgObject rootObject; /* borrowed; set by the writing renderer */
    TVgXObjectClass curObjectClass;
    TVgFilePointer *curFilePointer;
    TVgWriteContainer *containerStack;
    uint32_t externalReference;
    TVgWriteNode *queue;
} TVgFileWriteState;

TVgStatus ZiFile_NewWriteState(TVgObject file);
TVgFileWriteState *ZiFile_GetWriteState(TVgObject file);
TVgFileWriteState *ZiView_GetWriteState(TVgObject view);
TVgStatus ZiFile_DisposeWriteState(TVgObject file);
TVgStatus ZiFile_FlushWriteQueue(TVgObject file);
void ZiFile_SetWriteFilePointer(TVgObject file, TVgFilePointer *filePointer);
TVgFilePointer *ZiFile_GetWriteFilePointer(TVgObject file);

/* The entries the writing renderer and the class writers use. */
TVgStatus ZiWriteState_SubmitObject(TVgObject view, TVgObject object, TVgBoolean *wroteReference);
TVgStatus ZiWriteState_TraverseObject(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *data);
TVgStatus ZiWriteState_SubmitEndGroup(TVgObject view);
TVgStatus ZiFile_SubmitWriteData(TVgObject file, uint32_t size, void *data, TVgXDataDeleteMethod deleteData);
TVgStatus ZiFile_SubmitSubObjectData(TVgObject file, TVgXObjectClass objectClass, uint32_t size, void *data,
                                     TVgXDataDeleteMethod deleteData);
TVgStatus ZiFile_SubmitWriteDataOfClass(TVgObject file, TVgXObjectClass objectClass, const void *data, uint32_t size,
                                        TVgXDataDeleteMethod deleteData);
TVgStatus ZiFile_SubmitSubObject(TVgObject file, TVgObject object, uint32_t size);

/* The write phase. */
TVgStatus ZiWriteState_WriteQueue(TVgObject file);
TVgStatus ZiWriteState_WriteFirst(TVgObject file);
TVgStatus ZiWriteState_WriteNode(TVgObject file, TVgWriteNode *node, TVgFilePointer *filePointer);

/* The traverse phase's pieces, shared by the two halves of the write
 * state (the five entries above live apart, so that a test can replace
 * them). */
TVgFileWriteState *ZiWriteState_OfFile(TVgObject file);
TVgStatus ZiWriteState_PushFrame(TVgFileWriteState *state);
/* A traverse that submits a sub-object before its data, or a second data
 * block: its object is not written. */
void ZiWriteState_BreakFrame(TVgWriteContainer *frame, const char *what);
/* Ends a traverse: the frame's node joins its parent's sub-objects or the
 * top-level queue when kept, else it is freed unwritten. */
TVgStatus ZiWriteState_PopContainer(TVgObject file, TVgFileWriteState *state, TVgObject object, bool keep);
/* Declares a custom type the object's record needs (binary files). */
TVgStatus ZiWriteState_DeclareType(TVgObject file, TVgFilePrivate *f, TVgXObjectClass objectClass, TVgObject object);
TVgWriteNode *ZiWriteNode_New(TVgXObjectClass objectClass, uint32_t size, const void *data,
                              TVgXDataDeleteMethod deleteData);
void ZiWriteNode_AddSubObject(TVgWriteNode *parent, TVgWriteNode *child, uint32_t recordSize);
/* A node not written takes its TOC entry out again. */
void ZiWriteNode_Free(TVgObject file, TVgWriteNode *node, bool unwritten);
void ZiWriteQueue_Append(TVgWriteNode **last, TVgWriteNode *node);

/* A class whose path starts 'shrd', 'shap', 'grup'. */
TVgBoolean ZiWriteState_IsGroupClass(TVgXObjectClass objectClass);
/* Whether a record of the class traversed now is read back: the levels a
 * reader nests it in (the groups open, the containers around it, and for a
 * group begun at the root its EndGroup, read with the group open; for a
 * Reference those its resolution takes) are no more than a read takes. */
TVgBoolean ZiWriteState_IsReadableHere(const TVgFileWriteState *state, TVgXObjectClass objectClass);

#ifdef __cplusplus
}
#endif

#endif
