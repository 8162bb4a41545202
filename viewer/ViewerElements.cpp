/*
 * The viewer's element classes: a camera's name for the camera menu, and
 * the up and forward directions of a model for its standard views, with
 * their copy, delete and file methods, their registration, and the lookups
 * that read them from a camera or a model.
 */
#include "ViewerPrivate.h"

#include <string.h>

namespace {

// Registers three element classes with the graphics library and reads their values back from
// cameras and models. Each class has a meta handler that answers a method type with a function
// pointer, or NULL for a method it does not supply. The name element holds a reference to a string
// object, so its copy and delete methods must keep the references balanced; the two direction
// elements are plain vectors. For files, the traverse methods submit the data and the read methods
// rebuild a value and add it to a set, where the lookups find it under the same type code.
enum : TVgElementType { kNameType = 'name', kUpVectorType = 'upvt', kForwardType = 'fwrd' };
enum { kWarningAlreadyRegistered = -28264 };

TVgXObjectClass gNameClass, gUpVectorClass, gForwardClass;

// Methods with different signatures leave the handlers as one pointer type. The compiler no longer
// checks them, so each function must have exactly the signature its method type calls for.
template <typename Method>
TVgXFunctionPointer iMethod(Method method) {
    return reinterpret_cast<TVgXFunctionPointer>(method);
}

/* ---- NameAttribute: a reference to a string object ---- */

TVgStatus iName_CopyShared(const void *from, void *to) {
    // The old contents of the destination are overwritten without being disposed, so this serves
    // only copies into a fresh slot. Without a source string the slot becomes NULL and the copy
    // fails.
    TVgObject source = *static_cast<const TVgObject *>(from);
    TVgObject reference = source ? VgShared_GetReference(source) : NULL;
    *static_cast<TVgObject *>(to) = reference;
    return reference ? kVgSuccess : kVgFailure;
}

TVgStatus iName_CopyReplace(const void *from, void *to) {
    TVgObject source = *static_cast<const TVgObject *>(from);
    // The new reference is taken before the old one is given up. Replacing a string by itself
    // therefore cannot lose its last reference, and a failure leaves the held string untouched.
    TVgObject reference = source ? VgShared_GetReference(source) : NULL;
    if (!reference) return kVgFailure;
    TVgObject *held = static_cast<TVgObject *>(to);
    if (*held) VgObject_Dispose(*held);
    *held = reference;
    return kVgSuccess;
}

void iName_Delete(void *data) { pvObject_Release(static_cast<TVgObject *>(data)); }

TVgStatus iName_ReadData(TVgObject set, TVgObject file) {
    TVgObject text = VgFile_ReadObject(file);
    if (!text) return kVgFailure;
    // The set takes a reference of its own through the copy method, so the one from reading is
    // disposed whether or not the add succeeded.
    TVgStatus added = VgSet_Add(set, kNameType, &text);
    VgObject_Dispose(text);
    return added;
}

TVgStatus iName_Traverse(TVgObject, const void *data, TVgObject view) {
    TVgObject text = data ? *static_cast<const TVgObject *>(data) : NULL;
    // An element without a string writes nothing and still succeeds, so it does not stop the rest
    // from being written.
    if (!text) return kVgSuccess;
    // The element has no bytes of its own, hence size 0 and no write method. The string follows as
    // an object, which iName_ReadData gets back with VgFile_ReadObject.
    if (VgXView_SubmitWriteData(view, 0, NULL, NULL) != kVgSuccess) return kVgFailure;
    return VgObject_Submit(text, view);
}

TVgXFunctionPointer iName_MetaHandler(TVgXMethodType method) {
    switch (method) {
        case kVgXMethodTypeElementCopyAdd:
        case kVgXMethodTypeElementCopyDuplicate:
        case kVgXMethodTypeElementCopyGet: return iMethod(iName_CopyShared);
        case kVgXMethodTypeElementCopyReplace: return iMethod(iName_CopyReplace);
        case kVgXMethodTypeElementDelete: return iMethod(iName_Delete);
        case kVgXMethodTypeObjectReadData: return iMethod(iName_ReadData);
        case kVgXMethodTypeObjectTraverse: return iMethod(iName_Traverse);
        default: return NULL;
    }
}

/* ---- UpVector and ForwardDirection: a vector ---- */

TVgStatus iVector_Copy(const void *from, void *to) {
    memcpy(to, from, sizeof(TVgVector3D));
    return kVgSuccess;
}

// The read method's signature has no place for the element type, so each class gets its own
// instance with the type built in.
template <TVgElementType kType>
TVgStatus iVector_ReadData(TVgObject set, TVgObject file) {
    TVgVector3D vector;
    if (VgVector3D_Read(&vector, file) != kVgSuccess) return kVgFailure;
    return VgSet_Add(set, kType, &vector);
}

TVgStatus iVector_Traverse(TVgObject, const void *data, TVgObject view) {
    if (!data) return kVgSuccess;
    // The size announced here has to match what iVector_Write puts out.
    return VgXView_SubmitWriteData(view, sizeof(TVgVector3D), data, NULL);
}

TVgStatus iVector_Write(const void *data, TVgObject file) {
    return VgVector3D_Write(static_cast<const TVgVector3D *>(data), file);
}

TVgXFunctionPointer iUpVector_MetaHandler(TVgXMethodType method) {
    switch (method) {
        case kVgXMethodTypeElementCopyAdd:
        case kVgXMethodTypeElementCopyDuplicate:
        case kVgXMethodTypeElementCopyGet:
        // A vector owns nothing, so replacing one needs no release and the same byte copy serves
        // all four cases.
        case kVgXMethodTypeElementCopyReplace: return iMethod(iVector_Copy);
        case kVgXMethodTypeObjectReadData: return iMethod(iVector_ReadData<kUpVectorType>);
        case kVgXMethodTypeObjectTraverse: return iMethod(iVector_Traverse);
        case kVgXMethodTypeObjectWrite: return iMethod(iVector_Write);
        default: return NULL;
    }
}

TVgXFunctionPointer iForward_MetaHandler(TVgXMethodType method) {
    switch (method) {
        case kVgXMethodTypeObjectReadData: return iMethod(iVector_ReadData<kForwardType>);
        case kVgXMethodTypeObjectTraverse: return iMethod(iVector_Traverse);
        case kVgXMethodTypeObjectWrite: return iMethod(iVector_Write);
        default: return NULL;
    }
}

/* A class already registered (by an earlier call) counts as registered. */
bool iElement_Register(TVgXObjectClass *slot, TVgElementType type, const char *name, uint32_t size,
                       TVgXMetaHandler handler) {
    TVgXObjectClass registered = VgElementClass_Register(type, name, size, handler);
    if (registered) {
        *slot = registered;
        return true;
    }
    // The first and the last warning are both looked at, so one other warning posted beside it
    // does not hide the expected one.
    TVgWarning first = 0;
    TVgWarning last = VgWarning_Get(&first);
    return last == kWarningAlreadyRegistered || first == kWarningAlreadyRegistered;
}

bool iElement_Unregister(TVgXObjectClass *slot) {
    // The slot is cleared only after success; an empty slot gives false and is not passed to the
    // library.
    if (!*slot || VgXObjectHierarchy_UnregisterClass(*slot) != kVgSuccess) return false;
    *slot = NULL;
    return true;
}

}  // namespace

bool pvElements_Register(void) {
    return iElement_Register(&gNameClass, kNameType, "NameAttribute", sizeof(TVgObject), iName_MetaHandler) &&
           iElement_Register(&gUpVectorClass, kUpVectorType, "UpVector", sizeof(TVgVector3D), iUpVector_MetaHandler) &&
           iElement_Register(&gForwardClass, kForwardType, "ForwardDirection", sizeof(TVgVector3D),
                             iForward_MetaHandler);
}

bool pvElements_Unregister(void) {
    return iElement_Unregister(&gNameClass) && iElement_Unregister(&gUpVectorClass) &&
           iElement_Unregister(&gForwardClass);
}

// The buffer must hold at least 256 bytes: strncpy fills up to 255 and the last is set to NUL.
// Longer names are cut, and without a name the buffer is left untouched.
bool pvCamera_GetName(TVgObject camera, char *buffer) {
    TVgObject set = NULL;
    if (VgShape_GetSet(camera, &set) != kVgSuccess || !set) return false;
    bool named = false;
    TVgObject text = NULL;
    if (VgSet_Contains(set, kNameType) == kVgTrue && VgSet_Get(set, kNameType, &text) == kVgSuccess && text) {
        char *name = NULL;
        if (VgCString_GetString(text, &name) == kVgSuccess && name) {
            strncpy(buffer, name, 255);
            buffer[255] = '\0';
            // The characters were handed out separately from the string object, so both have to be
            // released.
            VgCString_EmptyData(&name);
            named = true;
        }
        VgObject_Dispose(text);
    }
    VgObject_Dispose(set);
    return named;
}

bool pvModel_GetDirectionElement(TVgObject object, TVgElementType type, TVgVector3D *vector) {
    if (!object) return false;
    bool isGroup = VgObject_IsType(object, kVgShapeTypeGroup) == kVgTrue;
    // Only groups and geometries are searched; other objects have no direction for this lookup.
    if (!isGroup && VgObject_IsType(object, kVgShapeTypeGeometry) != kVgTrue) return false;
    TVgObject set = NULL;
    if (VgShape_GetSet(object, &set) != kVgSuccess) return false;
    if (!set) {
        /* A group without hints of its own takes those of its first group. */
        TVgGroupPosition position = NULL;
        TVgObject inner = NULL;
        // The search goes one level down and only when the group has no set at all. A set that
        // merely lacks the element ends the search without a look at the inner group.
        if (!isGroup || VgGroup_GetFirstPositionOfType(object, kVgShapeTypeGroup, &position) != kVgSuccess ||
            !position || VgGroup_GetPositionObject(object, position, &inner) != kVgSuccess || !inner)
            return false;
        TVgStatus got = VgShape_GetSet(inner, &set);
        // The inner group's reference is given up before the result is tested, so both outcomes
        // release it.
        VgObject_Dispose(inner);
        if (got != kVgSuccess || !set) return false;
    }
    bool found = VgSet_Contains(set, type) == kVgTrue && VgSet_Get(set, type, vector) == kVgSuccess;
    VgObject_Dispose(set);
    return found;
}

bool pvModel_GetUpVector(TVgObject object, TVgVector3D *vector) {
    return pvModel_GetDirectionElement(object, kUpVectorType, vector);
}

bool pvModel_GetForwardDirection(TVgObject object, TVgVector3D *vector) {
    return pvModel_GetDirectionElement(object, kForwardType, vector);
}
