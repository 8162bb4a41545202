/*
 * The scene stand-ins. Their submit methods go through the view's internal
 * submits as the real classes do; groups are traversed depth first through
 * the view's begin-group and end-group, so the renderer's group methods
 * decide what is visited.
 */
#include "SceneDoubles.h"

#include "MethodCast.h"

#include "VgObject.h"

#include "Object/Object.h"
#include "Object/Shape/Group/Group.h"
#include "Object/View/ViewRenderer.h"

#include <cstring>
#include <map>

namespace {

// From a geometry type to the types it decomposes into. The part types are resolved to classes
// only when a decomposition runs, so they may be registered after the geometry that names them.
std::map<TVgObjectType, std::vector<TVgObjectType>> gParts;

// Takes the private data of the object's own class, so the same code serves every registered test
// style.
void *iLeafData(TVgObject object) { return ZiObjectClass_GetPrivate(object->header.objectClass, object); }

// Ignores the creation parameter: the value starts at 0 and NewTestStyle writes it afterwards.
TVgStatus NewValue(TVgObject, void *data, const void *) {
    memset(data, 0, sizeof(uint32_t));
    return kVgSuccess;
}
const void *PeekLeaf(TVgObject object) { return iLeafData(object); }

/* Styles ------------------------------------------------------------------------ */

TVgStatus StyleInit(TVgObject, void *state) {
    memset(state, 0, sizeof(uint32_t));
    return kVgSuccess;
}
// Passes the object's own four bytes as the style's data. They have the same layout as the view
// state declared in StyleMeta, one uint32_t.
TVgStatus StyleSubmit(TVgObject style, TVgObject view) {
    return ZiView_SubmitStyle(view, style->header.objectClass, style, iLeafData(style));
}
// The state size and the drawable flag are values carried in the function pointer type, not
// methods to call; the other answers are real methods.
TVgXFunctionPointer StyleMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeShapeStateSize: return VgXMethod_FromValue(sizeof(uint32_t));
        case kVgXMethodTypeShapeStateInit: return Fn(StyleInit);
        case kVgXMethodTypeObjectSubmit: return Fn(StyleSubmit);
        case kVgXMethodTypeObjectNew: return Fn(NewValue);
        case kVgXMethodTypeObjectPeek: return Fn(PeekLeaf);
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        default: return NULL;
    }
}

/* Geometries ---------------------------------------------------------------------- */

TVgStatus GeometrySubmit(TVgObject geometry, TVgObject view) {
    // The data is NULL because these classes are registered with an instance size of 0; the
    // renderer has only the object to go by.
    return ZiView_SubmitGeometry(view, geometry->header.objectClass, geometry, NULL);
}
TVgStatus GeometryDecompose(TVgObject geometry, const void *, TVgObject view) {
    TVgXObjectClass c = geometry->header.objectClass;
    // Looked up by the geometry's own type, the last in its class's list, which is the key
    // RegisterTestGeometry stored.
    for (TVgObjectType part : gParts[c->types[c->nTypes - 1]]) {
        TVgObject piece = NewTestObject(ZiObjectHierarchy_FindClassByType(part));
        // A part type with no registered class ends up here too, since NewTestObject passes a NULL
        // class on as NULL.
        if (piece == NULL) return kVgFailure;
        TVgStatus status = ZiView_SubmitObject(view, piece);
        // The piece is released before the status is looked at, so that a failed submission does
        // not leak it. The first failure ends the decomposition and later parts are not submitted.
        ZiObject_Dispose(piece);
        if (status != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}
TVgXFunctionPointer GeometryMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeObjectSubmit: return Fn(GeometrySubmit);
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        default: return NULL;
    }
}
TVgXFunctionPointer DecomposingGeometryMeta(TVgXMethodType m) {
    // Only classes with parts answer 'gdcp'; a class without them offers no decomposition at all
    // rather than an empty one. All other queries are answered alike for both.
    return m == 'gdcp' ? Fn(GeometryDecompose) : GeometryMeta(m);
}

TVgXObjectClass iEnsure(TVgObjectType parent, TVgObjectType type, const char *name, TVgXMetaHandler meta,
                        TVgXMetaHandler virtualMeta, uint32_t instanceSize) {
    // An existing class wins, and the name, metahandlers and size given here are then ignored.
    // This makes repeated calls harmless, where a second registration of the type would be
    // attempted otherwise.
    TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(type);
    return c ? c : ZiObjectHierarchy_RegisterClassByType(parent, type, name, meta, virtualMeta, 0, instanceSize);
}

}  // namespace

TVgXObjectClass EnsureFamily(TVgObjectType parent, TVgObjectType type, const char *name) {
    return iEnsure(parent, type, name, NULL, NULL, 0);
}

TVgXObjectClass RegisterTestStyle(TVgObjectType type) {
    // The parent must exist before a class can be registered below it.
    if (EnsureFamily(kVgSharedTypeShape, 'styl', "Style") == NULL) return NULL;
    return ZiObjectHierarchy_RegisterClassByType('styl', type, NULL, StyleMeta, NULL, 0, sizeof(uint32_t));
}

TVgObject NewTestStyle(TVgXObjectClass styleClass, uint32_t value) {
    TVgObject style = NewTestObject(styleClass);
    // Writes straight into the instance data, without telling the library of a change; a NULL
    // style, from a NULL class or a failed creation, is returned as it is.
    if (style) memcpy(iLeafData(style), &value, sizeof value);
    return style;
}

TVgXObjectClass RegisterTestGeometry(TVgObjectType type, const std::vector<TVgObjectType> &parts) {
    if (EnsureFamily(kVgSharedTypeShape, 'gmtr', "Geometry") == NULL) return NULL;
    // Stored under the same type that GeometryDecompose looks up; the same test for emptiness
    // picks the metahandler below, so a class that answers 'gdcp' has an entry here.
    if (!parts.empty()) gParts[type] = parts;
    return ZiObjectHierarchy_RegisterClassByType('gmtr', type, NULL,
                                                 parts.empty() ? GeometryMeta : DecomposingGeometryMeta, NULL, 0, 0);
}

// Accepts NULL so that the result of a class lookup or registration can be passed in unchecked;
// the failure then shows as a NULL object.
TVgObject NewTestObject(TVgXObjectClass objectClass) { return objectClass ? ZmObject_New(objectClass, NULL) : NULL; }

TVgObject NewTestGroup(TVgObjectType groupType) { return NewTestObject(ZiObjectHierarchy_FindClassByType(groupType)); }

void SetDisplayGroupState(TVgObject displayGroup, TVgDisplayGroupState state) {
    ZiDisplayGroup_SetState(displayGroup, state);
}

// The library answers with the new member's position, of which only its presence is kept.
bool AddToGroup(TVgObject group, TVgObject object) { return ZiGroup_AddObject(group, object) != NULL; }

// The table outlives the library's classes, so without this the parts of one test would still be
// there in the next.
void ResetSceneDoubles() { gParts.clear(); }
