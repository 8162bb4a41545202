/*
 * The table of contents ('toc '): the index that lets one record of a file
 * refer to another. A file keeps a list of them and a current one. Writing,
 * the table collects every shared object written and gives an id to those
 * referred to; reading, tables are read lazily along the chain from the
 * header when a reference must be resolved, and every object read at a
 * known location is recorded so that a second reference gives it again.
 */
#ifndef ZI_IO_TOC_H
#define ZI_IO_TOC_H

#include "IO/ObjectRecord.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kVgObjectTypeTableOfContents = 'toc ', ZcTOCEntrySize_Resolve = 12, ZcTOCEntrySize_Typed = 16 };

typedef struct TVgTOCEntry {
    TVgTreeNode links;
    TVgXObjectClass objectClass;
    TVgObject object; /* a reference held, or NULL */
    TVgFilePointer *fPos; /* owned */
    TVgObject reference; /* owned, or NULL */
    TVgXObjectClass namedClass; /* reading: the class the table named, none for a custom code not declared yet */
    uint32_t editIndex;
    uint32_t refID; /* 0 for none */
    int32_t fileType; /* reading, binary: the type the table named, as the file codes it */
    /* One word of flags: a normal or database file holds an entry for
     * every shared object it reads at a known place, as long as it is open,
     * so the entry is kept small. */
    uint32_t status : 1; /* reading: 0 valid, 1 its location could not be reached */
    uint32_t external : 1;
    uint32_t resolving : 1; /* its object is being read for a reference */
    uint32_t typed : 1; /* reading: the table named the object's type */
    /* Reading: the table gave this id to a place that begins no record
     * (the header, the middle of a record, zero bytes). The id resolves to
     * nothing; the record at the place is read and recorded as any other. */
    uint32_t lies : 1;
} TVgTOCEntry;

typedef struct TVgTOCPrivate {
    TVgTree *entryTree;
    TVgFilePointer *nextTOCLoc;
    uint32_t done;
    uint32_t refSeed;
    int32_t typeSeed;
    uint32_t tocEntryType;
    uint32_t tocEntrySize;
    uint32_t nEntries;
    TVgTOCEntry **entries; /* by refID */
    TVgFilePointer *location; /* reading: the record's label or location */
    uint32_t recordPosition; /* reading: where the record began */
    uint32_t hasRecordPosition;
} TVgTOCPrivate;

/* A node of the file's TOC list. */
typedef struct TVgTOCListNode {
    TVgDLListNode links;
    TVgObject toc; /* one reference held */
} TVgTOCListNode;

TVgStatus ZiTOC_RegisterClass(void);
TVgXObjectClass ZiTOC_GetClass(void);
TVgTOCPrivate *ZiTOC_GetPrivate(TVgObject toc);

TVgStatus ZiTOC_New(TVgObject file, TVgTree *tree, TVgBoolean createFP);
TVgStatus ZiTOC_NewForRead(TVgObject file);
TVgStatus ZiTOC_NewForWrite(TVgObject file);
TVgStatus ZiTOC_EmptyList(TVgObject file);
TVgTree *ZiTOC_NewEntryTree(TVgObject file);
/* The current table of the file, or NULL. */
TVgObject ZiTOC_GetCurrent(TVgObject file);

/* Writing. */
TVgStatus ZiTOC_FindReference(TVgObject file, TVgObject object, TVgObject *reference);
TVgStatus ZiTOC_AddObject(TVgObject file, TVgObject object);
TVgStatus ZiTOC_WriteAll(TVgObject file);
TVgStatus ZiTOC_PrepareWrite(TVgObject toc, TVgObject file);
/* A record that is not written takes out the entry made for it (the one
 * with that pointer), and a record abandoned at a position every entry
 * that lies at or past it. */
void ZiTOC_ForgetObject(TVgObject file, TVgObject object, const TVgFilePointer *filePointer);
void ZiTOC_ForgetFrom(TVgObject file, uint32_t position);

/* Reading. */
uint32_t ZiTOC_FindReadObject(TVgObject file, TVgFileObjectHeader *header, TVgObject *object);
TVgStatus ZiTOC_RecordReadObject(TVgObject file, TVgFilePointer **filePointer, TVgObject object);
/* An object recorded from its record that the reader went on filling (a
 * group its members were added to): its entry takes the edit index the
 * object has now, so a Reference finds the object read rather than reading
 * its record again. */
void ZiTOC_KeepReadObject(TVgObject file, TVgFilePointer *filePointer, TVgObject object);
TVgObject ZiTOC_GetReference(TVgObject file, uint32_t refID);
TVgStatus ZiTOC_ResolveReference(TVgObject file, TVgObject reference, TVgObject *object);
TVgStatus ZiTOC_ReadObjectByID(TVgObject file, uint32_t refID, TVgObject *object);
TVgStatus ZiTOC_FindObjectReference(TVgObject file, TVgObject object, TVgObject *reference);
TVgStatus ZiTOC_ReadAll(TVgObject file);
TVgStatus ZiTOC_GetExternalIDs(TVgObject file, uint32_t *count, uint32_t **ids);
TVgTOCEntry *ZiTOC_FindEntryByID(TVgObject file, uint32_t refID);
TVgStatus ZiTOC_ReadNext(TVgObject file);
TVgObject ZiTOCEntry_GetObject(TVgTOCEntry *entry);
TVgStatus ZiTOCEntry_ReadObject(TVgObject file, TVgTOCEntry *entry, TVgObject *object);

#ifdef __cplusplus
}
#endif

#endif
