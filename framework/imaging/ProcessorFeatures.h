#pragma once

// Whether the processor (and the system) run AVX2; asked in a unit compiled
// without it, before any of the units built for AVX2 is called.
bool ProcessorHasAvx2();
// Likewise for AVX-512 F and BW, the foundation and its byte and word
// operations.
bool ProcessorHasAvx512();
