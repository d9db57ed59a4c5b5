// Cases whose bytes must be the same in every build (native, 32-bit and
// 64-bit Windows). The cross_dump program writes each case's bytes to a
// file; the test script compares the files of the builds.
//
//   CROSS_CASE(trig_samples) { std::vector<uint8_t> bytes; ...; return bytes; }
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using CrossBytes = std::vector<uint8_t>;
using CrossCaseFunction = CrossBytes (*)();

bool registerCrossCase(const char* name, CrossCaseFunction run);

template <typename T>
void appendBytes(CrossBytes& bytes, const T& value) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

#define CROSS_CASE(name)                                                   \
    static CrossBytes name##_cross_case();                                 \
    static const bool name##_registered = registerCrossCase(#name, &name##_cross_case); \
    static CrossBytes name##_cross_case()
