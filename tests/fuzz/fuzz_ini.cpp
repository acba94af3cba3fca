/*
 * Passes each libFuzzer input unchanged to the shared INI round-trip properties.
 */
#include "tests/fuzz/properties.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return fuzz::ini(data, size); }
