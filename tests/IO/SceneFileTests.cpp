/*
 * Writing and reading scene files: records laid out as worked by hand,
 * every binary file written checked by a walker made from the record
 * table, and trees of objects round-tripped through every mode and form.
 */
#include "IOTest.h"
#include "RecordWalker.h"
#include "SceneTest.h"

#include "IO/Header.h"
#include "IO/TOC.h"

#include <random>
#include <set>

using namespace scene_test;

namespace {

/* Random scenes: nodes with leaves, custom objects, C strings and nodes as
 * children; groups (plain and display, in any of the 64 states) holding
 * anything; unknown objects at the root and in groups; objects made
 * earlier submitted again. */
class TreeMaker {
public:
    explicit TreeMaker(uint32_t seed) : rng(seed) {}

    std::vector<TVgObject> Roots(uint32_t count) {
        std::vector<TVgObject> roots;
        for (uint32_t i = 0; i < count; ++i) roots.push_back(Item(0));
        return roots;
    }
    /* Every object made, to be disposed by the caller. */
    std::vector<TVgObject> made;
    /* An unknown object of a custom code was made. */
    bool renumbered = false;

private:
    uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); }
    TVgObject Keep(TVgObject object, std::vector<TVgObject> &pool) {
        made.push_back(object);
        pool.push_back(object);
        return object;
    }
    /* What a node may hold. */
    TVgObject Child(uint32_t depth) {
        if (!children.empty() && Pick(5) == 0) return children[Pick((uint32_t)children.size())];
        switch (Pick(depth < 3 ? 5 : 4)) {
            case 0: return Keep(NewLeaf(LeafClass(), Pick(1000), Text().c_str()), children);
            case 1: return Keep(NewLeaf(CustomClass(), Pick(1000), Text().c_str()), children);
            case 2: return Keep(ZiCString_New(Text().c_str()), children);
            case 3: return Keep(NewNode(Pick(100), Weight()), children);
            default: {
                TVgObject node = NewNode(Pick(100), Weight());
                for (uint32_t i = Pick(4); i > 0; --i) AddChild(node, Child(depth + 1));
                return Keep(node, children);
            }
        }
    }
    TVgObject Item(uint32_t depth) {
        if (!anything.empty() && Pick(6) == 0) return anything[Pick((uint32_t)anything.size())];
        switch (Pick(depth < 3 ? 5 : 3)) {
            case 0: {
                TVgObject child = Child(depth);
                anything.push_back(child);
                return child;
            }
            case 1: return Keep(Unknown(), anything);
            case 2: {
                TVgObject node = NewNode(Pick(100), Weight());
                for (uint32_t i = Pick(4); i > 0; --i) AddChild(node, Child(depth + 1));
                children.push_back(node);
                return Keep(node, anything);
            }
            default: {
                bool display = Pick(2) == 0;
                TVgObject group = display ? ZiDisplayGroup_New() : ZiGroup_New();
                if (display) ZiDisplayGroup_SetState(group, Pick(64));
                for (uint32_t i = Pick(4); i > 0; --i) ZiGroup_AddObject(group, Item(depth + 1));
                return Keep(group, anything);
            }
        }
    }
    TVgObject Unknown() {
        if (Pick(2) == 0) {
            /* A body as a text file holds one: balanced, one separator
             * between tokens, a blank after a quoted one. */
            static const char *const atoms[] = {"1", "two", "x.y", "\"a b\"", "( 1 2 )", "( x ( \"y)\" ) )"};
            std::string contents;
            for (uint32_t i = Pick(4); i > 0; --i) {
                if (!contents.empty()) contents += contents.back() == '"' || Pick(3) ? " " : "\n";
                contents += atoms[Pick(6)];
            }
            return ZiUnknownText_New(Pick(2) ? "Gizmo" : "Widget", contents.empty() ? nullptr : contents.c_str());
        }
        uint32_t size = 4 * Pick(4);
        unsigned char bytes[12];
        for (unsigned char &b : bytes) b = (unsigned char)Pick(256);
        /* A negative type is one this process handed out for a custom
         * code, as the reader does. */
        TVgObjectType type = (TVgObjectType)('ab00' + Pick(4));
        if (Pick(3) == 0) {
            ZiObjectHierarchy_GetUnusedType(&type);
            renumbered = true;
        }
        /* and, as the reader gives it, the name of its type */
        char *name = nullptr;
        if (type < 0 && Pick(2)) ZiUnknownBinary_MakeTypeString(type, &name);
        TVgObject object = ZiUnknownBinary_New(type, size, kVgEndianBig, size ? bytes : nullptr,
                                               type < 0 ? (name ? name : "SomeoneElsesType") : nullptr);
        ZiUnknownBinary_EmptyTypeString(&name);
        return object;
    }
    std::string Text() {
        static const char *const words[] = {"a", "b c", "quote\"d", "x\\y", "tab\tend", "", "long enough word"};
        return words[Pick(7)];
    }
    float Weight() { return std::uniform_real_distribution<float>(-1000, 1000)(rng); }

    std::mt19937 rng;
    std::vector<TVgObject> children, anything;
};

class SceneFileTest : public IOTest {
public:
    void SetUp() override {
        IOTest::SetUp();
        ASSERT_TRUE(RegisterClasses());
        storage = Own(ZiMemoryStorage_New(nullptr, 0));
        file = Own(ZiFile_New());
        ASSERT_EQ(ZiFile_SetStorage(file, storage), kVgSuccess);
    }

    /* Opens the file for writing as the library does, but in the host's
     * byte order (the library writes big-endian). */
    void OpenWriteInHostOrder(TVgFileMode mode) {
        TVgFilePrivate *f = ZiFile_GetPrivate(file);
        ASSERT_EQ(ZiStorage_Open(storage, ZcStorageMode_Writing), kVgSuccess);
        f->primType = ZcFilePrimitivesType_IEEE_Binary;
        f->mode = mode;
        ASSERT_EQ(ZiFileState_OpenWrite(file), kVgSuccess);
        f->isOpen = 1;
    }

    /* Writes the roots in one writing loop and answers the file's bytes. */
    Bytes Write(TVgFileMode mode, const std::vector<TVgObject> &roots, bool hostOrder = false) {
        if (hostOrder)
            OpenWriteInHostOrder(mode);
        else
            EXPECT_EQ(ZiFile_OpenWrite(file, mode), kVgSuccess);
        {
            WritingLoop loop(file);
            EXPECT_TRUE(loop.started);
            for (TVgObject root : roots) EXPECT_TRUE(loop.Submit(root));
            EXPECT_EQ(loop.End(), (TVgViewStatus)kVgViewStatusDone);
        }
        EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
        Bytes bytes = StorageBytes(storage);
        if (!(mode & kVgFileModeText)) {
            RecordWalker walker(bytes);
            EXPECT_EQ(walker.Check(), "") << "mode " << mode;
        }
        return bytes;
    }

    /* Reads every root object of the bytes (references owned by the test). */
    std::vector<TVgObject> Read(const Bytes &bytes) {
        std::vector<TVgObject> roots;
        EXPECT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
        if (ZiFile_OpenRead(file, nullptr) != kVgSuccess) return roots;
        while (!ZiFile_IsEndOfFile(file)) {
            TVgObject object = ZiFile_ReadObject(file);
            if (object == nullptr) break;
            roots.push_back(Own(object));
        }
        EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
        return roots;
    }

    /* Stops and starts the library (so automatic labels count from 0
     * again) with a fresh file and storage. */
    void Restart() {
        for (TVgObject o : owned) ZiObject_Dispose(o);
        owned.clear();
        ZiSystem_Exit();
        ASSERT_EQ(ZiSystem_Initialize(), kVgSuccess);
        ASSERT_TRUE(RegisterClasses());
        storage = Own(ZiMemoryStorage_New(nullptr, 0));
        file = Own(ZiFile_New());
        ASSERT_EQ(ZiFile_SetStorage(file, storage), kVgSuccess);
    }

    TVgObject storage = nullptr;
    TVgObject file = nullptr;
};

TEST_F(SceneFileTest, ACStringWrittenTwiceIsItsRecordAReferenceAndATableOfContents) {
    TVgObject abc = Own(ZiCString_New("abc"));
    Bytes bytes = Write(kVgFileModeNormal, {abc, abc});
    Bytes expected = {'V',  'G',  'S',  'C',  0,   0,   0,  16,  0,   1,   0,   5,   0,   0,   0,   0,   0,
                      0,    0,    0,    0,    0,   0,   48, 's', 't', 'r', 'c', 0,   0,   0,   4,   'a', 'b',
                      'c',  0,    'r',  'f',  'r', 'n', 0,  0,   0,   4,   0,   0,   0,   1,   't', 'o', 'c',
                      ' ',  0,    0,    0,    44,  0,   0,  0,   0,   0,   0,   0,   0,   0,   0,   0,   2,
                      0xFF, 0xFF, 0xFF, 0xFF, 0,   0,   0,  1,   0,   0,   0,   16,  0,   0,   0,   1,   0,
                      0,    0,    1,    0,    0,   0,   0,  0,   0,   0,   24,  's', 't', 'r', 'c'};
    EXPECT_EQ(bytes, expected);
    std::vector<TVgObject> roots = Read(bytes);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0], roots[1]) << "the reference reads as the same object";
    EXPECT_EQ(Describe(roots), "S#0(abc)\n@0\n");
}

/* Round trips ----------------------------------------------------------------------------------- */

TEST_F(SceneFileTest, RandomScenesRoundTripInEveryModeAndForm) {
    const TVgFileMode modes[] = {kVgFileModeNormal, kVgFileModeStream, kVgFileModeDatabase};
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        for (TVgFileMode mode : modes) {
            for (TVgFileMode form : {0u, (uint32_t)kVgFileModeText}) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " mode " + std::to_string(mode | form));
                Restart();
                TreeMaker maker(seed);
                std::vector<TVgObject> roots = maker.Roots(10);
                bool stream = mode == kVgFileModeStream;
                std::string expected = Describe(roots, stream);
                Bytes written = Write(mode | form, roots);
                for (TVgObject o : maker.made) ZiObject_Dispose(o);
                if (HasFailure()) return;

                Restart();
                std::vector<TVgObject> read = Read(written);
                EXPECT_EQ(Describe(read, stream), expected);
                /* A custom code of an unknown object is this process's own:
                 * read again it gets the next fresh one, so only the rewrite
                 * of a rewrite is the same bytes then. */
                Bytes again = Write(mode | form, read);
                if (!maker.renumbered) {
                    EXPECT_EQ(again, written) << "a rewrite is the same bytes";
                }
                Restart();
                EXPECT_EQ(Write(mode | form, Read(again)), again) << "a rewrite of a rewrite is the same bytes";
                if (HasFailure()) return;
            }
        }
    }
}

TEST_F(SceneFileTest, ScenesKeepEveryObjectFromBinaryToTextAndBackAndInEitherByteOrder) {
    for (uint32_t seed = 100; seed < 115; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Restart();
        TreeMaker maker(seed);
        std::vector<TVgObject> roots = maker.Roots(10);
        std::string expected = Describe(roots);
        Bytes swapped = Write(kVgFileModeNormal, roots);
        Bytes host = Write(kVgFileModeNormal, roots, true);
        for (TVgObject o : maker.made) ZiObject_Dispose(o);
        EXPECT_EQ(Describe(Read(host)), expected) << "host order";
        EXPECT_EQ(Describe(Read(swapped)), expected) << "swapped";

        Bytes text = Write(kVgFileModeText, Read(swapped));
        Restart();
        Bytes back = Write(kVgFileModeNormal, Read(text));
        EXPECT_EQ(Describe(Read(back)), expected) << "binary, text, binary";
        if (HasFailure()) return;
    }
}

/* What reading object by object gives for the roots: a group, then what it
 * holds, then its EndGroup; a group met again is the group alone. */
void ExpectedSequence(TVgObject object, Describer &describe, std::set<TVgObject> &seen, std::vector<std::string> &out) {
    if (IsUnwritten(object)) return;
    if (ZiGroup_GetType(object) == 0) {
        out.push_back(describe(object));
        return;
    }
    out.push_back(describe.Shallow(object));
    if (!seen.insert(object).second) return;
    TVgGroupPosition at = nullptr;
    for (ZiGroup_GetFirstPosition(object, &at); at; ZiGroup_GetNextPosition(object, &at))
        ExpectedSequence(at->object, describe, seen, out);
    out.push_back("?EndGroup");
}

TEST_F(SceneFileTest, ReadingObjectByObjectGivesEachGroupItsMembersAndItsEnd) {
    for (uint32_t seed = 200; seed < 215; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Restart();
        TreeMaker maker(seed);
        std::vector<TVgObject> roots = maker.Roots(10);
        Describer describe;
        std::set<TVgObject> seen;
        std::vector<std::string> expected, read;
        for (TVgObject root : roots) ExpectedSequence(root, describe, seen, expected);
        Bytes bytes = Write(kVgFileModeNormal, roots);
        for (TVgObject o : maker.made) ZiObject_Dispose(o);

        ASSERT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
        ASSERT_EQ(ZiFile_OpenRead(file, nullptr), kVgSuccess);
        ASSERT_EQ(ZiFile_SetReadInGroup(file, kVgFileReadObjectsInGroup), kVgSuccess);
        Describer describeRead;
        while (TVgObject object = ZiFile_ReadObject(file)) {
            Own(object);
            if (object->header.objectClass == ZiEndGroup_GetClass())
                read.push_back("?EndGroup");
            else
                read.push_back(ZiGroup_GetType(object) ? describeRead.Shallow(object) : describeRead(object));
        }
        EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
        EXPECT_EQ(read, expected);
        if (HasFailure()) return;
    }
}

}  // namespace
