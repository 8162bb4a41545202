/*
 * Start, exit, version and error delivery, through the exported interface of
 * libVG3D.so alone.
 */
#include "VG3D.h"

#include "DebugCapture.h"
#include "Deliveries.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

namespace {

using ErrorDeliveries = DeliveryLog<0>;
using NoticeDeliveries = DeliveryLog<1>;

// Fixture for tests that see the library as a client does, through exported calls. Each of these
// enters and leaves by itself, so a failing call has delivered its error by the time it returns.
// The static logs are emptied for each test, and one start is made.
class SystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorDeliveries::calls.clear();
        NoticeDeliveries::calls.clear();
        ASSERT_EQ(VgInitialize(), kVgSuccess);
    }
    // Starts are counted, so a test may end with the library down, started once or started several
    // times. Exiting until it is down covers all three, also when an ASSERT ended the test before
    // its own exits.
    void TearDown() override {
        while (VgIsInitialized()) VgExit();
    }
};

TEST_F(SystemTest, NestedStartsAreCountedAndPostANotice) {
    ASSERT_EQ(VgNotice_Register(NoticeDeliveries::Record, 7), kVgSuccess);
    // The count goes from 1 to 2. The call succeeds in spite of the notice, so a caller need not
    // check first whether the library is up.
    EXPECT_EQ(VgInitialize(), kVgSuccess);
    ASSERT_EQ(NoticeDeliveries::calls.size(), 1u) << "the second start posts one notice, delivered at once";
    EXPECT_EQ(NoticeDeliveries::calls[0].first, kVgNoticeAlreadyInitialized);
    EXPECT_EQ(NoticeDeliveries::calls[0].reference, 7);
    // Each exit takes back one start: the count goes from 2 to 1 here and to 0 with the next exit,
    // which is the one that shuts the library down.
    EXPECT_EQ(VgExit(), kVgSuccess);
    EXPECT_TRUE(VgIsInitialized()) << "one exit matches one of two starts";
    EXPECT_EQ(VgExit(), kVgSuccess);
    EXPECT_FALSE(VgIsInitialized()) << "the second exit takes the library down";
}

TEST_F(SystemTest, VersionIsOneFive) {
    uint32_t major = 0, minor = 0, release = 0;
    EXPECT_EQ(VgGetVersion(&major, &minor), kVgSuccess);
    EXPECT_EQ(major, 1u);
    EXPECT_EQ(minor, 5u);
    EXPECT_EQ(VgGetReleaseVersion(&release), kVgSuccess);
    EXPECT_EQ(release, 0x01548000u);
}

TEST_F(SystemTest, NullArgumentReachesTheHandlerOnceAfterTheCall) {
    ASSERT_EQ(VgError_Register(ErrorDeliveries::Record, 42), kVgSuccess);
    uint32_t minor = 0;
    // The error is recorded during the call and flushed as the call leaves, so the log can be
    // checked straight after the return.
    EXPECT_EQ(VgGetVersion(nullptr, &minor), kVgFailure);
    ASSERT_EQ(ErrorDeliveries::calls.size(), 1u);
    EXPECT_EQ(ErrorDeliveries::calls[0].first, kVgErrorParameterNULL);
    EXPECT_EQ(ErrorDeliveries::calls[0].last, kVgErrorParameterNULL);
    EXPECT_EQ(ErrorDeliveries::calls[0].reference, 42);
    // The first error was never read, yet this call is delivered on its own and the log goes from
    // 1 to 2. Delivery depends on a new post, not on a group that has been emptied.
    EXPECT_EQ(VgGetReleaseVersion(nullptr), kVgFailure);
    EXPECT_EQ(ErrorDeliveries::calls.size(), 2u) << "each failing call is delivered once";
}

TEST_F(SystemTest, UnhandledErrorWritesOneDebuggerLine) {
    DebugCapture capture;
    uint32_t minor = 0;
    EXPECT_EQ(VgGetVersion(nullptr, &minor), kVgFailure);
    ASSERT_EQ(capture.Lines().size(), 1u);
    // The line holds the code, the source file, the line number and the null argument's name. File
    // and line are matched as patterns so that moving the check in the source does not break the
    // test. regex_match needs the whole text to fit, including the closing newline.
    std::regex line("Velograph 3D Error -28481:[A-Za-z]+\\.cpp:[0-9]+:majorRevision\n");
    EXPECT_TRUE(std::regex_match(capture.Lines()[0], line)) << capture.Lines()[0];
}

TEST_F(SystemTest, ExtensionPostOutsideACallPostsOnlyExtensionOnly) {
    ASSERT_EQ(VgError_Register(ErrorDeliveries::Record, 0), kVgSuccess);
    // The code handed in is replaced and not added: first and last of the delivery are both
    // kVgErrorExtensionOnly, and kVgErrorInvalidData does not appear.
    VgXError_Post(kVgErrorInvalidData);
    ASSERT_EQ(ErrorDeliveries::calls.size(), 1u);
    EXPECT_EQ(ErrorDeliveries::calls[0].first, kVgErrorExtensionOnly);
    EXPECT_EQ(ErrorDeliveries::calls[0].last, kVgErrorExtensionOnly) << "the plug-in's own code is not posted";
}

TEST_F(SystemTest, ReadingAnErrorStopsItsDeliveryAndClearsItAtTheNextCall) {
    uint32_t minor = 0;
    EXPECT_EQ(VgGetVersion(nullptr, &minor), kVgFailure);
    TVgError first = 0;
    // The failing call has returned and its error has been delivered, but the code stays in the
    // group until a read marks it and a further call begins.
    EXPECT_EQ(VgError_Get(&first), kVgErrorParameterNULL);
    EXPECT_EQ(first, kVgErrorParameterNULL);
    uint32_t major = 0;
    // A succeeding call is used on purpose. It posts nothing, so whatever the next read finds can
    // only be left from before.
    EXPECT_EQ(VgGetVersion(&major, &minor), kVgSuccess);
    // An empty group answers 0 and also writes 0 through the pointer, so the old first code does
    // not linger in the caller's variable.
    EXPECT_EQ(VgError_Get(&first), 0) << "a read group is cleared when the next call begins";
    EXPECT_EQ(first, 0);
}

TEST_F(SystemTest, UnreadErrorsKeepTheirFirstCodeAcrossCalls) {
    uint32_t value = 0;
    EXPECT_EQ(VgGetVersion(nullptr, &value), kVgFailure);
    EXPECT_EQ(VgGetReleaseVersion(nullptr), kVgFailure);
    TVgError first = 0;
    EXPECT_EQ(VgError_Get(&first), kVgErrorParameterNULL);
    EXPECT_EQ(first, kVgErrorParameterNULL);
}

TEST_F(SystemTest, FatalErrorsAreTheTwoFatalCodes) {
    // The codes -28499 and -28498 sit on either side of the boundary. The code -28490, posted when
    // the library is down, does not count as fatal.
    const struct {
        TVgError code;
        TVgBoolean fatal;
    } cases[] = {{-28500, kVgTrue}, {-28499, kVgTrue}, {-28498, kVgFalse}, {-28490, kVgFalse}};
    for (const auto &c : cases) EXPECT_EQ(VgError_IsFatalError(c.code), c.fatal) << c.code;
}

TEST_F(SystemTest, ExitWhileDownFailsWithNotInitialized) {
    // This exit matches the fixture's single start, so the library is down for the rest of the
    // test and TearDown has nothing left to do.
    ASSERT_EQ(VgExit(), kVgSuccess);
    DebugCapture capture;
    EXPECT_EQ(VgExit(), kVgFailure);
    ASSERT_EQ(capture.Lines().size(), 1u) << "no handler after exit: the error goes to the debugger output";
    EXPECT_NE(capture.Lines()[0].find("Velograph 3D Error -28490:"), std::string::npos) << capture.Lines()[0];
    EXPECT_NE(capture.Lines()[0].find("Velograph 3D is not initialized"), std::string::npos);
    TVgError first = 0;
    EXPECT_EQ(VgError_Get(&first), kVgErrorNotInitialized);
    EXPECT_EQ(first, kVgErrorNotInitialized) << "the first code is written even while the library is down";
    // A null pointer is accepted here too, and the warning group answers 0 because only an error
    // was posted.
    EXPECT_EQ(VgWarning_Get(nullptr), 0);
    EXPECT_EQ(VgError_Register(ErrorDeliveries::Record, 0), kVgFailure);
    // The same code answers true while the library is up, so a false answer says nothing about the
    // code unless the library is running.
    EXPECT_EQ(VgError_IsFatalError(-28500), kVgFalse) << "answers false while the library is down";
}

TEST_F(SystemTest, HandlersDoNotSurviveAnExit) {
    ASSERT_EQ(VgError_Register(ErrorDeliveries::Record, 0), kVgSuccess);
    ASSERT_EQ(VgExit(), kVgSuccess);
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    DebugCapture capture;
    // The error would have gone to the handler before the exit. With the registration gone it
    // takes the path for unhandled errors and ends as one debugger line.
    EXPECT_EQ(VgGetReleaseVersion(nullptr), kVgFailure);
    EXPECT_TRUE(ErrorDeliveries::calls.empty());
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(SystemTest, DevelopmentCallbackTakesErrorsBeforeTheHandler) {
    // The callback is a plain function pointer, which only a lambda without captures converts to.
    // A static variable can be used in it without being captured. It keeps its content when the
    // test is repeated in one process, hence the clear.
    static std::vector<std::pair<int32_t, std::string>> seen;
    seen.clear();
    ASSERT_EQ(VgError_Register(ErrorDeliveries::Record, 0), kVgSuccess);
    ZiDevelopmentError_Register([](int32_t code, const char *text) { seen.emplace_back(code, text ? text : ""); });
    EXPECT_EQ(VgGetReleaseVersion(nullptr), kVgFailure);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, kVgErrorParameterNULL);
    EXPECT_NE(seen[0].second.find(":releaseRevision"), std::string::npos);
    EXPECT_TRUE(ErrorDeliveries::calls.empty()) << "the development callback replaces the error handler";
    // Both start with values that differ from the registered ones, so the checks below pass only
    // if the call writes them.
    TVgErrorMethod handler = nullptr;
    int32_t reference = -1;
    EXPECT_EQ(ZiErrorClient_GetPostMethod(&handler, &reference), kVgSuccess);
    // The handler is passed over, not removed: it is still registered with its reference while the
    // development callback takes the errors.
    EXPECT_EQ(handler, &ErrorDeliveries::Record);
    EXPECT_EQ(reference, 0);
}

}  // namespace
