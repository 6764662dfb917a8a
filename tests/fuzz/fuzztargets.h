#pragma once

#include <cstddef>
#include <cstdint>

// The fuzzed entry points. Each takes any bytes and must neither crash nor hang; libFuzzer runs
// them under ./run fuzz, and tst_fuzzcorpus replays every kept input in the regular suite.
namespace fuzz {

// An Admin.ini file: read, then every setting taken from it.
void iniFile(const uint8_t* data, size_t size);
// A number mask and a value: the first line is the mask, the next eight bytes the value.
void numberMask(const uint8_t* data, size_t size);
// A text page: each record places a text (line, column, style, length, text) or an amount.
void textPage(const uint8_t* data, size_t size);

} // namespace fuzz
