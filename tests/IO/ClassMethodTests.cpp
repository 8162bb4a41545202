/*
 * Class file methods and the label registry: which version's methods a
 * file gets, data classes, writability, attach and traverse-data order, the
 * labels against a case-folded map, and the layer's start and exit.
 */
#include "IOTest.h"

#include "IO/AttachMethods.h"
#include "IO/IOClassMethods.h"
#include "IO/Label.h"
#include "Utility/String.h"
#include "VG3D.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <random>

namespace {

// Registers small classes whose meta handlers answer a few file codes, then asks the file layer
// which methods it found and in what order it calls them. The attach and traverse methods add
// their names to gCalls, and posts are looked up in the fixture's log, so a test clears either one
// before the call it measures. Objects are disposed of before their classes are unregistered. The
// label tests work on the registry that the layer fills at its start, and the last one shuts the
// layer down and starts it again.
class ClassMethodTest : public IOTest {};

/* Test classes answer file codes from small tables. */
TVgObject iRead(TVgObject) { return nullptr; }
// Stands in for a method that is looked up and compared by address; its result plays no part in
// the tests.
TVgStatus iReadData(TVgObject, TVgObject) { return kVgSuccess; }
TVgStatus iWrite(const void *, TVgObject) { return kVgSuccess; }

// Shared by the methods below and emptied by the tests themselves, just before the calls whose
// order they check.
std::vector<std::string> gCalls;

// The number makes each instance a function of its own with its own name in the list:
// iTraverseData<2> adds "trvd2".
template <int N>
TVgStatus iTraverseData(TVgObject, const void *, TVgObject) {
    gCalls.push_back("trvd" + std::to_string(N));
    return kVgSuccess;
}
template <int N>
TVgStatus iTraverse(TVgObject, const void *, TVgObject) {
    gCalls.push_back("trvs" + std::to_string(N));
    return kVgSuccess;
}
template <int N>
TVgStatus iAttach(TVgObject, TVgObject) {
    gCalls.push_back("attach" + std::to_string(N));
    return kVgSuccess;
}

TVgXFunctionPointer iReaderMeta(TVgXMethodType code) {
    switch (code) {
        // The version is a plain number carried in the function pointer the handler returns.
        // 0x10005 has the major version 1 in its upper half and the minor version 5 in its lower
        // half.
        case kVgXMethodTypeObjectFileVersion: return VgXMethod_FromValue(0x10005);
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)iRead;
        case kVgXMethodTypeObjectAttach: return (TVgXFunctionPointer)iAttach<9>;
        default: return nullptr;
    }
}
// Answers neither a version nor an attach method. An object of such a class can be attached only
// where the parent's class has an entry for it.
TVgXFunctionPointer iWriterMeta(TVgXMethodType code) {
    return code == kVgXMethodTypeObjectRead    ? (TVgXFunctionPointer)iRead
           : code == kVgXMethodTypeObjectWrite ? (TVgXFunctionPointer)iWrite
                                               : nullptr;
}
// Reads data and has no reader, which makes even a shared class a data class.
TVgXFunctionPointer iDataMeta(TVgXMethodType code) {
    return code == kVgXMethodTypeObjectReadData ? (TVgXFunctionPointer)iReadData : nullptr;
}
// One instance for each level of the class chain, so that the number in gCalls names the level
// that was called.
template <int N>
TVgXFunctionPointer iLevelMeta(TVgXMethodType code) {
    if (code == kVgXMethodTypeObjectTraverseData) return (TVgXFunctionPointer)iTraverseData<N>;
    if (code == kVgXMethodTypeObjectTraverse) return (TVgXFunctionPointer)iTraverse<N>;
    return nullptr;
}

TVgXObjectClass Register(TVgObjectType parent, TVgObjectType type, const char *name, TVgXMetaHandler meta) {
    return ZiObjectHierarchy_RegisterClassByType(parent, type, name, meta, nullptr, 0, 0);
}

TEST_F(ClassMethodTest, AClassOfVersionOnePointFiveReadsItsMajorVersionButNotTheNext) {
    TVgXObjectClass reader = Register(kVgObjectTypeShared, 'tRdr', "TestReader", iReaderMeta);
    ASSERT_NE(reader, nullptr);
    struct Case {
        // The major version decides: 0x10009 is newer than the class's 0x10005 but has the same
        // major version 1, and 0x00009 has a lower one, so both find the methods. 0x20000 has the
        // major version 2 and finds none.
        uint32_t version;
        bool found;
    } cases[] = {{0x10000, true}, {0x10005, true}, {0x10009, true}, {0x20000, false}, {0x00009, true}};
    for (const Case &c : cases) {
        TVgFileObjectMethods *m = ZiIO_GetReadMethods(reader, c.version);
        EXPECT_EQ(m != nullptr, c.found) << std::hex << c.version;
        if (m) {
            EXPECT_EQ(m->version, 0x10005u);
            EXPECT_EQ(m->read, iRead);
            EXPECT_EQ(m->attach, iAttach<9>) << "an object class with a reader asks for its attach method";
        }
    }
    EXPECT_FALSE(reader->isDataClass) << "a shared class with a reader";
    EXPECT_EQ(ZiIO_GetWriteMethods(reader, 0x10005), nullptr) << "it reads only";
    log->Clear();
    // Registering the class has already registered its file methods, so this second call meets
    // version 1.5 again and is refused.
    EXPECT_EQ(ZiIO_RegisterClassMethods(reader), kVgFailure) << "the version is there already";
    EXPECT_TRUE(PostedError(kVgErrorVersionRegistered, "File methods of version 1.5 are already registered"));
    ZiObjectHierarchy_UnregisterClass(reader);
}

TEST_F(ClassMethodTest, DataClassesAreTheNonSharedOnesAndTheSharedOnesWithoutAReader) {
    TVgXObjectClass sharedData = Register(kVgObjectTypeShared, 'tSDt', "TestSharedData", iDataMeta);
    TVgXObjectClass fileOnly = Register(kVgObjectTypeMetafileData, 'tMDt', "TestFileOnly", iDataMeta);
    // Without a meta handler there are no file methods at all, which the checks below rely on: no
    // attach entry can be added to the class, and reading data for it fails with a warning that
    // names it.
    TVgXObjectClass nothing = Register(kVgObjectTypeShared, 'tNth', "TestNothing", nullptr);
    EXPECT_TRUE(sharedData->isDataClass);
    EXPECT_TRUE(fileOnly->isDataClass);
    EXPECT_TRUE(ZiIO_ClassHasFileMethods(sharedData));
    EXPECT_EQ(ZiIO_GetReadMethods(sharedData, 0x10005)->readData, iReadData);
    EXPECT_FALSE(ZiIO_ClassHasFileMethods(nothing)) << "no file method answered";
    EXPECT_EQ(ZiIO_AddAttachMethod(nothing, kVgObjectTypeShared, iAttach<1>), kVgFailure);
    TVgObject file = ZiFile_New();
    log->Clear();
    EXPECT_EQ(ZiIO_ReadData(nothing, nullptr, file), kVgFailure);
    EXPECT_TRUE(PostedWarning(kVgWarningNoAttachMethod, "No attach method: TestNothing"));
    ZiObject_Dispose(file);
    for (TVgXObjectClass c : {sharedData, fileOnly, nothing}) ZiObjectHierarchy_UnregisterClass(c);
}

TEST_F(ClassMethodTest, AnObjectIsWritableWhenItsClassHasWriteMethodsForTheFile) {
    TVgXObjectClass reader = Register(kVgObjectTypeShared, 'tRdr', "TestReader", iReaderMeta);
    TVgXObjectClass writer = Register(kVgObjectTypeShared, 'tWtr', "TestWriter", iWriterMeta);
    TVgObject a = ZmObject_New(reader, nullptr), b = ZmObject_New(writer, nullptr);
    TVgObject storage = VgMemoryStorage_New(nullptr, 0), file = VgFile_New();
    // The file needs its storage only for the open below. The first two answers are given on a
    // file not yet opened, the third on one open for writing.
    VgFile_SetStorage(file, storage);
    EXPECT_FALSE(VgObject_IsWritable(a, file)) << "a class that only reads";
    EXPECT_TRUE(VgObject_IsWritable(b, file));
    ASSERT_EQ(VgFile_OpenWrite(file, 0), kVgSuccess);
    EXPECT_TRUE(VgObject_IsWritable(b, file));
    EXPECT_EQ(VgFile_Close(file), kVgSuccess);
    log->Clear();
    // A storage in the file's place is an object of the wrong type: the answer is no, and an error
    // is posted, which a class without write methods is not shown to cause.
    EXPECT_FALSE(VgObject_IsWritable(b, storage));
    EXPECT_TRUE(PostedError(kVgErrorInvalidObject, "file"));
    for (TVgObject o : {a, b, file, storage}) VgObject_Dispose(o);
    ZiObjectHierarchy_UnregisterClass(reader);
    ZiObjectHierarchy_UnregisterClass(writer);
}

TEST_F(ClassMethodTest, AttachEntriesAreTriedLastAddedFirstThenTheChildsOwnMethod) {
    TVgXObjectClass parent = Register(kVgObjectTypeShared, 'tPrt', "TestParent", iWriterMeta);
    TVgXObjectClass child = Register(kVgObjectTypeShared, 'tRdr', "TestReader", iReaderMeta);
    TVgXObjectClass stranger = Register(kVgObjectTypeShared, 'tWtr', "TestWriter", iWriterMeta);
    // Both entries fit the child, the first by its own type and the second by its parent type. The
    // one added last is tried first and succeeds, so "attach2" is recorded and "attach1" is not.
    ASSERT_EQ(ZiIO_AddAttachMethod(parent, 'tRdr', iAttach<1>), kVgSuccess);
    ASSERT_EQ(ZiIO_AddAttachMethod(parent, kVgObjectTypeShared, iAttach<2>), kVgSuccess);
    TVgObject p = ZmObject_New(parent, nullptr), c = ZmObject_New(child, nullptr), s = ZmObject_New(stranger, nullptr);
    TVgObject file = ZiFile_New();
    gCalls.clear();
    EXPECT_EQ(ZiIO_Attach(c, p, file), kVgSuccess);
    EXPECT_EQ(ZiIO_Attach(c, s, file), kVgSuccess) << "no entry of the stranger: the child's own";
    EXPECT_EQ(gCalls, (std::vector<std::string>{"attach2", "attach9"}));
    EXPECT_TRUE(ZiIO_CanAttach(child, p, file));
    EXPECT_FALSE(ZiIO_CanAttach(child, s, file)) << "the child's own method does not count";
    // The roles are turned round: the child's class has no entries as a parent, and the stranger's
    // class has no attach method of its own to fall back on.
    EXPECT_EQ(ZiIO_Attach(s, c, file), kVgFailure) << "nothing takes it";
    for (TVgObject o : {p, c, s, file}) ZiObject_Dispose(o);
    for (TVgXObjectClass k : {parent, child, stranger}) ZiObjectHierarchy_UnregisterClass(k);
}

TEST_F(ClassMethodTest, TraverseDataAsksTheAncestorsNearestFirstAndNeverTheOwnClass) {
    // The chain runs from tRt0 down to tRt3, each class registered under the one before it, so a
    // parent must exist before its child is registered.
    TVgXObjectClass root = ZiObjectHierarchy_RegisterClassByType(0, 'tRt0', "TestRoot", iLevelMeta<0>, nullptr, 0, 0);
    TVgXObjectClass second = Register('tRt0', 'tRt1', "TestSecond", iLevelMeta<1>);
    TVgXObjectClass third = Register('tRt1', 'tRt2', "TestThird", iLevelMeta<2>);
    TVgXObjectClass leaf = Register('tRt2', 'tRt3', "TestLeaf", iLevelMeta<3>);
    ASSERT_NE(leaf, nullptr);
    TVgObject object = ZmObject_New(leaf, nullptr);
    gCalls.clear();
    // For the leaf at level 3 the calls are trvd2, trvd1, trvd0. The leaf answers the same code
    // with iTraverseData<3>, and the missing "trvd3" shows that its own method is passed over.
    EXPECT_EQ(ZiIO_TraverseDataForVersion(object, nullptr, 0x10005), kVgSuccess);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"trvd2", "trvd1", "trvd0"}));
    gCalls.clear();
    // The plain traverse works the other way round: it calls the method of the class it is given
    // and none of the ancestors'.
    EXPECT_EQ(ZiIO_TraverseForVersion(leaf, object, nullptr, nullptr, 0x10005), kVgSuccess);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"trvs3"}));
    EXPECT_EQ(ZiIO_TraverseForVersion(leaf, object, nullptr, nullptr, 0x30000), kVgSuccess)
        << "no methods for the version: nothing to do";
    EXPECT_EQ(ZiIO_TraverseData(object, nullptr), kVgFailure) << "no writing view yet";
    ZiObject_Dispose(object);
    // Leaf first, so that no class is unregistered while another still has it as its parent.
    for (TVgXObjectClass k : {leaf, third, second, root}) ZiObjectHierarchy_UnregisterClass(k);
}

/* Labels ------------------------------------------------------------------------------------------- */

std::string Lower(std::string s) {
    // The parameter is an unsigned char because tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)tolower(c); });
    return s;
}

TEST_F(ClassMethodTest, LabelsAgreeWithACaseFoldedMap) {
    // A fixed seed gives the same words and values in each run, so a failure can be repeated.
    std::mt19937 random(5);
    static const char *words[] = {"alpha", "Beta", "GAMMA", "delta", "Eps", "zeta", "Eta", "theta", "iota", "kap"};
    // The two maps start empty for each type, so both types must be without labels when the test
    // begins. The second has the 0x10000 bit set to cover that spelling of a type too.
    for (uint32_t type : {3u, 16u | 0x10000u}) {
        std::map<std::string, uint32_t> byWord;
        std::map<uint32_t, std::string> byValue;
        for (int i = 0; i < 60; ++i) {
            std::string word = words[random() % 10];
            for (char &ch : word)
                if (random() % 2) ch = (char)toupper((unsigned char)ch);
            uint32_t value = random() % 12;
            // A label needs a new word and a new value. Once "alpha" stands for 4, "ALPHA" for 7
            // is refused for its word and "Beta" for 4 is refused for its value. With 60 tries on
            // 10 words and 12 values, both kinds come up.
            bool unique = !byWord.count(Lower(word)) && !byValue.count(value);
            log->Clear();
            EXPECT_EQ(ZiLabel_Register(type, value, word.c_str()), unique ? kVgSuccess : kVgFailure) << word;
            if (unique) {
                byWord[Lower(word)] = value;
                byValue[value] = word;
            } else {
                EXPECT_TRUE(PostedError(kVgErrorLabelNotUnique, "ZiLabel_Register: Must register unique labels"));
            }
        }
        for (const char *w : words) {
            std::string word = w;
            // 99 lies outside the 0 to 11 in use, so reading 0 after a failed lookup shows that
            // the lookup itself stored the 0.
            uint32_t value = 99;
            TVgBoolean found = ZiLabel_GetValue(type, Lower(word).c_str(), &value);
            EXPECT_EQ(found != 0, byWord.count(Lower(word)) != 0) << word;
            EXPECT_EQ(value, found ? byWord[Lower(word)] : 0u) << word;
        }
        for (uint32_t value = 0; value < 12; ++value) {
            const char *text = nullptr;
            EXPECT_EQ(ZiLabel_GetText(type, value, &text) != 0, byValue.count(value) != 0) << value;
            if (text) {
                // Words are compared without regard to case but kept as they were given, so the
                // map of values holds the unfolded word.
                EXPECT_EQ(std::string(text), byValue[value]) << "the text as registered";
            }
            EXPECT_EQ(ZiLabel_IsValue(type, value) != 0, byValue.count(value) != 0);
        }
    }
}

TEST_F(ClassMethodTest, TheFormatsLabelSetsAreRegisteredAtStart) {
    uint32_t value = 0;
    const char *text = nullptr;
    log->Clear();
    // The value 7 is offered with a word already taken in another case; the next line offers a new
    // word with a value already taken. Either clash is enough for a refusal.
    EXPECT_EQ(ZiLabel_Register(0x10001, 7, "normal"), kVgFailure) << "Normal is there in any case";
    EXPECT_EQ(ZiLabel_Register(0x10001, 2, "Twice"), kVgFailure) << "2 is Database";
    EXPECT_TRUE(ZiLabel_GetValue(0x10001, "STREAM", &value));
    EXPECT_EQ(value, 1u);
    EXPECT_FALSE(ZiLabel_GetText(12, 3, &text)) << "pick parts is no mask type";
    EXPECT_TRUE(ZiLabel_GetText(1, 2, &text)) << "types 0x10001 and 1 share one entry";
    EXPECT_STREQ(text, "Database");
    struct Case {
        uint32_t type, value;
        const char *text;
    } cases[] = {{13, 2, "Z"},
                 {6, 1, "Culled"},
                 {7, 2, "Points"},
                 {8, 0, "None"},
                 {10, 0, "CounterClockwise"},
                 {9, 2, "ScreenSpace"},
                 {12, 4, "Vertex"},
                 {0x10015, 2, "Filled"},
                 {5, 1, "True"},
                 {22, 0, "Off"},
                 {0x10002, 4, "Interior"},
                 {14, 1, "Exclude"},
                 {15, 3, "Cosine"},
                 {17, 1, "Clamp"},
                 {18, 3, "ARGB16"},
                 {19, 0, "BigEndian"},
                 {0x10014, 4, "Edge20"}};
    for (const Case &c : cases) {
        EXPECT_TRUE(ZiLabel_GetText(c.type, c.value, &text)) << c.text;
        EXPECT_STREQ(text, c.text);
    }
    // Types are numbered from 0 to 23, so 24 is the first one out of range.
    EXPECT_EQ(ZiLabel_Register(24, 0, "x"), kVgFailure) << "24 types";
}

TEST_F(ClassMethodTest, AFailedStartOfTheFileLayerTakesEveryLabelBack) {
    ASSERT_EQ(ZiIO_Exit(), kVgSuccess);
    const char *text = nullptr;
    EXPECT_FALSE(ZiLabel_GetText(13, 0, &text)) << "exit unregisters";
    // Each round lets a later allocation fail, so the start is broken off one step further on.
    // When n is past the last allocation that the start makes, the start succeeds and the loop
    // ends with the layer running again.
    for (uint32_t n = 1;; ++n) {
        ZiMemory_FailAllocationAfter(n);
        TVgStatus status = ZiIO_Init();
        // Switched off before the result is looked at, so that the checks and the test framework
        // can allocate.
        ZiMemory_FailAllocationAfter(0);
        if (status == kVgSuccess) break;
        ASSERT_FALSE(ZiLabel_GetText(13, 0, &text)) << "allocation " << n << ": nothing stays registered";
        // Ends the test if the start keeps failing, where the loop would otherwise run for ever.
        ASSERT_LT(n, 500u);
    }
    EXPECT_TRUE(ZiLabel_GetText(0x10014, 4, &text));
}

}  // namespace
