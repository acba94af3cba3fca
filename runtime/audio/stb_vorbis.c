// The browser build's OGG decoder (its sounds are the ones it ships; a native build reads
// untrusted files through libvorbisfile instead). Optimised even in debug builds.
#ifdef __EMSCRIPTEN__
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif
#include <stb_vorbis.h>
#endif
