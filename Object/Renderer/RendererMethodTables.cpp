/*
 * Renderer method tables. Each per-kind metahandler of a renderer class is
 * asked once per class of its kind, when the renderer class registers (for
 * the classes that exist) and when a class of that kind registers later;
 * the answers land in method tables at the class's dense index, so that the
 * view's submit paths never ask a metahandler.
 */
#include "Object/Renderer/RendererMethodTables.h"

#include "VgAttribute.h"
#include "VgObject.h"

#include "Object/AttributeSet.h"
#include "Object/ObjectKind.h"
#include "Object/Set.h"
#include "Object/Shape/Geometry/GeometryDecomposition.h"
#include "System/Assertion.h"

namespace {

// Keeps, for each renderer class, tables of update and submit methods and bit fields that say
// which state changes the renderer wants to hear of. ZiRendererMethods_Register creates the tables
// and sets watches on the class families; the Add and Remove functions are the callbacks of those
// watches and keep the tables in step as classes come and go. Styles and shaders are filed by
// state index, attributes by mask index, and cameras, lights and geometries by sibling index.
// Lookups then read the tables, and ZiRendererMethods_AndUpdateBits reduces a set of changed bits
// to those the renderer handles.
enum {
    kStyleType = 'styl',
    kShaderType = 'shdr',
    kCameraType = 'cmra',
    kLightType = 'lght',
    kGeometryType = 'gmtr',
    kTransformType = 'xfrm'
};

// The position in this array is both the index in the updateMatrix table and the bit in
// updateMatrixMask. LocalToWorldInverse, at position 1, has table entry 1 and mask bit 0x2, so
// reordering the entries changes the meaning of both.
const TVgXMethodType kMatrixCodes[kVgRendererMatrixCount] = {
    kVgXMethodTypeRendererUpdateMatrixLocalToWorld,
    kVgXMethodTypeRendererUpdateMatrixLocalToWorldInverse,
    kVgXMethodTypeRendererUpdateMatrixLocalToWorldInverseTranspose,
    kVgXMethodTypeRendererUpdateMatrixLocalToCamera,
    kVgXMethodTypeRendererUpdateMatrixLocalToFrustum,
    kVgXMethodTypeRendererUpdateMatrixWorldToFrustum};

TVgObjectType iLeafType(TVgXObjectClass c) { return c->types[c->nTypes - 1]; }

// The watch callbacks get only the renderer class, so they find its record here. NULL passes
// through after the assertion, and the callers handle it.
TVgRendererClass *iRecord(TVgXObjectClass rendererClass) {
    TVgRendererClass *r = ZiRendererClass_GetPrivate(rendererClass);
    ZmAssert(r != NULL);
    return r;
}

/* Makes the bit field cover the index: created with index + 1 clear bits,
 * or grown to that when it is smaller. */
TVgStatus iBits_Cover(TVgBitField **field, uint32_t *nBits, int32_t index) {
    uint32_t needed = (uint32_t)index + 1;
    if (*field == NULL) {
        TVgBitField *made = ZiBitField_New(needed);
        if (made == NULL) return kVgFailure;
        ZiBitField_ClearAll(made, needed);
        *field = made;
        *nBits = needed;
        return kVgSuccess;
    }
    if (*nBits > (uint32_t)index) return kVgSuccess;
    TVgBitField *grown = ZiBitField_Resize(*field, *nBits, needed);
    if (grown == NULL) return kVgFailure;
    *field = grown;
    *nBits = needed;
    return kVgSuccess;
}

void iBits_Clear(TVgBitField *field, uint32_t nBits, int32_t index) {
    // An index past the end needs no work, because setting a bit grows the field first. The sign
    // test must come before the cast, which would turn -1 into a huge number.
    if (field && index >= 0 && (uint32_t)index < nBits) ZiBitField_Clear(field, (uint32_t)index);
}

// The renderer class is the dependent one: add and remove are called with it as their first
// argument and the class of the watched type as their second.
TVgStatus iWatch(TVgXObjectClass rendererClass, TVgObjectType type, TVgClassUpdateRegisterMethod add,
                 TVgClassUpdateUnregisterMethod remove) {
    return ZiObjectHierarchy_AddClassUpdateMethods(rendererClass, type, add, remove);
}

// Keeps a table that already exists. Styles and shaders share updateShapeMethods, so for a
// renderer with both metahandlers the second call must not replace the table the style methods are
// in.
bool iTable_New(TVgMethodTable **table) {
    if (*table == NULL) *table = ZiMethodTable_New();
    return *table != NULL;
}

// Setting the pointer to NULL lets the deletion be repeated and makes the Add and Remove functions
// skip the table.
void iTable_Delete(TVgMethodTable **table) {
    if (*table) ZiMethodTable_Delete(*table);
    *table = NULL;
}

// Each table is created before its watch is set. The Add functions answer success without storing
// anything while their table is NULL, so in the other order the methods of classes reported by
// then would be lost without an error. On failure the parts already built stay, and the caller
// takes them down.
TVgStatus iTables_Build(TVgXObjectClass c, TVgRendererClass *r) {
    if (r->updateStyleMetaHandler) {
        if (!iTable_New(&r->updateShapeMethods)) return kVgFailure;
        if (iWatch(c, kStyleType, ZiRendererMethods_AddStyleClass, ZiRendererMethods_RemoveStyleClass) != kVgSuccess)
            return kVgFailure;
    }
    if (r->updateShaderMetaHandler) {
        if (!iTable_New(&r->updateShapeMethods)) return kVgFailure;
        if (iWatch(c, kShaderType, ZiRendererMethods_AddShaderClass, ZiRendererMethods_RemoveShaderClass) != kVgSuccess)
            return kVgFailure;
    }
    if (r->updateAttribute.metaHandler) {
        if (!iTable_New(&r->updateAttribute.methods)) return kVgFailure;
        if (iWatch(c, kVgElementTypeAttribute, ZiRendererMethods_AddAttributeClass,
                   ZiRendererMethods_RemoveAttributeClass) != kVgSuccess)
            return kVgFailure;
    }
    if (r->updateMatrix.metaHandler) {
        if (!iTable_New(&r->updateMatrix.methods)) return kVgFailure;
        // The matrix kinds are a fixed list, so they are asked for right here and need no watch. A
        // renderer that answers only positions 0 and 4 ends up with the mask 0x11.
        for (int k = kVgRendererMatrixCount - 1; k >= 0; --k) {
            TVgXFunctionPointer m = r->updateMatrix.metaHandler(kMatrixCodes[k]);
            if (m == NULL) continue;
            if (ZiMethodTable_Add(r->updateMatrix.methods, k, m) != kVgSuccess) return kVgFailure;
            r->updateMatrixMask |= 1u << k;
        }
    }
    // One metahandler of the two is enough for both watches, and iIsOwnUpdateStateClass later
    // sorts out which reported classes count. These callbacks set bits only, so no table has to be
    // created for them.
    if (r->updateAttribute.metaHandler || r->updateMatrix.metaHandler) {
        if (iWatch(c, kVgSharedTypeSet, ZiRendererMethods_AddStateClass, ZiRendererMethods_RemoveStateClass) !=
                kVgSuccess ||
            iWatch(c, kVgSharedTypeShape, ZiRendererMethods_AddStateClass, ZiRendererMethods_RemoveStateClass) !=
                kVgSuccess)
            return kVgFailure;
    }
    // The three families take the same steps and differ only in these entries. Each holds a
    // pointer into the record, so that the new table is stored there and not in a copy.
    struct {
        TVgRendererMethodTable *table;
        TVgObjectType type;
        TVgClassUpdateRegisterMethod add;
        TVgClassUpdateUnregisterMethod remove;
    } const kinds[] = {
        {&r->submitCamera, kCameraType, ZiRendererMethods_AddCameraClass, ZiRendererMethods_RemoveCameraClass},
        {&r->submitLight, kLightType, ZiRendererMethods_AddLightClass, ZiRendererMethods_RemoveLightClass},
        {&r->submitGeometry, kGeometryType, ZiRendererMethods_AddGeometryClass, ZiRendererMethods_RemoveGeometryClass}};
    for (const auto &kind : kinds) {
        if (kind.table->metaHandler == NULL) continue;
        if (!iTable_New(&kind.table->methods)) return kVgFailure;
        if (iWatch(c, kind.type, kind.add, kind.remove) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

/* The update method of a style or shader class, at its state index. */
TVgStatus iAddShapeStateMethod(TVgRendererClass *r, TVgXObjectClass c, TVgXMetaHandler metaHandler) {
    if (r == NULL) return kVgFailure;
    if (metaHandler == NULL || r->updateShapeMethods == NULL) return kVgSuccess;
    int32_t index = ZiRendererMethods_GetStateIndex(c);
    if (index < 0) return kVgSuccess;
    TVgXFunctionPointer method = metaHandler(iLeafType(c));
    if (method == NULL) return kVgSuccess;
    // The bit comes first because it may need memory, and clearing it again is simple. For styles
    // and shaders a set bit is meant to go with a method at the same index, so the bit is taken
    // back when the method can't be stored.
    if (ZiRendererMethods_SetShapeBit(r, index) != kVgSuccess) return kVgFailure;
    // A filled slot here means that two classes answered for the same state index.
    ZmAssert(ZiMethodTable_Get(r->updateShapeMethods, index) == NULL);
    if (ZiMethodTable_Add(r->updateShapeMethods, index, method) != kVgSuccess) {
        ZiRendererMethods_ClearShapeBit(r, index);
        return kVgFailure;
    }
    return kVgSuccess;
}

/* A class that shares its state index with an ancestor's takes the method
 * out only when it put it there. */
void iRemoveShapeStateMethod(TVgRendererClass *r, TVgXObjectClass c, TVgXMetaHandler metaHandler) {
    int32_t index = ZiRendererMethods_GetStateIndex(c);
    if (r == NULL || index < 0) return;
    const TVgSetClassPrivate *s = ZiSetClass_GetPrivate(c);
    // If style A owns index 5 and B below it shares that index, the metahandler may have answered
    // for A alone. When B goes, it answers NULL for B, and A's method and bit stay in place.
    if (s && s->state.sharing && (metaHandler == NULL || metaHandler(iLeafType(c)) == NULL)) return;
    if (r->updateShapeMethods) ZiMethodTable_Remove(r->updateShapeMethods, index);
    ZiRendererMethods_ClearShapeBit(r, index);
}

/* Sibling indexes are dense among one parent's subclasses only: a table
 * indexed by them holds the kinds directly below the family's root. A class
 * registered below a kind has no entry (its index would meet a kind's). */
bool iIsKindOf(TVgXObjectClass c, TVgObjectType rootType) {
    // A class with a negative sibling index has no place in a table, so it is turned away before
    // the index is used.
    return c->siblingIndex >= 0 && ZiObjectClass_IsKindOf(c, rootType);
}

/* A camera, light or geometry submit method, at the class's sibling index. */
TVgStatus iAddClassMethod(TVgRendererMethodTable *table, TVgXObjectClass c, TVgObjectType rootType) {
    if (table->metaHandler == NULL || table->methods == NULL) return kVgSuccess;
    // The first class below some geometry kind may well have sibling index 0, the same as the
    // first kind itself. Without this test the two would compete for one slot.
    if (!iIsKindOf(c, rootType)) return kVgSuccess;
    TVgXFunctionPointer method = table->metaHandler(iLeafType(c));
    if (method == NULL) return kVgSuccess;
    ZmAssert(ZiMethodTable_Get(table->methods, c->siblingIndex) == NULL);
    return ZiMethodTable_Add(table->methods, c->siblingIndex, method);
}

// Does not ask the metahandler again: only a direct kind can own the slot, so nobody else's method
// is lost, and the call is made even when the slot was never filled. The same kind test as in
// iAddClassMethod keeps the two in step.
void iRemoveClassMethod(TVgRendererMethodTable *table, TVgXObjectClass c, TVgObjectType rootType) {
    if (table->methods && iIsKindOf(c, rootType)) ZiMethodTable_Remove(table->methods, c->siblingIndex);
}

/* Transforms and attribute sets carry their own state update, which calls
 * the renderer's matrix or attribute methods; they only need their bit. */
bool iIsOwnUpdateStateClass(const TVgRendererClass *r, TVgXObjectClass c) {
    TVgObjectType leaf = iLeafType(c);
    return (leaf == kTransformType && r->updateMatrix.metaHandler) ||
           (leaf == kVgSetTypeAttribute && r->updateAttribute.metaHandler);
}

}  // namespace

extern "C" {

// Expects a record with its metahandlers filled in and the table pointers of attributes, matrices,
// cameras, lights and geometries at NULL, as ZiRendererClass_Register leaves it; only the shape
// fields, the bit fields and the mask are reset here. A non-NULL pointer would be taken for an
// existing table and kept.
TVgStatus ZiRendererMethods_Register(TVgXObjectClass rendererClass, TVgRendererClass *r) {
    if (!ZmAssert(r != NULL)) return kVgFailure;
    r->nUpdateShapeBits = 0;
    r->updateShapeBits = NULL;
    r->updateShapeMethods = NULL;
    r->nUpdateAttributeBits = 0;
    r->updateAttributeBits = NULL;
    r->updateMatrixMask = 0;
    if (iTables_Build(rendererClass, r) == kVgSuccess) return kVgSuccess;
    // A build that stopped halfway may have set watches already, so the full teardown runs and not
    // just the freeing of tables.
    ZiRendererMethods_Unregister(rendererClass, r);
    return kVgFailure;
}

// The watches go first, then the tables they would write to. The pointers, counts and mask end at
// NULL and 0, so a second call for the same record frees nothing twice; the metahandlers are left
// as they are.
void ZiRendererMethods_Unregister(TVgXObjectClass rendererClass, TVgRendererClass *r) {
    /* Watches of a class whose tables are gone must not outlive them, also
     * when its registration fails before the class tree clears them. */
    ZiObjectHierarchy_DropPendingUpdatesOf(rendererClass);
    ZiObjectHierarchy_ClearDependencies(rendererClass);
    if (r == NULL) return;
    iTable_Delete(&r->updateShapeMethods);
    iTable_Delete(&r->updateAttribute.methods);
    iTable_Delete(&r->updateMatrix.methods);
    iTable_Delete(&r->submitCamera.methods);
    iTable_Delete(&r->submitGeometry.methods);
    iTable_Delete(&r->submitLight.methods);
    if (r->updateShapeBits) ZiBitField_Delete(r->updateShapeBits);
    r->updateShapeBits = NULL;
    r->nUpdateShapeBits = 0;
    if (r->updateAttributeBits) ZiBitField_Delete(r->updateAttributeBits);
    r->updateAttributeBits = NULL;
    r->nUpdateAttributeBits = 0;
    r->updateMatrixMask = 0;
}

// A class for which ZiSetClass_GetPrivate has no record gives -1, which the callers take as having
// no state and not as an error.
int32_t ZiRendererMethods_GetStateIndex(TVgXObjectClass objectClass) {
    TVgSetClassPrivate *s = ZiSetClass_GetPrivate(objectClass);
    return s ? s->state.index : -1;
}

// Grows the field as needed, so the state index may lie beyond every index seen before. Callers
// must sort out -1 themselves; it fails the assertion here.
TVgStatus ZiRendererMethods_SetShapeBit(TVgRendererClass *r, int32_t index) {
    if (!ZmAssert(index >= 0)) return kVgFailure;
    if (iBits_Cover(&r->updateShapeBits, &r->nUpdateShapeBits, index) != kVgSuccess) return kVgFailure;
    ZiBitField_Set(r->updateShapeBits, (uint32_t)index);
    return kVgSuccess;
}

void ZiRendererMethods_ClearShapeBit(TVgRendererClass *r, int32_t index) {
    iBits_Clear(r->updateShapeBits, r->nUpdateShapeBits, index);
}

/* Styles and shaders ------------------------------------------------------------ */

TVgStatus ZiRendererMethods_AddStyleClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass) {
    TVgRendererClass *r = iRecord(rendererClass);
    return iAddShapeStateMethod(r, objectClass, r ? r->updateStyleMetaHandler : NULL);
}

void ZiRendererMethods_RemoveStyleClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass) {
    TVgRendererClass *r = iRecord(rendererClass);
    iRemoveShapeStateMethod(r, objectClass, r ? r->updateStyleMetaHandler : NULL);
}

// Shader methods go into the same table and bit field as those of styles. Only the metahandler
// that is asked differs, so passing the wrong one would file a method under the wrong family.
TVgStatus ZiRendererMethods_AddShaderClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass) {
    TVgRendererClass *r = iRecord(rendererClass);
    return iAddShapeStateMethod(r, objectClass, r ? r->updateShaderMetaHandler : NULL);
}

void ZiRendererMethods_RemoveShaderClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass) {
    TVgRendererClass *r = iRecord(rendererClass);
    iRemoveShapeStateMethod(r, objectClass, r ? r->updateShaderMetaHandler : NULL);
}

/* Attributes --------------------------------------------------------------------- */

TVgStatus ZiRendererMethods_AddAttributeClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass) {
    TVgRendererClass *r = iRecord(rendererClass);
    if (r == NULL) return kVgFailure;
    if (r->updateAttribute.metaHandler == NULL || r->updateAttribute.methods == NULL) return kVgSuccess;
    /* a class below an attribute kind is updated as its kind */
    int32_t index = ZiAttributeClass_GetMaskIndex(objectClass);
    if (index < 0 || ZiAttributeClass_GetKind(objectClass) != objectClass) return kVgSuccess;
    // Making room before the method is added means that nothing after ZiMethodTable_Add can fail,
    // so no undo is needed. For index 9 the field covers at least 10 bits; the bit stays clear if
    // the metahandler has no method.
    if (iBits_Cover(&r->updateAttributeBits, &r->nUpdateAttributeBits, index) != kVgSuccess) return kVgFailure;
    TVgXFunctionPointer method = r->updateAttribute.metaHandler(ZiElementClass_GetType(objectClass));
    if (method == NULL) return kVgSuccess;
    ZmAssert(ZiMethodTable_Get(r->updateAttribute.methods, index) == NULL);
    if (ZiMethodTable_Add(r->updateAttribute.methods, index, method) != kVgSuccess) return kVgFailure;
    ZiBitField_Set(r->updateAttributeBits, (uint32_t)index);
    return kVgSuccess;
}

void ZiRendererMethods_RemoveAttributeClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass) {
    TVgRendererClass *r = iRecord(rendererClass);
    int32_t index = ZiAttributeClass_GetMaskIndex(objectClass);
    // Applies the same kind test as the adding side, so that a class below an attribute kind does
    // not take its kind's method out when it goes.
    if (r == NULL || index < 0 || ZiAttributeClass_GetKind(objectClass) != objectClass) return;
    if (r->updateAttribute.methods) ZiMethodTable_Remove(r->updateAttribute.methods, index);
    iBits_Clear(r->updateAttributeBits, r->nUpdateAttributeBits, index);
}

/* Transforms and attribute sets ------------------------------------------------ */

TVgStatus ZiRendererMethods_AddStateClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass) {
    TVgRendererClass *r = iRecord(rendererClass);
    if (r == NULL) return kVgFailure;
    if (!iIsOwnUpdateStateClass(r, objectClass)) return kVgSuccess;
    int32_t index = ZiRendererMethods_GetStateIndex(objectClass);
    // Sets the bit without a table entry, so a set shape bit alone does not promise a method in
    // updateShapeMethods.
    return index < 0 ? (TVgStatus)kVgSuccess : ZiRendererMethods_SetShapeBit(r, index);
}

void ZiRendererMethods_RemoveStateClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass) {
    TVgRendererClass *r = iRecord(rendererClass);
    // The state index may be -1 here; iBits_Clear ignores it.
    if (r && iIsOwnUpdateStateClass(r, objectClass))
        ZiRendererMethods_ClearShapeBit(r, ZiRendererMethods_GetStateIndex(objectClass));
}

/* Cameras, lights and geometries ------------------------------------------ */

TVgStatus ZiRendererMethods_AddCameraClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass) {
    TVgRendererClass *r = iRecord(rendererClass);
    return r ? iAddClassMethod(&r->submitCamera, objectClass, kCameraType) : (TVgStatus)kVgFailure;
}

void ZiRendererMethods_RemoveCameraClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass) {
    TVgRendererClass *r = iRecord(rendererClass);
    // Without a record there is no table to clean, and a removal has no status to report, so it
    // just returns.
    if (r) iRemoveClassMethod(&r->submitCamera, objectClass, kCameraType);
}

TVgStatus ZiRendererMethods_AddLightClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass) {
    TVgRendererClass *r = iRecord(rendererClass);
    return r ? iAddClassMethod(&r->submitLight, objectClass, kLightType) : (TVgStatus)kVgFailure;
}

void ZiRendererMethods_RemoveLightClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass) {
    TVgRendererClass *r = iRecord(rendererClass);
    if (r) iRemoveClassMethod(&r->submitLight, objectClass, kLightType);
}

/* A class below a kind is drawn through its kind's method, as its kind;
 * one that decomposes on its own is asked of the renderer by its own type
 * (its sibling index would meet a kind's in the table), so that a renderer
 * that does not know the type decomposes it, as its picks and bounds do. */
TVgXFunctionPointer ZiRendererMethods_GetGeometryMethod(const TVgRendererClass *r, TVgXObjectClass objectClass) {
    if (r == NULL || r->submitGeometry.methods == NULL || objectClass == NULL) return NULL;
    TVgXObjectClass kind = ZiObjectClass_GetKind(objectClass);
    if (kind == NULL || !iIsKindOf(kind, kGeometryType)) return NULL;
    // Take a class below the kind at sibling index 4. If it does not decompose on its own it gets
    // entry 4, its kind's method; if it does, the metahandler is asked for its own type on the
    // spot, and the table is not read.
    if (kind != objectClass && ZiGeometryClass_DecomposesOnItsOwn(objectClass))
        return r->submitGeometry.metaHandler(iLeafType(objectClass));
    return ZiMethodTable_Get(r->submitGeometry.methods, kind->siblingIndex);
}

TVgStatus ZiRendererMethods_AddGeometryClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass) {
    TVgRendererClass *r = iRecord(rendererClass);
    return r ? iAddClassMethod(&r->submitGeometry, objectClass, kGeometryType) : (TVgStatus)kVgFailure;
}

void ZiRendererMethods_RemoveGeometryClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass) {
    TVgRendererClass *r = iRecord(rendererClass);
    if (r) iRemoveClassMethod(&r->submitGeometry, objectClass, kGeometryType);
}

/* Changed bits against the renderer's update bits --------------------------- */

void ZiRendererMethods_AndUpdateBits(const TVgBitField *updateBits, uint32_t nUpdateBits, TVgBitField *changed,
                                     uint32_t nChangedBits) {
    if (changed == NULL || nChangedBits == 0) return;
    uint32_t changedMasks = ZmBitField_MaxMaskIndex(nChangedBits);
    uint32_t updateMasks = updateBits ? ZmBitField_MaxMaskIndex(nUpdateBits) : 0;
    // Both word counts are cut down to what the fields really hold, so that a bit count too large
    // for its field can't lead the loop outside the masks.
    if (!ZmAssert(changedMasks <= changed->maxMaskIndex)) changedMasks = changed->maxMaskIndex;
    if (updateBits && !ZmAssert(updateMasks <= updateBits->maxMaskIndex)) updateMasks = updateBits->maxMaskIndex;
    for (uint32_t i = 0; i < changedMasks; ++i) {
        // Starting from 0 clears the words that lie beyond the update field: state indexes past
        // its end have no method and no bit.
        uint32_t keep = 0;
        if (i < updateMasks) {
            keep = updateBits->masks[i];
            // The last word may be used only in part. With 40 update bits, word 1 holds 40 - 32 =
            // 8 of them and keep is cut to 0xFF, so stray bits above them let nothing through. A
            // full word skips the mask, since shifting a 32-bit value by 32 is undefined.
            uint32_t bitsInMask = nUpdateBits - 32 * i;
            if (bitsInMask < 32) keep &= (1u << bitsInMask) - 1u;
        }
        changed->masks[i] &= keep;
    }
}

}  // extern "C"
