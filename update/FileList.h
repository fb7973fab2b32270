#pragma once
#include <string_view>
#include <vector>

#include "framework/base/Array.h"
#include "framework/base/WideString.h"

// One file of an update as the server's file list names it.
class CFileData {
 public:
  CFileData() = default;
  CFileData(const CFileData&) = default;
  CFileData& operator=(const CFileData&) = default;
  virtual ~CFileData() = default;

  tCString path;
  tCString source;
  int version = 0;
  int kind = 0;
  // 1 when no installed entry of the same kind has the same version.
  int needsDownload = 0;
  int flag = 0;
  // Where the entry's file was written; empty until then.
  tCString localPath;
};

// The text lines of a file list: UTF-16 little-endian after the mark FF FE
// (the mark itself is not text), else narrow text; read as zero-ended
// strings, each cut at line feeds, every line trimmed of tab, blank, line
// feed and carriage return, empty lines left out.
std::vector<tCString> FileListLines(std::string_view bytes);

// One trimmed, non-empty line: "*" sets the version text, "+" adds a text
// line, anything else is an entry "path|KKversion%source" (KK the kind's
// two digits) read into the entry.
void ParseFileListLine(const tCString& line, CFileData& entry, tCString& versionText,
                       tCArray<tCString>& textLines);
