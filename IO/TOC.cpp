/*
 * The tables of contents of a file: the 'toc ' class, the file's list of
 * tables with its current one, made at every open and emptied at every
 * close, and the queueing of the tables when a written file closes. The
 * entries, their ids and the record itself come with references.
 */
#include "IO/TOC.h"

#include "IO/Header.h"
#include "IO/WriteState.h"
#include "Object/SharedObject.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

static TVgXObjectClass ZgTOCClass;

namespace {

TVgStatus iTOC_New(TVgObject, void *privateData, const void *) {
    memset(privateData, 0, sizeof(TVgTOCPrivate));
    return kVgSuccess;
}

void iTOC_Delete(TVgObject, void *privateData) {
    TVgTOCPrivate *p = (TVgTOCPrivate *)privateData;
    ZiFilePointer_Release(p->nextTOCLoc);
    p->nextTOCLoc = NULL;
    if (p->entryTree) ZiTree_Delete(p->entryTree);
    p->entryTree = NULL;
    ZiMemory_Free(p->entries);
    p->entries = NULL;
    p->nEntries = 0;
}

/* PENDING(scene-file): 'peek', 'read' and 'writ' of the TOC record. */
TVgXFunctionPointer iTOC_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iTOC_New;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iTOC_Delete;
        default: return NULL;
    }
}

void iListNode_Dispose(TVgDLListNode *node) {
    TVgTOCListNode *n = (TVgTOCListNode *)node;
    if (n->toc) ZiObject_Dispose(n->toc);
    n->toc = NULL;
}

}  // namespace

extern "C" {

TVgStatus ZiTOC_RegisterClass(void) {
    ZgTOCClass =
        ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeShared, kVgObjectTypeTableOfContents, "TableOfContents",
                                              iTOC_MetaHandler, NULL, 0, sizeof(TVgTOCPrivate));
    return ZgTOCClass ? kVgSuccess : kVgFailure;
}

TVgXObjectClass ZiTOC_GetClass(void) { return ZgTOCClass; }

TVgTOCPrivate *ZiTOC_GetPrivate(TVgObject toc) {
    if (toc == NULL || ZgTOCClass == NULL || toc->header.objectClass != ZgTOCClass) return NULL;
    return (TVgTOCPrivate *)((char *)toc + ZgTOCClass->instanceOffset);
}

TVgObject ZiTOC_GetCurrent(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    return f && f->currentTOC ? ((TVgTOCListNode *)f->currentTOC)->toc : NULL;
}

/* PENDING(scene-file): the entry tree, keyed by the file's state
 * (label names, positions, ids or objects), is made here once entries are
 * recorded. */
TVgStatus ZiTOC_New(TVgObject file, TVgTree *tree, TVgBoolean createFP) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL) || !ZmAssert(ZgTOCClass != NULL)) return kVgFailure;
    TVgTOCPrivate *current = ZiTOC_GetPrivate(ZiTOC_GetCurrent(file));
    if (current && !current->done) return kVgSuccess;
    TVgObject toc = ZmObject_New(ZgTOCClass, NULL);
    if (toc == NULL) return kVgFailure;
    TVgTOCPrivate *p = ZiTOC_GetPrivate(toc);
    p->entryTree = tree;
    p->refSeed = current ? current->refSeed : 1;
    p->typeSeed = current ? current->typeSeed : -1;
    if (createFP) {
        p->nextTOCLoc = ZiFilePointer_NewForWrite(ZgTOCClass, file);
        if (p->nextTOCLoc == NULL) {
            ZiObject_Dispose(toc);
            return kVgFailure;
        }
    }
    TVgTOCListNode *node = (TVgTOCListNode *)ZiDLList_NewNode(sizeof(TVgTOCListNode));
    if (node == NULL) {
        ZiObject_Dispose(toc);
        return kVgFailure;
    }
    node->toc = toc;
    ZiDLList_Append(&f->tocList, &node->links);
    f->currentTOC = &node->links;
    return kVgSuccess;
}

TVgStatus ZiTOC_NewForRead(TVgObject file) { return ZiTOC_New(file, NULL, kVgFalse); }

TVgStatus ZiTOC_NewForWrite(TVgObject file) { return ZiTOC_New(file, NULL, kVgTrue); }

TVgStatus ZiTOC_EmptyList(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL) return kVgFailure;
    ZiDLList_Empty(&f->tocList, iListNode_Dispose);
    f->currentTOC = NULL;
    return kVgSuccess;
}

/* PENDING(scene-file): listing the entries (every one in a database
 * file, those with an id otherwise) and queueing the record; until objects
 * are recorded a table has nothing to list and nothing is queued. */
TVgStatus ZiTOC_PrepareWrite(TVgObject toc, TVgObject file) {
    TVgTOCPrivate *p = ZiTOC_GetPrivate(toc);
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL && f != NULL) || !ZmAssert(p->nEntries == 0)) return kVgFailure;
    if ((f->mode & kVgFileModeStream) && !(f->mode & kVgFileModeDatabase)) return kVgSuccess;
    p->tocEntryType = 1;
    p->tocEntrySize = ZcTOCEntrySize_Typed;
    if (p->nEntries == 0 && p->typeSeed == -1) return kVgSuccess;
    ZmError_Post(kVgErrorInternal, "Table of contents entries cannot be written yet");
    return kVgFailure;
}

TVgStatus ZiTOC_WriteAll(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL) || !ZmAssert(f->header != NULL)) return kVgFailure;
    TVgFilePointer *fill = f->header->tocLocation;
    TVgStatus status = kVgSuccess;
    for (TVgDLListNode *node = ZiDLList_First(&f->tocList); node; node = ZiDLList_Next(&f->tocList, node)) {
        TVgObject toc = ((TVgTOCListNode *)node)->toc;
        TVgTOCPrivate *p = ZiTOC_GetPrivate(toc);
        if (!p->done) {
            ZiFile_SetWriteFilePointer(file, fill);
            if (ZiTOC_PrepareWrite(toc, file) != kVgSuccess) {
                status = kVgFailure;
                break;
            }
        }
        fill = p->nextTOCLoc;
    }
    ZiFile_SetWriteFilePointer(file, NULL);
    return status;
}

}  // extern "C"
