#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/AppResources.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/StringFileWriter.h"
#include "update/UpdateMessages.h"

// Replaces the application's strings with these entries, written and read
// back as a string file is.
inline void LoadStrings(tCAppResources& resources,
                        const std::vector<std::pair<uint32_t, std::string>>& entries) {
  tCMemFile file;
  tCStringFileWriter writer(&file);
  for (const auto& [id, text] : entries) {
    tCString wide;
    wide.AssignNarrow(text.c_str());
    ASSERT_EQ(writer.WriteEntry(static_cast<int>(id), u"", wide), kResultSuccess);
  }
  file.SeekToStart();
  resources.GetStringTable().Clear();
  ASSERT_EQ(resources.GetStringTable().Load(&file, 1), kResultSuccess);
}

// The update server on 127.0.0.1 at the port, version 3.0.0 beta, and an
// interface language whose name holds a blank and an "&".
inline void PointUpdatesAt(tCAppResources& resources, uint16_t port) {
  LoadStrings(resources,
              {{kStringUpdateServer, "127.0.0.1:" + std::to_string(port) + "|/tnu/query?|LINUX64"},
               {kStringVersion, "3|3.0.0 beta"},
               {kStringLanguageName, "English & Co"}});
}

// The query line the server reads for those strings.
inline constexpr char kPointedQueryLine[] =
    "GET /tnu/query?lang=English%26Co&version=3.0.0beta&buildtype=3"
    "&buildstring=3.0.0beta&platform=LINUX64 HTTP/1.0";
