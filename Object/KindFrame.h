/*
 * The frame the kinds of the families other than the geometries (cameras,
 * lights, textures) are made through; the geometries have theirs in
 * Object/Shape/Geometry/GeometryKind.h. A kind says once, in a TVgKind
 * (or a family's struct derived from it), what it is: its class global,
 * the type of the family's base it is registered under, its own type and
 * name, the size of its instance data, and how its slice is checked,
 * filled, duplicated, let go of and read. TVgKindFrame<kind> answers from
 * that the kind's 'newo', 'dupl', 'dlte' and 'peek', then the family's
 * methods, registers the class and makes the kind's own objects, so that
 * each is written (and mended) in one place:
 *
 *     TVgXObjectClass gFooClass;
 *     const TVgKind kFoo = {&gFooClass, kVgSharedTypeBar, kVgBarTypeFoo, "Foo", sizeof(TVgFooData),
 *                           iCheck, iFill, NULL, NULL, iPeek, iMethods};
 *     TVgStatus ZiFoo_RegisterClass(void) { return TVgKindFrame<kFoo>::Register(); }
 *     TVgObject ZiFoo_New(const TVgFooData *data) { return TVgKindFrame<kFoo>::NewObject(data); }
 */
#ifndef ZI_KIND_FRAME_H
#define ZI_KIND_FRAME_H

#include "Object/ObjectHierarchy.h"

struct TVgKind {
    TVgXObjectClass *objectClass; /* the kind's class global */
    TVgObjectType familyType; /* the type of the family's base, which the class is registered under */
    TVgObjectType type;
    const char *name;
    uint32_t instanceSize; /* the kind's instance data */
    /* What 'newo' refuses of its creation parameter, posted; the kind's own
     * New, whose callers have checked its record or read it from a file,
     * does not ask. NULL: nothing. */
    TVgBoolean (*check)(const TVgKind &kind, const void *parameter);
    /* Fills a new object's slice of the kind from a checked parameter. */
    TVgStatus (*fill)(const TVgKind &kind, TVgObject object, void *slice, const void *parameter);
    /* Fills a duplicate's slice from its source's; NULL: the bytes copied. */
    TVgStatus (*duplicate)(const TVgKind &kind, TVgObject copy, const void *fromSlice, void *toSlice);
    /* 'dlte': lets go of what the slice holds; NULL: no 'dlte'. */
    void (*release)(void *slice);
    /* 'peek': the public record the object holds; NULL: no 'peek'. */
    const void *(*peek)(const TVgKind &kind, TVgObject object);
    /* The family's methods of the kind (its scene-file methods and the like),
     * asked after the frame's; NULL: none. */
    TVgXFunctionPointer (*methods)(const TVgKind &kind, TVgXMethodType methodType);
};

/* Registers the class under the family's base into its global, with the
 * metahandler given and the kind's instance size; the global is NULL on
 * failure. */
TVgStatus ZiKind_Register(const TVgKind &kind, TVgXMetaHandler metaHandler);
/* A new object of the kind, its slice filled by the method given (the
 * levels above it by their 'newo'); NULL when a level refuses. */
TVgObject ZiKind_NewObject(const TVgKind &kind, TVgXObjectNewMethod fill, const void *parameter);
/* The kind's slice of an object of the kind or below it, NULL for any
 * other object and while the class is not registered. */
void *ZiKind_GetPrivate(const TVgKind &kind, TVgObject object);
/* 'newo': the parameter checked, then the slice filled. */
TVgStatus ZiKind_New(const TVgKind &kind, TVgObject object, void *slice, const void *parameter);
/* 'dupl': the duplicate's slice filled from its source's. */
TVgStatus ZiKind_Duplicate(const TVgKind &kind, TVgObject copy, const void *fromSlice, void *toSlice);
/* The answer of a kind's metahandler: the frame's method (shared), else
 * the family's. */
TVgXFunctionPointer ZiKind_Method(const TVgKind &kind, TVgXMethodType methodType, TVgXFunctionPointer shared);

/* The methods and functions of one kind. */
template <const auto &kind>
struct TVgKindFrame {
    static TVgStatus New(TVgObject object, void *slice, const void *parameter) {
        return ZiKind_New(kind, object, slice, parameter);
    }
    static TVgStatus Fill(TVgObject object, void *slice, const void *parameter) {
        return kind.fill(kind, object, slice, parameter);
    }
    static TVgStatus Duplicate(TVgObject, const void *fromSlice, TVgObject copy, void *toSlice) {
        return ZiKind_Duplicate(kind, copy, fromSlice, toSlice);
    }
    static void Delete(TVgObject, void *slice) { kind.release(slice); }
    static const void *Peek(TVgObject object) { return kind.peek(kind, object); }
    static TVgXFunctionPointer Shared(TVgXMethodType methodType) {
        switch (methodType) {
            case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)New;
            case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)Duplicate;
            case kVgXMethodTypeObjectDelete: return kind.release ? (TVgXFunctionPointer)Delete : NULL;
            case kVgXMethodTypeObjectPeek: return kind.peek ? (TVgXFunctionPointer)Peek : NULL;
            default: return NULL;
        }
    }
    static TVgXFunctionPointer MetaHandler(TVgXMethodType methodType) {
        return ZiKind_Method(kind, methodType, Shared(methodType));
    }
    static TVgStatus Register() { return ZiKind_Register(kind, MetaHandler); }
    /* The kind's own New: the slice filled from the parameter unchecked. */
    static TVgObject NewObject(const void *parameter) { return ZiKind_NewObject(kind, Fill, parameter); }
};

#endif
