/*
 * The pieces the textured walks in lanes are built from, against what they
 * stand for: the running sums of a step, N at a time, are bit for bit those
 * of one single-precision addition after another, across binades, halfway
 * steps, zeros, tiny and huge values and non-numbers, in four lanes,
 * eight and sixteen.
 */
#include "engine/Software/SWLanes.h"
#include "engine/Software/SWTexLanes.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <random>
#include <sstream>
#include <vector>

namespace {

/* Start values and steps: random, near powers of two, and steps in whole
 * and half spacings of the start's binade. */
struct SumCase {
    float x, d;
};
std::vector<SumCase> SumCases() {
    std::mt19937 random(33);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<SumCase> cases = {
        {0.0f, 0.25f},        {-0.0f, 1e-3f},       {1.0f, 0.0f},         {1.0f, -0.0f},
        {1.0f, -1e-8f},       {2.0f, -1.0f / 64},   {1e-40f, 1e-41f},     {1e-38f, -1e-39f},
        {INFINITY, 1.0f},     {1.0f, INFINITY},     {1.0f, NAN},          {NAN, 1.0f},
        {3e38f, 3e37f},       {-1.5f, 1.0f / 8},    {0.5f, -1.0f / 1024}, {4194304.0f, 0.5f},
        {4194305.0f, 0.5f},   {8388608.0f, 0.75f},  {1.0f, 0.9999f},      {-1.0f, -0.5f},
    };
    for (int i = 0; i < 600; ++i) {
        const float x = ldexpf(0.5f + 0.5f * unit(random), (int)(random() % 60) - 30) * (random() % 2 ? 1 : -1);
        const int e = ilogbf(x);
        float d;
        switch (i % 6) {
            case 0: d = ldexpf((float)(int)(random() % 64) - 32, e - 23); break;        /* whole spacings */
            case 1: d = ldexpf((float)(int)(random() % 64) - 31.5f, e - 23); break;     /* halfway */
            case 2: d = ldexpf(unit(random) - 0.5f, e - 23 + (int)(random() % 3)); break; /* about one spacing */
            case 3: d = x * (unit(random) - 0.5f) * 0.05f; break; /* across binades within a few groups */
            case 4: d = ldexpf(unit(random), e - (int)(random() % 30)); break;
            default: d = x * (unit(random) - 0.5f) * 1e-4f; break;
        }
        /* a start just below or above a power of two */
        const float near = i % 5 == 0 ? nextafterf(ldexpf(1.0f, e + 1), 0.0f) : i % 5 == 1 ? ldexpf(1.0f, e) : x;
        cases.push_back({x < 0 ? -fabsf(near) : fabsf(near), d});
    }
    return cases;
}

/* The differences between the sums of N lanes and the additions one at a
 * time, over groups of spans that share one set of sums (its steps kept
 * from span to span). */
template <int N>
KY_SW_INLINE int SumDifferences(const std::vector<SumCase> &cases, std::string *first) {
    int differences = 0;
    for (size_t c = 0; c < cases.size(); ++c) {
        KySWTexSums<N> sums = KySWTexSums<N>::Of(cases[c].d);
        /* spans from the case's start, from a step further on, from the start again, and
         * from binades that share the start's place among the kept ones or lie beside it */
        const float x = cases[c].x;
        const float starts[] = {x, x + 7 * cases[c].d, x, 16 * x, x, 2 * x, 0.5f * x, x};
        for (float start : starts) {
            sums.x = start;
            float serial = start;
            for (int group = 0; group < 24; ++group) {
                typename KySWLanes<N>::Floats lanes;
                sums.Next(lanes);
                for (int j = 0; j < N; ++j) {
                    const float lane = lanes[j];
                    if (memcmp(&lane, &serial, sizeof lane) != 0 && differences++ == 0) {
                        std::ostringstream what;
                        what.precision(9);
                        what << N << " lanes, x " << cases[c].x << ", d " << cases[c].d << ", span from " << start
                             << ", position " << group * N + j << ": " << lane << " for " << serial;
                        *first = what.str();
                    }
                    serial += cases[c].d;
                }
            }
        }
    }
    return differences;
}

__attribute__((target("avx2"))) int WideSumDifferences(const std::vector<SumCase> &cases, std::string *first) {
    return SumDifferences<8>(cases, first);
}

KY_SW_TEX_WIDEST int WidestSumDifferences(const std::vector<SumCase> &cases, std::string *first) {
    return SumDifferences<16>(cases, first);
}

TEST(TexturedLanes, SumsInLanesAreThoseOfOneAdditionAtATime) {
    const std::vector<SumCase> cases = SumCases();
    std::string first;
    EXPECT_EQ(SumDifferences<4>(cases, &first), 0) << first;
    if (KySWProcessorHasWideLanes()) {
        EXPECT_EQ(WideSumDifferences(cases, &first), 0) << first;
    }
}

TEST(TexturedLanes, SumsInSixteenLanesAreThoseOfOneAdditionAtATime) {
    if (!KySWTexProcessorHasWidestLanes()) GTEST_SKIP() << "the processor has no AVX-512 with 16-bit lanes";
    std::string first;
    EXPECT_EQ(WidestSumDifferences(SumCases(), &first), 0) << first;
}

}  // namespace
