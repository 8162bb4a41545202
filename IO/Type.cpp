/*
 * Custom types: the Type class and its record (a code and a class name),
 * the file's tree of declared codes, and the declarations a binary file
 * writes before the first record that needs each one.
 */
#include "IO/Type.h"

#include "IO/Primitives.h"
#include "IO/Text.h"
#include "Object/SharedObject.h"
#include "Object/Unknown/Unknown.h"
#include "Object/View/ViewWriteFile.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

// Keeps, for each file, a tree from type code to class, filled from two sides. On reading,
// iType_Read enters a code with the class of that name or an unknown class, and
// ZiType_AddUndeclared enters one that has no record. On writing, ZiType_DeclareForWrite enters
// the code and queues its node, and ZiType_PopPending hands the queued records out. Tree and queue
// hang on the file's private data until ZiFile_FreeTypes, and each node owns one reference to its
// Type object. ZiType_RegisterClass has to run first, since ZiType_New returns NULL without the
// class.
static TVgXObjectClass ZgTypeClass;

namespace {

/* An element of the pending list: a node whose Type record waits. */
struct TTypeElement {
    TVgDLListNode links;
    TVgTypeNode *node;
};

/* Type objects are the file layer's own: none is made through the class. */
TVgStatus iType_New(TVgObject type, void *, const void *) {
    return ZiObject_RefuseCreation(type, "only by the scene file layer");
}

TVgStatus iType_Fill(TVgObject, void *privateData, const void *parameter) {
    TVgTypePrivate *p = (TVgTypePrivate *)privateData;
    const TVgTypePrivate *from = (const TVgTypePrivate *)parameter;
    // Cleared first, so that a failed allocation below leaves a NULL name and zero length, which
    // iType_Delete can take.
    memset(p, 0, sizeof *p);
    if (from == NULL) return kVgSuccess;
    p->code = from->code;
    if (from->name) {
        size_t length = strlen(from->name);
        p->name = (char *)ZiMemory_Allocate((uint32_t)length + 1);
        if (p->name == NULL) return kVgFailure;
        memcpy(p->name, from->name, length + 1);
        // The length is measured here; the nameLength of the parameter is ignored, which is why
        // ZiType_New can pass 0.
        p->nameLength = (uint32_t)length;
    }
    return kVgSuccess;
}

void iType_Delete(TVgObject, void *privateData) {
    TVgTypePrivate *p = (TVgTypePrivate *)privateData;
    ZiMemory_Free(p->name);
    p->name = NULL;
    p->nameLength = 0;
}

const void *iType_Peek(TVgObject type) { return ZiObjectClass_GetPrivate(ZgTypeClass, type); }

TVgObject iType_Read(TVgObject file);

// The size submitted has to match what iType_Write puts out: 4 bytes of code plus the string's
// written size. Both treat a NULL name as the empty string.
TVgStatus iType_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgTypePrivate *p = (const TVgTypePrivate *)data;
    uint32_t size = 0;
    if (ZiString_GetWriteSize(p->name ? p->name : "", &size) != kVgSuccess) return kVgFailure;
    return ZiView_SubmitWriteData(view, 4 + size, (void *)p, NULL);
}

TVgStatus iType_Write(const void *data, TVgObject file) {
    const TVgTypePrivate *p = (const TVgTypePrivate *)data;
    if (ZiInt32_Write(p->code, file) != kVgSuccess) return kVgFailure;
    return ZiString_Write(p->name ? p->name : "", file);
}

TVgXFunctionPointer iType_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iType_New;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iType_Delete;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iType_Peek;
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)iType_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iType_Traverse;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iType_Write;
        default: return NULL;
    }
}

// Orders by signed code. It compares instead of subtracting, because a difference such as
// -2147483648 - 1 would overflow. The casts need links to stay the first member of TVgTypeNode.
int32_t iNode_Compare(const void *key, const TVgTreeNode *node) {
    int32_t a = ((const TVgTypeNode *)key)->code, b = ((const TVgTypeNode *)node)->code;
    return a < b ? -1 : a > b ? 1 : 0;
}

// Gives back the node's reference; a Type object that a caller also holds lives on.
void iNode_Dispose(TVgTreeNode *node) {
    TVgTypeNode *n = (TVgTypeNode *)node;
    if (n->typeObject) ZiObject_Dispose(n->typeObject);
    n->typeObject = NULL;
}

/* Inserts a node for the code holding the Type object (whose reference it
 * takes over); the Type object is disposed when that fails. */
TVgTypeNode *iTree_Add(TVgObject file, int32_t code, TVgObject typeObject, TVgXObjectClass objectClass,
                       TVgObjectType localType) {
    TVgTree *tree = ZiFile_GetTypeTree(file);
    if (tree == NULL) {
        ZiObject_Dispose(typeObject);
        return NULL;
    }
    TVgTypeNode key = {};
    key.code = code;
    key.typeObject = typeObject;
    key.objectClass = objectClass;
    key.localType = localType;
    TVgBoolean exists = kVgFalse;
    TVgTypeNode *node = (TVgTypeNode *)ZiTree_Insert(tree, &key.links, kVgTrue, &exists);
    // A code already in the tree keeps its node: the new Type object is dropped and the earlier
    // node returned, so a non-NULL result need not hold the object passed in.
    if (node == NULL || exists) {
        ZiObject_Dispose(typeObject);
        return exists ? node : NULL;
    }
    return node;
}

// Returns a Type object that the caller owns, while the tree holds a second reference to the same
// object.
TVgObject iType_Read(TVgObject file) {
    int32_t code = 0;
    char name[ZcFileStringBufferSize];
    if (ZiInt32_Read(&code, file) != kVgSuccess || ZiString_Read(name, NULL, file) != kVgSuccess) return NULL;
    // Makes the tree before the Type object exists, so a failure here has nothing to dispose.
    if (ZiFile_GetTypeTree(file) == NULL) return NULL;
    TVgObject type = ZiType_New(code, name);
    if (type == NULL) return NULL;
    if (ZiFile_FindType(file, code)) return type; /* the first declaration holds */
    TVgXObjectClass objectClass = ZiObjectHierarchy_FindClassByName(name);
    TVgObjectType localType = 0;
    if (objectClass) {
        // The last entry of the class's type list is its own type.
        localType = objectClass->types[objectClass->nTypes - 1];
    } else {
        TVgFilePrivate *f = ZiFile_GetPrivate(file);
        objectClass =
            f->primType == ZcFilePrimitivesType_7Bit_Text ? ZiUnknownText_GetClass() : ZiUnknownBinary_GetClass();
        // An unknown class serves many names, so the code gets an unused type of this process
        // instead of the class's own.
        if (!ZiObjectHierarchy_GetUnusedType(&localType)) {
            ZiObject_Dispose(type);
            return NULL;
        }
    }
    if (iTree_Add(file, code, ZiShared_GetReference(type), objectClass, localType) == NULL) {
        // iTree_Add has already disposed the tree's reference; this gives back the one meant for
        // the caller.
        ZiObject_Dispose(type);
        return NULL;
    }
    return type;
}

}  // namespace

extern "C" {

TVgStatus ZiType_RegisterClass(void) {
    ZgTypeClass = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeShared, kVgObjectTypeType, "Type",
                                                        iType_MetaHandler, NULL, 0, sizeof(TVgTypePrivate));
    return ZgTypeClass ? kVgSuccess : kVgFailure;
}

TVgXObjectClass ZiType_GetClass(void) { return ZgTypeClass; }

TVgObject ZiType_New(int32_t code, const char *name) {
    if (ZgTypeClass == NULL) return NULL;
    TVgTypePrivate data = {code, 0, (char *)name};
    // Passes iType_Fill directly, so the refusal in iType_New is not met. The name is copied
    // there, and the caller keeps its own string.
    return ZiObjectHierarchy_NewObjectWithMethod(ZgTypeClass, iType_Fill, &data, __FILE__, __LINE__);
}

int32_t ZiType_GetCode(TVgObject type) {
    const TVgTypePrivate *p = (const TVgTypePrivate *)iType_Peek(type);
    return p ? p->code : 0;
}

// The string belongs to the Type object and goes with it; copy it to keep it longer.
const char *ZiType_GetName(TVgObject type) {
    const TVgTypePrivate *p = (const TVgTypePrivate *)iType_Peek(type);
    return p ? p->name : NULL;
}

TVgTree *ZiTypeTree_New(void) { return ZiTree_New(sizeof(TVgTypeNode), iNode_Compare, iNode_Dispose); }

TVgTree *ZiFile_GetTypeTree(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL)) return NULL;
    if (f->typeTree == NULL) f->typeTree = ZiTypeTree_New();
    return f->typeTree;
}

// Unlike ZiFile_GetTypeTree, a lookup makes no tree: a file without one simply has no node.
TVgTypeNode *ZiFile_FindType(TVgObject file, int32_t code) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL || f->typeTree == NULL) return NULL;
    TVgTypeNode key = {};
    key.code = code;
    return (TVgTypeNode *)ZiTree_Find(f->typeTree, &key.links);
}

void ZiFile_FreeTypes(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL) return;
    // The elements point at nodes of the tree without owning them, so the list goes first. Both
    // fields are reset, which makes a second call harmless.
    if (f->typeElements) ZiDLList_Delete(f->typeElements, NULL);
    f->typeElements = NULL;
    if (f->typeTree) ZiTree_Delete(f->typeTree);
    f->typeTree = NULL;
}

TVgStatus ZiType_DeclareForWrite(TVgObject file, int32_t code, const char *name) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL)) return kVgFailure;
    f->writeTypes = 1;
    if (ZiFile_GetTypeTree(file) == NULL) return kVgFailure;
    // Only the code is compared: a second name for a declared code still succeeds, and the first
    // name stays.
    if (ZiFile_FindType(file, code)) return kVgSuccess;
    if (f->typeElements == NULL && (f->typeElements = ZiDLList_New(0, sizeof(TTypeElement))) == NULL) return kVgFailure;
    // Allocated before the tree is touched. Were the node added first and this then failed, the
    // next call would find the code and report success with no record queued.
    TTypeElement *element = (TTypeElement *)ZiDLList_NewNode(sizeof(TTypeElement));
    if (element == NULL) return kVgFailure;
    TVgObject type = ZiType_New(code, name);
    // The node takes over the sole reference. Class and local type stay empty, as the writing side
    // here needs just the code and name.
    TVgTypeNode *node = type ? iTree_Add(file, code, type, NULL, 0) : NULL;
    if (node == NULL) {
        ZiMemory_Free(element);
        return kVgFailure;
    }
    element->node = node;
    // Codes declared as -1, then -2 are popped as -2, then -1.
    ZiDLList_Prepend(f->typeElements, &element->links);
    return kVgSuccess;
}

// The node is taken out of the element before that is freed. The record returned still belongs to
// the Type object in the tree, so the caller must not free it, and it lasts until
// ZiFile_FreeTypes.
TVgTypePrivate *ZiType_PopPending(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL || f->typeElements == NULL) return NULL;
    TVgDLListNode *first = ZiDLList_First(f->typeElements);
    if (first == NULL) return NULL;
    TVgTypeNode *node = ((TTypeElement *)first)->node;
    ZiDLList_Remove(f->typeElements, first);
    ZiMemory_Free(first);
    return (TVgTypePrivate *)iType_Peek(node->typeObject);
}

TVgTypeNode *ZiType_AddUndeclared(TVgObject file, int32_t code) {
    TVgObjectType fresh = 0;
    char *name = NULL;
    if (!ZiObjectHierarchy_GetUnusedType(&fresh) || ZiUnknownBinary_MakeTypeString(fresh, &name) != kVgSuccess)
        return NULL;
    TVgObject type = ZiType_New(code, name);
    // ZiType_New has made its own copy, so the generated string is released whether or not that
    // succeeded.
    ZiMemory_Free(name);
    if (type == NULL) return NULL;
    return iTree_Add(file, code, type, ZiUnknownBinary_GetClass(), fresh);
}

}  // extern "C"
