/*
 * Attribute sets: the value block of the built-in attributes with its mask,
 * the custom attributes in the set's element list, iteration over both, the
 * surface shader reference the set owns, the default attribute set, the
 * numbering of attribute classes for renderers, and the registration of the
 * class below Set.
 */
#include "Object/AttributeSet.h"

#include "Object/ObjectKind.h"

#include "VgObject.h"

#include "IO/AttachMethods.h"
#include "IO/ElementIO.h"
#include "Object/Attribute.h"
#include "Object/ObjectKind.h"
#include "Object/SharedObject.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

// Keeps attribute values on set objects, with built-in types copied into one byte block per set
// and other types passed on to the ZiSetData functions. Adding, reading, testing and clearing
// first map the requested type to the one it is served as, then choose between the two stores. The
// mask decides whether a slot in the block holds a value, so bytes without their bit have no
// meaning. ZiAttributeSet_RegisterClass has to run first: it fills the lookup table, sets the
// class through which private data is found, and builds the default set. The meta handler hands
// these functions to the object system by method type.
TVgAttributeLookup ZgAttributeLookupTable[kVgAttributeTypeNumTypes + 1];
TVgXObjectClass ZgAttributeSetClass;
TVgObject gDefaultAttributeSet;
TVgMethodTable *ZgAttributeIndexTable;
// Shared by all attribute sets: holds the edit index of whichever set was marked edited last, and
// restarts at 0 on registration.
uint32_t ZgAttributeSetLatestEditIndex;

namespace {

enum { kSurfaceShaderAttachType = 'sush', kFileReadCode = 'read', kFileTraverseCode = 'trvs' };
enum { kAttributeKindDepth = 2 }; /* below 'elmn' and Attribute */

// With types 1 to 11 the shift is 11, giving 0x7FF. Masking with it drops the custom-attribute
// flag, so a test on the result concerns the value block alone.
constexpr TVgXAttributeMask kBuiltInMask = (1u << (kVgAttributeTypeNumTypes - 1)) - 1u; /* bits 0 to 10 */

/* Value sizes by type, and the boundary each value lies on. */
const uint32_t kAttributeSizes[kVgAttributeTypeNumTypes] = {0,
                                                            sizeof(TVgParam2D),
                                                            sizeof(TVgParam2D),
                                                            sizeof(TVgVector3D),
                                                            sizeof(float),
                                                            sizeof(TVgColorRGB),
                                                            sizeof(TVgColorRGB),
                                                            sizeof(float),
                                                            sizeof(TVgColorRGB),
                                                            sizeof(TVgTangent2D),
                                                            sizeof(TVgSwitch),
                                                            sizeof(TVgObject)};
// Indexed by type number like kAttributeSizes, so both lists must keep the same order. Entry 0 is
// a filler for no type; the loop in iLookup_Compute starts at 1.
const uint32_t kAttributeAlignments[kVgAttributeTypeNumTypes] = {1,
                                                                 alignof(TVgParam2D),
                                                                 alignof(TVgParam2D),
                                                                 alignof(TVgVector3D),
                                                                 alignof(float),
                                                                 alignof(TVgColorRGB),
                                                                 alignof(TVgColorRGB),
                                                                 alignof(float),
                                                                 alignof(TVgColorRGB),
                                                                 alignof(TVgTangent2D),
                                                                 alignof(TVgSwitch),
                                                                 alignof(TVgObject)};

// Lays the values out in type order, padding before a value where its alignment asks for it.
// Offsets depend on the types before them, so a changed size or order moves all later slots.
void iLookup_Compute(void) {
    uint32_t offset = 0;
    ZgAttributeLookupTable[0] = {0, 0};
    for (int t = 1; t < kVgAttributeTypeNumTypes; ++t) {
        uint32_t a = kAttributeAlignments[t];
        // Rounds up to the next multiple of a: offset 100 with alignment 8 gives 107 / 8 * 8 =
        // 104, while 104 gives 111 / 8 * 8 and stays 104.
        offset = (offset + a - 1) / a * a;
        ZgAttributeLookupTable[t] = {kAttributeSizes[t], offset};
        offset += kAttributeSizes[t];
    }
    // The end entry lets iBlockSize read one past the last type: for type 11 it takes the offset
    // of entry 12, which is the full block size.
    ZgAttributeLookupTable[kVgAttributeTypeNumTypes] = {0, offset};
}

// Type 1 maps to bit 0 and type 11 to bit 10. The type must be built in; type 0 would shift by -1,
// which is undefined.
TVgXAttributeMask iBit(TVgAttributeType type) { return 1u << (type - 1); }

// The block for a type ends where the next type's slot begins, so any padding between them is
// included. A maxType of 0 gives the offset of type 1, which is 0.
uint32_t iBlockSize(int32_t maxType) { return ZgAttributeLookupTable[maxType + 1].offset; }

// The address is valid only once the block has been sized for the surface shader, the highest
// type; a shorter block ends before this slot.
TVgObject *iShaderSlot(TVgAttributeSetPrivate *p) {
    return (TVgObject *)(p->data + ZgAttributeLookupTable[kVgAttributeTypeSurfaceShader].offset);
}

/* The shader the set holds, or NULL. */
TVgObject iHeldShader(TVgAttributeSetPrivate *p) {
    // The mask is tested before the slot is read, because without the bit the block may be NULL,
    // too short, or hold unset bytes there.
    return (p->mask & iBit(kVgAttributeTypeSurfaceShader)) ? *iShaderSlot(p) : NULL;
}

// The assertion does not replace the NULL check in the callers: a wrong object still comes back as
// NULL and they turn that into their own failure value.
TVgAttributeSetPrivate *iPrivate(TVgObject set) {
    TVgAttributeSetPrivate *p = ZiAttributeSet_GetPrivate(set);
    ZmAssert(p != NULL);
    return p;
}

// Builds the set completely before publishing it in gDefaultAttributeSet. The chain stops at the
// first failed add, and the partly filled set is then disposed, so the global is either complete
// or unchanged.
TVgStatus iDefaultSet_Create(void) {
    TVgObject set = ZiAttributeSet_New();
    if (set == NULL) return kVgFailure;
    const TVgColorRGB white = {1.0f, 1.0f, 1.0f}, grey = {0.5f, 0.5f, 0.5f};
    const float ambient = 1.0f, specularControl = 4.0f;
    const TVgSwitch highlight = kVgOff;
    if (ZiAttributeSet_Add(set, kVgAttributeTypeTransparencyColor, &white) != kVgSuccess ||
        ZiAttributeSet_Add(set, kVgAttributeTypeAmbientCoefficient, &ambient) != kVgSuccess ||
        ZiAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &grey) != kVgSuccess ||
        ZiAttributeSet_Add(set, kVgAttributeTypeSpecularColor, &grey) != kVgSuccess ||
        ZiAttributeSet_Add(set, kVgAttributeTypeSpecularControl, &specularControl) != kVgSuccess ||
        ZiAttributeSet_Add(set, kVgAttributeTypeHighlightState, &highlight) != kVgSuccess) {
        ZiObject_Dispose(set);
        return kVgFailure;
    }
    gDefaultAttributeSet = set;
    return kVgSuccess;
}

// Returns kVgFailure so that registration steps can return its result directly. Both globals end
// as NULL, the state in which ZiAttributeSet_GetPrivate and ZiAttributeSet_GetAttributeClassCount
// answer NULL and 0.
TVgStatus iRegistration_Fail(void) {
    ZgAttributeSetClass = NULL;
    if (ZgAttributeIndexTable) ZiMethodTable_Delete(ZgAttributeIndexTable);
    ZgAttributeIndexTable = NULL;
    return kVgFailure;
}

}  // namespace

extern "C" {

/* Records -------------------------------------------------------------------- */

TVgBoolean ZiAttributeType_IsBuiltIn(TVgAttributeType type) {
    // The range test comes first because it guards the table index. The size test makes every type
    // count as not built in until iLookup_Compute has run, since the global table starts out
    // zeroed.
    return type >= kVgAttributeTypeSurfaceUV && type <= kVgAttributeTypeSurfaceShader &&
                   ZgAttributeLookupTable[type].size != 0
               ? kVgTrue
               : kVgFalse;
}

// Compares just the first three entries of the class path, so an object of a class further below
// AttributeSet passes as well. The count is tested before the entries are read.
TVgBoolean ZiAttributeSet_IsAttributeSet(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && c->nTypes >= 3 && c->types[0] == kVgObjectTypeShared && c->types[1] == kVgSharedTypeSet &&
                   c->types[2] == kVgSetTypeAttribute
               ? kVgTrue
               : kVgFalse;
}

// The private data lies inside the object at the class's instance offset, so the pointer must not
// be freed and lasts no longer than the object.
TVgAttributeSetPrivate *ZiAttributeSet_GetPrivate(TVgObject attributeSet) {
    if (ZgAttributeSetClass == NULL || !ZiAttributeSet_IsAttributeSet(attributeSet)) return NULL;
    return (TVgAttributeSetPrivate *)((char *)attributeSet + ZgAttributeSetClass->instanceOffset);
}

// Scans upward from bit 0: a mask of binary 1010 has bits 1 and 3 set and gives type 2. Bits above
// the built-in range are dropped first.
TVgAttributeType ZiAttributeMask_GetLowestType(TVgXAttributeMask mask) {
    mask &= kBuiltInMask;
    for (TVgAttributeType t = 1; t < kVgAttributeTypeNumTypes; ++t)
        if (mask & iBit(t)) return t;
    return kVgAttributeTypeNone;
}

// Sizes the block to exactly the given type, so callers must pass one above maxType or stored
// values would be cut off. Added bytes are left unset. The fields change only after the
// reallocation succeeds.
TVgStatus ZiAttributeSet_ResizeValueBlock(TVgAttributeSetPrivate *p, TVgAttributeType type) {
    unsigned char *block = (unsigned char *)ZiMemory_Reallocate(p->data, iBlockSize(type));
    if (block == NULL) return kVgFailure;
    p->data = block;
    p->maxType = type;
    return kVgSuccess;
}

/* Operations -------------------------------------------------------------- */

TVgObject ZiAttributeSet_New(void) {
    if (!ZmAssert(ZgAttributeSetClass != NULL)) return NULL;
    return ZiObjectHierarchy_NewObject(ZgAttributeSetClass, NULL, __FILE__, __LINE__);
}

// The index is read after ZiShared_Edited, so the global records the state following this edit
// rather than the one before it.
void ZiAttributeSet_MarkEdited(TVgObject attributeSet) {
    ZiShared_Edited(attributeSet);
    ZgAttributeSetLatestEditIndex = ZiShared_GetEditIndex(attributeSet);
}

uint32_t ZiAttributeSet_GetLatestEditIndex(void) { return ZgAttributeSetLatestEditIndex; }

/* The type an attribute of the type is kept as: a class below a built-in
 * kind is served as the kind, its value (of the kind's layout) the kind's. */
TVgAttributeType ZiAttributeType_GetServedType(TVgAttributeType type) {
    // No type and built-in types need no class lookup and map to themselves.
    if (type == kVgAttributeTypeNone || ZiAttributeType_IsBuiltIn(type)) return type;
    TVgXObjectClass c = ZiElementType_FindClass(type), kind = c ? ZiObjectClass_GetKind(c) : NULL;
    // A class that is its own kind, or a type without a known class, yields no kind type here; the
    // last line then returns the type as it came.
    const TVgAttributeType kindType = kind && kind != c ? ZiElementClass_GetType(kind) : kVgAttributeTypeNone;
    return ZiAttributeType_IsBuiltIn(kindType) ? kindType : type;
}

// A built-in value is copied out of data, and adding a type that is already present overwrites it.
// For a surface shader data points to the object pointer, not to the object, and the set takes a
// reference of its own.
TVgStatus ZiAttributeSet_Add(TVgObject attributeSet, TVgAttributeType type, const void *data) {
    type = ZiAttributeType_GetServedType(type);
    if (type == kVgAttributeTypeNone) return kVgSuccess;
    TVgAttributeSetPrivate *p = iPrivate(attributeSet);
    if (p == NULL) return kVgFailure;
    if (!ZiAttributeType_IsBuiltIn(type)) {
        if (ZiSetData_Add(attributeSet, type, data) != kVgSuccess) return kVgFailure;
        // The flag is set after the element list has accepted the value, so a failed add leaves
        // the mask as it was.
        p->mask |= kVgXAttributeMaskCustomAttribute;
        ZiAttributeSet_MarkEdited(attributeSet);
        return kVgSuccess;
    }
    if (!ZmAssert(data != NULL)) return kVgFailure;
    /* The set owns a reference to its shader, so it takes only shaders. */
    TVgObject shader = NULL;
    if (type == kVgAttributeTypeSurfaceShader) {
        shader = *(const TVgObject *)data;
        // Checked before the block is resized or written, so a rejected object, including NULL,
        // leaves the set unchanged.
        if (!ZiElementIO_IsSurfaceShader(shader)) {
            ZmError_Post(kVgErrorInvalidObject, "*((TVgObject *)(data))");
            return kVgFailure;
        }
    }
    // The block only grows here. If it is sized for type 3 and type 5 is added, it is enlarged
    // through type 5; a later add of type 4 finds its room already there, with its bit still clear
    // until then.
    if (p->maxType < type && ZiAttributeSet_ResizeValueBlock(p, type) != kVgSuccess) return kVgFailure;
    if (shader) {
        // The old shader is fetched before its slot is overwritten, and released after the new
        // reference is taken. Releasing it first could destroy the shader when the same one is
        // added again.
        TVgObject held = iHeldShader(p);
        *iShaderSlot(p) = ZiShared_GetReference(shader);
        if (held) ZiObject_Dispose(held);
    } else {
        memcpy(p->data + ZgAttributeLookupTable[type].offset, data, ZgAttributeLookupTable[type].size);
    }
    // Set last: an earlier shader bit would make iHeldShader read the unset bytes of a newly grown
    // slot as an object to dispose.
    p->mask |= iBit(type);
    ZiAttributeSet_MarkEdited(attributeSet);
    return kVgSuccess;
}

// A NULL data turns the call into a presence test for built-in types. When the attribute is
// missing the call fails and leaves data untouched.
TVgStatus ZiAttributeSet_Get(TVgObject attributeSet, TVgAttributeType type, void *data) {
    type = ZiAttributeType_GetServedType(type);
    TVgAttributeSetPrivate *p = iPrivate(attributeSet);
    if (p == NULL) return kVgFailure;
    if (!ZiAttributeType_IsBuiltIn(type)) return ZiSetData_Get(attributeSet, type, data);
    if (!(p->mask & iBit(type))) return kVgFailure;
    /* The shader goes out as the set's own pointer, without a reference. */
    if (data) memcpy(data, p->data + ZgAttributeLookupTable[type].offset, ZgAttributeLookupTable[type].size);
    return kVgSuccess;
}

TVgBoolean ZiAttributeSet_Contains(TVgObject attributeSet, TVgAttributeType type) {
    type = ZiAttributeType_GetServedType(type);
    TVgAttributeSetPrivate *p = iPrivate(attributeSet);
    if (p == NULL) return kVgFalse;
    if (!ZiAttributeType_IsBuiltIn(type)) return ZiSetData_Contains(attributeSet, type);
    return (p->mask & iBit(type)) ? kVgTrue : kVgFalse;
}

// Clearing a built-in type that is not present succeeds and still marks the set edited. Clearing
// no type at all succeeds without an edit.
TVgStatus ZiAttributeSet_Clear(TVgObject attributeSet, TVgAttributeType type) {
    type = ZiAttributeType_GetServedType(type);
    if (type == kVgAttributeTypeNone) return kVgSuccess;
    TVgAttributeSetPrivate *p = iPrivate(attributeSet);
    if (p == NULL) return kVgFailure;
    if (!ZiAttributeType_IsBuiltIn(type)) {
        if (ZiSetData_Clear(attributeSet, type) != kVgSuccess) return kVgFailure;
        // Other custom attributes may remain in the list, so the flag goes only when the list is
        // empty.
        if (ZiSetData_GetCount(attributeSet) == 0) p->mask &= ~kVgXAttributeMaskCustomAttribute;
    } else if (p->mask & iBit(type)) {
        // Fetched before the bit is cleared and the block freed, since iHeldShader relies on both.
        TVgObject shader = type == kVgAttributeTypeSurfaceShader ? iHeldShader(p) : NULL;
        p->mask &= ~iBit(type);
        // The block is freed with its last built-in value. While another remains, block and
        // maxType keep their size, even when the highest type was the one cleared.
        if ((p->mask & kBuiltInMask) == 0) {
            ZiMemory_Free(p->data);
            p->data = NULL;
            p->maxType = 0;
        }
        // Released last, when neither mask nor block refers to the shader any more.
        if (shader) ZiObject_Dispose(shader);
    }
    ZiAttributeSet_MarkEdited(attributeSet);
    return kVgSuccess;
}

TVgStatus ZiAttributeSet_Empty(TVgObject attributeSet) {
    TVgAttributeSetPrivate *p = iPrivate(attributeSet);
    if (p == NULL) return kVgFailure;
    // The pointer is saved first because the next lines destroy both the slot and the mask bit
    // that lead to it.
    TVgObject shader = iHeldShader(p);
    ZiMemory_Free(p->data);
    p->data = NULL;
    p->mask = kVgXAttributeMaskNone;
    p->maxType = 0;
    TVgStatus status = ZiSetData_Empty(attributeSet);
    if (shader) ZiObject_Dispose(shader);
    if (status == kVgSuccess) ZiAttributeSet_MarkEdited(attributeSet);
    return status;
}

// For a built-in type the result points into the set's own block. It goes stale when an add
// enlarges the block or when the block is freed, and writing through it does not mark the set
// edited.
void *ZiAttributeSet_GetPointer(TVgObject attributeSet, TVgAttributeType type) {
    if (attributeSet == NULL) {
        ZmError_Post(kVgErrorInvalidObject, "ZiAttributeSet_GetPointer: NULL attributeSet");
        return NULL;
    }
    if (type == kVgAttributeTypeNone) {
        ZmError_Post(kVgErrorAttributeTypeNone, "ZiAttributeSet_GetPointer: Can't get type 'None'");
        return NULL;
    }
    type = ZiAttributeType_GetServedType(type);
    TVgAttributeSetPrivate *p = iPrivate(attributeSet);
    if (p == NULL) return NULL;
    if (!ZiAttributeType_IsBuiltIn(type)) return ZiSetData_GetPointer(attributeSet, type);
    return (p->mask & iBit(type)) ? p->data + ZgAttributeLookupTable[type].offset : NULL;
}

// Start with no type and pass each result back in; failure ends the walk. A set with built-in
// types 3 and 7 and custom attributes gives 3, then 7, then the custom types.
TVgStatus ZiAttributeSet_GetNextAttributeType(TVgObject attributeSet, TVgAttributeType *type) {
    TVgAttributeSetPrivate *p = iPrivate(attributeSet);
    if (p == NULL || !ZmAssert(type != NULL)) return kVgFailure;
    // A custom type as input means the built-in part is already finished, so the walk goes on in
    // the element list.
    bool custom = *type != kVgAttributeTypeNone && !ZiAttributeType_IsBuiltIn(*type);
    if (!custom && !(*type == kVgAttributeTypeNone && p->mask == kVgXAttributeMaskCustomAttribute)) {
        /* The built-in types above the given one first. */
        TVgXAttributeMask above = p->mask & kBuiltInMask & (*type >= 31 ? 0u : ~0u << *type);
        // When nothing is left above the given type, the type is reset to none, so that the
        // element list is entered at its start instead of being searched for a built-in type.
        TVgAttributeType next = ZiAttributeMask_GetLowestType(above);
        if (next != kVgAttributeTypeNone) {
            *type = next;
            return kVgSuccess;
        }
        *type = kVgAttributeTypeNone;
    }
    /* Then the custom types in element-list order. */
    TVgStatus status = ZiSetData_GetNextType(attributeSet, type);
    while (status == kVgSuccess && ZiAttributeType_IsBuiltIn(*type)) status = ZiSetData_GetNextType(attributeSet, type);
    return status;
}

// An object that is not an attribute set gives the empty mask, the same answer as a set without
// attributes.
TVgXAttributeMask ZiAttributeSet_GetMask(TVgObject attributeSet) {
    TVgAttributeSetPrivate *p = iPrivate(attributeSet);
    return p ? p->mask : (TVgXAttributeMask)kVgXAttributeMaskNone;
}

/* Mask indices ----------------------------------------------------------------- */

/* Sibling indexes are dense among one parent's subclasses only, so two
 * attribute classes below different parents can hold the same one. An
 * attribute class is tracked as its kind, the class directly below
 * Attribute that it is or descends from, and only the kinds hold an entry
 * in the tables kept by mask index. */
TVgXObjectClass ZiAttributeClass_GetKind(TVgXObjectClass objectClass) {
    return ZiObjectClass_GetLevel(objectClass, kAttributeKindDepth);
}

// Built-in types 1 to 11 give 0 to 10, and a class below one of them shares its index if its own
// inherit flag is set. Other inheritable classes start at 32, past the mask's bits: a kind with
// sibling index 12 gives 44, and so do the inheritable classes below it.
int32_t ZiAttributeClass_GetMaskIndex(TVgXObjectClass objectClass) {
    TVgElementType type = ZiElementClass_GetType(objectClass);
    if (ZiAttributeType_IsBuiltIn(type)) return type - 1;
    TVgAttributeClassPrivate *a = ZiAttributeClass_GetPrivate(objectClass);
    if (a == NULL || !a->inherit) return -1;
    TVgXObjectClass kind = ZiAttributeClass_GetKind(objectClass);
    if (kind == NULL) return -1; /* Attribute itself */
    TVgElementType kindType = ZiElementClass_GetType(kind);
    if (ZiAttributeType_IsBuiltIn(kindType)) return kindType - 1;
    TVgAttributeClassPrivate *k = ZiAttributeClass_GetPrivate(kind);
    // The kind must be inheritable too; a class whose own flag is set but whose kind's is not gets
    // -1.
    return k && k->inherit && kind->siblingIndex >= 0 ? 32 + kind->siblingIndex : -1;
}

uint32_t ZiAttributeSet_GetAttributeClassCount(void) {
    return ZgAttributeIndexTable ? ZiMethodTable_GetCount(ZgAttributeIndexTable) : 0;
}

// A class below a kind shares the kind's index, so it is accepted without an entry; adding it
// would collide with the kind's. Untracked classes also count as success.
TVgStatus ZiAttributeSet_AttributeClassAdded(TVgXObjectClass, TVgXObjectClass attributeClass) {
    int32_t index = ZiAttributeClass_GetMaskIndex(attributeClass);
    if (index < 0 || ZiAttributeClass_GetKind(attributeClass) != attributeClass) return kVgSuccess;
    if (!ZmAssert(ZgAttributeIndexTable != NULL)) return kVgFailure;
    ZmAssert(ZiMethodTable_Get(ZgAttributeIndexTable, index) == NULL);
    // The table holds method pointers, so the class pointer is carried as a value of that type and
    // must not be called.
    return ZiMethodTable_Add(ZgAttributeIndexTable, index, VgXMethod_FromValue((uintptr_t)attributeClass));
}

// The index is worked out again from the class, so this has to run while the class still has its
// type, private data and sibling index.
void ZiAttributeSet_AttributeClassRemoved(TVgXObjectClass, TVgXObjectClass attributeClass) {
    int32_t index = ZiAttributeClass_GetMaskIndex(attributeClass);
    if (index < 0 || ZgAttributeIndexTable == NULL || ZiAttributeClass_GetKind(attributeClass) != attributeClass)
        return;
    ZmAssert(ZiMethodTable_Get(ZgAttributeIndexTable, index) != NULL);
    ZiMethodTable_Remove(ZgAttributeIndexTable, index);
}

/* Object methods ----------------------------------------------------------------- */

TVgStatus ZiAttributeSet_NewData(TVgObject, void *privateData, const void *) {
    // No block is allocated until the first built-in value is added, so a set with custom
    // attributes alone has none.
    TVgAttributeSetPrivate *p = (TVgAttributeSetPrivate *)privateData;
    p->mask = kVgXAttributeMaskNone;
    p->maxType = 0;
    p->data = NULL;
    return kVgSuccess;
}

void ZiAttributeSet_DeleteData(TVgObject, void *privateData) {
    TVgAttributeSetPrivate *p = (TVgAttributeSetPrivate *)privateData;
    if (p == NULL) return;
    // Has to precede the free and the reset of the mask, or the shader reference could no longer
    // be found and would leak.
    TVgObject shader = iHeldShader(p);
    ZiMemory_Free(p->data);
    p->data = NULL;
    p->mask = kVgXAttributeMaskNone;
    p->maxType = 0;
    if (shader) ZiObject_Dispose(shader);
}

TVgStatus ZiAttributeSet_DuplicateData(TVgObject, const void *fromPrivate, TVgObject, void *toPrivate) {
    const TVgAttributeSetPrivate *from = (const TVgAttributeSetPrivate *)fromPrivate;
    TVgAttributeSetPrivate *to = (TVgAttributeSetPrivate *)toPrivate;
    // The fields are emptied first so that a failed allocation leaves private data that
    // ZiAttributeSet_DeleteData can handle.
    to->mask = kVgXAttributeMaskNone;
    to->maxType = 0;
    to->data = NULL;
    if (from->data) {
        // The whole block is copied, including slots that were never written; the mask copied
        // below keeps those marked as absent.
        uint32_t size = iBlockSize(from->maxType);
        to->data = (unsigned char *)ZiMemory_Allocate(size);
        if (to->data == NULL) return kVgFailure;
        memcpy(to->data, from->data, size);
    }
    to->mask = from->mask;
    to->maxType = from->maxType;
    /* The duplicate holds a reference of its own to the shader. */
    TVgObject shader = iHeldShader(to);
    // The byte copy duplicated the pointer without counting it. Without this call both sets would
    // dispose of the same single reference.
    if (shader) ZiShared_GetReference(shader);
    return kVgSuccess;
}

void ZiAttributeSet_UnregisterClass(TVgXObjectClass objectClass, void *) {
    // Ignores calls for another class, and those after a failed registration, when the global is
    // NULL.
    if (objectClass != ZgAttributeSetClass) return;
    // The default set goes first, while the class global is still set. Its own global is cleared
    // before the disposal, so it does not point to a set being destroyed.
    if (gDefaultAttributeSet) {
        TVgObject set = gDefaultAttributeSet;
        gDefaultAttributeSet = NULL;
        ZiObject_Dispose(set);
    }
    if (ZgAttributeIndexTable) ZiMethodTable_Delete(ZgAttributeIndexTable);
    ZgAttributeIndexTable = NULL;
    ZgAttributeSetClass = NULL;
}

TVgStatus ZiAttributeSet_AttachSurfaceShader(TVgObject shader, TVgObject preceding) {
    if (!ZiElementIO_IsSurfaceShader(shader) || !ZiAttributeSet_IsAttributeSet(preceding)) {
        ZmWarning_Post(kVgWarningReadFailed, "attaching an surface shader to an attributeSet.");
        return kVgFailure;
    }
    // The address is passed because ZiAttributeSet_Add expects a pointer to the object pointer.
    // The set takes its own reference, so the caller's is not used up.
    return ZiAttributeSet_Add(preceding, kVgAttributeTypeSurfaceShader, &shader);
}

// NULL means that this class supplies no method of that type. A new method takes effect only when
// it is listed here.
TVgXFunctionPointer ZiAttributeSet_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)ZiAttributeSet_NewData;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)ZiAttributeSet_DeleteData;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)ZiAttributeSet_DuplicateData;
        // A plain value in the form of a function pointer, as is the state size below; neither may
        // be called.
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeObjectClassUnregister: return (TVgXFunctionPointer)ZiAttributeSet_UnregisterClass;
        case kVgXMethodTypeSetAdd: return (TVgXFunctionPointer)ZiAttributeSet_Add;
        case kVgXMethodTypeSetGet: return (TVgXFunctionPointer)ZiAttributeSet_Get;
        case kVgXMethodTypeSetContains: return (TVgXFunctionPointer)ZiAttributeSet_Contains;
        case kVgXMethodTypeSetClear: return (TVgXFunctionPointer)ZiAttributeSet_Clear;
        case kVgXMethodTypeSetEmpty: return (TVgXFunctionPointer)ZiAttributeSet_Empty;
        case kVgXMethodTypeSetGetPointer: return (TVgXFunctionPointer)ZiAttributeSet_GetPointer;
        case kVgXMethodTypeSetGetNextType: return (TVgXFunctionPointer)ZiAttributeSet_GetNextAttributeType;
        case kFileReadCode:
        case kFileTraverseCode: return ZiAttributeSetIO_MetaHandler(methodType);
        case kVgXMethodTypeObjectSubmit: return (TVgXFunctionPointer)ZiAttributeSet_Submit;
        case kVgXMethodTypeShapeStateSize: return VgXMethod_FromValue(sizeof(TVgAttributeSetState));
        case kVgXMethodTypeShapeStateInit: return (TVgXFunctionPointer)ZiAttributeSet_StateInit;
        case kVgXMethodTypeShapeStatePush: return (TVgXFunctionPointer)ZiAttributeSet_StatePush;
        case kVgXMethodTypeShapeStateSet: return (TVgXFunctionPointer)ZiAttributeSet_StateSet;
        case kVgXMethodTypeShapeStateGet: return (TVgXFunctionPointer)ZiAttributeSet_StateGet;
        case kVgXMethodTypeShapeStateUpdate: return (TVgXFunctionPointer)ZiAttributeSet_StateUpdate;
        case kVgXMethodTypeShapeStateDelete: return (TVgXFunctionPointer)ZiAttributeSet_StateDelete;
        default: return NULL;
    }
}

/* Registration ----------------------------------------------------------------- */

TVgStatus ZiAttributeSet_RegisterClass(void) {
    ZgAttributeSetLatestEditIndex = 0;
    // Needed before any attribute is added: while the sizes are zero, built-in types would be sent
    // to the element list.
    iLookup_Compute();
    // Created before the class update methods are installed, because
    // ZiAttributeSet_AttributeClassAdded stores into this table. If it fails there is nothing to
    // undo yet, hence the plain return.
    ZgAttributeIndexTable = ZiMethodTable_New();
    if (ZgAttributeIndexTable == NULL) return kVgFailure;
    ZgAttributeSetClass =
        ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeSet, kVgSetTypeAttribute, "AttributeSet",
                                              ZiAttributeSet_MetaHandler, NULL, 0, sizeof(TVgAttributeSetPrivate));
    if (ZgAttributeSetClass == NULL) return iRegistration_Fail();
    if (ZiObjectHierarchy_AddClassUpdateMethods(ZgAttributeSetClass, kVgElementTypeAttribute,
                                                ZiAttributeSet_AttributeClassAdded,
                                                ZiAttributeSet_AttributeClassRemoved) != kVgSuccess)
        return iRegistration_Fail();
    /* A shader read after the set becomes its surface shader; a class
     * without file methods takes no attach method. */
    if (ZiIO_ClassHasFileMethods(ZgAttributeSetClass) &&
        ZiIO_AddAttachMethod(ZgAttributeSetClass, kSurfaceShaderAttachType, ZiAttributeSet_AttachSurfaceShader) !=
            kVgSuccess)
        return iRegistration_Fail();
    // Comes last because creating and filling the set uses both the registered class and the
    // lookup table.
    if (iDefaultSet_Create() != kVgSuccess) return iRegistration_Fail();
    return kVgSuccess;
}

}  // extern "C"
