/*
 * The benchmarks' 1,000,000-triangle trimesh: a 501 x 1001 grid of points
 * over [-2, 2] x [-1.5, 1.5], gently curved in z, two triangles a cell,
 * with a normal and a uv per point. The normals come from the caller, as a
 * function of the point's uv.
 */
#ifndef VG_BENCH_TRIMESH_GRID_H
#define VG_BENCH_TRIMESH_GRID_H

#include "VG3D.h"

#include <stdint.h>

#include <vector>

struct TriMeshGrid {
    enum { kColumns = 501, kRows = 1001 };
    std::vector<TVgPoint3D> points;
    std::vector<TVgVector3D> normals;
    std::vector<TVgParam2D> uvs;
    std::vector<TVgTriMeshTriangleData> triangles;
    TVgTriMeshAttributeData arrays[2];
    TVgTriMeshData data = {};

    explicit TriMeshGrid(TVgVector3D (*normal)(float u, float v)) {
        for (uint32_t r = 0; r < kRows; ++r)
            for (uint32_t c = 0; c < kColumns; ++c) {
                const float u = (float)c / (kColumns - 1), v = (float)r / (kRows - 1);
                points.push_back({4.0f * u - 2.0f, 3.0f * v - 1.5f, 0.2f * u * v});
                normals.push_back(normal(u, v));
                uvs.push_back({u, v});
            }
        for (uint32_t r = 0; r + 1 < kRows; ++r)
            for (uint32_t c = 0; c + 1 < kColumns; ++c) {
                const uint32_t i = r * kColumns + c;
                triangles.push_back({{i, i + 1, i + kColumns + 1}});
                triangles.push_back({{i, i + kColumns + 1, i + kColumns}});
            }
        arrays[0] = {kVgAttributeTypeNormal, normals.data(), nullptr};
        arrays[1] = {kVgAttributeTypeSurfaceUV, uvs.data(), nullptr};
        data.numTriangles = (uint32_t)triangles.size();
        data.triangles = triangles.data();
        data.numPoints = (uint32_t)points.size();
        data.points = points.data();
        data.numVertexAttributeTypes = 2;
        data.vertexAttributeTypes = arrays;
        data.bBox.isEmpty = kVgTrue;
    }
    TriMeshGrid(const TriMeshGrid &) = delete; /* data points into the vectors */
    TriMeshGrid &operator=(const TriMeshGrid &) = delete;
};

#endif
