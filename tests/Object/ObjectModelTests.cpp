/*
 * The class tree, method lookup, objects and shared objects, driven through
 * the internal operations (and the exports where their checks matter) with
 * test classes whose metahandlers log what the library calls.
 */
#include "Object/Object.h"
#include "Object/ObjectRegistry.h"
#include "Object/SharedObject.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "System/Stub.h"
#include "System/System.h"
#include "VgObject.h"

#include "MethodCast.h"
#include "LibraryTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <random>
#include <string>
#include <vector>

namespace {

// Collects, in call order, the short texts that the test methods below append when the library
// runs them through a metahandler. Tests clear it right before the step they watch and then
// compare the whole sequence or count entries, so which levels ran, and in what order, can be read
// from it. It is a global because the callbacks are plain function pointers and carry no context
// of the test that registered them.
std::vector<std::string> gCalls;

// The class's own type is the last entry of its path, as types runs from the root at index 0 to
// the leaf at nTypes - 1. For 'root' over 'leaf' nTypes is 2, so types[1] is taken.
std::string Leaf(TVgXObjectClass c) { return ZiObjectType_Text(c->types[c->nTypes - 1]).text; }
std::string Leaf(TVgObject o) { return Leaf(o->header.objectClass); }

/* The logs name classes by their leaf type's bytes in memory order ('leaf'
 * reads "fael"), as the library's own texts print them. */
TVgStatus LogNew(TVgObject object, void *slice, const void *) {
    // The text names the leaf class of the object, not the level whose slice is being set up. An
    // object with two levels that carry data therefore logs the same text twice.
    gCalls.push_back("new:" + Leaf(object));
    // The 7 marks a slice that went through a new method. Duplication tests write 5 into the
    // source, so a copy that reads 5 must have had its slice filled from the source and not merely
    // been set up.
    if (slice) *static_cast<int32_t *>(slice) = 7;
    return kVgSuccess;
}
TVgStatus RefuseNew(TVgObject, void *, const void *) {
    gCalls.push_back("refuse");
    return kVgFailure;
}
// A level without instance data gets a null slice, which is logged under its own text. That way a
// test can see that the level's delete method ran although it had nothing to release.
void LogDelete(TVgObject, void *slice) { gCalls.push_back(slice ? "delete" : "delete:null"); }
TVgStatus LogRegister(TVgXObjectClass c, void *slice) {
    gCalls.push_back("rgst:" + Leaf(c));
    // The 42 marks class data that was filled by registration. It can be told from the 99 that the
    // replacement test stores by hand, and the offset test looks for it in a subclass's record.
    if (slice) *static_cast<int32_t *>(slice) = 42;
    return kVgSuccess;
}
void LogUnregister(TVgXObjectClass c, void *) { gCalls.push_back("unrg:" + Leaf(c)); }
void LogReplace(TVgXObjectClass from, void *fromSlice, TVgXObjectClass to, void *toSlice) {
    gCalls.push_back("rgrp:" + Leaf(from) + ">" + Leaf(to));
    // Carries the value from the old class's slice to the new one, so a 99 in the old record must
    // turn up in the replacing record, where registration alone would have left 42.
    if (fromSlice && toSlice) *static_cast<int32_t *>(toSlice) = *static_cast<int32_t *>(fromSlice);
}
TVgStatus DuplicateSlice(TVgObject, const void *from, TVgObject, void *to) {
    gCalls.push_back("dupl");
    if (from && to) *static_cast<int32_t *>(to) = *static_cast<const int32_t *>(from);
    return kVgSuccess;
}

// Answers the four life-cycle codes and NULL for the rest. A class registered with it therefore
// offers no version, replace, duplicate or copy method, and the metahandlers below add those one
// at a time by handling their code first and passing the others on.
TVgXFunctionPointer LoggingMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeObjectNew: return Fn(LogNew);
        case kVgXMethodTypeObjectDelete: return Fn(LogDelete);
        case kVgXMethodTypeObjectClassRegister: return Fn(LogRegister);
        case kVgXMethodTypeObjectClassUnregister: return Fn(LogUnregister);
        default: return NULL;
    }
}
// Replaces just the new method. Delete still logs, so a delete call wrongly made for the refusing
// level would show up as an extra entry.
TVgXFunctionPointer RefusingMeta(TVgXMethodType m) {
    if (m == kVgXMethodTypeObjectNew) return Fn(RefuseNew);
    return LoggingMeta(m);
}
TVgXFunctionPointer DuplicatingMeta(TVgXMethodType m) {
    if (m == kVgXMethodTypeObjectDuplicate) return Fn(DuplicateSlice);
    return LoggingMeta(m);
}
template <uint32_t V>
TVgXFunctionPointer VersionMeta(TVgXMethodType m) {
    // A version is a number and not a function, but metahandlers return function pointers, so the
    // value travels packed as one. The template parameter gives each version a metahandler
    // function of its own, as a metahandler takes no other argument that could carry the number.
    if (m == kVgXMethodTypeObjectClassVersion) return VgXMethod_FromValue(V);
    if (m == kVgXMethodTypeObjectClassReplace) return Fn(LogReplace);
    return LoggingMeta(m);
}
// Leaves out the register and new methods, which is allowed as long as the class asks for no class
// or instance data. With it the log holds unregister entries alone, which the random run needs for
// its check of the tear-down order.
TVgXFunctionPointer UnregisterOnlyMeta(TVgXMethodType m) {
    if (m == kVgXMethodTypeObjectClassUnregister) return Fn(LogUnregister);
    return NULL;
}

class ObjectModelTest : public LibraryTest {
protected:
    void SetUp() override {
        // The log outlives a single test, so entries from the test before have to go before the
        // fixture starts.
        gCalls.clear();
        LibraryTest::SetUp();
    }
    // Registers without a virtual metahandler. Tests that need one call the internal function
    // directly. A parent of 0 makes a root class, and the zero default sizes mean no data, so the
    // register and new methods are not required of such a class.
    TVgXObjectClass Reg(TVgObjectType parent, TVgObjectType type, const char *name, TVgXMetaHandler meta = LoggingMeta,
                        uint32_t classSize = 0, uint32_t instanceSize = 0) {
        return ZiObjectHierarchy_RegisterClassByType(parent, type, name, meta, NULL, classSize, instanceSize);
    }
};

TEST_F(ObjectModelTest, MissingParentIsRefusedWithItsTypeInMemoryOrder) {
    EXPECT_EQ(Reg('abcd', 'tst1', "T1"), nullptr);
    // The position found must equal the text's length less the message's length, which means the
    // post ends with this message; whatever the library puts in front of it is left open. The type
    // 'abcd' reads "dcba" because its last character sits in the lowest byte, which comes first in
    // little-endian memory.
    EXPECT_EQ(log->ErrorText(kVgErrorInvalidObjectType)
                  .find("ObjectHierarchy_RegisterClass: Class 'dcba' doesn't exist yet."),
              log->ErrorText(kVgErrorInvalidObjectType).size() -
                  std::string("ObjectHierarchy_RegisterClass: Class 'dcba' doesn't exist yet.").size())
        << log->ErrorText(kVgErrorInvalidObjectType);
}

TEST_F(ObjectModelTest, SameVersionAgainIsRefusedAndTheFirstStays) {
    TVgXObjectClass first = Reg(0, 'tst1', "T1");
    ASSERT_NE(first, nullptr);
    // LoggingMeta gives no version, so both registrations count as the same version and the second
    // is not newer. Two warnings are expected, one for the class that was not registered and one
    // for the reason.
    EXPECT_EQ(Reg(0, 'tst1', "T1 again"), nullptr);
    EXPECT_TRUE(log->HasWarning(kVgWarningClassNotRegistered));
    EXPECT_TRUE(log->HasWarning(kVgWarningClassVersionExists));
    EXPECT_EQ(ZiObjectHierarchy_FindClassByType('tst1'), first);
    EXPECT_EQ(ZiObjectHierarchy_FindClassByName("t1"), first) << "names are found whatever their case";
}

TEST_F(ObjectModelTest, NewerVersionReplacesAndMovesSlicesThroughReplace) {
    TVgXObjectClass old = Reg(0, 'tst1', "T1", VersionMeta<1>, sizeof(int32_t));
    // Registration has already written 42 into the new slice, and the next statement overwrites it
    // with 99. Finding 99 after the replacement thus proves a move from the old record and rules
    // out a fresh fill.
    ASSERT_NE(old, nullptr);
    *static_cast<int32_t *>(ZiObjectClass_GetClassPrivate(old, old)) = 99;
    // Drops what the first registration logged, so the counts below cover the refused older
    // version and the replacement.
    gCalls.clear();
    // Version 0 against the registered version 1 is older and must be refused. The class then
    // still stands at version 1 when version 2 arrives.
    EXPECT_EQ(ZiObjectHierarchy_RegisterClassByType(0, 'tst1', "T1", VersionMeta<0>, NULL, 4, 0), nullptr);
    EXPECT_TRUE(log->HasWarning(kVgWarningNewerClassVersionExists));
    TVgXObjectClass newer = ZiObjectHierarchy_RegisterClassByType(0, 'tst1', "T1", VersionMeta<2>, NULL, 4, 0);
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(newer->version, 2u);
    EXPECT_EQ(ZiObjectHierarchy_FindClassByType('tst1'), newer);
    EXPECT_EQ(*static_cast<int32_t *>(ZiObjectClass_GetClassPrivate(newer, newer)), 99) << "slice moved by 'rgrp'";
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "rgrp:1tst>1tst"), 1);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "unrg:1tst"), 0)
        << "a replaced level with 'rgrp' is not unregistered";

    /* by name: the newer class gets a fresh run-time type */
    TVgObjectType type = 0;
    // The name matches whatever its case, so this replaces version 2 although no type is given. A
    // type of 0 on entry asks for a run-time type, which is written back through the pointer and
    // is negative, as run-time types count down from -1.
    TVgXObjectClass byName = ZiObjectHierarchy_RegisterClass(0, &type, "t1", VersionMeta<3>, NULL, 4, 0);
    ASSERT_NE(byName, nullptr);
    EXPECT_LT(type, 0);
    EXPECT_EQ(ZiObjectHierarchy_FindClassByType('tst1'), nullptr) << "the old type is gone with its class";
    EXPECT_EQ(ZiObjectHierarchy_FindClassByName("T1"), byName);
}

TEST_F(ObjectModelTest, ReplacementIsRefusedWhileTheOldClassIsInUse) {
    // Three ways of being in use are tried in turn: a subclass, a living object and another
    // class's update methods. Version 2 is offered over version 1 each time, so the version itself
    // gives no reason to refuse.
    TVgXObjectClass parent = Reg(0, 'prnt', "Parent", VersionMeta<1>);
    ASSERT_NE(Reg('prnt', 'chld', "Child"), nullptr);
    EXPECT_EQ(Reg(0, 'prnt', "Parent", VersionMeta<2>), nullptr);
    EXPECT_TRUE(log->HasError(kVgErrorClassHasChildren));

    TVgXObjectClass used = Reg(0, 'used', "Used", VersionMeta<1>);
    TVgObject object = ZmObject_New(used, NULL);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Reg(0, 'used', "Used", VersionMeta<2>), nullptr);
    EXPECT_TRUE(log->HasError(kVgErrorClassHasInstances));
    // The object is deleted with its class still registered, which shows that the refused
    // replacement left the class usable for its instances.
    ZiObjectHierarchy_DeleteObject(object);

    auto onRegister = [](TVgXObjectClass, TVgXObjectClass) -> TVgStatus { return kVgSuccess; };
    auto onUnregister = [](TVgXObjectClass, TVgXObjectClass) {};
    TVgXObjectClass watched = Reg(0, 'wtch', "Watched", VersionMeta<1>);
    // Here 'prnt' asks to be told when 'wtch' is registered or unregistered. That interest alone,
    // without any subclass or object, has to block the replacement of 'wtch'.
    ASSERT_EQ(ZiObjectHierarchy_AddClassUpdateMethods(parent, 'wtch', onRegister, onUnregister), kVgSuccess);
    EXPECT_EQ(Reg(0, 'wtch', "Watched", VersionMeta<2>), nullptr);
    EXPECT_TRUE(log->HasError(kVgErrorClassReferencedByClasses));
    EXPECT_EQ(ZiObjectHierarchy_FindClassByType('wtch'), watched) << "every refusal leaves the old class in place";
    EXPECT_EQ(ZiObjectHierarchy_FindClassByName("watched"), watched);
}

TEST_F(ObjectModelTest, NamesCollideRegardlessOfCaseAndLeaveNoTypeBehind) {
    ASSERT_NE(Reg(0, 'tst1', "Shape Thing"), nullptr);
    EXPECT_EQ(Reg(0, 'tst2', "SHAPE thing"), nullptr);
    EXPECT_NE(log->ErrorText(kVgErrorObjectNameExists).find("Type Collision: Object name exists: SHAP"),
              std::string::npos)
        << log->ErrorText(kVgErrorObjectNameExists);
    // The type is looked up after the name was refused, because a registration that entered the
    // type first and failed on the name could leave a class behind that has no valid name.
    EXPECT_EQ(ZiObjectHierarchy_FindClassByType('tst2'), nullptr);
}

TEST_F(ObjectModelTest, NamesUpTo1023CharactersRegister) {
    // The two names use different letters, so the second cannot be refused for colliding with the
    // first. The limit lies between them: 1023 characters pass and 1024 do not.
    std::string ok(1023, 'a'), tooLong(1024, 'b');
    EXPECT_NE(Reg(0, 'tst1', ok.c_str()), nullptr);
    EXPECT_EQ(Reg(0, 'tst2', tooLong.c_str()), nullptr);
    EXPECT_TRUE(log->errors.empty()) << "a long name is refused without a post";
    EXPECT_EQ(ZiObjectHierarchy_FindClassByName(tooLong.c_str()), nullptr);
}

TEST_F(ObjectModelTest, SlicesRequireTheirMethods) {
    // Answers nothing, so a class with data of either kind lacks the method that would have to set
    // that data up.
    auto none = [](TVgXMethodType) -> TVgXFunctionPointer { return NULL; };
    EXPECT_EQ(ZiObjectHierarchy_RegisterClassByType(0, 'tst1', "T1", none, NULL, 4, 0), nullptr);
    EXPECT_EQ(log->ErrorText(kVgErrorRequiredMethodMissing).find("Register method is required when classSize > 0") !=
                  std::string::npos,
              true);
    // Asks for 4 bytes of instance data where the case above asked for 4 bytes of class data, so
    // the new method is missed this time.
    EXPECT_EQ(ZiObjectHierarchy_RegisterClassByType(0, 'tst2', "T2", none, NULL, 0, 4), nullptr);
    EXPECT_NE(log->ErrorText(kVgErrorRequiredMethodMissing).size(), 0u);
    // Both posts carry the same code, so the second one is read from the end of the list and not
    // looked up by code.
    EXPECT_EQ(log->errors.back().text.find("New method is required when instanceSize > 0") != std::string::npos, true);
    EXPECT_EQ(ZiObjectHierarchy_FindClassByType('tst1'), nullptr);
    EXPECT_EQ(ZiObjectHierarchy_FindClassByName("T2"), nullptr);
}

TEST_F(ObjectModelTest, SiblingIndicesTakeTheLowestFreeIndex) {
    ASSERT_NE(Reg(0, 'prnt', "P"), nullptr);
    TVgXObjectClass a = Reg('prnt', 'chda', "A"), b = Reg('prnt', 'chdb', "B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->siblingIndex, 0);
    EXPECT_EQ(b->siblingIndex, 1);
    // Frees index 0 while B keeps 1. C then takes 0, and D gets 2, since 0 and 1 are both held
    // again. An index made from the number of children would have given C the 1 that B still
    // holds.
    ASSERT_EQ(ZiObjectClass_Unregister(a), kVgSuccess);
    TVgXObjectClass c = Reg('prnt', 'chdc', "C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->siblingIndex, 0) << "the index the unregistered sibling left";
    TVgXObjectClass d = Reg('prnt', 'chdd', "D");
    EXPECT_EQ(d->siblingIndex, 2) << "never the index of a remaining sibling";
}

/* Out of memory while the sibling index is found fails the registration:
 * no class is left, and none is handed an index a sibling holds. */
TEST_F(ObjectModelTest, SiblingIndexOutOfMemoryFailsTheRegistration) {
    ASSERT_NE(Reg(0, 'prnt', "P"), nullptr);
    TVgXObjectClass a = Reg('prnt', 'chda', "A"), b = Reg('prnt', 'chdb', "B");
    ASSERT_EQ(ZiObjectClass_Unregister(a), kVgSuccess);
    TVgXObjectClass c = nullptr;
    // Each pass makes a later allocation fail, so the failure moves through the registration step
    // by step until one attempt gets through and ends the loop. The assertion after the loop
    // catches the case where no attempt succeeded within the bound.
    for (uint32_t n = 1; n < 40 && c == nullptr; ++n) {
        ZiMemory_FailAllocationAfter(n);
        c = Reg('prnt', 'chdc', "C");
        // Switches the failure off before anything is checked, so that lookups and the test
        // framework do not run into it.
        ZiMemory_FailAllocationAfter(0);
        if (c == nullptr) {
            EXPECT_EQ(ZiObjectHierarchy_FindClassByType('chdc'), nullptr) << "allocation " << n;
        }
    }
    ASSERT_NE(c, nullptr);
    // B holds 1 and the unregistered A left 0 free, so a registration that finally succeeds must
    // take 0, just as it would have without the failed attempts before it.
    EXPECT_NE(c->siblingIndex, b->siblingIndex);
    EXPECT_EQ(c->siblingIndex, 0);
}

TEST_F(ObjectModelTest, RunTimeTypesCountDownAndSkipHeldTypes) {
    // Takes -2 by hand before run-time types are handed out. R1 gets -1, the counter then meets
    // the held -2, and R2 gets -3.
    ASSERT_NE(Reg(0, -2, "Held"), nullptr);
    TVgObjectType t1 = 0, t2 = 0;
    ASSERT_NE(ZiObjectHierarchy_RegisterClass(0, &t1, "R1", LoggingMeta, NULL, 0, 0), nullptr);
    ASSERT_NE(ZiObjectHierarchy_RegisterClass(0, &t2, "R2", LoggingMeta, NULL, 0, 0), nullptr);
    EXPECT_EQ(t1, -1);
    EXPECT_EQ(t2, -3) << "-2 is held and skipped";
    TVgObjectType unused = 0;
    // Moves the counter straight to its last value. One more type can be handed out, and the next
    // request has to fail, as counting on below INT32_MIN would overflow and wrap to positive
    // types.
    ZgObjectClassTable.nextDynamicType = INT32_MIN;
    EXPECT_TRUE(ZiObjectHierarchy_GetUnusedType(&unused));
    EXPECT_EQ(unused, INT32_MIN);
    EXPECT_FALSE(ZiObjectHierarchy_GetUnusedType(&unused)) << "the counter never passes the most negative type";
}

TEST_F(ObjectModelTest, PathsStopAtFifteenLevels) {
    TVgObjectType parent = 0;
    for (int level = 0; level < 15; ++level) {
        // Adds to the lowest byte, so the types run from 'lv00' upwards. For level 14 the last
        // character is '0' + 14, which is '>', so nothing carries into the next byte and the 15
        // types stay distinct. The classes have no names, so names cannot collide either.
        TVgObjectType type = 'lv00' + level;
        ASSERT_NE(Reg(parent, type, NULL), nullptr) << "level " << level;
        parent = type;
    }
    EXPECT_EQ(ZiObjectHierarchy_FindClassByType(parent)->nTypes, 15u);
    // This would be level 16. The parent exists and the type is new, so the depth of the path is
    // what the registration fails on.
    EXPECT_EQ(Reg(parent, 'toom', NULL), nullptr);
    EXPECT_TRUE(log->HasError(kVgErrorInvalidObjectType));
}

TEST_F(ObjectModelTest, UnregisteringAClassWithSubclassesIsRefused) {
    TVgXObjectClass parent = Reg(0, 'prnt', "P");
    ASSERT_NE(Reg('prnt', 'chld', "C"), nullptr);
    // Goes through the export, which reports the refusal to the caller as a failure as well as
    // posting the error. The class must still be found afterwards.
    EXPECT_EQ(VgObjectClass_Unregister(parent), kVgFailure);
    EXPECT_TRUE(log->HasError(kVgErrorClassHasChildren));
    EXPECT_EQ(ZiObjectHierarchy_FindClassByType('prnt'), parent);
}

TEST_F(ObjectModelTest, OffsetsFollowTheParentSlices) {
    TVgXObjectClass root = Reg(0, 'root', "R", LoggingMeta, 12, 20);
    TVgXObjectClass mid = Reg('root', 'midl', "M", LoggingMeta, 0, 8);
    TVgXObjectClass leaf = Reg('midl', 'leaf', "L", LoggingMeta, 4, 4);
    ASSERT_TRUE(root && mid && leaf);
    // Slices start on the strictest alignment of the platform. With 16 bytes, the root's 20 bytes
    // of instance data take 32, the 8 of 'midl' take 16, and the root's 12 bytes of class data
    // take 16.
    const uint32_t a = alignof(max_align_t);
    EXPECT_EQ(root->instanceOffset, ((sizeof(TVgObjectHeader) + a - 1) / a) * a);
    EXPECT_EQ(mid->instanceOffset, root->instanceOffset + ((20 + a - 1) / a) * a);
    EXPECT_EQ(leaf->instanceOffset, mid->instanceOffset + a);
    EXPECT_EQ(mid->classOffset, root->classOffset + ((12 + a - 1) / a) * a);
    // 'midl' has a class size of 0, so the class data of 'leaf' begins at the very offset where
    // that of 'midl' would have begun.
    EXPECT_EQ(leaf->classOffset, mid->classOffset) << "a level without class data takes no room";
    // Reads the root's slice inside the record of 'leaf', not the one in the root's own record.
    // The 42 is there because the root's register method ran once more for the new subclass's
    // record.
    EXPECT_EQ(*static_cast<int32_t *>(ZiObjectClass_GetClassPrivate(root, leaf)), 42)
        << "each ancestor fills its copy of its slice in the new record";
}

/* Randomised runs against a model of the tree ------------------------------ */

struct ModelClass {
    // A parent of 0 stands for a root class, as in the registration call. The class's own type is
    // the key of the map that holds these entries.
    TVgObjectType parent;
    std::string name;
};

/* Offsets and sizes are summed in 64 bits: a layout past 4 GiB is refused
 * instead of wrapping to a small block. */
TEST_F(ObjectModelTest, LayoutsPastFourGigabytesAreRefused) {
    // With 16-byte alignment, rounding 0xFFFFFFF8 up gives 2^32, which is 0 in 32 bits. In the
    // last case 0x7FFFFFF0 and 0x80000000 add up to 0xFFFFFFF0, and the object header in front of
    // them pushes the total to 2^32 or beyond.
    struct Case {
        const char *what;
        TVgObjectType parent;
        uint32_t classSize, instanceSize;
    } cases[] = {
        {"class data near 2^32", 0, 0xFFFFFFF0u, 0},
        {"instance data whose rounding wraps", 0, 0, 0xFFFFFFF8u},
        {"instance slices whose sum wraps", 'half', 0, 0x80000000u},
    };
    // The parent alone stays below the limit and has to register. The last case fails on the sum
    // of two slices, neither of which is too large by itself.
    ASSERT_NE(Reg(0, 'half', "Half", LoggingMeta, 0, 0x7FFFFFF0u), nullptr);
    for (const Case &c : cases) {
        log->Clear();
        EXPECT_EQ(Reg(c.parent, 'huge', "Huge", LoggingMeta, c.classSize, c.instanceSize), nullptr) << c.what;
        EXPECT_TRUE(log->HasError(kVgErrorParameterOutOfRange)) << c.what;
        EXPECT_EQ(ZiObjectHierarchy_FindClassByType('huge'), nullptr) << c.what;
    }
    // The class is small and valid here. The excessive size comes from the caller at creation, so
    // the size check has to be made again there, and a refused object must not be counted on its
    // class.
    TVgXObjectClass small = Reg(0, 'smal', "Small", LoggingMeta, 0, 4);
    log->Clear();
    EXPECT_EQ(ZiObjectHierarchy_NewObjectOfSize(small, 0xFFFFFFF8u, NULL, __FILE__, __LINE__), nullptr);
    EXPECT_TRUE(log->HasError(kVgErrorParameterOutOfRange)) << "an object past 4 GiB";
    EXPECT_EQ(small->objectRefCount, 0);
}

TEST_F(ObjectModelTest, RandomRegistrationsAgreeWithAModelTree) {
    // A fixed seed makes each run take the same steps, so a failing step number can be reproduced.
    std::mt19937 rng(1234);
    std::map<TVgObjectType, ModelClass> model;
    // Counted before the test adds anything, since the table also holds the classes the library
    // registered at start. The final count is compared with the model plus this number.
    const uint32_t builtIn = ZgObjectClassTable.nGlobalClasses;
    auto childrenOf = [&](TVgObjectType t) {
        std::vector<TVgObjectType> out;
        for (auto &[type, m] : model)
            if (m.parent == t) out.push_back(type);
        return out;
    };
    for (int step = 0; step < 600; ++step) {
        // Two of three values register and one unregisters, so the tree grows over the run while
        // types and names that were given up can come back. An empty model always registers, which
        // keeps the choice of a leaf below from an empty list.
        int op = rng() % 3;
        if (op < 2 || model.empty()) {
            /* printable bytes only, so the logged texts stay distinct */
            TVgObjectType type = 'a' << 24 | (int32_t)('A' + rng() % 58) << 16 | (int32_t)('A' + rng() % 58) << 8 | 'x';
            std::vector<TVgObjectType> types;
            for (auto &[t, m] : model) types.push_back(t);
            // About one class in four becomes a root even when there are parents to choose from.
            // The others pick an existing class at random, which lets deep paths form.
            TVgObjectType parent = types.empty() || rng() % 4 == 0 ? 0 : types[rng() % types.size()];
            // Depth that the new class would have: 1 for a root, 2 below a root and so on. Below a
            // class at depth 15 it comes to 16, which the expectation further down treats as
            // refused.
            int depth = 1;
            for (TVgObjectType p = parent; p; p = model[p].parent) ++depth;
            std::string name = "Class" + std::to_string(rng() % 5000);
            bool nameTaken = false;
            // The model compares names in lower case on both sides, following the rule that names
            // collide whatever their case.
            for (auto &[t, m] : model) {
                std::string a = m.name, b = name;
                std::transform(a.begin(), a.end(), a.begin(), ::tolower);
                std::transform(b.begin(), b.end(), b.begin(), ::tolower);
                nameTaken |= a == b;
            }
            // Predicts the outcome before the library is asked. A type already in the model counts
            // as refused, not as a replacement, because the metahandler used gives no version and
            // the second class is therefore no newer than the first.
            bool expect = !model.count(type) && !nameTaken && depth < 16;
            TVgXObjectClass c = Reg(parent, type, name.c_str(), UnregisterOnlyMeta);
            ASSERT_EQ(c != nullptr, expect) << "step " << step;
            if (c) model[type] = {parent, name};
        } else {
            // A class with subclasses cannot be unregistered, so the victim is drawn from those
            // without children. A model that is not empty has at least one.
            std::vector<TVgObjectType> leaves;
            for (auto &[t, m] : model)
                if (childrenOf(t).empty()) leaves.push_back(t);
            TVgObjectType victim = leaves[rng() % leaves.size()];
            ASSERT_EQ(ZiObjectClass_Unregister(ZiObjectHierarchy_FindClassByType(victim)), kVgSuccess);
            model.erase(victim);
        }
    }
    ASSERT_EQ(ZgObjectClassTable.nGlobalClasses, model.size() + builtIn) << "the model and the built-in classes";
    for (auto &[type, m] : model) {
        TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(type);
        ASSERT_NE(c, nullptr);
        // Looks the class up in upper case although it was registered in mixed case, which
        // exercises the name lookup again after all the insertions and removals.
        std::string upper = m.name;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        EXPECT_EQ(ZiObjectHierarchy_FindClassByName(upper.c_str()), c);
        EXPECT_EQ(c->parentClass ? c->parentClass->types[c->parentClass->nTypes - 1] : 0, m.parent);
        auto kids = childrenOf(type);
        // A class that never had a subclass may have no subclass record or no table of children,
        // and either counts as zero children.
        uint32_t counted =
            c->subClassRecord && c->subClassRecord->children ? ZiHashTable_CountNodes(c->subClassRecord->children) : 0;
        EXPECT_EQ(counted, kids.size());
        for (TVgObjectType k : kids)
            EXPECT_EQ(ZiHashTable_Find(c->subClassRecord->children, (uint32_t)k), ZiObjectHierarchy_FindClassByType(k));
        /* every level of its path is the model's ancestor at that depth, also
         * where a type left and came back under another record */
        std::vector<TVgObjectType> path;
        // Walks from the class up to its root and inserts at the front, so the path ends up root
        // first and its index is the depth.
        for (TVgObjectType t = type; t; t = model.at(t).parent) path.insert(path.begin(), t);
        ASSERT_EQ(c->nTypes, path.size());
        for (uint32_t depth = 0; depth < path.size(); ++depth)
            EXPECT_EQ(ZiObjectClass_GetLevel(c, depth), ZiObjectHierarchy_FindClassByType(path[depth]))
                << "depth " << depth;
        // The depth equal to nTypes is the first one past the leaf and must give a null level.
        EXPECT_EQ(ZiObjectClass_GetLevel(c, c->nTypes), nullptr);
    }
    /* tear-down: every class is unregistered after all of its subclasses */
    gCalls.clear();
    // The fixture's log is given up before the library exits and made anew after the restart at
    // the end, so the fixture's own tear-down finds a running library and a valid log pointer
    // again.
    delete log;
    log = nullptr;
    ASSERT_EQ(ZiSystem_Exit(), kVgSuccess);
    // Maps each logged text to its place in the sequence. Types are unique in the model, so each
    // class has a text of its own, and a subclass must have a smaller place than its parent.
    std::map<std::string, size_t> position;
    for (size_t i = 0; i < gCalls.size(); ++i) position[gCalls[i]] = i;
    EXPECT_GE(position.size(), model.size());
    for (auto &[type, m] : model) {
        if (m.parent == 0) continue;
        EXPECT_LT(position["unrg:" + std::string(ZiObjectType_Text(type).text)],
                  position["unrg:" + std::string(ZiObjectType_Text(m.parent).text)]);
    }
    ASSERT_EQ(ZiSystem_Initialize(), kVgSuccess);
    log = new PostLog;
}

/* Method lookup --------------------------------------------------------------- */

TVgStatus MarkA(TVgObject) { return 1; }
// These functions are told apart by address and are never called in this file. Their different
// results also keep a linker that merges identical functions from giving two of them the same
// address.
TVgStatus MarkB(TVgObject) { return 2; }
TVgStatus MarkC(TVgObject) { return 3; }
TVgXFunctionPointer OwnAnswersB(TVgXMethodType m) { return m == 'tstm' ? Fn(MarkB) : NULL; }
TVgXFunctionPointer VirtualAnswersC(TVgXMethodType m) { return m == 'tstm' ? Fn(MarkC) : NULL; }

TEST_F(ObjectModelTest, MethodLookupPrecedence) {
    // The three classes isolate one source each: the root has a virtual metahandler and no own
    // one, 'plan' has neither, and 'ownm' has both, with different answers.
    TVgXObjectClass root = ZiObjectHierarchy_RegisterClassByType(0, 'root', "R", NULL, VirtualAnswersC, 0, 0);
    TVgXObjectClass plain = ZiObjectHierarchy_RegisterClassByType('root', 'plan', "Plain", NULL, NULL, 0, 0);
    TVgXObjectClass own =
        ZiObjectHierarchy_RegisterClassByType('root', 'ownm', "Own", OwnAnswersB, VirtualAnswersC, 0, 0);
    ASSERT_TRUE(root && plain && own);
    EXPECT_EQ(ZiObjectClass_GetMethod(plain, 'tstm'), Fn(MarkC)) << "an ancestor's virtual metahandler answers";
    EXPECT_EQ(ZiObjectClass_GetMethod(own, 'tstm'), Fn(MarkB)) << "the own metahandler beats every virtual one";
    // The method is added after 'ownm' has already been asked for it and has answered MarkB. The
    // next lookup must still see the new entry, so an answer found earlier may not hide a method
    // added to an ancestor later.
    ASSERT_EQ(ZiObjectClass_AddMethod(root, 'tstm', Fn(MarkA)), kVgSuccess);
    EXPECT_EQ(ZiObjectClass_GetMethod(own, 'tstm'), Fn(MarkA)) << "an ancestor's explicit method shadows all";
    EXPECT_EQ(ZiObjectClass_AddMethod(own, 'tstm', Fn(MarkB)), kVgFailure) << "the code is explicit on an ancestor";
    // The refused call must not leave an empty list behind on the class.
    EXPECT_EQ(own->explicitMethods, nullptr);
    // No source knows this code. The export answers null and posts no error, as a method that is
    // not there is an ordinary result of a lookup.
    EXPECT_EQ(VgXObjectClass_GetMethod(own, 'none'), nullptr);
    EXPECT_TRUE(log->errors.empty());
}

TEST_F(ObjectModelTest, ClassDataChainsAnswerAsTheirLeaf) {
    // Has no captures, so it converts to the plain function pointer that the override field takes.
    // Its answer differs from those of the own and virtual handlers, so the checks can tell which
    // source won.
    auto ovr = [](TVgXMethodType m) -> TVgXFunctionPointer { return m == 'tstm' ? Fn(MarkA) : NULL; };
    TVgObjectClassData first, last;
    ZiObjectClassData_InitFull(&first, 'frst', NULL, NULL, VirtualAnswersC, NULL, 8);
    ZiObjectClassData_Init(&last, 'last', NULL, OwnAnswersB, VirtualAnswersC, 4);
    // With the link in place a question to the first entry reaches the last one, whose own
    // metahandler gives MarkB. That beats the MarkC which both virtual metahandlers would give.
    ZiObjectClassData_SetNext(&first, &last);
    EXPECT_EQ(ZiObjectClassData_GetMethod(&first, 'tstm'), Fn(MarkB));
    first.overrideMetaHandler = ovr;
    EXPECT_EQ(ZiObjectClassData_GetMethod(&first, 'tstm'), Fn(MarkA)) << "an override answers at once";
    uint32_t size = 0, n = 0;
    TVgObjectType types[4];
    // Starts as a non-null text so that the null expected below proves the call wrote it. Neither
    // entry has a name. The sizes add up along the chain: 8 and 4 make 12.
    const char *name = "x";
    ZiObjectClassData_Describe(&first, &size, &n, types, &name);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(types[1], 'last');
    EXPECT_EQ(name, nullptr);

    /* a chain longer than ten answers is collected whole */
    std::vector<TVgObjectClassData> chain(14);
    for (size_t i = 0; i < chain.size(); ++i) {
        // Each entry answers the code in its own metahandler, so the result must hold 14 methods,
        // one from each entry.
        ZiObjectClassData_InitSimple(&chain[i], 'ch00' + (int)i, NULL, OwnAnswersB);
        if (i) ZiObjectClassData_SetNext(&chain[i - 1], &chain[i]);
    }
    // The list comes back as an allocated array that ends with a null entry, which is how the loop
    // below finds its length. The caller owns it and releases it with the library's free function.
    TVgXFunctionPointer *methods = NULL;
    ASSERT_EQ(ZiObjectClassData_CollectMethods(&chain[0], 'tstm', &methods), kVgSuccess);
    size_t count = 0;
    while (methods[count]) ++count;
    EXPECT_EQ(count, 14u);
    ZiMemory_Free(methods);
}

/* Objects ------------------------------------------------------------------------ */

TEST_F(ObjectModelTest, CreationRunsRootFirstAndDeletionLeafFirst) {
    Reg(0, 'root', "R", LoggingMeta, 0, 4);
    Reg('root', 'midl', "M", LoggingMeta, 0, 0);
    TVgXObjectClass leaf = Reg('midl', 'leaf', "L", LoggingMeta, 0, 4);
    // Registration logs entries as well, so they are dropped before the object is made.
    gCalls.clear();
    TVgObject o = ZmObject_New(leaf, NULL);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"new:fael", "new:fael"})) << "levels without a slice are skipped";
    EXPECT_EQ(leaf->objectRefCount, 1);
    gCalls.clear();
    EXPECT_EQ(ZiObjectHierarchy_DeleteObject(o), kVgSuccess);
    // Reads leaf, middle, root. The middle level has no instance data, so its new method was
    // skipped, yet its delete method still runs with a null slice.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"delete", "delete:null", "delete"}));
    EXPECT_EQ(leaf->objectRefCount, 0);
}

TEST_F(ObjectModelTest, ARefusingLevelUndoesTheLevelsAboveItOnce) {
    Reg(0, 'root', "R", LoggingMeta, 0, 4);
    Reg('root', 'refu', "Refusing", RefusingMeta, 0, 4);
    TVgXObjectClass leaf = Reg('refu', 'leaf', "L", LoggingMeta, 0, 4);
    gCalls.clear();
    EXPECT_EQ(ZmObject_New(leaf, NULL), nullptr);
    // The root's new method succeeds, the middle one refuses, and the leaf's is never reached. The
    // single delete belongs to the root: the level that refused is not deleted, and neither is the
    // one that was never set up.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"new:fael", "refuse", "delete"}));
    EXPECT_EQ(leaf->objectRefCount, 0);
}

TEST_F(ObjectModelTest, DuplicationCopiesEachLevel) {
    Reg(0, 'root', "R", DuplicatingMeta, 0, 4);
    TVgXObjectClass leaf = Reg('root', 'leaf', "L", DuplicatingMeta, 0, 4);
    TVgObject o = ZmObject_New(leaf, NULL);
    *static_cast<int32_t *>(ZiObjectClass_GetPrivate(leaf, o)) = 5;
    gCalls.clear();
    TVgObject copy = ZiObjectHierarchy_DuplicateObject(o);
    ASSERT_NE(copy, nullptr);
    // No new entry appears, so with a duplicate method on each level the slices of the copy are
    // filled by those methods alone, without being set up first.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"dupl", "dupl"}));
    EXPECT_EQ(*static_cast<int32_t *>(ZiObjectClass_GetPrivate(leaf, copy)), 5);
    EXPECT_EQ(leaf->objectRefCount, 2);
    ZiObjectHierarchy_DeleteObject(o);
    ZiObjectHierarchy_DeleteObject(copy);

    TVgXObjectClass plain = Reg(0, 'plan', "Plain Class", LoggingMeta, 0, 4);
    TVgObject p = ZmObject_New(plain, NULL);
    // LoggingMeta answers neither duplicate nor copy, so the export returns null. The warning
    // quotes the class by its registered name.
    EXPECT_EQ(VgObject_Duplicate(p), nullptr);
    EXPECT_EQ(log->WarningText(kVgWarningNoDuplicateMethod)
                      .find("Object \"Plain Class\" does not support Duplicate method") != std::string::npos,
              true);
    ZiObjectHierarchy_DeleteObject(p);
}

namespace {

/* A copy method as a plug-in writes one: a new object of the source's
 * class, made through the class. */
TVgObject CopyThroughClass(TVgObject object) {
    // Logged before the object is made, so this entry precedes those of the new methods that the
    // creation runs.
    gCalls.push_back("copy:" + Leaf(object));
    return ZmObject_New(object->header.objectClass, NULL);
}
TVgStatus RefuseDuplicate(TVgObject, const void *, TVgObject, void *) {
    // Leaves the target slice untouched. The caller has released that slice before and must not
    // delete it again after the refusal.
    gCalls.push_back("refuse");
    return kVgFailure;
}
TVgXFunctionPointer CopyingMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeObjectCopy ? Fn(CopyThroughClass) : LoggingMeta(m);
}
TVgXFunctionPointer CopyingAndDuplicatingMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeObjectCopy ? Fn(CopyThroughClass) : DuplicatingMeta(m);
}
TVgXFunctionPointer RefusingDuplicateMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeObjectDuplicate ? Fn(RefuseDuplicate) : LoggingMeta(m);
}
/* Virtual metahandlers that answer one of the two for every level below. */
TVgXFunctionPointer DuplicateForAll(TVgXMethodType m) {
    return m == kVgXMethodTypeObjectDuplicate ? Fn(DuplicateSlice) : NULL;
}
TVgXFunctionPointer CopyForAll(TVgXMethodType m) { return m == kVgXMethodTypeObjectCopy ? Fn(CopyThroughClass) : NULL; }

/* A copy method as a plug-in may write one for its own objects: a new
 * object of its own class, whatever the source's class. */
TVgXObjectClass gOwnClass;
TVgObject CopyAsOwnClass(TVgObject object) {
    gCalls.push_back("copy:" + Leaf(object));
    // For a source of a subclass this gives an object of the wrong class. The test below uses that
    // to show that a parent's own copy method is not applied to its subclasses.
    return ZmObject_New(gOwnClass, NULL);
}
TVgXFunctionPointer CopyingAsOwnClassMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeObjectCopy ? Fn(CopyAsOwnClass) : LoggingMeta(m);
}

}  // namespace

/* Each level of a path answers 'dupl', 'copy' or neither, in its own
 * metahandler or for its subclasses in its virtual one. An object of the
 * leaf is duplicated with what the leaf's lookup finds (its ancestors'
 * explicit lists, its own metahandler, then its own and its ancestors'
 * virtual metahandlers; never an ancestor's own metahandler): level by
 * level where it finds 'dupl', else through the 'copy' it finds, else not
 * at all. */
TEST_F(ObjectModelTest, DuplicationTakesTheMethodsTheLeafsLookupFinds) {
    // The first handler answers for the class itself, the second for the class and the classes
    // below it.
    struct Level {
        TVgXMetaHandler meta, virtualMeta;
    };
    const struct Case {
        const char *what;
        std::vector<Level> path; /* root first */
        const char *expected; /* "levels", "copy" or "none" */
    } cases[] = {
        {"a leaf's own copy, below a root that answers 'dupl' for all",
         {{LoggingMeta, DuplicateForAll}, {CopyingMeta, NULL}},
         "levels"},
        {"a leaf's own 'dupl', below a root that answers 'copy' for all",
         {{LoggingMeta, CopyForAll}, {DuplicatingMeta, NULL}},
         "levels"},
        {"a leaf without either, below a parent whose own copy it does not inherit",
         {{DuplicatingMeta, NULL}, {CopyingMeta, NULL}, {LoggingMeta, NULL}},
         "none"},
        {"a leaf without either, below a parent whose own 'dupl' it does not inherit",
         {{LoggingMeta, CopyForAll}, {DuplicatingMeta, NULL}, {LoggingMeta, NULL}},
         "copy"},
        {"a leaf without either, below a parent whose own copy makes one of its own class",
         {{LoggingMeta, DuplicateForAll}, {CopyingAsOwnClassMeta, NULL}, {LoggingMeta, NULL}},
         "levels"},
        {"a leaf without either, below a root that answers 'copy' for all",
         {{LoggingMeta, CopyForAll}, {LoggingMeta, NULL}},
         "copy"},
        {"a leaf's own copy, beside a 'dupl' its family gives it as its virtual metahandler",
         {{LoggingMeta, NULL}, {CopyingMeta, DuplicateForAll}},
         "levels"},
        {"a leaf that answers both", {{LoggingMeta, NULL}, {CopyingAndDuplicatingMeta, NULL}}, "levels"},
        {"a path where nothing answers either", {{LoggingMeta, NULL}, {LoggingMeta, NULL}}, "none"},
    };
    for (const Case &c : cases) {
        TVgObjectType parent = 0, type = 'dpl0';
        TVgXObjectClass leaf = NULL;
        for (const Level &level : c.path) {
            // Set before the next class is registered, so after the loop it holds the parent of
            // the leaf. In the case that uses CopyAsOwnClass that parent is the very class
            // carrying the method, as the method requires.
            gOwnClass = leaf;
            leaf = ZiObjectHierarchy_RegisterClassByType(parent, type, NULL, level.meta, level.virtualMeta, 0,
                                                         sizeof(int32_t));
            ASSERT_NE(leaf, nullptr) << c.what;
            // The class just made becomes the parent of the next one, and the increment gives the
            // next type, 'dpl1' after 'dpl0'.
            parent = type++;
        }
        TVgObject o = ZmObject_New(leaf, NULL);
        ASSERT_NE(o, nullptr) << c.what;
        gCalls.clear();
        log->Clear();
        TVgObject copy = ZiObjectHierarchy_DuplicateObject(o);
        // The way the copy was made is read from the log: one copy entry means the copy method,
        // duplicate entries without one mean level by level. A copy that left neither trace is
        // reported as made another way, which matches no expected text.
        const bool copied = std::count(gCalls.begin(), gCalls.end(), "copy:" + Leaf(leaf)) == 1;
        const size_t levels = std::count(gCalls.begin(), gCalls.end(), "dupl");
        const bool byLevels = !copied && levels >= 1;
        const std::string how = copy == nullptr ? "none" : copied ? "copy" : byLevels ? "levels" : "another way";
        EXPECT_EQ(how, c.expected) << c.what;
        if (copy == nullptr) {
            EXPECT_TRUE(log->HasWarning(kVgWarningNoDuplicateMethod)) << c.what;
            EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "new:" + Leaf(leaf)), 0) << c.what << ": nothing made";
        } else {
            // Catches a copy that was made as an object of some other class, such as the parent's.
            EXPECT_EQ(copy->header.objectClass, leaf) << c.what;
            ZiObjectHierarchy_DeleteObject(copy);
        }
        ZiObjectHierarchy_DeleteObject(o);
        // Every case uses the same types again, so its classes have to go first. They are taken
        // from the leaf upwards, since a class with subclasses cannot be unregistered, and the
        // parent is read before the record that points to it is gone.
        for (TVgXObjectClass level = leaf; level;) {
            TVgXObjectClass above = level->parentClass;
            ASSERT_EQ(ZiObjectHierarchy_UnregisterClass(level), kVgSuccess) << c.what;
            level = above;
        }
    }
}

/* The library's own classes take their duplication from what their own
 * lookup finds, as a plug-in's do: none of them relies on what an ancestor
 * answers in its own metahandler, which is not asked for it. Below a class
 * that answers 'dupl' or 'copy' in its own metahandler, every class finds
 * one itself but for the listed ones, whose objects are never duplicated. */
TEST_F(ObjectModelTest, EveryLibraryClassBelowADuplicatingClassFindsItsOwnDuplication) {
    // Asks the class's own metahandler directly and bypasses the lookup, because the question is
    // what this class answers itself and not what it would find elsewhere.
    auto answers = [](TVgXObjectClass c, TVgXMethodType code) {
        return c->metaHandler && c->metaHandler(code) != NULL;
    };
    std::vector<std::string> lacking;
    // Declared as a std::function so that the lambda can call itself by name. The flag says
    // whether some class above the current one answers either code in its own metahandler.
    std::function<void(TVgObjectType, bool)> walk = [&](TVgObjectType type, bool above) {
        TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(type);
        ASSERT_NE(c, nullptr);
        if (above && c->duplicateMethod == NULL && c->copyMethod == NULL) lacking.push_back(c->name ? c->name : "");
        // Updated after the check above, so a class's own answer counts for its subclasses and not
        // for itself. The flag is passed by value, so siblings do not affect one another.
        above = above || answers(c, kVgXMethodTypeObjectDuplicate) || answers(c, kVgXMethodTypeObjectCopy);
        TVgSubClassData data = {0, nullptr};
        if (VgObjectHierarchy_GetSubClassData(type, &data) != kVgSuccess) return;
        // The types are copied out first, so the library's array can be released before the
        // recursion starts and is not held at every depth.
        const std::vector<TVgObjectType> below(data.classTypes, data.classTypes + data.numClasses);
        VgObjectHierarchy_EmptySubClassData(&data);
        for (TVgObjectType t : below) walk(t, above);
    };
    for (TVgObjectType root :
         {kVgObjectTypeShared, kVgObjectTypeView, kVgObjectTypeElement, kVgObjectTypePick, kVgObjectTypeMetafileData})
        if (ZiObjectHierarchy_FindClassByType(root)) walk(root, false);
    // Sorted so that the comparison does not depend on the order in which subclasses are listed.
    // Capitals sort before small letters, which is why "fullDecomp" comes last in the expected
    // list.
    std::sort(lacking.begin(), lacking.end());
    /* the abstract bases, and the classes whose objects only the library
     * makes (a reader, a decomposition) and never duplicates */
    const std::vector<std::string> none = {"Camera",    "ExternalReference", "Geometry",  "Reference",
                                           "Style",     "SurfaceShader",     "Transform", "fullDecomp"};
    EXPECT_EQ(lacking, none);
}

/* A copy is a whole object of its class; each ancestor that duplicates then
 * fills its slice from the source's, over what its new method set up there,
 * which it releases first. When one refuses, the copy goes with every other
 * level's delete method run once. */
TEST_F(ObjectModelTest, EachAncestorFillsACopyAfterReleasingWhatItsNewSetUp) {
    TVgXObjectClass root = Reg(0, 'root', "R", DuplicatingMeta, 0, 4);
    TVgXObjectClass leaf = Reg('root', 'leaf', "L", CopyingMeta, 0, 4);
    ASSERT_TRUE(root && leaf);
    TVgObject o = ZmObject_New(leaf, NULL);
    *static_cast<int32_t *>(ZiObjectClass_GetPrivate(root, o)) = 5;
    // The source's root slice now holds 5, while a new object would hold 7 there. The value in the
    // copy thus tells whether the root's duplicate method ran after the new methods.
    gCalls.clear();
    TVgObject copy = ZiObjectHierarchy_DuplicateObject(o);
    ASSERT_NE(copy, nullptr);
    // The copy method makes a complete object, so both levels log new. The root's slice is then
    // deleted and filled again by its duplicate method, while the leaf's slice stays as the copy
    // method left it.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"copy:fael", "new:fael", "new:fael", "delete", "dupl"}));
    EXPECT_EQ(*static_cast<int32_t *>(ZiObjectClass_GetPrivate(root, copy)), 5) << "the root's slice is the source's";
    EXPECT_EQ(leaf->objectRefCount, 2);
    ZiObjectHierarchy_DeleteObject(copy);
    ZiObjectHierarchy_DeleteObject(o);

    TVgXObjectClass refusing = Reg(0, 'rfus', "Refusing", RefusingDuplicateMeta, 0, 4);
    TVgXObjectClass below = Reg('rfus', 'belo', "Below", CopyingMeta, 0, 4);
    ASSERT_TRUE(refusing && below);
    o = ZmObject_New(below, NULL);
    gCalls.clear();
    EXPECT_EQ(ZiObjectHierarchy_DuplicateObject(o), nullptr);
    // The first delete releases the refusing level's slice before its duplicate method is called.
    // After the refusal one more delete follows, for the level of 'belo', so each of the two
    // slices is released once.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"copy:oleb", "new:oleb", "new:oleb", "delete", "refuse", "delete"}))
        << "the refusing level, released already, is not deleted again";
    EXPECT_EQ(below->objectRefCount, 1);
    ZiObjectHierarchy_DeleteObject(o);
}

TEST_F(ObjectModelTest, TypeQueriesOfObjects) {
    Reg(0, 'root', "R", LoggingMeta, 0, 4);
    TVgXObjectClass leaf = Reg('root', 'leaf', "L", LoggingMeta, 0, 4);
    TVgObject o = ZmObject_New(leaf, NULL);
    // The plain type query gives the root of the path and the leaf query its end. For a class with
    // a single level the two would be the same.
    EXPECT_EQ(VgObject_GetType(o), 'root');
    EXPECT_EQ(VgObject_GetLeafType(o), 'leaf');
    EXPECT_TRUE(VgObject_IsType(o, 'root'));
    EXPECT_FALSE(VgObject_IsType(o, 'none'));
    // The path has depths 0 and 1, so 2 lies one past the leaf. The answer is 0 together with an
    // error post.
    EXPECT_EQ(ZiObjectClass_GetTypeAtDepth(leaf, 2), 0);
    EXPECT_NE(log->ErrorText(kVgErrorNoSubClassType).find("Object has no subclass type"), std::string::npos);
    EXPECT_EQ(VgObject_GetType(NULL), 0);
    EXPECT_NE(log->ErrorText(kVgErrorInvalidObject).find(":object"), std::string::npos);
    ZiObjectHierarchy_DeleteObject(o);
}

/* Shared objects ------------------------------------------------------------------- */

TEST_F(ObjectModelTest, SharedObjectsCountReferencesAndEdits) {
    TVgXObjectClass c = Reg('shrd', 'tsts', "Test Shared");
    ASSERT_NE(c, nullptr);
    TVgObject a = ZmObject_New(c, NULL);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(VgShared_GetType(a), 'tsts');
    // An object starts with one reference, held by its maker, and that does not count as
    // referenced. The second reference taken next turns the answer to true, and its pointer is the
    // object itself.
    EXPECT_FALSE(VgShared_IsReferenced(a));
    EXPECT_EQ(VgShared_GetReference(a), a);
    EXPECT_TRUE(VgShared_IsReferenced(a));
    uint32_t i0 = VgShared_GetEditIndex(a);
    EXPECT_EQ(VgShared_Edited(a), kVgSuccess);
    uint32_t i1 = VgShared_GetEditIndex(a);
    EXPECT_GT(i1, i0);
    TVgObject b = ZmObject_New(c, NULL);
    EXPECT_GT(VgShared_GetEditIndex(b), i1) << "each new object's index exceeds every earlier one";
    gCalls.clear();
    // Two references are held, so two disposals are needed. The class's object count stays at 2
    // after the first and falls to 1 after the second, when just b is left.
    EXPECT_EQ(VgObject_Dispose(a), kVgSuccess);
    EXPECT_EQ(c->objectRefCount, 2) << "the first disposal only drops a reference";
    EXPECT_EQ(VgObject_Dispose(a), kVgSuccess);
    EXPECT_EQ(c->objectRefCount, 1);
    log->Clear();
    EXPECT_EQ(VgObject_Dispose(a), kVgFailure);
    EXPECT_EQ(
        log->ErrorText(kVgErrorInvalidObjectClass).find("An object has been disposed twice!") != std::string::npos,
        true)
        << "a freed object is refused, not freed again";
    TVgObject external = ZmObject_New(c, NULL);
    // The test never disposes of the external object itself. Its one reference passes to b, so the
    // disposal of b takes the class's count from 2 to 0.
    ZiShared_SetExternalReference(b, external);
    EXPECT_EQ(VgObject_Dispose(b), kVgSuccess);
    EXPECT_EQ(c->objectRefCount, 0) << "the external reference goes with its owner";
}

TEST_F(ObjectModelTest, SharedExportsRefuseObjectsThatAreNotShared) {
    TVgXObjectClass c = Reg(0, 'nshr', "Not Shared", LoggingMeta, 0, 4);
    TVgObject o = ZmObject_New(c, NULL);
    log->Clear();
    // The refusal value here is true, unlike the null, zero and failure of the next three calls. A
    // caller therefore cannot tell a refused object from a referenced one by this result alone and
    // has to look at the error.
    EXPECT_TRUE(VgShared_IsReferenced(o));
    EXPECT_EQ(VgShared_GetReference(o), nullptr);
    EXPECT_EQ(VgShared_GetEditIndex(o), 0u);
    EXPECT_EQ(VgShared_Edited(o), kVgFailure);
    ASSERT_EQ(log->errors.size(), 4u);
    for (const PostRecord &r : log->errors) {
        EXPECT_EQ(r.code, kVgErrorInvalidObject);
        EXPECT_NE(r.text.find(":sharedObject"), std::string::npos) << r.text;
    }
    // The object is valid and merely not shared, so the number of errors must stay at the four
    // posted by the calls above.
    EXPECT_EQ(VgShared_GetType(o), 0);
    EXPECT_EQ(log->errors.size(), 4u) << "GetType answers 0 for a valid non-shared object without a post";
    ZiObjectHierarchy_DeleteObject(o);
}

TEST_F(ObjectModelTest, EditTrackingRecordIsMadeOnFirstRequest) {
    TVgXObjectClass c = Reg('shrd', 'tsts', "Test Shared");
    TVgObject o = ZmObject_New(c, NULL);
    // Without a tracking record the index reads -1. Asking for the index does not make a record,
    // whereas the request for the record below does.
    EXPECT_EQ(ZiShared_GetEditTrackingIndex(o), -1);
    TVgSharedEditTracking *t = NULL;
    ASSERT_EQ(ZiShared_GetEditTracking(o, &t), kVgSuccess);
    ASSERT_NE(t, nullptr);
    // Written through the pointer handed out, then read back through the object, which shows that
    // the pointer leads to the object's own record and not to a copy.
    t->editIndex = 5;
    EXPECT_EQ(ZiShared_GetEditTrackingIndex(o), 5);
    ZiShared_ClearEditTracking(o);
    EXPECT_EQ(ZiShared_GetEditTrackingIndex(o), -1);
    VgObject_Dispose(o);
}

/* Object checks --------------------------------------------------------------------- */

TEST_F(ObjectModelTest, RefusedObjectsArePostedAtTheExportsLine) {
    TVgXObjectClass c = Reg(0, 'root', "R", LoggingMeta, 0, 4);
    TVgObject o = ZmObject_New(c, NULL);
    // An address that was never handed out as an object. An int is too small to hold an object
    // header, so the export has to refuse it before reading one.
    int foreign = 0;
    log->Clear();
    EXPECT_EQ(VgObject_GetType((TVgObject)&foreign), 0);
    EXPECT_EQ(VgXObject_GetClass(NULL), nullptr);
    ASSERT_EQ(VgObject_Dispose(o), kVgSuccess);
    EXPECT_EQ(VgObject_Dispose(o), kVgFailure);
    // One post for each refused call: the foreign address, the null pointer and the second
    // disposal. The successful first disposal adds none.
    ASSERT_EQ(log->errors.size(), 3u);
    for (const PostRecord &r : log->errors)
        EXPECT_EQ(r.text.rfind("ObjectStubs.cpp:", 0), 0u) << "posted away from the export: " << r.text;
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "object"));
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObjectClass, "An object has been disposed twice!"));
}

TEST_F(ObjectModelTest, OnlyTheMostRecentFreesAreToldApartAsDisposedTwice) {
    TVgXObjectClass c = Reg(0, 'root', "R", LoggingMeta, 0, 4);
    std::vector<TVgObject> objects;
    // Twice as many objects as the quarantine holds are made before the first is freed, so their
    // addresses all differ. Freeing them in order pushes the earliest out again, and the last one
    // remains known.
    for (int i = 0; i < 2 * ZcObjectQuarantineSize; ++i) objects.push_back(ZmObject_New(c, NULL));
    for (TVgObject o : objects) ASSERT_EQ(VgObject_Dispose(o), kVgSuccess);
    log->Clear();
    EXPECT_EQ(VgObject_Dispose(objects.back()), kVgFailure);
    EXPECT_TRUE(log->HasError(kVgErrorInvalidObjectClass)) << "the latest free is still known";
    log->Clear();
    EXPECT_EQ(VgObject_Dispose(objects.front()), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "object")) << "an old free is refused as no object";
    EXPECT_EQ(c->objectRefCount, 0);
}

/* The registry against a standard set, over addresses in a few MiB-sized
 * chunks and at their edges; it never reads what it holds. */
TEST(ObjectRegistry, AgreesWithASetOfAddresses) {
    std::mt19937 random(9);
    std::set<uintptr_t> model;
    // The first two bases lie 1 MiB apart and the third far above 4 GiB, which also exercises high
    // address bits.
    const uintptr_t bases[] = {0x10000000, 0x10100000, 0x7f0000000000};
    auto address = [&] {
        uintptr_t base = bases[random() % 3];
        // One address in five is an edge: granule 0 or granule 2^17 - 1, which at 8 bytes each is
        // the last one within 1 MiB. From the first base that gives 0x100FFFF8, right below the
        // second base. The others come from the first 512 granules, few enough for repeated adds
        // and removals to hit the same address.
        uint32_t granule = random() % 5 == 0 ? (random() % 2 ? 0 : (1u << 17) - 1) : random() % 512;
        return base + granule * 8;
    };
    for (int step = 0; step < 20000; ++step) {
        uintptr_t a = address();
        if (random() % 3) {
            // Adding an address that is held already must succeed and leave the count alone, as
            // inserting into a set does. Likewise a removal below may name an address that was
            // never added.
            ASSERT_EQ(ZiObjectRegistry_Add((const void *)a), kVgSuccess);
            model.insert(a);
        } else {
            ZiObjectRegistry_Remove((const void *)a);
            model.erase(a);
        }
        // The probe is drawn independently of the address just changed, so effects on neighbours
        // and on other chunks are noticed too.
        uintptr_t probe = address();
        ASSERT_EQ(ZiObjectRegistry_IsLive((const void *)probe), model.count(probe) == 1) << std::hex << probe;
        ASSERT_EQ(ZiObjectRegistry_CountLive(), model.size());
    }
    EXPECT_FALSE(ZiObjectRegistry_IsLive((const void *)(bases[0] + 4))) << "no object starts off its alignment";
    ZiObjectRegistry_Clear();
    EXPECT_EQ(ZiObjectRegistry_CountLive(), 0u);
    for (uintptr_t a : model) ASSERT_FALSE(ZiObjectRegistry_IsLive((const void *)a));
}

/* An object the application leaked is forgotten at exit: the exports refuse it
 * without reading it or its freed class, after exit and after a new start. */
TEST(ObjectSystemCycles, ObjectsLeakedAtExitAreRefusedLater) {
    ASSERT_EQ(ZiSystem_Initialize(), kVgSuccess);
    TVgXObjectClass c = ZiObjectHierarchy_RegisterClassByType('shrd', 'leak', "Leaked", NULL, NULL, 0, 0);
    TVgObject leaked = ZmObject_New(c, NULL);
    ASSERT_NE(leaked, nullptr);
    // Exit runs with the object still alive. Its memory is not released, but its class is gone, so
    // the pointer stays allocated while the library no longer knows it.
    ZiSystem_Exit();
    EXPECT_EQ(VgObject_Dispose(leaked), kVgFailure);
    EXPECT_EQ(VgObject_GetType(leaked), 0);
    ASSERT_EQ(ZiSystem_Initialize(), kVgSuccess);
    {
        // The inner block ends the log's life before the library exits below.
        PostLog log;
        // Registers the same type again, so a class that matches the leaked object exists once
        // more. The object must be refused all the same, since it belongs to the earlier run.
        ZiObjectHierarchy_RegisterClassByType('shrd', 'leak', "Leaked", NULL, NULL, 0, 0);
        EXPECT_EQ(VgObject_Dispose(leaked), kVgFailure);
        EXPECT_EQ(VgShared_GetType(leaked), 0);
        EXPECT_TRUE(Posted(log.errors, kVgErrorInvalidObject, "object"));
        EXPECT_TRUE(Posted(log.errors, kVgErrorInvalidObject, "sharedObject"));
    }
    ZiSystem_Exit();
    // Released directly through the memory function after the library is down, as disposing of the
    // object is refused by now.
    ZiMemory_Free(leaked); /* the application's leak, not the library's */
}

TEST(ObjectSystemCycles, StartAndExitRepeatCleanly) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(ZiSystem_Initialize(), kVgSuccess);
        ASSERT_NE(ZiObjectHierarchy_FindClassByType('shrd'), nullptr);
        TVgXObjectClass c = ZiObjectHierarchy_RegisterClassByType('shrd', 'tsts', "T", NULL, NULL, 0, 0);
        ASSERT_NE(c, nullptr);
        TVgObject o = ZmObject_New(c, NULL);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(ZiObject_Dispose(o), kVgSuccess);
        EXPECT_EQ(ZiSystem_Exit(), kVgSuccess);
        // The type table must be gone after each exit, so that the next start builds a fresh one
        // and does not find classes of the run before.
        EXPECT_EQ(ZgObjectClassTable.byType, nullptr);
    }
}

TEST(ObjectSystemCycles, OutOfMemoryDuringStartLeavesTheLibraryDown) {
    // Each pass lets a later allocation fail. A start that succeeds has got past all the
    // allocations it makes, so the loop ends there after a normal exit.
    for (uint32_t n = 1; n < 40; ++n) {
        ZiMemory_FailAllocationAfter(n);
        TVgStatus status = ZiSystem_Initialize();
        ZiMemory_FailAllocationAfter(0);
        if (status == kVgSuccess) {
            EXPECT_EQ(ZiSystem_Exit(), kVgSuccess);
            break;
        }
        // A failed start has to take back whatever it had already built, whichever allocation
        // failed. The next pass calls initialize again without an exit in between and relies on
        // that.
        EXPECT_FALSE(ZiSystem_IsInitialized()) << "allocation " << n;
        EXPECT_EQ(ZgObjectClassTable.byType, nullptr) << "allocation " << n;
    }
}

}  // namespace
