/*
 * The Reference and ExternalReference classes: their records (an id, and
 * for an external reference the name of its file as a C string
 * sub-object), reading them (a reference resolves through the tables of
 * contents, an external one through the tables of the file it names) and
 * writing them.
 */
#include "IO/Reference.h"

#include "IO/GroupIO.h"
#include "IO/IOClassMethods.h"
#include "IO/Primitives.h"
#include "IO/ReadState.h"
#include "IO/TOC.h"
#include "Object/SharedObject.h"
#include "Object/Storage/UnixStorage.h"
#include "Object/String.h"
#include "Object/View/ViewWriteFile.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

static TVgXObjectClass ZgReferenceClass, ZgExternalReferenceClass;

namespace {

/* The files whose objects are being read for external references, so
 * that a file naming one of its readers is refused. */
std::vector<std::string> gResolving;

TVgReferencePrivate *iReference(TVgObject reference) {
    // An external reference has private data at two levels; this gives the one of the Reference
    // level, and iExternal the other.
    return ZgReferenceClass ? (TVgReferencePrivate *)ZiObjectClass_GetPrivate(ZgReferenceClass, reference) : NULL;
}

TVgExternalReferencePrivate *iExternal(TVgObject reference) {
    if (!ZiExternalReference_IsExternalReference(reference)) return NULL;
    return (TVgExternalReferencePrivate *)ZiObjectClass_GetPrivate(ZgExternalReferenceClass, reference);
}

/* Both classes hand their id through the same first field of the creation
 * data; only a plain reference takes the file from it. */
TVgStatus iReference_Fill(TVgObject reference, void *privateData, const void *parameter) {
    TVgReferencePrivate *p = (TVgReferencePrivate *)privateData;
    p->refID = 0;
    p->file = NULL;
    if (parameter == NULL) return kVgSuccess;
    // Relies on refID being the first field of both private structures, so that one cast serves
    // either kind of creation data.
    p->refID = *(const uint32_t *)parameter;
    // In an external reference's data the second field is the name object, so reading it through
    // the plain layout would take the name for the file. The pointer is stored without a reference
    // being counted.
    if (reference->header.objectClass == ZgReferenceClass) p->file = ((const TVgReferencePrivate *)parameter)->file;
    return kVgSuccess;
}

/* References are the file layer's own: none is made through the class, nor
 * through a class below it; the level is filled for an external one, which
 * the file layer makes. */
TVgStatus iReference_Level(TVgObject reference, void *privateData, const void *parameter) {
    // A plain reference does not have the external class at level 3 and is refused.
    // ZiReference_New still makes one because it passes iReference_Fill in place of this method.
    if (ZiObjectClass_GetLevel(reference->header.objectClass, 3) != ZgExternalReferenceClass)
        return ZiObject_RefuseCreation(reference, "only by the scene file layer");
    return iReference_Fill(reference, privateData, parameter);
}

const void *iReference_Peek(TVgObject reference) { return iReference(reference); }

TVgStatus iReference_Traverse(TVgObject, const void *data, TVgObject view) {
    // Only the 4 bytes of the id are submitted; the file pointer beside it has a meaning in memory
    // alone.
    return ZiView_SubmitWriteData(view, 4, (void *)data, NULL);
}

TVgStatus iReference_Write(const void *data, TVgObject file) { return ZiUns32_Write(*(const uint32_t *)data, file); }

TVgObject iReference_Read(TVgObject file) {
    uint32_t id = 0;
    if (ZiUns32_Read(&id, file) != kVgSuccess) return NULL;
    // Id 0 stands for no object, so there is nothing to look up. With more to come in the
    // container, the reference itself is returned and its id stays available through
    // ZiReference_GetID.
    if (id == 0 || !ZiFile_IsEndOfContainer(file, NULL)) return ZiReference_New(id, file);
    ZiFile_GetPrivate(file)->tocDue = 1; /* it resolves only through a table */
    TVgObject reference = ZiTOC_GetReference(file, id);
    if (reference == NULL) {
        ZmWarning_Post(kVgWarningInvalidReference, "Invalid Reference");
        return NULL;
    }
    // This pointer alone decides the outcome: the status of the search is not looked at, and if
    // the read state cannot be suspended the result stays NULL.
    TVgObject object = NULL;
    if (ZiFile_SuspendReadState(file) == kVgSuccess) {
        ZiTOC_ResolveReference(file, reference, &object);
        ZiFile_ResumeReadState(file);
    }
    // The reference served only as the key of the search and is released whether or not an object
    // was found.
    ZiObject_Dispose(reference);
    return object;
}

TVgXFunctionPointer iReference_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iReference_Level;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iReference_Peek;
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)iReference_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iReference_Traverse;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iReference_Write;
        default: return NULL;
    }
}

/* External references ------------------------------------------------------------------------ */

TVgStatus iExternal_New(TVgObject reference, void *, const void *) {
    // Creation through the class always fails; ZiExternalReference_New passes iExternal_Fill
    // instead.
    return ZiObject_RefuseCreation(reference, "only by the scene file layer");
}

TVgStatus iExternal_Fill(TVgObject, void *privateData, const void *parameter) {
    TVgExternalReferencePrivate *p = (TVgExternalReferencePrivate *)privateData;
    const TVgExternalReferencePrivate *from = (const TVgExternalReferencePrivate *)parameter;
    // Takes references of its own to the name and the file, so the caller still has to release the
    // ones it holds. Without creation data the result is id 0 with neither name nor file.
    p->refID = from ? from->refID : 0;
    p->object = from && from->object ? ZiShared_GetReference(from->object) : NULL;
    p->file = from && from->file ? ZiShared_GetReference(from->file) : NULL;
    return kVgSuccess;
}

void iExternal_Delete(TVgObject, void *privateData) {
    ZiExternalReference_EmptyData((TVgExternalReferencePrivate *)privateData);
}

const void *iExternal_Peek(TVgObject reference) { return iExternal(reference); }

TVgStatus iExternal_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgExternalReferencePrivate *p = (const TVgExternalReferencePrivate *)data;
    // The id has to come before the name, as iExternal_Read reads the number first and then looks
    // for the string among the sub-objects.
    if (ZiView_SubmitWriteData(view, 4, (void *)data, NULL) != kVgSuccess) return kVgFailure;
    return p->object ? ZiView_SubmitWriteObject(view, p->object) : (TVgStatus)kVgSuccess;
}

/* Opens the named file on its own and reads the object with the id from
 * it; a file being resolved already, or one that is not a regular file,
 * cannot be opened. */
TVgObject iExternal_Resolve(TVgObject file, TVgObject name, uint32_t id) {
    char *text = NULL;
    // From here on the text must be given back with ZiCString_EmptyData on each way out.
    if (ZiCString_GetString(name, &text) != kVgSuccess || text == NULL) return NULL;
    std::error_code error;
    std::filesystem::path path(text);
    // Brings different spellings of one path to a single key, so that "a/../b" and "b" match in
    // gResolving when a is a plain directory. The weak form also accepts a path whose last parts
    // do not exist.
    std::string key = std::filesystem::weakly_canonical(path, error).string();
    // If the path cannot be made canonical, the name as given is the key, and only the same
    // spelling matches it.
    if (error) key = path.string();
    bool regular = std::filesystem::is_regular_file(path, error) && !error;
    bool resolving = false;
    // The list holds the files this function is reading further up the chain. If a file opened
    // here names itself, its key is found and it is not opened a second time.
    for (const std::string &open : gResolving) resolving = resolving || open == key;
    TVgObject object = NULL;
    // Directories, devices and missing files are turned away before a storage is made for them.
    if (!regular || resolving) {
        ZmError_Post(kVgErrorStorageOpenFailed, ZiError_FormatString("External file \"%s\" cannot be opened", text));
        ZiCString_EmptyData(&text);
        return NULL;
    }
    TVgObject storage = ZiUnixPathStorage_New(text);
    TVgObject external = storage ? ZiFile_New() : NULL;
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (external && ZiFile_SetStorage(external, storage) == kVgSuccess) {
        TVgFilePrivate *x = ZiFile_GetPrivate(external);
        // The nesting depth carries on into the other file: a reader at depth 5 gives it a base of
        // 6. A chain of files is thus held to the nesting limit instead of starting from zero in
        // each.
        x->readNestingBase = f->readNesting + 1;
        // The key must be listed before the file is opened and stay until it is closed. No return
        // lies between this and pop_back, so the two stay paired even when opening fails.
        gResolving.push_back(key);
        if (x->readNestingBase > ZcReadNestingLimit) {
            ZmError_Post(kVgErrorInconsistentFileData, "Objects nested too deeply");
        } else if (ZiFile_OpenRead(external, NULL) == kVgSuccess) {
            // The table search needs the read state set aside, as in iSearchingTables. A file with
            // nothing in it is not searched, and object stays NULL.
            if (!ZiFile_IsEndOfFile(external) && ZiFile_SuspendReadState(external) == kVgSuccess) {
                ZiTOC_ReadObjectByID(external, id, &object);
                ZiFile_ResumeReadState(external);
            }
            ZiFile_Close(external);
        }
        gResolving.pop_back();
    }
    // Both were made here and are released here, even when opening failed; the object that was
    // read goes to the caller.
    if (external) ZiObject_Dispose(external);
    if (storage) ZiObject_Dispose(storage);
    ZiCString_EmptyData(&text);
    return object;
}

/* The first C string names the file; anything else is dropped. */
uint32_t iExternal_TakeName(TVgObject, TVgObject object, void *context) {
    TVgObject *name = (TVgObject *)context;
    // Once a name is held, further C strings are left like any other object. A taken one belongs
    // to iExternal_Read, which disposes of it.
    if (*name || !ZiCString_IsCString(object)) return ZcContainerObject_Left;
    *name = object;
    return ZcContainerObject_Taken;
}

TVgObject iExternal_Read(TVgObject file) {
    uint32_t id = 0;
    if (ZiUns32_Read(&id, file) != kVgSuccess) return NULL;
    TVgObject name = NULL;
    const TVgContainerReading reading = {NULL,
                                         iExternal_TakeName,
                                         &name,
                                         ZcContainerLeft_Drop,
                                         NULL,
                                         ZcContainerEmpty_ReadOn,
                                         ZcContainerTypes_AsObjects};
    if (ZiFile_ReadContainer(file, &reading) != kVgSuccess) {
        // The container can fail after the name was already taken, so it has to be released here
        // too.
        if (name) ZiObject_Dispose(name);
        return NULL;
    }
    if (name == NULL) {
        ZmError_Post(kVgErrorMissingSubObject, "ExternalReference without the name of its file");
        return NULL;
    }
    TVgObject result = NULL;
    // With the flag off the record itself is wanted, not the object it names;
    // ZiFile_GetExternalReferences clears the flag for this. The new reference counts the name for
    // itself, so the name is disposed of below on either path.
    if (!ZiFile_GetPrivate(file)->resolveExternalReferences) {
        TVgExternalReferencePrivate data = {id, name, file};
        result = ZiExternalReference_New(&data);
    } else {
        result = iExternal_Resolve(file, name, id);
    }
    ZiObject_Dispose(name);
    return result;
}

TVgXFunctionPointer iExternal_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iExternal_New;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iExternal_Delete;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iExternal_Peek;
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)iExternal_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iExternal_Traverse;
        // The plain writer fits here as well, because it writes only the first field, which is the
        // id in both private structures.
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iReference_Write;
        default: return NULL;
    }
}

bool iIsOfPath(TVgObject object, uint32_t depth, TVgObjectType type) {
    // depth must be 2 or more, since types[2] is read whatever it is; the test of nTypes keeps all
    // the indexes in range. At depth 2 an external reference passes too, as its path runs through
    // the Reference type.
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && c->nTypes > depth && c->types[0] == kVgObjectTypeShared && c->types[1] == kVgSharedTypeShape &&
           c->types[2] == kVgShapeTypeReference && c->types[depth] == type;
}

/* Runs a search of the file's tables between two reads of the
 * application's: the read state is set aside for it, so that a table read
 * on the way is read at the root, whatever the read has begun (the end test
 * takes the next record's state ahead), and the read goes on from there. */
template <typename Search>
TVgStatus iSearchingTables(TVgObject file, Search search) {
    // If the state cannot be set aside, the search does not run at all. Once it is, it is resumed
    // whether the search succeeds or fails.
    if (ZiFile_SuspendReadState(file) != kVgSuccess) return kVgFailure;
    const TVgStatus status = search();
    ZiFile_ResumeReadState(file);
    return status;
}

}  // namespace

extern "C" {

TVgStatus ZiReference_RegisterClass(void) {
    ZgReferenceClass =
        ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, kVgShapeTypeReference, "Reference",
                                              iReference_MetaHandler, NULL, 0, sizeof(TVgReferencePrivate));
    return ZgReferenceClass ? kVgSuccess : kVgFailure;
}

TVgStatus ZiExternalReference_RegisterClass(void) {
    // Registered below the Reference type, which gives each external reference a Reference level,
    // with its own copy of the id, besides the external one.
    ZgExternalReferenceClass =
        ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeReference, kVgReferenceTypeExternal, "ExternalReference",
                                              iExternal_MetaHandler, NULL, 0, sizeof(TVgExternalReferencePrivate));
    return ZgExternalReferenceClass ? kVgSuccess : kVgFailure;
}

TVgXObjectClass ZiReference_GetClass(void) { return ZgReferenceClass; }
TVgXObjectClass ZiExternalReference_GetClass(void) { return ZgExternalReferenceClass; }

TVgBoolean ZiReference_IsReference(TVgObject object) { return iIsOfPath(object, 2, kVgShapeTypeReference); }

TVgBoolean ZiExternalReference_IsExternalReference(TVgObject object) {
    return iIsOfPath(object, 3, kVgReferenceTypeExternal);
}

TVgObject ZiReference_New(uint32_t refID, TVgObject file) {
    if (ZgReferenceClass == NULL) return NULL;
    TVgReferencePrivate data = {refID, file};
    // The file is not counted, so unlike an external reference this one does not keep its file
    // alive.
    return ZiObjectHierarchy_NewObjectWithMethod(ZgReferenceClass, iReference_Fill, &data, __FILE__, __LINE__);
}

uint32_t ZiReference_GetID(TVgObject reference) {
    // Accepts external references too and reads the id of their Reference level. The answer 0 can
    // mean no id or an object that is not a reference.
    const TVgReferencePrivate *p = ZiReference_IsReference(reference) ? iReference(reference) : NULL;
    return p ? p->refID : 0;
}

TVgObject ZiExternalReference_New(const TVgExternalReferencePrivate *data) {
    if (ZgExternalReferenceClass == NULL) return NULL;
    return ZiObjectHierarchy_NewObjectWithMethod(ZgExternalReferenceClass, iExternal_Fill, data, __FILE__, __LINE__);
}

TVgObject ZiExternalReference_GetObject(TVgObject reference) {
    const TVgExternalReferencePrivate *p = iExternal(reference);
    // The name is lent, not counted: a caller that needs it after the reference is gone must take
    // a reference of its own. ZiExternalReference_GetFile lends the file likewise.
    return p ? p->object : NULL;
}

TVgObject ZiExternalReference_GetFile(TVgObject reference) {
    const TVgExternalReferencePrivate *p = iExternal(reference);
    return p ? p->file : NULL;
}

uint32_t ZiExternalReference_GetID(TVgObject reference) {
    const TVgExternalReferencePrivate *p = iExternal(reference);
    return p ? p->refID : 0;
}

void ZiExternalReference_SetID(TVgObject reference, uint32_t refID) {
    // An external reference holds its id at both levels, read by ZiExternalReference_GetID and
    // ZiReference_GetID, so both are set to keep the two answers equal. On a plain reference only
    // the second applies.
    if (TVgExternalReferencePrivate *p = iExternal(reference)) p->refID = refID;
    if (TVgReferencePrivate *r = iReference(reference)) r->refID = refID;
}

TVgStatus ZiExternalReference_SetObject(TVgObject reference, TVgObject object) {
    TVgExternalReferencePrivate *p = iExternal(reference);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    // The new object is counted before the old one is released, so setting the same object again
    // cannot destroy it in between.
    if (object) ZiShared_GetReference(object);
    if (p->object && ZiObject_Dispose(p->object) != kVgSuccess) {
        // When the old name cannot be released it stays in place, and the count just taken on the
        // new one is given back.
        if (object) ZiObject_Dispose(object);
        return kVgFailure;
    }
    p->object = object;
    return kVgSuccess;
}

TVgStatus ZiExternalReference_SetData(TVgObject reference, const TVgExternalReferencePrivate *data) {
    TVgExternalReferencePrivate *p = iExternal(reference);
    // What was held is released before anything in data is counted, so the caller must hold its
    // own references to the objects in data.
    if (!ZmAssert(p != NULL) || ZiExternalReference_EmptyData(p) != kVgSuccess) return kVgFailure;
    p->refID = data->refID;
    p->object = data->object ? ZiShared_GetReference(data->object) : NULL;
    p->file = data->file ? ZiShared_GetReference(data->file) : NULL;
    return kVgSuccess;
}

TVgStatus ZiExternalReference_GetData(TVgObject reference, TVgExternalReferencePrivate *data) {
    const TVgExternalReferencePrivate *p = iExternal(reference);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    data->refID = p->refID;
    // Name and file are handed out counted. The caller has to release both, for which
    // ZiExternalReference_EmptyData serves.
    data->object = p->object ? ZiShared_GetReference(p->object) : NULL;
    data->file = p->file ? ZiShared_GetReference(p->file) : NULL;
    return kVgSuccess;
}

TVgStatus ZiExternalReference_EmptyData(TVgExternalReferencePrivate *data) {
    // A failure with the name does not stop the file from being released. Both pointers end up
    // NULL, so a second call finds nothing to release; the id is left alone.
    TVgStatus status = kVgSuccess;
    if (data->object && ZiObject_Dispose(data->object) != kVgSuccess) status = kVgFailure;
    data->object = NULL;
    if (data->file && ZiObject_Dispose(data->file) != kVgSuccess) status = kVgFailure;
    data->file = NULL;
    return status;
}

/* Marking and listing ----------------------------------------------------------------------------- */

TVgStatus ZiFile_MarkAsExternalReference(TVgObject file, TVgObject object) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    const char *name = object->header.objectClass->name ? object->header.objectClass->name : "";
    if (!ZiObject_IsWritable(object, file)) {
        ZiObject_PostNotWritable(object);
        return kVgFailure;
    }
    // Refuses a mode with the stream bit set and the database bit clear. Stream together with
    // database passes, and so does a mode with neither.
    if ((f->mode & (kVgFileModeStream | kVgFileModeDatabase)) == kVgFileModeStream) {
        ZmError_Post(kVgErrorUnsupportedValue,
                     ZiError_FormatString("External reference not supported for pure stream \"%s\"", name));
        return kVgFailure;
    }
    TVgObject reference = NULL;
    if (iSearchingTables(file, [&] { return ZiTOC_FindObjectReference(file, object, &reference); }) != kVgSuccess ||
        reference == NULL)
        return kVgFailure;
    // The id is the one the file's tables give the object. No file name is known here, so that
    // field is NULL, while the file is counted by the new reference.
    TVgExternalReferencePrivate data = {ZiReference_GetID(reference), NULL, file};
    TVgObject external = ZiExternalReference_New(&data);
    if (external == NULL) return kVgFailure;
    ZiShared_SetExternalReference(object, external);
    return kVgSuccess;
}

TVgObject ZiFile_GetExternalReferences(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    uint32_t count = 0, *ids = NULL;
    // The tables must all be read before the ids are collected, or those from tables further on
    // would be absent.
    if (iSearchingTables(file, [&] { return ZiTOC_ReadAll(file); }) != kVgSuccess ||
        ZiTOC_GetExternalIDs(file, &count, &ids) != kVgSuccess)
        return NULL;
    // NULL is returned for a file without external references as well as after a failure.
    if (count == 0) return NULL;
    TVgObject group = ZiGroup_New();
    bool failed = group == NULL;
    uint32_t position = 0;
    // Reading the entries moves the storage, so its position is noted here and restored after the
    // loop, also when the listing fails.
    ZiStorage_Tell(f->storage, &position);
    for (uint32_t i = 0; i < count && !failed; ++i) {
        TVgTOCEntry *entry = ZiTOC_FindEntryByID(file, ids[i]);
        // An id without an entry is passed over, whereas an entry with status 1 fails the whole
        // listing.
        if (entry == NULL) continue;
        if (entry->status == 1) {
            ZmWarning_Post(kVgWarningInvalidReference, "Invalid Reference");
            failed = true;
            break;
        }
        TVgObject read = NULL;
        if (ZiFile_SuspendReadState(file) != kVgSuccess) {
            failed = true;
            break;
        }
        /* The record itself is read, not the object it resolved to when the
         * file was read before; the entry keeps what it held. */
        TVgObject held = entry->object;
        TVgXObjectClass heldClass = entry->objectClass;
        uint32_t heldIndex = entry->editIndex;
        entry->object = NULL;
        // Makes iExternal_Read return the reference with its name instead of opening the other
        // file. The flag is set again right after the read, before its status is looked at.
        f->resolveExternalReferences = 0;
        TVgStatus status = ZiTOCEntry_ReadObject(file, entry, &read);
        f->resolveExternalReferences = 1;
        // What the read left in the entry is released before the held object goes back, so the
        // entry ends with the pointer and count it had.
        if (entry->object) ZiObject_Dispose(entry->object);
        entry->object = held;
        entry->objectClass = heldClass;
        entry->editIndex = heldIndex;
        ZiFile_ResumeReadState(file);
        if (status != kVgSuccess || read == NULL || !ZiExternalReference_IsExternalReference(read)) {
            if (read) ZiObject_Dispose(read);
            failed = true;
            break;
        }
        // The name is lent by the reference just read, so that reference may be disposed of only
        // after the group has been given the name. A missing name brings a warning and the listing
        // goes on. Names are not compared: two references into one file add two names.
        TVgObject name = ZiExternalReference_GetObject(read);
        if (name == NULL || ZiGroup_AddObject(group, name) == NULL)
            ZmWarning_Post(kVgWarningInvalidReference, "Group Pos NULL");
        ZiObject_Dispose(read);
    }
    ZiStorage_SeekTo(f->storage, position);
    ZiMemory_Free(ids);
    // A listing broken off part way is discarded, so the caller does not get a group that ends at
    // the failure.
    if (failed && group) {
        ZiObject_Dispose(group);
        group = NULL;
    }
    return group;
}

}  // extern "C"
