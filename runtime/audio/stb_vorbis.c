// The one translation unit that compiles the stb_vorbis decoder. Optimised even in debug
// builds: headless tests decode every bell they ring.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif
#include <stb_vorbis.h>
