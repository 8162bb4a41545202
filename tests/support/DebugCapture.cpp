/*
 * The debugger-output capture of the tests.
 */
#include "DebugCapture.h"

#include "Kernel.h"

// Hands the object itself to the sink as context, so the static Sink can append each text to
// lines_; Count counts matching lines, not occurrences within them.
DebugCapture::DebugCapture() { ZpDebugOutput_SetSink(&DebugCapture::Sink, this); }

DebugCapture::~DebugCapture() { ZpDebugOutput_SetSink(nullptr, nullptr); }

void DebugCapture::Sink(const char *text, void *context) {
    static_cast<DebugCapture *>(context)->lines_.emplace_back(text);
}

size_t DebugCapture::Count(const std::string &text) const {
    size_t n = 0;
    for (const std::string &line : lines_)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}
