/*
 * The write state: the traverse phase, which builds a tree of write nodes
 * from what the class traverse methods submit and adds up container sizes,
 * and the write phase, which writes the queued nodes once the outermost
 * traverse has returned. A record that is not written (its class writes
 * nothing, its traverse fails or breaks the calling order, or its writing
 * fails) takes its table of contents entry out again, so a later
 * submission of the object writes it whole.
 */
#include "IO/WriteState.h"

#include "IO/IOClassMethods.h"
#include "IO/Primitives.h"
#include "IO/ReadState.h"
#include "IO/Reference.h"
#include "IO/TOC.h"
#include "IO/Text.h"
#include "IO/Type.h"
#include "IO/GroupIO.h"
#include "Object/SharedObject.h"
#include "Object/Storage/Storage.h"
#include "Object/Unknown/Unknown.h"
#include "Object/View/ViewWriteFile.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

/* Queues ------------------------------------------------------------------------------------ */

void ZiWriteQueue_Append(TVgWriteNode **last, TVgWriteNode *node) {
    // A queue is a ring known by its last node, whose next is the first. After appending A, B and
    // C, *last is C and C->next is A, so both appending and taking the first need no walk.
    if (*last == NULL) {
        node->next = node;
    } else {
        // The new node must take over the link to the first before the old last node is pointed at
        // it, or the front of the ring is lost.
        node->next = (*last)->next;
        (*last)->next = node;
    }
    *last = node;
}

// The queue must not be empty, since *last is followed without a test.
static TVgWriteNode *iQueue_DetachFirst(TVgWriteNode **last) {
    TVgWriteNode *first = (*last)->next;
    if (first == *last)
        *last = NULL;
    else
        (*last)->next = first->next;
    // A detached node is a ring of one again, as ZiWriteNode_New made it.
    first->next = first;
    return first;
}

TVgWriteNode *ZiWriteNode_New(TVgXObjectClass objectClass, uint32_t size, const void *data,
                              TVgXDataDeleteMethod deleteData) {
    // The data is not copied: it has to stay valid until the node is freed, which is when
    // deleteData, if given, is called on it.
    TVgWriteNode *node = (TVgWriteNode *)ZiMemory_Allocate(sizeof(TVgWriteNode));
    if (node == NULL) return NULL;
    memset(node, 0, sizeof *node);
    node->objectClass = objectClass;
    node->size = size;
    node->data = data;
    node->deleteData = deleteData;
    node->next = node;
    return node;
}

// Declared ahead because freeing a node and freeing a queue call each other down the tree of
// sub-objects.
static void iQueue_Free(TVgObject file, TVgWriteNode **last, bool unwritten);

/* Frees a node with its sub-objects; a node that was not written first
 * takes the TOC entry made for it out of the table. */
void ZiWriteNode_Free(TVgObject file, TVgWriteNode *node, bool unwritten) {
    iQueue_Free(file, &node->subObjects, unwritten);
    // Done while the node still has its object and file pointer, which are let go below.
    if (unwritten && node->object && node->tocPointer) ZiTOC_ForgetObject(file, node->object, node->tocPointer);
    ZiFilePointer_Release(node->filePointer);
    if (node->deleteData) node->deleteData((void *)node->data);
    if (node->object) ZiObject_Dispose(node->object);
    ZiMemory_Free(node);
}

// Takes nodes from the front until *last is NULL, so the owner is left with a valid empty queue.
// The unwritten flag is passed on to the whole subtree.
static void iQueue_Free(TVgObject file, TVgWriteNode **last, bool unwritten) {
    while (*last) ZiWriteNode_Free(file, iQueue_DetachFirst(last), unwritten);
}

/* Frames ------------------------------------------------------------------------------------ */

TVgStatus ZiWriteState_PushFrame(TVgFileWriteState *state) {
    // One frame stands for one object being traversed. Its currentObject stays NULL until the data
    // block arrives, which is how a sub-object submitted too early is recognised.
    TVgWriteContainer *frame = (TVgWriteContainer *)ZiMemory_Allocate(sizeof(TVgWriteContainer));
    if (frame == NULL) return kVgFailure;
    frame->next = state->containerStack;
    frame->currentObject = NULL;
    frame->broken = 0;
    state->containerStack = frame;
    return kVgSuccess;
}

/* A traverse that submits a sub-object before its data, or a second data
 * block: its object is not written. */
void ZiWriteState_BreakFrame(TVgWriteContainer *frame, const char *what) {
    // Breaking only marks the frame. ZiWriteState_TraverseObject looks at the mark once the class
    // method has returned and then drops the node, so a method that ignores the failure still gets
    // nothing written.
    if (frame) frame->broken = 1;
    ZmError_Post(kVgErrorNotInWriteMethod, what);
}

/* Grows the parent's wrapper by one record. */
void ZiWriteNode_AddSubObject(TVgWriteNode *parent, TVgWriteNode *child, uint32_t recordSize) {
    // A containerSize of 0 means no wrapper yet. The first sub-object starts it with the parent's
    // own record, 8 bytes of header and its data; each child adds 8 and its size. A parent of size
    // 0 with children of 16 and 8 goes to 8, then 32, then 48.
    if (parent->containerSize == 0) parent->containerSize = parent->size + 8;
    parent->containerSize += 8 + recordSize;
    ZiWriteQueue_Append(&parent->subObjects, child);
}

/* Ends a traverse: the frame's node, when it has one and the object is to be
 * written, joins its parent's sub-objects or the top-level queue. */
TVgStatus ZiWriteState_PopContainer(TVgObject file, TVgFileWriteState *state, TVgObject object, bool keep) {
    TVgWriteContainer *frame = state->containerStack;
    state->containerStack = frame->next;
    // The frame is freed next, so its node is taken out first; from here this function must queue
    // it or free it.
    TVgWriteNode *node = frame->currentObject;
    ZiMemory_Free(frame);
    // The class submitted no data block, so there is no record to write, and that is not a
    // failure.
    if (node == NULL) return kVgSuccess;
    /* the node holds its object, so that one left out leaves the table too */
    if (object && ZiShared_IsShared(object)) {
        TVgObject held = node->object;
        // The new reference is taken before the old one is dropped, in case both are to the same
        // object.
        node->object = ZiShared_GetReference(object);
        if (held) ZiObject_Dispose(held);
    }
    // Freed as unwritten, so the object's table of contents entry goes with the node and its
    // sub-objects.
    if (!keep) {
        ZiWriteNode_Free(file, node, true);
        return kVgSuccess;
    }
    TVgWriteContainer *parent = state->containerStack;
    if (parent) {
        // The parent has no node to attach to. The child is dropped and the parent's frame marked,
        // so the parent is left out too.
        if (parent->currentObject == NULL) {
            ZiWriteState_BreakFrame(parent, "Sub-object submitted before the object's data");
            ZiWriteNode_Free(file, node, true);
            return kVgFailure;
        }
        // A child with sub-objects of its own is counted by its wrapper. One with a containerSize
        // of 48 adds 56 to the parent, its header included.
        ZiWriteNode_AddSubObject(parent->currentObject, node, node->containerSize ? node->containerSize : node->size);
        return kVgSuccess;
    }
    if (ZiWriteState_IsGroupClass(node->objectClass)) {
        // A root group gets a wrapper even without sub-objects, because ZiWriteState_WriteFirst
        // writes the BeginGroup header as the wrapper and skips it when containerSize is 0. With
        // no data the size becomes 8, the header of the group's record.
        if (node->containerSize == 0) node->containerSize = node->size + 8;
        state->rootObject = NULL;
    }
    ZiWriteQueue_Append(&state->queue, node);
    return kVgSuccess;
}

/* The write levels a failed record left open are closed again. */
static void iPopWrite(TVgFilePrivate *f) {
    // The top of the stack is the bytesLeft of the level outside, which becomes current again. An
    // empty stack means no level is open.
    uint32_t *top = (uint32_t *)ZiStack_Top(f->sizeStack);
    if (top == NULL) return;
    f->bytesLeft = *top;
    ZiStack_Pop(f->sizeStack);
    // Text files count an open parenthesis for the level; the test keeps the unsigned count from
    // passing below zero.
    if (f->primType == ZcFilePrimitivesType_7Bit_Text && f->parenCount > 0) f->parenCount--;
}

/* What the header of an unknown object carries instead of its class's own
 * type or name. */
static const void *iCustomType(TVgFilePrivate *f, const TVgWriteNode *node, TVgObjectType *type) {
    // A result of NULL makes the header use the class's own type or name.
    if (node->data == NULL) return NULL;
    if (node->objectClass == ZiUnknownBinary_GetClass() && f->primType != ZcFilePrimitivesType_7Bit_Text) {
        *type = ((const TVgUnknownBinaryPrivate *)node->data)->unknownBinaryData.objectType;
        // Points at the caller's variable, which must live until the header has been written.
        return type;
    }
    if (node->objectClass == ZiUnknownText_GetClass() && f->primType == ZcFilePrimitivesType_7Bit_Text)
        return ((const TVgUnknownTextData *)node->data)->objectName;
    return NULL;
}

/* Custom types: a negative code is declared once per binary file, before
 * the first record that uses it. */
TVgStatus ZiWriteState_DeclareType(TVgObject file, TVgFilePrivate *f, TVgXObjectClass objectClass, TVgObject object) {
    // Text files get no type declarations.
    if (f->mode & kVgFileModeText) return kVgSuccess;
    // The last entry of types is the class's own type; those before it are its ancestors.
    TVgObjectType code = objectClass->types[objectClass->nTypes - 1];
    const char *name = objectClass->name;
    char *made = NULL;
    if (objectClass == ZiUnknownBinary_GetClass() && object) {
        // An unknown object keeps the code it was read with, so that code is declared and not the
        // one of the unknown class. Its name comes from the object, or is made from the code when
        // the object has none.
        code = ZiUnknownBinary_GetObjectType(object);
        if (code < 0) {
            const TVgUnknownBinaryPrivate *p = ZiUnknownBinary_GetPrivate(object);
            name = p ? p->typeString : NULL;
            if (name == NULL) {
                if (ZiUnknownBinary_MakeTypeString(code, &made) != kVgSuccess) return kVgFailure;
                name = made;
            }
        }
    }
    if (code >= 0) return kVgSuccess;
    TVgStatus status = ZiType_DeclareForWrite(file, code, name);
    // The name may point into this string, so it is freed after the declaration, whether that
    // worked or not.
    ZiMemory_Free(made);
    return status;
}

static TVgStatus iWritePendingTypes(TVgObject file, TVgFilePrivate *f) {
    if (!f->writeTypes) return kVgSuccess;
    // Cleared before the list is drained, so the calls made for sub-objects return at once until
    // the flag is set again.
    f->writeTypes = 0;
    if (f->mode & kVgFileModeText) return kVgSuccess;
    TVgTypePrivate *type;
    while ((type = ZiType_PopPending(file)) != NULL) {
        uint32_t nameSize = 0;
        if (ZiString_GetWriteSize(type->name, &nameSize) != kVgSuccess) return kVgFailure;
        // A node on the stack is enough: it is written at once, is in no queue, and
        // ZiWriteState_WriteNode does not free it.
        TVgWriteNode node = {};
        node.objectClass = ZiType_GetClass();
        node.size = nameSize + 4;
        node.data = type;
        if (ZiWriteState_WriteNode(file, &node, NULL) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

TVgFileWriteState *ZiWriteState_OfFile(TVgObject file) { return file ? ZiFile_GetWriteState(file) : NULL; }

extern "C" {

/* The state ---------------------------------------------------------------------------------------- */

TVgStatus ZiFile_NewWriteState(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    // A file has at most one write state; replacing a live one would lose its queue and frames.
    if (!ZmAssert(f != NULL) || !ZmAssert(f->writeState == NULL)) return kVgFailure;
    TVgFileWriteState *state = (TVgFileWriteState *)ZiMemory_Allocate(sizeof(TVgFileWriteState));
    if (state == NULL) return kVgFailure;
    // All zero is the starting state: empty queue, no frames, depth 0, no open groups.
    memset(state, 0, sizeof *state);
    f->writeState = state;
    return kVgSuccess;
}

TVgFileWriteState *ZiFile_GetWriteState(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    return f ? f->writeState : NULL;
}

TVgFileWriteState *ZiView_GetWriteState(TVgObject view) { return ZiWriteState_OfFile(ZiView_GetWriteFile(view)); }

TVgStatus ZiFile_DisposeWriteState(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    // Having nothing to dispose of is success, so a second call does no harm.
    if (f == NULL || f->writeState == NULL) return kVgSuccess;
    TVgFileWriteState *state = f->writeState;
    while (state->containerStack) {
        TVgWriteContainer *frame = state->containerStack;
        state->containerStack = frame->next;
        // A node still in a frame has not joined a queue, so the frame is its one owner. Passing
        // false leaves the table of contents alone.
        if (frame->currentObject) ZiWriteNode_Free(file, frame->currentObject, false);
        ZiMemory_Free(frame);
    }
    iQueue_Free(file, &state->queue, false);
    ZiFilePointer_Release(state->curFilePointer);
    ZiMemory_Free(state);
    f->writeState = NULL;
    return kVgSuccess;
}

TVgStatus ZiFile_FlushWriteQueue(TVgObject file) {
    TVgFileWriteState *state = ZiFile_GetWriteState(file);
    if (state == NULL) {
        ZmError_Post(kVgErrorFileNotWritable, NULL);
        return kVgFailure;
    }
    return state->queue == NULL ? (TVgStatus)kVgSuccess : ZiWriteState_WriteQueue(file);
}

void ZiFile_SetWriteFilePointer(TVgObject file, TVgFilePointer *filePointer) {
    TVgFileWriteState *state = ZiFile_GetWriteState(file);
    if (!ZmAssert(state != NULL)) return;
    // Referenced before the old one is released, so that setting the pointer already held does not
    // free it. The state keeps this reference until a submitted node takes it over.
    if (filePointer) ZiFilePointer_AddReference(filePointer);
    ZiFilePointer_Release(state->curFilePointer);
    state->curFilePointer = filePointer;
}

TVgFilePointer *ZiFile_GetWriteFilePointer(TVgObject file) {
    TVgFileWriteState *state = ZiFile_GetWriteState(file);
    return state ? state->curFilePointer : NULL;
}

// The types run from the root class down, so classes derived from group pass as well, while shape
// itself, with two entries, does not.
TVgBoolean ZiWriteState_IsGroupClass(TVgXObjectClass c) {
    return c && c->nTypes >= 3 && c->types[0] == kVgObjectTypeShared && c->types[1] == kVgSharedTypeShape &&
                   c->types[2] == kVgShapeTypeGroup
               ? kVgTrue
               : kVgFalse;
}

TVgBoolean ZiWriteState_IsReadableHere(const TVgFileWriteState *state, TVgXObjectClass objectClass) {
    const bool rootGroup = state->depth == 0 && ZiWriteState_IsGroupClass(objectClass);
    /* A Reference is resolved with the read state set aside, one level
     * more, and there the table of contents is read, another. */
    const uint32_t resolution = objectClass == ZiReference_GetClass() ? 2 : 0;
    // Counts the levels a reader would be in: groups held open, records around this one, the
    // record itself, and one more for a group at the root, which opens a level of its own. With 2
    // open groups, a root group gives 2 + 0 + 1 + 1 = 4, and a Reference at depth 1 gives 2 + 1 +
    // 1 + 2 = 6.
    const uint64_t nesting = (uint64_t)state->openGroups + state->depth + 1 + (rootGroup ? 1 : 0) + resolution;
    return nesting <= ZcReadNestingLimit ? kVgTrue : kVgFalse;
}

/* The traverse phase -------------------------------------------------------------------------------- */

TVgStatus ZiFile_SubmitWriteDataOfClass(TVgObject file, TVgXObjectClass objectClass, const void *data, uint32_t size,
                                        TVgXDataDeleteMethod deleteData) {
    TVgFileWriteState *state = ZiWriteState_OfFile(file);
    if (state == NULL || state->containerStack == NULL) {
        ZmError_Post(kVgErrorNotInWriteMethod, "Not in write method");
        return kVgFailure;
    }
    TVgWriteContainer *frame = state->containerStack;
    // One object has one data block. A second breaks the frame, and with it the object, rather
    // than replacing the first.
    if (frame->currentObject || objectClass == NULL) {
        ZiWriteState_BreakFrame(frame, "A second data block for one object");
        return kVgFailure;
    }
    TVgWriteNode *node = ZiWriteNode_New(objectClass, size, data, deleteData);
    if (node == NULL) return kVgFailure;
    node->filePointer = state->curFilePointer;
    node->tocPointer = state->curFilePointer;
    // The node has taken over the state's reference, so the state must forget the pointer, or the
    // next record would get it too.
    state->curFilePointer = NULL;
    // A class still set here is what makes iEntry refuse sub-objects. Clearing it after the data
    // block opens the way for them.
    state->curObjectClass = NULL;
    frame->currentObject = node;
    return kVgSuccess;
}

// The object itself serves as the data. The node neither holds nor deletes it, so it has to live
// until the queue is written.
TVgStatus ZiFile_SubmitSubObject(TVgObject file, TVgObject object, uint32_t size) {
    return ZiFile_SubmitSubObjectData(file, object->header.objectClass, size, object, NULL);
}

/* The write phase ---------------------------------------------------------------------------------- */

TVgStatus ZiWriteState_WriteQueue(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    TVgFileWriteState *state = f ? f->writeState : NULL;
    if (!ZmAssert(state != NULL)) return kVgFailure;
    while (state->queue) {
        uint32_t position = 0;
        // Kept so that a failure can put the file's counters back to where the record began;
        // cutting back the storage does not restore them.
        uint32_t bytesLeft = f->bytesLeft;
        uint8_t indent = f->indent, atLineStart = f->atLineStart;
        TVgStatus status = ZiStorage_Tell(f->storage, &position);
        // Success also removes the record from the queue, which is what moves the loop on.
        if (status == kVgSuccess) status = ZiWriteState_WriteFirst(file);
        if (status == kVgSuccess) continue;
        /* The record and everything after it are abandoned: what was
         * written of them is cut back, the storage goes back to where the
         * record began, and what was recorded of the objects in it is
         * forgotten. */
        ZiWriteNode_Free(file, iQueue_DetachFirst(&state->queue), true);
        // A failure among sub-objects comes through here once for each level: the inner call cuts
        // back to its sub-object, and the outer one then to the start of the enclosing record.
        ZiStorage_CutBack(f->storage, position);
        ZiTOC_ForgetFrom(file, position);
        iQueue_Free(file, &state->queue, true);
        f->bytesLeft = bytesLeft;
        f->indent = indent;
        f->atLineStart = atLineStart;
        return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiWriteState_WriteFirst(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    TVgFileWriteState *state = f->writeState;
    // Must precede the record, since a type has to be declared before the header that uses its
    // code.
    if (iWritePendingTypes(file, f) != kVgSuccess) return kVgFailure;
    TVgWriteNode *first = state->queue->next;
    if (first->containerSize == 0) {
        if (ZiWriteState_WriteNode(file, first, first->filePointer) != kVgSuccess) return kVgFailure;
    } else {
        // The wrapper must have room for at least the object's own header and data.
        if (!ZmAssert(first->containerSize >= first->size + 8)) return kVgFailure;
        TVgFileObjectHeader wrapper = {};
        // The file pointer goes with the wrapper, so a reference finds the whole object and not
        // just the record inside. The inner record is therefore written with none.
        wrapper.fp = first->filePointer;
        wrapper.objectClass =
            ZiWriteState_IsGroupClass(first->objectClass) ? ZiBeginGroup_GetClass() : ZiContainer_GetClass();
        if (ZiObjectHeader_Write(&wrapper, NULL, file) != kVgSuccess) return kVgFailure;
        ZiFilePointer_Release(first->filePointer);
        first->filePointer = NULL;
        if (ZiObjectData_BeginWrite(first->containerSize, file) != kVgSuccess) return kVgFailure;
        if (ZiWriteState_WriteNode(file, first, NULL) != kVgSuccess) {
            // The inner record closes its own level when its data fails; this closes the
            // wrapper's.
            iPopWrite(f);
            return kVgFailure;
        }
        TVgWriteNode *outer = state->queue;
        // The sub-objects take the place of the queue, so the same routine writes them, to any
        // depth. The outer queue is put back before the status is looked at, as the caller frees
        // from it after a failure.
        state->queue = first->subObjects;
        TVgStatus status = ZiWriteState_WriteQueue(file);
        first->subObjects = state->queue;
        state->queue = outer;
        if (status != kVgSuccess) {
            const char *name = first->objectClass->name;
            ZmError_Post(kVgErrorObjectWriteFailed,
                         ZiError_FormatString("Writing object \"%s\", subobjects failed!", name ? name : ""));
            iPopWrite(f);
            return kVgFailure;
        }
        if (ZiObjectData_EndWrite(file) != kVgSuccess) {
            iPopWrite(f);
            return kVgFailure;
        }
    }
    // Freed as written, so the table of contents entry stays and later submissions can refer to
    // this record.
    ZiWriteNode_Free(file, iQueue_DetachFirst(&state->queue), false);
    return kVgSuccess;
}

TVgStatus ZiWriteState_WriteNode(TVgObject file, TVgWriteNode *node, TVgFilePointer *filePointer) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    TVgFileObjectHeader header = {};
    header.fp = filePointer;
    header.objectClass = node->objectClass;
    TVgObjectType customType = 0;
    const void *custom = iCustomType(f, node, &customType);
    // No level is open yet, so a failure here has nothing to close.
    if (ZiObjectHeader_Write(&header, custom, file) != kVgSuccess) return kVgFailure;
    if (ZiObjectData_BeginWrite(node->size, file) != kVgSuccess) return kVgFailure;
    // A record of size 0, such as that of view hints, is just a header: its class's write method
    // is not called, and its data may be NULL.
    if ((node->size != 0 && ZiIO_Write(node->objectClass, node->data, file) != kVgSuccess) ||
        ZiObjectData_EndWrite(file) != kVgSuccess) {
        iPopWrite(f);
        return kVgFailure;
    }
    return kVgSuccess;
}

}  // extern "C"
