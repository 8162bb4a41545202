/*
 * The write state and the table of contents as written: record layouts
 * worked by hand, references and tables in each mode, custom type
 * declarations, display group states, what a class that breaks the
 * calling order or fails its write leaves behind, and the checks of the
 * write-data exports.
 */
#include "IOTest.h"
#include "RecordWalker.h"
#include "SceneTest.h"

#include "IO/Header.h"
#include "IO/TOC.h"

using namespace scene_test;

namespace {

/* A probe object: its traverse reserves `size` bytes of zeros (or misbehaves
 * as told), then submits its sub-object and a plain record of 4 bytes when
 * it has them; the write of the probe named by gFailOnce fails once. */
enum class Traverse { Normal, Silent, SubFirst, TwoData };
// ProbeNew copies this struct whole into the object's private data, so the traverse and write
// methods read the settings from there.
struct ProbeData {
    uint32_t size;
    Traverse traverse;
    TVgObject sub;
    bool plain;
};
// Holds the private data pointer of the probe that is to fail, not its object handle, because
// ProbeWrite is handed only that pointer. ProbeWrite resets it on the first match, so a later
// submission of the same probe succeeds.
const void *gFailOnce = nullptr;
int gWriteCalls = 0;

// Looked up by type on each call, so it finds the class only after SetUp has registered it.
TVgXObjectClass ProbeClass() { return ZiObjectHierarchy_FindClassByType('tprb'); }
TVgXObjectClass PlainClass() { return ZiObjectHierarchy_FindClassByType('tpls'); }

TVgStatus ProbeNew(TVgObject, void *p, const void *parameter) {
    *(ProbeData *)p = *(const ProbeData *)parameter;
    // The struct copy duplicates only the handle. The probe needs a reference of its own, which
    // ProbeDelete gives back; without it the dispose there would release a reference held by
    // someone else.
    if (((ProbeData *)p)->sub) ZiShared_GetReference(((ProbeData *)p)->sub);
    return kVgSuccess;
}
void ProbeDelete(TVgObject, void *p) {
    if (((ProbeData *)p)->sub) ZiObject_Dispose(((ProbeData *)p)->sub);
}
// Answers the same pointer that ProbeTraverse submits as write data, which lets a test pick one
// probe for gFailOnce.
const void *ProbePeek(TVgObject probe) { return ZiObjectClass_GetPrivate(ProbeClass(), probe); }
// The correct order is the object's own data first, then sub-objects. SubFirst and TwoData break
// it on purpose, and Silent reports success without submitting anything. The private data pointer
// itself goes along as the write data, with no delete method because the object keeps owning it.
TVgStatus ProbeTraverse(TVgObject, const void *data, TVgObject view) {
    const ProbeData *p = (const ProbeData *)data;
    if (p->traverse == Traverse::Silent) return kVgSuccess;
    if (p->traverse == Traverse::SubFirst && ZiView_SubmitWriteObject(view, p->sub) != kVgSuccess) return kVgFailure;
    if (VgXView_SubmitWriteData(view, p->size, p, nullptr) != kVgSuccess) return kVgFailure;
    if (p->traverse == Traverse::TwoData) return VgXView_SubmitWriteData(view, p->size, p, nullptr);
    if (p->traverse == Traverse::Normal && p->sub && ZiView_SubmitWriteObject(view, p->sub) != kVgSuccess)
        return kVgFailure;
    // The value 7 travels inside the pointer argument and is never dereferenced; PlainWrite casts
    // it back and writes it as the record's four bytes.
    if (p->plain) return VgXView_SubmitSubObjectData(view, PlainClass(), 4, (const void *)(uintptr_t)7, nullptr);
    return kVgSuccess;
}
// Counts the call before it decides to fail, so failed writes are included in gWriteCalls.
TVgStatus ProbeWrite(const void *data, TVgObject file) {
    ++gWriteCalls;
    if (data == gFailOnce) {
        gFailOnce = nullptr;
        return kVgFailure;
    }
    // Bounds the probe size: anything above 64 would read past this array.
    static const unsigned char zeros[64] = {};
    return VgRawData_Write(zeros, ((const ProbeData *)data)->size, file);
}
// Answers null for every method the probe does not implement.
TVgXFunctionPointer ProbeMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeObjectNew: return Method(ProbeNew);
        case kVgXMethodTypeObjectDelete: return Method(ProbeDelete);
        case kVgXMethodTypeObjectPeek: return Method(ProbePeek);
        case kVgXMethodTypeObjectTraverse: return Method(ProbeTraverse);
        case kVgXMethodTypeObjectWrite: return Method(ProbeWrite);
        default: return nullptr;
    }
}
TVgStatus PlainWrite(const void *data, TVgObject file) { return VgUns32_Write((uint32_t)(uintptr_t)data, file); }
// The write method is the only one given. Plain records come from VgXView_SubmitSubObjectData with
// a class and a value, so no object of this class is created here.
TVgXFunctionPointer PlainMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeObjectWrite ? Method(PlainWrite) : nullptr;
}

class WriteStateTest : public IOTest {
public:
    // Globals are reset for each test because they outlive the fixture. The classes have to be
    // registered before a probe is made, since ProbeClass looks them up.
    void SetUp() override {
        IOTest::SetUp();
        gFailOnce = nullptr;
        gWriteCalls = 0;
        ASSERT_TRUE(RegisterClasses());
        // The private size has to be that of ProbeData, because ProbeNew writes a whole struct
        // there. The plain class below registers 0, as it keeps no private data.
        ASSERT_NE(ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, 'tprb', "Probe", ProbeMeta, nullptr, 0,
                                                        sizeof(ProbeData)),
                  nullptr);
        ASSERT_NE(
            ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeMetafileData, 'tpls', "Plain", PlainMeta, nullptr, 0, 0),
            nullptr);
        storage = Own(ZiMemoryStorage_New(nullptr, 0));
        file = Own(ZiFile_New());
        ASSERT_EQ(ZiFile_SetStorage(file, storage), kVgSuccess);
    }
    // The local struct can go out of scope after the call, because ProbeNew copies it and takes
    // its own reference to `sub`.
    TVgObject Probe(uint32_t size, Traverse traverse = Traverse::Normal, TVgObject sub = nullptr, bool plain = false) {
        ProbeData data = {size, traverse, sub, plain};
        return Own(ZmObject_New(ProbeClass(), &data));
    }
    /* Writes each root with one submission and answers the bytes; each
     * submission's result goes to `results` when given. */
    Bytes Write(TVgFileMode mode, const std::vector<TVgObject> &roots, std::vector<bool> *results = nullptr) {
        EXPECT_EQ(ZiFile_OpenWrite(file, mode), kVgSuccess);
        {
            // The inner block ends the loop object's lifetime before the file is closed.
            WritingLoop loop(file);
            for (TVgObject root : roots) {
                // A failed submission does not end the loop; the remaining roots are still
                // submitted, and `results` keeps one answer per root in order.
                bool ok = loop.Submit(root);
                if (results) results->push_back(ok);
            }
            loop.End();
        }
        EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
        Bytes bytes = StorageBytes(storage);
        // Only binary output is made of sized records that the walker can follow, so text mode
        // skips the check.
        if (!(mode & kVgFileModeText)) {
            RecordWalker walker(bytes);
            EXPECT_EQ(walker.Check(), "");
        }
        return bytes;
    }
    // Reads four bytes as a big-endian number: 0, 0, 0, 56 gives 56. The caller must make sure
    // that at + 4 does not pass the end.
    static uint32_t Word(const Bytes &b, size_t at) {
        return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
    }
    /* The types of the top-level records after the header. */
    static std::vector<std::string> TopLevel(const Bytes &b) {
        std::vector<std::string> types;
        // The header takes 24 bytes, and a record is 8 bytes of type and size followed by its
        // data. A first record of size 4 therefore puts the next at 24 + 8 + 4 = 36. Containers
        // are stepped over whole, so their contents are not listed.
        for (size_t at = 24; at + 8 <= b.size(); at += 8 + Word(b, at + 4))
            types.push_back(std::string(b.begin() + at, b.begin() + at + 4));
        return types;
    }

    TVgObject storage = nullptr;
    TVgObject file = nullptr;
};

TEST_F(WriteStateTest, AnObjectWithSubObjectsIsWrappedInAContainerOfTheirSizes) {
    TVgObject b = Probe(8);
    TVgObject a = Probe(20, Traverse::Normal, b, true);
    Bytes bytes = Write(kVgFileModeNormal, {a});
    // The container's size counts its members with their 8-byte heads: (8 + 20) + (8 + 8) + (8 +
    // 4) = 56. Its own head makes that 64.
    ASSERT_EQ(bytes.size(), 24u + 64u);
    Bytes tail(bytes.begin() + 24, bytes.end());
    Bytes expected = {'c', 'n', 't', 'r', 0, 0, 0, 56, 't', 'p', 'r', 'b', 0, 0, 0, 20};
    // Pads with the 20 zero bytes of the outer probe's data, after 16 bytes of container and probe
    // heads.
    expected.resize(16 + 20);
    const Bytes rest = {'t', 'p', 'r', 'b', 0,   0,   0, 8, 0, 0, 0, 0, 0, 0,
                        0,   0,   't', 'p', 'l', 's', 0, 0, 0, 4, 0, 0, 0, 7};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(Word(bytes, 20), 0u) << "nothing was written twice: no table of contents";
}

TEST_F(WriteStateTest, EachModeWritesReferencesAndTablesOfContentsAsItShould) {
    struct Case {
        TVgFileMode mode;
        std::vector<std::string> records;
        uint32_t entries; /* in the table, 0 for none */
    };
    // All modes get a, b, a, a. Normal writes each object once, refers back twice and lists only
    // a, the one referred to. Database lists b too. Stream repeats the full record and makes no
    // references; combined with database, each of the four records gets an entry.
    const Case cases[] = {
        {kVgFileModeNormal, {"tprb", "tprb", "rfrn", "rfrn", "toc "}, 1},
        {kVgFileModeDatabase, {"tprb", "tprb", "rfrn", "rfrn", "toc "}, 2},
        {kVgFileModeStream, {"tprb", "tprb", "tprb", "tprb"}, 0},
        {kVgFileModeStream | kVgFileModeDatabase, {"tprb", "tprb", "tprb", "tprb", "toc "}, 4},
    };
    TVgObject a = Probe(4), b = Probe(8);
    for (const Case &c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        Bytes bytes = Write(c.mode, {a, b, a, a});
        EXPECT_EQ(TopLevel(bytes), c.records);
        uint32_t toc = Word(bytes, 20);
        if (c.entries == 0) {
            EXPECT_EQ(toc, 0u);
            continue;
        }
        ASSERT_LT(toc + 44u, bytes.size() + 1);
        EXPECT_EQ(Word(bytes, toc + 32), c.entries) << "entries listed";
        EXPECT_EQ(Word(bytes, toc + 36), 1u) << "ids from 1, in the order of first submission";
        EXPECT_EQ(Word(bytes, toc + 44), 24u) << "the first entry is the first record";
    }
}

TEST_F(WriteStateTest, GroupsAreWrappedAndClosedAndDisplayStatesWrittenWhenNotTheDefault) {
    TVgObject empty = Own(ZiGroup_New());
    Bytes bytes = Write(kVgFileModeNormal, {empty});
    // The container's size of 8 is just the head of the empty group record inside it. The end
    // record follows outside the container, also with no data.
    Bytes expected = {'b', 'g', 'n', 'g', 0, 0, 0, 8, 'g', 'r', 'u', 'p', 0, 0, 0, 0, 'e', 'n', 'd', 'g', 0, 0, 0, 0};
    EXPECT_EQ(Bytes(bytes.begin() + 24, bytes.end()), expected);

    TVgObject display = Own(ZiDisplayGroup_New());
    bytes = Write(kVgFileModeText, {display});
    EXPECT_EQ(ToString(bytes).find("DisplayGroupState"), std::string::npos) << "state 61 is not written";
    // Adding the inline bit makes the state differ from the default, which is what gets it
    // written.
    ZiDisplayGroup_SetState(display, 61 | kVgDisplayGroupStateMaskIsInline);
    bytes = Write(kVgFileModeText, {display});
    EXPECT_NE(ToString(bytes).find("DisplayGroupState ( Inline"), std::string::npos) << ToString(bytes);
}

TEST_F(WriteStateTest, ACustomClassIsDeclaredOnceBeforeItsFirstRecordAndNeverInText) {
    TVgObject one = Own(NewLeaf(CustomClass(), 1, "a")), two = Own(NewLeaf(CustomClass(), 2, "b"));
    Bytes bytes = Write(kVgFileModeStream, {Probe(4), one, two});
    std::vector<std::string> records = TopLevel(bytes);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1], "type");
    // The probe's record takes 8 + 4 bytes after the header, so the type record starts at 36 and
    // its data at 44. That data begins with the type number, the last one in the class's list.
    EXPECT_EQ(Word(bytes, 24 + 12 + 8), (uint32_t)CustomClass()->types[CustomClass()->nTypes - 1]);
    bytes = Write(kVgFileModeText | kVgFileModeStream, {one, two});
    EXPECT_EQ(ToString(bytes).find("Type"), std::string::npos);
    EXPECT_NE(ToString(bytes).find("CustomThing"), std::string::npos);
}

TEST_F(WriteStateTest, AnObjectWhoseRecordIsNotWrittenLeavesTheTableOfContents) {
    TVgObject silent = Probe(4, Traverse::Silent);
    // Traversal succeeds here yet submits no data, so the second submission must not become a
    // reference to the first.
    EXPECT_EQ(TopLevel(Write(kVgFileModeNormal, {silent, silent})), std::vector<std::string>{})
        << "no reference to a record that was never written";

    TVgObject failing = Probe(4);
    gFailOnce = ProbePeek(failing);
    std::vector<bool> results;
    Bytes bytes = Write(kVgFileModeNormal, {Probe(8), failing, failing}, &results);
    EXPECT_EQ(results, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(TopLevel(bytes), (std::vector<std::string>{"tprb", "tprb"}))
        << "the second submission is the whole record, where the failed one was";
    EXPECT_EQ(Word(bytes, 20), 0u);
}

TEST_F(WriteStateTest, ATraverseThatBreaksTheCallingOrderWritesNothingForItsObject) {
    // The sub-object of 8 bytes must not reach the file either, even in SubFirst, where it is
    // submitted before the error arises.
    for (Traverse broken : {Traverse::SubFirst, Traverse::TwoData}) {
        TVgObject bad = Probe(4, broken, Probe(8));
        std::vector<bool> results;
        // Without this, the error logged for the first broken order would satisfy the check for
        // the second.
        log->Clear();
        Bytes bytes = Write(kVgFileModeNormal, {bad, Probe(12)}, &results);
        EXPECT_EQ(results, (std::vector<bool>{false, true}));
        EXPECT_TRUE(log->HasError(kVgErrorNotInWriteMethod));
        EXPECT_EQ(TopLevel(bytes), std::vector<std::string>{"tprb"}) << "only the next object";
        // Offset 28 is the size field of the first record, and 12 identifies it as the good probe.
        EXPECT_EQ(Word(bytes, 28), 12u);
    }
}

TEST_F(WriteStateTest, ClassesWithoutWriteMethodsAndEmptyDataWriteWhatTheyShould) {
    TVgObject leaf = Own(NewLeaf(LeafClass(), 1, "x"));
    TVgObject unwritable = Own(ZiMemoryStorage_New(nullptr, 0));
    log->Clear();
    Bytes bytes = Write(kVgFileModeNormal, {unwritable, Probe(0), leaf});
    EXPECT_TRUE(PostedError(kVgErrorUnsupportedValue, "Writing not supported for \"Memory\""));
    EXPECT_EQ(TopLevel(bytes), (std::vector<std::string>{"tprb", "tlef"}));
    EXPECT_EQ(Word(bytes, 28), 0u) << "size 0";
    // The leaf does not use ProbeWrite, so the count concerns the empty probe alone: its record is
    // a head with size 0.
    EXPECT_EQ(gWriteCalls, 0) << "no write method for no data";
}

TEST_F(WriteStateTest, TheWriteDataExportsCheckTheViewTheSizeTheClassAndTheLoop) {
    // This view is never in a writing loop, so the cases also fix the order of the checks: a bad
    // size such as 6, not a multiple of 4, or a bad class is reported ahead of the missing loop.
    TVgObject view = Own(ZiView_New());
    ExpectEachFailsWithItsPost({
        {"no view", [&] { return VgXView_SubmitWriteData(nullptr, 4, nullptr, nullptr); }, kVgErrorInvalidObject,
         "view"},
        {"odd size", [&] { return VgXView_SubmitWriteData(view, 6, nullptr, nullptr); }, kVgErrorUnalignedWriteSize,
         "VgXView_SubmitWriteData"},
        {"not writing", [&] { return VgView_SubmitWriteData(view, 4, nullptr, nullptr); }, kVgErrorNotInWriteMethod,
         "Not in write method"},
        {"odd sub-object size", [&] { return VgXView_SubmitSubObjectData(view, PlainClass(), 2, nullptr, nullptr); },
         kVgErrorUnalignedWriteSize, "VgXView_SubmitSubObjectData"},
        {"no class", [&] { return VgXView_SubmitSubObjectData(view, nullptr, 4, nullptr, nullptr); },
         kVgErrorParameterNULL, "objectClass"},
        {"no class record",
         [&] { return VgXView_SubmitSubObjectData(view, (TVgXObjectClass)view, 4, nullptr, nullptr); },
         kVgErrorInvalidObject, "objectClass"},
        {"sub-object outside a loop",
         [&] { return VgXView_SubmitSubObjectData(view, PlainClass(), 4, nullptr, nullptr); }, kVgErrorNotInWriteMethod,
         "Not in write method"},
    });
}

}  // namespace
