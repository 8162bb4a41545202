/*
 * Class file methods: the per-version records collected at registration,
 * newest first, the lookups with their one-entry cache, and the calls the
 * read and write states make through them.
 */
#include "IO/IOClassMethods.h"

#include "IO/File.h"
#include "Object/Object.h"
#include "Object/ObjectKind.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Group/Group.h"
#include "Object/Shape/Shape.h"
#include "Object/View/ViewWriteFile.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

// Turns what a class's metahandler answers into records by format version, and later picks the
// record that suits the file being read or written. ZiIO_RegisterClassMethods fills the list and
// settles isDataClass, which ZiIO_CanRead relies on. The read and write lookups search that list
// through ZiFileMethods_FindForVersion and share one cache per class, so each checks that a cached
// record serves its own direction. The calling functions take the version from the file's header
// or from the view, and the two reading ones also keep a nesting count that others can ask about.
template <typename T>
T iMethod(TVgXObjectClass c, TVgXMethodType code) {
    return (T)ZiObjectClass_GetMethod(c, code);
}

// An attach method alone counts as reading here, though ZiIO_CanRead then still answers false.
bool iHasReading(const TVgFileObjectMethods *m) { return m && (m->read || m->readData || m->attach); }
// A record with traverseData alone does not count: it adds to what descendants write but cannot
// write an object itself.
bool iHasWriting(const TVgFileObjectMethods *m) { return m && (m->traverse || m->write); }

// A class that answers no version, or 0, is filed under the current one.
uint32_t iClassVersion(TVgXObjectClass c) {
    uint32_t version = (uint32_t)VgXMethod_ToValue(ZiObjectClass_GetMethod(c, kVgXMethodTypeObjectFileVersion));
    return version ? version : (uint32_t)ZcFileVersionCurrent;
}

}  // namespace

extern "C" {

TVgFileMethods *ZiIO_GetFileMethods(TVgXObjectClass objectClass) {
    return objectClass ? (TVgFileMethods *)*ZiObjectClass_GetFileMethods(objectClass) : NULL;
}

// Adds one record for the version the metahandler answers now, so a class can be registered again
// under another version. A class with no file methods at all succeeds without a record.
TVgStatus ZiIO_RegisterClassMethods(TVgXObjectClass c) {
    uint32_t version = iClassVersion(c);
    // The first entry of types is the root of the class's line; outside the shared root a class
    // can only fill in data.
    c->isDataClass = c->types[0] != kVgObjectTypeShared ? 1 : 0;
    TVgFileMethods *methods = ZiIO_GetFileMethods(c);
    TVgFileObjectMethods **at = methods ? &methods->objectMethods : NULL;
    // Stops at the link where the record belongs: with 1.6 and 1.4 listed, 1.5 stops at the link
    // from 1.6 to 1.4.
    for (; at && *at && (*at)->version > version; at = &(*at)->next) {
    }
    if (at && *at && (*at)->version == version) {
        ZmError_Post(kVgErrorVersionRegistered,
                     ZiError_FormatString("File methods of version %lu.%lu are already registered",
                                          (unsigned long)(version >> 16), (unsigned long)(version & 0xFFFF)));
        return kVgFailure;
    }
    TVgFileObjectMethods found = {};
    found.version = version;
    if (c->isDataClass) {
        found.readData = iMethod<TVgXObjectReadDataMethod>(c, kVgXMethodTypeObjectReadData);
    } else {
        found.read = iMethod<TVgXObjectReadMethod>(c, kVgXMethodTypeObjectRead);
        if (found.read) {
            found.attach = iMethod<TVgXObjectAttachMethod>(c, kVgXMethodTypeObjectAttach);
        } else {
            // A shared class without a read method is handled as a data class, so ZiIO_CanRead
            // looks for readData instead.
            c->isDataClass = 1;
            found.readData = iMethod<TVgXObjectReadDataMethod>(c, kVgXMethodTypeObjectReadData);
        }
    }
    found.traverse = iMethod<TVgXObjectTraverseMethod>(c, kVgXMethodTypeObjectTraverse);
    found.traverseData = iMethod<TVgXObjectTraverseDataMethod>(c, kVgXMethodTypeObjectTraverseData);
    found.write = iMethod<TVgXObjectWriteMethod>(c, kVgXMethodTypeObjectWrite);
    if (!found.read && !found.readData && !found.attach && !found.traverse && !found.traverseData && !found.write)
        return kVgSuccess;
    TVgFileObjectMethods *record = (TVgFileObjectMethods *)ZiMemory_Allocate(sizeof(TVgFileObjectMethods));
    if (record == NULL) return kVgFailure;
    // The holder is made only once there is a record to put in it. If that fails, the record is
    // freed and the class keeps no file methods.
    if (methods == NULL) {
        methods = (TVgFileMethods *)ZiMemory_Allocate(sizeof(TVgFileMethods));
        if (methods == NULL) {
            ZiMemory_Free(record);
            return kVgFailure;
        }
        memset(methods, 0, sizeof *methods);
        *ZiObjectClass_GetFileMethods(c) = methods;
        // There was no list to walk before, so the insertion point is the new, empty head.
        at = &methods->objectMethods;
    }
    *record = found;
    // Must follow the copy, which has just overwritten next with the null from found.
    record->next = *at;
    *at = record;
    return kVgSuccess;
}

// Frees both lists and the holder, reading each next before its node goes. The class's slot is
// cleared, so a second call returns at once.
void ZiIO_UnregisterClassMethods(TVgXObjectClass c) {
    TVgFileMethods *methods = ZiIO_GetFileMethods(c);
    if (methods == NULL) return;
    for (TVgFileAttachment *a = methods->attachments; a;) {
        TVgFileAttachment *next = a->next;
        ZiMemory_Free(a);
        a = next;
    }
    for (TVgFileObjectMethods *m = methods->objectMethods; m;) {
        TVgFileObjectMethods *next = m->next;
        ZiMemory_Free(m);
        m = next;
    }
    ZiMemory_Free(methods);
    *ZiObjectClass_GetFileMethods(c) = NULL;
}

TVgFileObjectMethods *ZiFileMethods_FindForVersion(TVgFileMethods *methods, uint32_t version) {
    if (methods == NULL) return NULL;
    TVgFileObjectMethods *m = methods->objectMethods;
    for (; m; m = m->next)
        if (m->version >= version) return m;
    // Reached when every record is older than the version: with records 1.6 and 1.4, version 1.7
    // gets 1.6 and version 2.0 gets none.
    for (m = methods->objectMethods; m; m = m->next)
        if ((m->version >> 16) == (version >> 16)) return m;
    return NULL;
}

TVgFileObjectMethods *ZiIO_GetReadMethods(TVgXObjectClass c, uint32_t version) {
    TVgFileMethods *methods = ZiIO_GetFileMethods(c);
    if (methods == NULL) return NULL;
    // The cached record may come from a write lookup and have no reading methods, hence the second
    // test; it also keeps an empty cache from matching version 0.
    if (methods->lastVersion == version && iHasReading(methods->lastMethods)) return methods->lastMethods;
    TVgFileObjectMethods *m = ZiFileMethods_FindForVersion(methods, version);
    if (!iHasReading(m)) return NULL;
    methods->lastVersion = version;
    methods->lastMethods = m;
    return m;
}

TVgFileObjectMethods *ZiIO_GetWriteMethods(TVgXObjectClass c, uint32_t version) {
    TVgFileMethods *methods = ZiIO_GetFileMethods(c);
    if (methods == NULL) return NULL;
    // A record that has write but no traverse is not taken from the cache; the search below finds
    // it again.
    if (methods->lastVersion == version && methods->lastMethods && methods->lastMethods->traverse)
        return methods->lastMethods;
    TVgFileObjectMethods *m = ZiFileMethods_FindForVersion(methods, version);
    if (!iHasWriting(m)) return NULL;
    methods->lastVersion = version;
    methods->lastMethods = m;
    return m;
}

// The header's version counts only while the file is open and its header is stored; otherwise the
// current version is answered.
uint32_t ZiIO_GetFileVersion(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    TVgFileVersion version = ZcFileVersionCurrent;
    if (f && f->isOpen && f->header) ZiFile_GetVersion(file, &version);
    return version;
}

TVgBoolean ZiIO_CanRead(TVgXObjectClass c, TVgObject file) {
    TVgFileObjectMethods *m = ZiIO_GetReadMethods(c, ZiIO_GetFileVersion(file));
    if (m == NULL) return kVgFalse;
    return (c->isDataClass ? m->readData != NULL : m->read != NULL) ? kVgTrue : kVgFalse;
}

/* How many class read methods are running, one inside another. */
static uint32_t ZgRecordReaders;

TVgBoolean ZiIO_IsReadingRecord(void) { return ZgRecordReaders > 0 ? kVgTrue : kVgFalse; }

TVgObject ZiIO_Read(TVgXObjectClass c, TVgObject file) {
    TVgFileObjectMethods *m = ZiIO_GetReadMethods(c, ZiIO_GetFileVersion(file));
    if (m == NULL || m->read == NULL) return NULL;
    // A count, not a flag: when a nested read ends, the outer one must still be seen as running.
    ++ZgRecordReaders;
    TVgObject object = m->read(file);
    --ZgRecordReaders;
    return object;
}

// Fills an existing object, unlike ZiIO_Read, which creates one. A missing method posts a warning
// and fails.
TVgStatus ZiIO_ReadData(TVgXObjectClass c, TVgObject object, TVgObject file) {
    TVgFileObjectMethods *m = ZiIO_GetReadMethods(c, ZiIO_GetFileVersion(file));
    if (m && m->readData) {
        ++ZgRecordReaders;
        const TVgStatus status = m->readData(object, file);
        --ZgRecordReaders;
        return status;
    }
    ZmWarning_Post(kVgWarningNoAttachMethod, ZiError_FormatString("No attach method: %s", c && c->name ? c->name : ""));
    return kVgFailure;
}

TVgStatus ZiIO_TraverseForVersion(TVgXObjectClass c, TVgObject object, const void *data, TVgObject view,
                                  uint32_t version) {
    TVgFileObjectMethods *m = ZiIO_GetWriteMethods(c, version);
    // A class with nothing to traverse is no error, whereas ZiIO_Write fails when its method is
    // missing.
    if (m == NULL || m->traverse == NULL) return kVgSuccess;
    return m->traverse(object, data, view);
}

TVgStatus ZiIO_Traverse(TVgXObjectClass c, TVgObject object, const void *data, TVgObject view) {
    TVgFileVersion version = 0;
    if (ZiView_GetWriteFileVersion(view, &version) != kVgSuccess) return kVgFailure;
    return ZiIO_TraverseForVersion(c, object, data, view, version);
}

/* What the ancestors add, nearest first; the object's own class is covered
 * by its traverse method. */
TVgStatus ZiIO_TraverseDataForVersion(TVgObject object, TVgObject view, uint32_t version) {
    const void *data = ZiObject_PeekData(object);
    for (TVgXObjectClass c = object->header.objectClass->parentClass; c; c = c->parentClass) {
        // Searches directly, because ZiIO_GetWriteMethods would reject an ancestor that has
        // traverseData alone. The search also leaves the ancestor's cache as it was.
        TVgFileObjectMethods *m = ZiFileMethods_FindForVersion(ZiIO_GetFileMethods(c), version);
        // Each ancestor gets the object's own data pointer, and the first failure ends the walk.
        if (m && m->traverseData && m->traverseData(object, data, view) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiIO_TraverseData(TVgObject object, TVgObject view) {
    TVgFileVersion version = 0;
    if (ZiView_GetWriteFileVersion(view, &version) != kVgSuccess) return kVgFailure;
    return ZiIO_TraverseDataForVersion(object, view, version);
}

TVgStatus ZiIO_Write(TVgXObjectClass c, const void *data, TVgObject file) {
    TVgFileObjectMethods *m = ZiIO_GetWriteMethods(c, ZiIO_GetFileVersion(file));
    return m && m->write ? m->write(data, file) : (TVgStatus)kVgFailure;
}

TVgBoolean ZiObjectClass_IsWritable(TVgXObjectClass c, TVgObject file) {
    return ZiIO_GetWriteMethods(c, ZiIO_GetFileVersion(file)) ? kVgTrue : kVgFalse;
}

/* Only shared objects are written on their own: an element and a file-only
 * record are written as part of the object that holds them. The Shape
 * class writes the shape level of every shape; a plain shape, or a class
 * written by the Shape class's methods alone, has no record of its own
 * that a reader could give back. A class below a kind whose file methods
 * are handed its record ('peek'), answering none of its own (a plug-in's
 * class gets only its own methods and the virtual ones), would hand them
 * none; one that does not keep its elements as its kind keeps them (an
 * attribute set's values), or a group that does not hold objects as its
 * kind does (it takes none), would be written as an empty record. */
TVgBoolean ZiObject_IsWritable(TVgObject object, TVgObject file) {
    static const TVgXMethodType kRecord[] = {kVgXMethodTypeObjectPeek, kVgXMethodTypeSetGetNextType,
                                             kVgXMethodTypeSetGetPointer, kVgXMethodTypeSetAdd};
    TVgXObjectClass c = object->header.objectClass;
    if (!ZiShared_IsShared(object) || !ZiObjectClass_AnswersAsKind(c, kRecord)) return kVgFalse;
    if (ZiGroup_IsGroup(object) && !ZiGroupClass_Get(c)->holdsAsKind) return kVgFalse;
    const uint32_t version = ZiIO_GetFileVersion(file);
    // The lookup of the shape record below does not disturb this one, since every class has its
    // own cache.
    const TVgFileObjectMethods *m = ZiIO_GetWriteMethods(c, version);
    if (m == NULL) return kVgFalse;
    if (c == ZgShapeClass) return kVgFalse;
    // Outside the shapes a write record is enough; the comparison below concerns shape classes
    // alone.
    if (!ZiObjectClass_IsWithin(c, ZgShapeClass)) return kVgTrue;
    const TVgFileObjectMethods *shape = ZiIO_GetWriteMethods(ZgShapeClass, version);
    // One differing method is enough: a class with its own traverse but the Shape class's write is
    // writable, while one sharing both is not.
    return shape == NULL || m->traverse != shape->traverse || m->write != shape->write ? kVgTrue : kVgFalse;
}

void ZiObjectClass_PostNotWritable(TVgXObjectClass objectClass) {
    ZiObjectClass_PostRefused(objectClass, "Writing not supported for \"%s\"");
}

void ZiObject_PostNotWritable(TVgObject object) { ZiObjectClass_PostNotWritable(object->header.objectClass); }

}  // extern "C"
