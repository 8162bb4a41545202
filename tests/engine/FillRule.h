/*
 * The pixels a triangle covers by the fill rule alone, in exact rationals:
 * the independent answer the triangle tests hold every routine's coverage
 * to, whatever the vertex record.
 */
#ifndef VG_TEST_FILL_RULE_H
#define VG_TEST_FILL_RULE_H

#include <gmpxx.h>

#include <algorithm>
#include <math.h>
#include <vector>

namespace fill_rule {

using Rational = mpq_class;

inline Rational Exact(float value) { return Rational((double)value); }

inline mpz_class Floor(const Rational &q) {
    mpz_class f;
    mpz_fdiv_q(f.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return f;
}

/* The pixels of a width x height rectangle that the fill rule alone covers,
 * computed in exact rationals: row r when yA < r + 0.5 <= yC, column c when
 * xL < c + 0.75 <= xR, xL and xR being where the row centre meets the
 * triangle. Answers false where the walk's rounding may fall either way: a
 * row centre within 1/256 pixel of a vertex's y, or a sample point within
 * 1/256 pixel (along its row) of an edge. */
template <typename Vertex>
inline bool FillRule(const Vertex *v, int width, int height, std::vector<uint8_t> *covered) {
    covered->assign((size_t)width * height, 0);
    const Rational margin(1, 256), half(1, 2), threeQuarters(3, 4);
    Rational x[3], y[3];
    for (int i = 0; i < 3; ++i) x[i] = Exact(v[i].x), y[i] = Exact(v[i].y);
    /* only the row centre nearest each vertex can be that close */
    for (const Rational &vy : y) {
        const Rational t = vy - half;
        const mpz_class f = Floor(t + half);
        if (f >= 0 && f < height && abs(t - Rational(f)) <= margin) return false;
    }
    const Rational top = std::min({y[0], y[1], y[2]}), bottom = std::max({y[0], y[1], y[2]});
    const int firstRow = std::max(0, (int)floor(top.get_d()) - 1);
    const int lastRow = std::min(height - 1, (int)ceil(bottom.get_d()) + 1);
    for (int r = firstRow; r <= lastRow; ++r) {
        const Rational centre = Rational(r) + half;
        if (!(top < centre && centre <= bottom)) continue;
        std::vector<Rational> crossings;
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            if ((y[i] < centre) == (y[j] < centre)) continue;
            crossings.push_back(x[i] + (x[j] - x[i]) * (centre - y[i]) / (y[j] - y[i]));
        }
        const Rational left = std::min(crossings[0], crossings[1]), right = std::max(crossings[0], crossings[1]);
        /* the first column c with left < c + 0.75 and the last with c + 0.75 <= right */
        for (const Rational *edge : {&left, &right}) {
            const Rational t = *edge - threeQuarters;
            const mpz_class f = Floor(t);
            const Rational fraction = t - Rational(f);
            if (f >= -1 && f <= width && (fraction <= margin || fraction >= 1 - margin)) return false;
        }
        const mpz_class first = Floor(left - threeQuarters) + 1, last = Floor(right - threeQuarters);
        for (long c = std::max(0L, first.get_si()); c <= std::min((long)width - 1, last.get_si()); ++c)
            (*covered)[(size_t)r * width + c] = 1;
    }
    return true;
}

}  // namespace fill_rule

#endif
