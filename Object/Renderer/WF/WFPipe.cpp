/*
 * The point lists of the vertex pipes: transform and clip codes into the
 * pipeline arrays, the clipped lists of a primitive that crosses the volume,
 * and the screening of points that no raster routine may be handed.
 */
#include "Object/Renderer/WF/WFPipe.h"

#include "Math/Scalar.h"
#include "Math/Transform.h"
#include "System/Memory.h"

#include <math.h>

namespace wf {

// Only the clip lists are freed. For an unclipped primitive points_ refers to the primitive's own
// dcPoints, which this list does not own.
PipeList::~PipeList() {
    ZiMemory_Free(clipPoints_);
    ZiMemory_Free(clipFlags_);
    ZiMemory_Free(segments_);
}

bool PipeList::Allocate(uint32_t capacity, bool withSegments) {
    const uint64_t pointBytes = (uint64_t)capacity * sizeof(TVgRationalPoint4D);
    const uint64_t wordBytes = (uint64_t)capacity * sizeof(uint32_t);
    // The products are taken in 64 bits so that a large capacity cannot wrap before this test. A
    // point is larger than a flag word, so the one test covers both sizes.
    if (pointBytes > UINT32_MAX) return false;
    clipPoints_ = (TVgRationalPoint4D *)ZiMemory_Allocate((uint32_t)pointBytes);
    if (clipPoints_) clipFlags_ = (uint32_t *)ZiMemory_Allocate((uint32_t)wordBytes);
    if (clipFlags_ && withSegments) segments_ = (uint32_t *)ZiMemory_Allocate((uint32_t)wordBytes);
    return clipFlags_ && (segments_ || !withSegments);
}

bool PipeList::Build(const void *vertices, uint32_t numVertices, uint32_t stride, ClipForm form) {
    form_ = form;
    const TVgWFRenderInfo &ri = w_->renderInfo;
    TVgRationalPoint4D *dc = primitive_->dcPoints;
    uint32_t *codes = primitive_->clipCodes;
    ZiPoint3D_To4DTransformArray((const TVgPoint3D *)vertices, &ri.localToDevice, dc, (int32_t)numVertices, stride,
                                 sizeof(TVgRationalPoint4D));
    uint32_t orCodes = 0, andCodes = 0;
    ZiPipeline_ComputeClipCodes(dc, codes, (int32_t)numVertices, ri.clipPlanesInDC, &orCodes, &andCodes,
                                sizeof(TVgRationalPoint4D));
    // A bit left in andCodes means that every vertex lies beyond the same plane, so no part can be
    // visible. With orCodes zero no vertex is outside, and the points are used in place, still
    // undivided.
    if (andCodes != 0) return false;
    if (orCodes == 0) {
        points_ = dc;
        count_ = numVertices;
        return true;
    }
    clipped_ = true;
    // A polyline of n vertices has n - 1 segments of at most two clipped points each: 4 vertices
    // give up to 6 points, and 8 are reserved.
    if (!Allocate(2 * numVertices, form == ClipForm::Segments)) return false;
    points_ = clipPoints_;
    flags_ = clipFlags_;
    if (form == ClipForm::Segments) {
        ClipSegments(numVertices);
    } else {
        ZiPipeline_ClipVertices(dc, sizeof(TVgRationalPoint4D), clipPoints_, sizeof(TVgRationalPoint4D), NULL, NULL, 0,
                                NULL, NULL, 0, codes, clipFlags_, (int32_t)numVertices, &count_, ri.clipPlanesInDC,
                                form == ClipForm::Closed ? kVgTrue : kVgFalse);
    }
    return count_ > 0;
}

/* Each segment is clipped on its own, its pieces ending where it ends, so
 * that every piece keeps its segment's colour. */
void PipeList::ClipSegments(uint32_t numVertices) {
    const TVgWFRenderInfo &ri = w_->renderInfo;
    count_ = 0;
    for (uint32_t i = 0; i + 1 < numVertices; ++i) {
        uint32_t written = 0;
        ZiPipeline_ClipVertices(&primitive_->dcPoints[i], sizeof(TVgRationalPoint4D), &clipPoints_[count_],
                                sizeof(TVgRationalPoint4D), NULL, NULL, 0, NULL, NULL, 0, &primitive_->clipCodes[i],
                                &clipFlags_[count_], 2, &written, ri.clipPlanesInDC, kVgFalse);
        if (written == 0) continue;
        // A segment clipped away adds no entry, so list positions drift from segment numbers. With
        // segment 1 of three gone, the entries read 0, 0, 2, 2.
        for (uint32_t k = 0; k < written; ++k) segments_[count_ + k] = i;
        count_ += written;
        // Without this, DrawsLine would join the end of this segment to the start of the next one
        // kept.
        clipFlags_[count_ - 1] &= ~ZcClipFlag_LineContinues;
    }
}

// The bounds are device pixels, so the points must already be divided by w. With an upper bound of
// 639, x = 639.4 rounds to 639 and passes, while 639.5 becomes 640 and fails.
bool PipeList::Inside(uint32_t i) const {
    const TVgRationalPoint4D &p = points_[i];
    const float *c = w_->renderInfo.clipPlanesInDC;
    if (!isfinite(p.x) || !isfinite(p.y)) return false;
    const double x = trunc((double)p.x + 0.5), y = trunc((double)p.y + 0.5);
    return c[0] <= x && x <= c[1] && c[2] <= y && y <= c[3];
}

void PipeList::Screen() {
    for (uint32_t i = 0; i < count_; ++i) {
        if (Inside(i)) continue;
        // An unclipped list has no flags to mark a single point with, so an empty count drops the
        // whole primitive.
        if (!clipped_) {
            count_ = 0;
            return;
        }
        flags_[i] &= ~(ZcClipFlag_LineContinues | kWasJoined);
        const bool hasPrevious = i > 0 || form_ == ClipForm::Closed;
        // In a closed list the point before the first is the last one. If B fails in A-B-C, A
        // loses its line but kWasJoined still lets it be drawn as a pixel; B loses both marks, and
        // C is untouched.
        uint32_t &previous = flags_[i > 0 ? i - 1 : count_ - 1];
        if (hasPrevious && (previous & ZcClipFlag_LineContinues))
            previous = (previous & ~ZcClipFlag_LineContinues) | kWasJoined;
    }
}

}  // namespace wf
