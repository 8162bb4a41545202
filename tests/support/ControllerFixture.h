/*
 * The fixture of the tests of controllers, controller states and trackers
 * through the library: the library is up around each test, and the
 * controllers a test makes are decommissioned (letting their trackers go)
 * before the objects it owns are disposed. Beside it, a driver whose
 * channels are kept in a map, and a notify function that records its calls.
 */
#ifndef VG_TEST_CONTROLLER_FIXTURE_H
#define VG_TEST_CONTROLLER_FIXTURE_H

#include "VgController.h"

#include "System/ControllerCore/ControllerCore.h"

#include "LibraryTest.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

class ControllerTest : public LibraryTest {
protected:
    void TearDown() override {
        ZiMemory_FailAllocationAfter(0);
        CrMemory_FailAllocationAfter(0);
        for (TVgControllerRef c : controllers) EXPECT_EQ(VgController_Decommission(c), kVgSuccess);
        controllers.clear();
        LibraryTest::TearDown();
    }
    TVgControllerRef NewController(const TVgControllerData &data = {"test", 0, 0, nullptr, nullptr}) {
        TVgControllerRef c = VgController_New(&data);
        if (c) controllers.push_back(c);
        return c;
    }
    void Forget(TVgControllerRef c) { controllers.erase(std::find(controllers.begin(), controllers.end(), c)); }
    std::vector<TVgControllerRef> controllers;
};

/* A driver's channels: what a channel reads is what was last written to it.
 * Each write is logged. */
struct MapDriver {
    struct Write {
        uint32_t channel;
        bool cleared; /* written with NULL data */
        uint32_t dataSize;
    };
    std::map<uint32_t, std::vector<uint8_t>> channels;
    std::vector<Write> writes;
    uint32_t claimedSize = 0; /* above 0: the size a read claims, whatever it holds */
    static MapDriver *current;

    TVgControllerData Data(uint32_t channelCount) const {
        return {"driver", 0, channelCount, &MapDriver::Get, &MapDriver::Set};
    }
    static TVgStatus Get(TVgControllerRef, uint32_t channel, void *data, uint32_t *dataSize) {
        const std::vector<uint8_t> &bytes = current->channels[channel];
        if (!bytes.empty()) memcpy(data, bytes.data(), std::min<size_t>(bytes.size(), *dataSize));
        *dataSize = current->claimedSize ? current->claimedSize : (uint32_t)bytes.size();
        return kVgSuccess;
    }
    static TVgStatus Set(TVgControllerRef, uint32_t channel, const void *data, uint32_t dataSize) {
        const uint8_t *b = static_cast<const uint8_t *>(data);
        current->writes.push_back({channel, b == nullptr, dataSize});
        current->channels[channel] = b ? std::vector<uint8_t>(b, b + dataSize) : std::vector<uint8_t>{};
        return kVgSuccess;
    }
};

inline MapDriver *MapDriver::current = nullptr;

/* A tracker notify function that records who it was called with. */
struct Notified {
    std::vector<std::pair<TVgObject, TVgControllerRef>> calls;
    static Notified *current;
    static TVgStatus Record(TVgTrackerObject tracker, TVgControllerRef controller) {
        current->calls.push_back({tracker, controller});
        return kVgSuccess;
    }
};

inline Notified *Notified::current = nullptr;

#endif
