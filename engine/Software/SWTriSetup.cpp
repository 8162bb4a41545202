/*
 * Gouraud triangle setup: vertex order, orientation, rows and edges from
 * the positions, then the steps of colour and depth. Everything here runs
 * once per triangle and in double; the scan conversion that follows is
 * integer only.
 */
#include "engine/Software/SWTriSetup.h"

#include "engine/Software/SWDepth.h"

#include "Math/Scalar.h"

namespace {

constexpr double kEdgeOne = 262144.0; /* one pixel in 14.18 */

}  // namespace

/* 255.8 and 0.1 in 16.16: components 0 to 1 give channels 0.1 to 255.9 */
void KySWScaleChannels(const TKyVertexGouraud *v, KySWScaled *scaled) {
    scaled->q[kKySWRed] = (double)(KySWUnit(v->r) * 16764109.0f + 6553.6f);
    scaled->q[kKySWGreen] = (double)(KySWUnit(v->g) * 16764109.0f + 6553.6f);
    scaled->q[kKySWBlue] = (double)(KySWUnit(v->b) * 16764109.0f + 6553.6f);
}

uint32_t KySWScaleDepth(const TKyVertexGouraud *v, float depthBias) { return KySWDepthValue(v->z, depthBias); }

KySWEdge KySWEdgeMake(float xP, float yP, float xQ, float yQ, int64_t r0) {
    const float r = (float)(1.0 / ((double)yQ - yP));
    const float slope = (float)(((double)xQ - xP) * r * kEdgeOne);
    const float prestep = (float)((double)r0 + 0.5 - yP);
    return KySWEdge{KySWFixed((double)xP * kEdgeOne + (double)slope * prestep), KySWFixed(slope)};
}
