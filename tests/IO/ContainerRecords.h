/*
 * The records of a scene file's first container, cut apart so that a test
 * can put them together in another order: the trimesh container tests, and
 * the random scene's trimesh whose other objects stand among its arrays.
 */
#ifndef VG_TEST_CONTAINER_RECORDS_H
#define VG_TEST_CONTAINER_RECORDS_H

#include "ObjectRecordTest.h"

#include <string>
#include <vector>

/* A file whose first root is a container, cut into what comes before the
 * container's records, each record at its top level (in text with the
 * blanks and label before it), and what follows. Put together in another
 * order, the records make a file of the same size whose container holds
 * them in that order. */
struct ContainerRecords {
    Bytes before, after;
    std::vector<Bytes> records;

    Bytes InOrder(const std::vector<size_t> &order) const {
        Bytes out = before;
        for (size_t i : order) out.insert(out.end(), records[i].begin(), records[i].end());
        out.insert(out.end(), after.begin(), after.end());
        return out;
    }
};

inline uint32_t ContainerWord(const Bytes &b, size_t at, bool swapped) {
    uint32_t b0 = b[at], b1 = b[at + 1], b2 = b[at + 2], b3 = b[at + 3];
    return swapped ? b0 << 24 | b1 << 16 | b2 << 8 | b3 : b3 << 24 | b2 << 16 | b1 << 8 | b0;
}

inline ContainerRecords SplitFirstContainer(const Bytes &file, Form form) {
    ContainerRecords out;
    if (form != kText) {
        const bool swapped = file[0] == 'V';
        EXPECT_EQ(ContainerWord(file, 24, swapped), (uint32_t)'cntr');
        const size_t end = 32 + ContainerWord(file, 28, swapped);
        out.before.assign(file.begin(), file.begin() + 32);
        for (size_t at = 32; at < end;) {
            const size_t next = at + 8 + ContainerWord(file, at + 4, swapped);
            out.records.emplace_back(file.begin() + (std::ptrdiff_t)at, file.begin() + (std::ptrdiff_t)next);
            at = next;
        }
        out.after.assign(file.begin() + (std::ptrdiff_t)end, file.end());
        return out;
    }
    const std::string t(file.begin(), file.end());
    size_t at = t.find("Container (", t.find(")\n")) + std::string("Container (").size();
    out.before.assign(file.begin(), file.begin() + (std::ptrdiff_t)at);
    for (;;) {
        size_t q = t.find_first_not_of(" \t\r\n", at);
        if (q == std::string::npos || t[q] == ')') break;
        q = TextRecordEnd(t, q);
        out.records.emplace_back(file.begin() + (std::ptrdiff_t)at, file.begin() + (std::ptrdiff_t)q);
        at = q;
    }
    out.after.assign(file.begin() + (std::ptrdiff_t)at, file.end());
    return out;
}

#endif
