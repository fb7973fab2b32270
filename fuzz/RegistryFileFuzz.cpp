// Reads arbitrary bytes as the user's registry file, then writes a value
// into it. Reads must answer, never crash; a write keeps what could be read
// and its value reads back as written.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "platform/RegistryStore.h"

namespace {

const tCFuzzFolder& Folder() {
  static const tCFuzzFolder folder = [] {
    tCFuzzFolder made;
    setenv("XDG_CONFIG_HOME", made.Path().c_str(), 1);
    mkdir((made.Path() + "/tintora").c_str(), 0700);
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using platform::RegistryRoot;
  Folder().Write("tintora/user.registry", data, size);
  platform::RegistryValue first;
  const bool hadFirst =
      platform::ReadRegistryValue(RegistryRoot::kUser, u"Software\\Tintora", u"Name", first);
  platform::RegistryValue other;
  platform::ReadRegistryValue(RegistryRoot::kUser, u"a", u"b", other);
  const platform::RegistryValue written{platform::kRegistryNumber, u"", 0x1234};
  FUZZ_CHECK(platform::WriteRegistryValue(RegistryRoot::kUser, u"Fuzz/Key", u"Number", written));
  platform::RegistryValue back;
  FUZZ_CHECK(platform::ReadRegistryValue(RegistryRoot::kUser, u"fuzz\\KEY", u"number", back));
  FUZZ_CHECK(back.type == written.type && back.number == written.number);
  platform::RegistryValue again;
  FUZZ_CHECK(platform::ReadRegistryValue(RegistryRoot::kUser, u"Software\\Tintora", u"Name",
                                         again) == hadFirst);
  FUZZ_CHECK(!hadFirst || (again.type == first.type && again.text == first.text &&
                           again.number == first.number));
  return 0;
}
