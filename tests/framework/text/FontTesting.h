#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/base/AppResources.h"
#include "framework/base/MemFile.h"
#include "framework/base/ResourceFileWriter.h"
#include "framework/imaging/Image.h"
#include "framework/text/FontLibrary.h"
#include "platform/InstalledFonts.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/platform/ScratchFolder.h"

// A bitmap font of boxes at 10 pixels (ascent 8, descent 2): every letter
// and digit is a 5 x 8 box on the baseline advancing 6 pixels, the space
// advances 6, and the default glyph (glyph 0, which serves characters the
// font lacks) advances 8. FreeType reads it as a face without design units.
inline std::string BoxFontBdf(const std::string& family = "Box") {
  std::string glyphs;
  int count = 0;
  const auto add = [&](int code, int advance, const std::string& box, const std::string& rows) {
    glyphs += "STARTCHAR c" + std::to_string(code) + "\nENCODING " + std::to_string(code) +
              "\nSWIDTH 500 0\nDWIDTH " + std::to_string(advance) + " 0\nBBX " + box +
              "\nBITMAP\n" + rows + "ENDCHAR\n";
    ++count;
  };
  std::string box;
  for (int row = 0; row < 8; ++row) box += "F8\n";
  std::string full;
  for (int row = 0; row < 10; ++row) full += "FF\n";
  add(1, 8, "8 10 0 -2", full);
  add(' ', 6, "1 1 0 0", "00\n");
  for (int c = '0'; c <= '9'; ++c) add(c, 6, "5 8 0 0", box);
  for (int c = 'A'; c <= 'Z'; ++c) add(c, 6, "5 8 0 0", box);
  for (int c = 'a'; c <= 'z'; ++c) add(c, 6, "5 8 0 0", box);
  return "STARTFONT 2.1\nFONT -test-" + family +
         "-medium-r-normal--10-100-75-75-c-60-iso10646-1\nSIZE 10 75 75\n"
         "FONTBOUNDINGBOX 8 10 0 -2\nSTARTPROPERTIES 7\nFAMILY_NAME \"" + family +
         "\"\nFONT_ASCENT 8\nFONT_DESCENT 2\nDEFAULT_CHAR 1\nPIXEL_SIZE 10\n"
         "UNDERLINE_POSITION -1\nUNDERLINE_THICKNESS 1\nENDPROPERTIES\nCHARS " +
         std::to_string(count) + "\n" + glyphs + "ENDFONT\n";
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An outline font the test machines have (fonts-dejavu-core).
inline const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char kDejaVuSansBold[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The font library started, the application's resources registered with a
// font file the test fills, and a private fontconfig configuration whose
// only installed fonts are the ones the test installs.
class FontTest : public testing::Test {
 protected:
  // The configuration is named before a derived fixture's members exist: an
  // application object starts an audio thread that reads the environment,
  // and setting a variable while it runs can pull the table from under it.
  FontTest() {
    if (!scratch.IsReady()) return;
    std::error_code ignored;
    std::filesystem::create_directories(scratch.Path("fonts"), ignored);
    scratch.WriteFile("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" +
                                        scratch.Path("fonts") + "</dir><cachedir>" +
                                        scratch.Path("fccache") + "</cachedir></fontconfig>\n");
    scratch.SetVariable("FONTCONFIG_FILE", scratch.Path("fonts.conf"));
  }
  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    ASSERT_EQ(InitFontLibrary(), 0);
    SetAppResources(&resources);
    platform::ReloadInstalledFonts();
  }
  void TearDown() override {
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool) resources.GetPool(pool)->Clear();
    SetAppResources(nullptr);
    DoneFontLibrary();
    platform::ReloadInstalledFonts();
  }

  void AddRecord(int type, int id, const char16_t* name, const std::string& data) {
    ASSERT_EQ(writer.WriteRecord(type, id, name, data.data(), static_cast<int>(data.size())), 0);
  }
  // A 'font' record: a byte count and the font file.
  void AddFontRecord(const char16_t* name, const std::string& font, int id = 0) {
    const int32_t size = static_cast<int32_t>(font.size());
    AddRecord(kResourceTypeFont, id, name, std::string(reinterpret_cast<const char*>(&size), 4) + font);
  }
  // Lands the records as the application's font file.
  void OpenFontFile() {
    scratch.WriteFile("program/Resources/fonts.trf",
                      std::string(reinterpret_cast<const char*>(file.GetData()),
                                  static_cast<size_t>(file.GetLength())));
    ASSERT_EQ(resources.OpenFontFile(u"fonts.trf"), 0);
  }
  // Installs a copy of the font file for fontconfig to find.
  void InstallFont(const std::string& source, const std::string& name) {
    std::filesystem::copy_file(source, scratch.Path("fonts/" + name));
    platform::ReloadInstalledFonts();
  }

  ScratchFolder scratch;
  RecordingMessageBox boxes;
  tCAppResources resources;
  tCMemFile file;
  tCResourceFileWriter writer{&file};
};

// The rows of an 8-bit image, '#' for full coverage, '.' for none and '+'
// for anything between.
inline std::vector<std::string> MaskRows(CImageBase& image) {
  std::vector<std::string> rows;
  uint8_t* pixels = nullptr;
  if (image.LockAllPixels(&pixels)) return rows;
  for (int y = 0; y < image.GetHeight(); ++y) {
    std::string row;
    for (int x = 0; x < image.GetWidth(); ++x) {
      const uint8_t value = pixels[y * image.GetRowBytes() + x];
      row += value == 255 ? '#' : value == 0 ? '.' : '+';
    }
    rows.push_back(row);
  }
  image.UnlockAllPixels();
  return rows;
}
