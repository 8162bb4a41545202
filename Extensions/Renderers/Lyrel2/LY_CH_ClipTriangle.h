/*
 * The recursive triangle clipper, written once for every clipper of the
 * renderer: against the frustum with omni vertices, against the u/v limits
 * of a clamped texture, and with the trimesh's vertices by index. A clipper
 * type says where the flags of a vertex are, what to do with a triangle
 * inside and one beyond a common plane, and how a new vertex on a plane is
 * made; this template chooses the plane and cuts by the case table.
 *
 * A clipper C has: a Vertex handle type and a Slot (storage of a new
 * vertex on the stack, for clippers that keep new vertices there);
 * kFirstPlane (the highest plane bit, planes tried downward); kDropped,
 * the bit of a vertex that no cut can be made from (or 0); kCaseTexts,
 * the three checks of the case table as its reports name them
 * (LYcClipCase_PlaneTexts or LYcClipCase_LineTexts); Flags(v, clip, equal);
 * Inside(v0, v1, v2) and Outside(v0, v1, v2) answering 1 or 0;
 * NewVertex(plane, in, out, slot, &vertex) answering 1 or 0.
 */
#ifndef LY_CH_CLIP_TRIANGLE_H
#define LY_CH_CLIP_TRIANGLE_H

#include "LY_Memory.h"

/* The checks of the case table: V1 is not on the plane when V0 is, and V2
 * lies inside or outside as the row has it. */
inline constexpr const char *LYcClipCase_PlaneTexts[3] = {
    "clipPlane & ~equalFlags1", "clipPlane & (~clipFlags2 & ~equalFlags2)", "clipPlane & (clipFlags2 & ~equalFlags2)"};
inline constexpr const char *LYcClipCase_LineTexts[3] = {
    "clipLine & ~equalFlags1", "clipLine & (~clipFlags2 & ~equalFlags2)", "clipLine & (clipFlags2 & ~equalFlags2)"};

template <typename C>
int LYiClip_Triangle(C &clipper, typename C::Vertex v0, typename C::Vertex v1, typename C::Vertex v2) {
    typedef typename C::Vertex V;
    uint8_t c0, e0, c1, e1, c2, e2;
    clipper.Flags(v0, &c0, &e0);
    clipper.Flags(v1, &c1, &e1);
    clipper.Flags(v2, &c2, &e2);
    const uint8_t outside = (uint8_t)((c0 & ~e0) | (c1 & ~e1) | (c2 & ~e2));
    if (outside == 0) return clipper.Inside(v0, v1, v2);
    if (outside & C::kDropped) return 1;
    if ((c0 | e0) & (c1 | e1) & (c2 | e2)) return clipper.Outside(v0, v1, v2);
    uint8_t p = 0;
    for (uint8_t plane = C::kFirstPlane; plane; plane = (uint8_t)(plane >> 1)) {
        if (outside & plane) {
            p = plane;
            break;
        }
    }
    if (p == 0) {
        LYmAssertText(false, "!\"What am I doing here?!\"");
        return 1;
    }
    /* 0 in, 1 on, 2 out, with respect to p */
    auto kind = [p](uint8_t clip, uint8_t equal) { return (clip & p) && !(equal & p) ? 2 : (equal & p) ? 1 : 0; };
    enum { I = 0, N = 1, O = 2 };
    const int k0 = kind(c0, e0), k1 = kind(c1, e1), k2 = kind(c2, e2);
    typename C::Slot slotP, slotQ;
    V P{}, Q{};
    auto edge = [&](V in, V out, typename C::Slot &slot, V *made) { return clipper.NewVertex(p, in, out, slot, made); };
    auto clip = [&](V a, V b, V c) { return LYiClip_Triangle(clipper, a, b, c); };
    /* The rows are told apart by V0 and V1 where those fix V2; the checks
     * confirm V2 there, and after a report the row is carried out as it is. */
    auto expectIn = [&] { LYmAssertText(p & (~c2 & ~e2), C::kCaseTexts[1]); };
    auto expectOut = [&] { LYmAssertText(p & (c2 & ~e2), C::kCaseTexts[2]); };
    if (k0 == N) {
        LYmAssertText(p & ~e1, C::kCaseTexts[0]);
        if (k1 == O) { /* on out in */
            expectIn();
            return edge(v2, v1, slotP, &P) && clip(v2, v0, P) && clip(v1, v0, P);
        }
        /* on in out */
        expectOut();
        return edge(v1, v2, slotP, &P) && clip(v1, v0, P) && clip(v2, v0, P);
    }
    if (k0 == I) {
        if (k1 == N) { /* in on out */
            expectOut();
            return edge(v0, v2, slotP, &P) && clip(v0, v1, P) && clip(v2, v1, P);
        }
        if (k1 == I) { /* in in out */
            expectOut();
            return edge(v0, v2, slotP, &P) && edge(v1, v2, slotQ, &Q) && clip(v1, P, Q) && clip(v2, P, Q) &&
                   clip(v0, v1, P);
        }
        if (k2 == N) /* in out on */
            return edge(v0, v1, slotP, &P) && clip(v0, v2, P) && clip(v1, v2, P);
        if (k2 == O) /* in out out */
            return edge(v0, v1, slotP, &P) && edge(v0, v2, slotQ, &Q) && clip(v0, P, Q) && clip(v2, P, Q) &&
                   clip(v1, v2, P);
        /* in out in */
        return edge(v0, v1, slotP, &P) && edge(v2, v1, slotQ, &Q) && clip(v2, P, Q) && clip(v1, P, Q) &&
               clip(v0, v2, P);
    }
    if (k1 == N) { /* out on in */
        expectIn();
        return edge(v2, v0, slotP, &P) && clip(v2, v1, P) && clip(v0, v1, P);
    }
    if (k1 == O) { /* out out in */
        expectIn();
        return edge(v2, v0, slotP, &P) && edge(v2, v1, slotQ, &Q) && clip(v2, P, Q) && clip(v1, P, Q) &&
               clip(v0, v1, P);
    }
    if (k2 == N) /* out in on */
        return edge(v1, v0, slotP, &P) && clip(v1, v2, P) && clip(v0, v2, P);
    if (k2 == O) /* out in out */
        return edge(v1, v0, slotP, &P) && edge(v1, v2, slotQ, &Q) && clip(v1, P, Q) && clip(v2, P, Q) &&
               clip(v0, v2, P);
    /* out in in */
    return edge(v1, v0, slotP, &P) && edge(v2, v0, slotQ, &Q) && clip(v2, P, Q) && clip(v0, P, Q) && clip(v1, v2, P);
}

#endif
