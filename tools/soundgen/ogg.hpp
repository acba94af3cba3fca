#pragma once

#include <string>

#include "dsp.hpp"

namespace soundgen {

// Encodes stereo 48 kHz OGG Vorbis (VBR, quality -0.1..1) of exactly b.frames() frames.
// A looped buffer goes on past its end with its start again, and LOOPSTART/LOOPLENGTH tags
// mark the loop (see the runtime's decoder).
void write_ogg(const std::string& path, const Buffer& b, float quality, bool looped);

}  // namespace soundgen
