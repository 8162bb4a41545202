/*
 * Records every error, warning and notice the library posts, with its text,
 * while the fixture is alive: each post outside an exported call reaches the
 * handlers at once, and the log keeps the latest code of each delivery.
 */
#ifndef VG_TEST_POST_LOG_H
#define VG_TEST_POST_LOG_H

#include <stdint.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct PostRecord {
    int32_t code;
    std::string text;
};

class PostLog {
public:
    PostLog(); /* registers the handlers; the library must be up */
    ~PostLog();
    std::vector<PostRecord> errors, warnings, notices;
    void Clear();
    bool HasError(int32_t code) const;
    bool HasWarning(int32_t code) const;
    /* The text of the first error (or warning) with the code, "" if none. */
    std::string ErrorText(int32_t code) const;
    std::string WarningText(int32_t code) const;
};

/* Whether a post with the code has a text ending in ":text" (a posted text
 * is "file:line:expression"); a failure lists everything posted. */
::testing::AssertionResult Posted(const std::vector<PostRecord> &posts, int32_t code, const std::string &text);

#endif
