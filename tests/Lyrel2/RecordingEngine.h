/*
 * An engine of the test program's own, registered with KYVEX beside the
 * software engine, that records every call the renderer makes on its draw
 * contexts, textures and bitmaps. A renderer picks it by its preference
 * (vendor kVendor, engine kEngine). Meshes are recorded with the triangles
 * resolved against the vertices submitted before them, so a test sees the
 * same triangles whether they came one by one or in a mesh.
 */
#ifndef LY_TEST_RECORDING_ENGINE_H
#define LY_TEST_RECORDING_ENGINE_H

#include "KYVEX.h"

#include <stdint.h>

#include <string>
#include <vector>

namespace RecordingEngine {

constexpr uint32_t kVendor = 0x4C59;
constexpr uint32_t kEngine = 7;

struct Event {
    std::string what;
    TKyDrawContext *context = nullptr;
    uint32_t tag = 0;
    uint32_t value = 0;
    float number = 0;
    void *pointer = nullptr;
    uint32_t flags = 0; /* triangle flags, context flags, texture flags */
    std::vector<TKyVertexTexture> vertices; /* Gouraud records fill the first eight floats */
    TKyDevice device = {};
    TKyRect rect = {};
    TKyImage image = {};
    uint32_t pixelType = 0;
    std::vector<uint8_t> pixels; /* a bitmap's rows as the engine got them */
};

/* What the engine answers; Reset puts every answer back. */
struct Answers {
    uint32_t optionalFeatures = 0;
    uint32_t fastFeatures = 0;
    TKyStatus contextNew = kKyStatusOK;
    uint32_t version = kKyDrawContextVersion;
    TKyStatus renderEnd = kKyStatusOK;
    TKyStatus flush = kKyStatusOK;
    TKyStatus bufferNotice = kKyStatusOK;
    TKyStatus textureNew = kKyStatusOK;
    TKyStatus bitmapNew = kKyStatusOK;
};

/* Registers the engine once per process. */
void Register();
void Reset();
Answers &Answer();
std::vector<Event> &Events();
/* The events of one kind, in order. */
std::vector<Event> Of(const std::string &what);
/* Every triangle drawn, single or in a mesh (what is "tri" or "triTexture"
 * for the resolved copies too), each with its three vertices. */
std::vector<Event> Triangles();
/* The calls' names in order, joined by spaces, without the state setters. */
std::string Sequence();

}  // namespace RecordingEngine

#endif
