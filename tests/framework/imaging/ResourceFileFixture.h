#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/base/AppResources.h"
#include "framework/base/MemFile.h"
#include "framework/base/ResourceDirectory.h"
#include "framework/base/ResourceFileWriter.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/framework/imaging/EncodedPictures.h"

// A resource file in memory that a test fills record by record, with the
// application's pools registered and every error box recorded.
class ResourceFileTest : public CodecTablesTest {
 protected:
  void SetUp() override {
    CodecTablesTest::SetUp();
    SetAppResources(&resources);
  }
  void TearDown() override {
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool) resources.GetPool(pool)->Clear();
    SetAppResources(nullptr);
    CodecTablesTest::TearDown();
  }

  void AddRecord(int type, int id, const char16_t* name, const std::string& data) {
    ASSERT_EQ(writer.WriteRecord(type, id, name, data.data(), static_cast<int>(data.size())), 0);
  }
  // An 'imag' record: a byte count and the encoded file.
  void AddImageRecord(int id, const char16_t* name, const std::string& encoded) {
    const int32_t size = static_cast<int32_t>(encoded.size());
    AddRecord(kResourceTypeImage, id, name,
              std::string(reinterpret_cast<const char*>(&size), 4) + encoded);
  }
  // Reads the directory and goes back to the start, as the program does
  // after opening the file.
  void FinishFile() {
    ASSERT_EQ(directory.Read(&file), 0);
    file.SeekToStart();
  }

  RecordingMessageBox boxes;
  tCAppResources resources;
  tCMemFile file;
  tCResourceFileWriter writer{&file};
  tCResourceDirectory directory;
};
