#pragma once
// The AVX-512 intrinsics, for units compiled with AVX-512 enabled alone.

// GCC 12 finds its own AVX-512 intrinsics' undefined registers
// "uninitialized" or "maybe uninitialized" wherever they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif
