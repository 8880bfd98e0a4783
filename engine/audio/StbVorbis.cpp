// The Ogg Vorbis decoder's code (the single-file library from libstb-dev),
// compiled once here. Clips are decoded from memory only, so neither its
// file functions nor its streaming interface are built. It is third-party
// code: its own warnings are not ours to fix.

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif

#include <stb_vorbis.h>

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
