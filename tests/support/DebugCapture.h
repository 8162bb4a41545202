/*
 * Captures the debugger output of the platform layer, line by line, for the
 * lifetime of the object.
 */
#ifndef VG_TEST_DEBUG_CAPTURE_H
#define VG_TEST_DEBUG_CAPTURE_H

#include <string>
#include <vector>

class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture &) = delete;
    DebugCapture &operator=(const DebugCapture &) = delete;

    const std::vector<std::string> &Lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    /* Lines that contain the text. */
    size_t Count(const std::string &text) const;

private:
    static void Sink(const char *text, void *context);
    std::vector<std::string> lines_;
};

#endif
