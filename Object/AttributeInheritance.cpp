/*
 * How attributes flow down a scene: the attribute set derived from a parent
 * and a child set (the child's attributes win, the parent's fill in), the
 * copy that the view makes of a set in force, the same two operations on the
 * custom attributes of element lists, and the blend of two vertices' sets
 * for a vertex inserted between them.
 */
#include "Object/AttributeSet.h"

#include "Object/Attribute.h"
#include "Object/SharedObject.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <stddef.h>
#include <string.h>

namespace {

/* Types 1 to 11 are built in; interpolation covers 1 to 10. */
constexpr TVgXAttributeMask kBuiltInMask = (1u << (kVgAttributeTypeNumTypes - 1)) - 1u;
constexpr TVgAttributeType kLastInterpolatedType = kVgAttributeTypeHighlightState;

TVgXAttributeMask iBit(TVgAttributeType type) { return 1u << (type - 1); }

TVgAttributeSetPrivate *iPrivate(TVgObject set) {
    TVgAttributeSetPrivate *p = ZiAttributeSet_GetPrivate(set);
    ZmAssert(p != NULL);
    return p;
}

void *iValue(TVgAttributeSetPrivate *p, TVgAttributeType type) { return p->data + ZgAttributeLookupTable[type].offset; }

/* The shader a set holds counts one reference of the set's own. */
TVgObject iHeldShader(const TVgAttributeSetPrivate *p) {
    if ((p->mask & iBit(kVgAttributeTypeSurfaceShader)) == 0 || p->data == NULL) return NULL;
    TVgObject shader;
    memcpy(&shader, p->data + ZgAttributeLookupTable[kVgAttributeTypeSurfaceShader].offset, sizeof shader);
    return shader;
}

/* Copies one built-in value into the result; a shader moves with a
 * reference of the result's own, the one it held before being released. */
void iCopyValue(TVgAttributeSetPrivate *from, TVgAttributeSetPrivate *to, TVgAttributeType type) {
    TVgObject released = type == kVgAttributeTypeSurfaceShader ? iHeldShader(to) : NULL;
    memcpy(iValue(to, type), iValue(from, type), ZgAttributeLookupTable[type].size);
    to->mask |= iBit(type);
    if (type == kVgAttributeTypeSurfaceShader) {
        TVgObject shader = iHeldShader(to);
        if (shader) ZiShared_GetReference(shader);
    }
    if (released) ZiObject_Dispose(released);
}

/* Sets a mask index in a changed field, within the words the field has. */
void iChanged_Set(TVgBitField *changed, int32_t index) {
    if (changed && index >= 0 && (uint32_t)(index >> 5) < changed->maxMaskIndex)
        ZiBitField_Set(changed, (uint32_t)index);
}

TVgSetData *iList(TVgObject set) {
    TVgSetPrivate *p = ZiSet_GetPrivate(set);
    return p && p->setData && p->setData->nElements > 0 ? p->setData : NULL;
}

/* A custom attribute that passes from parent to child sets. */
bool iIsInheritable(TVgObject element) {
    TVgXObjectClass c = element->header.objectClass;
    TVgAttributeClassPrivate *a = ZiAttributeClass_GetPrivate(c);
    return a && a->inherit && !ZiAttributeType_IsBuiltIn(ZiElementClass_GetType(c));
}

/* Replaces a set's element list by a block built completely beforehand
 * (NULL for none). */
void iList_Install(TVgObject set, TVgSetData *block) {
    ZiSetData_Empty(set);
    ZiSet_GetPrivate(set)->setData = block;
}

/* One element chosen for a merged list, and whether the child gave it. */
struct TCarried {
    TVgObject element;
    bool fromChild;
};

/* Builds the list of the chosen elements' inherited copies, marking those
 * the child gave; all or nothing. */
TVgStatus iList_Build(const TCarried *carried, uint32_t n, TVgObject result, TVgBitField *changed) {
    if (n == 0) {
        iList_Install(result, NULL);
        return kVgSuccess;
    }
    TVgSetData *block =
        (TVgSetData *)ZiMemory_Allocate((uint32_t)(offsetof(TVgSetData, elements) + (size_t)n * sizeof(TVgObject)));
    if (block == NULL) return kVgFailure;
    for (uint32_t i = 0; i < n; ++i) {
        block->elements[i] = ZiAttribute_CopyInherit(carried[i].element);
        if (block->elements[i] == NULL) {
            while (i-- > 0) ZiObject_Dispose(block->elements[i]);
            ZiMemory_Free(block);
            return kVgFailure;
        }
    }
    block->nElements = n;
    for (uint32_t i = 0; i < n; ++i)
        if (carried[i].fromChild)
            iChanged_Set(changed, ZiAttributeClass_GetMaskIndex(carried[i].element->header.objectClass));
    iList_Install(result, block);
    return kVgSuccess;
}

/* Walks a list, or two lists merged in ascending element type (the child's
 * element deciding a type both hold), and hands each element that is carried
 * over to the visitor. */
template <typename Visit>
void iMerge_Walk(const TVgSetData *parent, const TVgSetData *child, Visit visit) {
    uint32_t np = parent ? parent->nElements : 0, nc = child ? child->nElements : 0, ip = 0, ic = 0;
    while (ip < np || ic < nc) {
        TVgObject taken;
        bool fromChild;
        int order = ip == np   ? -1
                    : ic == nc ? 1
                               : ZiElementType_Compare(ZiElement_GetType(child->elements[ic]),
                                                       ZiElement_GetType(parent->elements[ip]));
        if (order <= 0) {
            taken = child->elements[ic++];
            fromChild = true;
            if (order == 0) ++ip;
        } else {
            taken = parent->elements[ip++];
            fromChild = false;
        }
        if (iIsInheritable(taken)) visit(taken, fromChild);
    }
}

TVgStatus iMerge(const TVgSetData *parent, const TVgSetData *child, TVgObject result, TVgBitField *changed) {
    uint32_t n = 0;
    iMerge_Walk(parent, child, [&](TVgObject, bool) { ++n; });
    TCarried *carried = NULL;
    if (n > 0) {
        carried = (TCarried *)ZiMemory_Allocate(n * (uint32_t)sizeof(TCarried));
        if (carried == NULL) return kVgFailure;
    }
    uint32_t i = 0;
    iMerge_Walk(parent, child, [&](TVgObject element, bool fromChild) { carried[i++] = {element, fromChild}; });
    TVgStatus status = iList_Build(carried, n, result, changed);
    ZiMemory_Free(carried);
    return status;
}

/* Bit 31 says whether the element list holds custom attributes. */
void iMask_SetCustom(TVgObject set, TVgAttributeSetPrivate *p) {
    if (ZiSetData_GetCount(set) > 0)
        p->mask |= kVgXAttributeMaskCustomAttribute;
    else
        p->mask &= ~kVgXAttributeMaskCustomAttribute;
}

/* a + (b - a) t for every 4-byte component of a value, in double. */
void iLerp(const void *a, const void *b, float t, void *out, uint32_t size) {
    for (uint32_t offset = 0; offset + sizeof(float) <= size; offset += sizeof(float)) {
        float x, y;
        memcpy(&x, (const unsigned char *)a + offset, sizeof x);
        memcpy(&y, (const unsigned char *)b + offset, sizeof y);
        const float z = (float)((double)x + ((double)y - (double)x) * (double)t);
        memcpy((unsigned char *)out + offset, &z, sizeof z);
    }
}

bool iHolds(const TVgAttributeSetPrivate *p, TVgAttributeType type) { return (p->mask & iBit(type)) != 0; }

/* Grows a value block to hold the type; never shrinks it. */
TVgStatus iBlock_Cover(TVgAttributeSetPrivate *p, int32_t type) {
    if (type <= p->maxType) return kVgSuccess;
    return ZiAttributeSet_ResizeValueBlock(p, type);
}

TVgObject iNewFromPair(TVgObject x, TVgObject y, float t) {
    TVgObject set = ZiAttributeSet_New();
    if (set && ZiAttributeSet_InterpolatePair(x, y, t, set) != kVgSuccess) {
        ZiObject_Dispose(set);
        return NULL;
    }
    return set;
}

}  // namespace

extern "C" {

/* Custom attributes of element lists ------------------------------------------------- */

TVgBoolean ZiSet_HasInheritableAttribute(TVgObject set) {
    const TVgSetData *list = iList(set);
    for (uint32_t i = 0; list && i < list->nElements; ++i)
        if (iIsInheritable(list->elements[i])) return kVgTrue;
    return kVgFalse;
}

TVgStatus ZiSet_CopyInheritable(TVgObject source, TVgObject destination, TVgBitField *changed) {
    return iMerge(NULL, iList(source), destination, changed);
}

TVgStatus ZiSet_Inherit(TVgObject parent, TVgObject child, TVgObject result, TVgBitField *changed) {
    if (parent == NULL) {
        if (child) return ZiSet_CopyInheritable(child, result, changed);
        iList_Install(result, NULL);
        return kVgSuccess;
    }
    if (child == NULL) return ZiSet_CopyInheritable(parent, result, NULL);
    const TVgSetData *p = iList(parent), *c = iList(child);
    if (p == NULL) {
        if (result == child) return kVgSuccess;
        if (c == NULL) {
            iList_Install(result, NULL);
            return kVgSuccess;
        }
        return ZiSet_CopyInheritable(child, result, changed);
    }
    if (c == NULL || child == parent) {
        if (result == parent) return kVgSuccess;
        return ZiSet_CopyInheritable(parent, result, NULL);
    }
    return iMerge(p, c, result, changed);
}

/* Attribute sets -------------------------------------------------------------------- */

TVgStatus ZiAttributeSet_Copy(TVgObject source, TVgObject destination, TVgBitField *changed) {
    TVgAttributeSetPrivate *from = iPrivate(source), *to = iPrivate(destination);
    if (from == NULL || to == NULL) return kVgFailure;
    if (ZiSet_CopyInheritable(source, destination, changed) != kVgSuccess) return kVgFailure;
    if (source != destination) {
        unsigned char *block = NULL;
        if (from->data) {
            uint32_t size = ZgAttributeLookupTable[from->maxType + 1].offset;
            block = (unsigned char *)ZiMemory_Allocate(size);
            if (block == NULL) return kVgFailure;
            memcpy(block, from->data, size);
        }
        TVgObject released = iHeldShader(to);
        ZiMemory_Free(to->data);
        to->data = block;
        to->mask = from->mask;
        to->maxType = from->maxType;
        TVgObject shader = iHeldShader(to);
        if (shader) ZiShared_GetReference(shader);
        if (released) ZiObject_Dispose(released);
    }
    iMask_SetCustom(destination, to);
    if (changed) changed->masks[0] |= to->mask;
    return kVgSuccess;
}

/* An application's result is edited like by any setter; the sets the view
 * keeps in force are not, so that caches keyed on the latest edited
 * attribute set survive a frame. */
TVgStatus ZiAttributeSet_Inherit(TVgObject parent, TVgObject child, TVgObject result) {
    TVgStatus status = ZiAttributeSet_InheritMarked(parent, child, result, NULL);
    if (status == kVgSuccess) ZiAttributeSet_MarkEdited(result);
    return status;
}

TVgStatus ZiAttributeSet_InheritMarked(TVgObject parent, TVgObject child, TVgObject result, TVgBitField *changed) {
    if (parent == NULL) {
        if (child) return ZiAttributeSet_Copy(child, result, changed);
        return ZiAttributeSet_Empty(result);
    }
    if (child == NULL) return ZiAttributeSet_Copy(parent, result, NULL);
    if (child == parent) return result == parent ? (TVgStatus)kVgSuccess : ZiAttributeSet_Copy(parent, result, NULL);

    TVgAttributeSetPrivate *p = iPrivate(parent), *c = iPrivate(child), *r = iPrivate(result);
    if (p == NULL || c == NULL || r == NULL) return kVgFailure;
    if (ZiSet_Inherit(parent, child, result, changed) != kVgSuccess) return kVgFailure;
    if (iBlock_Cover(r, p->maxType > c->maxType ? p->maxType : c->maxType) != kVgSuccess) return kVgFailure;
    const TVgXAttributeMask parentOnly = p->mask & ~c->mask & kBuiltInMask, fromChild = c->mask & kBuiltInMask;
    for (TVgAttributeType t = 1; t < kVgAttributeTypeNumTypes; ++t) {
        if (result != parent && (parentOnly & iBit(t))) iCopyValue(p, r, t);
        if (result != child && (fromChild & iBit(t))) iCopyValue(c, r, t);
    }
    /* or-ed, not stored: changes the state already carried stay marked */
    if (changed && result != child) changed->masks[0] |= fromChild;
    iMask_SetCustom(result, r);
    return kVgSuccess;
}

TVgStatus ZiAttributeSet_InterpolatePair(TVgObject x, TVgObject y, float t, TVgObject result) {
    TVgAttributeSetPrivate *a = iPrivate(x), *b = iPrivate(y), *r = iPrivate(result);
    if (a == NULL || b == NULL || r == NULL) return kVgFailure;
    if (iBlock_Cover(r, a->maxType > b->maxType ? a->maxType : b->maxType) != kVgSuccess) return kVgFailure;
    TVgObject released = iHeldShader(r);
    r->mask = kVgXAttributeMaskNone;
    if (released) ZiObject_Dispose(released);
    for (TVgAttributeType type = 1; type <= kLastInterpolatedType; ++type) {
        if (!iHolds(a, type) || !iHolds(b, type)) continue;
        iLerp(iValue(a, type), iValue(b, type), t, iValue(r, type), ZgAttributeLookupTable[type].size);
        r->mask |= iBit(type);
    }
    return kVgSuccess;
}

TVgObject ZiAttributeSet_Interpolate(TVgObject base, TVgObject set0, TVgObject set1, float t) {
    if (base == NULL) return set0 && set1 ? iNewFromPair(set0, set1, t) : NULL;
    if (set0 == NULL && set1 == NULL) return NULL;
    if (set1 == NULL) return iNewFromPair(set0, base, t);
    if (set0 == NULL) return iNewFromPair(base, set1, t);

    TVgAttributeSetPrivate *s0 = iPrivate(set0), *s1 = iPrivate(set1), *sb = iPrivate(base);
    if (s0 == NULL || s1 == NULL || sb == NULL) return NULL;
    const TVgXAttributeMask interpolated = (iBit(kLastInterpolatedType) << 1) - 1u;
    if (((s0->mask & s1->mask) | (s0->mask & sb->mask) | (s1->mask & sb->mask)) & interpolated) {
        TVgObject set = ZiAttributeSet_New();
        TVgAttributeSetPrivate *r = set ? iPrivate(set) : NULL;
        int32_t maxType = s0->maxType > s1->maxType ? s0->maxType : s1->maxType;
        if (sb->maxType > maxType) maxType = sb->maxType;
        if (r == NULL || iBlock_Cover(r, maxType) != kVgSuccess) {
            if (set) ZiObject_Dispose(set);
            return NULL;
        }
        for (TVgAttributeType type = 1; type <= kLastInterpolatedType; ++type) {
            const uint32_t size = ZgAttributeLookupTable[type].size;
            const bool in0 = iHolds(s0, type), in1 = iHolds(s1, type), inBase = iHolds(sb, type);
            if (in0 && in1)
                iLerp(iValue(s0, type), iValue(s1, type), t, iValue(r, type), size);
            else if (in0 && inBase)
                iLerp(iValue(s0, type), iValue(sb, type), t, iValue(r, type), size);
            else if (in1 && inBase)
                iLerp(iValue(sb, type), iValue(s1, type), t, iValue(r, type), size);
            else
                continue;
            r->mask |= iBit(type);
        }
        return set;
    }
    return NULL;
}

}  // extern "C"
