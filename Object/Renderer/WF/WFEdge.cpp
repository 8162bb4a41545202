/*
 * The edge procedures that trimeshes and polyhedra are drawn with: every
 * vertex taken once to homogeneous device coordinates with its clip code,
 * each edge clipped in homogeneous coordinates (Liang-Barsky) when it
 * crosses the volume, divided, checked against the region and handed to the
 * line or point slot.
 */
#include "Object/Renderer/WF/WireFrame.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

namespace {

/* The code of one device point; the upper bound of an axis is tested
 * first, and a coordinate on its bound is inside. A NaN is outside. */
int16_t iClipCode(const TVgRationalPoint4D &p, const float *c) {
    int16_t code = 0;
    if (!(p.x <= c[1] * p.w))
        code |= ZcClipCode_XMax;
    else if (p.x < c[0] * p.w)
        code |= ZcClipCode_XMin;
    if (!(p.y <= c[3] * p.w))
        code |= ZcClipCode_YMax;
    else if (p.y < c[2] * p.w)
        code |= ZcClipCode_YMin;
    if (!(p.z <= c[5] * p.w))
        code |= ZcClipCode_ZMax;
    else if (p.z < c[4] * p.w)
        code |= ZcClipCode_ZMin;
    return code;
}

/* The device point of a vertex divided by its w; false, with the ends
 * reported, when it cannot be drawn. */
bool iCheckEnd(const TVgRationalPoint4D &p, const float *c, const char *file, const char *xLow, const char *yLow,
               const char *xHigh, const char *yHigh) {
    bool ok = true;
    if (!(p.x > -0.5f)) ok = false, ZiAssertion_Report(file, __LINE__, xLow);
    if (!(p.y > -0.5f)) ok = false, ZiAssertion_Report(file, __LINE__, yLow);
    if (!(p.x < c[1] + 0.5f)) ok = false, ZiAssertion_Report(file, __LINE__, xHigh);
    if (!(p.y < c[3] + 0.5f)) ok = false, ZiAssertion_Report(file, __LINE__, yHigh);
    return ok;
}

void iDivide(TVgRationalPoint4D *p) {
    const float r = 1.0f / p->w;
    p->x *= r;
    p->y *= r;
    p->z *= r;
    p->w = 1.0f;
}

}  // namespace

extern "C" {

uint32_t ZiWFEdge_ComputeBoundaryCodes(const TVgRationalPoint4D *p, const float *c, double b[6]) {
    const double x = p->x, y = p->y, z = p->z, w = p->w;
    b[0] = x - c[0] * w;
    b[1] = c[1] * w - x;
    b[2] = y - c[2] * w;
    b[3] = c[3] * w - y;
    b[4] = z - c[4] * w;
    b[5] = c[5] * w - z;
    uint32_t code = 0;
    for (int i = 0; i < 6; ++i)
        if (b[i] < 0.0) code |= 1u << i;
    return code;
}

/* A segment that only touches the volume is rejected; an end inside is
 * never moved. */
uint32_t ZiWFEdge_Clip(TVgRationalPoint4D *p0, TVgRationalPoint4D *p1, const float *clipPlanes) {
    double b0[6], b1[6];
    if (ZiWFEdge_ComputeBoundaryCodes(p0, clipPlanes, b0) & ZiWFEdge_ComputeBoundaryCodes(p1, clipPlanes, b1)) return 1;
    double tIn = 0.0, tOut = 1.0;
    for (int i = 5; i >= 0; --i) {
        if (b0[i] >= 0.0 && b1[i] >= 0.0) continue;
        const double t = b0[i] / (b0[i] - b1[i]);
        if (b0[i] < 0.0) {
            if (t > tIn) tIn = t;
        } else if (t < tOut) {
            tOut = t;
        }
    }
    if (tOut <= tIn) return 1;
    const double a[4] = {p0->x, p0->y, p0->z, p0->w};
    const double d[4] = {(double)p1->x - a[0], (double)p1->y - a[1], (double)p1->z - a[2], (double)p1->w - a[3]};
    auto at = [&](double t) {
        return TVgRationalPoint4D{(float)(a[0] + t * d[0]), (float)(a[1] + t * d[1]), (float)(a[2] + t * d[2]),
                                  (float)(a[3] + t * d[3])};
    };
    if (tOut != 1.0) *p1 = at(tOut);
    if (tIn != 0.0) *p0 = at(tIn);
    return 2;
}

/* An end that is not finite or lies beyond the half-pixel bounds is
 * reported and not drawn: the line form loses the edge, the point form the
 * end. */
void ZiWFEdge_Draw(const TVgWFRenderInfo *ri, const TVgWireFrameDCVertex *dcVertex0,
                   const TVgWireFrameDCVertex *dcVertex1, const TVgColorRGB *color, TVgWFEdgeForm form,
                   const char *file) {
    TVgRationalPoint4D p0 = dcVertex0->device, p1 = dcVertex1->device;
    const bool clipped = (dcVertex0->clipCode | dcVertex1->clipCode) != 0;
    if (!clipped) {
        if (p0.w == 0.0f) ZiAssertion_Report(file, __LINE__, "dcVertex0->device.w != 0.0");
        if (p1.w == 0.0f) ZiAssertion_Report(file, __LINE__, "dcVertex1->device.w != 0.0");
    } else {
        if (ZiWFEdge_Clip(&p0, &p1, ri->clipPlanesInDC) != 2) return;
        if (p0.w == 0.0f) ZiAssertion_Report(file, __LINE__, "p0.w != 0.0");
        if (p1.w == 0.0f) ZiAssertion_Report(file, __LINE__, "p1.w != 0.0");
    }
    iDivide(&p0);
    iDivide(&p1);
    const float *c = ri->clipPlanesInDC;
    const bool ok0 = iCheckEnd(p0, c, file, "p0.x > -0.5", "p0.y > -0.5", "p0.x < renderInfo->clipPlanesInDC[1] + 0.5",
                               "p0.y < renderInfo->clipPlanesInDC[3] + 0.5");
    const bool ok1 = iCheckEnd(p1, c, file, "p1.x > -0.5", "p1.y > -0.5", "p1.x < renderInfo->clipPlanesInDC[1] + 0.5",
                               "p1.y < renderInfo->clipPlanesInDC[3] + 0.5");
    if (form == ZcWFEdgeFormLine) {
        if (ok0 && ok1) ri->rasterGroup->line(ri, &p0, &p1, color);
        return;
    }
    /* An end the clip moved onto the volume's boundary is not a vertex. */
    if (ok0 && (!clipped || dcVertex0->clipCode == 0)) ri->rasterGroup->point(ri, &p0, color);
    if (ok1 && (!clipped || dcVertex1->clipCode == 0)) ri->rasterGroup->point(ri, &p1, color);
}

TVgBoolean ZiWFEdge_ReserveDCVertices(TVgWireFramePrivate *w, uint32_t count) {
    if (count <= w->dcVertexCapacity) return kVgTrue;
    const uint64_t bytes = (uint64_t)count * sizeof(TVgWireFrameDCVertex);
    if (bytes > UINT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return kVgFalse;
    }
    TVgWireFrameDCVertex *grown =
        (TVgWireFrameDCVertex *)(w->dcVertices ? ZiMemory_Reallocate(w->dcVertices, (uint32_t)bytes)
                                               : ZiMemory_Allocate((uint32_t)bytes));
    if (grown == NULL) return kVgFalse;
    w->dcVertices = grown;
    w->dcVertexCapacity = count;
    return kVgTrue;
}

uint32_t ZiWFEdge_TransformPoints(const TVgWFRenderInfo *ri, const TVgPoint3D *points, uint32_t count, uint32_t stride,
                                  TVgWireFrameDCVertex *out, TVgBoolean computeClipCodes) {
    const float(&m)[4][4] = ri->localToDevice.value;
    uint32_t orCodes = 0, andCodes = ZcClipCode_All;
    for (uint32_t i = 0; i < count; ++i) {
        const TVgPoint3D &p = *(const TVgPoint3D *)((const uint8_t *)points + (size_t)i * stride);
        TVgRationalPoint4D &d = out[i].device;
        d.x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
        d.y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
        d.z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
        d.w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
        if (!computeClipCodes) continue;
        out[i].clipCode = iClipCode(d, ri->clipPlanesInDC);
        orCodes |= (uint32_t)out[i].clipCode;
        andCodes &= (uint32_t)out[i].clipCode;
    }
    if (!computeClipCodes || orCodes == 0) return 0;
    return andCodes != 0 ? 1 : 2;
}

}  // extern "C"
