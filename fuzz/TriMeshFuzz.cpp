/*
 * Fuzz target: trimesh records decoded from the input (counts, points,
 * indices, edges, attribute arrays of every kind of type with their values,
 * use arrays and shaders) are validated; an accepted record is made into an
 * object, read back, emptied and duplicated. A copy that differs from its
 * record, a record left unempty or a reference count that does not return
 * to where it was aborts.
 */
#include "FuzzSupport.h"

#include "TriMeshRecordCheck.h"

#include "Object/AttributeSet.h"
#include "Object/Set.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"
#include "Object/Shape/Shader/Shader.h"

#include <stdlib.h>

#include <vector>

namespace {

using Reader = FuzzReader;

// The references made here are held for the whole run and lent to every decoded record, so nothing
// that uses a record may give them up.
struct Objects {
    TVgObject shader = nullptr, set = nullptr, plainSet = nullptr;
    TVgAttributeType custom = 0;
};

/* Made once: a shader of the library's surface shader class (a texture
 * shader without a texture), an attribute set, a plain set and a custom
 * attribute type; a run without them ends at once. */
Objects &Pool() {
    static Objects pool;
    // The attribute set is stored last, so a non-null set means that the shader, the plain set and
    // the custom type are ready too. Keep it last if members are added.
    if (pool.set) return pool;
    FuzzStartLibrary();
    pool.shader = ZiTextureShader_New(nullptr);
    if (pool.shader == nullptr || !ZiShader_IsSurfaceShader(pool.shader)) FuzzSetUpFailed("no surface shader");
    pool.plainSet = ZiSet_New();
    if (pool.plainSet == nullptr) FuzzSetUpFailed("no set");
    if (VgXAttributeClass_Register(&pool.custom, "FuzzAttribute", 4, nullptr) == nullptr)
        FuzzSetUpFailed("the custom attribute is not registered");
    pool.set = ZiAttributeSet_New();
    if (pool.set == nullptr) FuzzSetUpFailed("no attribute set");
    return pool;
}

// Owns all the memory that data points into, so it must outlive every use of data. The three
// entries of arrays belong to triangles, edges and points, in that order.
struct Decoded {
    std::vector<TVgTriMeshTriangleData> triangles;
    std::vector<TVgTriMeshEdgeData> edges;
    std::vector<TVgPoint3D> points;
    std::vector<TVgTriMeshAttributeData> arrays[3];
    std::vector<std::vector<uint8_t>> storage;
    TVgTriMeshData data = {};
};

void DecodeArrays(Reader &in, const Objects &pool, std::vector<TVgTriMeshAttributeData> &arrays,
                  std::vector<std::vector<uint8_t>> &storage, uint32_t count) {
    // The low three bits of the flags byte pick the type, while 0x10 and 0x20 decide separately
    // whether values and a use array are present. Flags 0x34 gives entry 4, the surface shader,
    // with both.
    const TVgAttributeType types[] = {kVgAttributeTypeSurfaceUV,
                                      kVgAttributeTypeNormal,
                                      kVgAttributeTypeDiffuseColor,
                                      kVgAttributeTypeHighlightState,
                                      kVgAttributeTypeSurfaceShader,
                                      pool.custom,
                                      -4711,
                                      0};
    for (uint32_t k = in.Below(3); k > 0; --k) {
        const uint8_t flags = in.Byte();
        TVgTriMeshAttributeData a = {types[flags % 8], nullptr, nullptr};
        // Sixteen bytes per element exceed the largest built-in value listed, three floats. The
        // extra byte keeps the pointer non-null when count is 0.
        storage.emplace_back((size_t)count * 16 + 1);
        std::vector<uint8_t> &values = storage.back();
        if (a.attributeType == kVgAttributeTypeSurfaceShader) {
            // Shader values are pointers, so they come from real objects or null, never from raw
            // input bytes. The attribute set stands in as an object of the wrong class.
            const TVgObject choices[4] = {pool.shader, pool.shader, pool.set, nullptr};
            for (uint32_t j = 0; j < count; ++j) ((TVgObject *)values.data())[j] = choices[in.Below(4)];
        } else {
            for (uint8_t &b : values) b = in.Byte();
        }
        // Must precede the next emplace_back, which may reallocate the outer vector and leave the
        // reference values dangling. The pointer stored here stays good, because moving an inner
        // vector keeps its buffer.
        if (flags & 0x10) a.data = values.data();
        if (flags & 0x20) {
            storage.emplace_back((size_t)count + 1);
            for (uint8_t &b : storage.back()) b = in.Byte() & 1;
            a.attributeUseArray = (char *)storage.back().data();
        }
        arrays.push_back(a);
    }
}

void Decode(Reader &in, const Objects &pool, Decoded &d) {
    const uint32_t numPoints = in.Below(12), numTriangles = in.Below(10), numEdges = in.Below(5);
    // Maps a byte to -8 through 7.9375 in steps of 1/16, so coordinates are always finite.
    for (uint32_t i = 0; i < numPoints; ++i)
        d.points.push_back({(in.Byte() - 128) / 16.0f, (in.Byte() - 128) / 16.0f, (in.Byte() - 128) / 16.0f});
    // Indices may overshoot by up to two: with 3 points, 3 and 4 can occur and are out of range,
    // which gives the validator something to reject.
    for (uint32_t t = 0; t < numTriangles; ++t)
        d.triangles.push_back({{in.Below(numPoints + 2), in.Below(numPoints + 2), in.Below(numPoints + 2)}});
    auto triangle = [&] { return in.Byte() >= 200 ? kVgTriMeshNoTriangle : in.Below(numTriangles + 2); };
    for (uint32_t e = 0; e < numEdges; ++e)
        d.edges.push_back({{in.Below(numPoints + 2), in.Below(numPoints + 2)}, {triangle(), triangle()}});
    const uint32_t counts[3] = {numTriangles, numEdges, numPoints};
    for (int k = 0; k < 3; ++k) DecodeArrays(in, pool, d.arrays[k], d.storage, counts[k]);
    const uint8_t flags = in.Byte();
    const TVgObject sets[4] = {nullptr, pool.set, pool.plainSet, nullptr};
    // An empty vector gives an explicit null, since data() on one may return either null or not.
    auto first = [](auto &v) { return v.empty() ? nullptr : v.data(); };
    // Filled last, because growing any of the vectors would invalidate these pointers. Flags 0x15
    // selects the attribute set, passes null edges while numEdges keeps its value, and puts 2 in
    // the word after the box corners.
    d.data = TVgTriMeshData{sets[flags % 4],
                            numTriangles,
                            first(d.triangles),
                            (uint32_t)d.arrays[0].size(),
                            first(d.arrays[0]),
                            numEdges,
                            (flags & 0x4) ? nullptr : first(d.edges),
                            (uint32_t)d.arrays[1].size(),
                            first(d.arrays[1]),
                            numPoints,
                            first(d.points),
                            (uint32_t)d.arrays[2].size(),
                            first(d.arrays[2]),
                            {{0, 0, 0}, {1, 1, 1}, (uint32_t)(flags >> 3) % 3}};
}

}  // namespace

/* Records the core accepted, over the run. */
uint64_t gFuzzReached = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
    Objects &pool = Pool();
    Reader in = {bytes, size};
    Decoded d;
    Decode(in, pool, d);
    // The baseline is taken for each input. Decoding only copies pointers, so it leaves these
    // counts alone.
    const uint32_t shaderRefs = ZiShared_GetReferenceCount(pool.shader), setRefs = ZiShared_GetReferenceCount(pool.set);
    if (ZiTriMeshData_Validate(&d.data)) {
        TVgObject triMesh = ZiTriMesh_New(&d.data);
        if (triMesh == nullptr) abort();
        ++gFuzzReached;
        TVgTriMeshData got;
        if (ZiTriMesh_GetData(triMesh, &got) != kVgSuccess || !TriMeshRecordDifference(d.data, got, true).empty())
            abort();
        // Emptied before the duplicate is made, so the comparison below also shows that the object
        // survived losing this copy.
        ZiTriMeshData_Empty(&got);
        if (!IsEmptyRecord(got)) abort();
        TVgObject duplicate = ZiObjectHierarchy_DuplicateObject(triMesh);
        if (duplicate == nullptr ||
            !TriMeshRecordDifference(d.data, *(const TVgTriMeshData *)ZiObject_PeekData(duplicate), false).empty())
            abort();
        ZiObject_Dispose(duplicate);
        ZiObject_Dispose(triMesh);
    }
    // Also reached by rejected records, so validation alone must leave the counts unchanged.
    if (ZiShared_GetReferenceCount(pool.shader) != shaderRefs || ZiShared_GetReferenceCount(pool.set) != setRefs)
        abort();
    return 0;
}
