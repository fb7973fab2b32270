// A filter module for the tests: its entry point answers every call with
// success and touches nothing.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t, void*, intptr_t*,
                                                                  int16_t* result) {
  if (result) *result = 0;
}
