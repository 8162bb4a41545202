/*
 * The wireframe vertex pipeline: reserving its arrays.
 */
#include "Object/Renderer/WF/VertexPipeline.h"

#include "System/Memory.h"
#include "System/Stub.h"
#include "System/System.h"

#include <gtest/gtest.h>

namespace {

// Each test runs inside its own initialize and exit of the system, so no allocation or setting
// carries over from one to the next.
class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ZiSystem_Initialize(), kVgSuccess); }
    void TearDown() override {
        // A count of 0 switches the injected allocation failure off. It comes first because a test
        // that stopped at a failed ASSERT may have left it armed.
        ZiMemory_FailAllocationAfter(0);
        EXPECT_EQ(ZgStubEntryCount, 0) << "an exported call entered and did not leave";
        ZiSystem_Exit();
    }
};

TEST_F(PipelineTest, ReserveGrowsToExactlyTheCountAndNeverShrinks) {
    TVgPipelineData data;
    ASSERT_TRUE(ZiPipelineData_Init(&data));
    EXPECT_EQ(data.capacity, 0u);
    for (float *buffer : data.buffers) EXPECT_NE(buffer, nullptr) << "the single-value buffers exist from the start";
    ASSERT_TRUE(ZiPipelineData_Reserve(&data, 20));
    EXPECT_EQ(data.capacity, 20u);
    void *before = data.arrays[ZcPipelineArray_DevicePoints];
    // 10 fits into the 20 already there, so the same memory must stay in place: both the capacity
    // and the array's address are compared.
    ASSERT_TRUE(ZiPipelineData_Reserve(&data, 10));
    EXPECT_EQ(data.capacity, 20u) << "enough room already";
    EXPECT_EQ(data.arrays[ZcPipelineArray_DevicePoints], before);
    ASSERT_TRUE(ZiPipelineData_Reserve(&data, 30));
    EXPECT_EQ(data.capacity, 30u) << "exactly the count, no margin";
    for (int i = 0; i < ZcPipelineArrayCount; ++i) {
        ASSERT_NE(data.arrays[i], nullptr) << "array " << i;
        memset(data.arrays[i], 0, 30 * ZcPipelineArrayElementSize[i]); /* the whole array is there */
    }
    // The failure strikes while the arrays are being made for 40. The old capacity of 30 is not
    // kept either: the data falls back to the empty state.
    ZiMemory_FailAllocationAfter(4);
    EXPECT_FALSE(ZiPipelineData_Reserve(&data, 40)) << "an allocation fails";
    ZiMemory_FailAllocationAfter(0);
    EXPECT_EQ(data.capacity, 0u);
    for (void *array : data.arrays) EXPECT_EQ(array, nullptr) << "what was made is freed again";
    // A failed reserve leaves the data usable, so growing from empty works again without another
    // init.
    ASSERT_TRUE(ZiPipelineData_Reserve(&data, 5));
    ZiPipelineData_Free(&data);
    EXPECT_EQ(data.capacity, 0u);
    for (float *buffer : data.buffers) EXPECT_EQ(buffer, nullptr);

    TVgPipelineData fresh;
    ASSERT_TRUE(ZiPipelineData_Init(&fresh));
    ZiPipelineData_Free(&fresh); /* only the buffers to free */
    EXPECT_FALSE(ZiPipelineData_Reserve(&fresh, 0)) << "a count of 0 is refused";
}

}  // namespace
