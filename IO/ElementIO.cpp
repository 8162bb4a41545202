/*
 * File methods of elements and of the set family: one record per element,
 * by the kind of its value; the Edited marker; the surface shader
 * attribute's element methods, which keep its shader's reference count
 * right; the loop that writes the elements of a set or shape; the set and
 * attribute set records; the boolean and switch labels.
 */
#include "IO/ElementIO.h"
#include "IO/IOClassMethods.h"
#include "IO/Label.h"
#include "IO/ObjectIO.h"

#include "VgAttribute.h"
#include "VgObject.h"

#include "IO/Primitives.h"
#include "IO/ReadState.h"
#include "IO/WriteState.h"
#include "Object/AttributeSet.h"
#include "Object/Element.h"
#include "Object/Object.h"
#include "Object/Set.h"
#include "Object/Shape/Group/Group.h"
#include "Object/SharedObject.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"

namespace {

// Moves the elements of sets and shapes to and from files. On writing, ZiSet_SubmitElements walks
// an object's element types and submits each value, either as a record of the element's class or,
// where the value is itself an object, as that object. The methods made from the Kind structs then
// write the numbers. On reading, the set or shape already exists, and each element record adds its
// value to it. The loop also keeps the edit tracking that decides whether an Edited marker closes
// the list, and the surface shader methods see that each stored shader pointer owns one reference.
enum { kShaderType = 'shdr', kSurfaceShaderType = 'sush' };

/* Element records by value kind ------------------------------------------------------------ */

/* Each kind: its size in the file and its primitive reader and writer. */
struct TParam2DKind {
    // Value gives the type in memory, and its sizeof is the record size iElement_Traverse
    // announces. It therefore has to match what Write puts out: 8 bytes here, for two floats.
    typedef TVgParam2D Value;
    static TVgStatus Read(Value *v, TVgObject file) {
        // v is read only after u succeeded, so a short record fails instead of giving half a
        // value.
        return ZiFloat32_Read(&v->u, file) == kVgSuccess ? ZiFloat32_Read(&v->v, file) : (TVgStatus)kVgFailure;
    }
    static TVgStatus Write(const Value *v, TVgObject file) {
        return ZiFloat32_Write(v->u, file) == kVgSuccess ? ZiFloat32_Write(v->v, file) : (TVgStatus)kVgFailure;
    }
};
struct TVector3DKind {
    typedef TVgVector3D Value;
    static TVgStatus Read(Value *v, TVgObject file) { return ZiVector3D_Read(v, file); }
    static TVgStatus Write(const Value *v, TVgObject file) { return ZiVector3D_Write(v, file); }
};
struct TFloat32Kind {
    typedef TVgFloat32 Value;
    static TVgStatus Read(Value *v, TVgObject file) { return ZiFloat32_Read(v, file); }
    // Write takes a pointer even for a single number, so that the element templates can treat
    // every kind alike.
    static TVgStatus Write(const Value *v, TVgObject file) { return ZiFloat32_Write(*v, file); }
};
struct TColorRGBKind {
    typedef TVgColorRGB Value;
    static TVgStatus Read(Value *v, TVgObject file) { return ZiColorRGB_Read(v, file); }
    static TVgStatus Write(const Value *v, TVgObject file) { return ZiColorRGB_Write(v, file); }
};
struct TTangent2DKind {
    typedef TVgTangent2D Value;
    static TVgStatus Read(Value *v, TVgObject file) { return ZiTangent2D_Read(v, file); }
    static TVgStatus Write(const Value *v, TVgObject file) { return ZiTangent2D_Write(v, file); }
};
/* Highlight states are written as numbers, not as the switch labels. */
struct TUns32Kind {
    typedef TVgUns32 Value;
    static TVgStatus Read(Value *v, TVgObject file) { return ZiUns32_Read(v, file); }
    static TVgStatus Write(const Value *v, TVgObject file) { return ZiUns32_Write(*v, file); }
};

/* The enclosing object of an element record must hold elements. */
bool iElement_CanEnclose(TVgObject object) {
    // The test is made before the record's data is read. The post is only a warning, but the
    // callers fail the record.
    if (ZiSet_IsSetOrShape(object)) return true;
    ZmWarning_Post(kVgWarningReadFailed, "Reading element of a set");
    return false;
}

template <typename Kind>
TVgStatus iElement_ReadData(TVgObject object, TVgObject file) {
    if (!iElement_CanEnclose(object)) return kVgFailure;
    // Cleared first, so no undefined bytes are left in the value.
    typename Kind::Value value = {};
    if (Kind::Read(&value, file) != kVgSuccess) return kVgFailure;
    // The element type comes from the class of the record being read, not from Kind, because
    // several element types may share one kind of value.
    TVgElementType type = ZiElementClass_GetType(ZiFile_GetReadObjectClass(file));
    return ZiSet_Add(object, type, &value);
}

template <typename Kind>
TVgStatus iElement_Traverse(TVgObject, const void *data, TVgObject view) {
    // The pointer to the stored value is passed on as it is and comes back as the data of
    // iElement_Write.
    return ZiView_SubmitWriteData(view, (uint32_t)sizeof(typename Kind::Value), (void *)data, NULL);
}

template <typename Kind>
TVgStatus iElement_Write(const void *data, TVgObject file) {
    return Kind::Write((const typename Kind::Value *)data, file);
}

// The read method can be replaced on its own, as the Edited marker does, while traverse and write
// stay those of the kind.
template <typename Kind, TVgXObjectReadDataMethod ReadData = iElement_ReadData<Kind>>
TVgXFunctionPointer iElement_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)ReadData;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iElement_Traverse<Kind>;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iElement_Write<Kind>;
        default: return NULL;
    }
}

/* The Edited marker is not stored: a 1 turns on the enclosing object's
 * tracking state, so the application can tell an object edited elsewhere. */
TVgStatus iEdited_ReadData(TVgObject object, TVgObject file) {
    if (!iElement_CanEnclose(object)) return kVgFailure;
    uint32_t value = 0;
    if (ZiUns32_Read(&value, file) != kVgSuccess) return kVgFailure;
    // Any other number, 0 for instance, is read and ignored; the tracking state is left as it was.
    if (value != 1) return kVgSuccess;
    TVgSharedEditTracking *tracking = NULL;
    if (ZiShared_GetEditTracking(object, &tracking) != kVgSuccess) return kVgFailure;
    tracking->state = 1;
    return kVgSuccess;
}

// Succeeds without submitting a record.
TVgStatus iNothing_Traverse(TVgObject, const void *, TVgObject) { return kVgSuccess; }

/* The surface shader a source holds, or NULL after the post. */
TVgObject iSurfaceShader_Source(const void *fromData) {
    // An element's data is the address of a shader pointer, so there is one step from the data to
    // the object; NULL data counts as no shader.
    TVgObject shader = fromData ? *(const TVgObject *)fromData : NULL;
    /* The shader comes in the attribute's data, past the export's checks. */
    if (!ZiObject_IsLive(shader) || !ZiElementIO_IsSurfaceShader(shader)) {
        ZmError_Post(kVgErrorInvalidObject, "Not a surface shader");
        return NULL;
    }
    return shader;
}

// For a destination that holds nothing yet: the old content of toData is overwritten without being
// released. The source keeps its reference and the destination gets one of its own.
TVgStatus iSurfaceShader_CopyReference(const void *fromData, void *toData) {
    TVgObject shader = iSurfaceShader_Source(fromData);
    if (shader == NULL) return kVgFailure;
    *(TVgObject *)toData = ZiShared_GetReference(shader);
    return kVgSuccess;
}

TVgStatus iSurfaceShader_CopyDuplicate(const void *fromData, void *toData) {
    TVgObject shader = iSurfaceShader_Source(fromData);
    if (shader == NULL) return kVgFailure;
    // The duplicate is a new object and its reference passes straight to the destination, which
    // stays untouched if duplication fails.
    TVgObject copy = ZiObjectHierarchy_DuplicateObject(shader);
    if (copy == NULL) return kVgFailure;
    *(TVgObject *)toData = copy;
    return kVgSuccess;
}

TVgStatus iSurfaceShader_CopyReplace(const void *fromData, void *toData) {
    TVgObject shader = iSurfaceShader_Source(fromData);
    if (shader == NULL) return kVgFailure;
    // The new reference is taken before the old one is released. When a shader replaces itself and
    // the element holds the last reference, the count goes 1, 2, 1; the other order would destroy
    // it in between.
    TVgObject held = *(TVgObject *)toData;
    *(TVgObject *)toData = ZiShared_GetReference(shader);
    if (held) ZiObject_Dispose(held);
    return kVgSuccess;
}

void iSurfaceShader_Delete(void *data) {
    // The slot is cleared before the release, so it never points at a disposed shader and a second
    // call finds nothing to do.
    TVgObject held = *(TVgObject *)data;
    *(TVgObject *)data = NULL;
    if (held) ZiObject_Dispose(held);
}

/* The element loop ---------------------------------------------------------------------------- */

bool iElementType_IsCustom(TVgElementType type) {
    // Custom is what remains after zero, 1 to 11 and the range from SetElement to Edited are taken
    // out. A new built-in type outside these ranges would count as custom and could bring on an
    // Edited marker.
    return type != 0 && !(type >= 1 && type <= 11) &&
           !(type >= kVgElementTypeSetElement && type <= kVgElementTypeEdited);
}

/* The first shared object of the submission being written, when it is
 * tracked. */
TVgSharedEditTracking *iRoot_Tracking(TVgObject view) {
    // NULL also when no write is in progress or the root is not a shared object, so callers test
    // the result.
    TVgFileWriteState *state = ZiView_GetWriteState(view);
    if (state == NULL || state->rootObject == NULL || !ZiShared_IsShared(state->rootObject)) return NULL;
    return ZiShared_GetEditTrackingRecord(state->rootObject);
}

/* An object held as an element's value: a group of them (unknown objects
 * kept from a file) is written member by member. */
TVgStatus iElement_SubmitObject(TVgObject object, TVgObject view) {
    // An empty slot is no error; there is simply nothing to write.
    if (object == NULL) return kVgSuccess;
    if (!ZiGroup_IsGroup(object)) return ZiView_SubmitWriteObject(view, object);
    TVgGroupPosition at = NULL;
    if (ZiGroup_GetFirstPosition(object, &at) != kVgSuccess) return kVgFailure;
    // An empty group has no first position, so the loop is skipped and the call succeeds.
    for (; at;) {
        TVgObject member = NULL;
        if (ZiGroup_GetPositionObject(object, at, &member) != kVgSuccess) return kVgFailure;
        TVgStatus status = member ? ZiView_SubmitWriteObject(view, member) : (TVgStatus)kVgSuccess;
        // ZiGroup_GetPositionObject hands out a reference of its own. It is released before the
        // status is looked at, so a failed submission does not leak the member.
        if (member) ZiObject_Dispose(member);
        if (status != kVgSuccess || ZiGroup_GetNextPosition(object, &at) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus iElement_Submit(TVgObject object, TVgElementType type, TVgObject view) {
    // This points at the value inside the object, so nothing has to be released here.
    void *data = ZiSet_GetPointer(object, type);
    if (data == NULL) return kVgFailure;
    // The value of these three types is an object pointer, not plain data, and the object is
    // written under its own class.
    if (type == kVgAttributeTypeSurfaceShader || type == kVgElementTypeUnknown || type == kVgElementTypeSetElement)
        return iElement_SubmitObject(*(TVgObject *)data, view);
    TVgXObjectClass elementClass = ZiElementType_GetClass(type);
    if (elementClass == NULL) return kVgFailure;
    /* an element the file cannot hold is left out, said so; the set is
     * written with the rest */
    if (!ZiObjectClass_IsWritable(elementClass, ZiView_GetWriteFile(view))) {
        ZiObjectClass_PostNotWritable(elementClass);
        return kVgSuccess;
    }
    return ZiView_SubmitWriteClassData(view, elementClass, data);
}

/* The Edited marker goes last, on a tracked object that holds custom
 * elements and was edited since it was read, itself or inside. */
bool iEdited_IsDue(TVgObject object, const TVgSharedEditTracking *tracking) {
    // field2 says a custom element was met, field1 that a marker was added to an object within
    // this submission. With field2 set, field1 clear and editIndex 5, an edit index of 7 makes the
    // marker due and one of 5 does not. The cast matches the signed editIndex, in which -1 means
    // not tracked; the caller has already ruled that out.
    return tracking->field2 && (tracking->field1 || (int32_t)ZiShared_GetEditIndex(object) != tracking->editIndex);
}

// The record has no data, so reading starts with an empty set, and the element records that follow
// fill it.
TVgObject iSet_Read(TVgObject) { return ZiSet_New(); }
TVgObject iAttributeSet_Read(TVgObject) { return ZiAttributeSet_New(); }

TVgStatus iSet_Traverse(TVgObject object, const void *data, TVgObject view) {
    // The empty set record has to come before the elements, which need an enclosing set when they
    // are read.
    if (ZiView_SubmitWriteData(view, 0, NULL, NULL) != kVgSuccess) return kVgFailure;
    return ZiSet_SubmitElements(object, data, view);
}

// Submits only the record itself; unlike iSet_Traverse it does not run the element loop.
TVgStatus iAttributeSet_Traverse(TVgObject, const void *, TVgObject view) {
    return ZiView_SubmitWriteData(view, 0, NULL, NULL);
}

}  // namespace

extern "C" {

// Each round fetches the next type and submits its value. The end of the walk is also the point
// where a due marker is added and written as one last round.
TVgStatus ZiSet_SubmitElements(TVgObject object, const void *, TVgObject view) {
    if (object == NULL) return kVgSuccess;
    // None both starts the walk and marks its end.
    TVgElementType type = kVgElementTypeNone;
    bool final = false;
    for (;;) {
        if (ZiSet_GetNextElementType(object, &type) != kVgSuccess) return kVgFailure;
        TVgSharedEditTracking *tracking = ZiShared_IsShared(object) ? ZiShared_GetEditTrackingRecord(object) : NULL;
        // An editIndex of -1 turns all marker handling off for this object; its other elements are
        // still written.
        if (tracking && tracking->editIndex != -1) {
            TVgSharedEditTracking *root = iRoot_Tracking(view);
            if (iElementType_IsCustom(type)) {
                tracking->field2 = 1;
                // The root learns of custom elements in objects nested inside it, as it may need a
                // marker although it holds none itself.
                if (root) root->field2 = 1;
            } else if (type == kVgElementTypeNone && iEdited_IsDue(object, tracking)) {
                const uint32_t one = 1;
                // The marker is stored in the object first, because iElement_Submit fetches every
                // value from there.
                if (ZiSet_Add(object, kVgElementTypeEdited, &one) != kVgSuccess) return kVgFailure;
                // Turning None into Edited keeps the loop from ending at the next test, and final
                // lets the marker past the one after it.
                type = kVgElementTypeEdited;
                final = true;
                // An edit inside makes the marker due on the root too when its own walk ends
                // later, even if the root's edit index has not moved.
                if (root) root->field1 = 1;
            }
        }
        if (type == kVgElementTypeNone) return kVgSuccess;
        /* the marker an earlier write stored is written only last, when due */
        if (type == kVgElementTypeEdited && !final) continue;
        if (iElement_Submit(object, type, view) != kVgSuccess) return kVgFailure;
        // The walk was already over before the marker was added, so asking for the type after
        // Edited would start it again partway.
        if (final) return kVgSuccess;
    }
}

TVgXFunctionPointer ZiElementIO_Param2DMetaHandler(TVgXMethodType m) { return iElement_MetaHandler<TParam2DKind>(m); }
TVgXFunctionPointer ZiElementIO_Vector3DMetaHandler(TVgXMethodType m) { return iElement_MetaHandler<TVector3DKind>(m); }
TVgXFunctionPointer ZiElementIO_Float32MetaHandler(TVgXMethodType m) { return iElement_MetaHandler<TFloat32Kind>(m); }
TVgXFunctionPointer ZiElementIO_ColorRGBMetaHandler(TVgXMethodType m) { return iElement_MetaHandler<TColorRGBKind>(m); }
TVgXFunctionPointer ZiElementIO_Tangent2DMetaHandler(TVgXMethodType m) {
    return iElement_MetaHandler<TTangent2DKind>(m);
}
TVgXFunctionPointer ZiElementIO_HighlightStateMetaHandler(TVgXMethodType m) {
    return iElement_MetaHandler<TUns32Kind>(m);
}
TVgXFunctionPointer ZiElementIO_EditedMetaHandler(TVgXMethodType m) {
    // Written like any 32-bit number, but read into the tracking state instead of being added to
    // the set.
    return iElement_MetaHandler<TUns32Kind, iEdited_ReadData>(m);
}

TVgBoolean ZiElementIO_IsSurfaceShader(TVgObject object) {
    if (!ZiShared_IsShared(object)) return kVgFalse;
    TVgXObjectClass c = object->header.objectClass;
    // The length is tested first, so the type list is not read past its end. Classes derived from
    // the surface shader pass too, since only the leading entries are compared; types[0] is
    // covered by the shared test above.
    return c->nTypes >= 4 && c->types[1] == kVgSharedTypeShape && c->types[2] == kShaderType &&
                   c->types[3] == kSurfaceShaderType
               ? kVgTrue
               : kVgFalse;
}

// Add, get and inherit share one method: each ends with a second holder of the same shader, so
// whoever receives it must dispose of it.
TVgXFunctionPointer ZiElementIO_SurfaceShaderMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeElementCopyAdd:
        case kVgXMethodTypeElementCopyGet:
        case kVgXMethodTypeAttributeCopyInherit: return (TVgXFunctionPointer)iSurfaceShader_CopyReference;
        case kVgXMethodTypeElementCopyDuplicate: return (TVgXFunctionPointer)iSurfaceShader_CopyDuplicate;
        case kVgXMethodTypeElementCopyReplace: return (TVgXFunctionPointer)iSurfaceShader_CopyReplace;
        case kVgXMethodTypeElementDelete: return (TVgXFunctionPointer)iSurfaceShader_Delete;
        // A plain value carried in place of a function pointer, not a method to call.
        case kVgXMethodTypeAttributeInherit: return VgXMethod_FromValue(1);
        /* The shader is written as an object by the element loop. */
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iNothing_Traverse;
        default: return NULL;
    }
}

TVgStatus ZiElementIO_RegisterLabels(void) {
    static const TVgLabelEntry boolean[] = {{"True", 1}, {"False", 0}};
    static const TVgLabelEntry onOff[] = {{"On", 1}, {"Off", 0}};
    // The second list is registered only if the first succeeds; the test relies on kVgSuccess
    // being nonzero.
    return ZmLabel_RegisterList(5, boolean) && ZmLabel_RegisterList(22, onOff) ? kVgSuccess : kVgFailure;
}

TVgXFunctionPointer ZiSetIO_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)iSet_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iSet_Traverse;
        // The element loop also serves as the traverse-data method, which is why its signature
        // carries a data argument it does not use.
        case kVgXMethodTypeObjectTraverseData: return (TVgXFunctionPointer)ZiSet_SubmitElements;
        default: return NULL;
    }
}

// Gives only the read and traverse methods; the element loop is not among them, in contrast to the
// plain set.
TVgXFunctionPointer ZiAttributeSetIO_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)iAttributeSet_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iAttributeSet_Traverse;
        default: return NULL;
    }
}

}  // extern "C"
