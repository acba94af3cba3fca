// The one translation unit that compiles the stb_vorbis decoder. Optimised even in debug
// builds: headless tests decode every bell they ring.
#pragma GCC optimize("O2")
#include <stb_vorbis.h>
