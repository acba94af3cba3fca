// The three kinds of recipe: `bell` (modal synthesis), `music` (looping ambient pieces and
// the chakra mixes) and `voice` (formant synthesis of a hummed syllable).
#pragma once

#include "dsp.hpp"
#include "recipe.hpp"

namespace soundgen {

Buffer synth_bell(const Recipe& r);
Buffer synth_music(const Recipe& r);
Buffer synth_voice(const Recipe& r);
Buffer synth(const Recipe& r);  // by the recipe's `kind`

// Evens the channels' energy, then scales to a peak of `peak` (and, given `rms`, to that
// RMS when the peak allows).
void normalise(Buffer& b, double peak, double rms = 0);

}  // namespace soundgen
