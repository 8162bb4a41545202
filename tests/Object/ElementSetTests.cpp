/*
 * Elements, sets and shapes: element classes and their registry, the element
 * list against a std::map model, the reference-holding elements, a shape's
 * own set and shape parts, driven through the exports of the core library's
 * static twin and its internals.
 */
#include "Object/Element.h"
#include "Object/Set.h"
#include "Object/Shape/Shape.h"
#include "Object/Shape/ShapePart.h"
#include "Object/SharedObject.h"
#include "System/Memory.h"
#include "System/Stub.h"
#include "System/System.h"
#include "VG3D.h"

#include "MethodCast.h"
#include "LibraryTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Reads the count through the library's internals. The tests compare it with exact numbers: a new
// object has 1, its creator's, and each holder that keeps the object adds 1.
uint32_t Refs(TVgObject object) { return ZiShared_GetReferenceCount(object); }

class ElementSetTest : public LibraryTest {
protected:
    // The caller owns the one reference returned and must dispose it.
    TVgObject NewShape() { return ZmObject_New(ZgShapeClass, NULL); }
    /* An element class holding an int32, registered by type. */
    TVgXObjectClass IntClass(TVgElementType type, const char *name) {
        // Passing NULL for the methods registers a class without add, replace or delete methods,
        // so its elements are plain 4-byte values. The tests pass a null name as well, which is
        // accepted.
        return VgElementClass_Register(type, name, sizeof(int32_t), NULL);
    }
};

/* Walks a set's element types from 0 until 0 comes back. */
std::vector<TVgElementType> Types(TVgObject set) {
    // The walk feeds the type it got back into the next call, starting from kVgElementTypeNone.
    // The same value, 0, therefore both starts the iteration and ends it.
    std::vector<TVgElementType> types;
    TVgElementType type = kVgElementTypeNone;
    // The guard bounds the walk at 100 calls, so an iteration that cycles ends the loop instead of
    // hanging the test. The largest set built here holds 12 types, well below that bound.
    for (int guard = 0; guard < 100; ++guard) {
        if (VgSet_GetNextElementType(set, &type) != kVgSuccess) {
            ADD_FAILURE() << "iteration failed after " << types.size() << " types";
            break;
        }
        if (type == kVgElementTypeNone) break;
        types.push_back(type);
    }
    return types;
}

// Runs 2000 random steps on a set and on a shape beside a std::map, and compares the whole content
// after each step. A wrong insert or removal then shows at the step that made it, not at the end.
TEST_F(ElementSetTest, SetsAndShapesKeepOneElementPerTypeInSignedOrderLikeAMap) {
    /* Run-time negatives, the ends of the range, built-in numbers of 4-byte
     * attributes, the Edited attribute and 4-character codes. */
    std::vector<TVgElementType> types;
    // The type starts at 0 and is written by the registration, which picks the number itself. The
    // test relies on its being negative, so these types must sort before the built-in ones.
    for (int i = 0; i < 3; ++i) {
        TVgElementType dynamic = 0;
        ASSERT_NE(VgXElementClass_Register(&dynamic, nullptr, sizeof(int32_t), NULL), nullptr);
        ASSERT_LT(dynamic, 0) << "a class registered without a code gets a negative type";
        types.push_back(dynamic);
    }
    // These types need a class before a set can take them. The built-in attribute types added to
    // the list below are already registered by the library. The casts give the braced list one
    // element type, which the loop needs to deduce it.
    for (TVgElementType t : {INT32_MAX, INT32_MAX - 1, INT32_MIN + 1, (TVgElementType)'name', (TVgElementType)'zzzz'})
        ASSERT_NE(IntClass(t, nullptr), nullptr) << "registering element type " << t;
    types.insert(types.end(),
                 {INT32_MAX, INT32_MAX - 1, INT32_MIN + 1, 'name', 'zzzz', kVgAttributeTypeAmbientCoefficient,
                  kVgAttributeTypeSpecularControl, kVgAttributeTypeHighlightState, kVgElementTypeEdited});

    // The fixed seed makes a failing step number repeatable. Each step draws three numbers in
    // order: the type, the value and the operation, of which half are adds, a quarter clears and a
    // quarter reads.
    std::mt19937 random(1234);
    for (TVgObject holder : {VgSet_New(), NewShape()}) {
        ASSERT_NE(holder, nullptr);
        std::map<TVgElementType, int32_t> model;
        for (int step = 0; step < 2000; ++step) {
            TVgElementType type = types[random() % types.size()];
            int32_t value = (int32_t)random();
            switch (random() % 4) {
                case 0:
                case 1:
                    ASSERT_EQ(VgSet_Add(holder, type, &value), kVgSuccess) << "adding type " << type;
                    model[type] = value;
                    break;
                case 2:
                    // Clearing has to succeed whether or not the type is held, so no look at the
                    // model is needed here; the erase likewise does nothing for a missing key.
                    ASSERT_EQ(VgSet_Clear(holder, type), kVgSuccess) << "clearing type " << type;
                    model.erase(type);
                    break;
                default: {
                    // A type that is not held must make the read fail and Contains answer false.
                    // The value is compared only for a held type, since otherwise there is nothing
                    // in the model to compare it with.
                    int32_t got = 0;
                    bool held = model.count(type) != 0;
                    ASSERT_EQ(VgSet_Get(holder, type, &got), held ? kVgSuccess : kVgFailure) << "getting type " << type;
                    ASSERT_EQ(VgSet_Contains(holder, type), held ? kVgTrue : kVgFalse) << "contains " << type;
                    if (held) {
                        ASSERT_EQ(got, model[type]) << "the value of type " << type;
                    }
                }
            }
            // A std::map is walked by ascending signed key, so its keys are the expected order as
            // they stand. With 10, 'name' and a negative type held, the negative one comes first,
            // then 10, then 'name'.
            std::vector<TVgElementType> expected;
            for (const auto &entry : model) expected.push_back(entry.first);
            ASSERT_EQ(Types(holder), expected) << "the element types after step " << step;
            ASSERT_EQ(ZiSetData_GetCount(holder), model.size()) << "one element per type";
        }
        ASSERT_EQ(VgSet_Empty(holder), kVgSuccess);
        // Emptying must release the internal block too, not only set its count to zero. The check
        // reads the private data directly because the exports cannot show the difference.
        EXPECT_EQ(ZiSet_GetPrivate(holder)->setData, nullptr) << "an empty set holds no block";
        EXPECT_TRUE(Types(holder).empty()) << "an empty set iterates nothing";
        VgObject_Dispose(holder);
    }
    // The streamed operands are evaluated only when the expectation fails, that is when the list
    // has an entry, so errors[0] is not touched for an empty list.
    EXPECT_TRUE(log->errors.empty()) << log->errors.size() << " errors posted, first " << log->errors[0].text;
}

// Covers the two ways a start value can be missing from the set: a registered type is a valid
// place to continue from, while an unregistered one fails with a warning.
TEST_F(ElementSetTest, IterationContinuesPastATypeTheSetDoesNotHold) {
    TVgObject set = VgSet_New();
    int32_t v = 1;
    ASSERT_NE(IntClass('name', nullptr), nullptr);
    ASSERT_NE(IntClass(-3, nullptr), nullptr);
    for (TVgElementType t : {(TVgElementType)'name', -3, (TVgElementType)kVgAttributeTypeHighlightState})
        ASSERT_EQ(VgSet_Add(set, t, &v), kVgSuccess);
    // The elements went in as 'name', -3, 10 and must come out sorted. The 10 is
    // kVgAttributeTypeHighlightState.
    EXPECT_EQ(Types(set), (std::vector<TVgElementType>{-3, 10, 'name'}));
    TVgElementType type = kVgAttributeTypeAmbientCoefficient; /* registered, not held */
    ASSERT_EQ(VgSet_GetNextElementType(set, &type), kVgSuccess);
    EXPECT_EQ(type, kVgAttributeTypeHighlightState) << "the next held type after the one given";
    type = 'zzzz'; /* not registered */
    EXPECT_EQ(VgSet_GetNextElementType(set, &type), kVgFailure);
    EXPECT_TRUE(log->HasWarning(kVgWarningUnknownElementType));
    VgObject_Dispose(set);
}

// Adding or clearing type 0 succeeds without effect, while reading a missing type fails. That
// failure is silent, so a caller learns of it from the status alone.
TEST_F(ElementSetTest, TypeZeroAndMissingTypesChangeNothingAndPostNothing) {
    TVgObject set = VgSet_New();
    int32_t v = 7;
    EXPECT_EQ(VgSet_Add(set, kVgElementTypeNone, &v), kVgSuccess);
    EXPECT_EQ(VgSet_Clear(set, kVgElementTypeNone), kVgSuccess);
    EXPECT_EQ(VgSet_Get(set, kVgAttributeTypeHighlightState, &v), kVgFailure) << "a type not held";
    EXPECT_EQ(VgSet_Clear(set, kVgAttributeTypeHighlightState), kVgSuccess) << "clearing a type not held";
    EXPECT_TRUE(log->errors.empty() && log->warnings.empty()) << "nothing is posted for these";
    EXPECT_EQ(ZiSetData_GetCount(set), 0u);
    VgObject_Dispose(set);
}

/* The element base and the attribute base name classes that hold no data:
 * no set, attribute set or shape takes an element of their type, each
 * says so, and what holds the rest still duplicates. */
TEST_F(ElementSetTest, TheElementAndAttributeBaseTypesAreRefusedWhereTheyAreAdded) {
    // Pairs each holder with the export used to add to it, because sets, shapes and attribute sets
    // can be reached both through their own export and through VgSet_Add. The objects are created
    // with the table, and each is disposed at the end of its turn.
    const struct {
        const char *what;
        TVgObject holder;
        TVgStatus (*add)(TVgObject, TVgElementType, const void *);
    } holders[] = {
        {"a set", VgSet_New(), VgSet_Add},
        {"a shape through the set export", NewShape(), VgSet_Add},
        {"a shape", NewShape(), VgShape_AddElement},
        {"an attribute set", VgAttributeSet_New(), VgAttributeSet_Add},
        {"an attribute set through the set export", VgAttributeSet_New(), VgSet_Add},
    };
    const unsigned char data[64] = {};
    const TVgColorRGB green = {0, 1, 0};
    for (const auto &h : holders) {
        ASSERT_NE(h.holder, nullptr) << h.what;
        // One valid element goes in first. It shows that the holder works, and it lets the later
        // checks prove that a refusal leaves the existing content alone.
        ASSERT_EQ(h.add(h.holder, kVgAttributeTypeDiffuseColor, &green), kVgSuccess) << h.what;
        for (TVgElementType base : {(TVgElementType)kVgObjectTypeElement, (TVgElementType)kVgElementTypeAttribute}) {
            // The log is emptied for each base type, so that the post found below belongs to this
            // add and not to an earlier one.
            log->Clear();
            EXPECT_EQ(h.add(h.holder, base, data), kVgFailure) << h.what << ", type " << base;
            EXPECT_TRUE(Posted(log->errors, kVgErrorUnknownElementType, "Unknown element type"))
                << h.what << ", type " << base;
            EXPECT_EQ(VgSet_Contains(h.holder, base), kVgFalse) << h.what << ", type " << base;
        }
        EXPECT_EQ(Types(h.holder), std::vector<TVgElementType>{kVgAttributeTypeDiffuseColor}) << h.what;
        log->Clear();
        // Duplicates after the refusals: a base element that had slipped into the holder would
        // have to be copied here, so the copy must succeed without a post.
        TVgObject copy = VgObject_Duplicate(h.holder);
        EXPECT_NE(copy, nullptr) << h.what;
        EXPECT_TRUE(log->errors.empty() && log->warnings.empty()) << h.what;
        if (copy) VgObject_Dispose(copy);
        VgObject_Dispose(h.holder);
    }
}

// Each query starts with the size at 99. The row for 'nope' expects 99 back, so a failed query
// must leave the output as it was, while type 0 must succeed and write 0.
TEST_F(ElementSetTest, ElementSizesComeFromTheRegistry) {
    struct {
        TVgElementType type;
        TVgStatus status;
        uint32_t size;
    } const cases[] = {{kVgElementTypeNone, kVgSuccess, 0},
                       {kVgAttributeTypeNormal, kVgSuccess, 12},
                       {kVgAttributeTypeSurfaceTangent, kVgSuccess, 24},
                       {kVgElementTypeUnknown, kVgSuccess, sizeof(TVgObject)},
                       {'nope', kVgFailure, 99}};
    for (const auto &c : cases) {
        uint32_t size = 99;
        EXPECT_EQ(VgElementType_GetElementSize(c.type, &size), c.status) << "type " << c.type;
        EXPECT_EQ(size, c.size) << "size of type " << c.type;
    }
    EXPECT_TRUE(log->HasWarning(kVgWarningUnknownElementType));
    EXPECT_TRUE(Posted(log->errors, kVgErrorUnknownElementType, "Unknown element type"));
    // The internal variant is given a null output pointer and must refuse it by naming the
    // parameter.
    EXPECT_EQ(VgXElementType_GetElementSize(1, nullptr), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "sizeOfElement"));
}

TVgXFunctionPointer AnswersDiffuseColorType(TVgXMethodType m) {
    // Answers the element type that the built-in diffuse colour class already uses. Registering a
    // class with this handler therefore collides on the element type, although its own code 'dup1'
    // is new.
    return m == kVgXMethodTypeElementType ? VgXMethod_FromValue(kVgAttributeTypeDiffuseColor) : NULL;
}

TEST_F(ElementSetTest, ASecondClassForAnElementTypeIsRefused) {
    EXPECT_EQ(VgElementClass_Register('dup1', "Duplicate", 12, AnswersDiffuseColorType), nullptr);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObjectType, "Identical element access type registered"));
    // Both lookups must be intact after the refusal: the hierarchy has no 'dup1', and the element
    // type still leads to the class registered as 'kdif'.
    EXPECT_EQ(ZiObjectHierarchy_FindClassByType('dup1'), nullptr) << "the refused class is not left registered";
    EXPECT_EQ(ZiElementType_GetClass(kVgAttributeTypeDiffuseColor), ZiObjectHierarchy_FindClassByType('kdif'));
}

/* An element class with add and delete methods but no replace method: each
 * element holds a "resource" numbered by its value, released by delete. */
std::map<int32_t, int> gReleases;
// Refuses negative values before it writes to the element, which gives the test a way to make an
// add fail on demand. A refused value never becomes an element's data, so it must not be released
// either.
TVgStatus CountedAdd(const void *from, void *to) {
    int32_t value = *static_cast<const int32_t *>(from);
    if (value < 0) return kVgFailure;
    *static_cast<int32_t *>(to) = value;
    return kVgSuccess;
}
// Counts releases by the value held. The map starts a missing value at 0, so a first release gives
// 1 and a double release would give 2.
void CountedDelete(void *data) { gReleases[*static_cast<int32_t *>(data)]++; }
// Answers no replace method, so replacing an element has to go through delete and then add. That
// order is what the test below depends on.
TVgXFunctionPointer CountedMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeElementCopyAdd: return Fn(CountedAdd);
        case kVgXMethodTypeElementDelete: return Fn(CountedDelete);
        default: return NULL;
    }
}

TEST_F(ElementSetTest, AFailedReplaceReleasesTheOldDataOnceAndDropsTheElement) {
    // The counters are global and outlive a test, so they are cleared here and again for each
    // holder.
    gReleases.clear();
    ASSERT_NE(VgElementClass_Register('cntd', "Counted", sizeof(int32_t), CountedMeta), nullptr);
    for (TVgObject holder : {VgSet_New(), NewShape()}) {
        gReleases.clear();
        // The values trace the sequence: 5 is stored, 6 replaces it and releases 5, then -1
        // releases 6 before its own add fails. Nothing is left to hold, so the element must go.
        int32_t five = 5, bad = -1, six = 6;
        ASSERT_EQ(VgSet_Add(holder, 'cntd', &five), kVgSuccess);
        ASSERT_EQ(VgSet_Add(holder, 'cntd', &six), kVgSuccess) << "replacing through delete and add";
        EXPECT_EQ(gReleases[5], 1) << "the old data is released by the replacement";
        EXPECT_EQ(VgSet_Add(holder, 'cntd', &bad), kVgFailure) << "an add method that fails fails the replacement";
        EXPECT_EQ(gReleases[6], 1) << "the old data was released before the add failed";
        EXPECT_EQ(VgSet_Contains(holder, 'cntd'), kVgFalse) << "an element whose data is gone leaves the set";
        VgObject_Dispose(holder);
        // The element was dropped with its data, so the holder has nothing of this class to
        // release. A count of 2 would mean that the failed replacement left the released element
        // behind.
        EXPECT_EQ(gReleases[6], 1) << "disposing the holder does not release the data again";
        // Reading the map with an index creates missing entries, but the test reads just 5 and 6.
        // A third key could only come from a delete of some other value, such as the refused -1.
        EXPECT_EQ(gReleases.size(), 2u) << "nothing else is released";
    }
}

// Follows the counts through both reference-holding element types. Object a goes 1, 2 on add, 3 on
// get, 2 on disposing the result and 1 when b replaces it; b goes 1, 2 and back to 1 on clear.
TEST_F(ElementSetTest, UnknownAndSetElementsHoldOneReferenceEach) {
    TVgObject set = VgSet_New(), a = VgSet_New(), b = VgSet_New(), shape = NewShape();
    for (TVgElementType type : {kVgElementTypeUnknown, kVgElementTypeSetElement}) {
        ASSERT_EQ(VgSet_Add(set, type, &a), kVgSuccess) << "element " << type;
        EXPECT_EQ(Refs(a), 2u) << "adding takes a reference";
        TVgObject got = nullptr;
        ASSERT_EQ(VgSet_Get(set, type, &got), kVgSuccess);
        EXPECT_EQ(got, a);
        EXPECT_EQ(Refs(a), 3u) << "getting hands out a new reference";
        VgObject_Dispose(got);
        ASSERT_EQ(VgSet_Add(set, type, &b), kVgSuccess);
        EXPECT_EQ(Refs(a), 1u) << "replacing releases the object held before";
        EXPECT_EQ(Refs(b), 2u);
        ASSERT_EQ(VgSet_Clear(set, type), kVgSuccess);
        EXPECT_EQ(Refs(b), 1u) << "clearing releases the object";
    }
    TVgObject none = nullptr;
    // The data pointer itself is valid here; it is the object it points to that is NULL. The add
    // must look at the handle and not only at the pointer.
    EXPECT_EQ(VgSet_Add(set, kVgElementTypeUnknown, &none), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "Adding unknown element"));

    ASSERT_EQ(VgSet_Add(set, kVgElementTypeSetElement, &a), kVgSuccess);
    log->Clear();
    // A shape is a valid object but no set, so the add has to check the kind before it releases
    // what the element holds. Otherwise the read below would not give a back.
    EXPECT_EQ(VgSet_Add(set, kVgElementTypeSetElement, &shape), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "Object is not a set"));
    TVgObject held = nullptr;
    ASSERT_EQ(VgSet_Get(set, kVgElementTypeSetElement, &held), kVgSuccess);
    EXPECT_EQ(held, a) << "a refused set element leaves the previous one in place";
    VgObject_Dispose(held);
    EXPECT_EQ(Refs(shape), 1u) << "the refused object is not referenced";

    VgObject_Dispose(set);
    // The count was 2, one for the test and one for the element. Falling to 1 shows that
    // destroying a set runs the release of its elements.
    EXPECT_EQ(Refs(a), 1u) << "disposing the set releases what its elements held";
    for (TVgObject o : {a, b, shape}) VgObject_Dispose(o);
}

// Separates the two levels of a copy: the element data is duplicated, while an object referenced
// by an element is shared and gains a reference.
TEST_F(ElementSetTest, ADuplicateOwnsItsElementsAndSharesTheObjectsTheyReference) {
    TVgObject set = VgSet_New(), inner = VgSet_New();
    int32_t v = 42;
    ASSERT_EQ(VgSet_Add(set, kVgAttributeTypeHighlightState, &v), kVgSuccess);
    ASSERT_EQ(VgSet_Add(set, kVgElementTypeSetElement, &inner), kVgSuccess);
    TVgObject copy = VgObject_Duplicate(set);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Types(copy), Types(set));
    EXPECT_NE(ZiSet_GetPointer(copy, kVgAttributeTypeHighlightState),
              ZiSet_GetPointer(set, kVgAttributeTypeHighlightState))
        << "the duplicate's element objects are its own";
    // The three references are the test's own, the one in the source and the one in the duplicate.
    EXPECT_EQ(Refs(inner), 3u) << "both set elements reference the same set";
    // Reuses the variable with 0, so that the source still reading 42 proves the write reached
    // just the duplicate's element.
    v = 0;
    ASSERT_EQ(VgSet_Add(copy, kVgAttributeTypeHighlightState, &v), kVgSuccess);
    int32_t original = 0;
    ASSERT_EQ(VgSet_Get(set, kVgAttributeTypeHighlightState, &original), kVgSuccess);
    EXPECT_EQ(original, 42) << "changing the duplicate leaves the source alone";
    VgObject_Dispose(copy);
    VgObject_Dispose(set);
    EXPECT_EQ(Refs(inner), 1u);
    VgObject_Dispose(inner);
}

// Fails the allocations of an add in turn and checks that the set keeps its earlier content, so an
// add must not change the set until everything it needs is allocated.
TEST_F(ElementSetTest, OutOfMemoryWhileAddingLeavesTheSetAsItWas) {
    TVgObject set = VgSet_New();
    int32_t v = 3;
    ASSERT_EQ(VgSet_Add(set, kVgAttributeTypeHighlightState, &v), kVgSuccess);
    for (uint32_t n : {1u, 2u}) { /* the element object, then the grown block */
        ZiMemory_FailAllocationAfter(n);
        EXPECT_EQ(VgSet_Add(set, kVgAttributeTypeSpecularControl, &v), kVgFailure) << "allocation " << n << " fails";
        // Setting 0 ends the simulated failure before the set is inspected, so the checks run with
        // allocation working again.
        ZiMemory_FailAllocationAfter(0);
        EXPECT_EQ(Types(set), (std::vector<TVgElementType>{kVgAttributeTypeHighlightState})) << "allocation " << n;
    }
    // With the first allocation failing there is no object to return, so the duplicate must be
    // NULL rather than a partly filled set.
    ZiMemory_FailAllocationAfter(1);
    EXPECT_EQ(VgObject_Duplicate(set), nullptr) << "a duplicate that cannot be made";
    ZiMemory_FailAllocationAfter(0);
    EXPECT_TRUE(log->HasError(kVgErrorOutOfMemory));
    VgObject_Dispose(set);
}

TEST_F(ElementSetTest, SetAndShapeExportsTakeEachOthersObjectsOnlyForElements) {
    TVgObject set = VgSet_New(), shape = NewShape();
    int32_t v = 1;
    EXPECT_EQ(VgSet_Add(shape, kVgAttributeTypeHighlightState, &v), kVgSuccess) << "VgSet_Add takes a shape";
    EXPECT_EQ(VgShape_AddElement(set, kVgAttributeTypeHighlightState, &v), kVgSuccess) << "and the reverse";
    EXPECT_EQ(VgShape_ContainsElement(shape, kVgAttributeTypeHighlightState), kVgTrue);
    // A plain object answers 0, the same value as a refused one below. The posted error is what
    // tells the two apart, which is why the log is cleared in between.
    EXPECT_EQ(VgSet_GetType(set), 0) << "a plain set";
    EXPECT_EQ(VgShape_GetType(shape), 0) << "a plain shape";
    log->Clear();
    EXPECT_EQ(VgSet_GetType(shape), 0);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "set"));
    EXPECT_EQ(VgShape_GetType(set), 0);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "shape"));
    EXPECT_EQ(VgSet_Add(set, 10, nullptr), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "data"));
    EXPECT_EQ(VgShape_GetNextElementType(shape, nullptr), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "type"));
    // A null object must give a plain no, without a crash.
    EXPECT_EQ(VgSet_Contains(nullptr, 10), kVgFalse);
    EXPECT_EQ(VgShape_EmptyElements(shape), kVgSuccess);
    EXPECT_EQ(VgShape_ContainsElement(shape, kVgAttributeTypeHighlightState), kVgFalse);
    VgObject_Dispose(set);
    VgObject_Dispose(shape);
}

// Follows the shape's set through replacing, attaching, refusing and removing, with reference
// counts at each change. First is held twice in the course of it, once by SetSet and once by
// AttachToShape, and must end at 1.
TEST_F(ElementSetTest, AShapeHoldsItsSetAsElement33) {
    TVgObject shape = NewShape(), first = VgSet_New(), second = VgSet_New();
    // Starts as a real object, so that the NULL expected below proves the getter wrote its output.
    TVgObject got = first;
    EXPECT_EQ(VgShape_GetSet(shape, &got), kVgSuccess);
    EXPECT_EQ(got, nullptr) << "a shape without a set gives NULL";
    EXPECT_EQ(VgShape_SetSet(shape, nullptr), kVgSuccess) << "removing a set that is not there";

    ASSERT_EQ(VgShape_SetSet(shape, first), kVgSuccess);
    EXPECT_EQ(Refs(first), 2u);
    ASSERT_EQ(VgShape_GetSet(shape, &got), kVgSuccess);
    EXPECT_EQ(got, first);
    VgObject_Dispose(got);
    ASSERT_EQ(VgShape_SetSet(shape, second), kVgSuccess);
    EXPECT_EQ(Refs(first), 1u) << "a second set releases the first";
    // Attaching replaces second just as SetSet would, which is why second falls back to 1 here.
    EXPECT_EQ(ZiSet_AttachToShape(first, shape), kVgSuccess) << "a set read after a shape becomes its set";
    EXPECT_EQ(Refs(second), 1u);
    EXPECT_EQ(ZiSet_AttachToShape(shape, first), kVgFailure) << "the arguments are (set, preceding shape)";
    ASSERT_EQ(VgShape_SetSet(shape, nullptr), kVgSuccess);
    // Removing the set must take the element out of the shape, not leave one holding NULL.
    EXPECT_EQ(VgShape_ContainsElement(shape, kVgElementTypeSetElement), kVgFalse);
    EXPECT_EQ(Refs(first), 1u);

    log->Clear();
    // The shape passed as its own set must be refused for its kind, with the error naming the
    // parameter.
    EXPECT_EQ(VgShape_SetSet(shape, shape), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "set"));
    EXPECT_EQ(VgShape_GetSet(shape, nullptr), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "set"));
    for (TVgObject o : {shape, first, second}) VgObject_Dispose(o);
}

TEST_F(ElementSetTest, AShapePartKeepsItsShapeAlive) {
    TVgObject shape = NewShape();
    // The creation parameter is the address of the shape handle, not the handle itself.
    TVgObject part = ZmObject_New(ZgShapePartClass, &shape);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(Refs(shape), 2u);
    // Gives up the test's reference while the part still has one. The handle stays usable until
    // the part goes: the count is 1 here and 2 after the getter hands out another.
    VgObject_Dispose(shape);
    TVgObject got = nullptr;
    ASSERT_EQ(ZiShapePart_GetShape(part, &got), kVgSuccess);
    EXPECT_EQ(got, shape) << "the part still holds its shape";
    EXPECT_EQ(Refs(shape), 2u);
    VgObject_Dispose(got);
    VgObject_Dispose(part);
    // The handle is dead by now, so the test only asks whether it is live and does nothing else
    // with it.
    EXPECT_FALSE(ZiObject_IsLive(shape)) << "the part's reference was the last";

    EXPECT_EQ(VgXObjectHierarchy_NewObject(ZgShapePartClass, nullptr), nullptr) << "a part needs a shape";
    EXPECT_TRUE(log->HasError(kVgErrorParameterNULL));
}

}  // namespace
