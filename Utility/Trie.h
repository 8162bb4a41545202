/*
 * The compressed character trie from words (runs of bytes with a length) to
 * non-null data pointers, in which the class tree keeps its classes by
 * lower-cased name. Nodes branch by one character (lookup nodes, with or
 * without the data of the word ending there) or hold runs that must match.
 */
#ifndef ZI_TRIE_H
#define ZI_TRIE_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ZcTrieNodeType_Lookup = 0, /* a branch by the next character */
    ZcTrieNodeType_LookupC = 1, /* a branch that holds the data of the word ending at it */
    ZcTrieNodeType_Match = 2, /* characters that must come next */
    ZcTrieNodeType_Data = 3, /* no node: the reference holds the data itself */
    ZcTrieNodeType_NumTypes = 4,
    ZcTrieNodeType_Removed = 5 /* transient: the word ending here was just removed */
};

enum { ZcTrieMaxWordLength = 65535 };

/* A node reference: the node, or for a data reference the data itself. */
typedef struct TVgTrieRef {
    void *node;
    uint8_t nodeType;
} TVgTrieRef;

typedef struct TVgTrieLookupEntry {
    TVgTrieRef next;
    int8_t character;
} TVgTrieLookupEntry;

/* Entries sorted by ascending character, compared as signed 8-bit values. */
typedef struct TVgTrieLookupNode {
    uint16_t length;
    void *data; /* meaningful for LookupC */
    TVgTrieLookupEntry lookup[];
} TVgTrieLookupNode;

typedef struct TVgTrieMatchNode {
    TVgTrieRef next;
    uint16_t length; /* at least 1 */
    char characters[];
} TVgTrieMatchNode;

/* The root reference; null for an empty trie. */
typedef TVgTrieRef *TVgTrie;

typedef void (*TVgTrieDisposeMethod)(void *data);

/* Words have 1 to 65,535 characters, compared byte by byte with case. */
TVgStatus ZiTrie_Insert(TVgTrie *trie, const char *word, uint32_t length, void *data, TVgBoolean *exists);
TVgStatus ZiTrie_Find(TVgTrie trie, const char *word, uint32_t length, void **data);
TVgStatus ZiTrie_Remove(TVgTrie *trie, const char *word, uint32_t length, TVgTrieDisposeMethod dispose);
void ZiTrie_Delete(TVgTrie trie, TVgTrieDisposeMethod dispose);

/* The compare function of lookup entries: the key character minus the
 * entry's character. */
int32_t ZiTrie_CompareEntry(const void *character, const void *entry);

#ifdef __cplusplus
}
#endif

#endif
