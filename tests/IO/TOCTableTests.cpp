/*
 * The tables of contents' entries: how many entries a table compares for
 * each object a file writes or reads, whatever order the objects'
 * addresses come in, in every mode and form; and the bytes a writer gives
 * with its tables against those it gives with a plain tree of the same
 * keys, for random scenes in every mode and form.
 */
#include "ObjectRecordTest.h"
#include "RandomScene.h"
#include "TableCompares.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace table_compares;

using Order = std::pair<const char *, std::vector<TVgObject>>;

/* The objects in orders of their addresses that every table must take
 * alike: as made, rising, falling, from both ends in turn, two rising runs
 * interleaved (as objects of two kinds made in turns in the memory of an
 * earlier scene come), and shuffled. */
std::vector<Order> Orders(const std::vector<TVgObject> &made) {
    std::vector<TVgObject> rising = made;
    std::sort(rising.begin(), rising.end(), [](TVgObject a, TVgObject b) { return (uintptr_t)a < (uintptr_t)b; });
    std::vector<TVgObject> falling(rising.rbegin(), rising.rend()), ends, runs;
    for (size_t lo = 0, hi = rising.size(); lo < hi;) {
        ends.push_back(rising[lo++]);
        if (lo < hi) ends.push_back(rising[--hi]);
    }
    const size_t half = rising.size() / 2;
    for (size_t i = 0; i < half; ++i) {
        runs.push_back(rising[i]);
        runs.push_back(rising[half + i]);
    }
    std::vector<TVgObject> shuffled = rising;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    return {{"as made", made}, {"rising", rising}, {"falling", falling}, {"from both ends", ends},
            {"two runs", runs}, {"shuffled", shuffled}};
}

const TVgFileMode kEveryMode[] = {kVgFileModeNormal, kVgFileModeDatabase, kVgFileModeStream,
                                  kVgFileModeStream | kVgFileModeDatabase};

std::string ModeName(TVgFileMode mode) {
    return mode == (kVgFileModeStream | kVgFileModeDatabase) ? "stream database" : FileModeName(mode);
}

class TOCTableTest : public ObjectRecordTest {
public:
    void TearDown() override {
        gCompare = nullptr;
        ObjectRecordTest::TearDown();
    }

    /* Strings, each its own shared object, each with an entry. */
    std::vector<TVgObject> Strings(uint32_t count) {
        std::vector<TVgObject> strings;
        for (uint32_t i = 0; i < count; ++i) strings.push_back(Own(ZiCString_New(("s" + std::to_string(i)).c_str())));
        return strings;
    }

    /* The roots written in one writing loop in the form and mode, each
     * submitted twice (the second time, but in a stream file, as a
     * Reference), the comparisons of the writer's table counted. */
    Bytes WriteTwice(const std::vector<TVgObject> &roots, Form form, TVgFileMode mode) {
        ZgFileAutomaticLabel = 0;
        OpenWrite(form, mode);
        CountTables(file);
        gCompares = 0;
        {
            scene_test::WritingLoop loop(file);
            for (int pass = 0; pass < 2; ++pass)
                for (TVgObject root : roots) EXPECT_TRUE(loop.Submit(root));
            EXPECT_EQ(loop.End(), (TVgViewStatus)kVgViewStatusDone);
        }
        EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
        return StorageBytes(storage);
    }

    /* How many roots the bytes read to their end, the comparisons of the
     * reader's tables counted. */
    size_t ReadCounting(const Bytes &bytes) {
        EXPECT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
        if (ZiFile_OpenRead(file, nullptr) != kVgSuccess) return 0;
        gCompares = 0;
        size_t roots = 0;
        for (CountTables(file); !ZiFile_IsEndOfFile(file); CountTables(file)) {
            TVgObject object = ZiFile_ReadObject(file);
            if (object == nullptr) break;
            ++roots;
            ZiObject_Dispose(object);
        }
        EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
        return roots;
    }
};

/* A table lifting each node to its root by single rotations forms chains
 * as long as the file when the objects' addresses come in order: each
 * object then costs comparisons in proportion to those before it, where a
 * logarithm of their number is the most it may cost. */
TEST_F(TOCTableTest, NoObjectWrittenOrReadCostsMoreThanALogarithmOfTheTableWhateverOrderItsAddressComesIn) {
    constexpr uint32_t kObjects = 500;
    const double most = 3 * std::log2((double)kObjects);
    const std::vector<TVgObject> strings = Strings(kObjects);
    for (const auto &[name, roots] : Orders(strings))
        for (TVgFileMode mode : kEveryMode)
            for (Form form : kForms) {
                SCOPED_TRACE(std::string(name) + ", " + ModeName(mode) + ", " + FormName(form));
                gCompare = nullptr;
                const Bytes bytes = WriteTwice(roots, form, mode);
                EXPECT_LT((double)gCompares / (2 * kObjects), most) << "writing";
                gCompare = nullptr;
                EXPECT_EQ(ReadCounting(bytes), (size_t)2 * kObjects);
                EXPECT_LT((double)gCompares / (2 * kObjects), most) << "reading";
            }
}

/* Writes the scene in the form and mode, with the writer's own table or
 * with a plain tree of its keys in its place. */
Bytes WriteScene(ObjectRecordTest &test, const random_scene::RandomScene &scene, Form form, TVgFileMode mode,
                 bool plainTree) {
    ZgFileAutomaticLabel = 0;
    test.OpenWrite(form, mode);
    if (plainTree)
        ForEachTable(test.file, [](TVgTOCPrivate *p) {
            TVgTree *own = p->entryTree;
            p->entryTree = ZiTree_New(own->nodeSize, own->compare, own->dispose);
            ZiTree_Delete(own);
        });
    {
        scene_test::WritingLoop loop(test.file);
        EXPECT_TRUE(loop.started && scene.Submit(loop.view));
        EXPECT_EQ(loop.End(), (TVgViewStatus)kVgViewStatusDone);
    }
    EXPECT_EQ(ZiFile_Close(test.file), kVgSuccess);
    return IOTest::StorageBytes(test.storage);
}

/* How a table finds its entries is no part of the file: the ids, the
 * order of the entries and every other byte are those a plain tree keyed
 * alike gives. */
TEST_F(TOCTableTest, EveryModeAndFormWritesTheBytesAPlainTreeOfTheSameKeysWrites) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        random_scene::RandomScene scene(seed);
        for (TVgFileMode mode : kEveryMode)
            for (Form form : kForms) {
                SCOPED_TRACE("seed " + std::to_string(seed) + ", " + ModeName(mode) + ", " + FormName(form));
                const Bytes plain = WriteScene(*this, scene, form, mode, true);
                EXPECT_GT(plain.size(), 100u);
                EXPECT_EQ(WriteScene(*this, scene, form, mode, false), plain);
            }
        log->Clear();
    }
}

}  // namespace
