/*
 * The class tree: class records, the process-wide class table with its type
 * and name indexes, registration and replacement, method lookup, class-data
 * records, subclass notification and the class queries.
 */
#ifndef ZI_OBJECT_HIERARCHY_H
#define ZI_OBJECT_HIERARCHY_H

#include "VgObjectClass.h"
#include "Utility/HashTable.h"
#include "Utility/Trie.h"

#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { ZcObjectClassMagic = 0xFEEDFACE, ZcObjectMagic = 0xFEED3D3D };
enum { ZcObjectHierarchyMaxDepth = 16, ZcObjectClassMaxNameLength = 1023 };

typedef TVgStatus (*TVgClassUpdateRegisterMethod)(TVgXObjectClass watcher, TVgXObjectClass subClass);
typedef void (*TVgClassUpdateUnregisterMethod)(TVgXObjectClass watcher, TVgXObjectClass subClass);

typedef struct TVgClassUpdate {
    TVgXObjectClass watcher;
    TVgClassUpdateRegisterMethod updateRegisterMethod;
    TVgClassUpdateUnregisterMethod updateUnregisterMethod;
} TVgClassUpdate;

typedef struct TVgPendingClassUpdate {
    TVgObjectType type;
    TVgClassUpdate update;
} TVgPendingClassUpdate;

typedef struct TVgSubClassRecord {
    TVgHashTable *children;
    uint32_t nUpdates;
    TVgClassUpdate *updates;
} TVgSubClassRecord;

typedef struct TVgClassList {
    uint32_t count;
    TVgXObjectClass *classes;
} TVgClassList;

typedef struct TVgMethodPair {
    TVgXMethodType methodType;
    TVgXFunctionPointer method;
} TVgMethodPair;

typedef struct TVgMethodList {
    uint32_t count;
    TVgMethodPair *pairs;
} TVgMethodList;

/* The fixed part of a class record; the class-private slices of every level
 * of its path follow it. */
struct TVgXObjectClassRecord {
    uint32_t magic;
    uint32_t version;
    uint32_t nTypes;
    TVgObjectType types[ZcObjectHierarchyMaxDepth];
    /* The class of each level of its path, levels[0] the root and
     * levels[nTypes - 1] the class itself, filled once when it registers (a
     * class's ancestors stay as they are while it is registered), so that a
     * level is found in one step. */
    TVgXObjectClass levels[ZcObjectHierarchyMaxDepth];
    char *name;
    TVgXObjectClass parentClass;
    TVgSubClassRecord *subClassRecord;
    int32_t siblingIndex;
    TVgClassList *dependencies;
    TVgMethodList *explicitMethods;
    TVgXMetaHandler metaHandler;
    TVgXMetaHandler virtualMetaHandler;
    uint32_t classOffset;
    uint32_t classDataSize;
    uint32_t instanceOffset;
    uint32_t instanceDataSize;
    uint32_t extensionID;
    int32_t objectRefCount;
    TVgXObjectClassRegisterMethod registerMethod;
    TVgXObjectClassReplaceMethod registerReplaceMethod;
    TVgXObjectClassUnregisterMethod unregisterMethod;
    TVgXObjectNewMethod newMethod;
    TVgXObjectDeleteMethod deleteMethod;
    TVgXObjectDisposeMethod disposeMethod;
    TVgXObjectCopyMethod copyMethod;
    TVgXObjectDuplicateMethod duplicateMethod;
    TVgXObjectPeekMethod peekMethod;
    TVgXObjectSubmitMethod submitMethod;
    uintptr_t isDrawable;
    uint32_t isDataClass;
    void *fileMethods;
};

/* Whether the pointer is a class record, by its signature; in the header
 * because every check of an object and of a class asks it. */
inline TVgBoolean ZiObjectClass_IsClassRecord(const void *objectClass) {
    if (objectClass == NULL) return kVgFalse;
    uint32_t magic;
    memcpy(&magic, objectClass, sizeof magic);
    return magic == ZcObjectClassMagic ? kVgTrue : kVgFalse;
}

/* The two-word header of every object; the instance slices follow it. */
typedef struct TVgObjectHeader {
    uint32_t magic;
    TVgXObjectClass objectClass;
} TVgObjectHeader;

struct TVgOpaqueObject {
    TVgObjectHeader header;
};

typedef struct TVgObjectClassTable {
    uint32_t nGlobalClasses;
    TVgTrie byName;
    TVgHashTable *byType;
    uint32_t nPendingUpdates;
    TVgPendingClassUpdate *pendingUpdates;
    TVgSubClassRecord *rootRecord;
    uint32_t classCacheSize;
    TVgXObjectClass *classCache;
    uint32_t linkFailed;
    TVgObjectType nextDynamicType;
} TVgObjectClassTable;

extern TVgObjectClassTable ZgObjectClassTable;

typedef struct TVgObjectClassData {
    TVgObjectType type;
    const char *name;
    TVgXMetaHandler metaHandler;
    TVgXMetaHandler virtualMetaHandler;
    TVgXMetaHandler overrideMetaHandler;
    uint32_t size;
    struct TVgObjectClassData *next;
} TVgObjectClassData;

/* Slices are laid out one after another, each rounded to this alignment. */
uint32_t ZiObjectHierarchy_AlignSize(uint32_t size);

/* Registration ------------------------------------------------------------ */
TVgStatus ZiObjectHierarchy_Init(void);
TVgStatus ZiObjectHierarchy_Exit(void);
TVgXObjectClass ZiObjectHierarchy_RegisterClass(TVgObjectType parentType, TVgObjectType *objectType, const char *name,
                                                TVgXMetaHandler metaHandler, TVgXMetaHandler virtualMetaHandler,
                                                uint32_t classDataSize, uint32_t instanceDataSize);
TVgXObjectClass ZiObjectHierarchy_RegisterClassFromData(TVgObjectType parentType, const TVgObjectClassData *data);
TVgBoolean ZiObjectHierarchy_GetUnusedType(TVgObjectType *type);
TVgStatus ZiObjectHierarchy_UnregisterClass(TVgXObjectClass objectClass);
TVgStatus ZiObjectClass_Unregister(TVgXObjectClass objectClass);
TVgXObjectClass ZiObjectHierarchy_FindClassByType(TVgObjectType type);
TVgXObjectClass ZiObjectHierarchy_FindClassByName(const char *name);

/* Methods and class-data records ----------------------------------------- */
TVgXFunctionPointer ZiObjectClass_GetMethod(TVgXObjectClass objectClass, TVgXMethodType methodType);
TVgMethodPair *ZiObjectClass_FindExplicitMethod(TVgXObjectClass objectClass, TVgXMethodType methodType);
TVgStatus ZiObjectClass_AddMethod(TVgXObjectClass objectClass, TVgXMethodType methodType, TVgXFunctionPointer method);
void ZiObjectClass_GetClassPath(TVgXObjectClass objectClass, uint32_t *count,
                                TVgXObjectClass path[ZcObjectHierarchyMaxDepth]);
/* The same path as a value: level[0] is the root, level[count - 1] the class. */
typedef struct TVgClassPath {
    uint32_t count;
    TVgXObjectClass level[ZcObjectHierarchyMaxDepth];
} TVgClassPath;
TVgClassPath ZiObjectClass_GetPath(TVgXObjectClass objectClass);
/* The class of the level at the given depth of a class's path (the class
 * itself or one of its parents), NULL when the path is not that deep: one
 * read of the table its registration filled. */
inline TVgXObjectClass ZiObjectClass_GetLevel(TVgXObjectClass objectClass, uint32_t depth) {
    return objectClass && depth < objectClass->nTypes ? objectClass->levels[depth] : NULL;
}
void *ZiObjectClass_GetClassPrivate(TVgXObjectClass levelClass, TVgXObjectClass objectClass);
TVgObjectClassData *ZiObjectClassData_Init(TVgObjectClassData *data, TVgObjectType type, const char *name,
                                           TVgXMetaHandler metaHandler, TVgXMetaHandler virtualMetaHandler,
                                           uint32_t size);
TVgObjectClassData *ZiObjectClassData_InitSimple(TVgObjectClassData *data, TVgObjectType type, const char *name,
                                                 TVgXMetaHandler metaHandler);
TVgObjectClassData *ZiObjectClassData_InitFull(TVgObjectClassData *data, TVgObjectType type, const char *name,
                                               TVgXMetaHandler metaHandler, TVgXMetaHandler virtualMetaHandler,
                                               TVgXMetaHandler overrideMetaHandler, uint32_t size);
TVgObjectClassData *ZiObjectClassData_SetNext(TVgObjectClassData *data, TVgObjectClassData *next);
TVgXFunctionPointer ZiObjectClassData_GetMethod(const TVgObjectClassData *first, TVgXMethodType methodType);
void ZiObjectClassData_Describe(const TVgObjectClassData *first, uint32_t *totalSize, uint32_t *numClasses,
                                TVgObjectType *types, const char **name);
TVgStatus ZiObjectClassData_CollectMethods(const TVgObjectClassData *first, TVgXMethodType methodType,
                                           TVgXFunctionPointer **methods);
TVgStatus ZiObjectClassData_CollectMethodsButLast(const TVgObjectClassData *first, TVgXMethodType methodType,
                                                  TVgXFunctionPointer **methods);
TVgXFunctionPointer ZiObjectClassData_CallLastMetaHandler(const TVgObjectClassData *first, TVgXMethodType methodType);

/* Subclass notification -------------------------------------------------- */
TVgStatus ZiObjectHierarchy_AddClassUpdateMethods(TVgXObjectClass watcher, TVgObjectType watchedType,
                                                  TVgClassUpdateRegisterMethod registerMethod,
                                                  TVgClassUpdateUnregisterMethod unregisterMethod);
TVgStatus ZiObjectHierarchy_AttachUpdate(TVgXObjectClass watched, const TVgClassUpdate *update);
TVgStatus ZiObjectHierarchy_AddPendingUpdate(TVgXObjectClass watcher, TVgObjectType type, const TVgClassUpdate *update);
TVgStatus ZiObjectHierarchy_ResolvePendingUpdates(TVgXObjectClass newClass);
TVgStatus ZiObjectHierarchy_NotifyRegister(TVgXObjectClass parent, TVgXObjectClass newClass);
void ZiObjectHierarchy_NotifyUnregister(TVgXObjectClass parent, TVgXObjectClass objectClass);
TVgStatus ZiObjectHierarchy_NotifyExistingSubClasses(TVgXObjectClass watched, const TVgClassUpdate *update);
TVgStatus ZiObjectHierarchy_AddDependency(TVgXObjectClass watcher, TVgXObjectClass watched);
void ZiObjectHierarchy_RemoveDependency(TVgXObjectClass watcher, TVgXObjectClass watched);
TVgStatus ZiObjectHierarchy_AddUpdate(TVgXObjectClass watched, const TVgClassUpdate *update);
void ZiObjectHierarchy_RemoveUpdate(TVgXObjectClass watched, TVgXObjectClass watcher);
void ZiObjectHierarchy_ClearDependencies(TVgXObjectClass watcher);
void ZiObjectHierarchy_ClearUpdates(TVgXObjectClass watched);
void ZiObjectHierarchy_DropPendingUpdatesOf(TVgXObjectClass watcher);
/* Collects every class below the given one (all below the roots for NULL)
 * into the class cache, each after its own subclasses; answers the count. */
TVgStatus ZiObjectHierarchy_CollectClasses(TVgXObjectClass top, uint32_t *count);
TVgSubClassRecord *ZiObjectHierarchy_NewSubClassRecord(void);

/* Queries ----------------------------------------------------------------- */
TVgXObjectClass ZiObjectHierarchy_FindSubClassByType(TVgXObjectClass parent, TVgObjectType type);
TVgBoolean ZiObjectHierarchy_GetClassVersion(TVgObjectType type, uint32_t *version);
TVgBoolean ZiObjectHierarchy_GetTypeFromString(const char *name, TVgObjectType *type);
TVgBoolean ZiObjectHierarchy_GetStringFromType(TVgObjectType type, char *text);
TVgStatus ZiObjectHierarchy_GetSubClassData(TVgObjectType type, TVgSubClassData *data);
TVgStatus ZiObjectHierarchy_EmptySubClassData(TVgSubClassData *data);
TVgObjectType ZiObjectHierarchy_GetSubClassType(TVgXObjectClass ancestor, TVgXObjectClass objectClass);

/* Prints a type code's four bytes as they lie in memory ("%.4s"). */
typedef struct TVgTypeText {
    char text[5];
} TVgTypeText;
TVgTypeText ZiObjectType_Text(TVgObjectType type);

#ifdef __cplusplus
}
#endif

#endif
