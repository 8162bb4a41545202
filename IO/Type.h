/*
 * Custom types: the Type class ('type') whose records declare the negative
 * type codes a binary file uses by class name, and the per-file tree that
 * maps those codes to classes, with the list of declarations still to be
 * written.
 */
#ifndef ZI_IO_TYPE_H
#define ZI_IO_TYPE_H

#include "IO/ObjectRecord.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kVgObjectTypeType = 'type' };

typedef struct TVgTypePrivate {
    int32_t code;
    uint32_t nameLength;
    char *name;
} TVgTypePrivate;

typedef struct TVgTypeNode {
    TVgTreeNode links;
    int32_t code; /* as the file has it */
    TVgObject typeObject; /* one reference held */
    TVgXObjectClass objectClass; /* what records of the code read as */
    TVgObjectType localType; /* the class's type in this process */
} TVgTypeNode;

TVgStatus ZiType_RegisterClass(void);
TVgXObjectClass ZiType_GetClass(void);
TVgObject ZiType_New(int32_t code, const char *name);
int32_t ZiType_GetCode(TVgObject type);
const char *ZiType_GetName(TVgObject type);

TVgTree *ZiTypeTree_New(void);
/* The file's node of the code, or NULL. */
TVgTypeNode *ZiFile_FindType(TVgObject file, int32_t code);
/* The file's tree, made when it has none. */
TVgTree *ZiFile_GetTypeTree(TVgObject file);
/* Frees the file's tree with its Type objects, and the pending list. */
void ZiFile_FreeTypes(TVgObject file);

/* Writing: declares the code under the name once per file; the Type
 * records wait on the pending list, taken most recent first. */
TVgStatus ZiType_DeclareForWrite(TVgObject file, int32_t code, const char *name);
TVgTypePrivate *ZiType_PopPending(TVgObject file);

/* Reading: the node of a code no Type record declared, read as an unknown
 * binary object under a fresh type. */
TVgTypeNode *ZiType_AddUndeclared(TVgObject file, int32_t code);

#ifdef __cplusplus
}
#endif

#endif
