/*
 * Polylines in a patch's (u, v) plane, as the patch tessellator works them:
 * a doubly linked list of segments, each a run of points that live in a
 * pool of blocks released all at once at the end of a tessellation. With
 * iterators, splitting, joining, closing into rings, the reconnection of
 * two loops, reversed copies, copies that share their points, and a
 * builder that gathers points 32 at a time. Nothing here posts; every
 * operation that allocates answers failure (false or NULL) when memory
 * runs out.
 */
#ifndef ZI_TRIM_POLYLINE_H
#define ZI_TRIM_POLYLINE_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A point of a trim polyline, a region or a column: its parameters and the
 * indices of its evaluated position and normal in the tessellation's store
 * (-1 until evaluated); the third index is spare. */
typedef struct TVgTrimPoint {
    float u, v;
    int32_t positionIndex, normalIndex, spareIndex;
} TVgTrimPoint;

typedef struct TVgTrimPolylineSegment {
    TVgTrimPoint *points; /* into a pool block, possibly shared with other segments */
    int32_t count; /* at least 1 */
    struct TVgTrimPolylineSegment *next, *previous;
} TVgTrimPolylineSegment;

/* Open: first->previous and last->next are NULL. A ring: last->next is
 * first and first->previous is last. Empty: both NULL. */
typedef struct TVgTrimPolyline {
    TVgTrimPolylineSegment *first, *last;
} TVgTrimPolyline;

typedef struct TVgTrimPolylineIterator {
    TVgTrimPolyline *polyline;
    TVgTrimPolylineSegment *segment;
    int32_t index;
} TVgTrimPolylineIterator;

typedef struct TVgTrimPointBlock TVgTrimPointBlock;
/* The blocks of one tessellation, freed together. */
typedef struct TVgTrimPointPool {
    TVgTrimPointBlock *head;
} TVgTrimPointPool;

/* A points of a new pool block, uninitialised; NULL on failure. */
TVgTrimPoint *ZiTrimPointPool_Allocate(int32_t count, TVgTrimPointPool *pool);
void ZiTrimPointPool_Dispose(TVgTrimPointPool *pool);

/* One segment of count uninitialised points (count < 1: an empty
 * polyline). */
TVgTrimPolyline *ZiTrimPolyline_New(int32_t count, TVgTrimPointPool *pool);
/* NULL when count < 1 or on failure. */
TVgTrimPolylineSegment *ZiTrimPolyline_NewSegment(int32_t count, TVgTrimPointPool *pool);
/* Frees the segments and the header (a ring is opened first); the points
 * stay in the pool. NULL is ignored. */
void ZiTrimPolyline_Dispose(TVgTrimPolyline *polyline);
/* Points over the segments, once round a ring. */
uint32_t ZiTrimPolyline_CountPoints(const TVgTrimPolyline *polyline);

TVgTrimPolylineIterator ZiTrimPolyline_Begin(TVgTrimPolyline *polyline);
TVgTrimPolylineIterator ZiTrimPolyline_End(TVgTrimPolyline *polyline);
/* Past the end of an open polyline Next stays at the last point, before
 * its start Previous stays at the first. */
TVgTrimPolylineIterator ZiTrimPolylineIterator_Next(TVgTrimPolylineIterator iterator);
TVgTrimPolylineIterator ZiTrimPolylineIterator_Previous(TVgTrimPolylineIterator iterator);
TVgTrimPoint *ZiTrimPolylineIterator_Point(TVgTrimPolylineIterator iterator);
/* Writes (u, v) and indices -1 at the iterator. */
void ZiTrimPolylineIterator_SetPoint(TVgTrimPolylineIterator iterator, float u, float v);
TVgTrimPolylineIterator ZiTrimPolylineIterator_PutPoint(TVgTrimPolylineIterator iterator, float u, float v);
TVgTrimPolylineIterator ZiTrimPolylineIterator_GetPoint(TVgTrimPolylineIterator iterator, float *u, float *v);

/* Splits the segment after its point index, sharing the points; *tail is
 * the segment that now follows (the existing next when index is its last
 * point). False when the new segment cannot be made. */
TVgBoolean ZiTrimPolyline_SplitSegment(TVgTrimPolylineSegment *segment, int32_t index,
                                       TVgTrimPolylineSegment **tail);
/* The iterator's polyline is cut after its point: *first is that polyline,
 * *second a new one with the rest, or NULL when nothing follows. */
TVgBoolean ZiTrimPolyline_Split(TVgTrimPolylineIterator iterator, TVgTrimPolyline **first, TVgTrimPolyline **second,
                                TVgTrimPointPool *pool);
/* The same at a new point (u, v) on the leg after the iterator's point,
 * which ends the first part and starts the second, once in each and never
 * beside an equal point. */
TVgBoolean ZiTrimPolyline_SplitAtPoint(TVgTrimPolylineIterator iterator, float u, float v, TVgTrimPolyline **first,
                                       TVgTrimPolyline **second, TVgTrimPointPool *pool);
/* Appends (u, v) unless it equals the first point; makes the polyline when
 * *polyline is NULL. */
TVgBoolean ZiTrimPolyline_AppendPoint(float u, float v, TVgTrimPolyline **polyline, TVgTrimPointPool *pool);
/* Links source after *destination (or makes it the destination), merging
 * an equal joint point; joining a polyline to itself makes a ring. The
 * source's header is consumed unless it is the destination. */
void ZiTrimPolyline_Join(TVgTrimPolyline **destination, TVgTrimPolyline *source);
/* Makes a ring, dropping a first point that equals the last one (its
 * indices kept on the last). */
void ZiTrimPolyline_Close(TVgTrimPolyline *polyline);
/* A at P and B at T0 on rings: afterwards P is followed by X and then the
 * point after T0, and T0 by Y, a new point at P and then the point after
 * P. One ring becomes two (B gets a new header), two become one (B shares
 * A's). X and Y are consumed; either may be NULL. */
TVgBoolean ZiTrimPolyline_SpliceLoops(TVgTrimPolylineIterator *A, TVgTrimPolylineIterator *B, TVgTrimPolyline *X,
                                      TVgTrimPolyline *Y, TVgTrimPointPool *pool);

/* The builder: points gathered in a buffer of 32 that becomes one segment
 * each time it fills. One build at a time. */
TVgBoolean ZiTrimPolyline_BeginBuffered(TVgTrimPointPool *pool);
TVgBoolean ZiTrimPolyline_BufferPoint(float u, float v, TVgTrimPointPool *pool);
TVgBoolean ZiTrimPolyline_BufferPointWithIndices(float u, float v, int32_t index0, int32_t index1, int32_t index2,
                                                 TVgTrimPointPool *pool);
/* The built polyline, or NULL when its last segment cannot be made (the
 * build is released). */
TVgTrimPolyline *ZiTrimPolyline_EndBuffered(TVgTrimPointPool *pool);
/* Gives up a build that was begun, releasing what it made. */
void ZiTrimPolyline_AbandonBuffered(void);

/* A new open polyline of the points in reverse order; the source's last
 * point keeps its three indices, every other point index k only when keep
 * k is true. The source is unchanged. */
TVgTrimPolyline *ZiTrimPolyline_Reverse(TVgTrimPolyline *polyline, TVgBoolean keep0, TVgBoolean keep1,
                                        TVgBoolean keep2, TVgTrimPointPool *pool);
/* A new polyline whose segments refer to the same points as the open
 * source's, so a change of a point through either is seen by both. */
TVgTrimPolyline *ZiTrimPolyline_Share(const TVgTrimPolyline *polyline);

/* Points are equal when u and v compare equal. */
TVgBoolean ZiTrimPoint_Equal(const TVgTrimPoint *a, const TVgTrimPoint *b);

#ifdef __cplusplus
}
#endif

#endif
