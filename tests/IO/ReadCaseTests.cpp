/*
 * Reading worked cases: groups assembled whole and object by object, group
 * records out of place, display group states, references and tables of
 * contents out of the ordinary, the unknown object exports, long unknown
 * bodies, and external files that are no regular file.
 */
#include "IOTest.h"
#include "SceneTest.h"

#include "Object/Set.h"
#include "Object/Storage/UnixStorage.h"

#include <sys/stat.h>

using namespace scene_test;

namespace {

// Builds a text metafile: the fixed header line, then the body as given. The header names a table
// of contents that none of the bodies here define, so text cases run without one.
Bytes Text(const std::string &body) {
    std::string text = "VgSceneFile ( 1 5 Normal tableofcontents0> )\n" + body;
    return Bytes(text.begin(), text.end());
}
// Most significant byte first, whatever the host's byte order: Word(0x00010005) gives 00 01 00 05.
Bytes Word(uint32_t w) { return {(uint8_t)(w >> 24), (uint8_t)(w >> 16), (uint8_t)(w >> 8), (uint8_t)w}; }
// The left operand is taken by value so that it can be extended and returned, which lets long sums
// of pieces be written as one expression.
Bytes operator+(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// A binary record is its type, the size of its data and the data. The size leaves out the eight
// bytes ahead of the data, so a record with two words of data says 8 and takes up 16.
Bytes Record(uint32_t type, const Bytes &data) { return Word(type) + Word((uint32_t)data.size()) + data; }
// Takes 24 bytes, 8 of record header and 16 of data, so the first record after it lies at offset
// 24. The last word is the offset of the table of contents from the start of the file; the tests
// must compute it from the sizes of all that comes before the table.
Bytes Header(uint32_t toc) { return Record('VGSC', Word(0x00010005) + Word(0) + Word(0) + Word(toc)); }
// 16 bytes in all. The zero second word reads back as an empty name, so LeafRecord(5) is described
// as L#0(5,).
Bytes LeafRecord(uint32_t value) { return Record('tlef', Word(value) + Word(0)); }
/* A typed table of contents of (id, location, type) entries, its seed
 * past every id. */
Bytes Table(uint32_t entryType, const std::vector<std::array<uint32_t, 3>> &entries) {
    // Starting from 1 gives an empty table a valid seed too. Ids 1, 3, 3 and 2 give a seed of 4.
    uint32_t seed = 1;
    for (const auto &e : entries) seed = std::max(seed, e[0] + 1);
    // The 16 is the size of one entry as written below: one word of id, two of location, one of
    // type. It must change together with that layout.
    Bytes data =
        Word(0) + Word(0) + Word(seed) + Word(0xFFFFFFFF) + Word(entryType) + Word(16) + Word((uint32_t)entries.size());
    // Entries go out in the order given and with their repeats, since the damaged table of the
    // reference test depends on both.
    for (const auto &e : entries) data = data + Word(e[0]) + Word(0) + Word(e[1]) + Word(e[2]);
    return Record('toc ', data);
}

/* A class whose reader fails with an error the read state may not pass
 * over, after reading its one value. */
TVgObject BadRead(TVgObject file) {
    // The value is consumed before the error is posted, so the failure strikes with the file in
    // the middle of the object, past its data but before its end.
    uint32_t value = 0;
    VgUns32_Read(&value, file);
    ZmError_Post(kVgErrorInvalidData, "TestBad");
    return nullptr;
}
// Answers for the read method alone; a request for another method gets a null pointer.
TVgXFunctionPointer BadMeta(TVgXMethodType m) { return m == kVgXMethodTypeObjectRead ? Method(BadRead) : nullptr; }

// One file object on one memory storage serves a whole test. Each Open replaces the stored bytes,
// so the file has to be closed before the next one.
class ReadCaseTest : public IOTest {
public:
    void SetUp() override {
        IOTest::SetUp();
        ASSERT_TRUE(RegisterClasses());
        storage = Own(ZiMemoryStorage_New(nullptr, 0));
        file = Own(ZiFile_New());
        ASSERT_EQ(ZiFile_SetStorage(file, storage), kVgSuccess);
    }
    // Returns void because the ASSERT macros need it. A failure here ends this function but not
    // the test that called it.
    void Open(const Bytes &bytes) {
        ASSERT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
        ASSERT_EQ(ZiFile_OpenRead(file, nullptr), kVgSuccess);
    }
    /* Through the export, so that what a read posts reaches the log once
     * the call is over, as an application sees it. */
    TVgObject Next() { return Own(VgFile_ReadObject(file)); }
    /* Every root of the bytes, described, the file closed again. */
    std::string ReadAll(const Bytes &bytes) {
        Open(bytes);
        // A null object ends the loop, whether it stands for the end of the file or for a failed
        // read. A failure therefore shows as missing roots in the result, not as an error from
        // here.
        std::vector<TVgObject> roots;
        while (TVgObject o = Next()) roots.push_back(o);
        EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
        // All roots go through one description, so an object met twice shows as a back reference
        // such as @0 instead of being written out again.
        return Describe(roots);
    }

    TVgObject storage = nullptr;
    TVgObject file = nullptr;
};

/* Groups ----------------------------------------------------------------------------------------- */

TEST_F(ReadCaseTest, GroupsReadWholeOrAsShellsWithTheirRecordsOutOfPlace) {
    // A warning of 0 means that none is looked for, not that none may be posted; the text is used
    // only when there is a warning to find.
    struct Case {
        const char *what;
        std::string body;
        std::string read;
        int32_t warning;
        const char *text;
    };
    // In the expected strings the number after # counts objects in the order they are met. The
    // inner group of the second case is G#2 because its sibling leaf came first, and an object
    // shown with ? uses up a number too, so the leaf after ?EndGroup is L#1.
    const Case cases[] = {
        {"a group and its members",
         "BeginGroup ( Group ( ) )\nTestLeaf ( 1 \"a\" )\nTestLeaf ( 2 \"b\" )\nEndGroup ( )\n",
         "G#0(0){L#1(1,a),L#2(2,b),}\n", 0, nullptr},
        {"a group in a group",
         "BeginGroup ( Group ( ) )\nTestLeaf ( 1 \"a\" )\nBeginGroup ( Group ( ) )\nEndGroup ( )\n"
         "EndGroup ( )\n",
         "G#0(0){L#1(1,a),G#2(0){},}\n", 0, nullptr},
        {"an EndGroup with no group", "EndGroup ( )\nTestLeaf ( 3 \"c\" )\n", "?EndGroup\nL#1(3,c)\n",
         kVgWarningUnmatchedEndGroup, "EndGroup without BeginGroup"},
        {"a group record with no BeginGroup", "Group ( )\nTestLeaf ( 1 \"a\" )\nEndGroup ( )\n", "G#0(0){L#1(1,a),}\n",
         kVgWarningObjectCountMismatch, "No begin group around a group object in metafile"},
        {"a member the group's class refuses", "BeginGroup ( LightGroup ( ) )\nTestLeaf ( 1 \"a\" )\nEndGroup ( )\n",
         "G#0(0){}\n", kVgWarningAddedToSet, "Could not add to group; put in set"},
        {"states of display groups",
         "BeginGroup ( OrderedDisplayGroup ( ) DisplayGroupState ( DoNotDraw | DoNotPick ) )\nEndGroup ( )\n"
         "BeginGroup ( DisplayGroup ( ) DisplayGroupState ( Inline ) )\nEndGroup ( )\n",
         "G#0(44){}\nG#1(63){}\n", 0, nullptr},
        /* passed over, its unread label skipped: the last warning of the read */
        {"a display group state out of place", "BeginGroup ( Group ( ) DisplayGroupState ( Inline ) )\nEndGroup ( )\n",
         "G#0(0){}\n", kVgWarningObjectSkipped, "Skipping for safety!"},
    };
    for (const Case &c : cases) {
        // Without this, a warning left by an earlier case could satisfy a later one.
        log->Clear();
        EXPECT_EQ(ReadAll(Text(c.body)), c.read) << c.what;
        if (c.warning) {
            EXPECT_TRUE(Posted(log->warnings, c.warning, c.text)) << c.what;
        }
    }
    // The description G#0(0){} shows that the refused leaf is no member but not where it went, so
    // the same bytes are read again and the group's set is asked for it.
    Open(Text("BeginGroup ( LightGroup ( ) )\nTestLeaf ( 1 \"a\" )\nEndGroup ( )\n"));
    TVgObject group = Next(), held = nullptr;
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(ZiSet_Get(group, kVgElementTypeUnknown, &held), kVgSuccess) << "the refused member is in the group's set";
    EXPECT_EQ(Describe({Own(held)}), "L#0(1,a)\n");
    EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
}

TEST_F(ReadCaseTest, ReadingObjectByObjectHandsOutEachRecordAndCanSwitchToWholeGroups) {
    Open(
        Text("BeginGroup ( Group ( ) )\nTestLeaf ( 1 \"a\" )\nBeginGroup ( Group ( ) )\nTestLeaf ( 2 \"b\" )\n"
             "EndGroup ( )\nTestLeaf ( 3 \"c\" )\nEndGroup ( )\n"));
    ASSERT_EQ(ZiFile_SetReadInGroup(file, kVgFileReadObjectsInGroup), kVgSuccess);
    // The call reports success but must not replace the setting made just above: the 3 expected
    // below needs both the object-by-object flag and the inside flag.
    EXPECT_EQ(ZiFile_SetReadInGroup(file, kVgFileCurrentlyInsideGroup), kVgSuccess) << "ignored";
    uint32_t setting = 0;
    // Kept for the whole test so that numbering runs on from call to call: L#0, G#1 with L#2, L#3.
    // The outer group is never described and takes no number.
    Describer describe;
    TVgObject outer = Next();
    ASSERT_TRUE(ZiGroup_IsGroup(outer));
    ASSERT_EQ(ZiFile_GetReadInGroup(file, &setting), kVgSuccess);
    EXPECT_EQ(setting, 3u) << "object by object, inside a group";
    EXPECT_EQ(describe(Next()), "L#0(1,a)");
    ASSERT_EQ(ZiFile_SetReadInGroup(file, kVgFileReadWholeGroup), kVgSuccess);
    EXPECT_EQ(describe(Next()), "G#1(0){L#2(2,b),}") << "the inner group begun after the change comes whole";
    EXPECT_EQ(describe(Next()), "L#3(3,c)") << "and reading goes on object by object";
    // The outer group was begun before the switch and stays a shell, so its end still comes out as
    // an object of its own. Reading it clears the inside flag, which leaves the setting at 0.
    EXPECT_EQ(Next()->header.objectClass, ZiEndGroup_GetClass());
    ASSERT_EQ(ZiFile_GetReadInGroup(file, &setting), kVgSuccess);
    EXPECT_EQ(setting, 0u);
    EXPECT_EQ(ZiGroup_GetType(outer), (TVgObjectType)kVgShapeTypeGroup);
    TVgGroupPosition at = nullptr;
    ZiGroup_GetFirstPosition(outer, &at);
    EXPECT_EQ(at, nullptr) << "the shell holds nothing";
    EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
}

TEST_F(ReadCaseTest, AGroupLeftOpenInAContainerIsClosedAtItsEndAndKeptByTheObject) {
    /* The leaf's reader reads no sub-objects: what follows its data is the
     * read state's to attach. */
    log->Clear();
    // The group has no EndGroup before the parenthesis that closes the container. The read posts
    // an error for this and yet returns the leaf, with the group closed on its behalf.
    Open(
        Text("Container ( TestLeaf ( 1 \"p\" ) BeginGroup ( Group ( ) ) TestLeaf ( 2 \"x\" ) )\n"
             "TestLeaf ( 3 \"y\" )\n"));
    TVgObject parent = Next();
    ASSERT_NE(parent, nullptr);
    EXPECT_TRUE(PostedError(kVgErrorGroupsRemain, "There are still groups around!"));
    TVgObject held = nullptr;
    ASSERT_EQ(ZiSet_Get(parent, kVgElementTypeUnknown, &held), kVgSuccess) << "the closed group is kept by the leaf";
    EXPECT_EQ(Describe({Own(held)}), "G#0(0){L#1(2,x),}\n");
    EXPECT_EQ(Describe({Next()}), "L#0(3,y)\n") << "and the next root reads";
    EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
}

TEST_F(ReadCaseTest, AFailureThatCannotBePassedOverMovesTheFilePastTheGroupItBrokeOff) {
    // Has to come before the read: a name with no registered class, like Gizmo in a later test, is
    // read as an unknown object and would not fail.
    ASSERT_NE(ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, 'tbad', "TestBad", BadMeta, nullptr, 0, 0),
              nullptr);
    log->Clear();
    Open(Text("BeginGroup ( Group ( ) )\nTestLeaf ( 1 \"a\" )\nTestBad ( 2 )\nEndGroup ( )\nTestLeaf ( 3 \"c\" )\n"));
    EXPECT_EQ(Next(), nullptr);
    EXPECT_TRUE(PostedError(kVgErrorInvalidData, "TestBad"));
    EXPECT_FALSE(log->HasWarning(kVgWarningReadFailed)) << "not passed over";
    // Starts at 9 so that the 0 expected below can only come from the call.
    uint32_t setting = 9;
    ASSERT_EQ(VgFile_GetReadInGroup(file, &setting), kVgSuccess);
    EXPECT_EQ(setting, 0u) << "the group was abandoned";
    /* a loop reading to the end of the file gets past the broken group */
    EXPECT_EQ(VgFile_GetNextObjectType(file), (TVgObjectType)'tlef') << "past the whole group";
    EXPECT_EQ(Describe({Next()}), "L#0(3,c)\n");
    EXPECT_TRUE(VgFile_IsEndOfFile(file));
    EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
}

TEST_F(ReadCaseTest, TextObjectsEndAtTheMatchingParenthesisWhetherReadSkippedOrLeftUnread) {
    /* a parenthesis in a comment or a string closes nothing */
    const std::string tail = "( 8 \")\" ) # ) not yet\n )\n";
    log->Clear();
    // The leaf's reader takes 1 and "a" and leaves the tail. In it the inner parenthesis opens,
    // the one in the string is passed over, the next closes the inner pair, the one after #
    // belongs to the comment, and the one on the following line ends the object.
    EXPECT_EQ(ReadAll(Text("TestLeaf ( 1 \"a\" " + tail + "TestLeaf ( 2 \"b\" )\n")), "L#0(1,a)\nL#1(2,b)\n")
        << "data the reader leaves";
    EXPECT_TRUE(log->HasWarning(kVgWarningObjectSkipped));
    Open(Text("Gizmo ( " + tail + "TestLeaf ( 3 \"c\" )\n"));
    EXPECT_EQ(VgFile_SkipObject(file), kVgSuccess);
    EXPECT_EQ(Describe({Next()}), "L#0(3,c)\n") << "an unknown object skipped";
    EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
    // The unknown object keeps the nested parentheses and the string of its body, while the
    // comment is dropped.
    EXPECT_EQ(ReadAll(Text("Gizmo ( " + tail + "TestLeaf ( 3 \"c\" )\n")), "T#0(Gizmo:( 8 \")\" ))\nL#1(3,c)\n")
        << "an unknown object read";
}

/* References and tables of contents ------------------------------------------------------------- */

TEST_F(ReadCaseTest, ReferencesResolveThroughTablesOfAnyEntryTypeAndTheirDamage) {
    /* Leaves at 24 and 40, the references from 56, the table at 104. */
    Bytes leaves = LeafRecord(5) + LeafRecord(6);
    // Four records of 12 bytes. Ids 1 and 3 give back the leaves already read as roots, id 2 gives
    // nothing and id 0 stays unresolved, so six records come out as five lines.
    Bytes refs = Record('rfrn', Word(1)) + Record('rfrn', Word(3)) + Record('rfrn', Word(2)) + Record('rfrn', Word(0));
    uint32_t toc = 24 + (uint32_t)(leaves.size() + refs.size());
    // The table below holds literal offsets, and this stops the test if a change in record sizes
    // moves them.
    ASSERT_EQ(toc, 104u);
    log->Clear();
    std::string read = ReadAll(Header(toc) + leaves + refs +
                               Table(7, {{1, 24, 'tlef'}, {3, 40, 'tlef'}, {3, 56, 'tlef'}, {2, 24, 'tlef'}}));
    EXPECT_EQ(read, "L#0(5,)\nL#1(6,)\n@0\n@1\n?Reference\n")
        << "entry type 7 of size 16 is typed; a repeated id or location keeps its first entry, so id 2 resolves to "
           "nothing and reading goes on; id 0 stays a Reference";
    EXPECT_TRUE(PostedError(kVgErrorInconsistentFileData, "Duplicate TOC id found in file"));
}

TEST_F(ReadCaseTest, AChainOfReferencesEachReadingTheNextEndsAtTheNestingLimit) {
    /* Record i, at 24 + 36 (i - 1), is a node holding a reference to record
     * i + 1; the table lists them all. */
    const uint32_t kChain = 2000;
    Bytes records;
    std::vector<std::array<uint32_t, 3>> entries;
    for (uint32_t i = 1; i <= kChain; ++i) {
        // The location is that of the container, but the type is that of the node inside it, the
        // object a reference to this id should yield.
        entries.push_back({i, 24 + 36 * (i - 1), kNodeType});
        // The size of 36 is 8 for the container's header, 16 for the node and 12 for the
        // reference. The last record refers to id 2001, which the table does not list.
        records = records + Record('cntr', Record(kNodeType, Word(i) + Word(0)) + Record('rfrn', Word(i + 1)));
    }
    log->Clear();
    Open(Header(24 + (uint32_t)records.size()) + records + Table(1, entries));
    // This single read pulls in the nested nodes, as each reference is resolved while its holder
    // is still being read.
    TVgObject first = Next();
    ASSERT_NE(first, nullptr);
    uint32_t depth = 1;
    // Follows first children down to a node that has none, which is where the chain was cut.
    // Uncut, the depth would be 2000.
    for (TVgObject at = first; !Node(at)->children->empty(); at = Node(at)->children->front()) ++depth;
    EXPECT_GT(depth, 2u);
    EXPECT_LT(depth, 256u) << "the chain is cut at the limit";
    EXPECT_TRUE(PostedWarning(kVgWarningReadFailed, "Skipped for safety")) << "and the cut passed over";
    EXPECT_EQ(Next(), Node(first)->children->front()) << "the next root is the object its reference read";
    EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
}

TEST_F(ReadCaseTest, AnObjectEditedSinceItWasReadIsReadAgainForTheNextReference) {
    Bytes leaf = LeafRecord(5);
    Bytes ref = Record('rfrn', Word(1));
    // The leaf takes 16 bytes and the two references 24, so the table lies at 64. Both references
    // name id 1.
    Open(Header(24 + (uint32_t)(leaf.size() + 2 * ref.size())) + leaf + ref + ref + Table(1, {{1, 24, 'tlef'}}));
    TVgObject first = Next(), second = Next();
    EXPECT_EQ(first, second);
    // Once edited, the object no longer matches what the file holds, so the second reference must
    // yield a new leaf with the stored value 5 and not the edited one.
    ZiShared_Edited(first);
    TVgObject third = Next();
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first) << "read again";
    EXPECT_EQ(Leaf(third)->value, 5u);
    EXPECT_EQ(VgShared_GetEditTrackingState(first), 0u);
    EXPECT_EQ(VgFile_GetExternalReferences(file), nullptr) << "no external references: no group";
    log->Clear();
    EXPECT_EQ(VgFile_MarkAsExternalReference(file, Own(NewLeaf(LeafClass(), 1, "new"))), kVgFailure)
        << "an object the file does not list";
    EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
}

/* Unknown objects ----------------------------------------------------------------------------------- */

TEST_F(ReadCaseTest, TheUnknownObjectExportsCheckTheirArgumentsAndWhatTheyEmpty) {
    // Made with no contents and no type string, which is why the type string read below is null.
    TVgObject binary = Own(ZiUnknownBinary_New('abcd', 0, kVgEndianBig, nullptr, nullptr));
    TVgObject text = Own(ZiUnknownText_New("Gizmo", "1 2"));
    TVgObject leaf = Own(NewLeaf(LeafClass(), 1, "x"));
    EXPECT_EQ(VgUnknown_GetType(binary), (TVgObjectType)kVgUnknownTypeBinary);
    EXPECT_EQ(VgUnknown_GetType(text), (TVgObjectType)kVgUnknownTypeText);
    EXPECT_EQ(VgUnknown_SetDirtyState(text, kVgFalse), kVgSuccess);
    TVgBoolean dirty = kVgTrue;
    EXPECT_EQ(VgUnknown_GetDirtyState(text, &dirty), kVgSuccess);
    EXPECT_FALSE(dirty);
    // Starts out non-null so that the null expected below must have been written by the call.
    char *typeString = (char *)"unset";
    EXPECT_EQ(VgUnknownBinary_GetTypeString(binary, &typeString), kVgSuccess);
    EXPECT_EQ(typeString, nullptr);
    EXPECT_EQ(VgUnknownBinary_EmptyTypeString(&typeString), kVgSuccess);
    /* The contents one byte past the name's terminator: not the block the
     * library hands out. */
    char block[] = "x\0\0y";
    // The name "x" has its terminator at index 1, so contents in the same block would start at
    // index 2; block + 3 is one too far. These records point into local arrays, which must not be
    // released, so the calls have to refuse them first.
    TVgUnknownTextData foreign = {block, block + 3}, nameless = {nullptr, block + 3}, empty = {nullptr, nullptr};
    unsigned char byte = 0;
    // The first has contents but a size of 0, the second a size and contents but a type of 0.
    TVgUnknownBinaryData unpaired = {'abcd', 0, 0, &byte}, typeless = {0, 1, 0, &byte};
    TVgUnknownBinaryData binaryData;
    TVgUnknownTextData textData;
    // Each row gives a label, the call, and the error and text it must post. The calls return a
    // status, hence the cast where a type is asked for.
    ExpectEachFailsWithItsPost({
        {"a leaf's type", [&] { return (TVgStatus)VgUnknown_GetType(leaf); }, kVgErrorInvalidObject, "unknownObject"},
        {"no dirty state", [&] { return VgUnknown_GetDirtyState(text, nullptr); }, kVgErrorParameterNULL, "isDirty"},
        {"text data of a binary one", [&] { return VgUnknownText_GetData(binary, &textData); }, kVgErrorInvalidObject,
         "unknownObject"},
        {"binary data of a text one", [&] { return VgUnknownBinary_GetData(text, &binaryData); }, kVgErrorInvalidObject,
         "unknownObject"},
        {"no binary record", [&] { return VgUnknownBinary_GetData(binary, nullptr); }, kVgErrorParameterNULL,
         "unknownBinaryData"},
        {"no type string", [&] { return VgUnknownBinary_GetTypeString(binary, nullptr); }, kVgErrorParameterNULL,
         "typeString"},
        {"contents not in the name's block", [&] { return VgUnknownText_EmptyData(&foreign); }, kVgErrorInvalidData,
         "ZrUnknownText_EmptyData: I didn't allocate this"},
        {"contents without a name", [&] { return VgUnknownText_EmptyData(&nameless); }, kVgErrorInvalidData,
         "ZrUnknownText_EmptyData: I didn't allocate this"},
        {"size and contents unpaired", [&] { return VgUnknownBinary_EmptyData(&unpaired); }, kVgErrorInvalidData,
         "Emptying TVgUnknownBinaryData"},
        {"contents of no type", [&] { return VgUnknownBinary_EmptyData(&typeless); }, kVgErrorInvalidData,
         "Emptying binary data: I didn't allocate this."},
    });
    log->Clear();
    // Emptying a record that holds nothing succeeds and leaves just a notice, unlike the
    // half-filled records above.
    EXPECT_EQ(VgUnknownText_EmptyData(&empty), kVgSuccess);
    EXPECT_TRUE(Posted(log->notices, kVgNoticeAlreadyEmpty, "ZrUnknownText_EmptyData: Already empty"));
}

TEST_F(ReadCaseTest, AnUnknownTextObjectFromABinaryFileKeepsABodyPastTheStringLimit) {
    std::string body(3000, 'w');
    // Makes 375 words of seven letters, each followed by a space. The last space is at index 2999,
    // so the body ends in one and that must survive the round trip as well.
    for (size_t i = 7; i < body.size(); i += 8) body[i] = ' ';
    TVgObject unknown = Own(ZiUnknownText_New("Gizmo", body.c_str()));
    EXPECT_EQ(ZiFile_OpenWrite(file, kVgFileModeStream), kVgSuccess);
    {
        // The inner scope ends the loop object before the file is closed.
        WritingLoop loop(file);
        EXPECT_TRUE(loop.Submit(unknown));
    }
    EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
    // Taken out as a copy first, because ReadAll sets the contents of this same storage.
    Bytes bytes = StorageBytes(storage);
    EXPECT_EQ(ReadAll(bytes), Describe({unknown}));
}

/* External files ------------------------------------------------------------------------------------ */

TEST_F(ReadCaseTest, AnExternalReferenceToNoRegularFileFailsWithoutOpeningIt) {
    std::string fifo = TempPath("pipe"), directory = ::testing::TempDir();
    // Opening a pipe for reading normally blocks until a writer appears, and there is none here,
    // so a read that opened it would hang instead of failing. mkfifo fails if the path already
    // exists.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &name : {fifo, directory, TempPath("missing")}) {
        // The path goes between the quotes as it is, so it must hold no quote of its own.
        std::string text = "Container ( ExternalReference ( 1 ) CString ( \"" + name + "\" ) )\n";
        log->Clear();
        // The first read already returns null, which leaves no roots to describe; ReadAll also
        // checks that the file still closes properly.
        EXPECT_EQ(ReadAll(Text(text)), "") << name;
        EXPECT_TRUE(log->HasError(kVgErrorStorageOpenFailed)) << name;
    }
}

}  // namespace
