#include <gtest/gtest.h>

#include "document/PsdCodecRegistration.h"
#include "framework/base/FileTypeList.h"
#include "framework/imaging/PsdCodecHook.h"

namespace {

// The codec tables and the PSD hand-off, as the program sets them up at
// start-up, for every test of this library.
class CodecEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(BuildCodecTables(), 0);
    RegisterPsdCodecWithImaging();
  }
  void TearDown() override {
    RegisterPsdCodec(nullptr);
    FreeCodecTables();
  }
};

testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new CodecEnvironment);

}  // namespace
