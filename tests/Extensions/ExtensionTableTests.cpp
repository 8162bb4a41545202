/*
 * The pair table, the extension identifiers and the class counts of plug-in
 * loading, driven through the core library's static twin. No plug-in is
 * loaded into this program: the register functions are its own, and the
 * libraries whose freeing the tests watch are small ones without the core.
 */
#include "Object/ObjectHierarchy.h"
#include "System/ErrorManager.h"
#include "System/Extensions.h"
#include "System/Memory.h"
#include "System/System.h"
#include "VgSystem.h"

#include "DebugCapture.h"
#include "Kernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests that record this function never start the library, so it is not called there; only its
// address matters, as the non-null half of a pair.
TVgStatus RegisterNothing(void) { return kVgSuccess; }

// Registers the types in order and stops at the first refusal with kVgFailure. When all of them
// register it returns the given answer, so a register function can leave classes behind and still
// report failure.
TVgStatus RegisterClasses(std::initializer_list<TVgObjectType> types, TVgStatus answer) {
    for (TVgObjectType type : types)
        if (!ZiObjectHierarchy_RegisterClassByType(0, type, NULL, NULL, NULL, 0, 0)) return kVgFailure;
    return answer;
}
TVgStatus RegisterTwo(void) { return RegisterClasses({'ida0', 'ida1'}, kVgSuccess); }
// Answers failure with its class still registered, unlike RegisterNoneAndFail, which leaves
// nothing to count.
TVgStatus RegisterOneAndFail(void) { return RegisterClasses({'idb0'}, kVgFailure); }
TVgStatus RegisterNoneAndFail(void) { return kVgFailure; }
TVgStatus RegisterOne(void) { return RegisterClasses({'idd0'}, kVgSuccess); }

/* Registers one class with the Nth allocation from here failing. */
uint32_t gFailingAllocation;
// The failure is armed right before the registration and disarmed right after it, so N counts from
// this registration's first allocation and the rest of the start is not disturbed.
TVgStatus RegisterOneOutOfMemory(void) {
    ZiMemory_FailAllocationAfter(gFailingAllocation);
    TVgXObjectClass c = ZiObjectHierarchy_RegisterClassByType(0, 'oomr', "Out of memory", NULL, NULL, 0, 0);
    ZiMemory_FailAllocationAfter(0);
    return c ? kVgSuccess : kVgFailure;
}

/* Stand-ins for module handles that no library has: FreeLibrary refuses them. */
char gHandles[300];
// Each index gives a distinct address, so handles compare equal only for the same i. The index
// must stay below 300; the highest one used is 255.
void *Handle(int i) { return &gHandles[i]; }

// Looks the entry up anew on each call. Tests must not keep the pointer across an unregistration,
// because the entry goes with its last class.
TVgExtension *Entry(uint32_t extensionID) {
    return static_cast<TVgExtension *>(ZiHashTable_Find(ZgExtensionTable, extensionID));
}

// Answers 0xFFFFFFFF for a class that is not registered, which keeps it apart from 0, the
// identifier of a registered class that belongs to no plug-in.
uint32_t ExtensionOf(TVgObjectType type) {
    TVgXObjectClass objectClass = ZiObjectHierarchy_FindClassByType(type);
    return objectClass ? objectClass->extensionID : 0xFFFFFFFFu;
}

// Keeps the trailing slash so that a file name can be appended directly. Without a slash rfind
// gives npos, the + 1 wraps to 0 and the result is empty.
std::string ProgramDirectory() {
    char path[4096];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    std::string program(path, length);
    return program.substr(0, program.rfind('/') + 1);
}

// The pair table and the library's state are global, so they outlive the fixture object: SetUp
// checks that the table is empty and TearDown puts everything back.
class ExtensionTable : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ZgPlugInLibrariesCount, 0u) << "each test starts with an empty pair table"; }
    // Runs even after a failed ASSERT has ended the test early, so it undoes whatever a test may
    // have left: a started library, an armed allocation failure, recorded pairs.
    void TearDown() override {
        while (ZiSystem_IsInitialized()) ZiSystem_Exit();
        ZiMemory_FailAllocationAfter(0);
        ZgPlugInLibrariesCount = 0; /* pairs of stand-in handles have no entry function to drop them */
    }
    static TVgStatus Record(TVgXSharedLibraryRegister function, void *library) {
        TVgXSharedLibraryInfo info = {function, library};
        return VgXSharedLibrary_Register(&info);
    }
    // Lists the handles in table order, so a comparison checks the positions as well as the
    // contents.
    static std::vector<void *> RecordedLibraries() {
        std::vector<void *> libraries;
        for (uint32_t i = 0; i < ZgPlugInLibrariesCount; ++i) libraries.push_back(ZgPlugInLibraries[i].sharedLibrary);
        return libraries;
    }
    DebugCapture capture_;
};

TEST_F(ExtensionTable, IncompletePairsAreRefusedWithoutAPost) {
    TVgXSharedLibraryInfo noFunction = {NULL, Handle(0)};
    TVgXSharedLibraryInfo noLibrary = {RegisterNothing, NULL};
    struct Case {
        const char *what;
        TVgXSharedLibraryInfo *info;
    } cases[] = {{"no record", NULL}, {"no register function", &noFunction}, {"no library", &noLibrary}};
    for (const Case &c : cases) {
        EXPECT_EQ(VgXSharedLibrary_Register(c.info), kVgFailure) << c.what;
        EXPECT_EQ(ZgPlugInLibrariesCount, 0u) << c.what << ": nothing is recorded";
    }
    EXPECT_TRUE(capture_.Lines().empty()) << "no error and no assertion is reported";
}

TEST_F(ExtensionTable, ForgettingALibraryDropsItsPairsAndMovesTheRestDown) {
    // Dropping the middle one of three shows both sides: handle 1 keeps index 0 and handle 3 moves
    // from index 2 to index 1.
    for (int i : {1, 2, 3}) ASSERT_EQ(Record(RegisterNothing, Handle(i)), kVgSuccess);
    EXPECT_EQ(VgXSharedLibrary_Unregister(Handle(2)), kVgSuccess);
    EXPECT_EQ(RecordedLibraries(), (std::vector<void *>{Handle(1), Handle(3)})) << "the later pair moved down";
    EXPECT_EQ(capture_.Count("Assertion("), 0u);

    // Cleared first, so that the error read below can only come from the refused call.
    ZiError_Clear();
    EXPECT_EQ(VgXSharedLibrary_Unregister(Handle(2)), kVgFailure) << "a library that is not recorded";
    EXPECT_EQ(ZiError_PeekLast(), kVgErrorInvalidParameter) << "is refused with a post";
    EXPECT_EQ(capture_.Count("Assertion("), 0u) << "and no assertion";

    // The table now holds handles 1, 3, 1. Unregistering handle 1 drops indexes 0 and 2, so two
    // pairs are dropped and the assertion on at most one is reported.
    ASSERT_EQ(Record(RegisterNothing, Handle(1)), kVgSuccess);
    EXPECT_EQ(VgXSharedLibrary_Unregister(Handle(1)), kVgSuccess);
    EXPECT_EQ(RecordedLibraries(), (std::vector<void *>{Handle(3)})) << "both pairs of a library recorded twice go";
    EXPECT_EQ(capture_.Count("Assertion(dropped <= 1)"), 1u) << "and the second record is reported";
}

TEST_F(ExtensionTable, AtMost255PairsAreRecorded) {
    // All handles differ, 0 to 254 here and 255 below, so the last refusal comes from the count
    // and not from a repeated library.
    for (int i = 0; i < 255; ++i) ASSERT_EQ(Record(RegisterNothing, Handle(i)), kVgSuccess) << "pair " << i;
    EXPECT_EQ(Record(RegisterNothing, Handle(255)), kVgFailure) << "the 256th pair is refused";
    EXPECT_EQ(ZgPlugInLibrariesCount, 255u);
    EXPECT_EQ(capture_.Count("Assertion("), 1u) << "the full table is reported";
}

TEST_F(ExtensionTable, EachRegisterCallsClassesGetTheNextIdentifier) {
    ASSERT_EQ(Record(RegisterTwo, Handle(1)), kVgSuccess);
    ASSERT_EQ(Record(RegisterOneAndFail, Handle(2)), kVgSuccess);
    // No class is registered here, so no identifier is used up: the plug-in with handle 4 gets 3,
    // not 4.
    ASSERT_EQ(Record(RegisterNoneAndFail, Handle(3)), kVgSuccess);
    ASSERT_EQ(Record(RegisterOne, Handle(4)), kVgSuccess);
    ASSERT_EQ(VgInitialize(), kVgSuccess);

    struct Expected {
        TVgObjectType type;
        uint32_t extensionID;
    } classes[] = {{'ida0', 1}, {'ida1', 1}, {'idb0', 2}, {'idd0', 3}};
    for (const Expected &e : classes) EXPECT_EQ(ExtensionOf(e.type), e.extensionID) << ZiObjectType_Text(e.type).text;
    struct ExpectedEntry {
        uint32_t extensionID, classCount;
        void *library;
    } entries[] = {{1, 2, Handle(1)}, {2, 1, Handle(2)}, {3, 1, Handle(4)}};
    for (const ExpectedEntry &e : entries) {
        TVgExtension *entry = Entry(e.extensionID);
        ASSERT_NE(entry, nullptr) << "identifier " << e.extensionID;
        EXPECT_EQ(entry->classCount, e.classCount) << "identifier " << e.extensionID;
        EXPECT_EQ((void *)entry->closureID, e.library) << "identifier " << e.extensionID << ": its plug-in's handle";
    }
    EXPECT_EQ(ZiHashTable_CountNodes(ZgExtensionTable), 3u) << "a plug-in without classes has no entry";
    EXPECT_EQ(ZgExtensionID, 0u) << "no identifier is handed out after the register phase";
    EXPECT_EQ(ZgPlugInLibrariesCount, 4u) << "failing plug-ins stay recorded";

    TVgXObjectClass later = ZiObjectHierarchy_RegisterClassByType(0, 'late', NULL, NULL, NULL, 0, 0);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->extensionID, 0u) << "a class registered after the start belongs to no plug-in";
    // The callback answers the type of a class that has an identifier without being one of the
    // four above, and 0 for the others, so a result of 0 means there is none. The class 'late'
    // passes because its identifier is 0.
    uint32_t builtInWithIdentifier = ZiHashTable_ForEach(
        ZgObjectClassTable.byType,
        [](uint32_t type, void *data, void *) -> uint32_t {
            bool plugIns = type == 'ida0' || type == 'ida1' || type == 'idb0' || type == 'idd0';
            return !plugIns && static_cast<TVgXObjectClass>(data)->extensionID != 0 ? type : 0;
        },
        NULL);
    EXPECT_EQ(builtInWithIdentifier, 0u) << "built-in classes carry no identifier";
}

TEST_F(ExtensionTable, LastClassOfAPlugInFreesItsLibrary) {
    HMODULE library = LoadLibraryA((ProgramDirectory() + "dummy_a.so").c_str());
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(Record(RegisterTwo, library), kVgSuccess);
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    ASSERT_NE(Entry(1), nullptr);

    EXPECT_EQ(ZiObjectHierarchy_UnregisterClass(ZiObjectHierarchy_FindClassByType('ida0')), kVgSuccess);
    EXPECT_EQ(Entry(1)->classCount, 1u) << "one class is uncounted";
    EXPECT_EQ(capture_.Count("dummy_a: detach"), 0u) << "the library stays while a class is left";
    EXPECT_EQ(ZiObjectHierarchy_UnregisterClass(ZiObjectHierarchy_FindClassByType('ida1')), kVgSuccess);
    EXPECT_EQ(Entry(1), nullptr) << "the entry goes with the last class";
    EXPECT_EQ(capture_.Count("dummy_a: detach"), 1u) << "and frees the library";
}

TEST_F(ExtensionTable, EntryWithoutALibraryFreesNothing) {
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    ZgExtensionID = 9; /* as while a library registers from its entry function */
    // A nonzero ZgExtensionID is enough for a registration to create an entry and count the class
    // in it. No plug-in was recorded, so nothing fills in the library.
    TVgXObjectClass orphan = ZiObjectHierarchy_RegisterClassByType(0, 'orph', NULL, NULL, NULL, 0, 0);
    ZgExtensionID = 0;
    ASSERT_NE(orphan, nullptr);
    ASSERT_EQ(orphan->extensionID, 9u);
    ASSERT_NE(Entry(9), nullptr);
    EXPECT_EQ(Entry(9)->closureID, nullptr) << "no library was claimed for it";

    // The last error keeps its value until something sets it, so it is reset right before the call
    // under test.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ZiObjectHierarchy_UnregisterClass(orphan), kVgSuccess);
    EXPECT_EQ(Entry(9), nullptr) << "the entry goes with its last class";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS) << "no null handle was handed to FreeLibrary";
}

TEST_F(ExtensionTable, OutOfMemoryFailsTheStepAndKeepsNoEntry) {
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    // Only the plug-in part is shut down, so its start can be repeated alone while the rest of the
    // library stays up.
    ASSERT_EQ(ZiExtensions_Exit(), kVgSuccess);
    // With 1 the very next allocation fails, here one that ZiExtensions_Init makes.
    ZiMemory_FailAllocationAfter(1);
    EXPECT_EQ(ZiExtensions_Init(), kVgFailure) << "without its table plug-in loading fails, so the start would";
    EXPECT_EQ(ZgExtensionTable, nullptr);
    ZiMemory_FailAllocationAfter(0);
    ASSERT_EQ(ZiExtensions_Init(), kVgSuccess);

    TVgXObjectClass objectClass = ZiObjectHierarchy_RegisterClassByType(0, 'oom0', NULL, NULL, NULL, 0, 0);
    ASSERT_NE(objectClass, nullptr);
    ZgExtensionID = 5;
    ZiMemory_FailAllocationAfter(1);
    // Starts as neither 0 nor the current identifier 5, so reading 0 afterwards proves that the
    // failing call wrote it.
    uint32_t identifier = 7;
    EXPECT_EQ(ZiExtensions_AddClassReference(&identifier), kVgFailure);
    EXPECT_EQ(identifier, 0u) << "a class that cannot be counted gets no identifier";
    ZiMemory_FailAllocationAfter(0);
    ZgExtensionID = 0;
    EXPECT_EQ(Entry(5), nullptr) << "no entry is left behind";
    EXPECT_EQ(ZiError_PeekLast(), kVgErrorOutOfMemory);
}

/* Whichever allocation of a plug-in's class registration fails, the class
 * either registers counted under its plug-in or does not register at all:
 * none is left with identifier 0 while its library could be freed. */
TEST_F(ExtensionTable, AClassThatCannotBeCountedDoesNotRegister) {
    bool registered = false;
    // Each round is a full start with a later allocation failing, until the class registers in
    // spite of it. The bound of 40 only ends the loop if that never happens, and the check after
    // it then fails.
    for (gFailingAllocation = 1; !registered && gFailingAllocation < 40; ++gFailingAllocation) {
        ASSERT_EQ(Record(RegisterOneOutOfMemory, Handle(1)), kVgSuccess);
        ASSERT_EQ(VgInitialize(), kVgSuccess);
        TVgXObjectClass c = ZiObjectHierarchy_FindClassByType('oomr');
        registered = c != NULL;
        if (registered) {
            EXPECT_EQ(c->extensionID, 1u) << "allocation " << gFailingAllocation;
            ASSERT_NE(Entry(1), nullptr);
            EXPECT_EQ(Entry(1)->classCount, 1u);
        } else {
            // A failed registration must not leave an entry with a count of zero either.
            EXPECT_EQ(ZiHashTable_CountNodes(ZgExtensionTable), 0u) << "allocation " << gFailingAllocation;
        }
        ZiSystem_Exit();
        // Otherwise the next round's Record would add a second pair, and the register function
        // would run twice in one start.
        ZgPlugInLibrariesCount = 0;
    }
    EXPECT_TRUE(registered) << "enough memory registers the class";
}

}  // namespace
