#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "resources/compiler/ResourceSource.h"

class tCMemFile;

// The files the compiler makes, told apart by the output's extension.
enum class tEResourceOutput { kStringFile, kResourceFile };

// ".tsf" or ".trf"; false for any other name.
bool ResourceOutputFromName(std::string_view fileName, tEResourceOutput& kind);

// Compiles the source into out with the framework's own writer, then reads
// the result back with the program's own loader and compares it with the
// source, so a file that the program would read differently is never
// installed. 0, or the code of the first refusal with the error text.
int CompileSource(std::string_view source, tEResourceOutput kind, tCMemFile& out,
                  std::string& error);
// Several sources into one file: a resource file takes the records of all
// of them in order (one per pane, pod, dialog or group); a string file has
// one source. Errors name the source.
int CompileSources(const std::vector<tCSourceFile>& sources, tEResourceOutput kind,
                   tCMemFile& out, std::string& error,
                   const tCSourceFileReader& readFile = {});
