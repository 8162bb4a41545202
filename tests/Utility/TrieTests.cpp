/*
 * The trie: the shapes the Part gives for shape, shader, set and setelement,
 * removal that collapses branches and merges runs, out-of-memory paths, and
 * randomised runs against std::map with the trie's invariants checked.
 */
#include "UtilityTest.h"
#include "Utility/Trie.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds tries from short words and checks both their exact shape and what they find. Dump turns a
// trie into text for the fixed cases, while Words walks it, asserts the structural rules on the
// way and returns a map to compare with the expected contents. Insert, Find and Remove wrap the
// trie calls for strings, with small integers standing in for data pointers. The out-of-memory
// tests repeat one operation with a later allocation failing each time, and the random runs keep a
// map in step with the trie.
class TrieTest : public UtilityTest {};

// The integers are carried as pointer values and never dereferenced. Zero would be a null pointer,
// which insertion refuses, so the tests number their data from 1.
void *Data(uintptr_t value) { return reinterpret_cast<void *>(value); }
uintptr_t Id(void *data) { return reinterpret_cast<uintptr_t>(data); }

/* M(chars) match node, L{c:... } lookup, C<data>{...} lookup with data, D<data>. */
std::string Dump(const TVgTrieRef *ref) {
    // Recurses from a reference to the node below it, so the text shows the nesting. The trie
    // holding se, set, setelement and sets reads M(se)C3{t:C1{e:M(lement)D2 s:D4}}.
    if (ref == nullptr) return "empty";
    switch (ref->nodeType) {
        case ZcTrieNodeType_Lookup:
        case ZcTrieNodeType_LookupC: {
            auto *lookup = static_cast<const TVgTrieLookupNode *>(ref->node);
            std::string text =
                ref->nodeType == ZcTrieNodeType_Lookup ? "L{" : "C" + std::to_string(Id(lookup->data)) + "{";
            for (uint32_t i = 0; i < lookup->length; ++i) {
                if (i) text += " ";
                text += std::string(1, (char)lookup->lookup[i].character) + ":" + Dump(&lookup->lookup[i].next);
            }
            return text + "}";
        }
        case ZcTrieNodeType_Match: {
            auto *match = static_cast<const TVgTrieMatchNode *>(ref->node);
            // The run is taken by its length, so no terminator is expected after the characters.
            return "M(" + std::string(match->characters, match->length) + ")" + Dump(&match->next);
        }
        // A data reference has no node of its own: its node pointer is the word's data.
        case ZcTrieNodeType_Data: return "D" + std::to_string(Id(ref->node));
        default: return "?" + std::to_string(ref->nodeType);
    }
}

/* Every word with its data, and the invariants of the Part on the way. */
void Walk(const TVgTrieRef *ref, const std::string &prefix, std::map<std::string, uintptr_t> &words, bool afterMatch,
          bool allowMatchChain) {
    // A fatal assertion leaves only this call of Walk, and the callers carry on with the words
    // gathered so far. A broken trie therefore also tends to show up as a map that does not match.
    ASSERT_LT(ref->nodeType, ZcTrieNodeType_NumTypes) << "at " << prefix;
    switch (ref->nodeType) {
        case ZcTrieNodeType_Lookup:
        case ZcTrieNodeType_LookupC: {
            auto *lookup = static_cast<const TVgTrieLookupNode *>(ref->node);
            ASSERT_GE(lookup->length, 1u) << "a lookup node without entries at " << prefix;
            // A lookup with data marks a word that ends here while longer ones go on, so the
            // prefix is recorded before the branches are followed.
            if (ref->nodeType == ZcTrieNodeType_LookupC) {
                ASSERT_NE(lookup->data, nullptr);
                words[prefix] = Id(lookup->data);
            }
            for (uint32_t i = 0; i < lookup->length; ++i) {
                if (i) {
                    // Strictly ascending order also rules out two branches for the same character.
                    ASSERT_LT(lookup->lookup[i - 1].character, lookup->lookup[i].character) << "sorted, signed";
                }
                // The branch character belongs to the word, so it joins the prefix. A match node
                // directly below a lookup is normal, hence the false for afterMatch.
                Walk(&lookup->lookup[i].next, prefix + (char)lookup->lookup[i].character, words, false,
                     allowMatchChain);
            }
            break;
        }
        case ZcTrieNodeType_Match: {
            auto *match = static_cast<const TVgTrieMatchNode *>(ref->node);
            ASSERT_GE(match->length, 1u);
            // Two runs in a row should have been merged into one. They are tolerated only after a
            // removal that may have lacked the memory to merge them.
            if (!allowMatchChain) {
                ASSERT_FALSE(afterMatch) << "two match nodes follow each other at " << prefix;
            }
            Walk(&match->next, prefix + std::string(match->characters, match->length), words, true, allowMatchChain);
            break;
        }
        default:
            ASSERT_NE(ref->node, nullptr);
            // A leaf ends a word, and the path down to it spells that word.
            words[prefix] = Id(ref->node);
            break;
    }
}

std::map<std::string, uintptr_t> Words(TVgTrie trie, bool allowMatchChain = false) {
    std::map<std::string, uintptr_t> words;
    // A null trie is the empty trie and yields an empty map.
    if (trie) Walk(trie, "", words, false, allowMatchChain);
    return words;
}

TVgStatus Insert(TVgTrie *trie, const std::string &word, uintptr_t value, TVgBoolean *exists = nullptr) {
    TVgBoolean scratch = kVgFalse;
    // The word goes in as pointer and length. Callers that don't care whether the word was already
    // there get a scratch flag.
    return ZiTrie_Insert(trie, word.data(), (uint32_t)word.size(), Data(value), exists ? exists : &scratch);
}

void *Find(TVgTrie trie, const std::string &word) {
    // Starts from a value that is not null, so a failed search passes the check below only if it
    // sets the data to null itself.
    void *data = Data(0xDEAD);
    TVgStatus status = ZiTrie_Find(trie, word.data(), (uint32_t)word.size(), &data);
    EXPECT_EQ(status == kVgSuccess, data != nullptr) << word;
    return data;
}

TVgStatus Remove(TVgTrie *trie, const std::string &word, TVgTrieDisposeMethod dispose = nullptr) {
    return ZiTrie_Remove(trie, word.data(), (uint32_t)word.size(), dispose);
}

// Holds the data in the order of disposal; tests clear it before they record.
std::vector<uintptr_t> gDisposed;
void RecordDispose(void *data) { gDisposed.push_back(Id(data)); }

TEST_F(TrieTest, OneWordIsAMatchNodeFollowedByItsData) {
    TVgTrie trie = nullptr;
    ASSERT_EQ(Insert(&trie, "shape", 1), kVgSuccess);
    EXPECT_EQ(Dump(trie), "M(shape)D1");
    EXPECT_EQ(Find(trie, "shape"), Data(1));
    EXPECT_EQ(Find(trie, "shap"), nullptr);
    EXPECT_EQ(Find(trie, "shapes"), nullptr);
    EXPECT_EQ(Find(trie, "Shape"), nullptr) << "case counts";
    ZiTrie_Delete(trie, nullptr);
}

TEST_F(TrieTest, ASecondWordSplitsTheMatchNodeAtTheFirstDifference) {
    TVgTrie trie = nullptr;
    ASSERT_EQ(Insert(&trie, "shape", 1), kVgSuccess);
    ASSERT_EQ(Insert(&trie, "shader", 2), kVgSuccess);
    // The words part after "sha". The next characters, d and p, become the sorted branches of a
    // lookup, and the rests "er" and "e" become runs of their own.
    EXPECT_EQ(Dump(trie), "M(sha)L{d:M(er)D2 p:M(e)D1}");
    EXPECT_EQ(Find(trie, "shape"), Data(1));
    EXPECT_EQ(Find(trie, "shader"), Data(2));
    EXPECT_EQ(Find(trie, "sha"), nullptr);
    ZiTrie_Delete(trie, nullptr);
}

TEST_F(TrieTest, AWordThatExtendsAnotherTurnsItsDataIntoALookupWithData) {
    TVgTrie trie = nullptr;
    ASSERT_EQ(Insert(&trie, "set", 1), kVgSuccess);
    ASSERT_EQ(Insert(&trie, "setelement", 2), kVgSuccess);
    // "set" ends where the longer word goes on, so its data moves into a lookup node whose one
    // branch, e, leads to the remaining "lement".
    EXPECT_EQ(Dump(trie), "M(set)C1{e:M(lement)D2}");
    ASSERT_EQ(Insert(&trie, "se", 3), kVgSuccess) << "a prefix of the match node";
    // The run "set" is cut after "se". Its last character becomes the branch t, and as nothing of
    // the run is left over, that branch leads straight to the old lookup.
    EXPECT_EQ(Dump(trie), "M(se)C3{t:C1{e:M(lement)D2}}");
    ASSERT_EQ(Insert(&trie, "sets", 4), kVgSuccess);
    EXPECT_EQ(Dump(trie), "M(se)C3{t:C1{e:M(lement)D2 s:D4}}");
    EXPECT_EQ(Words(trie), (std::map<std::string, uintptr_t>{{"se", 3}, {"set", 1}, {"setelement", 2}, {"sets", 4}}));
    ZiTrie_Delete(trie, nullptr);
}

TEST_F(TrieTest, RemovingABranchMergesBackIntoOneMatchNode) {
    TVgTrie trie = nullptr;
    ASSERT_EQ(Insert(&trie, "shape", 1), kVgSuccess);
    ASSERT_EQ(Insert(&trie, "shader", 2), kVgSuccess);
    ASSERT_EQ(Remove(&trie, "shader"), kVgSuccess);
    // With d gone, p is the only branch left, so "sha", "p" and "e" join into one run again.
    EXPECT_EQ(Dump(trie), "M(shape)D1");
    ASSERT_EQ(Insert(&trie, "shader", 2), kVgSuccess);
    ASSERT_EQ(Remove(&trie, "shape"), kVgSuccess);
    EXPECT_EQ(Dump(trie), "M(shader)D2");
    ASSERT_EQ(Insert(&trie, "shadow", 3), kVgSuccess);
    ASSERT_EQ(Insert(&trie, "sh", 4), kVgSuccess);
    // The run "shad" is cut after "sh": a becomes the branch character and the remaining "d" stays
    // as a run before the lookup with e and o.
    EXPECT_EQ(Dump(trie), "M(sh)C4{a:M(d)L{e:M(r)D2 o:M(w)D3}}");
    ASSERT_EQ(Remove(&trie, "sh"), kVgSuccess);
    // Only the data goes. The lookup keeps its single branch a here and is not merged into the
    // runs around it.
    EXPECT_EQ(Dump(trie), "M(sh)L{a:M(d)L{e:M(r)D2 o:M(w)D3}}") << "the LookupC drops its data and stays a lookup";
    ASSERT_EQ(Remove(&trie, "shadow"), kVgSuccess);
    // Without "shadow" the inner lookup has just e left, and "d", "e" and "r" join into "der". The
    // outer lookup is not touched.
    EXPECT_EQ(Dump(trie), "M(sh)L{a:M(der)D2}") << "the two-way lookup below collapsed into the run after it";
    ZiTrie_Delete(trie, nullptr);
}

TEST_F(TrieTest, ALookupLeftWithABranchToAnotherLookupBecomesAOneCharacterMatch) {
    TVgTrie trie = nullptr;
    for (auto [word, value] : std::vector<std::pair<std::string, uintptr_t>>{{"ax", 1}, {"bx", 2}, {"by", 3}})
        ASSERT_EQ(Insert(&trie, word, value), kVgSuccess);
    EXPECT_EQ(Dump(trie), "L{a:M(x)D1 b:L{x:D2 y:D3}}");
    ASSERT_EQ(Remove(&trie, "ax"), kVgSuccess);
    // The remaining branch b leads to a lookup, so there is no following run to join and b becomes
    // a run of its own.
    EXPECT_EQ(Dump(trie), "M(b)L{x:D2 y:D3}");
    ZiTrie_Delete(trie, nullptr);
}

TEST_F(TrieTest, RemovingTheDataOfALookupKeepsItsBranches) {
    TVgTrie trie = nullptr;
    ASSERT_EQ(Insert(&trie, "ab", 1), kVgSuccess);
    ASSERT_EQ(Insert(&trie, "abc", 2), kVgSuccess);
    ASSERT_EQ(Insert(&trie, "abd", 3), kVgSuccess);
    EXPECT_EQ(Dump(trie), "M(ab)C1{c:D2 d:D3}");
    ASSERT_EQ(Remove(&trie, "ab"), kVgSuccess);
    EXPECT_EQ(Dump(trie), "M(ab)L{c:D2 d:D3}");
    // "ab" is still a path in the trie but no longer a word, so removing it again must fail.
    EXPECT_EQ(Remove(&trie, "ab"), kVgFailure) << "a plain lookup holds no data";
    ZiTrie_Delete(trie, nullptr);
}

TEST_F(TrieTest, EntriesAreOrderedAsSignedCharacters) {
    TVgTrie trie = nullptr;
    ASSERT_EQ(Insert(&trie, "a", 1), kVgSuccess);
    ASSERT_EQ(Insert(&trie, "\xE9", 2), kVgSuccess);
    ASSERT_EQ(Insert(&trie, "B", 3), kVgSuccess);
    auto *lookup = static_cast<const TVgTrieLookupNode *>(trie->node);
    ASSERT_EQ(trie->nodeType, ZcTrieNodeType_Lookup);
    ASSERT_EQ(lookup->length, 3u);
    // As a signed byte 0xE9 is -23, which sorts before 'B' (66) and 'a' (97). An unsigned
    // comparison would put it last.
    EXPECT_EQ(lookup->lookup[0].character, (int8_t)'\xE9') << "negative as a signed byte, so first";
    EXPECT_EQ(lookup->lookup[1].character, 'B');
    EXPECT_EQ(lookup->lookup[2].character, 'a');
    EXPECT_EQ(Find(trie, "\xE9"), Data(2));
    ZiTrie_Delete(trie, nullptr);
}

TEST_F(TrieTest, RemovingTheLastWordEmptiesTheTrieAndAMissingWordChangesNothing) {
    TVgTrie trie = nullptr;
    EXPECT_EQ(Remove(&trie, "shape"), kVgFailure) << "an empty trie";
    ASSERT_EQ(Insert(&trie, "shape", 1), kVgSuccess);
    ASSERT_EQ(Insert(&trie, "shader", 2), kVgSuccess);
    std::string before = Dump(trie);
    // Each word fails at a different place: "sha" ends at a lookup without data, "shade" and "s"
    // end inside a run, "x" and "shapf" differ from a run, and "shapes" and "shaderx" go on past a
    // leaf.
    for (const char *missing : {"sha", "shapes", "shade", "s", "x", "shaderx", "shapf"}) {
        EXPECT_EQ(Remove(&trie, missing), kVgFailure) << missing;
        EXPECT_EQ(Dump(trie), before) << missing;
    }
    gDisposed.clear();
    ASSERT_EQ(Remove(&trie, "shape", RecordDispose), kVgSuccess);
    ASSERT_EQ(Remove(&trie, "shader", RecordDispose), kVgSuccess);
    // Removing the last word sets the caller's trie back to null, the form of an empty trie.
    EXPECT_EQ(trie, nullptr);
    EXPECT_EQ(gDisposed, (std::vector<uintptr_t>{1, 2}));
}

TEST_F(TrieTest, InsertingAnExistingWordIsRefusedWithExists) {
    TVgTrie trie = nullptr;
    // The words end in both kinds of place: "se" and "set" at lookups with data, "setelement" and
    // "shape" at leaves.
    for (const char *word : {"set", "setelement", "se", "shape"}) ASSERT_EQ(Insert(&trie, word, 1), kVgSuccess);
    for (const char *word : {"set", "setelement", "se", "shape"}) {
        TVgBoolean exists = kVgFalse;
        EXPECT_EQ(Insert(&trie, word, 9, &exists), kVgFailure) << word;
        EXPECT_EQ(exists, kVgTrue) << word;
        // The refused insertion must leave the old data in place, not the 9 it was given.
        EXPECT_EQ(Find(trie, word), Data(1)) << word;
    }
    ZiTrie_Delete(trie, nullptr);
}

TEST_F(TrieTest, DeletingDisposesEveryWord) {
    TVgTrie trie = nullptr;
    std::vector<std::string> words = {"a", "ab", "abc", "b", "ba", "bcd", "bce", "zzzz"};
    for (size_t i = 0; i < words.size(); ++i) ASSERT_EQ(Insert(&trie, words[i], i + 1), kVgSuccess);
    gDisposed.clear();
    ZiTrie_Delete(trie, RecordDispose);
    // Sorted because the order in which a deletion visits the words is not part of this test; each
    // must be disposed exactly once.
    std::sort(gDisposed.begin(), gDisposed.end());
    EXPECT_EQ(gDisposed, (std::vector<uintptr_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    ZiTrie_Delete(nullptr, RecordDispose);
}

TEST_F(TrieTest, LongWordsAreStoredInOneRun) {
    TVgTrie trie = nullptr;
    std::string longWord(ZcTrieMaxWordLength, 'q');
    ASSERT_EQ(Insert(&trie, longWord, 1), kVgSuccess);
    std::string other = longWord;
    // Differs in the last character alone, so the run is split just before its end and has to be
    // joined again to the full length on removal.
    other.back() = 'r';
    ASSERT_EQ(Insert(&trie, other, 2), kVgSuccess);
    EXPECT_EQ(Find(trie, longWord), Data(1));
    EXPECT_EQ(Find(trie, other), Data(2));
    ASSERT_EQ(Remove(&trie, other), kVgSuccess);
    EXPECT_EQ(trie->nodeType, ZcTrieNodeType_Match);
    EXPECT_EQ(static_cast<TVgTrieMatchNode *>(trie->node)->length, ZcTrieMaxWordLength);
    ZiTrie_Delete(trie, nullptr);
}

TEST_F(TrieTest, WordsOfNoLengthOrTooLongAreReported) {
    TVgTrie trie = nullptr;
    TVgBoolean exists;
    std::string tooLong(ZcTrieMaxWordLength + 1, 'a');
    EXPECT_EQ(ZiTrie_Insert(&trie, "", 0, Data(1), &exists), kVgFailure);
    EXPECT_EQ(ZiTrie_Insert(&trie, tooLong.data(), (uint32_t)tooLong.size(), Data(1), &exists), kVgFailure);
    EXPECT_EQ(ZiTrie_Insert(&trie, "a", 1, nullptr, &exists), kVgFailure) << "data must not be null";
    EXPECT_EQ(trie, nullptr);
    // Stands for the three refused calls: an empty word, a word one character over the limit and
    // null data.
    expectedAssertions = 3;
}

/* Out of memory ------------------------------------------------------------ */

struct Scenario {
    // Inserted in this order before the attempt, with data numbered from 1.
    std::vector<std::string> present;
    std::string added;
};

/* Every path of insertion that allocates: a new root, a grown lookup node,
 * a front split with and without a rest, a middle split, data that becomes
 * a lookup node. */
const std::vector<Scenario> kInsertScenarios = {
    {{}, "shape"},
    {{"shape", "shader"}, "shark"},
    {{"shape", "shader"}, "shawl"},
    {{"shape"}, "sh"},
    {{"shape"}, "shade"},
    {{"shape"}, "x"},
    {{"shape"}, "shapes"},
    {{"set", "setelement"}, "sets"},
    {{"ab", "ac"}, "a"},
    {{"abc", "abd"}, "ae"},
};

TEST_F(TrieTest, InsertionOutOfMemoryLeavesTheTrieAsItWas) {
    for (const Scenario &s : kInsertScenarios) {
        SCOPED_TRACE("adding " + s.added);
        bool inserted = false;
        // Fails the first allocation, then the second and so on, with a fresh trie each time,
        // until the insertion gets by without reaching the planned failure.
        for (uint32_t n = 1; !inserted && n < 10; ++n) {
            // Lifts any planned failure, so that building the trie can't run into it.
            ZiMemory_FailAllocationAfter(0);
            TVgTrie trie = nullptr;
            for (size_t i = 0; i < s.present.size(); ++i) ASSERT_EQ(Insert(&trie, s.present[i], i + 1), kVgSuccess);
            std::string before = Dump(trie);
            PlanFailure(n);
            // Starts as true so that the check for false shows the insertion writes the flag
            // itself. Callers can thereby tell lack of memory from a word already present.
            TVgBoolean exists = kVgTrue;
            TVgStatus status = Insert(&trie, s.added, 99, &exists);
            // Fewer than n allocations means the planned failure was never reached. This relies on
            // the count starting at PlanFailure, without the allocations that built the trie.
            if (ZiMemory_GetAllocationCount() < n) {
                ASSERT_EQ(status, kVgSuccess) << "no allocation failed";
                inserted = true;
                EXPECT_EQ(Find(trie, s.added), Data(99));
            } else {
                EXPECT_EQ(status, kVgFailure) << "allocation " << n << " fails";
                EXPECT_EQ(exists, kVgFalse);
                EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
                EXPECT_EQ(Dump(trie), before) << "allocation " << n << " fails";
                // Walk's fatal assertions leave only the helper; the macro makes them end this
                // test as well.
                ASSERT_NO_FATAL_FAILURE(Words(trie));
            }
            ZiMemory_FailAllocationAfter(0);
            ZiTrie_Delete(trie, nullptr);
        }
        // Fails if the loop ran out at its limit without one complete insertion.
        EXPECT_TRUE(inserted);
    }
}

/* A removal needs no memory: a shrink, merge or prepend that cannot have its
 * block leaves the node larger or the runs apart, and the removal succeeds
 * without a posted error. */
TEST_F(TrieTest, RemovalSucceedsWhenItsShrinksAndMergesFindNoMemory) {
    // Every word of each set is removed in turn, which leads to different repairs: "shader" leaves
    // two runs to join, "ax" leaves a branch to a lookup, and one of "ab", "ac", "ad" leaves a
    // lookup that still has two branches.
    const std::vector<std::vector<std::string>> tries = {
        {"shape", "shader"},   {"ax", "bx", "by"},    {"ab", "ac", "ad"},        {"sh", "shadow", "shader"},
        {"abc", "abd", "aef"}, {"set", "setelement"}, {"xa", "xb", "xcd", "xce"}};
    for (const auto &words : tries) {
        for (const std::string &removed : words) {
            SCOPED_TRACE("removing " + removed);
            for (uint32_t n = 1; n < 6; ++n) {
                ZiMemory_FailAllocationAfter(0);
                TVgTrie trie = nullptr;
                std::map<std::string, uintptr_t> expected;
                for (size_t i = 0; i < words.size(); ++i) {
                    ASSERT_EQ(Insert(&trie, words[i], i + 1), kVgSuccess);
                    if (words[i] != removed) expected[words[i]] = i + 1;
                }
                PlanFailure(n);
                EXPECT_EQ(Remove(&trie, removed), kVgSuccess) << "allocation " << n << " fails";
                // Read before the next line restarts the count.
                bool failed = ZiMemory_GetAllocationCount() >= n;
                ZiMemory_FailAllocationAfter(0);
                EXPECT_EQ(LastError(), 0) << "allocation " << n << " fails";
                // Chains of match nodes are allowed here, since a merge without memory leaves two
                // runs one after the other. The other rules still hold.
                EXPECT_EQ(Words(trie, true), expected);
                for (const auto &[word, value] : expected) EXPECT_EQ(Find(trie, word), Data(value)) << word;
                EXPECT_EQ(Find(trie, removed), nullptr);
                /* the trie goes on working */
                ASSERT_EQ(Insert(&trie, removed, 77), kVgSuccess);
                EXPECT_EQ(Find(trie, removed), Data(77));
                ZiTrie_Delete(trie, nullptr);
                // If the removal needed fewer than n allocations, a larger n would only repeat the
                // same run.
                if (!failed) break;
            }
        }
    }
}

/* Randomised runs ---------------------------------------------------------- */

std::string RandomWord(std::mt19937 &random, uint32_t maxLength) {
    static const char alphabet[] = {'a', 'b', 'c', 'A', '\xE9', '\x01'};
    uint32_t length = 1 + random() % maxLength;
    std::string word;
    // Three times in four the character comes from a, b and c alone, so words often share prefixes
    // and branch; otherwise all six are possible, including the negative byte.
    for (uint32_t i = 0; i < length; ++i) word += alphabet[random() % (random() % 4 == 0 ? 6 : 3)];
    return word;
}

TEST_F(TrieTest, RandomRunsMatchAStdMap) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // Ranges from 2 (seed 7) to 8 (seed 6). Short words collide often, long ones build deeper
        // tries.
        uint32_t maxLength = 2 + seed % 7;
        TVgTrie trie = nullptr;
        std::map<std::string, uintptr_t> model;
        gDisposed.clear();
        std::vector<uintptr_t> disposedExpected;
        uintptr_t nextValue = 1;
        for (int step = 0; step < 3000; ++step) {
            std::string word = RandomWord(random, maxLength);
            uint32_t roll = random() % 100;
            // Of 100 rolls, 50 insert in the first half and 25 in the second; removal takes the
            // rest up to 75, so it grows from 25 to 50 and the trie first fills, then thins out.
            if (roll < (step < 1500 ? 50u : 25u)) {
                TVgBoolean exists = kVgFalse;
                // Each attempt takes a new number, even if it is refused, so a disposed value
                // points to one particular insertion.
                uintptr_t value = nextValue++;
                bool present = model.count(word) != 0;
                ASSERT_EQ(Insert(&trie, word, value, &exists), present ? kVgFailure : kVgSuccess) << word;
                ASSERT_EQ(exists, present ? kVgTrue : kVgFalse);
                if (!present) model[word] = value;
            } else if (roll < 75) {
                auto found = model.find(word);
                ASSERT_EQ(Remove(&trie, word, RecordDispose), found != model.end() ? kVgSuccess : kVgFailure) << word;
                if (found != model.end()) {
                    disposedExpected.push_back(found->second);
                    model.erase(found);
                }
                // Compares the whole history, so data disposed twice, too early or for a failed
                // removal shows at once.
                ASSERT_EQ(gDisposed, disposedExpected);
            } else {
                auto found = model.find(word);
                ASSERT_EQ(Find(trie, word), found == model.end() ? nullptr : Data(found->second)) << word;
            }
            // Walking the whole trie is costly, so it is done every 50 steps, while the test for
            // emptiness runs on each step.
            if (step % 50 == 0) {
                ASSERT_EQ(Words(trie), model) << Dump(trie);
            }
            ASSERT_EQ(trie == nullptr, model.empty());
        }
        ASSERT_EQ(Words(trie), model);
        /* removing everything leaves an empty trie */
        std::vector<std::string> left;
        // The words are copied out first because the loop below erases from the model.
        for (const auto &entry : model) left.push_back(entry.first);
        std::shuffle(left.begin(), left.end(), random);
        for (const std::string &word : left) {
            ASSERT_EQ(Remove(&trie, word), kVgSuccess) << word;
            model.erase(word);
            // Checks the structure after each single removal, in shuffled order, down to the empty
            // trie.
            ASSERT_EQ(Words(trie), model);
        }
        EXPECT_EQ(trie, nullptr);
    }
}

}  // namespace
