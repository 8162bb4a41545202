/*
 * The table of contents ('toc '): the index that lets one record of a file
 * refer to another. A file keeps a list of them and a current one; the
 * first is made when the file is opened and the tables are queued for
 * writing when a written file is closed.
 */
#ifndef ZI_IO_TOC_H
#define ZI_IO_TOC_H

#include "IO/ObjectRecord.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kVgObjectTypeTableOfContents = 'toc ', ZcTOCEntrySize_Typed = 16 };

typedef struct TVgTOCPrivate {
    TVgTree *entryTree;
    TVgFilePointer *nextTOCLoc;
    uint32_t done;
    uint32_t refSeed;
    int32_t typeSeed;
    uint32_t tocEntryType;
    uint32_t tocEntrySize;
    uint32_t nEntries;
    void **entries;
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
/* The current table of the file, or NULL. */
TVgObject ZiTOC_GetCurrent(TVgObject file);
TVgStatus ZiTOC_WriteAll(TVgObject file);
TVgStatus ZiTOC_PrepareWrite(TVgObject toc, TVgObject file);

#ifdef __cplusplus
}
#endif

#endif
