/*
 * A walker of binary scene files written from the record layout alone,
 * knowing nothing of the library: the header, records as type, size and
 * data, Container and BeginGroup records whose size is exactly that of the
 * records inside, and tables of contents whose entries name records of
 * their type (or the wrapper around one) and that the header points at.
 * It answers what it found wrong, nothing for a sound file.
 */
#ifndef VG_TEST_RECORD_WALKER_H
#define VG_TEST_RECORD_WALKER_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RecordWalker {
public:
    explicit RecordWalker(const std::vector<uint8_t> &bytes) : bytes(bytes) {}

    std::string Check() {
        if (bytes.size() < 24) return "shorter than a header";
        uint32_t type = Word(0);
        if (type == 'CSGV')
            swapped = false;
        else if (type != 'VGSC')
            return "no header";
        if (Word(4) != 16) return "header size is not 16";
        uint64_t toc = Long(16);
        Records(24, bytes.size(), 0);
        if (!problems.empty()) return problems;
        if (tocs.empty() && toc != 0) Problem("the header points at %lu with no table of contents", toc);
        if (!tocs.empty() && toc != tocs.front())
            Problem("the header points at %lu, the table is at %lu", toc, (unsigned long)tocs.front());
        for (uint64_t at : tocs) Table(at);
        return problems;
    }

    /* The records found: position to type, and to the type of the first
     * record inside a wrapper. */
    std::map<uint64_t, uint32_t> types, wrapped;
    std::vector<uint64_t> tocs;

private:
    uint32_t Word(uint64_t at) const {
        uint32_t b0 = bytes[at], b1 = bytes[at + 1], b2 = bytes[at + 2], b3 = bytes[at + 3];
        return swapped ? b0 << 24 | b1 << 16 | b2 << 8 | b3 : b3 << 24 | b2 << 16 | b1 << 8 | b0;
    }
    uint64_t Long(uint64_t at) const {
        uint64_t a = Word(at), b = Word(at + 4);
        return swapped ? a << 32 | b : b << 32 | a;
    }
    template <typename... A>
    void Problem(const char *format, A... a) {
        char line[160];
        std::snprintf(line, sizeof line, format, a...);
        problems += line;
        problems += "\n";
    }

    /* The records from `at` to exactly `end`. */
    void Records(uint64_t at, uint64_t end, int depth) {
        while (at < end && problems.empty()) {
            if (end - at < 8) return Problem("%lu bytes left at %lu, no record", end - at, at);
            uint32_t type = Word(at), size = Word(at + 4);
            if (size > end - at - 8) return Problem("record at %lu runs past its end", at);
            types[at] = type;
            if (type == 'cntr' || type == 'bgng') {
                if (size < 8) return Problem("empty wrapper at %lu", at);
                wrapped[at] = Word(at + 8);
                Records(at + 8, at + 8 + size, depth + 1);
            }
            if (type == 'toc ') {
                if (depth != 0) Problem("table of contents inside a wrapper at %lu", at);
                tocs.push_back(at);
            }
            at += 8 + size;
        }
        if (at != end && problems.empty()) Problem("records end at %lu, not %lu", at, end);
    }

    void Table(uint64_t at) {
        uint32_t size = Word(at + 4);
        if (size < 28) return Problem("table at %lu too small", at);
        uint32_t entryType = Word(at + 24), entrySize = Word(at + 28), count = Word(at + 32);
        if (entryType != 1 || entrySize != 16)
            Problem("table at %lu: entries of type %u size %u", at, entryType, entrySize);
        if (size != 28 + 16ull * count) return Problem("table at %lu: size %u for %u entries", at, size, count);
        uint64_t next = Long(at + 8);
        if (next != 0 && types.count(next) == 0) Problem("table at %lu: next table %lu is no record", at, next);
        uint32_t last = 0;
        for (uint32_t i = 0; i < count; ++i) {
            uint64_t entry = at + 36 + 16ull * i;
            uint32_t id = Word(entry), type = Word(entry + 12);
            uint64_t location = Long(entry + 4);
            if (id <= last) Problem("table at %lu: ids not ascending at %u", at, id);
            last = id;
            auto record = types.find(location);
            if (record == types.end()) {
                Problem("entry %u names %lu, where no record begins", id, location);
                continue;
            }
            bool wraps = wrapped.count(location) && wrapped[location] == type;
            if (record->second != type && !wraps)
                Problem("entry %u of type %.4s names a record of type %.4s", id, Code(type).c_str(),
                        Code(record->second).c_str());
        }
    }
    static std::string Code(uint32_t type) {
        return std::string{(char)(type >> 24), (char)(type >> 16), (char)(type >> 8), (char)type};
    }

    const std::vector<uint8_t> &bytes;
    bool swapped = true; /* files are written big-endian */
    std::string problems;
};

#endif
