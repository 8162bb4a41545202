/*
 * The read state of a file open for reading: the stack of objects being
 * read (each with its wrapper and its sub-objects), the groups open at root
 * level, the chain of suspended states behind it, and the reading calls the
 * exports and the class readers drive.
 */
#ifndef ZI_IO_READ_STATE_H
#define ZI_IO_READ_STATE_H

#include "IO/ObjectRecord.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kVgObjectReadStateMagic = 0xFEEDEFAD };
enum {
    ZcReadStateMode_ReadHeader = 0,
    ZcReadStateMode_InObjectData = 1,
    ZcReadStateMode_InSubObjects = 2,
    ZcReadStateMode_Done = 3
};
/* Flags of ZiFile_ReadRoot. */
enum { ZcReadRoot_GroupShells = 1, ZcReadRoot_OneObject = 2, ZcReadRoot_SkipTOC = 4 };
/* Containers, groups being assembled and references being resolved nest
 * at most this deep in one read. */
enum { ZcReadNestingLimit = 256 };

typedef struct TVgGroupReadState {
    TVgObject group; /* one reference held, or NULL for a shell */
    uint32_t position;
    uint32_t readInGroup;
    /* The group record's pointer (a reference held, or NULL): the table of
     * contents lists the group under it. */
    TVgFilePointer *fp;
} TVgGroupReadState;

typedef struct TVgObjectReadState {
    uint32_t magic;
    struct TVgObjectReadState *parentState;
    uint32_t readStateMode;
    uint32_t position;
    /* The enclosing budget at `position`: what an unwind gives back. */
    uint32_t bytesLeftBefore;
    uint32_t containerSize;
    TVgFileObjectHeader header;
    uint32_t size;
    TVgObject object; /* one reference held, or NULL */
    TVgStack *groupStack; /* of TVgGroupReadState, made when first needed */
    uint32_t beginGroup;
    /* A sub-object failed with an error that may not be passed over: the
     * object is not handed out half read, whatever its reader answers. */
    uint32_t failed;
} TVgObjectReadState;

typedef struct TVgFileReadState {
    struct TVgFileReadState *next;
    uint32_t savedBytesLeft;
    int32_t savedParenCount;
    uint32_t readInGroup;
    uint32_t activeReadInGroup;
    TVgStack *groupStack; /* of TVgGroupReadState */
    TVgStack *objectStack; /* of TVgObjectReadState */
    /* Where the last failed root read left the storage once it had moved
     * past the record that failed (0: it did not): a skip that comes while
     * the file still stands there has nothing more to pass over. */
    uint32_t passedOverTo;
    /* A failed root read could neither be passed over nor the storage be
     * moved to its end (a stream that cannot be sought): nothing further
     * can be read, and the file is at its end. */
    uint8_t stranded;
    /* Objects given to the objects being read so far: a read that hands
     * out nothing tells by it whether what it read was kept. */
    uint32_t attached;
    /* How many errors had been posted when the read at the root began: a
     * failure after which no more have been posted posted nothing itself,
     * whatever an earlier call left posted. */
    uint32_t postsAtRoot;
} TVgFileReadState;

TVgFileReadState *ZiReadState_New(void);
void ZiReadState_Delete(TVgObject file, TVgFileReadState *state);
TVgStatus ZiFile_BeginRead(TVgObject file);
void ZiFile_EndRead(TVgObject file);
/* The front read state, or NULL after -28437 "No read state in file". */
TVgFileReadState *ZiFile_GetReadState(TVgObject file);
TVgStatus ZiFile_SuspendReadState(TVgObject file);
void ZiFile_ResumeReadState(TVgObject file);
/* The top object state, or NULL. */
TVgObjectReadState *ZiFile_GetObjectState(TVgObject file);

/* Counts one nesting level of the read; -28452 past the limit. */
TVgStatus ZiFile_EnterNesting(TVgObject file);
void ZiFile_LeaveNesting(TVgObject file);

TVgStatus ZiFile_ReadRoot(TVgObject file, uint32_t flags, TVgObject *object);
TVgObject ZiFile_ReadRootObject(TVgObject file, uint32_t flags);
TVgObject ZiFile_ReadObject(TVgObject file);
TVgStatus ZiFile_SkipObject(TVgObject file);
TVgObjectType ZiFile_GetNextObjectType(TVgObject file);
TVgBoolean ZiFile_IsNextObjectOfType(TVgObject file, TVgObjectType type);
TVgBoolean ZiFile_IsEndOfData(TVgObject file);
TVgBoolean ZiFile_IsEndOfContainer(TVgObject file, TVgObject rootObject);

/* Reading a container to its end ------------------------------------------------------------ */

/* A reader's answer for an object read from its container. */
enum {
    ZcContainerObject_Taken = 0, /* the reader took the reference */
    /* taken, and the reader reads no further: the rest of the container is
     * read as the core reads what a reader leaves */
    ZcContainerObject_TakenLast = 1,
    ZcContainerObject_Left = 2, /* not taken: kept or dropped as the reading says */
    ZcContainerObject_Failed = 3 /* the reading fails, and the object is released */
};
/* What becomes of an object the reader leaves: kept with the object being
 * read (attached, or among its unknown objects, so it is written back with
 * it), or dropped. */
enum { ZcContainerLeft_Keep = 0, ZcContainerLeft_Drop = 1 };
/* What a read that hands out no object (it went to the object being read,
 * or its record was passed over) means: nothing, a failure unless what it
 * read was kept, a failure. */
enum { ZcContainerEmpty_ReadOn = 0, ZcContainerEmpty_FailsUnlessKept = 1, ZcContainerEmpty_Fails = 2 };
/* A type declaration the container holds: handed to the reader as any
 * object, or read and dropped with the record after it, as
 * ZiFile_ReadObject reads (one the container ends on is then a read of
 * nothing that fails the reading). */
enum { ZcContainerTypes_AsObjects = 0, ZcContainerTypes_WithNext = 1 };

typedef uint32_t (*TVgContainerTakeMethod)(TVgObject file, TVgObject object, void *context);

/* How a reader reads its container. */
typedef struct TVgContainerReading {
    /* The object being read, given to the end test so that what it can
     * attach is read and attached as it comes; NULL for none. */
    TVgObject holder;
    /* Asked of each object in turn; NULL takes none. */
    TVgContainerTakeMethod take;
    void *context;
    uint32_t left; /* ZcContainerLeft_... */
    /* Posted as warning -28290 for each object dropped; NULL for none. */
    const char *dropWarning;
    uint32_t empty; /* ZcContainerEmpty_... */
    uint32_t types; /* ZcContainerTypes_... */
} TVgContainerReading;

/* Reads the container of the object being read to its end (or to the
 * object its reader takes last), asking the reader of each object.
 * Containers are read this way, the core's own reading of what a class
 * reader leaves included, but for five.
 *
 * Those five readers read the objects of a record's own container apart,
 * because there an object means something by its place, counted against
 * the record before it, and each has its own rule for an object missing or
 * of another kind, where this reading asks of each object alone whether it
 * is taken:
 * the attribute set lists (IO/ObjectList.cpp: the k-th object goes to the
 * slot the list's k-th index names, and a list that fails keeps none), a
 * mesh's vertex and face set lists, its MeshCorners and its MeshEdges
 * (IO/MeshIO.cpp: the k-th set goes to the k-th element or entry the record
 * names; one missing or not a set loses that entry alone, with a warning),
 * and a trimesh's arrays of objects (IO/TriMeshIO.cpp: the k-th record
 * fills value k, and the record fails unless the count is its own). */
TVgStatus ZiFile_ReadContainer(TVgObject file, const TVgContainerReading *reading);
/* The reading of a container whose objects the object being read takes
 * or keeps, as the core reads what a class reader leaves. */
TVgStatus ZiFile_ReadToEndOfContainer(TVgObject file, TVgObject object);
TVgXObjectClass ZiFile_GetReadObjectClass(TVgObject file);
TVgStatus ZiFile_AttachAttributeSet(TVgObject attributeSet, TVgObject file);
TVgObject ZiFile_ReadGroup(TVgObject file);

/* The type of the next record without consuming it; 0 when there is none. */
TVgObjectType ZiReadState_GetNextObjectType(TVgObject file, TVgBoolean skipTOC);
TVgBoolean ZiReadState_IsNextObjectOfType(TVgObject file, TVgObjectType type, TVgBoolean skipTOC);
TVgStatus ZiReadState_SkipObject(TVgObject file, uint32_t flags);
/* Skips every record up to the EndGroup of the outermost of the `open`
 * groups open where the storage stands, reading on (tables of contents
 * passed over); with none open, the next record as ZiReadState_SkipObject
 * skips it. */
TVgStatus ZiReadState_SkipToEndOfGroups(TVgObject file, uint32_t open);

/* The end test of a file open for reading (see the rule in its body):
 * whether no record is left to read at the root; at the end a file cut
 * short of what its records promised is reported once (-28428). The
 * storage stays where the next read begins. */
TVgBoolean ZiReadState_IsAtEnd(TVgObject file);

/* Gives an object to the enclosing object: its open group, an attach
 * method, or (with storeUnknown) its unknown objects. */
TVgStatus ZiFile_AttachToParent(TVgObject file, TVgObjectReadState *parent, TVgObject object, TVgBoolean storeUnknown,
                                TVgBoolean *wasAttached);

/* Object states, for the read state's files --------------------------------------------- */

/* The leaf type of the class a state's header names. */
static inline TVgObjectType ZiObjectState_GetType(const TVgObjectReadState *st) {
    TVgXObjectClass c = st->header.objectClass;
    return c ? c->types[c->nTypes - 1] : 0;
}
/* Pushes the next record's state (the same one again while its header is
 * not consumed), Junk and with flag 4 tables of contents skipped unless
 * flag 2 asks for the record as it is. */
TVgStatus ZiFile_PeekNextObjectState(TVgObject file, uint32_t flags, TVgObjectReadState **out);
/* Skips what is left of the top state's record and pops it. */
TVgStatus ZiFile_SkipObjectState(TVgObject file);
/* Pops the top state without skipping: the storage goes back to where its
 * record began. */
void ZiFile_UnwindObjectState(TVgObject file);

/* Passing over failures (IO/ReadEnd.cpp) ------------------------------------------------- */

/* Whether the latest failure of the read may be passed over: none posted
 * since the read at the root began, text scanning and misplaced data, data
 * exhausted, groups left open. */
TVgBoolean ZiReadState_IsSafeToPassOver(TVgObject file);
/* Passes over a failure with warning -28290 when it may be. */
TVgBoolean ZiFile_SkipForSafety(TVgObject file);
/* Moves the file past the root record whose read failed (unless it was
 * `passed`, read to its end) and the rest of the `open` groups open around
 * it; answers where it left the storage once it moved past them, 0 when it
 * did not. */
uint32_t ZiFile_PassOverFailedRecord(TVgObject file, uint32_t open, TVgBoolean passed);

/* Group assembly ------------------------------------------------------------------ */

/* Opens a group on the current stack; fp is the group record's pointer,
 * or NULL. */
TVgStatus ZiFile_PushGroup(TVgObject file, TVgObject group, uint32_t position, TVgFilePointer *fp);
/* Whether a group being assembled takes the object: its class accepts it
 * and it does not hold the group. */
TVgBoolean ZiFile_GroupTakes(TVgObject group, TVgObject object);
TVgStatus ZiFile_AddToGroup(TVgObject file, TVgObject object, TVgBoolean *wasAttached);
TVgStatus ZiFile_PutInGroupSet(TVgObject file, TVgObject object);
TVgStatus ZiFile_EndGroup(TVgObject file, TVgObject *object);
TVgBoolean ZiFile_IsInGroup(TVgObject file);
/* Lets go of every group open on the stack, innermost first, where the
 * storage stands; answers how many there were. */
uint32_t ZiGroupStack_Release(TVgObject file, TVgStack *stack);
void ZiFile_CheckBeginGroup(TVgObject file);
TVgStatus ZiFile_SetReadInGroup(TVgObject file, uint32_t value);
TVgStatus ZiFile_GetReadInGroup(TVgObject file, uint32_t *value);
/* The stack groups open on now: the top object state's, else the read
 * state's. */
TVgStack *ZiFile_GetCurrentGroupStack(TVgObject file, TVgBoolean create);

#ifdef __cplusplus
}
#endif

#endif
