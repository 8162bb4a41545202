/*
 * Trim polylines against a model of std::list of points: random runs of
 * appends, splits, splits at a point, joins, closes, reversals, shared
 * copies and splices of loops, each compared point by point (parameters
 * and indices) with what the same operation does to the lists; the
 * builder's segments; the ends of iterators; and failed allocations that
 * leave the polylines as they were.
 */
#include "Object/Shape/Geometry/Nurbs/TrimPolyline.h"

#include "LibraryTest.h"

#include <list>
#include <random>
#include <vector>

namespace {

// The model's counterpart of TVgTrimPoint: i0, i1 and i2 stand for positionIndex, normalIndex and
// spareIndex, and -1 marks an index that is not set. Equality is exact on the floats, which works
// because the tests use values a float holds exactly and the operations copy them without
// calculating.
struct Pt {
    float u, v;
    int32_t i0, i1, i2;
    bool operator==(const Pt &o) const { return u == o.u && v == o.v && i0 == o.i0 && i1 == o.i1 && i2 == o.i2; }
};
using Model = std::list<Pt>;

// Whether two points merge is decided by the parameters alone. The indices may differ, and Keep
// then settles which of them survive.
bool SameUV(const Pt &a, const Pt &b) { return a.u == b.u && a.v == b.v; }
Pt Of(const TVgTrimPoint &p) { return {p.u, p.v, p.positionIndex, p.normalIndex, p.spareIndex}; }
Pt Fresh(float u, float v) { return {u, v, -1, -1, -1}; }
// Set indices of from overwrite those of to, and unset ones leave to as it was: (-1, 5, 6) kept
// onto (2, -1, 2) gives (2, 5, 6). The direction matters, since swapping the arguments would give
// (2, 5, 2).
void Keep(const Pt &from, Pt *to) {
    if (from.i0 >= 0) to->i0 = from.i0;
    if (from.i1 >= 0) to->i1 = from.i1;
    if (from.i2 >= 0) to->i2 = from.i2;
}

/* The points of an open polyline, checking its links on the way. */
std::vector<Pt> Read(const TVgTrimPolyline *p) {
    // Only for open polylines: the walk ends at a null next, so a ring would never end and must go
    // through ReadRing. A null polyline or one without segments reads as no points. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::vector<Pt> out;
    if (p == nullptr || p->first == nullptr) return out;
    EXPECT_EQ(p->first->previous, nullptr);
    EXPECT_EQ(p->last->next, nullptr);
    for (const TVgTrimPolylineSegment *s = p->first; s; s = s->next) {
        EXPECT_GE(s->count, 1);
        if (s->next) {
            EXPECT_EQ(s->next->previous, s);
        } else {
            EXPECT_EQ(s, p->last);
        }
        for (int32_t k = 0; k < s->count; ++k) out.push_back(Of(s->points[k]));
    }
    return out;
}
/* n points of a ring from the iterator on. */
std::vector<Pt> ReadRing(TVgTrimPolylineIterator it, size_t n) {
    // Nothing here detects the end of the ring, so n decides how far to go. Callers ask for one
    // point more than the ring should hold, so that the step from the last point back to the first
    // is compared too.
    std::vector<Pt> out;
    for (size_t k = 0; k < n; ++k, it = ZiTrimPolylineIterator_Next(it)) out.push_back(Of(*ZiTrimPolylineIterator_Point(it)));
    return out;
}
std::vector<Pt> V(const Model &m) { return std::vector<Pt>(m.begin(), m.end()); }

// Steps index points on from the first one. Callers keep index below the number of points, because
// on an open polyline further steps would stay at the last point and on a ring they would go round
// again.
TVgTrimPolylineIterator At(TVgTrimPolyline *p, size_t index) {
    TVgTrimPolylineIterator it = ZiTrimPolyline_Begin(p);
    while (index--) it = ZiTrimPolylineIterator_Next(it);
    return it;
}

// Holds the point pool and the random generator that the tests share with the helpers. GoogleTest
// builds a new fixture for each test, so every test starts with an empty pool and the same seed.
class TrimPolylineTest : public LibraryTest {
protected:
    void TearDown() override {
        ZiTrimPolyline_AbandonBuffered();
        ZiTrimPointPool_Dispose(&pool);
        LibraryTest::TearDown();
    }
    /* A polyline of the model's points, built a random number of points at
     * a time so segments come in every size. */
    TVgTrimPolyline *Make(const Model &m) {
        // Asking for 0 points gives a header without segments, whose last is null. The first piece
        // therefore becomes the start of the chain and later ones are linked behind it.
        TVgTrimPolyline *p = ZiTrimPolyline_New(0, &pool);
        for (auto it = m.begin(); it != m.end();) {
            // Takes 1 to 4 points, but no more than are left: 9 points may come out as segments of
            // 4, 3 and 2. Without the limit the inner loop would run past the end of the model.
            const int32_t n = std::min<int32_t>(1 + (int32_t)(rng() % 4), (int32_t)std::distance(it, m.end()));
            TVgTrimPolyline *piece = ZiTrimPolyline_New(n, &pool);
            for (int32_t k = 0; k < n; ++k, ++it)
                piece->first->points[k] = TVgTrimPoint{it->u, it->v, it->i0, it->i1, it->i2};
            /* Joining would merge equal neighbours: link by hand. */
            if (p->last) {
                p->last->next = piece->first;
                piece->first->previous = p->last;
            } else {
                p->first = piece->first;
            }
            p->last = piece->last;
            // Frees the piece's header alone. Its segment is now part of p, so disposing of the
            // whole piece would take the points away from p.
            ZiMemory_Free(piece);
        }
        return p;
    }
    // Coordinates are whole numbers from 0 to 3, which leaves only 16 different points, so equal
    // neighbours and equal ends come up often and the merging paths get exercised. Without indices
    // the point looks like one made from u and v alone, with all three at -1.
    Pt RandomPoint(bool indices = true) {
        std::uniform_int_distribution<int> coordinate(0, 3), index(-1, 9);
        return {(float)coordinate(rng), (float)coordinate(rng), indices ? index(rng) : -1, indices ? index(rng) : -1,
                indices ? index(rng) : -1};
    }
    // Both limits are included: for 1 and 9, rng() % 9 gives 0 to 8 and the size is 1 to 9.
    // Callers pass at least 1, because they later take a random position modulo the size.
    Model RandomModel(size_t lo, size_t hi) {
        Model m;
        for (size_t n = lo + rng() % (hi - lo + 1); n > 0; --n) m.push_back(RandomPoint());
        return m;
    }
    TVgTrimPointPool pool = {nullptr};
    // A fixed seed, so a failing run number comes up again when the same build is run again.
    std::mt19937 rng{29};
};

TEST_F(TrimPolylineTest, TheBuilderMakesSegmentsOf32Points) {
    ASSERT_EQ(ZiTrimPolyline_BeginBuffered(&pool), kVgTrue);
    for (int i = 0; i < 70; ++i) ASSERT_EQ(ZiTrimPolyline_BufferPointWithIndices((float)i, 0, i, -1, 2, &pool), kVgTrue);
    TVgTrimPolyline *p = ZiTrimPolyline_EndBuffered(&pool);
    ASSERT_NE(p, nullptr);
    std::vector<int32_t> counts;
    for (TVgTrimPolylineSegment *s = p->first; s; s = s->next) counts.push_back(s->count);
    // 70 points fill two segments of 32, and the remaining 6 go into a last segment that is cut to
    // its real length.
    EXPECT_EQ(counts, (std::vector<int32_t>{32, 32, 6}));
    const std::vector<Pt> points = Read(p);
    ASSERT_EQ(points.size(), 70u);
    for (int i = 0; i < 70; ++i) EXPECT_EQ(points[i], (Pt{(float)i, 0, i, -1, 2}));
    EXPECT_EQ(ZiTrimPolyline_CountPoints(p), 70u);
    ZiTrimPolyline_Dispose(p);
    /* Nothing buffered: a polyline without segments. */
    ASSERT_EQ(ZiTrimPolyline_BeginBuffered(&pool), kVgTrue);
    p = ZiTrimPolyline_EndBuffered(&pool);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->first, nullptr);
    EXPECT_EQ(ZiTrimPolyline_CountPoints(p), 0u);
    ZiTrimPolyline_Dispose(p);
}

TEST_F(TrimPolylineTest, IteratorsStopAtTheEndsOfAnOpenPolylineAndGoRoundARing) {
    TVgTrimPolyline *p = nullptr;
    // p starts out null and the first append creates the polyline through the pointer to it.
    for (float u : {0.0f, 1.0f, 2.0f, 3.0f}) ASSERT_EQ(ZiTrimPolyline_AppendPoint(u, 0, &p, &pool), kVgTrue);
    ASSERT_EQ(ZiTrimPolyline_AppendPoint(0, 0, &p, &pool), kVgTrue) << "equal to the first point: not added";
    int segments = 0;
    for (TVgTrimPolylineSegment *s = p->first; s; s = s->next) segments += s->count == 1;
    EXPECT_EQ(segments, 4) << "one segment per appended point";
    TVgTrimPolylineIterator end = ZiTrimPolyline_End(p);
    // On an open polyline, Next at the last point and Previous at the first stay where they are,
    // so a loop over the points has to stop by count or by comparing positions, not by waiting for
    // an invalid iterator.
    EXPECT_EQ(ZiTrimPolylineIterator_Point(ZiTrimPolylineIterator_Next(end))->u, 3.0f);
    TVgTrimPolylineIterator begin = ZiTrimPolylineIterator_Previous(ZiTrimPolyline_Begin(p));
    EXPECT_EQ(begin.index, 0);
    EXPECT_EQ(begin.segment, p->first);
    float u = -1, v = -1;
    // GetPoint reads the point under the iterator and returns the iterator one further on.
    // PutPoint does the same for writing, so 7, 8 lands on the second point and the iterator ends
    // on the third, whose u is 2.
    TVgTrimPolylineIterator it = ZiTrimPolylineIterator_GetPoint(ZiTrimPolyline_Begin(p), &u, &v);
    EXPECT_EQ(u, 0.0f);
    it = ZiTrimPolylineIterator_PutPoint(it, 7, 8);
    EXPECT_EQ(Read(p)[1], Fresh(7, 8));
    EXPECT_EQ(ZiTrimPolylineIterator_Point(it)->u, 2.0f);
    ZiTrimPolyline_Close(p);
    EXPECT_EQ(ZiTrimPolylineIterator_Point(ZiTrimPolylineIterator_Next(ZiTrimPolyline_End(p)))->u, 0.0f)
        << "on a ring the last point is followed by the first";
    EXPECT_EQ(ZiTrimPolyline_CountPoints(p), 4u);
    ZiTrimPolyline_Dispose(p);
    /* An empty polyline has only its header to free. */
    ZiTrimPolyline_Dispose(ZiTrimPolyline_New(0, &pool));
    ZiTrimPolyline_Dispose(nullptr);
}

// lines[k] and models[k] describe the same polyline throughout, so each operation adds to or
// erases from both vectors at the same place. Each step changes one polyline at random, and then
// all of them are compared.
TEST_F(TrimPolylineTest, RandomRunsAgreeWithAListModel) {
    const int runs = 300;
    for (int run = 0; run < runs; ++run) {
        std::vector<TVgTrimPolyline *> lines;
        std::vector<Model> models;
        for (int k = 0; k < 3; ++k) {
            models.push_back(RandomModel(1, 9));
            lines.push_back(Make(models.back()));
        }
        for (int step = 0; step < 12; ++step) {
            const size_t which = rng() % lines.size();
            // p and m refer into the vectors, so they are no longer valid once a branch has pushed
            // to or erased from them. The branches do that last, or go through lines[which] and
            // models[which] instead.
            TVgTrimPolyline *&p = lines[which];
            Model &m = models[which];
            // When a split meets a single point, or a join has no second polyline, the step falls
            // through to the last branch and appends a point instead.
            const int op = (int)(rng() % 6);
            const size_t at = rng() % m.size();
            if (op == 0 && m.size() > 1) {
                /* Split after the point at. */
                TVgTrimPolyline *first = nullptr, *second = nullptr;
                // The point at stays in the first part: splitting 5 points at index 1 leaves 2 in
                // the polyline itself and puts 3 in a new one. After the last point nothing is
                // left over, and second is null.
                ASSERT_EQ(ZiTrimPolyline_Split(At(p, at), &first, &second, &pool), kVgTrue);
                Model rest;
                rest.splice(rest.begin(), m, std::next(m.begin(), (long)at + 1), m.end());
                EXPECT_EQ(first, p);
                if (rest.empty()) {
                    EXPECT_EQ(second, nullptr);
                } else {
                    lines.push_back(second);
                    models.push_back(rest);
                }
            } else if (op == 1) {
                /* Split at a new point after the point at: equal to it, to
                 * the next point, or anywhere. */
                Pt x = RandomPoint(false);
                const auto here = std::next(m.begin(), (long)at);
                if (rng() % 3 == 0) x = Fresh(here->u, here->v);
                if (rng() % 3 == 0 && std::next(here) != m.end()) x = Fresh(std::next(here)->u, std::next(here)->v);
                TVgTrimPolyline *first = nullptr, *second = nullptr;
                ASSERT_EQ(ZiTrimPolyline_SplitAtPoint(At(p, at), x.u, x.v, &first, &second, &pool), kVgTrue);
                Model rest;
                rest.splice(rest.begin(), m, std::next(here), m.end());
                // x ends the first part and starts the second, unless a point with its parameters
                // is already there. Splitting [a, b] after a gives [a, x] and [x, b]; with x equal
                // to a it gives [a] and [x, b]. If no points follow, x goes on the first part only
                // and there is no second.
                if (!SameUV(m.back(), x)) m.push_back(x);
                if (rest.empty()) {
                    EXPECT_EQ(second, nullptr);
                } else {
                    if (!SameUV(rest.front(), x)) rest.push_front(x);
                    lines.push_back(second);
                    models.push_back(rest);
                }
            } else if (op == 2 && lines.size() > 1) {
                /* Join another polyline after this one. */
                size_t other = rng() % lines.size();
                if (other == which) other = (other + 1) % lines.size();
                Model src = models[other];
                // The join takes over the other polyline, which is why its entry is erased below
                // without being disposed of. The model works on a copy of that list, since the
                // merge may drop its first point.
                ZiTrimPolyline_Join(&lines[which], lines[other]);
                if (SameUV(models[which].back(), src.front())) {
                    Keep(src.front(), &models[which].back());
                    src.pop_front();
                }
                models[which].splice(models[which].end(), src);
                lines.erase(lines.begin() + (long)other);
                models.erase(models.begin() + (long)other);
                if (other < which) {
                    /* which moved down by one; nothing else to do. */
                }
            } else if (op == 3) {
                /* A reversed copy, keeping each index by a flag. */
                const bool k0 = rng() % 2, k1 = rng() % 2, k2 = rng() % 2;
                TVgTrimPolyline *r = ZiTrimPolyline_Reverse(p, k0, k1, k2, &pool);
                ASSERT_NE(r, nullptr);
                Model rm(m.rbegin(), m.rend());
                // Starts at the second point because the first point of the reversed copy keeps
                // all its indices whatever the flags say. Reversing [p, q, r] without k0 clears i0
                // on q and p, but not on r.
                for (auto it = std::next(rm.begin()); it != rm.end(); ++it) {
                    if (!k0) it->i0 = -1;
                    if (!k1) it->i1 = -1;
                    if (!k2) it->i2 = -1;
                }
                lines.push_back(r);
                models.push_back(rm);
            } else if (op == 4) {
                /* A shared copy sees what is written through the source. */
                TVgTrimPolyline *s = ZiTrimPolyline_Share(p);
                ASSERT_NE(s, nullptr);
                EXPECT_EQ(Read(s), V(m));
                TVgTrimPolylineIterator it = At(p, at);
                ZiTrimPolylineIterator_Point(it)->normalIndex = 77;
                std::next(m.begin(), (long)at)->i1 = 77;
                EXPECT_EQ(Read(s), V(m));
                // Disposing of the copy must leave the source usable; the comparison after the
                // step reads it again.
                ZiTrimPolyline_Dispose(s);
            } else {
                /* Append a point. */
                const Pt x = RandomPoint(false);
                ASSERT_EQ(ZiTrimPolyline_AppendPoint(x.u, x.v, &p, &pool), kVgTrue);
                // An append is dropped only when it equals the first point, not the last: adding q
                // to [p, q] gives [p, q, q], while adding p changes nothing.
                if (!SameUV(m.front(), x)) m.push_back(x);
            }
            for (size_t k = 0; k < lines.size(); ++k) {
                // Compares every polyline and not just the one changed, so an operation that
                // spoils the points of another one shows at the step where it happens.
                ASSERT_EQ(Read(lines[k]), V(models[k])) << "run " << run << " step " << step << " op " << op;
                ASSERT_EQ(ZiTrimPolyline_CountPoints(lines[k]), models[k].size());
            }
        }
        /* Close each: a last point equal to the first absorbs it. */
        for (size_t k = 0; k < lines.size(); ++k) {
            Model &m = models[k];
            ZiTrimPolyline_Close(lines[k]);
            // A single point equals itself but must not be merged away, hence the size check.
            // Otherwise the first point goes, after its set indices have been written over those
            // of the last.
            if (m.size() > 1 && SameUV(m.front(), m.back())) {
                Keep(m.front(), &m.back());
                m.pop_front();
            }
            EXPECT_EQ(lines[k]->last->next, lines[k]->first);
            EXPECT_EQ(lines[k]->first->previous, lines[k]->last);
            EXPECT_EQ(ReadRing(ZiTrimPolyline_Begin(lines[k]), m.size() + 1), [&] {
                std::vector<Pt> ring = V(m);
                ring.push_back(m.front());
                return ring;
            }()) << "run " << run;
            ZiTrimPolyline_Dispose(lines[k]);
        }
        // All polylines of the run have been disposed of by now, so the pool can be emptied and
        // used afresh by the next run.
        ZiTrimPointPool_Dispose(&pool);
    }
}

TEST_F(TrimPolylineTest, JoiningAndClosingMergeTheIndicesOfTheJointPoint) {
    /* [p, q] and [q, r] give [p, q, r], q carrying both copies' indices
     * with the source's set ones winning. */
    TVgTrimPolyline *a = Make({{0, 0, 1, 1, 1}, {1, 0, 2, -1, 2}});
    TVgTrimPolyline *b = Make({{1, 0, -1, 5, 6}, {2, 0, 3, 3, 3}});
    ZiTrimPolyline_Join(&a, b);
    // In q the source has no i0, so 2 stays; its 5 fills the unset i1, and its 6 replaces the 2 in
    // i2.
    EXPECT_EQ(Read(a), (std::vector<Pt>{{0, 0, 1, 1, 1}, {1, 0, 2, 5, 6}, {2, 0, 3, 3, 3}}));
    /* [p, q, r, p] closes into the ring (q, r, p). */
    TVgTrimPolyline *c = Make({{0, 0, 4, -1, -1}, {1, 0, -1, -1, -1}, {1, 1, -1, -1, -1}, {0, 0, -1, 8, -1}});
    ZiTrimPolyline_Close(c);
    EXPECT_EQ(ReadRing(ZiTrimPolyline_Begin(c), 3),
              (std::vector<Pt>{{1, 0, -1, -1, -1}, {1, 1, -1, -1, -1}, {0, 0, 4, 8, -1}}));
    /* Joined to itself a polyline is a ring without a merged seam. */
    TVgTrimPolyline *d = Make({{0, 0, -1, -1, -1}, {0, 0, -1, -1, -1}});
    ZiTrimPolyline_Join(&d, d);
    EXPECT_EQ(ZiTrimPolyline_CountPoints(d), 2u);
    EXPECT_EQ(d->last->next, d->first);
    // b is left out because the join made its points part of a.
    for (TVgTrimPolyline *p : {a, c, d}) ZiTrimPolyline_Dispose(p);
}

/* Two loops, or one, reconnected at A and B with cut lines X and Y. */
TEST_F(TrimPolylineTest, SplicingLoopsAgreesWithTheModel) {
    for (int run = 0; run < 400; ++run) {
        const bool sameRing = run % 2 == 0;
        std::vector<Pt> r1 = V(RandomModel(2, 8)), r2 = sameRing ? std::vector<Pt>() : V(RandomModel(2, 8));
        TVgTrimPolyline *p1 = Make(Model(r1.begin(), r1.end()));
        // Joining a polyline to itself closes it without merging equal ends, as
        // ZiTrimPolyline_Close would. The ring therefore has exactly the points of r1, and
        // positions in the vector and in the ring agree.
        ZiTrimPolyline_Join(&p1, p1);
        TVgTrimPolyline *p2 = p1;
        if (!sameRing) {
            p2 = Make(Model(r2.begin(), r2.end()));
            ZiTrimPolyline_Join(&p2, p2);
        }
        const std::vector<Pt> &ringB = sameRing ? r1 : r2;
        const size_t a = rng() % r1.size();
        size_t b = rng() % ringB.size();
        // A and B must be different points when they are on one ring. It has at least two points,
        // so the next one always differs in position.
        if (sameRing && b == a) b = (a + 1) % r1.size();
        // Each cut line is left out about one time in three, and is then passed as null.
        Model x = rng() % 3 ? RandomModel(1, 4) : Model(), y = rng() % 3 ? RandomModel(1, 4) : Model();
        TVgTrimPolylineIterator A = At(p1, a), B = At(p2, b);
        ASSERT_EQ(ZiTrimPolyline_SpliceLoops(&A, &B, x.empty() ? nullptr : Make(x), y.empty() ? nullptr : Make(y),
                                             &pool),
                  kVgTrue);
        /* The model: P, X, then from the point after T0; T0, Y, a new P
         * (unless Y starts there), then from the point after P. */
        const Pt P = r1[a];
        std::vector<Pt> loopA(x.begin(), x.end()), loopB;
        // Collects the points after from up to and including to, wrapping at the end: on 4 points,
        // from 2 to 0 gives 3, 0. With from equal to to it gives the whole ring, starting just
        // after that point, which the case of two rings relies on.
        auto walk = [](const std::vector<Pt> &ring, size_t from, size_t to, std::vector<Pt> *out) {
            for (size_t k = (from + 1) % ring.size();; k = (k + 1) % ring.size()) {
                out->push_back(ring[k]);
                if (k == to) break;
            }
        };
        Model yy = y;
        // The second copy of P is a new point without indices; the original, with its indices,
        // stays at the end of the other stretch.
        if (yy.empty() || !SameUV(yy.front(), P)) yy.push_back(Fresh(P.u, P.v));
        if (sameRing) {
            // For the ring 0, 1, 2, 3 with a = 2, b = 0 and no cut lines, loopA is 1, 2 and loopB
            // is 0, the new copy of 2, then 3. The tail's last point is dropped because it is
            // r1[b], which already leads loopB.
            walk(r1, b, a, &loopA);
            loopB.push_back(r1[b]);
            loopB.insert(loopB.end(), yy.begin(), yy.end());
            std::vector<Pt> tail;
            walk(r1, a, b, &tail);
            tail.pop_back();
            loopB.insert(loopB.end(), tail.begin(), tail.end());
            EXPECT_NE(B.polyline, A.polyline) << "one ring became two";
            EXPECT_EQ(ReadRing(B, loopB.size() + 1), [&] {
                std::vector<Pt> ring = loopB;
                ring.push_back(loopB.front());
                return ring;
            }()) << "run " << run;
        } else {
            // Both rings are walked whole, so rings of 3 and 4 points without cut lines make one
            // of 3 + 1 + 4 = 8, the extra one being the new copy of P.
            walk(r2, b, b, &loopA);
            loopA.insert(loopA.end(), yy.begin(), yy.end());
            walk(r1, a, a, &loopA);
            EXPECT_EQ(B.polyline, A.polyline) << "two rings became one";
        }
        EXPECT_EQ(A.segment, A.polyline->first);
        EXPECT_EQ(A.index, 0);
        EXPECT_EQ(A.polyline->last->next, A.polyline->first);
        EXPECT_EQ(ReadRing(A, loopA.size() + 1), [&] {
            std::vector<Pt> ring = loopA;
            ring.push_back(loopA.front());
            return ring;
        }()) << "run " << run;
        // A is moved to the start of its loop, but B still stands on the point it was given,
        // whichever loop that point ended up in.
        EXPECT_TRUE(SameUV(Of(*ZiTrimPolylineIterator_Point(B)), sameRing ? r1[b] : r2[b]));
        ZiTrimPolyline_Dispose(A.polyline);
        // With two rings to begin with, A and B now name the same polyline, and a second dispose
        // would free it twice.
        if (sameRing) ZiTrimPolyline_Dispose(B.polyline);
        ZiTrimPointPool_Dispose(&pool);
    }
}

TEST_F(TrimPolylineTest, AFailedAllocationLeavesThePolylinesAsTheyWere) {
    const Model m = {{0, 0, 1, 1, 1}, {1, 0, 2, 2, 2}, {2, 0, 3, 3, 3}, {3, 0, 4, 4, 4}};
    for (uint32_t n = 1; n <= 3; ++n) {
        // All four points share one segment, so the split after index 1 has to cut inside a
        // segment.
        TVgTrimPolyline *p = ZiTrimPolyline_New(4, &pool);
        for (int k = 0; k < 4; ++k) {
            const Pt &q = *std::next(m.begin(), k);
            p->first->points[k] = TVgTrimPoint{q.u, q.v, q.i0, q.i1, q.i2};
        }
        TVgTrimPolyline *first = nullptr, *second = nullptr;
        ZiMemory_FailAllocationAfter(n);
        const TVgBoolean split = ZiTrimPolyline_SplitAtPoint(At(p, 1), 1.5f, 0, &first, &second, &pool);
        // Turns the failure off again before anything else runs, so that one not yet reached
        // cannot hit the calls that check the result.
        ZiMemory_FailAllocationAfter(0);
        if (split) {
            // Either outcome is accepted, since a later allocation may not be needed at all. On
            // success the new point is in both parts, [0, 1, 1.5] and [1.5, 2, 3], which makes 6.
            // The first part is p itself and is disposed of below in either case.
            EXPECT_EQ(Read(first).size() + Read(second).size(), 6u);
            ZiTrimPolyline_Dispose(second);
        } else {
            EXPECT_EQ(Read(p), V(m)) << "allocation " << n;
        }
        ZiTrimPolyline_Dispose(p);
        /* A splice of a ring with itself. */
        TVgTrimPolyline *ring = Make(m);
        ZiTrimPolyline_Join(&ring, ring);
        TVgTrimPolylineIterator A = At(ring, 2), B = At(ring, 0);
        ZiMemory_FailAllocationAfter(n);
        const TVgBoolean spliced = ZiTrimPolyline_SpliceLoops(&A, &B, nullptr, nullptr, &pool);
        ZiMemory_FailAllocationAfter(0);
        if (spliced) {
            // Success leaves two rings, and B's is disposed of here. After a failure there is
            // still only the one ring, which A's polyline names, so the dispose at the end of the
            // loop covers both cases.
            ZiTrimPolyline_Dispose(B.polyline);
        } else {
            EXPECT_EQ(ReadRing(ZiTrimPolyline_Begin(ring), 5), (std::vector<Pt>{V(m)[0], V(m)[1], V(m)[2], V(m)[3], V(m)[0]}))
                << "allocation " << n;
        }
        ZiTrimPolyline_Dispose(A.polyline);
    }
    TVgTrimPolyline *q = Make(m);
    ZiMemory_FailAllocationAfter(1);
    EXPECT_EQ(ZiTrimPolyline_Reverse(q, kVgTrue, kVgTrue, kVgTrue, &pool), nullptr);
    ZiMemory_FailAllocationAfter(0);
    EXPECT_EQ(Read(q), V(m));
    ZiTrimPolyline_Dispose(q);
}

}  // namespace
