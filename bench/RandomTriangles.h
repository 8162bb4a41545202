/*
 * The random triangles the rasterizer benchmarks draw: each of exactly the
 * area asked, a random shape at a random place wholly inside the
 * rectangle.
 */
#ifndef VG_BENCH_RANDOM_TRIANGLES_H
#define VG_BENCH_RANDOM_TRIANGLES_H

#include <math.h>

#include <random>
#include <vector>

/* A frame of triangles of one area, three vertices each. */
template <typename Vertex>
struct TriangleFrame {
    std::vector<Vertex> vertices;
    int triangles;
    double area; /* of each triangle, in pixels */
};

/* Corners x[0..2], y[0..2] of a triangle of `area` pixels inside width x height. */
inline void RandomTriangle(std::mt19937 &random, double area, int width, int height, float *x, float *y) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    double a = 0;
    do {
        for (int i = 0; i < 3; ++i) {
            const float angle = unit(random) * 6.2831853f, radius = 0.5f + unit(random);
            x[i] = radius * cosf(angle);
            y[i] = radius * sinf(angle);
        }
        a = fabs((double)(x[1] - x[0]) * (y[2] - y[0]) - (double)(y[1] - y[0]) * (x[2] - x[0])) / 2;
    } while (a < 0.2);
    const float scale = (float)sqrt(area / a);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 3; ++i) {
        x[i] *= scale, y[i] *= scale;
        minX = fminf(minX, x[i]), maxX = fmaxf(maxX, x[i]), minY = fminf(minY, y[i]), maxY = fmaxf(maxY, y[i]);
    }
    const float cx = -minX + unit(random) * (width - (maxX - minX)),
                cy = -minY + unit(random) * (height - (maxY - minY));
    for (int i = 0; i < 3; ++i) x[i] += cx, y[i] += cy;
}

#endif
