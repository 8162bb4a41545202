/*
 * A bounded random run over trimesh records, valid and not: each is
 * validated and, when accepted, made into an object, read back, emptied and
 * duplicated; every accepted record round-trips field by field in arrays of
 * its own, and every reference count returns to where it started, also when
 * the Nth allocation of New, GetData or Duplicate fails.
 */
#include "GeometryFixture.h"

#include <random>

namespace {

/* Custom values copied through their classes' methods. */
TVgStatus CopyValue(const void *from, void *to) {
    // Four bytes, the size both custom classes are registered with in SetUp; the two sizes must
    // change together.
    memcpy(to, from, sizeof(uint32_t));
    return kVgSuccess;
}
TVgXFunctionPointer ElementMeta(TVgXMethodType m) {
    // Answers just the duplicate copy; every other method the library asks for comes back null.
    return m == kVgXMethodTypeElementCopyDuplicate ? Fn(CopyValue) : nullptr;
}
TVgXFunctionPointer AttributeMeta(TVgXMethodType m) {
    // As ElementMeta, but for the inherit copy.
    return m == kVgXMethodTypeAttributeCopyInherit ? Fn(CopyValue) : nullptr;
}

/* One random record and the storage it points into. */
struct RandomMesh {
    MeshRecord record;
    // The attribute arrays in record point into the inner vectors here and in uses. Growth of the
    // outer vector moves the inner ones without moving their buffers, so those pointers stay good;
    // a copied RandomMesh would still point into its source.
    std::vector<std::vector<uint8_t>> values;
    std::vector<std::vector<char>> uses;
    // Set when data has a null edge array although its record lists edges.
    bool edgesWithoutArray = false;
    TVgTriMeshData data;
};

}  // namespace

class TriMeshFuzzTest : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        shader = NewShader();
        set = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
        plainSet = Own(ZiSet_New());
        ASSERT_NE(VgXElementClass_Register(&elementType, "FuzzElement", 4, ElementMeta), nullptr);
        ASSERT_NE(VgXAttributeClass_Register(&attributeType, "FuzzAttribute", 4, AttributeMeta), nullptr);
        // A type that is registered, but under shape, so that AddArrays can draw a known class
        // that is no element, beside -4711, which this fixture registers nowhere.
        ASSERT_NE(
            ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, 'tnel', "NotAnElement", nullptr, nullptr, 0, 0),
            nullptr);
    }
    // Uniform over 0 to n - 1. n must be at least 1: for 0 the upper bound wraps to the largest
    // uint32_t.
    uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); }
    bool Chance(uint32_t oneIn) { return Pick(oneIn) == 0; }

    // Appends up to two attribute arrays of count entries each. The same type may be drawn twice,
    // and surface shaders have twice the odds of any other entry.
    void AddArrays(RandomMesh &m, std::vector<TVgTriMeshAttributeData> &arrays, uint32_t count) {
        const TVgAttributeType types[] = {kVgAttributeTypeSurfaceUV,
                                          kVgAttributeTypeNormal,
                                          kVgAttributeTypeDiffuseColor,
                                          kVgAttributeTypeSpecularControl,
                                          kVgAttributeTypeSurfaceShader,
                                          kVgAttributeTypeSurfaceShader,
                                          elementType,
                                          attributeType,
                                          -4711,
                                          'tnel'};
        for (uint32_t k = Pick(3); k > 0; --k) {
            TVgTriMeshAttributeData a = {types[Pick(10)], nullptr, nullptr};
            const bool custom = a.attributeType == elementType || a.attributeType == attributeType;
            const uint32_t size = a.attributeType == kVgAttributeTypeSurfaceShader ? sizeof(TVgObject) : 16;
            // The extra byte keeps the vector from being empty when count is 0, so its data
            // pointer is not null by accident. Three entries of 16 bytes take 49.
            m.values.emplace_back((size_t)count * size + 1);
            for (uint8_t &b : m.values.back()) b = (uint8_t)Pick(256);
            if (a.attributeType == kVgAttributeTypeSurfaceShader) {
                TVgObject *shaders = (TVgObject *)m.values.back().data();
                // Random bytes would be wild handles, so each shader slot is overwritten: null in
                // one of 30, the attribute set, an object of the wrong kind, in one of 30 of the
                // rest, and otherwise the shader.
                for (uint32_t j = 0; j < count; ++j) shaders[j] = Chance(30) ? nullptr : Chance(30) ? set : shader;
            }
            if (!Chance(25)) a.data = m.values.back().data();
            // Custom arrays get a use array in two of three cases, the others in one of 20.
            if (custom ? !Chance(3) : Chance(20)) {
                m.uses.emplace_back(count + 1);
                for (char &u : m.uses.back()) u = (char)Pick(2);
                a.attributeUseArray = m.uses.back().data();
            }
            arrays.push_back(a);
        }
    }

    void Make(RandomMesh &m) {
        MeshRecord &r = m.record;
        const uint32_t numPoints = Chance(15) ? 0 : 1 + Pick(10), numTriangles = Chance(15) ? 0 : 1 + Pick(8);
        for (uint32_t i = 0; i < numPoints; ++i) r.points.push_back({(float)Pick(9), (float)Pick(9), (float)Pick(9)});
        // With 5 points this gives 0 to 4, and now and then 5 or 6, which are out of range. With
        // no points each index is out of range, as Pick(1) gives 0.
        auto pointIndex = [&] { return Chance(40) ? numPoints + Pick(2) : Pick(numPoints ? numPoints : 1); };
        for (uint32_t t = 0; t < numTriangles; ++t) r.triangles.push_back({{pointIndex(), pointIndex(), pointIndex()}});
        auto triangleIndex = [&] {
            // One in three sides has no triangle; of the rest one in 30 names numTriangles, the
            // first index past the end.
            return Chance(3) ? kVgTriMeshNoTriangle : Chance(30) ? numTriangles : Pick(numTriangles ? numTriangles : 1);
        };
        for (uint32_t e = Pick(4); e > 0; --e)
            r.edges.push_back({{pointIndex(), pointIndex()}, {triangleIndex(), triangleIndex()}});
        m.edgesWithoutArray = !r.edges.empty() && Chance(20);
        AddArrays(m, r.triangleArrays, numTriangles);
        AddArrays(m, r.edgeArrays, (uint32_t)r.edges.size());
        AddArrays(m, r.vertexArrays, numPoints);
        r.attributeSet = Chance(3) ? set : Chance(20) ? plainSet : nullptr;
        r.bBox = {{1, 2, 3}, {4, 5, 6}, Chance(20) ? 2u : (uint32_t)Pick(2)};
        // Taken after the last push_back, since growing the record's vectors could move what data
        // points to.
        m.data = r.Data();
        // The edge count stays as it was, so the record claims edges it has no array for.
        if (m.edgesWithoutArray) m.data.edges = nullptr;
    }

    ::testing::AssertionResult CountsAsAtStart() {
        // Compares with shaderRefs and setRefs, which a test must fill in before its first record;
        // they start at 0.
        if (Refs(shader) != shaderRefs || Refs(set) != setRefs)
            return ::testing::AssertionFailure()
                   << "shader " << Refs(shader) << " of " << shaderRefs << ", set " << Refs(set) << " of " << setRefs;
        return ::testing::AssertionSuccess();
    }

    // A fixed seed, so the record number in a failure message names the same record on the next
    // run with the same standard library.
    std::mt19937 rng{2024};
    TVgObject shader = nullptr, set = nullptr, plainSet = nullptr;
    TVgAttributeType elementType = 0, attributeType = 0;
    uint32_t shaderRefs = 0, setRefs = 0;
};

TEST_F(TriMeshFuzzTest, RandomRecordsRoundTripOrAreRefusedWithOnePost) {
    shaderRefs = Refs(shader);
    setRefs = Refs(set);
    int accepted = 0, refused = 0;
    for (int i = 0; i < 1500; ++i) {
        RandomMesh m;
        Make(m);
        // Leaves in the log just what this VgTriMesh_New posts, which is counted below: one error
        // when refused, none when accepted.
        log->Clear();
        TVgObject triMesh = VgTriMesh_New(&m.data);
        if (triMesh == nullptr) {
            ++refused;
            EXPECT_EQ(log->errors.size(), 1u) << "record " << i;
            EXPECT_TRUE(CountsAsAtStart()) << "record " << i;
            continue;
        }
        ++accepted;
        EXPECT_TRUE(log->errors.empty()) << "record " << i;
        TVgTriMeshData got;
        ASSERT_EQ(VgTriMesh_GetData(triMesh, &got), kVgSuccess);
        EXPECT_TRUE(SameRecord(m.data, got, true)) << "record " << i;
        // Gives back what GetData took; without it the count comparison at the end of the round
        // would fail.
        ASSERT_EQ(VgTriMesh_EmptyData(&got), kVgSuccess);
        EXPECT_TRUE(IsEmptyRecord(got)) << "record " << i;
        TVgObject duplicate = VgObject_Duplicate(triMesh);
        ASSERT_NE(duplicate, nullptr) << "record " << i;
        // The peeked record belongs to the duplicate, so it is compared before the dispose.
        EXPECT_TRUE(SameRecord(m.data, *(const TVgTriMeshData *)ZiObject_PeekData(duplicate), false)) << "record " << i;
        VgObject_Dispose(duplicate);
        VgObject_Dispose(triMesh);
        EXPECT_TRUE(CountsAsAtStart()) << "record " << i;
    }
    // Keeps the test from passing emptily: a change to Make's odds that leaves a tenth or less of
    // the 1500 records on either side fails here.
    EXPECT_GT(accepted, 150);
    EXPECT_GT(refused, 150);
}

TEST_F(TriMeshFuzzTest, AFailedAllocationInNewGetDataOrDuplicateLeavesEveryCount) {
    shaderRefs = Refs(shader);
    setRefs = Refs(set);
    int tried = 0;
    for (int i = 0; tried < 12 && i < 500; ++i) {
        RandomMesh m;
        Make(m);
        // Refused records don't count towards the 12, since New must succeed once allocations do.
        if (!ZiTriMeshData_Validate(&m.data)) continue;
        ++tried;
        TVgObject triMesh = nullptr;
        // Fails the first allocation, then the second, and so on until New gets through. If New
        // makes 7 allocations, n = 1 to 7 fail and n = 8 succeeds.
        for (uint32_t n = 1; triMesh == nullptr && n < 200; ++n) {
            ZiMemory_FailAllocationAfter(n);
            triMesh = VgTriMesh_New(&m.data);
            // Disarmed before anything else runs, so the checks and their messages can allocate.
            ZiMemory_FailAllocationAfter(0);
            if (triMesh) break;
            EXPECT_TRUE(CountsAsAtStart()) << "New, record " << i << ", allocation " << n;
        }
        ASSERT_NE(triMesh, nullptr);
        // The living trimesh may hold shader references of its own, so the rounds below compare
        // with this count and not with shaderRefs.
        const uint32_t held = Refs(shader);
        for (uint32_t n = 1; n < 200; ++n) {
            TVgTriMeshData got;
            ZiMemory_FailAllocationAfter(n);
            const TVgStatus status = VgTriMesh_GetData(triMesh, &got);
            ZiMemory_FailAllocationAfter(0);
            if (status == kVgSuccess) {
                VgTriMesh_EmptyData(&got);
                break;
            }
            // got was not initialised, so a failed GetData must itself have written an empty
            // record.
            EXPECT_TRUE(IsEmptyRecord(got)) << "GetData, record " << i << ", allocation " << n;
            EXPECT_EQ(Refs(shader), held) << "GetData, record " << i << ", allocation " << n;
        }
        for (uint32_t n = 1; n < 400; ++n) {
            ZiMemory_FailAllocationAfter(n);
            TVgObject duplicate = VgObject_Duplicate(triMesh);
            ZiMemory_FailAllocationAfter(0);
            // Checked before the dispose, so a duplicate that succeeds must not raise the original
            // shader's count either.
            EXPECT_EQ(Refs(shader), held) << "Duplicate, record " << i << ", allocation " << n;
            if (duplicate) {
                VgObject_Dispose(duplicate);
                break;
            }
        }
        VgObject_Dispose(triMesh);
        EXPECT_TRUE(CountsAsAtStart()) << "record " << i;
    }
    EXPECT_EQ(tried, 12);
}
