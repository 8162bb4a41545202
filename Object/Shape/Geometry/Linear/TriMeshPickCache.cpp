/*
 * The trimesh's pick hierarchy. Triangles are sorted along a Morton curve of
 * their centroids and split where the curve's leading bits part, down to
 * small leaves; each node keeps the box of its triangles and what their
 * shape tells the cull (longest edge, thinnest aspect, smallest height).
 * Triangles with a corner that is not finite stay outside the tree and are
 * always tested. Every edit drops the cache; it also checks that the
 * record and its arrays are the ones it was made from, so a record whose
 * arrays were swapped without an edit is not picked through a stale tree.
 */
#include "Object/Shape/Geometry/Linear/TriMeshPickCache.h"

#include "Object/Shape/Geometry/Linear/TriMesh.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include <algorithm>

namespace {

/* Below this many triangles the walk over every triangle is as fast. */
constexpr uint32_t kMinTriangles = 256;
/* Making the tree costs some twenty picks without it: a tree that an edit
 * drops before it answered this many picks did not pay, and the next one
 * waits for twice as many picks after an edit (up to the most), so a mesh
 * edited between every few picks is not sorted again and again. */
constexpr uint32_t kPaysOff = 16, kFirstWait = 2, kLongestWait = 64;
constexpr uint32_t kLeafSize = 16;
/* Deeper than any tree the splits can make (30 bits, then halving). */
constexpr uint32_t kMaxDepth = 128;

struct TVgNode {
    float lo[3], hi[3];
    TVgSurfaceRayCull::TVgShape shape;
    uint32_t first; /* a leaf's first entry of the order, an inner node's second child */
    uint32_t count; /* a leaf's triangles; 0 for an inner node, whose first child follows it */
};

}  // namespace

struct TVgTriMeshPickTree {
    TVgNode *nodes;
    uint32_t numNodes, capacity;
    uint32_t *order; /* the tree's triangles in leaf order, then the loose ones ascending */
    uint32_t numInTree, numLoose;
    float magnitude;
};

struct TVgTriMeshPickCache {
    /* What the tree is made from; no record until the first pick after an
     * edit. */
    const TVgTriMeshData *record;
    const TVgTriMeshTriangleData *triangles;
    const TVgPoint3D *points;
    uint32_t numTriangles, numPoints;
    uint32_t picks; /* window-point picks since the last edit */
    uint32_t wait; /* the picks after an edit that make the tree */
    uint32_t served; /* the picks the tree answered */
    bool failed; /* the tree could not be made: not tried again until an edit */
    TVgTriMeshPickTree tree;
};

namespace {

bool iFinite(const TVgPoint3D &p) { return fabsf(p.x) <= FLT_MAX && fabsf(p.y) <= FLT_MAX && fabsf(p.z) <= FLT_MAX; }

void iTree_Free(TVgTriMeshPickTree *tree) {
    ZiMemory_Free(tree->nodes);
    ZiMemory_Free(tree->order);
    memset(tree, 0, sizeof *tree);
}

/* An array of count elements of size bytes, or NULL when it cannot be had
 * (also when it would not fit the allocator's sizes). */
void *iArray_New(uint64_t count, uint64_t size) {
    const uint64_t bytes = count * size;
    return bytes <= UINT32_MAX ? ZiMemory_Allocate(bytes ? (uint32_t)bytes : 1) : NULL;
}

/* Ten bits of v spread to every third bit. */
uint32_t iSpread(uint32_t v) {
    v &= 0x3ff;
    v = (v | v << 16) & 0x030000ff;
    v = (v | v << 8) & 0x0300f00f;
    v = (v | v << 4) & 0x030c30c3;
    v = (v | v << 2) & 0x09249249;
    return v;
}

/* Stable sort of keys on bits 32 to 63 (the Morton code above the index),
 * a byte a pass, the counts of every pass taken in one read: the sorted
 * keys land back in keys. */
void iRadixSort(uint64_t *keys, uint64_t *scratch, uint32_t n) {
    static_assert(sizeof(uint32_t) * 4 * 256 <= 8192, "counts on the stack");
    uint32_t counts[4][256] = {};
    for (uint32_t i = 0; i < n; ++i)
        for (int pass = 0; pass < 4; ++pass) ++counts[pass][(keys[i] >> (32 + 8 * pass)) & 255];
    uint64_t *from = keys, *to = scratch;
    for (int pass = 0; pass < 4; ++pass) {
        uint32_t sum = 0;
        for (uint32_t &c : counts[pass]) {
            const uint32_t here = c;
            c = sum;
            sum += here;
        }
        const int shift = 32 + 8 * pass;
        for (uint32_t i = 0; i < n; ++i) to[counts[pass][(from[i] >> shift) & 255]++] = from[i];
        std::swap(from, to);
    }
}

/* What is made while the tree is built. */
struct TVgBuild {
    const TVgTriMeshData *d;
    const uint64_t *keys; /* sorted: Morton code above, triangle index below */
    TVgTriMeshPickTree *tree;
};

uint32_t iCode(const TVgBuild &b, uint32_t i) { return (uint32_t)(b.keys[i] >> 32); }

/* A new node's index, or UINT32_MAX when the array cannot grow. */
uint32_t iNode_New(TVgTriMeshPickTree *tree) {
    if (tree->numNodes == tree->capacity) {
        const uint64_t grown = 2 * (uint64_t)tree->capacity + 64;
        if (grown * sizeof(TVgNode) > UINT32_MAX) return UINT32_MAX;
        TVgNode *nodes = (TVgNode *)ZiMemory_Reallocate(tree->nodes, (uint32_t)(grown * sizeof(TVgNode)));
        if (nodes == NULL) return UINT32_MAX;
        tree->nodes = nodes;
        tree->capacity = (uint32_t)grown;
    }
    return tree->numNodes++;
}

/* The box and shape of the leaf's triangles. */
void iLeaf_Bound(const TVgBuild &b, TVgNode *node) {
    for (int j = 0; j < 3; ++j) {
        node->lo[j] = FLT_MAX;
        node->hi[j] = -FLT_MAX;
    }
    TVgSurfaceRayCull::TVgShapeBound shape;
    const uint32_t *order = b.tree->order, ahead = b.tree->numInTree;
    for (uint32_t i = node->first; i < node->first + node->count; ++i) {
        /* Leaves go along the curve, not the mesh: the triangles and points
         * a little ahead are fetched early. */
        if (i + 16 < ahead) __builtin_prefetch(&b.d->triangles[order[i + 16]]);
        if (i + 8 < ahead)
            for (uint32_t index : b.d->triangles[order[i + 8]].pointIndices) __builtin_prefetch(&b.d->points[index]);
        const uint32_t *k = b.d->triangles[order[i]].pointIndices;
        const TVgPoint3D corners[3] = {b.d->points[k[0]], b.d->points[k[1]], b.d->points[k[2]]};
        for (const TVgPoint3D &q : corners) {
            const float v[3] = {q.x, q.y, q.z};
            for (int j = 0; j < 3; ++j) {
                node->lo[j] = v[j] < node->lo[j] ? v[j] : node->lo[j];
                node->hi[j] = v[j] > node->hi[j] ? v[j] : node->hi[j];
            }
        }
        shape.Add(corners);
    }
    node->shape = shape.Bound();
}

/* The node over entries [first, last) of the order, with every node below;
 * its index, or UINT32_MAX when memory ran out. */
uint32_t iBuild(const TVgBuild &b, uint32_t first, uint32_t last, uint32_t depth) {
    const uint32_t index = iNode_New(b.tree);
    if (index == UINT32_MAX) return UINT32_MAX;
    if (last - first <= kLeafSize || depth + 1 >= kMaxDepth) {
        TVgNode *leaf = &b.tree->nodes[index];
        leaf->first = first;
        leaf->count = last - first;
        iLeaf_Bound(b, leaf);
        return index;
    }
    /* Split where the codes' highest differing bit changes; a run of equal
     * codes is halved. */
    uint32_t split = first + (last - first) / 2;
    const uint32_t differ = iCode(b, first) ^ iCode(b, last - 1);
    if (differ) {
        const uint32_t bit = 1u << (31 - __builtin_clz(differ));
        uint32_t low = first, high = last - 1; /* the first entry with the bit set lies in (low, high] */
        while (high - low > 1) {
            const uint32_t mid = low + (high - low) / 2;
            if (iCode(b, mid) & bit)
                high = mid;
            else
                low = mid;
        }
        split = high;
    }
    if (iBuild(b, first, split, depth + 1) == UINT32_MAX) return UINT32_MAX;
    const uint32_t second = iBuild(b, split, last, depth + 1);
    if (second == UINT32_MAX) return UINT32_MAX;
    TVgNode *node = &b.tree->nodes[index];
    const TVgNode &l = b.tree->nodes[index + 1], &r = b.tree->nodes[second];
    for (int j = 0; j < 3; ++j) {
        node->lo[j] = std::min(l.lo[j], r.lo[j]);
        node->hi[j] = std::max(l.hi[j], r.hi[j]);
    }
    node->shape = {std::max(l.shape.edge, r.shape.edge), std::max(l.shape.aspect, r.shape.aspect),
                   std::min(l.shape.height, r.shape.height)};
    node->first = second;
    node->count = 0;
    return index;
}

/* Makes the tree of the record; false (nothing kept) when memory ran out. */
bool iTree_Make(const TVgTriMeshData *d, TVgTriMeshPickTree *tree) {
    memset(tree, 0, sizeof *tree);
    const uint32_t n = d->numTriangles;
    uint64_t *keys = (uint64_t *)iArray_New(n, sizeof(uint64_t));
    uint64_t *scratch = keys ? (uint64_t *)iArray_New(n, sizeof(uint64_t)) : NULL;
    tree->order = scratch ? (uint32_t *)iArray_New(n, sizeof(uint32_t)) : NULL;
    bool made = tree->order != NULL;
    if (made) {
        /* The centroids' box and the points' magnitude, the loose triangles
         * at the end of the order. */
        float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX}, magnitude = 0.0f;
        uint32_t inTree = 0;
        for (uint32_t t = 0; t < n; ++t) {
            const uint32_t *k = d->triangles[t].pointIndices;
            const TVgPoint3D *corners[3] = {&d->points[k[0]], &d->points[k[1]], &d->points[k[2]]};
            if (!iFinite(*corners[0]) || !iFinite(*corners[1]) || !iFinite(*corners[2])) {
                tree->order[n - 1 - tree->numLoose++] = t;
                continue;
            }
            for (const TVgPoint3D *p : corners) {
                const float x = fabsf(p->x), y = fabsf(p->y), z = fabsf(p->z);
                const float a = x > y ? x : y, b = a > z ? a : z;
                magnitude = b > magnitude ? b : magnitude;
            }
            const float centroid[3] = {corners[0]->x + corners[1]->x + corners[2]->x,
                                       corners[0]->y + corners[1]->y + corners[2]->y,
                                       corners[0]->z + corners[1]->z + corners[2]->z};
            for (int j = 0; j < 3; ++j) {
                lo[j] = centroid[j] < lo[j] ? centroid[j] : lo[j];
                hi[j] = centroid[j] > hi[j] ? centroid[j] : hi[j];
            }
            keys[inTree++] = t;
        }
        std::reverse(tree->order + n - tree->numLoose, tree->order + n);
        tree->numInTree = inTree;
        tree->magnitude = magnitude;
        /* Morton codes of the corners' sums (three times the centroids) in
         * their box; sums that overflow land at an end. */
        float scale[3];
        for (int j = 0; j < 3; ++j) {
            const float extent = hi[j] - lo[j];
            scale[j] = extent > 0.0f && extent <= FLT_MAX ? 1023.0f / extent : 0.0f;
        }
        for (uint32_t i = 0; i < inTree; ++i) {
            const uint32_t t = (uint32_t)keys[i], *k = d->triangles[t].pointIndices;
            const TVgPoint3D &a = d->points[k[0]], &bb = d->points[k[1]], &c = d->points[k[2]];
            const float centroid[3] = {a.x + bb.x + c.x, a.y + bb.y + c.y, a.z + bb.z + c.z};
            uint32_t code = 0;
            for (int j = 0; j < 3; ++j) {
                const float q = (centroid[j] - lo[j]) * scale[j];
                code |= iSpread(q >= 1.0f ? (q < 1023.0f ? (uint32_t)q : 1023u) : 0u) << (2 - j);
            }
            keys[i] = (uint64_t)code << 32 | t;
        }
        iRadixSort(keys, scratch, inTree);
        for (uint32_t i = 0; i < inTree; ++i) tree->order[i] = (uint32_t)keys[i];
        if (inTree > 0) {
            const TVgBuild b = {d, keys, tree};
            made = iBuild(b, 0, inTree, 0) != UINT32_MAX;
        }
        /* The nodes' array loses the room it grew by; kept as it is when
         * that cannot be had. */
        if (made && tree->numNodes && tree->numNodes < tree->capacity) {
            TVgNode *fitted = (TVgNode *)ZiMemory_Reallocate(tree->nodes, (uint32_t)(tree->numNodes * sizeof(TVgNode)));
            if (fitted) {
                tree->nodes = fitted;
                tree->capacity = tree->numNodes;
            }
        }
    }
    ZiMemory_Free(keys);
    ZiMemory_Free(scratch);
    if (!made) iTree_Free(tree);
    return made;
}

/* Forgets the tree and what it was made from, and learns whether it paid. */
void iCache_Forget(TVgTriMeshPickCache *cache) {
    if (cache->tree.order)
        cache->wait = cache->served >= kPaysOff ? kFirstWait : std::min(2 * cache->wait, kLongestWait);
    iTree_Free(&cache->tree);
    cache->record = NULL;
    cache->picks = cache->served = 0;
    cache->failed = false;
}

}  // namespace

extern "C" {

void ZiTriMeshPickCache_Drop(TVgTriMeshPickCache **slot, TVgBoolean keep) {
    TVgTriMeshPickCache *cache = *slot;
    if (cache == NULL) return;
    iCache_Forget(cache);
    if (keep) return;
    ZiMemory_Free(cache);
    *slot = NULL;
}

}  // extern "C"

const TVgTriMeshPickTree *ZiTriMeshPickCache_Get(TVgObject triMesh, const TVgTriMeshData *record) {
    TVgTriMeshPrivate *p = ZiTriMesh_GetPrivate(triMesh);
    if (p == NULL || p->data != record || record == NULL || record->numTriangles < kMinTriangles) return NULL;
    TVgTriMeshPickCache *cache = p->pickCache;
    if (cache == NULL) {
        if ((cache = (TVgTriMeshPickCache *)ZiMemory_Allocate(sizeof *cache)) == NULL) return NULL;
        memset(cache, 0, sizeof *cache);
        cache->wait = kFirstWait;
        p->pickCache = cache;
    }
    if (cache->record &&
        (cache->record != record || cache->triangles != record->triangles || cache->points != record->points ||
         cache->numTriangles != record->numTriangles || cache->numPoints != record->numPoints))
        iCache_Forget(cache);
    if (cache->record == NULL) {
        cache->record = record;
        cache->triangles = record->triangles;
        cache->points = record->points;
        cache->numTriangles = record->numTriangles;
        cache->numPoints = record->numPoints;
    }
    if (cache->picks < UINT32_MAX) ++cache->picks;
    if (cache->tree.order == NULL && cache->picks >= cache->wait && !cache->failed)
        cache->failed = !iTree_Make(record, &cache->tree);
    if (cache->tree.order == NULL) return NULL;
    if (cache->served < UINT32_MAX) ++cache->served;
    return &cache->tree;
}

float ZiTriMeshPickTree_Magnitude(const TVgTriMeshPickTree *tree) { return tree->magnitude; }

namespace {

/* Room for extra more entries in the candidates' array. */
bool iReserve(uint32_t **array, uint32_t *capacity, uint32_t used, uint32_t extra) {
    if ((uint64_t)used + extra <= *capacity) return true;
    const uint64_t grown = 2 * (uint64_t)*capacity + extra;
    if (grown * sizeof(uint32_t) > UINT32_MAX) return false;
    uint32_t *more = (uint32_t *)ZiMemory_Reallocate(*array, (uint32_t)(grown * sizeof(uint32_t)));
    if (more == NULL) return false;
    *array = more;
    *capacity = (uint32_t)grown;
    return true;
}

}  // namespace

bool ZiTriMeshPickTree_Candidates(const TVgTriMeshPickTree *tree, const TVgSurfaceRayCull &cull, uint32_t **candidates,
                                  uint32_t *count) {
    uint32_t capacity = 64, n = 0;
    uint32_t *out = (uint32_t *)ZiMemory_Allocate(capacity * sizeof(uint32_t));
    if (out == NULL) return false;
    uint32_t stack[kMaxDepth + 1], depth = 0;
    if (tree->numNodes) stack[depth++] = 0;
    bool room = true;
    while (depth && room) {
        const uint32_t index = stack[--depth];
        const TVgNode &node = tree->nodes[index];
        if (!cull.BoxMayHit(node.lo, node.hi, node.shape)) continue;
        if (node.count == 0) {
            if (!ZmAssert(depth + 2 <= kMaxDepth + 1)) {
                room = false;
                break;
            }
            stack[depth++] = node.first;
            stack[depth++] = index + 1;
            continue;
        }
        if ((room = iReserve(&out, &capacity, n, node.count)) == true) {
            memcpy(out + n, tree->order + node.first, node.count * sizeof(uint32_t));
            n += node.count;
        }
    }
    if (room && (room = iReserve(&out, &capacity, n, tree->numLoose)) == true) {
        memcpy(out + n, tree->order + tree->numInTree, tree->numLoose * sizeof(uint32_t));
        n += tree->numLoose;
    }
    if (!room) {
        ZiMemory_Free(out);
        return false;
    }
    std::sort(out, out + n);
    *candidates = out;
    *count = n;
    return true;
}
