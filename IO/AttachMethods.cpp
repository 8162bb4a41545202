/*
 * Attach methods: each class's list of accepted child types, newest first,
 * and the attaching of a sub-object read after its parent.
 */
#include "IO/AttachMethods.h"

#include "IO/IOClassMethods.h"
#include "Object/Object.h"
#include "System/Memory.h"

extern "C" {

// Keeps, for each parent class, a linked list of the child types it takes, and hands an object
// read from a file to its parent through the callback of the matching entry. The lists hang on the
// classes' file methods, so a class must have those before an entry can be added to it. Attaching
// and the can-attach query share one lookup, which stops at the first entry whose type the child's
// class belongs to.
TVgBoolean ZiIO_ClassHasFileMethods(TVgXObjectClass objectClass) {
    return ZiIO_GetFileMethods(objectClass) ? kVgTrue : kVgFalse;
}

TVgStatus ZiIO_AddAttachMethod(TVgXObjectClass objectClass, TVgObjectType acceptType, TVgXObjectAttachMethod attach) {
    TVgFileMethods *methods = ZiIO_GetFileMethods(objectClass);
    if (methods == NULL) return kVgFailure;
    TVgFileAttachment *entry = (TVgFileAttachment *)ZiMemory_Allocate(sizeof(TVgFileAttachment));
    if (entry == NULL) return kVgFailure;
    entry->acceptType = acceptType;
    entry->attach = attach;
    // Going in at the head makes a later entry win over an earlier one that accepts the same
    // child.
    entry->next = methods->attachments;
    methods->attachments = entry;
    return kVgSuccess;
}

static TVgFileAttachment *iAttachment(TVgXObjectClass childClass, TVgObject parent) {
    TVgFileMethods *methods = parent ? ZiIO_GetFileMethods(parent->header.objectClass) : NULL;
    for (TVgFileAttachment *a = methods ? methods->attachments : NULL; a; a = a->next)
        if (ZiObjectClass_IsType(childClass, a->acceptType)) return a;
    return NULL;
}

TVgStatus ZiIO_Attach(TVgObject child, TVgObject parent, TVgObject file) {
    TVgXObjectClass childClass = child->header.objectClass;
    if (TVgFileAttachment *a = iAttachment(childClass, parent)) return a->attach(child, parent);
    // Reached also when the parent is NULL, since the lookup then finds nothing. Without a read
    // method set for the file's version, or without an attach in it, the call fails.
    TVgFileObjectMethods *own = ZiIO_GetReadMethods(childClass, ZiIO_GetFileVersion(file));
    return own && own->attach ? own->attach(child, parent) : (TVgStatus)kVgFailure;
}

TVgBoolean ZiIO_CanAttach(TVgXObjectClass childClass, TVgObject parent, TVgObject) {
    return iAttachment(childClass, parent) ? kVgTrue : kVgFalse;
}

}  // extern "C"
