/*
 * The replay program of the ci build: every fuzz target compiled as the
 * fuzz preset compiles it (without the test framework), each entry point
 * and count under a name of its own, and a main that runs the files given,
 * or the files of the directories given, once each through the target named
 * first. It fails when the inputs reach less of the library than the
 * target's floor, or meet a failed assertion where none may be met.
 */
#include "FuzzReplay.h"

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#define VG_FUZZ_TARGETS(X)                                                                                 \
    X(HeaderSchedule) X(TextScanner) X(SceneBinary) X(SceneText) X(SceneRoundTrip) X(Record) X(TriMesh) X(NURB) \
        X(MeshRecord) X(RendererTriMesh)

#define VG_FUZZ_DECLARE(name)                                         \
    extern "C" int VgFuzz_##name(const uint8_t *data, size_t size); \
    extern uint64_t gFuzzReached_##name;
VG_FUZZ_TARGETS(VG_FUZZ_DECLARE)

namespace {

struct Target {
    const char *name;
    int (*run)(const uint8_t *, size_t);
    const uint64_t *reached;
};

#define VG_FUZZ_ENTRY(name) {#name, VgFuzz_##name, &gFuzzReached_##name},
const Target kTargets[] = {VG_FUZZ_TARGETS(VG_FUZZ_ENTRY)};

bool Replay(const Target &target, const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target.run(bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    const Target *target = nullptr;
    for (const Target &t : kTargets)
        if (argc > 1 && strcmp(argv[1], t.name) == 0) target = &t;
    if (target == nullptr) {
        fprintf(stderr, "usage: %s <target> <seed file or directory>...\n", argv[0]);
        return 2;
    }
    const FuzzSeedFloor *floor = FuzzSeedFloorOf(target->name);
    if (floor == nullptr) {
        fprintf(stderr, "%s has no floor\n", target->name);
        return 2;
    }
    gFuzzStopOnAssertion = false;
    size_t inputs = 0;
    for (int a = 2; a < argc; ++a) {
        std::error_code error;
        if (std::filesystem::is_directory(argv[a], error)) {
            for (const auto &entry : std::filesystem::directory_iterator(argv[a]))
                if (entry.is_regular_file()) inputs += Replay(*target, entry.path());
        } else if (Replay(*target, argv[a])) {
            ++inputs;
        } else {
            fprintf(stderr, "cannot read %s\n", argv[a]);
            return 1;
        }
    }
    const uint64_t reached = *target->reached;
    printf("%s: %zu inputs, %llu %s (at least %llu), %llu failed assertions reported\n", target->name, inputs,
           (unsigned long long)reached, floor->what, (unsigned long long)floor->least,
           (unsigned long long)gFuzzAssertions);
    bool passed = inputs > 0;
    if (reached < floor->least) {
        fprintf(stderr, "%s: the inputs reached too little of the library\n", target->name);
        passed = false;
    }
    if (gFuzzAssertions > 0) {
        fprintf(stderr, "%s: the inputs met failed assertions\n", target->name);
        passed = false;
    }
    return passed ? 0 : 1;
}
