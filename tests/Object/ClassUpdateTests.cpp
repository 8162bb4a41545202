/*
 * Subclass notification: watches on registered and pending types, refusals
 * undone once in reverse order, and watchers leaving.
 */
#include "Object/ObjectHierarchy.h"
#include "VgErrors.h"
#include "System/System.h"

#include "LibraryTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Record of the callbacks in call order. It is global because the callbacks are plain functions
// that receive two classes and no context of their own.
std::vector<std::string> gNotes;

// A class's types array runs from its root to itself, so the last entry is its own type.
std::string Leaf(TVgXObjectClass c) { return ZiObjectType_Text(c->types[c->nTypes - 1]).text; }

// Accepts the subclass and notes it as plus, watcher, colon, subclass. Returning failure here
// would veto the registration.
TVgStatus OnRegister(TVgXObjectClass watcher, TVgXObjectClass sub) {
    gNotes.push_back("+" + Leaf(watcher) + ":" + Leaf(sub));
    return kVgSuccess;
}
// Returns nothing, so a watcher cannot stop a class from leaving.
void OnUnregister(TVgXObjectClass watcher, TVgXObjectClass sub) {
    gNotes.push_back("-" + Leaf(watcher) + ":" + Leaf(sub));
}

class ClassUpdateTest : public LibraryTest {
protected:
    void SetUp() override {
        // The notes outlive a test, so they are emptied before the library is set up and start
        // clean each time.
        gNotes.clear();
        LibraryTest::SetUp();
    }
    // A parent of 0 registers at the top level. The result is null when the registration is
    // refused.
    TVgXObjectClass Reg(TVgObjectType parent, TVgObjectType type) {
        return ZiObjectHierarchy_RegisterClassByType(parent, type, NULL, NULL, NULL, 0, 0);
    }
};

/* Leaf types read back in memory order: 'base' prints as "esab". */
std::string T(TVgObjectType t) { return ZiObjectType_Text(t).text; }

// A watch covers the whole subtree below the watched class. Subclasses that already exist are
// reported while the watch is being added, later ones as they come and go.
TEST_F(ClassUpdateTest, ExistingSubclassesAreToldDeepestFirstAndNeverTheWatchedClass) {
    TVgXObjectClass watcher = Reg(0, 'wtch');
    // Builds the chain base, mid1, deep before the watch is added. 'mid1' and 'deep' are reported,
    // 'base' itself is not.
    Reg(0, 'base');
    Reg('base', 'mid1');
    Reg('mid1', 'deep');
    ASSERT_EQ(ZiObjectHierarchy_AddClassUpdateMethods(watcher, 'base', OnRegister, OnUnregister), kVgSuccess);
    std::string w = T('wtch');
    EXPECT_EQ(gNotes, (std::vector<std::string>{"+" + w + ":" + T('deep'), "+" + w + ":" + T('mid1')}));
    gNotes.clear();
    // Registered under 'mid1', not directly under 'base', so the note also shows that a watch
    // reaches deeper levels.
    TVgXObjectClass later = Reg('mid1', 'late');
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(gNotes, (std::vector<std::string>{"+" + w + ":" + T('late')})) << "classes registered later are told";
    gNotes.clear();
    ASSERT_EQ(ZiObjectHierarchy_UnregisterClass(later), kVgSuccess);
    EXPECT_EQ(gNotes, (std::vector<std::string>{"-" + w + ":" + T('late')}));
}

TEST_F(ClassUpdateTest, WatchingYourselfIsRefused) {
    TVgXObjectClass c = Reg(0, 'self');
    EXPECT_EQ(ZiObjectHierarchy_AddClassUpdateMethods(c, 'self', OnRegister, OnUnregister), kVgFailure);
    EXPECT_NE(log->ErrorText(kVgErrorInvalidObjectClass).find("Can't update yourself!"), std::string::npos);
}

// A watch may name a type that does not exist yet. It waits in the class table, and registering
// the type attaches the waiting watches in the order they were added.
TEST_F(ClassUpdateTest, PendingWatchesAllAttachWhenTheirTypeRegisters) {
    /* watches the library's own classes keep for families not registered yet */
    const uint32_t waiting = ZgObjectClassTable.nPendingUpdates;
    TVgXObjectClass w1 = Reg(0, 'wat1'), w2 = Reg(0, 'wat2');
    ASSERT_EQ(ZiObjectHierarchy_AddClassUpdateMethods(w1, 'late', OnRegister, OnUnregister), kVgSuccess);
    ASSERT_EQ(ZiObjectHierarchy_AddClassUpdateMethods(w2, 'late', OnRegister, OnUnregister), kVgSuccess);
    EXPECT_EQ(ZgObjectClassTable.nPendingUpdates, waiting + 2u);
    Reg(0, 'late');
    EXPECT_EQ(ZgObjectClassTable.nPendingUpdates, waiting) << "every watch waiting for the type is resolved";
    // The list pointer becomes null when no watch is left waiting, which holds here only if none
    // was waiting at the start.
    if (waiting == 0) {
        EXPECT_EQ(ZgObjectClassTable.pendingUpdates, nullptr);
    }
    Reg('late', 'sub1');
    // Neither watcher has a note for 'late': it is the watched class and not a subclass of it.
    EXPECT_EQ(gNotes, (std::vector<std::string>{"+" + T('wat1') + ":" + T('sub1'), "+" + T('wat2') + ":" + T('sub1')}));
}

// Four watchers at two levels see one new class. Those on 'base' are asked before those on 'mid1',
// and when the last refuses, the three that accepted are told of the removal in reverse.
TEST_F(ClassUpdateTest, ARefusedSubclassFailsAndEarlierWatchersAreToldOnceLatestFirst) {
    TVgXObjectClass w1 = Reg(0, 'wat1'), w2 = Reg(0, 'wat2'), w3 = Reg(0, 'wat3');
    Reg(0, 'base');
    ASSERT_EQ(ZiObjectHierarchy_AddClassUpdateMethods(w1, 'base', OnRegister, OnUnregister), kVgSuccess);
    ASSERT_EQ(ZiObjectHierarchy_AddClassUpdateMethods(w2, 'base', OnRegister, OnUnregister), kVgSuccess);
    Reg('base', 'mid1');
    ASSERT_EQ(ZiObjectHierarchy_AddClassUpdateMethods(w3, 'mid1', OnRegister, OnUnregister), kVgSuccess);
    // Drops the notes about 'mid1', which the watchers on 'base' received when it was registered.
    gNotes.clear();
    /* a fourth watcher on 'mid1', asked last, refuses the new class */
    TVgXObjectClass w4 = Reg(0, 'wat4');
    // Captures nothing, so it converts to a plain function pointer. It writes no note itself,
    // which is why the refusing watcher has no plus entry below.
    auto refuse = [](TVgXObjectClass, TVgXObjectClass sub) -> TVgStatus {
        return Leaf(sub) == T('bad1') ? kVgFailure : kVgSuccess;
    };
    ASSERT_EQ(ZiObjectHierarchy_AddClassUpdateMethods(w4, 'mid1', refuse, OnUnregister), kVgSuccess);
    gNotes.clear();
    EXPECT_EQ(Reg('mid1', 'bad1'), nullptr);
    std::string b = T('bad1');
    // The fourth watcher shares OnUnregister but has no minus entry either: one that refused is
    // not told of the undo.
    EXPECT_EQ(gNotes, (std::vector<std::string>{"+" + T('wat1') + ":" + b, "+" + T('wat2') + ":" + b,
                                                "+" + T('wat3') + ":" + b, "-" + T('wat3') + ":" + b,
                                                "-" + T('wat2') + ":" + b, "-" + T('wat1') + ":" + b}));
    EXPECT_EQ(ZiObjectHierarchy_FindClassByType('bad1'), nullptr);
}

// The watch is the only reason the watched class has a subclass record, so removing the watcher
// must remove the record too.
TEST_F(ClassUpdateTest, DeletingAWatcherEndsItsWatches) {
    TVgXObjectClass watcher = Reg(0, 'wtch');
    TVgXObjectClass watched = Reg(0, 'base');
    ASSERT_EQ(ZiObjectHierarchy_AddClassUpdateMethods(watcher, 'base', OnRegister, OnUnregister), kVgSuccess);
    ASSERT_NE(watched->subClassRecord, nullptr);
    ASSERT_EQ(ZiObjectHierarchy_UnregisterClass(watcher), kVgSuccess);
    EXPECT_EQ(watched->subClassRecord, nullptr) << "a record left with no watches and no subclasses goes";
    EXPECT_TRUE(log->warnings.empty());
}

/* A parent level whose register method starts watches for every new class;
 * the new class's own level then refuses. */
TVgStatus WatchOnRegister(TVgXObjectClass c, void *) {
    // 'wtd1' is not registered at this point, so this watch waits in the pending list. 'wtd2' is,
    // so the next one attaches at once. That gives the test one watch of each kind per class.
    ZiObjectHierarchy_AddClassUpdateMethods(c, 'wtd1', OnRegister, OnUnregister);
    ZiObjectHierarchy_AddClassUpdateMethods(c, 'wtd2', OnRegister, OnUnregister);
    return kVgSuccess;
}
TVgStatus RefuseRegister(TVgXObjectClass, void *) { return kVgFailure; }
// The register method serves the class that supplies it and also classes registered beneath it.
// Registering 'chld' therefore starts two watches in the child's name before the child's own level
// refuses.
TVgXFunctionPointer WatchingParentMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeObjectClassRegister ? reinterpret_cast<TVgXFunctionPointer>(WatchOnRegister) : NULL;
}
TVgXFunctionPointer RefusingMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeObjectClassRegister ? reinterpret_cast<TVgXFunctionPointer>(RefuseRegister) : NULL;
}

// Checks that a refused class takes its watches with it, both the waiting one and the attached
// one. Either would otherwise point to a class that no longer exists.
TEST_F(ClassUpdateTest, AFailedRegistrationLeavesNoWatchOfTheFreedClass) {
    const uint32_t waiting = ZgObjectClassTable.nPendingUpdates;
    TVgXObjectClass watched = Reg(0, 'wtd2');
    ASSERT_NE(ZiObjectHierarchy_RegisterClassByType(0, 'prnt', NULL, WatchingParentMeta, NULL, 4, 0), nullptr);
    EXPECT_EQ(ZgObjectClassTable.nPendingUpdates, waiting + 1u) << "the parent's own watch on the missing type waits";
    EXPECT_EQ(ZiObjectHierarchy_RegisterClassByType('prnt', 'chld', NULL, RefusingMeta, NULL, 4, 0), nullptr);
    // The child's watch raised the count to waiting + 2 during the call, and the refusal has to
    // bring it back down by exactly one, leaving the parent's watch in place.
    EXPECT_EQ(ZgObjectClassTable.nPendingUpdates, waiting + 1u) << "the refused class's pending watch is dropped";
    ASSERT_NE(watched->subClassRecord, nullptr);
    EXPECT_EQ(watched->subClassRecord->nUpdates, 1u) << "only the parent still watches";
    // Registering the missing type walks the waiting watches, so a leftover entry for the refused
    // child would be used here.
    TVgXObjectClass late = Reg(0, 'wtd1');
    EXPECT_NE(late, nullptr) << "resolving the remaining watch touches no freed class";
}

}  // namespace
