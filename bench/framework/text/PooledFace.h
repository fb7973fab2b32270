/*
 * Puts one font file into the font pool by way of a resource file built in memory, and undoes this
 * on destruction. The library and the application resources are set up before the load, and the
 * pool is emptied before they go.
 */
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/base/AppResources.h"
#include "framework/base/MemFile.h"
#include "framework/base/ResourceFileWriter.h"
#include "framework/text/Font.h"
#include "framework/text/FontLibrary.h"

// The interface face pooled as "Helvetica", as the program's font file
// serves it, for as long as the object lives.
class PooledFace {
 public:
  PooledFace() {
    InitFontLibrary();
    SetAppResources(&m_resources);
    std::ifstream in(kFace, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const int32_t size = static_cast<int32_t>(bytes.size());
    // The record is the file's size in four bytes, then its contents: a 1000-byte file makes 1004.
    const std::string data = std::string(reinterpret_cast<const char*>(&size), 4) + bytes;
    tCResourceFileWriter writer(&m_file);
    writer.WriteRecord(kResourceTypeFont, 1, u"Helvetica", data.data(), static_cast<int>(data.size()));
    m_file.SeekToStart();
    // A file that cannot be opened reads as empty and leaves the object not ready.
    m_ready = !bytes.empty() && tCFont::LoadIntoPoolById(1, &m_file, nullptr) == 0;
  }
  ~PooledFace() {
    m_resources.GetPool(kFontPool)->Clear();
    SetAppResources(nullptr);
    DoneFontLibrary();
  }
  // The application resources point at this object's own member, and a copy's destructor would
  // reset them too early.
  PooledFace(const PooledFace&) = delete;
  PooledFace& operator=(const PooledFace&) = delete;
  bool IsReady() const { return m_ready; }

 private:
  static constexpr char kFace[] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

  tCAppResources m_resources;
  tCMemFile m_file;
  bool m_ready = false;
};
