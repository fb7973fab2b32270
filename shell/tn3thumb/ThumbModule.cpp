/*
 * Keeps one atomic count, so threads can raise and lower it concurrently.
 */
#include "shell/tn3thumb/ThumbModule.h"

#include <atomic>

namespace {
std::atomic<int32_t> g_moduleCount{0};
}

void DllAddRef() { ++g_moduleCount; }
void DllRelease() { --g_moduleCount; }
int32_t ModuleCount() { return g_moduleCount.load(); }
