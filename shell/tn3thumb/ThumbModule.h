#pragma once
#include <cstdint>

// The library's count of class-factory references, server locks and live
// thumbnail objects; it may be unloaded only at 0.
void DllAddRef();
void DllRelease();
int32_t ModuleCount();
