// Lens preset files (*.bmf): a big-endian 8-byte header (F P, version 0,
// element count) and one 114-byte record per element, in lens order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugin/model/flare_records.h"

// Results of the preset file routines.
constexpr int32_t kLensFileOk = 0;
constexpr int32_t kLensFileCannotOpen = -9;    // cannot open, create, read or write the file
constexpr int32_t kLensFileWrongVersion = -10; // F P signature, but a version other than 0
constexpr int32_t kLensFileNotPreset = -11;    // not a preset file, a bad count, or cut short

constexpr uint32_t kLensFileMagic = 0x46500000u;  // "FP" and version 0, one 32-bit value
constexpr size_t kLensFileHeaderSize = 8;
constexpr size_t kLensFileRecordSize = 114;
constexpr size_t kLensFileMaxSize = kLensFileHeaderSize + kLensFileRecordSize * kMaxLensElements;

// Writes the lens's elements 0..count-1. The name slot of each written
// element is set to the length of its text, in the file and in `lens`.
// The file is written beside the target under a temporary name and moved
// over it only when every byte is out, so a failed write leaves any
// previous file as it was. 0, or kLensFileCannotOpen when the file cannot
// be created or written (or the lens's count is not 0..100).
int32_t writeLensFile(const char* path, Lens& lens);

// Reads a preset file into `lens`, replacing its elements or appending to
// them. The whole file is read and checked first: on any failure the lens
// is unchanged. Every loaded element is enabled; the fourth colour bytes
// keep what the slots held. In append mode only as many records as fit into
// 100 slots are taken; *leftOut (if given) receives how many were not.
int32_t readLensFile(const char* path, Lens& lens, bool append, int* leftOut = nullptr);

// Writes `size` bytes as the whole new content of `path`, through a
// temporary file beside it that is moved over the target only when it is
// complete: a failure leaves any previous file as it was.
int32_t writeFileReplacing(const char* path, const void* data, size_t size);

// The same two formats in memory, for callers that hold the bytes.
// encodeLensFile fails (kLensFileCannotOpen) only for a count outside 0..100.
int32_t encodeLensFile(Lens& lens, std::vector<uint8_t>& bytes);
int32_t decodeLensFile(const uint8_t* data, size_t size, Lens& lens, bool append, int* leftOut = nullptr);
