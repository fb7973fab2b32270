/*
 * Turns source text into a finished string or resource file held in memory. CompileSources picks
 * the path by output kind, and CompileSource is a wrapper that hands it a single unnamed source.
 * Each path parses the whole input first, so nothing is written for a source that fails to parse,
 * then writes entry by entry, and finally loads the result again and compares it with the parsed
 * form. The first nonzero code ends the run and travels up unchanged, with the reason in error.
 */
#include "resources/compiler/SourceCompiler.h"

#include <vector>

#include "framework/base/MemFile.h"
#include "framework/base/ResourceDirectory.h"
#include "framework/base/ResourceFileWriter.h"
#include "framework/base/Result.h"
#include "framework/base/StringFileWriter.h"
#include "framework/base/StringTable.h"
#include "resources/compiler/ResourceSource.h"
#include "resources/compiler/StringSource.h"

namespace {

// Loads the written bytes into a fresh table and asks for each source entry by its key. A failed
// load returns the loader's own code; a difference in content returns kResultResourceWriteFailed.
int CheckStringFile(tCMemFile& file, const std::vector<tCStringSourceEntry>& entries,
                    std::string& error) {
  tCStringTable table;
  // Must come before Load, because the comparison below looks the entries up by key.
  table.SetKeepKeys(1);
  if (const int result = table.Load(&file, 0)) {
    error = "the written string file does not load back";
    return result;
  }
  // The count is compared as well as the entries, since the loop walks only the source and would
  // not notice an extra entry in the file.
  bool same = table.GetCount() == static_cast<int>(entries.size());
  tCString text;
  for (const tCStringSourceEntry& entry : entries)
    same = same && !table.GetStringByKey(text, entry.key) && text == entry.text;
  if (!same) {
    error = "the written string file reads back otherwise than its source";
    return kResultResourceWriteFailed;
  }
  return kResultSuccess;
}

int CompileStringFile(std::string_view source, tCMemFile& out, std::string& error) {
  std::vector<tCStringSourceEntry> entries;
  if (const int result = ParseStringSource(source, entries, error)) return result;
  tCStringFileWriter writer(&out);
  for (const tCStringSourceEntry& entry : entries) {
    // On a refusal, out may already hold the entries written before it, so callers must use out
    // only when the result is 0.
    if (const int result = writer.WriteEntry(entry.id, entry.key, entry.text)) {
      error = "the entry of line " + std::to_string(entry.line) + " cannot be written";
      return result;
    }
  }
  return CheckStringFile(out, entries, error);
}

int CheckResourceFile(tCMemFile& file, const tCResourceSource& parsed, std::string& error) {
  tCResourceDirectory directory;
  if (const int result = directory.Read(&file)) {
    error = "the written resource file does not load back";
    return result;
  }
  bool same = directory.GetVersion() == parsed.version &&
              directory.GetCount() == static_cast<int>(parsed.records.size());
  // Testing same first keeps records[i] in range: the loop runs only if both counts are equal, and
  // it stops at the first difference. Records are compared by position, so their order matters
  // too.
  for (int i = 0; same && i < directory.GetCount(); ++i) {
    const tCResourceDirectory::tCEntry& entry = directory.GetEntry(i);
    same = entry.id == parsed.records[i].id && entry.name == parsed.records[i].name;
  }
  if (!same) {
    error = "the written resource file reads back otherwise than its source";
    return kResultResourceWriteFailed;
  }
  return kResultSuccess;
}

int CompileResourceFile(const std::vector<tCSourceFile>& sources, tCMemFile& out,
                        std::string& error, const tCSourceFileReader& readFile) {
  tCResourceSource parsed;
  if (const int result = ParseResourceSources(sources, parsed, error, readFile)) return result;
  tCResourceFileWriter writer(&out);
  // The version goes out ahead of the records, and CheckResourceFile later expects the same value
  // from the directory.
  if (const int result = writer.WriteVersion(parsed.version)) {
    error = "the version record cannot be written";
    return result;
  }
  for (const tCSourceRecord& record : parsed.records) {
    if (const int result = writer.WriteRecord(record.type, record.id, record.name,
                                              record.data.data(),
                                              static_cast<int>(record.data.size()))) {
      error = PlaceError(record.place, "the record cannot be written");
      return result;
    }
  }
  return CheckResourceFile(out, parsed, error);
}

}  // namespace

bool ResourceOutputFromName(std::string_view fileName, tEResourceOutput& kind) {
  if (fileName.ends_with(".tsf")) {
    kind = tEResourceOutput::kStringFile;
  } else if (fileName.ends_with(".trf")) {
    kind = tEResourceOutput::kResourceFile;
  } else {
    return false;
  }
  return true;
}

int CompileSource(std::string_view source, tEResourceOutput kind, tCMemFile& out,
                  std::string& error) {
  // The empty name keeps CompileSources from putting a file name before a string file's error.
  return CompileSources({{"", std::string(source)}}, kind, out, error);
}

int CompileSources(const std::vector<tCSourceFile>& sources, tEResourceOutput kind,
                   tCMemFile& out, std::string& error, const tCSourceFileReader& readFile) {
  if (kind == tEResourceOutput::kResourceFile)
    return CompileResourceFile(sources, out, error, readFile);
  if (sources.size() != 1) {
    error = "a string file is compiled from one source";
    return kResultBadParameter;
  }
  const int result = CompileStringFile(sources[0].text, out, error);
  if (result && !sources[0].name.empty()) error = sources[0].name + ": " + error;
  return result;
}
