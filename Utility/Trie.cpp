/*
 * The compressed trie: lookup nodes branch by one character (their entries
 * kept sorted with the sorted-array helpers), match nodes hold runs shared by
 * no other word, and a word's data sits in the reference that ends it.
 * Removal collapses two-way branches that lose a branch back into match nodes
 * and merges consecutive match nodes, so the trie stays minimal.
 */
#include "Utility/Trie.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "Utility/SortedArray.h"

#include <stddef.h>
#include <string.h>

/* Per-type insertion answers. */
enum { kTrieInsertFailed = 0, kTrieInserted = 1, kTrieExists = 2 };

// The handlers of each node type recurse through these dispatchers, passing the address of a
// reference and the part of the word not yet consumed. The reference lies in the parent node, or
// is the root, and is rewritten in place when its node is replaced. An answer other than
// kTrieInserted leaves the stored words as they were.
static int iTrieNode_Insert(TVgTrieRef *ref, const char *rest, uint32_t length, void *data);
// Answers 1 when the word was removed and 0 when it was not there. A reference left with the type
// Removed tells the caller to drop it from its own node.
static int iTrieNode_Remove(TVgTrieRef *ref, const char *rest, uint32_t length, TVgTrieDisposeMethod dispose);
static void iTrieNode_Free(TVgTrieRef *ref, TVgTrieDisposeMethod dispose);

// Counted from the offset of the entries, so the size does not depend on how the array is declared
// in the struct.
static uint32_t iTrieLookup_Size(uint32_t entries) {
    return (uint32_t)(offsetof(TVgTrieLookupNode, lookup) + entries * sizeof(TVgTrieLookupEntry));
}

static uint32_t iTrieMatch_Size(uint32_t characters) {
    return (uint32_t)(offsetof(TVgTrieMatchNode, characters) + characters);
}

// For the Data type the node pointer is the caller's data itself, not a block of the trie.
static TVgTrieRef iTrieRef_Make(void *node, uint8_t type) {
    TVgTrieRef ref;
    ref.node = node;
    ref.nodeType = type;
    return ref;
}

/* A removal that succeeds does not leave behind the out-of-memory post of a
 * shrink or merge it could do without. */
static void iTrie_TakeBackOutOfMemory(void) {
    if (ZiError_PeekLast() == kVgErrorOutOfMemory) ZiError_Clear();
}

// The characters are copied without a terminator, so the length field alone bounds them. It has 16
// bits, and the length given must fit.
static TVgTrieMatchNode *iTrieMatch_New(const char *characters, uint32_t length, TVgTrieRef next) {
    TVgTrieMatchNode *match = (TVgTrieMatchNode *)ZiMemory_Allocate(iTrieMatch_Size(length));
    if (match == NULL) return NULL;
    match->next = next;
    match->length = (uint16_t)length;
    ZiMemory_Copy(characters, match->characters, length);
    return match;
}

// The entries are left unset; the caller must fill them all, in order, before the node is linked
// in.
static TVgTrieLookupNode *iTrieLookup_New(uint32_t entries) {
    TVgTrieLookupNode *lookup = (TVgTrieLookupNode *)ZiMemory_Allocate(iTrieLookup_Size(entries));
    if (lookup == NULL) return NULL;
    lookup->length = (uint16_t)entries;
    lookup->data = NULL;
    return lookup;
}

static TVgTrieLookupEntry iTrieLookup_Entry(char character, TVgTrieRef next) {
    TVgTrieLookupEntry entry;
    // Clears the padding as well, so that the entry has no undefined bytes when it is copied as a
    // block.
    memset(&entry, 0, sizeof entry);
    entry.next = next;
    entry.character = (int8_t)character;
    return entry;
}

/* The branch of a new word below a lookup entry for the rest's first
 * character: the data reference itself for a rest of one character, else a
 * match node of the rest after its first character, then the data. */
static bool iTrie_NewBranch(const char *rest, uint32_t length, void *data, TVgTrieRef *branch) {
    TVgTrieRef dataRef = iTrieRef_Make(data, ZcTrieNodeType_Data);
    if (length == 1) {
        *branch = dataRef;
        return true;
    }
    // The first character is kept in the lookup entry, so for the rest "cat" the match node holds
    // "at". The rest must not be empty, or the length would wrap; the callers deal with that case
    // first.
    TVgTrieMatchNode *match = iTrieMatch_New(rest + 1, length - 1, dataRef);
    if (match == NULL) return false;
    *branch = iTrieRef_Make(match, ZcTrieNodeType_Match);
    return true;
}

/* Frees a branch made by iTrie_NewBranch that was not linked in. */
static void iTrie_FreeBranch(TVgTrieRef *branch) {
    // A data reference has no block of its own, and its data still belongs to the caller of the
    // insertion.
    if (branch->nodeType == ZcTrieNodeType_Match) ZiMemory_Free(branch->node);
}

// Catches types out of range before the switches, whose default case would take them for data.
static bool iTrie_CheckRef(const TVgTrieRef *ref) {
    return ZmAssert(ref != NULL) && ZmAssert(ref->nodeType < ZcTrieNodeType_NumTypes);
}

/* Finding --------------------------------------------------------------- */

extern "C" TVgStatus ZiTrie_Find(TVgTrie trie, const char *word, uint32_t length, void **data) {
    if (!ZmAssert(data != NULL)) return kVgFailure;
    *data = NULL;
    if (!ZmAssert(word != NULL)) return kVgFailure;
    const TVgTrieRef *ref = trie;
    // Each turn consumes the characters its node stands for. With "car" and "cat" stored, "cat"
    // passes the match node "ca", the entry for t and then the data. A null trie holds no words
    // and skips the loop.
    while (ref != NULL) {
        if (!iTrie_CheckRef(ref)) return kVgFailure;
        switch (ref->nodeType) {
            case ZcTrieNodeType_Lookup:
            case ZcTrieNodeType_LookupC: {
                const TVgTrieLookupNode *lookup = (const TVgTrieLookupNode *)ref->node;
                if (length == 0) {
                    // The word ends at a branch. A plain Lookup means that it is only the
                    // beginning of longer words, while a LookupC carries the data of a word ending
                    // here.
                    if (ref->nodeType == ZcTrieNodeType_Lookup) return kVgFailure;
                    *data = lookup->data;
                    return kVgSuccess;
                }
                uint32_t position = 0;
                // Converted to the signed type of the stored characters, which is how
                // ZiTrie_CompareEntry reads the key.
                int8_t character = (int8_t)word[0];
                if (!ZiSortedArray_Search(&character, lookup->lookup, lookup->length, sizeof(TVgTrieLookupEntry),
                                          ZiTrie_CompareEntry, &position))
                    return kVgFailure;
                ref = &lookup->lookup[position].next;
                ++word;
                --length;
                break;
            }
            case ZcTrieNodeType_Match: {
                const TVgTrieMatchNode *match = (const TVgTrieMatchNode *)ref->node;
                // The length is tested first so that the comparison does not read beyond the word,
                // which need not be terminated.
                if (match->length > length || memcmp(match->characters, word, match->length) != 0) return kVgFailure;
                ref = &match->next;
                word += match->length;
                length -= match->length;
                break;
            }
            default: /* Data */
                // Characters left over mean that a stored word is only a prefix of the one sought.
                if (length != 0) return kVgFailure;
                *data = ref->node;
                return kVgSuccess;
        }
    }
    return kVgFailure;
}

/* Inserting ------------------------------------------------------------- */

/* Both lookup types. */
static int ZiTrieLookup_Insert(TVgTrieRef *ref, const char *rest, uint32_t length, void *data) {
    TVgTrieLookupNode *lookup = (TVgTrieLookupNode *)ref->node;
    if (length == 0) {
        // The data already stored is kept, and the new data stays with the caller.
        if (ref->nodeType == ZcTrieNodeType_LookupC) return kTrieExists;
        lookup->data = data;
        ref->nodeType = ZcTrieNodeType_LookupC;
        return kTrieInserted;
    }
    uint32_t position = 0;
    int8_t character = (int8_t)rest[0];
    // A known character leads down its branch. The reference passed lies inside this node, which
    // stays in place meanwhile because the levels below only change that reference and what hangs
    // from it.
    if (ZiSortedArray_Search(&character, lookup->lookup, lookup->length, sizeof(TVgTrieLookupEntry),
                             ZiTrie_CompareEntry, &position))
        return iTrieNode_Insert(&lookup->lookup[position].next, rest + 1, length - 1, data);
    TVgTrieRef branch;
    // The branch is built before the node grows, so that a failure of either step leaves the node
    // with its old entries.
    if (!iTrie_NewBranch(rest, length, data, &branch)) return kTrieInsertFailed;
    TVgTrieLookupNode *grown = (TVgTrieLookupNode *)ZiMemory_Reallocate(lookup, iTrieLookup_Size(lookup->length + 1u));
    if (grown == NULL) {
        iTrie_FreeBranch(&branch);
        return kTrieInsertFailed;
    }
    TVgTrieLookupEntry entry = iTrieLookup_Entry(rest[0], branch);
    // The failed search left in position the place where the new character keeps the entries
    // sorted. The length passed is the count before the insertion.
    ZiSortedArray_Insert(grown->lookup, grown->length, sizeof(TVgTrieLookupEntry), &entry, position);
    ++grown->length;
    // The reallocation may have moved the node, so the reference must take the new address.
    ref->node = grown;
    return kTrieInserted;
}

/* Replaces a match node whose first character the rest does not share by a
 * lookup node: its own continuation under its first character, and the new
 * word's branch (or, for an empty rest, the new data in a LookupC). */
static int ZiTrieMatch_SplitFront(TVgTrieRef *ref, const char *rest, uint32_t length, void *data) {
    TVgTrieMatchNode *match = (TVgTrieMatchNode *)ref->node;
    TVgTrieMatchNode *tail = NULL;
    TVgTrieRef continuation = match->next;
    if (match->length > 1) {
        // The new blocks are all made before the old match node is freed, so a failure can back
        // out with the reference untouched.
        tail = iTrieMatch_New(match->characters + 1, match->length - 1u, match->next);
        if (tail == NULL) return kTrieInsertFailed;
        continuation = iTrieRef_Make(tail, ZcTrieNodeType_Match);
    }
    // The match node's first character becomes the key of its own branch. Splitting "dog" for the
    // rest "cat" gives c leading to "at" and d leading to "og"; a match node of one character
    // needs no tail and its next is used directly.
    TVgTrieLookupEntry own = iTrieLookup_Entry(match->characters[0], continuation);
    TVgTrieLookupNode *lookup = NULL;
    if (length > 0) {
        TVgTrieRef branch;
        if (!iTrie_NewBranch(rest, length, data, &branch)) {
            ZiMemory_Free(tail);
            return kTrieInsertFailed;
        }
        lookup = iTrieLookup_New(2);
        if (lookup == NULL) {
            iTrie_FreeBranch(&branch);
            ZiMemory_Free(tail);
            return kTrieInsertFailed;
        }
        TVgTrieLookupEntry added = iTrieLookup_Entry(rest[0], branch);
        // The order must be the signed one of ZiTrie_CompareEntry, or searches would miss an
        // entry. The two characters differ, since the caller found no common character.
        bool ownFirst = own.character < added.character;
        lookup->lookup[0] = ownFirst ? own : added;
        lookup->lookup[1] = ownFirst ? added : own;
        ref->nodeType = ZcTrieNodeType_Lookup;
    } else {
        // The new word ends in front of this match node. Adding "ca" to "cat" arrives here with
        // the tail "t", which becomes the only branch of a node holding the data of "ca".
        lookup = iTrieLookup_New(1);
        if (lookup == NULL) {
            ZiMemory_Free(tail);
            return kTrieInsertFailed;
        }
        lookup->data = data;
        lookup->lookup[0] = own;
        ref->nodeType = ZcTrieNodeType_LookupC;
    }
    ZiMemory_Free(match);
    ref->node = lookup;
    return kTrieInserted;
}

/* Splits a match node after `at` characters; its block keeps its size, so
 * that undoing the split needs no memory. */
static bool ZiTrieMatch_Split(TVgTrieMatchNode *match, uint32_t at) {
    // The tail copies its characters and the old next before the match node is changed. The
    // reference to the match node stays valid, as its block is not replaced.
    TVgTrieMatchNode *tail = iTrieMatch_New(match->characters + at, match->length - at, match->next);
    if (tail == NULL) return false;
    match->next = iTrieRef_Make(tail, ZcTrieNodeType_Match);
    match->length = (uint16_t)at;
    return true;
}

// Works only while the next is still the tail made by the split, which holds because an insertion
// that did not succeed leaves its reference alone.
static void iTrieMatch_UndoSplit(TVgTrieMatchNode *match) {
    TVgTrieMatchNode *tail = (TVgTrieMatchNode *)match->next.node;
    ZiMemory_Copy(tail->characters, match->characters + match->length, tail->length);
    match->length = (uint16_t)(match->length + tail->length);
    match->next = tail->next;
    ZiMemory_Free(tail);
}

static int ZiTrieMatch_Insert(TVgTrieRef *ref, const char *rest, uint32_t length, void *data) {
    TVgTrieMatchNode *match = (TVgTrieMatchNode *)ref->node;
    // Comparing no further than the shorter of the two keeps the loop inside both the node and the
    // word.
    uint32_t shorter = match->length < length ? match->length : length;
    uint32_t nAlike = 0;
    while (nAlike < shorter && match->characters[nAlike] == rest[nAlike]) ++nAlike;
    if (nAlike == 0) return ZiTrieMatch_SplitFront(ref, rest, length, data);
    if (nAlike < match->length) {
        // Cuts the run where the word leaves it, so that the tail starts with a difference or the
        // word has ended. Adding "cat" to "car" cuts after "ca", and the insertion below turns the
        // tail "r" into a lookup node for r and t.
        if (!ZiTrieMatch_Split(match, nAlike)) return kTrieInsertFailed;
        int answer = iTrieNode_Insert(&match->next, rest + nAlike, length - nAlike, data);
        if (answer != kTrieInserted) iTrieMatch_UndoSplit(match);
        return answer;
    }
    return iTrieNode_Insert(&match->next, rest + nAlike, length - nAlike, data);
}

static int ZiTrieData_Insert(TVgTrieRef *ref, const char *rest, uint32_t length, void *data) {
    // An empty rest means that this very word is stored already.
    if (length == 0) return kTrieExists;
    TVgTrieRef branch;
    if (!iTrie_NewBranch(rest, length, data, &branch)) return kTrieInsertFailed;
    TVgTrieLookupNode *lookup = iTrieLookup_New(1);
    if (lookup == NULL) {
        iTrie_FreeBranch(&branch);
        return kTrieInsertFailed;
    }
    // The stored word is a prefix of the new one. Adding "cart" to "car" moves the data of "car"
    // into a LookupC node with one entry, for t; the pointer is taken before the reference is
    // overwritten.
    lookup->data = ref->node;
    lookup->lookup[0] = iTrieLookup_Entry(rest[0], branch);
    ref->node = lookup;
    ref->nodeType = ZcTrieNodeType_LookupC;
    return kTrieInserted;
}

static int iTrieNode_Insert(TVgTrieRef *ref, const char *rest, uint32_t length, void *data) {
    if (!iTrie_CheckRef(ref)) return kTrieInsertFailed;
    switch (ref->nodeType) {
        case ZcTrieNodeType_Lookup:
        case ZcTrieNodeType_LookupC: return ZiTrieLookup_Insert(ref, rest, length, data);
        case ZcTrieNodeType_Match: return ZiTrieMatch_Insert(ref, rest, length, data);
        default: return ZiTrieData_Insert(ref, rest, length, data);
    }
}

/* Removing -------------------------------------------------------------- */

static int ZiTrieData_Remove(TVgTrieRef *ref, uint32_t length, TVgTrieDisposeMethod dispose) {
    // Characters left over mean that the word is not stored.
    if (length != 0) return 0;
    if (dispose) dispose(ref->node);
    ref->node = NULL;
    // The reference lies in the parent's block and cannot be freed here, so it is only marked, and
    // the parent unlinks it.
    ref->nodeType = ZcTrieNodeType_Removed;
    return 1;
}

/* While the next node is a match node, takes over its characters and its
 * next; a failed growth stops the merging. */
static void ZiTrieMatch_MergeChain(TVgTrieRef *ref) {
    TVgTrieMatchNode *match = (TVgTrieMatchNode *)ref->node;
    while (match->next.nodeType == ZcTrieNodeType_Match) {
        TVgTrieMatchNode *next = (TVgTrieMatchNode *)match->next.node;
        TVgTrieMatchNode *grown =
            (TVgTrieMatchNode *)ZiMemory_Reallocate(match, iTrieMatch_Size((uint32_t)match->length + next->length));
        if (grown == NULL) {
            iTrie_TakeBackOutOfMemory();
            // The nodes stay linked as they are. Two match nodes in a row are larger than needed,
            // but searches still pass through both.
            return;
        }
        match = grown;
        // Stored at once, before anything else, because the old address may no longer be valid.
        ref->node = match;
        ZiMemory_Copy(next->characters, match->characters + match->length, next->length);
        match->length = (uint16_t)(match->length + next->length);
        match->next = next->next;
        ZiMemory_Free(next);
    }
}

/* Puts one character in front of a match node. */
static bool ZiTrieMatch_Prepend(TVgTrieRef *ref, int8_t character) {
    TVgTrieMatchNode *match = (TVgTrieMatchNode *)ref->node;
    TVgTrieMatchNode *grown = (TVgTrieMatchNode *)ZiMemory_Reallocate(match, iTrieMatch_Size(match->length + 1u));
    if (grown == NULL) return false;
    // Source and destination overlap in all but one byte, so this needs a copy that handles
    // overlap, as memmove does.
    ZiMemory_Copy(grown->characters, grown->characters + 1, grown->length);
    grown->characters[0] = (char)character;
    ++grown->length;
    ref->node = grown;
    return true;
}

static int ZiTrieMatch_Remove(TVgTrieRef *ref, const char *rest, uint32_t length, TVgTrieDisposeMethod dispose) {
    TVgTrieMatchNode *match = (TVgTrieMatchNode *)ref->node;
    if (match->length > length || memcmp(match->characters, rest, match->length) != 0) return 0;
    // Nothing is changed on the way down, so a word that is not found leaves the trie as it was.
    if (!iTrieNode_Remove(&match->next, rest + match->length, length - match->length, dispose)) return 0;
    // The removal may have changed what follows. A match node is merged into this one: after "cat"
    // leaves "car" and "cat", the lookup node has become "r" and joins "ca" to give "car". If
    // nothing follows, this node led only to the removed word and goes too, passing the mark up.
    switch (match->next.nodeType) {
        case ZcTrieNodeType_Match: ZiTrieMatch_MergeChain(ref); break;
        case ZcTrieNodeType_Removed:
            ZiMemory_Free(match);
            ref->node = NULL;
            ref->nodeType = ZcTrieNodeType_Removed;
            break;
        default: break;
    }
    return 1;
}

/* The entry at a position leaves the node, which shrinks; a failed shrink
 * keeps the larger block. */
static void iTrieLookup_RemoveEntry(TVgTrieRef *ref, uint32_t position) {
    TVgTrieLookupNode *lookup = (TVgTrieLookupNode *)ref->node;
    ZiSortedArray_Remove(lookup->lookup, lookup->length, sizeof(TVgTrieLookupEntry), NULL, position);
    // The count is lowered first because the new block size is computed from it.
    --lookup->length;
    TVgTrieLookupNode *shrunk = (TVgTrieLookupNode *)ZiMemory_Reallocate(lookup, iTrieLookup_Size(lookup->length));
    if (shrunk != NULL)
        ref->node = shrunk;
    else
        iTrie_TakeBackOutOfMemory();
}

/* A plain two-way lookup node that lost one branch: the other entry remains,
 * as a match node of its character, or put in front of the match node it
 * leads to. */
static void iTrieLookup_Collapse(TVgTrieRef *ref, uint32_t removed) {
    TVgTrieLookupNode *lookup = (TVgTrieLookupNode *)ref->node;
    // A copy, since the lookup block is freed or written over below. With two entries, 1 - removed
    // is the index of the one that stays.
    TVgTrieLookupEntry other = lookup->lookup[1 - removed];
    if (other.next.nodeType == ZcTrieNodeType_Match) {
        // If c leads to "at" and d was removed, the match node becomes "cat" and takes the place
        // of the lookup node.
        if (ZiTrieMatch_Prepend(&other.next, other.character)) {
            ZiMemory_Free(lookup);
            ref->node = other.next.node;
            ref->nodeType = ZcTrieNodeType_Match;
            return;
        }
        iTrie_TakeBackOutOfMemory();
        // Without memory for the longer run the node stays a lookup node with a single entry,
        // which searches and later removals handle like any other.
        iTrieLookup_RemoveEntry(ref, removed);
        return;
    }
    /* The lookup block is larger than a match node of one character. */
    TVgTrieMatchNode *match = (TVgTrieMatchNode *)(void *)lookup;
    // The fields of the match node overwrite the entries in the same block, which is why the
    // remaining entry was copied out first.
    match->next = other.next;
    match->length = 1;
    match->characters[0] = (char)other.character;
    TVgTrieMatchNode *shrunk = (TVgTrieMatchNode *)ZiMemory_Reallocate(match, iTrieMatch_Size(1));
    if (shrunk != NULL)
        match = shrunk;
    else
        iTrie_TakeBackOutOfMemory();
    ref->node = match;
    ref->nodeType = ZcTrieNodeType_Match;
}

/* Both lookup types. */
static int ZiTrieLookup_Remove(TVgTrieRef *ref, const char *rest, uint32_t length, TVgTrieDisposeMethod dispose) {
    TVgTrieLookupNode *lookup = (TVgTrieLookupNode *)ref->node;
    if (length == 0) {
        // A plain Lookup holds no word of its own, so the word is only a prefix of stored ones.
        if (ref->nodeType != ZcTrieNodeType_LookupC) return 0;
        if (dispose) dispose(lookup->data);
        lookup->data = NULL;
        // The type in the reference is the only record that a word ends here; the branches stay as
        // they are.
        ref->nodeType = ZcTrieNodeType_Lookup;
        return 1;
    }
    uint32_t position = 0;
    int8_t character = (int8_t)rest[0];
    if (!ZiSortedArray_Search(&character, lookup->lookup, lookup->length, sizeof(TVgTrieLookupEntry),
                              ZiTrie_CompareEntry, &position))
        return 0;
    TVgTrieRef *next = &lookup->lookup[position].next;
    if (!iTrieNode_Remove(next, rest + 1, length - 1, dispose)) return 0;
    // The branch still leads to other words, perhaps in a new form, and was updated in place.
    if (next->nodeType != ZcTrieNodeType_Removed) return 1;
    if (lookup->length == 1) {
        // The last branch is gone. A LookupC still has its own word, so the reference becomes
        // plain data: removing "cart" beside "car" leaves "car" followed by its data. A plain
        // Lookup has nothing left and is marked for its parent.
        if (ref->nodeType == ZcTrieNodeType_LookupC) {
            ref->node = lookup->data;
            ref->nodeType = ZcTrieNodeType_Data;
        } else {
            ref->node = NULL;
            ref->nodeType = ZcTrieNodeType_Removed;
        }
        // Freed only now, because the data pointer was read from it above.
        ZiMemory_Free(lookup);
        return 1;
    }
    // A LookupC does not collapse, since a match node has no place for the data of the word ending
    // here.
    if (ref->nodeType == ZcTrieNodeType_Lookup && lookup->length == 2)
        iTrieLookup_Collapse(ref, position);
    else
        iTrieLookup_RemoveEntry(ref, position);
    return 1;
}

static int iTrieNode_Remove(TVgTrieRef *ref, const char *rest, uint32_t length, TVgTrieDisposeMethod dispose) {
    if (!iTrie_CheckRef(ref)) return 0;
    switch (ref->nodeType) {
        case ZcTrieNodeType_Lookup:
        case ZcTrieNodeType_LookupC: return ZiTrieLookup_Remove(ref, rest, length, dispose);
        case ZcTrieNodeType_Match: return ZiTrieMatch_Remove(ref, rest, length, dispose);
        default: return ZiTrieData_Remove(ref, length, dispose);
    }
}

/* Freeing --------------------------------------------------------------- */

static void iTrieNode_Free(TVgTrieRef *ref, TVgTrieDisposeMethod dispose) {
    if (!iTrie_CheckRef(ref)) return;
    switch (ref->nodeType) {
        case ZcTrieNodeType_Lookup:
        case ZcTrieNodeType_LookupC: {
            TVgTrieLookupNode *lookup = (TVgTrieLookupNode *)ref->node;
            // The references to the branches lie inside this block, so they are freed before it.
            for (uint32_t i = 0; i < lookup->length; ++i) iTrieNode_Free(&lookup->lookup[i].next, dispose);
            if (ref->nodeType == ZcTrieNodeType_LookupC && dispose) dispose(lookup->data);
            ZiMemory_Free(lookup);
            break;
        }
        case ZcTrieNodeType_Match: {
            TVgTrieMatchNode *match = (TVgTrieMatchNode *)ref->node;
            iTrieNode_Free(&match->next, dispose);
            ZiMemory_Free(match);
            break;
        }
        default:
            // Data is handed to the dispose function if there is one; the trie frees only its own
            // blocks.
            if (dispose) dispose(ref->node);
            break;
    }
    ref->node = NULL;
}

/* The exported operations ------------------------------------------------ */

static bool iTrie_CheckWord(const char *word, uint32_t length) {
    // Refusing empty words ensures that the first word always gives a match node of at least one
    // character.
    return ZmAssert(word != NULL) && ZmAssert(length >= 1 && length <= ZcTrieMaxWordLength);
}

extern "C" {

int32_t ZiTrie_CompareEntry(const void *character, const void *entry) {
    // Characters compare as signed bytes: 0xE9 counts as -23 and sorts before 'a', which is 97.
    // Whatever orders the entries must agree with this. Both sides are widened first, so the
    // difference cannot overflow.
    return (int32_t) * (const int8_t *)character - (int32_t)((const TVgTrieLookupEntry *)entry)->character;
}

TVgStatus ZiTrie_Insert(TVgTrie *trie, const char *word, uint32_t length, void *data, TVgBoolean *exists) {
    if (!ZmAssert(exists != NULL)) return kVgFailure;
    *exists = kVgFalse;
    if (!ZmAssert(trie != NULL) || !iTrie_CheckWord(word, length) || !ZmAssert(data != NULL)) return kVgFailure;
    // The first word becomes one match node behind a root reference with a block of its own. The
    // caller's trie is set only when both allocations have succeeded.
    if (*trie == NULL) {
        TVgTrieRef *root = (TVgTrieRef *)ZiMemory_Allocate(sizeof(TVgTrieRef));
        if (root == NULL) return kVgFailure;
        TVgTrieMatchNode *match = iTrieMatch_New(word, length, iTrieRef_Make(data, ZcTrieNodeType_Data));
        if (match == NULL) {
            ZiMemory_Free(root);
            return kVgFailure;
        }
        *root = iTrieRef_Make(match, ZcTrieNodeType_Match);
        *trie = root;
        return kVgSuccess;
    }
    int answer = iTrieNode_Insert(*trie, word, length, data);
    if (answer == kTrieExists) *exists = kVgTrue;
    return answer == kTrieInserted ? kVgSuccess : kVgFailure;
}

TVgStatus ZiTrie_Remove(TVgTrie *trie, const char *word, uint32_t length, TVgTrieDisposeMethod dispose) {
    if (!ZmAssert(trie != NULL) || !iTrie_CheckWord(word, length)) return kVgFailure;
    if (*trie == NULL) return kVgFailure;
    if (!iTrieNode_Remove(*trie, word, length, dispose)) return kVgFailure;
    // The last word is gone. Freeing the root and clearing the caller's pointer returns the trie
    // to its empty state, from which ZiTrie_Insert can start again.
    if ((*trie)->nodeType == ZcTrieNodeType_Removed) {
        ZiMemory_Free(*trie);
        *trie = NULL;
    }
    return kVgSuccess;
}

// The trie is passed by value, so the caller's pointer is not cleared and must not be used
// afterwards. With a null dispose function the data is left to its owner.
void ZiTrie_Delete(TVgTrie trie, TVgTrieDisposeMethod dispose) {
    if (trie == NULL) return;
    iTrieNode_Free(trie, dispose);
    ZiMemory_Free(trie);
}

}  // extern "C"
