/*
 * Reading scene files: unknown objects kept and written back, custom types
 * read in a process that numbers them otherwise, object lists over every
 * subset of their slots, hostile files, cut and flipped files, cancelling
 * at every buffer fill, and external references across files on disk.
 */
#include "IOTest.h"
#include "RecordWalker.h"
#include "SceneWriteTest.h"

#include "IO/ObjectList.h"
#include "IO/TOC.h"
#include "Object/Set.h"
#include "Object/Storage/UnixStorage.h"

#include <array>
#include <cstring>
#include <random>

using namespace scene_test;

namespace {

/* Big-endian records made by hand. */
Bytes FromString(const std::string &text) { return Bytes(text.begin(), text.end()); }
// Most significant byte first, so Word(0x00010005) gives the bytes 0, 1, 0, 5 whatever the byte
// order of the machine running the test.
Bytes Word(uint32_t w) { return {(uint8_t)(w >> 24), (uint8_t)(w >> 16), (uint8_t)(w >> 8), (uint8_t)w}; }
// Takes its left side by value, so a chain of sums builds up a new buffer and leaves the named
// operands as they were.
Bytes operator+(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Grows the buffer in place. The nested cases below add tens of thousands of pieces, and with
// operator+ each addition would copy everything built so far.
void Append(Bytes &to, const Bytes &more) { to.insert(to.end(), more.begin(), more.end()); }
// The size word counts the data alone, not the eight bytes of type and size before it. No padding
// is added, so callers pass data already filled up to whole words.
Bytes Record(uint32_t type, const Bytes &data) { return Word(type) + Word((uint32_t)data.size()) + data; }
// The record is 24 bytes long: type, size and four words of data. The first object therefore
// starts at offset 24. The last word is the offset of the table of contents, with 0 for a file
// that has none.
Bytes Header(uint32_t flags = 0, uint32_t toc = 0) {
    return Record('VGSC', Word(0x00010005) + Word(flags) + Word(0) + Word(toc));
}
// The resize supplies both the terminating zero and the padding. For "a" the text and its zero
// take 2 bytes, padded to 4, so the data is 8 bytes and the whole record 16.
Bytes LeafRecord(uint32_t value, const char *text) {
    Bytes data = Word(value);
    for (const char *c = text; *c; ++c) data.push_back((uint8_t)*c);
    data.resize(4 + VgSize_Pad((uint32_t)strlen(text) + 1), 0);
    return Record('tlef', data);
}
/* A typed table of contents of (id, location, type) entries. */
Bytes Table(uint32_t next, uint32_t seed, const std::vector<std::array<uint32_t, 3>> &entries, int64_t count = -1) {
    // A negative count means the true number of entries; any other value is written as given, so
    // that a table can lie about its length. The parameter is 64 bits wide because 0xFFFFFFFF must
    // arrive as a large positive number and not as -1.
    Bytes data = Word(0) + Word(next) + Word(seed) + Word(0xFFFFFFFF) + Word(1) + Word(16) +
                 Word(count < 0 ? (uint32_t)entries.size() : (uint32_t)count);
    // Each entry takes 16 bytes, the entry size announced in the word before the count: the id, a
    // zero word, the location and the type.
    for (const auto &e : entries) data = data + Word(e[0]) + Word(0) + Word(e[1]) + Word(e[2]);
    return Record('toc ', data);
}

/* An idle method that cancels the file at its nth call. */
struct Canceller {
    // Runs down by one at each call and cancels only on reaching exactly zero. It goes negative
    // after that, so a file is refused once and later calls succeed again.
    int countdown = 0;
    int calls = 0;
};
// The call is counted before the answer is chosen, so calls >= n afterwards means that the nth
// call was made and did cancel.
TVgStatus CancelAt(TVgObject, const void *data) {
    Canceller *c = (Canceller *)data;
    ++c->calls;
    return --c->countdown == 0 ? kVgFailure : kVgSuccess;
}

// Holds one memory storage with a file on top of it, and the helpers that write objects to bytes
// and read bytes back to objects. Tests damage or hand-build the bytes in between.
class ReadStateTest : public IOTest {
public:
    // The base set-up comes first, and the test classes are registered before anything can create
    // or read their objects. A failed assertion returns from here, so no file is made in that
    // case.
    void SetUp() override {
        IOTest::SetUp();
        ASSERT_TRUE(RegisterClasses());
        NewFile();
    }
    // Replaces the storage and the file together. Tests call it midway when the next step must not
    // see the earlier file's contents, settings or idle method.
    void NewFile() {
        storage = Own(ZiMemoryStorage_New(nullptr, 0));
        file = Own(ZiFile_New());
        ASSERT_EQ(ZiFile_SetStorage(file, storage), kVgSuccess);
    }
    // Answers the storage's contents as a separate vector, so a test can go on to read them
    // through the same file, for which ReadAll puts new bytes into the storage.
    Bytes Write(TVgFileMode mode, const std::vector<TVgObject> &roots) {
        WriteRoots(file, mode, roots);
        return StorageBytes(storage);
    }
    /* Reads every root object as an application's loop does: a failed read
     * is skipped, a failed skip ends the loop. Answers whether every failed
     * read posted something. */
    bool ReadAll(const Bytes &bytes, std::vector<TVgObject> &roots) {
        EXPECT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
        // A file refused at the open must have posted an error; warnings and notices do not count
        // here, though they do for a failed read further down.
        if (ZiFile_OpenRead(file, nullptr) != kVgSuccess) return !log->errors.empty();
        bool posted = true;
        while (!ZiFile_IsEndOfFile(file)) {
            // The log may still hold entries from before this call, so only growth during this one
            // read shows that the read itself posted.
            size_t before = Posts();
            TVgObject object = ZiFile_ReadObject(file);
            if (object) {
                roots.push_back(Own(object));
                continue;
            }
            // Once false this stays false: a single silent failure decides the answer, even when
            // later reads fail with a message or succeed.
            posted = posted && Posts() > before;
            // Moving past the record lets the ones after it be read. Ending the loop when that
            // fails too keeps a damaged file from being tried at the same place for ever.
            if (ZiFile_SkipObject(file) != kVgSuccess) break;
        }
        ZiFile_Close(file);
        return posted;
    }
    size_t Posts() const { return log->errors.size() + log->warnings.size() + log->notices.size(); }
    std::string DescribeRead(const Bytes &bytes) {
        std::vector<TVgObject> roots;
        ReadAll(bytes, roots);
        return Describe(roots);
    }

    // Used as a pair: the tests put bytes into the storage directly, and the file opens whatever
    // is there at that moment.
    TVgObject storage = nullptr;
    TVgObject file = nullptr;
};

/* Unknown objects -------------------------------------------------------------------------------- */

TEST_F(ReadStateTest, AnUnknownBinaryRecordKeepsItsTypeBytesAndByteOrderThroughBothForms) {
    // Every byte is different, so swapped or shifted contents would show, and twelve bytes are
    // whole words that need no padding.
    Bytes twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<TVgObject> roots;
    ReadAll(Header() + Record('abcd', twelve), roots);
    ASSERT_EQ(roots.size(), 1u);
    TVgUnknownBinaryData data = {};
    ASSERT_EQ(VgUnknownBinary_GetData(roots[0], &data), kVgSuccess);
    EXPECT_EQ(data.objectType, (TVgObjectType)'abcd');
    EXPECT_EQ(data.byteOrder, (uint32_t)kVgEndianBig) << "read byte-swapped";
    EXPECT_EQ(Bytes(data.contents, data.contents + data.size), twelve);
    // The contents are compared before this call, since the structure is empty after it. The
    // second call finds nothing to release, posts a notice and still succeeds.
    EXPECT_EQ(VgUnknownBinary_EmptyData(&data), kVgSuccess);
    log->Clear();
    EXPECT_EQ(VgUnknownBinary_EmptyData(&data), kVgSuccess) << "emptying twice";
    EXPECT_TRUE(Posted(log->notices, kVgNoticeAlreadyEmpty, "Already empty"));
    // Starts out false, so a true value below must have come from the call.
    TVgBoolean dirty = kVgFalse;
    EXPECT_EQ(VgUnknown_GetDirtyState(roots[0], &dirty), kVgSuccess);
    EXPECT_TRUE(dirty);

    Bytes binary = Write(kVgFileModeStream, roots);
    // 24 is the length of the header record. Comparing up to the end also shows that nothing, such
    // as a table, follows the object in this mode.
    EXPECT_EQ(Bytes(binary.begin() + 24, binary.end()), Record('abcd', twelve)) << "written back verbatim";
    std::string text = ToString(Write(kVgFileModeStream | kVgFileModeText, roots));
    EXPECT_NE(text.find("UnknownBinary ("), std::string::npos) << text;
    EXPECT_NE(text.find("BigEndian # byteOrder"), std::string::npos) << text;
    // The text form is read back as well, so type, size, byte order and contents must survive the
    // way from binary to text and back.
    std::vector<TVgObject> again;
    ReadAll(FromString(text), again);
    EXPECT_EQ(Describe(again), Describe(roots));
}

TEST_F(ReadStateTest, AnUnknownTextObjectKeepsItsBodyToTheMatchingParenthesis) {
    // Gizmo has a line break inside its body. Foo has a nested pair of parentheses and then a
    // comment with a closing one in it, which must not end the object: its body runs to the
    // parenthesis on the next line, and the comment is not kept.
    std::string text =
        "VgSceneFile ( 1 5 Normal x> )\nGizmo ( 1 2\n3 )\nFoo ( Bar ( 1 2 ) # a ) comment\n )\n"
        "TestLeaf ( 7 \"after\" )\n";
    std::vector<TVgObject> roots;
    ReadAll(FromString(text), roots);
    ASSERT_EQ(roots.size(), 3u) << "the rest of the file reads";
    TVgUnknownTextData data = {};
    ASSERT_EQ(VgUnknownText_GetData(roots[0], &data), kVgSuccess);
    EXPECT_STREQ(data.objectName, "Gizmo");
    EXPECT_STREQ(data.contents, "1 2\n3") << "the line break stays a line break";
    EXPECT_EQ(VgUnknownText_EmptyData(&data), kVgSuccess);
    ASSERT_EQ(VgUnknownText_GetData(roots[1], &data), kVgSuccess);
    EXPECT_STREQ(data.objectName, "Foo");
    EXPECT_STREQ(data.contents, "Bar ( 1 2 )");
    EXPECT_EQ(VgUnknownText_EmptyData(&data), kVgSuccess);
    EXPECT_EQ(Describe({roots[2]}), "L#0(7,after)\n");
    // Each search stops short of the object's own closing parenthesis, so the white space before
    // it may vary.
    std::string written = ToString(Write(kVgFileModeText | kVgFileModeStream, {roots[0], roots[1]}));
    EXPECT_NE(written.find("Gizmo ( 1 2\n3"), std::string::npos) << written;
    EXPECT_NE(written.find("Foo ( Bar ( 1 2 )"), std::string::npos) << written;
}

TEST_F(ReadStateTest, UnknownObjectsAfterAShapeAreKeptInItsElementInReadingOrder) {
    Bytes node = Record('tnod', Word(3) + Word(0));
    // The first record in a container is the object itself and the ones after it belong to it. Two
    // different unknown records are used so that their order can be checked.
    Bytes bytes = Header() + Record('cntr', node + Record('unk1', Word(1)) + Record('unk2', Word(2)));
    std::vector<TVgObject> roots;
    ReadAll(bytes, roots);
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_TRUE(ZiSet_Contains(roots[0], kVgElementTypeUnknown));
    TVgObject held = nullptr;
    ASSERT_EQ(ZiSet_Get(roots[0], kVgElementTypeUnknown, &held), kVgSuccess);
    Own(held);
    // 1970170673 is 'unk1' taken as one big-endian word, 0x756E6B31, and 'unk2' is one more. The 4
    // is the size of the contents, which are listed byte by byte.
    EXPECT_EQ(Describe({held}), "G#0(0){B#1(1970170673,4,-,0.0.0.1.),B#2(1970170674,4,-,0.0.0.2.),}\n");

    log->Clear();
    TVgObject unknown = Own(ZiUnknownText_New("x", nullptr));
    // A view has no place for an unknown object. That costs a warning, but the call still answers
    // success.
    EXPECT_EQ(ZiUnknown_Attach(unknown, Own(ZiView_New())), kVgSuccess);
    EXPECT_TRUE(PostedWarning(kVgWarningUnknownObjectNotStored, "No place to store unknown object"));
}

TEST_F(ReadStateTest, ARecordOfTypeZeroIsDamagedNotAnUnknownObject) {
    std::string text =
        "VgSceneFile ( 1 5 Normal x> )\nUnknownBinary ( 0 4 BigEndian 0x00000000 )\n"
        "TestLeaf ( 1 \"a\" )\n";
    // Runs the same damage in both forms. Each has a good leaf behind the bad record, which proves
    // that reading picks up at the right place.
    for (const Bytes &bytes : {Header() + Record(0, Word(5)) + LeafRecord(1, "a"), FromString(text)}) {
        log->Clear();
        std::vector<TVgObject> roots;
        ReadAll(bytes, roots);
        EXPECT_TRUE(log->HasError(kVgErrorInconsistentFileData));
        EXPECT_TRUE(PostedWarning(kVgWarningReadFailed, "Skipped for safety"));
        EXPECT_EQ(Describe(roots), "L#0(1,a)\n") << "the next record reads";
    }
}

/* Custom types -------------------------------------------------------------------------------------- */

TEST_F(ReadStateTest, ACustomTypeReadsAsItsClassWhateverCodeThisProcessGaveIt) {
    TVgObject one = NewLeaf(CustomClass(), 1, "a"), two = NewLeaf(CustomClass(), 2, "b");
    Bytes bytes = Write(kVgFileModeNormal, {one, two});
    // The last entry of the class's type list is its own code, the one this process gave it when
    // the file was written.
    TVgObjectType written = CustomClass()->types[CustomClass()->nTypes - 1];
    // The leaves are disposed of here and not left for the end of the test, because their class is
    // about to be unregistered.
    ZiObject_Dispose(one);
    ZiObject_Dispose(two);

    ASSERT_EQ(ZiObjectClass_Unregister(CustomClass()), kVgSuccess);
    TVgObjectType other = 0;
    // Takes up a code, so that CustomThing gets a different one when it is registered again below.
    ASSERT_NE(ZiObjectHierarchy_RegisterClass(kVgSharedTypeShape, &other, "SomethingElse", nullptr, nullptr, 0, 0),
              nullptr);
    std::vector<TVgObject> roots;
    ReadAll(bytes, roots);
    ASSERT_EQ(roots.size(), 2u);
    // The code itself varies, so only its sign is described. The 8 bytes are the value and the
    // padded text, with 97 for 'a' and 98 for 'b'.
    EXPECT_EQ(Describe(roots), "B#0(neg,8,CustomThing,0.0.0.1.97.0.0.0.)\nB#1(neg,8,CustomThing,0.0.0.2.98.0.0.0.)\n")
        << "without the class, unknown objects carrying the declared name";
    NewFile();
    // These objects have no class here, so the name in the new file can only come from what they
    // kept when read.
    Bytes rewritten = Write(kVgFileModeNormal, roots);
    EXPECT_NE(ToString(rewritten).find("CustomThing"), std::string::npos) << "declared under the same name";

    TVgObjectType now = 0;
    ASSERT_NE(ZiObjectHierarchy_RegisterClass(kVgSharedTypeShape, &now, "CustomThing", LeafMeta<CustomClass>, nullptr,
                                              0, sizeof(LeafData)),
              nullptr);
    // If both codes were equal, the read below would succeed even by comparing codes alone and
    // would prove nothing about names.
    ASSERT_NE(now, written);
    // ReadAll appends to the vector, so the unknown objects from the first read have to go before
    // the new ones are described.
    roots.clear();
    NewFile();
    ReadAll(bytes, roots);
    EXPECT_EQ(Describe(roots), "C#0(1,a)\nC#1(2,b)\n") << "the class registered under another code";
}

TEST_F(ReadStateTest, JunkTypeDeclarationsAndEmptyContainersAreSteppedOver) {
    // The name takes eight letters, and its terminating zero is padded to a full word. The next
    // record declares the same code again with another name.
    Bytes type = Record('type', Word(0xFFFFFFF0) + Bytes{'T', 'e', 's', 't', 'L', 'e', 'a', 'f', 0, 0, 0, 0});
    Bytes again = Record('type', Word(0xFFFFFFF0) + Bytes{'N', 'o', 'n', 'e', 0, 0, 0, 0});
    Bytes leafAsCustom = Record(0xFFFFFFF0, Word(9) + Bytes{'z', 0, 0, 0});
    log->Clear();
    std::vector<TVgObject> roots;
    // The junk record, both declarations and the empty container give no root object. The leaf is
    // stored under the declared code and reads as a TestLeaf, which it could not if the second
    // name had replaced the first.
    ReadAll(Header() + Record('junk', Word(1) + Word(2)) + type + again + Record('cntr', {}) + leafAsCustom, roots);
    EXPECT_EQ(Describe(roots), "L#0(9,z)\n") << "the first declaration holds";
    EXPECT_TRUE(PostedWarning(kVgWarningTooManyObjects, "Empty container"));
}

/* Object lists ------------------------------------------------------------------------------------- */

/* A holder of up to 12 slots, written as an object list. */
struct Slots {
    // At most 12, the size of the array. Slots from count on stay null, so loops over all 12 are
    // harmless.
    uint32_t count;
    // Null marks an empty slot. The holder has one reference of its own to every object stored
    // here.
    TVgObject slot[12];
};
// Looked up by type at each call and not kept in a variable, because the tests that use the class
// register it themselves.
TVgXObjectClass SlotsClass() { return ZiObjectHierarchy_FindClassByType('tsls'); }
// Copying the structure copies bare pointers, so each filled slot needs a reference of its own.
// SlotsDelete gives these back one for one; a slot left out here would be released once too often.
TVgStatus SlotsNew(TVgObject, void *p, const void *parameter) {
    *(Slots *)p = *(const Slots *)parameter;
    for (uint32_t i = 0; i < 12; ++i)
        if (((Slots *)p)->slot[i]) ZiShared_GetReference(((Slots *)p)->slot[i]);
    return kVgSuccess;
}
void SlotsDelete(TVgObject, void *p) {
    for (TVgObject o : ((Slots *)p)->slot)
        if (o) ZiObject_Dispose(o);
}
const void *SlotsPeek(TVgObject o) { return ZiObjectClass_GetPrivate(SlotsClass(), o); }
// Announces the size before anything is written, so it must match what SlotsWrite puts out: 4
// bytes for the count plus the size that Prepare answers. The objects are submitted after it as
// records of their own and are not part of that size.
TVgStatus SlotsTraverse(TVgObject, const void *data, TVgObject view) {
    const Slots *s = (const Slots *)data;
    TVgObjectList list = {};
    uint32_t size = ZiObjectList_Prepare(&list, s->count, s->slot, sizeof(TVgObject));
    if (VgXView_SubmitWriteData(view, 4 + size, s, nullptr) != kVgSuccess) return kVgFailure;
    return size ? ZiObjectList_SubmitObjects(&list, s->slot, sizeof(TVgObject), view) : (TVgStatus)kVgSuccess;
}
// Prepares the list again from the same slots and so comes to the same layout as SlotsTraverse.
// With no slot filled Prepare answers 0, and the count is all that is written.
TVgStatus SlotsWrite(const void *data, TVgObject file) {
    const Slots *s = (const Slots *)data;
    TVgObjectList list = {};
    if (VgUns32_Write(s->count, file) != kVgSuccess) return kVgFailure;
    if (ZiObjectList_Prepare(&list, s->count, s->slot, sizeof(TVgObject)) == 0) return kVgSuccess;
    return ZiObjectList_WriteHeader(&list, file) == kVgSuccess
               ? ZiObjectList_WriteIndices(&list, s->slot, sizeof(TVgObject), file)
               : (TVgStatus)kVgFailure;
}
// Reads back what SlotsWrite wrote. The count is checked against 12 before it is used, because the
// objects are stored straight into a fixed array.
TVgObject SlotsRead(TVgObject file) {
    Slots s = {};
    if (VgUns32_Read(&s.count, file) != kVgSuccess || s.count > 12) return nullptr;
    // A record that ends after its count is a holder with every slot empty, so there is no list to
    // read.
    if (!VgFile_IsEndOfData(file)) {
        TVgObjectList list = {};
        if (ZiObjectList_Read(&list, file) != kVgSuccess) return nullptr;
        ZiObjectList_ReadObjects(&list, kLeafType, s.count, s.slot, sizeof(TVgObject), file);
        ZiObjectList_Empty(&list);
    }
    TVgObject holder = ZmObject_New(SlotsClass(), &s);
    // SlotsNew has taken its own references by now, so those that came from reading are given back
    // and the holder is left as the owner.
    for (TVgObject o : s.slot)
        if (o) ZiObject_Dispose(o);
    return holder;
}
TVgXFunctionPointer SlotsMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeObjectNew: return Method(SlotsNew);
        case kVgXMethodTypeObjectDelete: return Method(SlotsDelete);
        case kVgXMethodTypeObjectPeek: return Method(SlotsPeek);
        case kVgXMethodTypeObjectRead: return Method(SlotsRead);
        case kVgXMethodTypeObjectTraverse: return Method(SlotsTraverse);
        case kVgXMethodTypeObjectWrite: return Method(SlotsWrite);
        default: return nullptr;
    }
}

TEST_F(ReadStateTest, ObjectListsOfEverySubsetOfUpToTwelveSlotsKeepTheirSlots) {
    ASSERT_NE(ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, 'tsls', "Slots", SlotsMeta, nullptr, 0,
                                                    sizeof(Slots)),
              nullptr);
    std::vector<TVgObject> holders, leaves;
    // The text is empty and the value is the slot number, so the value alone tells which leaf came
    // back.
    for (uint32_t i = 0; i < 12; ++i) leaves.push_back(Own(NewLeaf(LeafClass(), i, "")));
    std::vector<uint32_t> sizes;
    // Every count from 0 to 12 with each of its 2^n fillings makes 8191 holders, among them the
    // ones with no slot, none filled and all filled.
    for (uint32_t n = 0; n <= 12; ++n)
        for (uint32_t mask = 0; mask < (1u << n); ++mask) {
            Slots s = {n, {}};
            uint32_t filled = 0;
            for (uint32_t i = 0; i < n; ++i)
                if (mask >> i & 1) {
                    s.slot[i] = leaves[i];
                    ++filled;
                }
            holders.push_back(Own(ZmObject_New(SlotsClass(), &s)));
            /* Include while at most half the slots are filled. */
            uint32_t indices = filled == 0 ? 0 : (n >> 1) >= filled ? filled : n - filled;
            // The count takes 4 bytes, the list's header three words, and each index one more.
            // Five slots with 3 filled come to 4 + 12 + 8 = 24 bytes; a holder with nothing filled
            // takes 4.
            sizes.push_back(4 + (filled ? 12 + 4 * indices : 0));
        }
    Bytes bytes = Write(kVgFileModeStream, holders);
    RecordWalker walker(bytes);
    ASSERT_EQ(walker.Check(), "");
    size_t i = 0;
    for (const auto &[at, type] : walker.types) {
        if (type != 'tsls') continue;
        // The size is the word after the type. The two upper bytes are widened first because a
        // plain byte becomes an int, where a shift by 24 could reach the sign bit.
        uint32_t size =
            (uint32_t)bytes[at + 4] << 24 | (uint32_t)bytes[at + 5] << 16 | bytes[at + 6] << 8 | bytes[at + 7];
        // Stops before reading past the expected sizes if there are too many records; the
        // comparison after the loop catches too few.
        ASSERT_LT(i, sizes.size());
        EXPECT_EQ(size, sizes[i]) << "holder " << i;
        ++i;
    }
    EXPECT_EQ(i, holders.size());
    std::vector<TVgObject> roots;
    ReadAll(bytes, roots);
    ASSERT_EQ(roots.size(), holders.size());
    for (size_t h = 0; h < holders.size(); ++h) {
        const Slots *was = (const Slots *)SlotsPeek(holders[h]), *now = (const Slots *)SlotsPeek(roots[h]);
        ASSERT_EQ(now->count, was->count);
        for (uint32_t s = 0; s < was->count; ++s) {
            ASSERT_EQ(now->slot[s] != nullptr, was->slot[s] != nullptr) << "holder " << h << " slot " << s;
            if (now->slot[s]) {
                EXPECT_EQ(Leaf(now->slot[s])->value, Leaf(was->slot[s])->value);
            }
        }
    }
}

TEST_F(ReadStateTest, ObjectListsWhoseCountsDoNotFitAreDamaged) {
    ASSERT_NE(ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, 'tsls', "Slots", SlotsMeta, nullptr, 0,
                                                    sizeof(Slots)),
              nullptr);
    struct Case {
        const char *what;
        // Starts with three words: the number of slots, 0 if the indices name filled slots or 1 if
        // they name empty ones, and the number of indices. The indices follow.
        Bytes list;
        int32_t code;
    };
    // With 4 slots the indices run from 0 to 3, so 4 is the first one out of range. In the last
    // case the index count is below the slot count and passes that test, but 0x40000000 indices of
    // 4 bytes make 2^32, which would wrap to 0 in 32 bits.
    const Case cases[] = {
        {"more indices than slots", Word(2) + Word(0) + Word(3) + Word(0) + Word(1) + Word(2),
         kVgErrorInconsistentFileData},
        {"more empty slots than slots", Word(2) + Word(1) + Word(3) + Word(0) + Word(1) + Word(2),
         kVgErrorInconsistentFileData},
        {"indices not ascending", Word(4) + Word(1) + Word(2) + Word(2) + Word(1), kVgErrorInconsistentFileData},
        {"index past the slots", Word(4) + Word(0) + Word(1) + Word(4), kVgErrorInconsistentFileData},
        {"indices past the record", Word(0x50000000) + Word(0) + Word(0x40000000), kVgErrorReadFailed},
    };
    for (const Case &c : cases) {
        log->Clear();
        std::vector<TVgObject> roots;
        // The holder itself claims 4 slots, which is valid, so the damage lies in the list alone.
        // The leaf behind it must still be read.
        ReadAll(Header(kVgFileModeStream) + Record('tsls', Word(4) + c.list) + LeafRecord(1, "next"), roots);
        EXPECT_TRUE(log->HasError(c.code)) << c.what;
        EXPECT_EQ(Describe(roots), "L#0(1,next)\n") << c.what;
    }
}

}  // namespace

namespace {

/* Hostile files ----------------------------------------------------------------------------------- */

TEST_F(ReadStateTest, HostileFilesEndWithAPostedErrorAndNeverRunAway) {
    const uint32_t kDeep = 10000;
    Bytes containers = Header(), leaf = LeafRecord(1, "a");
    for (uint32_t i = 0; i < kDeep; ++i) {
        // Each level adds 8 bytes of container head and a 16-byte leaf, and holds all deeper
        // levels. Its size is therefore 24 for each level left, less its own head: 239992 for the
        // outermost and 16, just the leaf, for the innermost.
        Append(containers, Word('cntr') + Word((kDeep - i) * (8 + (uint32_t)leaf.size()) - 8));
        Append(containers, leaf);
    }
    Bytes groups = Header();
    // All groups are opened before the first one is closed, so they nest 10,000 deep.
    for (uint32_t i = 0; i < kDeep; ++i) Append(groups, Record('bgng', Record('grup', {})));
    for (uint32_t i = 0; i < kDeep; ++i) Append(groups, Record('endg', {}));
    // This record is 12 bytes long and sits right behind the header at 24, so a table after it
    // starts at 36, the offset given to Header below.
    Bytes reference = Record('rfrn', Word(1));
    struct Case {
        const char *what;
        Bytes bytes;
        // Zero marks a case that is expected to end with a warning and not an error.
        int32_t code;
    };
    // The looping table gives 36, its own offset, as the next table and lacks the id 1 that is
    // asked for, so the search has to follow the chain. In the self-reference case id 1 is located
    // at 24, where the reference itself stands.
    const Case cases[] = {
        {"a small record asking for 4 GiB", Header() + Word('abcd') + Word(0xFFFFFFF0) + Word(1), kVgErrorReadFailed},
        {"a table of 0xFFFFFFFF entries", Header(0, 36) + reference + Table(0, 2, {}, 0xFFFFFFFF), kVgErrorReadFailed},
        {"a table whose chain comes back to it", Header(0, 36) + reference + Table(36, 9, {{2, 24, 'tlef'}}),
         kVgErrorUnresolvedFilePointer},
        {"a reference resolving to itself", Header(0, 36) + reference + Table(0, 2, {{1, 24, 'rfrn'}}), 0},
        {"10,000 nested containers", containers, kVgErrorInconsistentFileData},
        {"10,000 nested groups", groups, kVgErrorInconsistentFileData},
    };
    for (const Case &c : cases) {
        log->Clear();
        std::vector<TVgObject> roots;
        EXPECT_TRUE(ReadAll(c.bytes, roots)) << c.what << ": a failed read posted nothing";
        if (c.code) {
            EXPECT_TRUE(log->HasError(c.code)) << c.what;
        } else {
            EXPECT_TRUE(PostedWarning(kVgWarningInvalidReference, "Invalid Reference")) << c.what;
        }
    }
}

TEST_F(ReadStateTest, AnUnresolvedReferenceInACutFileHidesNothingAfterIt) {
    // The header names no table, so id 7 cannot be looked up. Only the reference is lost; the
    // leaves on both sides of it must be read.
    Bytes bytes = Header(0, 0) + LeafRecord(1, "a") + Record('rfrn', Word(7)) + LeafRecord(2, "b");
    log->Clear();
    std::vector<TVgObject> roots;
    ReadAll(bytes, roots);
    EXPECT_EQ(Describe(roots), "L#0(1,a)\nL#1(2,b)\n");
    EXPECT_TRUE(log->HasError(kVgErrorUnresolvedFilePointer));
}

/* Cut and flipped files --------------------------------------------------------------------------- */

TEST_F(ReadStateTest, CutAndFlippedFilesFailWithAPostedErrorAndNeverCrash) {
    // A fixed seed repeats the same damage on each run, so the flip number in a failure message is
    // enough to find the case again.
    std::mt19937 rng(7);
    for (TVgFileMode mode : {0u, 2u, 4u, 6u}) {
        std::vector<TVgObject> scene;
        for (uint32_t i = 0; i < 4; ++i) {
            TVgObject node = Own(NewNode(i, 0.5f * i));
            AddChild(node, Own(NewLeaf(LeafClass(), i, "leaf")));
            scene.push_back(node);
        }
        TVgObject group = Own(ZiDisplayGroup_New());
        ZiDisplayGroup_SetState(group, 45);
        ZiGroup_AddObject(group, scene[0]);
        ZiGroup_AddObject(group, Own(ZiUnknownText_New("Gizmo", "1 ( 2 )")));
        scene.push_back(group);
        // The same object is a root twice, and scene[0] is both a root and a group member, so the
        // files also cover objects that are shared.
        scene.push_back(scene[1]);
        scene.push_back(Own(NewLeaf(CustomClass(), 5, "c")));
        NewFile();
        Bytes whole = Write(mode, scene);
        // Tries every length from the empty file up to one byte short of the whole.
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            std::vector<TVgObject> roots;
            EXPECT_TRUE(ReadAll(Bytes(whole.begin(), whole.begin() + cut), roots)) << "mode " << mode << " cut " << cut;
        }
        for (int flip = 0; flip < 200; ++flip) {
            // Starts from the whole file each time, so damage does not pile up from one round to
            // the next.
            Bytes damaged = whole;
            // Hits one to three bytes. The mask is between 1 and 255 and never 0, so each hit
            // changes the byte it lands on.
            for (int n = 1 + (int)(rng() % 3); n > 0; --n)
                damaged[rng() % damaged.size()] ^= (uint8_t)(1 + rng() % 255);
            std::vector<TVgObject> roots;
            EXPECT_TRUE(ReadAll(damaged, roots)) << "mode " << mode << " flip " << flip;
        }
    }
}

/* Cancelling -------------------------------------------------------------------------------------- */

TEST_F(ReadStateTest, CancellingAtEveryFillEndsTheReadOrThePassAndFreesEverything) {
    std::vector<TVgObject> scene;
    for (uint32_t i = 0; i < 400; ++i) {
        TVgObject node = Own(NewNode(i, 1.0f));
        AddChild(node, Own(NewLeaf(LeafClass(), i, "some words to fill")));
        scene.push_back(node);
    }
    Bytes whole = Write(kVgFileModeNormal, {scene});
    // The division drops a partly filled last buffer, which the first extra fill makes up for. The
    // second leaves room for a round in which the countdown may not run out.
    uint32_t fills = (uint32_t)(whole.size() / ZcStorageBufferSize) + 2;
    for (uint32_t at = 1; at <= fills; ++at) {
        SCOPED_TRACE("cancelled at fill " + std::to_string(at));
        // The idle method is given the address of this round's canceller, which is gone when the
        // round ends, so each round needs a file of its own.
        NewFile();
        Canceller cancel{(int)at, 0};
        ASSERT_EQ(VgMemoryStorage_Set(storage, whole.data(), (uint32_t)whole.size()), kVgSuccess);
        ASSERT_EQ(VgFile_SetIdleMethod(file, CancelAt, &cancel), kVgSuccess);
        log->Clear();
        if (VgFile_OpenRead(file, nullptr) != kVgSuccess) {
            EXPECT_EQ(at, 1u) << "only the open's first fill";
            EXPECT_FALSE(ZiFile_IsOpen(file));
            EXPECT_EQ(ZiFile_GetPrivate(file)->readState, nullptr);
            continue;
        }
        uint32_t read = 0;
        while (TVgObject object = VgFile_ReadObject(file)) {
            ++read;
            VgObject_Dispose(object);
        }
        // Tells whether the countdown ran out during the read. If it did not, the loop ended
        // because all objects had been read.
        if (cancel.calls >= (int)at) {
            EXPECT_TRUE(Posted(log->notices, kVgNoticeReadCancelled, "Cancelled during ReadRoot"));
            EXPECT_LT(read, scene.size());
            EXPECT_EQ(ZiFile_GetPrivate(file)->readState, nullptr) << "freed when the read returned";
        } else {
            EXPECT_EQ(read, scene.size());
        }
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
    }

    for (uint32_t at = 1; at <= fills; ++at) {
        SCOPED_TRACE("cancelled at flush " + std::to_string(at));
        NewFile();
        Canceller cancel{(int)at, 0};
        ASSERT_EQ(VgFile_SetIdleMethod(file, CancelAt, &cancel), kVgSuccess);
        ASSERT_EQ(VgFile_OpenWrite(file, kVgFileModeNormal), kVgSuccess);
        TVgViewStatus status;
        {
            // The inner block ends the loop object's life before the state of the file is checked
            // and the file is closed.
            WritingLoop loop(file);
            for (TVgObject object : scene) loop.Submit(object);
            loop.Submit(scene[0]);
            status = loop.End();
        }
        // Recorded before the close, which flushes as well and so can be the one to reach the
        // cancelling call.
        bool duringPass = cancel.calls >= (int)at;
        EXPECT_EQ(status, duringPass ? kVgViewStatusCancelled : kVgViewStatusDone);
        EXPECT_EQ(ZiFile_GetWriteState(file) == nullptr, duringPass);
        EXPECT_EQ(VgFile_Close(file) == kVgSuccess, duringPass || cancel.calls < (int)at)
            << "a cancel in the close's flush fails the close";
        EXPECT_FALSE(ZiFile_IsOpen(file));
        EXPECT_EQ(ZiFile_GetPrivate(file)->writeState, nullptr);
    }
}

/* External references ---------------------------------------------------------------------------- */

class ExternalTest : public ReadStateTest {
public:
    /* A file on disk: its path storage and file object. */
    struct OnDisk {
        TVgObject storage, file;
    };
    OnDisk Disk(const std::string &path) {
        TVgObject s = Own(ZiUnixPathStorage_New(path.c_str()));
        TVgObject f = Own(ZiFile_New());
        // The ASSERT macros return without a value and do not compile in a function that answers
        // something, hence EXPECT here and in ReadFrom.
        EXPECT_EQ(ZiFile_SetStorage(f, s), kVgSuccess);
        return {s, f};
    }
    void WriteTo(const OnDisk &disk, TVgFileMode mode, const std::vector<TVgObject> &roots) {
        WriteRoots(disk.file, mode, roots);
    }
    // Leaves the file open, because marking objects and listing external references are done on an
    // open file. The caller has to close it.
    std::vector<TVgObject> ReadFrom(const OnDisk &disk, bool resolve = true) {
        std::vector<TVgObject> roots;
        EXPECT_EQ(ZiFile_OpenRead(disk.file, nullptr), kVgSuccess);
        // Set after the open and before the first read, so it holds for every object read here.
        ZiFile_GetPrivate(disk.file)->resolveExternalReferences = resolve;
        while (TVgObject object = ZiFile_ReadObject(disk.file)) roots.push_back(Own(object));
        return roots;
    }
};

TEST_F(ExternalTest, ObjectsOfAnotherFileOnDiskAreWrittenAsExternalReferencesAndResolvedFromIt) {
    std::string pathA = TempPath("a.vgsc"), pathB = TempPath("b.vgsc");
    OnDisk b = Disk(pathB), a = Disk(pathA);
    TVgObject q = Own(NewNode(7, 2.5f)), r = Own(NewLeaf(LeafClass(), 8, "r"));
    AddChild(q, Own(NewLeaf(LeafClass(), 70, "inside")));
    WriteTo(b, kVgFileModeDatabase, {q, r});

    std::vector<TVgObject> fromB = ReadFrom(b);
    ASSERT_EQ(fromB.size(), 2u);
    log->Clear();
    EXPECT_EQ(VgFile_MarkAsExternalReference(b.file, nullptr), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorParameterNULL, "object"));
    EXPECT_EQ(VgFile_MarkAsExternalReference(b.file, Own(ZiView_New())), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorInvalidObject, "object"));
    // Marked in the opposite order to the one they were read in, and before the file is closed.
    ASSERT_EQ(VgFile_MarkAsExternalReference(b.file, fromB[1]), kVgSuccess);
    ASSERT_EQ(VgFile_MarkAsExternalReference(b.file, fromB[0]), kVgSuccess);
    ASSERT_EQ(ZiFile_Close(b.file), kVgSuccess);
    TVgObject own = Own(NewLeaf(LeafClass(), 1, "own"));
    // Only the first root is an object of this file. The other two were marked while B was open
    // and are written as references to it.
    WriteTo(a, kVgFileModeNormal, {own, fromB[0], fromB[1]});
    Bytes written = ReadFileBytes(pathA);
    RecordWalker walker(written);
    EXPECT_EQ(walker.Check(), "");

    // The node comes back with its value and its inner leaf, although this file holds no more than
    // a reference to it.
    std::vector<TVgObject> resolved = ReadFrom(a);
    EXPECT_EQ(Describe(resolved), "L#0(1,own)\nN#1(7,2.5)[L#2(70,inside),]\nL#3(8,r)\n")
        << "read from the other file, which is closed again";
    TVgObject names = VgFile_GetExternalReferences(a.file);
    ASSERT_NE(names, nullptr);
    Own(names);
    std::string expectedName = pathB;
    EXPECT_EQ(Describe({names}), "G#0(0){S#1(" + expectedName + "),S#2(" + expectedName + "),}\n")
        << "one name per external reference, in id order";
    // The names were collected from the open file in between, which must not move the place where
    // reading stands.
    EXPECT_TRUE(ZiFile_IsEndOfFile(a.file)) << "reading goes on where it was";
    ASSERT_EQ(ZiFile_Close(a.file), kVgSuccess);

    // The same file object is opened a second time. Without resolving, the count of roots stays
    // three, with a reference object where the node was.
    std::vector<TVgObject> unresolved = ReadFrom(a, false);
    ASSERT_EQ(unresolved.size(), 3u);
    EXPECT_TRUE(ZiExternalReference_IsExternalReference(unresolved[1]));
    EXPECT_EQ(VgFile_GetExternalReferences(b.file), nullptr) << "a closed file";
    ASSERT_EQ(ZiFile_Close(a.file), kVgSuccess);
}

TEST_F(ExternalTest, FilesThatNameEachOtherOrNoRegularFileEndTheirResolution) {
    std::string pathA = TempPath("a.vgsc"), pathB = TempPath("b.vgsc");
    OnDisk a = Disk(pathA), b = Disk(pathB);
    TVgObject q = Own(NewLeaf(LeafClass(), 1, "q"));
    WriteTo(b, kVgFileModeDatabase, {q});
    std::vector<TVgObject> fromB = ReadFrom(b);
    ASSERT_EQ(ZiFile_MarkAsExternalReference(b.file, fromB[0]), kVgSuccess);
    ASSERT_EQ(ZiFile_Close(b.file), kVgSuccess);
    WriteTo(a, kVgFileModeDatabase, {fromB[0]});
    // Resolving is off so that the root is the reference itself and not the leaf behind it.
    // Marking that reference as an object of A is what lets B name A.
    std::vector<TVgObject> fromA = ReadFrom(a, false);
    ASSERT_EQ(fromA.size(), 1u);
    ASSERT_EQ(ZiFile_MarkAsExternalReference(a.file, fromA[0]), kVgSuccess);
    ASSERT_EQ(ZiFile_Close(a.file), kVgSuccess);
    // Replaces B's contents on disk, which closes the circle: A still refers to B, and B no longer
    // holds the leaf but a reference to A.
    WriteTo(b, kVgFileModeDatabase, {fromA[0]});

    // Earlier steps may have posted as well; after this, the error looked for below can only come
    // from the last read.
    log->Clear();
    EXPECT_EQ(ReadFrom(a).size(), 0u) << "A names B, which names A";
    EXPECT_TRUE(log->HasError(kVgErrorStorageOpenFailed));
    ASSERT_EQ(ZiFile_Close(a.file), kVgSuccess);
}

}  // namespace
