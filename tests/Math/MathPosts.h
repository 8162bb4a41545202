/*
 * A fixture for the math tests that watch what is posted: it starts the
 * library, captures the text of every error and warning as it is delivered,
 * and checks the codes through the Get functions.
 */
#ifndef VG_TEST_MATH_POSTS_H
#define VG_TEST_MATH_POSTS_H

#include "VG3D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class MathPosts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(VgInitialize(), (TVgStatus)kVgSuccess) << "the library should start";
        Errors().clear();
        Warnings().clear();
        ZiDevelopmentError_Register(&MathPosts::OnError);
        ZiDevelopmentWarning_Register(&MathPosts::OnWarning);
    }
    void TearDown() override { VgExit(); }

    /* The expression part of a posted text "file:line:expression". */
    static std::string Expression(const std::string &text) {
        size_t first = text.find(':');
        size_t second = first == std::string::npos ? first : text.find(':', first + 1);
        return second == std::string::npos ? text : text.substr(second + 1);
    }

    /* Exactly one error, with this code and expression, since the last check. */
    void ExpectError(TVgError code, const std::string &text, const std::string &context = "") {
        TVgError first = 0;
        TVgError last = VgError_Get(&first);
        EXPECT_EQ(last, code) << context << ": posted error code";
        EXPECT_EQ(first, code) << context << ": an earlier error was posted in the same check";
        ASSERT_EQ(Errors().size(), 1u) << context << ": errors delivered";
        EXPECT_EQ(Expression(Errors()[0]), text) << context << ": error text";
        Errors().clear();
    }

    void ExpectWarning(TVgWarning code, const std::string &text, const std::string &context = "") {
        TVgWarning first = 0;
        TVgWarning last = VgWarning_Get(&first);
        EXPECT_EQ(last, code) << context << ": posted warning code";
        EXPECT_EQ(first, code) << context << ": an earlier warning was posted in the same check";
        ASSERT_EQ(Warnings().size(), 1u) << context << ": warnings delivered";
        EXPECT_EQ(Expression(Warnings()[0]), text) << context << ": warning text";
        Warnings().clear();
    }

    void ExpectNothingPosted(const std::string &context = "") {
        EXPECT_TRUE(Errors().empty()) << context << ": unexpected error " << (Errors().empty() ? "" : Errors()[0]);
        EXPECT_TRUE(Warnings().empty()) << context << ": unexpected warning "
                                        << (Warnings().empty() ? "" : Warnings()[0]);
        Errors().clear();
        Warnings().clear();
    }

    static std::vector<std::string> &Errors() {
        static std::vector<std::string> texts;
        return texts;
    }
    static std::vector<std::string> &Warnings() {
        static std::vector<std::string> texts;
        return texts;
    }

private:
    static void OnError(int32_t, const char *text) { Errors().emplace_back(text ? text : ""); }
    static void OnWarning(int32_t, const char *text) { Warnings().emplace_back(text ? text : ""); }
};

#endif
