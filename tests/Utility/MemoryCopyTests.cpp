/*
 * The block copy every container moves its blocks with: against memmove for
 * every alignment of source and destination, every overlap and length.
 */
#include "UtilityTest.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class MemoryCopyTest : public UtilityTest {};

TEST_F(MemoryCopyTest, TenBytesCopiedThreeUpKeepTheirOldValues) {
    unsigned char buffer[16];
    for (int i = 0; i < 16; ++i) buffer[i] = (unsigned char)(i + 1);
    ZiMemory_Copy(buffer, buffer + 3, 10);
    const unsigned char expected[16] = {1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16};
    EXPECT_EQ(memcmp(buffer, expected, 16), 0) << "a backward copy";
}

/* Source and destination inside one buffer: all offsets within 8 bytes of
 * each other (so every pair of alignments modulo 4 and every overlap) and
 * every length up to 40, checked against memmove on a twin buffer. */
TEST_F(MemoryCopyTest, MatchesMemmoveAtEveryAlignmentAndOverlap) {
    alignas(16) unsigned char buffer[96], twin[96];
    for (size_t base = 0; base < 4; ++base) {
        for (size_t source = base; source < base + 12; ++source) {
            for (size_t destination = base; destination < base + 12; ++destination) {
                if (source == destination) continue;
                for (uint32_t count = 0; count <= 40; ++count) {
                    for (size_t i = 0; i < sizeof buffer; ++i) buffer[i] = twin[i] = (unsigned char)(i * 7 + 3);
                    ZiMemory_Copy(buffer + source, buffer + destination, count);
                    memmove(twin + destination, twin + source, count);
                    ASSERT_EQ(memcmp(buffer, twin, sizeof buffer), 0)
                        << "source offset " << source << ", destination offset " << destination << ", count " << count;
                }
            }
        }
    }
}

TEST_F(MemoryCopyTest, SeparateBlocksAtEveryAlignment) {
    alignas(16) unsigned char from[80], to[80], expected[80];
    for (size_t s = 0; s < 8; ++s)
        for (size_t d = 0; d < 8; ++d)
            for (uint32_t count : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 31u, 64u}) {
                for (size_t i = 0; i < 80; ++i) {
                    from[i] = (unsigned char)(i + 100);
                    to[i] = expected[i] = (unsigned char)i;
                }
                memcpy(expected + d, from + s, count);
                ZiMemory_Copy(from + s, to + d, count);
                ASSERT_EQ(memcmp(to, expected, 80), 0) << s << " " << d << " " << count;
            }
}

TEST_F(MemoryCopyTest, NullAndEqualArgumentsAreReported) {
    unsigned char a[4] = {1, 2, 3, 4}, b[4] = {};
    ZiMemory_Copy(nullptr, b, 4);
    ZiMemory_Copy(a, a, 4);
    EXPECT_EQ(AssertionLines(), 2u);
    EXPECT_EQ(capture.Count("Assertion(source != destination) failed at file (Memory.cpp)"), 1u);
    expectedAssertions = 2;
}

}  // namespace
