#include "framework/imaging/ProcessorFeatures.h"

bool ProcessorHasAvx2() { return __builtin_cpu_supports("avx2"); }
