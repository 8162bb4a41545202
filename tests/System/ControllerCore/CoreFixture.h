/*
 * The fixture of the controller core's tests: the core is started around
 * each test with its output and platform hooks captured, and the
 * controllers and trackers a test makes are taken apart at its end, so the
 * process-wide controller list holds nothing of an earlier test.
 */
#ifndef VG_TEST_CORE_FIXTURE_H
#define VG_TEST_CORE_FIXTURE_H

#include "System/ControllerCore/ControllerCore.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <utility>
#include <vector>

/* What the core sent to its output and to the platform hooks. */
struct CoreCalls {
    std::vector<std::string> output;
    std::vector<std::pair<float, float>> positions, moves;
    std::vector<uint32_t> buttons;
    int prepares = 0;
    TCrStatus prepareAnswer = kCrSuccess;
    bool HasOutput(const std::string &text) const;
    void Clear() { *this = CoreCalls{prepareAnswer}; }
    CoreCalls() = default;
    explicit CoreCalls(TCrStatus answer) : prepareAnswer(answer) {}
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /* A controller taken apart at the end of the test (unless the test
     * decommissioned it itself). */
    TCrController *NewController(const TVgControllerData &data = {});
    TCrTracker *NewTracker(TVgTrackerNotifyFunc notify = nullptr, TVgObject object = nullptr);
    void Forget(TCrController *c);
    void Forget(TCrTracker *t);
    /* The controllers of the list, newest first. */
    static std::vector<TCrController *> List();
    static bool Started();

    CoreCalls calls;
    std::vector<TCrController *> controllers;
    std::vector<TCrTracker *> trackers;
};

/* A tracker's notifications, counted through its tracker object word: the
 * object argument points at the counter. */
struct NotifyCount {
    int calls = 0;
    TVgControllerRef lastController = nullptr;
    TVgObject AsObject() { return reinterpret_cast<TVgObject>(this); }
    static TVgStatus Notify(TVgObject trackerObject, TVgControllerRef controllerRef);
};

inline TVgQuaternion AboutZ(double angle) { return {(float)cos(angle / 2), 0.0f, 0.0f, (float)sin(angle / 2)}; }

#endif
