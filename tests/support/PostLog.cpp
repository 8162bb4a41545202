/*
 * The post log of the tests of internals: handlers on the error manager's
 * three groups that read and clear each group as it is delivered.
 */
#include "PostLog.h"

#include "System/ErrorManager.h"

namespace {

// Copies each delivered post into the PostLog that gLog points to, then clears its group. The
// handlers get no context pointer, so gLog is their only way to the object: one log can be active
// at a time, and destroying a log unregisters the handlers for all.
PostLog *gLog;

void iRecord(std::vector<PostRecord> &into, uint32_t group) {
    const TVgErrorGroupRecord &r = ZgErrorClient.errGroup[group];
    // The text is copied into a string before the group is cleared, so the record does not depend
    // on the group's message afterwards. A null message becomes an empty text.
    into.push_back({r.last, r.message ? r.message : ""});
    ZiErrorManager_Clear(group);
}

void OnError(int32_t, int32_t, int32_t) {
    if (gLog) iRecord(gLog->errors, ZcErrorGroup_Error);
}
void OnWarning(int32_t, int32_t, int32_t) {
    if (gLog) iRecord(gLog->warnings, ZcErrorGroup_Warning);
}
void OnNotice(int32_t, int32_t, int32_t) {
    if (gLog) iRecord(gLog->notices, ZcErrorGroup_Notice);
}

// Gives the first match. An empty result means either no such post or one without text; HasError
// and HasWarning tell these apart.
std::string iFind(const std::vector<PostRecord> &in, int32_t code) {
    for (const PostRecord &r : in)
        if (r.code == code) return r.text;
    return "";
}

}  // namespace

PostLog::PostLog() {
    gLog = this;
    ZiError_Register(OnError, 0);
    ZiWarning_Register(OnWarning, 0);
    ZiNotice_Register(OnNotice, 0);
}

PostLog::~PostLog() {
    ZiError_Register(nullptr, 0);
    ZiWarning_Register(nullptr, 0);
    ZiNotice_Register(nullptr, 0);
    gLog = nullptr;
}

void PostLog::Clear() {
    errors.clear();
    warnings.clear();
    notices.clear();
}

bool PostLog::HasError(int32_t code) const {
    for (const PostRecord &r : errors)
        if (r.code == code) return true;
    return false;
}

bool PostLog::HasWarning(int32_t code) const {
    for (const PostRecord &r : warnings)
        if (r.code == code) return true;
    return false;
}

std::string PostLog::ErrorText(int32_t code) const { return iFind(errors, code); }
std::string PostLog::WarningText(int32_t code) const { return iFind(warnings, code); }

::testing::AssertionResult Posted(const std::vector<PostRecord> &posts, int32_t code, const std::string &text) {
    // The colon makes the text match a whole last part: "bad" fits "A:bad" but not "A:too bad" or
    // a bare "bad". The size test in the loop keeps the unsigned subtraction from wrapping on
    // shorter posts.
    const std::string tail = ":" + text;
    for (const PostRecord &p : posts)
        if (p.code == code && p.text.size() >= tail.size() &&
            p.text.compare(p.text.size() - tail.size(), tail.size(), tail) == 0)
            return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "no post " << code << " ending in \"" << text << "\"; posted:";
    for (const PostRecord &p : posts) failure << " " << p.code << " \"" << p.text << "\"";
    return failure;
}
