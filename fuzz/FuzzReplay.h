/*
 * What the fuzz targets and the programs that replay their seeds share: the
 * count of what a target's inputs reached in the library, the failed
 * assertions reported, and the floor each target's committed seeds must
 * reach when replayed whole.
 */
#ifndef VG_FUZZ_REPLAY_H
#define VG_FUZZ_REPLAY_H

#include <stdint.h>
#include <string.h>

/* What the target's inputs reached in the library over the process (objects
 * read, records accepted, triangles taken, pixels lit); each target defines
 * it and says what it counts. Every input returns 0 whether it reached the
 * library or not, so this count is what tells a harness that still works
 * from one that no longer opens its header or makes its storage. */
extern uint64_t gFuzzReached;

/* The core and the renderer report a failed internal check through the
 * debugger output and carry on. In a fuzz run the first report ends the run,
 * so it is kept as a finding; a replay turns that off and counts them. */
inline bool gFuzzStopOnAssertion = true;
inline uint64_t gFuzzAssertions = 0;

struct FuzzSeedFloor {
    const char *target;
    const char *what;
    uint64_t least;
};

/* Floors a little under what the committed seeds reach today (in the
 * comments), far above what a harness that stopped reaching the library
 * gets. More seeds only raise the counts. */
inline constexpr FuzzSeedFloor kFuzzSeedFloors[] = {
    {"HeaderSchedule", "primitives read", 340}, /* 432 */
    {"TextScanner", "scanner calls answered", 70}, /* 87 */
    {"SceneBinary", "objects read", 72}, /* 91 */
    {"SceneText", "objects read", 78}, /* 98 */
    {"SceneRoundTrip", "objects read back from the rewrite", 76}, /* 96 */
    {"Record", "objects read", 150}, /* 189 */
    {"TriMesh", "records accepted", 6}, /* 7 */
    {"NURB", "triangles taken", 29000}, /* 36,193 */
    {"MeshRecord", "meshes checked", 11}, /* 13 */
    {"RendererTriMesh", "pixels lit", 1800}, /* 2,556 */
};

inline const FuzzSeedFloor *FuzzSeedFloorOf(const char *target) {
    for (const FuzzSeedFloor &floor : kFuzzSeedFloors)
        if (strcmp(floor.target, target) == 0) return &floor;
    return nullptr;
}

#endif
