/*
 * The tables of contents of a file. Writing, one table collects an entry
 * for every shared object written, keyed by the object (by id in a stream
 * file), hands out ids to those referred to and is written as a record at
 * close. Reading, tables are read along the chain that starts at the
 * header's pointer (or found by a forward scan when the chain cannot be
 * followed), and objects read at a known location are recorded by
 * location. An entry is held to what a writer writes, an id and a place
 * that begins a record: a table that lies (an entry without an id, a
 * place twice, a place that begins no record or cannot be reached) is
 * damage the file reports at its end, and a place that begins a whole
 * record of another type gives that record's object with a warning.
 * Every search that moves the storage puts it back where it was.
 */
#include "IO/TOC.h"

#include "IO/GroupIO.h"
#include "IO/Header.h"
#include "IO/Primitives.h"
#include "IO/ReadState.h"
#include "IO/Reference.h"
#include "IO/Text.h"
#include "IO/Type.h"
#include "IO/WriteState.h"
#include "Object/ObjectKind.h"
#include "Object/SharedObject.h"
#include "Object/Unknown/Unknown.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <algorithm>
#include <ctype.h>
#include <string.h>
#include <vector>

static TVgXObjectClass ZgTOCClass;

/* A normal or database file holds an entry for every shared object it
 * reads at a known place while it is open: what an entry holds is what a
 * large file's read holds per object. */
static_assert(sizeof(TVgTOCEntry) == sizeof(TVgTreeNode) + 5 * sizeof(void *) + 4 * sizeof(uint32_t),
              "a table entry is its links, five pointers and four words");

namespace {

/* Entries ------------------------------------------------------------------------------------ */

int32_t iCompareName(const void *key, const TVgTreeNode *node) {
    return ZiFilePointer_CompareName(((const TVgTOCEntry *)key)->fPos, ((const TVgTOCEntry *)node)->fPos);
}

/* The hash that goes with iCompareName: of the name as the compare folds
 * it, so labels that differ only in case hash alike. */
uint32_t iHashName(const void *key) {
    uint32_t h = 2166136261u;
    for (const char *c = ((const TVgTOCEntry *)key)->fPos->name; *c; ++c)
        h = (h ^ (uint32_t)tolower((unsigned char)*c)) * 16777619u;
    return h;
}

int32_t iComparePosition(const void *key, const TVgTreeNode *node) {
    return ZiFilePointer_ComparePosition(((const TVgTOCEntry *)key)->fPos, ((const TVgTOCEntry *)node)->fPos);
}

int32_t iCompareID(const void *key, const TVgTreeNode *node) {
    uint32_t a = ((const TVgTOCEntry *)key)->refID, b = ((const TVgTOCEntry *)node)->refID;
    return a < b ? -1 : a > b ? 1 : 0;
}

int32_t iCompareObject(const void *key, const TVgTreeNode *node) {
    uintptr_t a = (uintptr_t)((const TVgTOCEntry *)key)->object, b = (uintptr_t)((const TVgTOCEntry *)node)->object;
    return a < b ? -1 : a > b ? 1 : 0;
}

void iEntry_Dispose(TVgTreeNode *node) {
    TVgTOCEntry *e = (TVgTOCEntry *)node;
    ZiFilePointer_Release(e->fPos);
    e->fPos = NULL;
    if (e->object) ZiObject_Dispose(e->object);
    e->object = NULL;
    if (e->reference) ZiObject_Dispose(e->reference);
    e->reference = NULL;
}

TVgTOCEntry *iEntry_Insert(TVgTree *tree, const TVgTOCEntry &entry, TVgBoolean *exists) {
    TVgTOCEntry copy = entry;
    copy.links = TVgTreeNode{};
    return (TVgTOCEntry *)ZiTree_Insert(tree, &copy.links, kVgTrue, exists);
}

std::vector<TVgTOCEntry *> iEntries(TVgTree *tree) {
    std::vector<TVgTOCEntry *> all;
    if (tree == NULL) return all;
    ZiTree_ForEach(tree, &all, [](TVgTreeNode *node, void *data) -> uint32_t {
        ((std::vector<TVgTOCEntry *> *)data)->push_back((TVgTOCEntry *)node);
        return 0;
    });
    return all;
}

bool iIsText(TVgObject file) { return ZiFile_GetPrivate(file)->primType == ZcFilePrimitivesType_7Bit_Text; }

/* Two pointers designate one place: in text the same label at the same
 * position, in binary the same offset. */
bool iSamePosition(const TVgFilePointer *a, const TVgFilePointer *b) {
    return a->where.lo == b->where.lo && a->where.hi == b->where.hi;
}

/* The class ------------------------------------------------------------------------------------- */

/* Tables of contents are the file layer's own: none is made through the
 * class. */
TVgStatus iTOC_New(TVgObject toc, void *, const void *) {
    return ZiObject_RefuseCreation(toc, "only by the scene file layer");
}

TVgStatus iTOC_Clear(TVgObject, void *privateData, const void *) {
    memset(privateData, 0, sizeof(TVgTOCPrivate));
    return kVgSuccess;
}

void iTOC_Empty(TVgTOCPrivate *p) {
    ZiMemory_Free(p->entries);
    p->entries = NULL;
    p->nEntries = 0;
}

void iTOC_Delete(TVgObject, void *privateData) {
    TVgTOCPrivate *p = (TVgTOCPrivate *)privateData;
    ZiFilePointer_Release(p->nextTOCLoc);
    p->nextTOCLoc = NULL;
    ZiFilePointer_Release(p->location);
    p->location = NULL;
    if (p->entryTree) ZiTree_Delete(p->entryTree);
    p->entryTree = NULL;
    iTOC_Empty(p);
}

const void *iTOC_Peek(TVgObject toc) { return ZiTOC_GetPrivate(toc); }

TVgStatus iTOC_Write(const void *data, TVgObject file) {
    const TVgTOCPrivate *p = (const TVgTOCPrivate *)data;
    if (!ZmAssert(ZiFile_IsOpen(file)) || !ZmAssert(p->nextTOCLoc != NULL)) return kVgFailure;
    if (ZiFilePointer_Write(p->nextTOCLoc, file) != kVgSuccess || ZiComment_Write("next TOC", file) != kVgSuccess ||
        ZiUns32_Write(p->refSeed, file) != kVgSuccess || ZiComment_Write("reference seed", file) != kVgSuccess ||
        ZiInt32_Write(p->typeSeed, file) != kVgSuccess || ZiComment_Write("typeSeed", file) != kVgSuccess ||
        ZiUns32_Write(p->tocEntryType, file) != kVgSuccess || ZiComment_Write("tocEntryType", file) != kVgSuccess ||
        ZiUns32_Write(p->tocEntrySize, file) != kVgSuccess || ZiComment_Write("tocEntrySize", file) != kVgSuccess ||
        ZiUns32_Write(p->nEntries, file) != kVgSuccess || ZiComment_Write("nEntries", file) != kVgSuccess)
        return kVgFailure;
    for (uint32_t i = 0; i < p->nEntries; ++i) {
        const TVgTOCEntry *e = p->entries[i];
        TVgFileObjectHeader header = {};
        header.objectClass = e->external ? ZiExternalReference_GetClass() : e->objectClass;
        /* An unknown object's entry names the type its record carries. */
        TVgObjectType kept = 0;
        const void *custom = NULL;
        if (!e->external && e->object && ZiUnknownBinary_GetPrivate(e->object)) {
            kept = ZiUnknownBinary_GetObjectType(e->object);
            custom = &kept;
        } else if (!e->external && e->object && ZiUnknownText_GetPrivate(e->object)) {
            custom = ZiUnknownText_GetPrivate(e->object)->objectName;
        }
        if (ZiUns32_Write(e->refID, file) != kVgSuccess || ZiFilePointer_Write(e->fPos, file) != kVgSuccess ||
            ZiObjectHeader_Write(&header, custom, file) != kVgSuccess || ZiNewLine_Write(file) != kVgSuccess)
            return kVgFailure;
    }
    return kVgSuccess;
}

TVgObject iTOC_Read(TVgObject file);

TVgXFunctionPointer iTOC_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iTOC_New;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iTOC_Delete;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iTOC_Peek;
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)iTOC_Read;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iTOC_Write;
        default: return NULL;
    }
}

void iListNode_Dispose(TVgDLListNode *node) {
    TVgTOCListNode *n = (TVgTOCListNode *)node;
    if (n->toc) ZiObject_Dispose(n->toc);
    n->toc = NULL;
}

TVgTOCPrivate *iNodeTOC(TVgDLListNode *node) { return ZiTOC_GetPrivate(((TVgTOCListNode *)node)->toc); }

/* The entry of a pointer in any table of the file. */
TVgTOCEntry *iFindByPointer(TVgFilePrivate *f, TVgFilePointer *fp, TVgTOCPrivate **where) {
    TVgTOCEntry key = {};
    key.fPos = fp;
    for (TVgDLListNode *n = ZiDLList_First(&f->tocList); n; n = ZiDLList_Next(&f->tocList, n)) {
        TVgTOCPrivate *p = iNodeTOC(n);
        if (p->entryTree == NULL) continue;
        if (TVgTOCEntry *e = (TVgTOCEntry *)ZiTree_Find(p->entryTree, &key.links)) {
            if (where) *where = p;
            return e;
        }
    }
    return NULL;
}

/* The pointer that designates the table of a list node: the header's for
 * the first, else the previous table's next pointer. */
TVgFilePointer *iLocationPointer(TVgFilePrivate *f, TVgDLListNode *node, TVgDLListNode **previous) {
    TVgDLListNode *before = node == ZiDLList_First(&f->tocList) ? NULL : ZiDLList_Previous(&f->tocList, node);
    if (previous) *previous = before;
    if (before == NULL) return f->header ? f->header->tocLocation : NULL;
    return iNodeTOC(before)->nextTOCLoc;
}

/* A pointer the chain may follow: binary pointers must be resolved and
 * not 0 (a table never stands at the start of the file). */
bool iFollowable(TVgObject file, const TVgFilePointer *fp) {
    if (fp == NULL) return false;
    if (iIsText(file)) return fp->state == ZcFPState_Text_HaveName || fp->state == ZcFPState_Text_HavePosition;
    return fp->state == ZcFPState_Binary_Pointer && (fp->where.lo != 0 || fp->where.hi != 0);
}

/* A chain pointer that comes back to a table already read ends the chain. */
bool iAlreadyRead(TVgObject file, TVgFilePrivate *f, const TVgFilePointer *fp) {
    for (TVgDLListNode *n = ZiDLList_First(&f->tocList); n; n = ZiDLList_Next(&f->tocList, n)) {
        const TVgFilePointer *at = iNodeTOC(n)->location;
        if (at == NULL) continue;
        if (iIsText(file) ? ZiFilePointer_CompareName(at, fp) == 0 : iSamePosition(at, fp)) return true;
    }
    return false;
}

/* Whether the table record the look-ahead stands at was read already. */
bool iReadBefore(TVgFilePrivate *f, TVgObject file) {
    TVgObjectReadState *pending = ZiFile_GetObjectState(file);
    if (pending == NULL) return false;
    for (TVgDLListNode *n = ZiDLList_First(&f->tocList); n; n = ZiDLList_Next(&f->tocList, n)) {
        TVgTOCPrivate *p = iNodeTOC(n);
        if (p->hasRecordPosition && p->recordPosition == pending->position) return true;
    }
    return false;
}

/* Reads the table of contents record the look-ahead stands at; a table is
 * never read twice. */
TVgStatus iReadTOCHere(TVgObject file) {
    if (iReadBefore(ZiFile_GetPrivate(file), file)) return kVgFailure;
    TVgObject toc = ZiFile_ReadRootObject(file, ZcReadRoot_OneObject);
    if (toc == NULL) return kVgFailure;
    ZiObject_Dispose(toc);
    return kVgSuccess;
}

/* Looks for the next table record from the storage's position on: each
 * step must advance, and any failure ends the scan. A scan that finds no
 * table posts nothing of what it met on the way (the blanks after a text
 * file's last record, which a look for one more record runs out in, or a
 * damaged record, which the read that takes it reports). */
TVgStatus iScanForward(TVgObject file, TVgFilePrivate *f) {
    TVgErrorClient kept;
    ZiErrorManager_Keep(&kept);
    auto notFound = [&]() -> TVgStatus {
        if (ZiError_PeekLast() != kVgErrorOutOfMemory) ZiErrorManager_PutBack(&kept);
        return kVgFailure;
    };
    for (;;) {
        TVgBoolean atEnd = kVgTrue;
        if (ZiStorage_IsEndOfFile(f->storage, &atEnd) != kVgSuccess || atEnd) return notFound();
        uint32_t before = 0, after = 0;
        if (ZiStorage_Tell(f->storage, &before) != kVgSuccess) return notFound();
        TVgObjectType type = ZiReadState_GetNextObjectType(file, kVgFalse);
        if (type == 0) return notFound();
        if (type == kVgObjectTypeTableOfContents && !iReadBefore(f, file)) return iReadTOCHere(file);
        if (ZiReadState_SkipObject(file, ZcReadRoot_GroupShells) != kVgSuccess) return notFound();
        if (ZiStorage_Tell(f->storage, &after) != kVgSuccess || after <= before) return notFound();
    }
}

/* Runs a search and puts the storage back where it was, found or not. */
template <typename Body>
TVgStatus iKeepingPosition(TVgFilePrivate *f, Body body) {
    uint32_t position = 0;
    if (ZiStorage_Tell(f->storage, &position) != kVgSuccess) return kVgFailure;
    TVgStatus status = body();
    ZiStorage_SeekTo(f->storage, position);
    return status;
}

bool iFirstRead(TVgFilePrivate *f) {
    TVgDLListNode *first = ZiDLList_First(&f->tocList);
    return first && iNodeTOC(first)->done;
}

/* The entry with the id, reading further tables while it is not found. A
 * storage that cannot go to a table and come back (a pipe past what its
 * buffer holds) is not sent looking for one: it would lose the place of
 * the read that asked. A table it holds is then out of reach; a plain
 * stream holds none, so there the id is one no table lists, as a search
 * from memory finds. */
TVgTOCEntry *iFindReadingOn(TVgObject file, TVgFilePrivate *f, uint32_t refID, bool *outOfReach = nullptr) {
    for (;;) {
        if (iFirstRead(f))
            if (TVgTOCEntry *e = ZiTOC_FindEntryByID(file, refID)) return e;
        if (!ZiStorage_CanReachAnywhere(f->storage)) {
            const bool holdsTables = (f->mode & (kVgFileModeStream | kVgFileModeDatabase)) != kVgFileModeStream;
            if (outOfReach && holdsTables) *outOfReach = true;
            return NULL;
        }
        if (ZiTOC_ReadNext(file) != kVgSuccess) return NULL;
    }
}

/* An entry typed ExternalReference stays one whatever object was read at
 * its location (with resolution, the object of the other file). */
bool IsExternalClass(TVgXObjectClass c) { return c && c->types[c->nTypes - 1] == kVgReferenceTypeExternal; }

/* The type a typed entry names: its class, and in binary its code. A
 * custom code not declared yet names no class: the table may be read
 * before the Type record, which must still decide the code's class. */
TVgStatus iReadEntryType(TVgObject file, TVgFilePrivate *f, TVgTOCEntry *entry) {
    entry->typed = 1;
    entry->objectClass = NULL;
    if (f->primType == ZcFilePrimitivesType_7Bit_Text) {
        TVgFileObjectHeader header;
        if (ZiObjectHeader_Read(&header, file) != kVgSuccess) return kVgFailure;
        entry->objectClass = header.objectClass;
        entry->namedClass = header.objectClass;
        ZiObjectHeader_Empty(&header, file);
        return kVgSuccess;
    }
    int32_t type = 0;
    if (ZiInt32_Read(&type, file) != kVgSuccess) return kVgFailure;
    entry->fileType = type;
    if (type >= 0) {
        entry->objectClass = ZiObjectHierarchy_FindClassByType(type);
        if (entry->objectClass == NULL) entry->objectClass = ZiUnknownBinary_GetClass();
    } else if (TVgTypeNode *node = ZiFile_FindType(file, type)) {
        entry->objectClass = node->objectClass;
    }
    entry->namedClass = entry->objectClass;
    return kVgSuccess;
}

/* Whether an object recorded at a place is of the type a typed entry for
 * that place names, or of a class above it: a class below a kind may be
 * written under a type of its own and read as what its kind's reader
 * makes, or written under its kind's type. An external reference's object is the other file's;
 * an object of a custom code the table could not name a class for is of
 * another code (reading a record of the code would have declared it). */
bool iEntryNamesClass(const TVgTOCEntry &entry, TVgXObjectClass recorded) {
    if (!entry.typed || recorded == NULL || IsExternalClass(entry.namedClass)) return true;
    return ZiObjectClass_IsWithin(entry.namedClass, recorded);
}

/* Whether a record header, the object's own inside any wrapper, is of the
 * type the entry names. */
bool iEntryNamesHeader(TVgObject file, const TVgTOCEntry *e, const TVgFileObjectHeader *h) {
    if (!e->typed) return true;
    if (ZiFile_GetPrivate(file)->primType == ZcFilePrimitivesType_7Bit_Text) {
        /* an unknown class's name is not kept with the entry */
        if (e->namedClass == ZiUnknownText_GetClass()) return h->isUnknown != 0;
        return !h->isUnknown && ZiObjectClass_IsWithin(e->namedClass, h->objectClass);
    }
    /* an unknown record's type is its code, a known one's its class */
    if (h->isUnknown) return h->type == e->fileType;
    TVgXObjectClass named = NULL;
    if (e->fileType >= 0)
        named = ZiObjectHierarchy_FindClassByType(e->fileType);
    else if (const TVgTypeNode *node = ZiFile_FindType(file, e->fileType))
        named = node->objectClass;
    return ZiObjectClass_IsWithin(named, h->objectClass);
}

/* A record that no table lists an object at: the file's header, a table,
 * a type declaration, the end of a group, or what no class reads as a
 * shared object. */
bool iListsNoObject(const TVgFileObjectHeader *h) {
    const TVgXObjectClass c = h->objectClass;
    return c == NULL || c->types[0] != kVgObjectTypeShared || c == ZgTOCClass || c == ZiType_GetClass() ||
           c == ZiEndGroup_GetClass();
}

/* What the place of an entry begins, as the reader finds it there. */
enum class Place {
    Named,   /* a record of the type the entry names */
    Another, /* a whole record of a known class of another type */
    None     /* no record an entry may name: the header, the middle of a
              * record, zero bytes, a table */
};

/* Looks at the record at the storage's position, the object's own inside
 * any Container or BeginGroup wrapper, as the writer writes an entry's
 * object there. A look that finds a record to read leaves the state the
 * read then takes; what a look posts does not stay posted. */
Place iEntryRecordHere(TVgObject file, const TVgTOCEntry *e) {
    TVgErrorClient before;
    ZiErrorManager_Keep(&before);
    ZiError_Clear();
    TVgObjectReadState *st = NULL;
    Place place = Place::None;
    if (ZiFile_PeekNextObjectState(file, ZcReadRoot_OneObject, &st) == kVgSuccess) {
        const TVgFileObjectHeader *h = &st->header;
        const bool named = iEntryNamesHeader(file, e, h);
        /* a record of an unknown type is one only where the entry names
         * that type: anything else may be bytes that are no record */
        if (h->isUnknown)
            place = named ? Place::Named : Place::None;
        else if (!iListsNoObject(h))
            place = named ? Place::Named : Place::Another;
        if (place == Place::None) ZiFile_UnwindObjectState(file);
    }
    ZiErrorManager_PutBack(&before);
    return place;
}

TVgObject iTOC_Read(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (ZiTOC_NewForRead(file) != kVgSuccess) return NULL;
    TVgObject toc = ZiTOC_GetCurrent(file);
    TVgTOCPrivate *p = ZiTOC_GetPrivate(toc);
    if (!ZmAssert(p->nEntries == 0 && p->nextTOCLoc == NULL)) return NULL;
    TVgTree *tree = ZiTOC_NewEntryTree(file);
    if (tree == NULL) return NULL;
    uint32_t count = 0;
    std::vector<TVgTOCEntry *> listed;
    auto fail = [&]() -> TVgObject {
        /* a table the writer wrote reads whole */
        if (ZiError_PeekLast() != kVgErrorOutOfMemory) f->tableLies = 1;
        ZiTree_Delete(tree);
        ZiFilePointer_Release(p->nextTOCLoc);
        p->nextTOCLoc = NULL;
        iTOC_Empty(p);
        return NULL;
    };
    if (ZiFilePointer_Read(&p->nextTOCLoc, file) != kVgSuccess || ZiUns32_Read(&p->refSeed, file) != kVgSuccess ||
        ZiInt32_Read(&p->typeSeed, file) != kVgSuccess || ZiUns32_Read(&p->tocEntryType, file) != kVgSuccess ||
        ZiUns32_Read(&p->tocEntrySize, file) != kVgSuccess || ZiUns32_Read(&count, file) != kVgSuccess)
        return fail();
    if (p->tocEntryType == 0 && p->tocEntrySize != ZcTOCEntrySize_Resolve) {
        ZmError_Post(kVgErrorInconsistentFileData, "iTOC_Read: Resolve type: Type/Size in entry type is skewed!");
        return fail();
    }
    if (p->tocEntryType == 1 && p->tocEntrySize != ZcTOCEntrySize_Typed) {
        ZmError_Post(kVgErrorInconsistentFileData, "iTOC_Read: Typed type: Type/Size in entry type is skewed!");
        return fail();
    }
    if (p->tocEntrySize == ZcTOCEntrySize_Resolve)
        p->tocEntryType = 0;
    else if (p->tocEntrySize == ZcTOCEntrySize_Typed)
        p->tocEntryType = 1;
    else {
        ZmError_Post(kVgErrorInconsistentFileData, "iTOC_Read: Unknown Type and Size in TOC!");
        return fail();
    }
    /* The entries must fit in what the record and the storage hold before
     * any of them is kept. */
    uint64_t needed = (uint64_t)count * p->tocEntrySize;
    if (f->primType != ZcFilePrimitivesType_7Bit_Text && needed > ZiFilePrimitives_ReadableBytes(f)) {
        ZmError_Post(kVgErrorReadFailed, NULL);
        return fail();
    }
    for (uint32_t i = 0; i < count; ++i) {
        TVgTOCEntry entry = {};
        if (ZiUns32_Read(&entry.refID, file) != kVgSuccess || ZiFilePointer_Read(&entry.fPos, file) != kVgSuccess)
            return fail();
        if (p->tocEntryType == 1 && iReadEntryType(file, f, &entry) != kVgSuccess) {
            ZiFilePointer_Release(entry.fPos);
            return fail();
        }
        if (entry.refID == 0) {
            /* no writer lists an object without an id: zero bytes where
             * the entries were */
            ZiFilePointer_Release(entry.fPos);
            f->tableLies = 1;
            continue;
        }
        TVgTOCEntry *old = p->entryTree ? (TVgTOCEntry *)ZiTree_Find(p->entryTree, &entry.links) : NULL;
        TVgBoolean exists = kVgFalse;
        TVgTOCEntry *kept = NULL;
        if (old && ZiTree_Find(tree, &entry.links) == NULL) {
            /* An object read before this table: its entry moves over with
             * the id (and, when it has none, the class). */
            ZiTree_RemoveNode(p->entryTree, &old->links);
            ZiFilePointer_Release(entry.fPos);
            old->refID = entry.refID;
            if (IsExternalClass(entry.objectClass)) old->external = 1;
            if (!iEntryNamesClass(entry, old->objectClass)) {
                /* the place begins a whole record of another type, read
                 * before: the entry keeps the class of the object read */
                ZmWarning_Post(kVgWarningTOCTypeMismatch, "TOC objectclass doesn't match object");
            } else if (p->tocEntryType == 1 && entry.objectClass && old->objectClass == NULL) {
                old->objectClass = entry.objectClass;
            }
            old->typed = entry.typed;
            old->namedClass = entry.namedClass;
            old->fileType = entry.fileType;
            old->links = TVgTreeNode{};
            old->links._magic = ZcTreeMagic;
            kept = (TVgTOCEntry *)ZiTree_Insert(tree, &old->links, kVgFalse, &exists);
            if (kept == NULL) {
                iEntry_Dispose(&old->links);
                ZiMemory_Free(old);
                return fail();
            }
        } else {
            entry.external = IsExternalClass(entry.objectClass) ? 1 : 0;
            kept = iEntry_Insert(tree, entry, &exists);
            if (kept == NULL || exists) {
                /* A location listed twice keeps its first entry; no writer
                 * lists one twice. */
                ZiFilePointer_Release(entry.fPos);
                if (kept == NULL) return fail();
                f->tableLies = 1;
                continue;
            }
        }
        listed.push_back(kept);
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const TVgTOCEntry *a, const TVgTOCEntry *b) { return a->refID < b->refID; });
    std::vector<TVgTOCEntry *> byID;
    for (TVgTOCEntry *e : listed) {
        if (!byID.empty() && byID.back()->refID == e->refID) {
            ZmError_Post(kVgErrorInconsistentFileData, "Duplicate TOC id found in file");
            f->tableLies = 1;
            continue;
        }
        byID.push_back(e);
    }
    if (!byID.empty()) {
        p->entries = (TVgTOCEntry **)ZiMemory_Allocate((uint32_t)(byID.size() * sizeof(TVgTOCEntry *)));
        if (p->entries == NULL) return fail();
        memcpy(p->entries, byID.data(), byID.size() * sizeof(TVgTOCEntry *));
    }
    p->nEntries = (uint32_t)byID.size();
    TVgObjectReadState *state = ZiFile_GetObjectState(file);
    if (state && state->header.fp) p->location = ZiFilePointer_AddReference(state->header.fp);
    if (state) {
        p->recordPosition = state->position;
        p->hasRecordPosition = 1;
    }
    p->done = 1;
    f->tocSeen = 1;
    TVgTree *old = p->entryTree;
    p->entryTree = tree;
    TVgObject result = ZiShared_GetReference(toc);
    if (old && ZiTree_IsEmpty(old))
        ZiTree_Delete(old);
    else if (old && ZiTOC_New(file, old, kVgFalse) != kVgSuccess)
        ZiTree_Delete(old);
    return result;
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

/* A tree lifting each node to its root by single rotations turns keys met
 * in their order into chains as long as the table, each key then costing a
 * walk down the chain: objects in the order of their addresses (as a scene
 * made in the memory of an earlier one comes, or objects written again as
 * References in the order of their first time), the positions a table of
 * contents lists, labels in the writer's counter order ("set999" after
 * "set1000"). Objects and positions are kept in a tree that splays in
 * pairs of rotations (keys in order cost a few comparisons each, any order
 * a logarithmic number, amortized), labels in a hashed tree. A stream
 * file's ids come in order, each at the end of its tree. Nothing walks a
 * table being read, and a written table lists its entries by id. */
TVgTree *ZiTOC_NewEntryTree(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f->readState && f->primType == ZcFilePrimitivesType_7Bit_Text)
        return ZiTree_NewHashed(sizeof(TVgTOCEntry), iCompareName, iHashName, iEntry_Dispose);
    if (f->readState) return ZiTree_NewInPairs(sizeof(TVgTOCEntry), iComparePosition, iEntry_Dispose);
    if (f->mode & kVgFileModeStream) return ZiTree_New(sizeof(TVgTOCEntry), iCompareID, iEntry_Dispose);
    return ZiTree_NewInPairs(sizeof(TVgTOCEntry), iCompareObject, iEntry_Dispose);
}

TVgStatus ZiTOC_New(TVgObject file, TVgTree *tree, TVgBoolean createFP) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL) || !ZmAssert(ZgTOCClass != NULL)) return kVgFailure;
    TVgTOCPrivate *current = ZiTOC_GetPrivate(ZiTOC_GetCurrent(file));
    if (current && !current->done) return kVgSuccess;
    TVgObject toc = ZiObjectHierarchy_NewObjectWithMethod(ZgTOCClass, iTOC_Clear, NULL, __FILE__, __LINE__);
    if (toc == NULL) return kVgFailure;
    TVgTOCPrivate *p = ZiTOC_GetPrivate(toc);
    p->refSeed = current ? current->refSeed : 1;
    p->typeSeed = current ? current->typeSeed : -1;
    if (createFP && (p->nextTOCLoc = ZiFilePointer_NewForWrite(ZgTOCClass, file)) == NULL) {
        ZiObject_Dispose(toc);
        return kVgFailure;
    }
    p->entryTree = tree ? tree : ZiTOC_NewEntryTree(file);
    TVgTOCListNode *node = p->entryTree ? (TVgTOCListNode *)ZiDLList_NewNode(sizeof(TVgTOCListNode)) : NULL;
    if (node == NULL) {
        if (tree) p->entryTree = NULL; /* the caller's tree stays the caller's */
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

/* Writing -------------------------------------------------------------------------------------- */

TVgStatus ZiTOC_FindReference(TVgObject file, TVgObject object, TVgObject *reference) {
    *reference = NULL;
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZiShared_IsShared(object)) return kVgSuccess;
    TVgTOCEntry key = {};
    key.object = object;
    for (TVgDLListNode *n = ZiDLList_First(&f->tocList); n; n = ZiDLList_Next(&f->tocList, n)) {
        TVgTOCPrivate *p = iNodeTOC(n);
        TVgTOCEntry *e = p->entryTree && !p->done ? (TVgTOCEntry *)ZiTree_Find(p->entryTree, &key.links) : NULL;
        if (e == NULL) continue;
        if (e->reference == NULL) {
            uint32_t id = e->refID ? e->refID : p->refSeed;
            e->reference = ZiReference_New(id, file);
            if (e->reference == NULL) return kVgFailure;
            if (e->refID == 0) {
                e->refID = id;
                p->refSeed++;
            }
        }
        *reference = e->reference;
        return kVgSuccess;
    }
    return kVgSuccess;
}

TVgStatus ZiTOC_AddObject(TVgObject file, TVgObject object) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    TVgFileWriteState *state = f->writeState;
    bool external = state->externalReference != 0;
    bool withID = (f->mode & kVgFileModeDatabase) || external;
    state->externalReference = 0;
    ZiFilePointer_Release(state->curFilePointer);
    state->curFilePointer = NULL;
    if (!ZiShared_IsShared(object)) return kVgSuccess;
    TVgTOCPrivate *p = ZiTOC_GetPrivate(ZiTOC_GetCurrent(file));
    if (!ZmAssert(p != NULL && p->entryTree != NULL)) return kVgFailure;
    TVgTOCEntry entry = {};
    entry.objectClass = object->header.objectClass;
    entry.object = object;
    entry.editIndex = ZiShared_GetEditIndex(object);
    entry.refID = withID ? p->refSeed : 0;
    entry.external = external ? 1 : 0;
    entry.fPos = ZiFilePointer_NewForWrite(object->header.objectClass, file);
    if (entry.fPos == NULL) return kVgFailure;
    TVgBoolean exists = kVgFalse;
    TVgTOCEntry *e = iEntry_Insert(p->entryTree, entry, &exists);
    if (e == NULL || exists) {
        ZiFilePointer_Release(entry.fPos);
        return kVgFailure;
    }
    ZiShared_GetReference(object);
    if (withID) p->refSeed++;
    state->curFilePointer = ZiFilePointer_AddReference(e->fPos);
    return kVgSuccess;
}

void ZiTOC_ForgetObject(TVgObject file, TVgObject object, const TVgFilePointer *filePointer) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL || f->readState) return;
    TVgTOCEntry key = {};
    key.object = object;
    for (TVgDLListNode *n = ZiDLList_First(&f->tocList); n; n = ZiDLList_Next(&f->tocList, n)) {
        TVgTOCPrivate *p = iNodeTOC(n);
        if (p->entryTree == NULL || p->done || (f->mode & kVgFileModeStream)) continue;
        TVgTOCEntry *e = (TVgTOCEntry *)ZiTree_Find(p->entryTree, &key.links);
        if (e && e->fPos == filePointer) {
            ZiTree_RemoveAndFree(p->entryTree, &e->links);
            return;
        }
    }
    /* A stream file keys its entries by id (a stream database file too):
     * there the entry is looked for one by one. */
    for (TVgDLListNode *n = ZiDLList_First(&f->tocList); n; n = ZiDLList_Next(&f->tocList, n)) {
        TVgTOCPrivate *p = iNodeTOC(n);
        for (TVgTOCEntry *e : iEntries(p->entryTree))
            if (e->object == object && e->fPos == filePointer) {
                ZiTree_RemoveAndFree(p->entryTree, &e->links);
                return;
            }
    }
}

void ZiTOC_ForgetFrom(TVgObject file, uint32_t position) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL || f->readState) return;
    for (TVgDLListNode *n = ZiDLList_First(&f->tocList); n; n = ZiDLList_Next(&f->tocList, n)) {
        TVgTOCPrivate *p = iNodeTOC(n);
        if (p->done) continue;
        for (TVgTOCEntry *e : iEntries(p->entryTree)) {
            const TVgFilePointer *fp = e->fPos;
            bool resolved = fp->state == ZcFPState_Binary_Pointer;
            if (resolved && (fp->where.hi != 0 || fp->where.lo >= position))
                ZiTree_RemoveAndFree(p->entryTree, &e->links);
        }
    }
}

TVgStatus ZiTOC_PrepareWrite(TVgObject toc, TVgObject file) {
    TVgTOCPrivate *p = ZiTOC_GetPrivate(toc);
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL && f != NULL) || !ZmAssert(p->nEntries == 0)) return kVgFailure;
    bool database = (f->mode & kVgFileModeDatabase) != 0;
    if ((f->mode & kVgFileModeStream) && !database) return kVgSuccess;
    std::vector<TVgTOCEntry *> listed;
    for (TVgTOCEntry *e : iEntries(p->entryTree)) {
        /* Only records that were written can be listed. */
        if (e->fPos == NULL || e->fPos->state != ZcFPState_Binary_Pointer) continue;
        if (database && e->refID == 0) e->refID = p->refSeed++;
        if (e->refID != 0) listed.push_back(e);
    }
    std::sort(listed.begin(), listed.end(),
              [](const TVgTOCEntry *a, const TVgTOCEntry *b) { return a->refID < b->refID; });
    for (size_t i = 1; i < listed.size(); ++i)
        if (listed[i]->refID == listed[i - 1]->refID) {
            ZmError_Post(kVgErrorInternal, "Whoa. Dup TOC id?");
            return kVgFailure;
        }
    p->tocEntryType = 1;
    p->tocEntrySize = ZcTOCEntrySize_Typed;
    if (listed.empty() && p->typeSeed == -1) return kVgSuccess;
    uint64_t size = (uint64_t)ZcTOCEntrySize_Typed * listed.size() + 28;
    if (size > 0xFFFFFFF0u) {
        ZmError_Post(kVgErrorWriteFailed, NULL);
        return kVgFailure;
    }
    if (!listed.empty()) {
        p->entries = (TVgTOCEntry **)ZiMemory_Allocate((uint32_t)(listed.size() * sizeof(TVgTOCEntry *)));
        if (p->entries == NULL) return kVgFailure;
        memcpy(p->entries, listed.data(), listed.size() * sizeof(TVgTOCEntry *));
    }
    p->nEntries = (uint32_t)listed.size();
    if (ZiFile_SubmitSubObjectData(file, ZgTOCClass, (uint32_t)size, p, NULL) != kVgSuccess) {
        iTOC_Empty(p);
        return kVgFailure;
    }
    return kVgSuccess;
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

/* Reading -------------------------------------------------------------------------------------- */

uint32_t ZiTOC_FindReadObject(TVgObject file, TVgFileObjectHeader *header, TVgObject *object) {
    *object = NULL;
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (header->fp == NULL || f == NULL) return 0;
    bool text = iIsText(file);
    if (header->objectClass == ZgTOCClass) {
        TVgFilePointer *chain = f->header ? f->header->tocLocation : NULL;
        for (TVgDLListNode *n = ZiDLList_First(&f->tocList); n && chain; n = ZiDLList_Next(&f->tocList, n)) {
            TVgTOCPrivate *p = iNodeTOC(n);
            if (text) {
                if (ZiFilePointer_CompareName(chain, header->fp) == 0) {
                    if (chain->state != ZcFPState_Text_HavePosition) return 0;
                    if (!iSamePosition(chain, header->fp)) {
                        ZmWarning_Post(kVgWarningFilePointerRedefined, "FilePointer Redefined");
                        ZiFilePointer_Release(header->fp);
                        header->fp = NULL;
                        return 0;
                    }
                    return p->done;
                }
            } else {
                if (chain->state != ZcFPState_Binary_Pointer) return 0;
                if (iSamePosition(chain, header->fp)) return p->done;
            }
            chain = p->nextTOCLoc;
        }
        return 0;
    }
    TVgTOCEntry *e = iFindByPointer(f, header->fp, NULL);
    if (e == NULL) return 0;
    if (text) {
        if (e->fPos->state != ZcFPState_Text_HavePosition) return 0;
        if (!iSamePosition(e->fPos, header->fp)) {
            ZmWarning_Post(kVgWarningFilePointerRedefined, "FilePointer Redefined");
            ZiFilePointer_Release(header->fp);
            header->fp = NULL;
            return 0;
        }
    }
    *object = ZiTOCEntry_GetObject(e);
    return e->status == 1 ? 1 : *object != NULL;
}

TVgStatus ZiTOC_RecordReadObject(TVgObject file, TVgFilePointer **filePointer, TVgObject object) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (*filePointer == NULL || object == NULL) return kVgSuccess;
    TVgXObjectClass c = object->header.objectClass;
    if (c == ZgTOCClass) return kVgSuccess;
    if ((f->mode & kVgFileModeStream) && !(f->mode & kVgFileModeDatabase)) return kVgSuccess;
    /* a database file lists every shared object in a table */
    if ((f->mode & kVgFileModeDatabase) && ZiShared_IsShared(object)) f->tocDue = 1;
    TVgTOCPrivate *current = ZiTOC_GetPrivate(ZiTOC_GetCurrent(file));
    if ((current == NULL || current->done) && ZiTOC_NewForRead(file) != kVgSuccess) return kVgFailure;
    current = ZiTOC_GetPrivate(ZiTOC_GetCurrent(file));
    TVgTOCEntry *e = iFindByPointer(f, *filePointer, NULL);
    if (e) {
        bool resolved = iIsText(file) ? e->fPos->state == ZcFPState_Text_HavePosition : true;
        if (!resolved) {
            ZiFilePointer_Release(e->fPos);
            e->fPos = *filePointer;
            *filePointer = NULL;
        } else if (!iSamePosition(e->fPos, *filePointer)) {
            return kVgSuccess;
        }
    } else {
        TVgTOCEntry entry = {};
        entry.fPos = *filePointer;
        TVgBoolean exists = kVgFalse;
        e = iEntry_Insert(current->entryTree, entry, &exists);
        if (e == NULL) return kVgFailure;
        *filePointer = NULL;
    }
    if (e->object) ZiObject_Dispose(e->object);
    e->object = NULL;
    e->objectClass = NULL;
    e->editIndex = 0;
    if (ZiShared_IsShared(object)) {
        e->object = ZiShared_GetReference(object);
        e->objectClass = c;
        e->editIndex = ZiShared_GetEditIndex(object);
    }
    return kVgSuccess;
}

void ZiTOC_KeepReadObject(TVgObject file, TVgFilePointer *filePointer, TVgObject object) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL || filePointer == NULL) return;
    TVgTOCEntry *e = iFindByPointer(f, filePointer, NULL);
    if (e && e->object == object) e->editIndex = ZiShared_GetEditIndex(object);
}

TVgObject ZiTOC_GetReference(TVgObject file, uint32_t refID) {
    TVgTOCEntry *e = ZiTOC_FindEntryByID(file, refID);
    if (e == NULL) return ZiReference_New(refID, file);
    if (e->status == 1) return NULL;
    if (e->reference == NULL && (e->reference = ZiReference_New(refID, file)) == NULL) return NULL;
    return ZiShared_GetReference(e->reference);
}

/* The object of an entry found for a reference; one that leads back to its
 * own entry resolves to nothing. */
static TVgStatus iEntry_Resolve(TVgObject file, TVgTOCEntry *e, TVgObject reference, TVgObject *object) {
    if (e->status == 1 || e->resolving || e->lies) {
        ZmWarning_Post(kVgWarningInvalidReference, "Invalid Reference");
        return kVgSuccess;
    }
    if (reference && e->reference == NULL) e->reference = ZiShared_GetReference(reference);
    *object = reference ? ZiTOCEntry_GetObject(e) : NULL;
    if (*object) return kVgSuccess;
    e->resolving = 1;
    TVgStatus status = ZiTOCEntry_ReadObject(file, e, object);
    e->resolving = 0;
    /* A record that gives no object is not read again for the next
     * reference to it; a place that lies stays the place of its own
     * record. */
    if (*object == NULL && !e->lies) e->status = 1;
    return status;
}

TVgStatus ZiTOC_ResolveReference(TVgObject file, TVgObject reference, TVgObject *object) {
    *object = NULL;
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    uint32_t id = ZiReference_GetID(reference);
    return iKeepingPosition(f, [&]() -> TVgStatus {
        bool outOfReach = false;
        TVgTOCEntry *e = iFindReadingOn(file, f, id, &outOfReach);
        if (e == NULL && outOfReach) {
            /* the file is not damaged: the pass over the Reference keeps
             * this report */
            ZmError_Post(kVgErrorUnresolvedFilePointer,
                         ZiError_FormatString("Can't resolve reference %lu: the storage cannot reach the table of "
                                              "contents",
                                              (unsigned long)id));
            f->tableOutOfReach = 1;
            return kVgFailure;
        }
        if (e == NULL) {
            ZmError_Post(kVgErrorUnresolvedFilePointer,
                         ZiError_FormatString("Can't resolve reference %lu", (unsigned long)id));
            return kVgFailure;
        }
        return iEntry_Resolve(file, e, reference, object);
    });
}

TVgStatus ZiTOC_ReadObjectByID(TVgObject file, uint32_t refID, TVgObject *object) {
    *object = NULL;
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    return iKeepingPosition(f, [&]() -> TVgStatus {
        TVgTOCEntry *e = iFindReadingOn(file, f, refID);
        if (e == NULL) {
            ZmError_Post(kVgErrorUnresolvedFilePointer,
                         ZiError_FormatString("Can't resolve reference %lu", (unsigned long)refID));
            return kVgFailure;
        }
        TVgStatus status = iEntry_Resolve(file, e, NULL, object);
        return status == kVgSuccess && *object ? kVgSuccess : kVgFailure;
    });
}

TVgStatus ZiTOC_FindObjectReference(TVgObject file, TVgObject object, TVgObject *reference) {
    *reference = NULL;
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    return iKeepingPosition(f, [&]() -> TVgStatus {
        for (;;) {
            for (TVgDLListNode *n = ZiDLList_First(&f->tocList); n; n = ZiDLList_Next(&f->tocList, n)) {
                TVgTOCPrivate *p = iNodeTOC(n);
                for (uint32_t i = 0; i < p->nEntries; ++i) {
                    TVgTOCEntry *e = p->entries[i];
                    if (e->object != object || e->lies) continue;
                    if (e->refID == 0) return kVgFailure;
                    if (e->reference == NULL && (e->reference = ZiReference_New(e->refID, file)) == NULL)
                        return kVgFailure;
                    *reference = e->reference;
                    return kVgSuccess;
                }
            }
            if (ZiTOC_ReadNext(file) != kVgSuccess) return kVgFailure;
        }
    });
}

/* Reads every table left. A storage that cannot go to a table and come
 * back (a plain stream through a pipe, which holds none) is not sent
 * looking for one, which would lose the place the read goes on from. */
TVgStatus ZiTOC_ReadAll(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    return iKeepingPosition(f, [&]() -> TVgStatus {
        while (ZiStorage_CanReachAnywhere(f->storage) && ZiTOC_ReadNext(file) == kVgSuccess) {
        }
        return kVgSuccess;
    });
}

TVgStatus ZiTOC_GetExternalIDs(TVgObject file, uint32_t *count, uint32_t **ids) {
    *count = 0;
    *ids = NULL;
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    uint64_t total = 0;
    for (TVgDLListNode *n = ZiDLList_First(&f->tocList); n; n = ZiDLList_Next(&f->tocList, n))
        total += iNodeTOC(n)->nEntries;
    if (total == 0) return kVgSuccess;
    if (total * sizeof(uint32_t) > 0xFFFFFFF0u) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return kVgFailure;
    }
    uint32_t *list = (uint32_t *)ZiMemory_Allocate((uint32_t)(total * sizeof(uint32_t)));
    if (list == NULL) return kVgFailure;
    uint32_t found = 0;
    for (TVgDLListNode *n = ZiDLList_First(&f->tocList); n; n = ZiDLList_Next(&f->tocList, n)) {
        TVgTOCPrivate *p = iNodeTOC(n);
        for (uint32_t i = 0; i < p->nEntries; ++i) {
            if (p->entries[i]->external || IsExternalClass(p->entries[i]->objectClass))
                list[found++] = p->entries[i]->refID;
        }
    }
    if (found == 0) {
        ZiMemory_Free(list);
        return kVgSuccess;
    }
    *count = found;
    *ids = list;
    return kVgSuccess;
}

TVgTOCEntry *ZiTOC_FindEntryByID(TVgObject file, uint32_t refID) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL) return NULL;
    for (TVgDLListNode *n = ZiDLList_First(&f->tocList); n; n = ZiDLList_Next(&f->tocList, n)) {
        TVgTOCPrivate *p = iNodeTOC(n);
        if (p->refSeed <= refID || p->nEntries == 0) continue;
        TVgTOCEntry **end = p->entries + p->nEntries;
        TVgTOCEntry **at =
            std::lower_bound(p->entries, end, refID, [](const TVgTOCEntry *e, uint32_t id) { return e->refID < id; });
        if (at != end && (*at)->refID == refID) return *at;
    }
    return NULL;
}

static TVgStatus iReadNext(TVgObject file, TVgFilePrivate *f);

TVgStatus ZiTOC_ReadNext(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL || f->currentTOC == NULL || f->readingTOC) return kVgFailure;
    f->readingTOC = 1;
    TVgStatus status = iReadNext(file, f);
    f->readingTOC = 0;
    return status;
}

static TVgStatus iReadNext(TVgObject file, TVgFilePrivate *f) {
    TVgTOCPrivate *current = iNodeTOC(f->currentTOC);
    TVgFilePointer *follow = NULL, *fallback = NULL;
    if (current->done) {
        follow = current->nextTOCLoc;
    } else {
        TVgDLListNode *previous = NULL;
        follow = iLocationPointer(f, f->currentTOC, &previous);
        if (previous) fallback = iLocationPointer(f, previous, NULL);
    }
    if (iFollowable(file, follow) && !iAlreadyRead(file, f, follow)) {
        TVgErrorClient before;
        ZiErrorManager_Keep(&before);
        if (ZiFilePointer_Seek(follow, file) == kVgSuccess &&
            ZiReadState_GetNextObjectType(file, kVgFalse) == kVgObjectTypeTableOfContents)
            return iReadTOCHere(file);
        /* A chain pointer that leads to no table (past the storage's end,
         * a label no record carries, another record) is passed by the
         * scan: what the attempt posted does not stay. */
        if (ZiError_PeekLast() != kVgErrorOutOfMemory) ZiErrorManager_PutBack(&before);
    } else if (follow && iFollowable(file, follow)) {
        return kVgFailure; /* the chain came back to a table already read */
    }
    if (fallback && iFollowable(file, fallback)) {
        if (ZiFilePointer_Seek(fallback, file) != kVgSuccess ||
            ZiReadState_SkipObject(file, ZcReadRoot_OneObject) != kVgSuccess)
            return kVgFailure;
    }
    return iScanForward(file, f);
}

TVgObject ZiTOCEntry_GetObject(TVgTOCEntry *e) {
    if (e->object == NULL) return NULL;
    if (ZiShared_GetEditIndex(e->object) != e->editIndex) {
        ZiObject_Dispose(e->object);
        e->object = NULL;
        return NULL;
    }
    return ZiShared_GetReference(e->object);
}

TVgStatus ZiTOCEntry_ReadObject(TVgObject file, TVgTOCEntry *e, TVgObject *object) {
    *object = NULL;
    if (!ZmAssert(e->fPos != NULL)) return kVgFailure;
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    /* A place a storage that goes anywhere cannot reach (past its end, a
     * label no record carries) is damage of the table, which the file
     * reports at its end, in every such storage alike: what the failed seek
     * posted does not stay. A storage that cannot go back keeps its own
     * report. */
    TVgErrorClient before;
    ZiErrorManager_Keep(&before);
    const bool reachesAnywhere = ZiStorage_CanReachAnywhere(f->storage);
    if (ZiFilePointer_Seek(e->fPos, file) != kVgSuccess) {
        if (reachesAnywhere && ZiError_PeekLast() != kVgErrorOutOfMemory) {
            ZiErrorManager_PutBack(&before);
            f->tableLies = 1;
        }
        e->status = 1;
        return kVgFailure;
    }
    /* An entry whose place begins no record (the header, the middle of a
     * record, zero bytes) lies: nothing there is read for the id. One
     * whose place begins a whole record of another type gives the object
     * read there, with a warning, and keeps its class. */
    const Place place = iEntryRecordHere(file, e);
    if (place == Place::None) {
        e->lies = 1;
        f->tableLies = 1;
        return kVgFailure;
    }
    TVgObject read = NULL;
    if (ZiFile_ReadRoot(file, ZcReadRoot_OneObject, &read) != kVgSuccess) return kVgFailure;
    if (read == NULL) return kVgSuccess;
    if (e->object != read) {
        if (e->object) ZiObject_Dispose(e->object);
        e->object = ZiShared_IsShared(read) ? ZiShared_GetReference(read) : NULL;
    }
    if (e->object) {
        e->editIndex = ZiShared_GetEditIndex(read);
        if (e->objectClass == NULL || place == Place::Another) e->objectClass = read->header.objectClass;
    }
    if (place == Place::Another) ZmWarning_Post(kVgWarningTOCTypeMismatch, "TOC objectclass doesn't match object");
    e->status = 0;
    *object = read;
    return kVgSuccess;
}

}  // extern "C"
