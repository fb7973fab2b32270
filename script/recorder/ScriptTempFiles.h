#pragma once
#include <cstdint>

class tCFRef;

// Makes a new empty file of the program's own in its private temporary
// folder, named prefix, "_", six letters taken from the counter and ".tmp",
// and sets the reference to it. The counter grows by one for every name
// tried; a name that exists already is passed over, never reused. false
// when no folder can be had or 100 names were all taken.
bool CreateScriptTempFile(const char* prefix, uint32_t& counter, tCFRef& file);
