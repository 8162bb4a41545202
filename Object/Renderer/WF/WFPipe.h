/*
 * What the four vertex pipes share: the vertices taken to homogeneous
 * device points with their clip codes, the clipped point list a primitive
 * that crosses the volume is drawn from, and the test that keeps a point
 * that is not finite or lies outside the region's pixels from reaching a
 * raster routine.
 */
#ifndef ZI_WF_PIPE_H
#define ZI_WF_PIPE_H

#include "Object/Renderer/WF/WireFrame.h"

namespace wf {

/* How the points of a primitive are clipped. */
enum class ClipForm {
    Closed, /* a polygon outline: the last point joins the first */
    Open, /* a point list, or a polyline drawn in one colour */
    Segments /* a polyline, segment by segment, each piece knowing its segment */
};

class PipeList {
public:
    PipeList(TVgWireFramePrivate *w, const TVgWFPrimitive *primitive) : w_(w), primitive_(primitive) {}
    ~PipeList();
    PipeList(const PipeList &) = delete;
    PipeList &operator=(const PipeList &) = delete;

    /* Transforms the vertices and clips them when they cross the volume;
     * false when nothing is left to draw (all outside one plane, clipped
     * away, or the clip lists could not be had). Clipped points come
     * divided by w. */
    bool Build(const void *vertices, uint32_t numVertices, uint32_t stride, ClipForm form);
    /* Divides by w and snaps to the 1/64 grid. */
    void Divide() { ZiPipeline_DivideByW(points_, (int32_t)count_, sizeof(TVgRationalPoint4D)); }
    /* Whether a point may be drawn: finite, and rounded onto a pixel inside
     * the clip bounds. */
    bool Inside(uint32_t i) const;
    /* Keeps every point that is not Inside from being drawn: an unclipped
     * primitive is dropped whole, a clipped one loses the point and the
     * lines into and out of it. */
    void Screen();

    uint32_t Count() const { return count_; }
    bool Clipped() const { return clipped_; }
    const TVgRationalPoint4D *Point(uint32_t i) const { return &points_[i]; }
    /* Whether the line from the point to the next one (the closing line for
     * the last point of a closed list) is drawn. */
    bool DrawsLine(uint32_t i) const { return !clipped_ || (flags_[i] & ZcClipFlag_LineContinues) != 0; }
    /* Whether the point itself is drawn. */
    bool DrawsPoint(uint32_t i) const { return !clipped_ || (flags_[i] & (ZcClipFlag_LineContinues | kWasJoined)); }
    /* The submitted segment a point of a segment-clipped list belongs to. */
    uint32_t SegmentOf(uint32_t i) const { return segments_ ? segments_[i] : i; }

private:
    static constexpr uint32_t kWasJoined = 0x20000000u; /* joined before a neighbour was screened out */
    bool Allocate(uint32_t capacity, bool withSegments);
    void ClipSegments(uint32_t numVertices);
    TVgWireFramePrivate *w_;
    const TVgWFPrimitive *primitive_;
    ClipForm form_ = ClipForm::Open;
    TVgRationalPoint4D *points_ = nullptr;
    uint32_t *flags_ = nullptr;
    uint32_t count_ = 0;
    bool clipped_ = false;
    TVgRationalPoint4D *clipPoints_ = nullptr;
    uint32_t *clipFlags_ = nullptr;
    uint32_t *segments_ = nullptr;
};

/* The colour a pipe draws in without per-segment colours. */
inline const TVgColorRGB *PrimitiveColor(const TVgWireFramePrivate *w, const TVgWFPrimitive *primitive) {
    return (primitive->flags & ZcWFPrimitiveHasColor) ? primitive->color : &w->diffuseColor;
}

}  // namespace wf

#endif
