/*
 * Records made by hand as a byte-swapped file holds them on this host,
 * every word big-endian: words, floats, records, containers and C strings;
 * and a text file with its automatic labels numbered alike, whatever the
 * library-wide label counter stood at, so that two writes compare.
 */
#ifndef VG_TEST_SWAPPED_RECORDS_H
#define VG_TEST_SWAPPED_RECORDS_H

#include <stdint.h>
#include <string.h>

#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

namespace swapped {

using Bytes = std::vector<uint8_t>;

inline Bytes BigWord(uint32_t w) { return {(uint8_t)(w >> 24), (uint8_t)(w >> 16), (uint8_t)(w >> 8), (uint8_t)w}; }
inline Bytes operator+(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Bytes Words(std::initializer_list<uint32_t> words) {
    Bytes out;
    for (uint32_t w : words) out = out + BigWord(w);
    return out;
}
inline Bytes Float(float f) {
    uint32_t w;
    memcpy(&w, &f, 4);
    return BigWord(w);
}
inline Bytes Record(uint32_t type, const Bytes &data) {
    return BigWord(type) + BigWord((uint32_t)data.size()) + data;
}
/* An object and its sub-objects in their container. */
inline Bytes Container(const Bytes &object, const Bytes &subObjects) { return Record('cntr', object + subObjects); }
/* A C string object of the text. */
inline Bytes String(const std::string &text) {
    Bytes data(text.begin(), text.end());
    data.push_back(0);
    while (data.size() % 4) data.push_back(0);
    return Record('strc', data);
}

}  // namespace swapped

inline std::string WithoutLabelCounter(const std::vector<uint8_t> &bytes) {
    static const std::regex label("([A-Za-z]+)[0-9]+([>:])");
    return std::regex_replace(std::string(bytes.begin(), bytes.end()), label, "$1#$2");
}

#endif
