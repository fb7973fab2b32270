// Reads arbitrary bytes as the body of the update server's reply to the
// update query, as the transfer manager hands it over.
#include <cstddef>
#include <cstdint>

#include "framework/base/CmdTarget.h"
#include "fuzz/FuzzInput.h"
#include "update/NewsBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  CTN3NewsBundle bundle;
  const int result = CTN3NewsBundle::Read(input.Stream(), &bundle);
  // A read either succeeds or gives a result code; a failed one is
  // repeated by the sending form, which then sends nothing.
  FUZZ_CHECK(result >= 0);
  tCCmdTarget sender;
  FUZZ_CHECK((CTN3NewsBundle::Parse(&sender, input.Stream()) == 0) == (result == 0));
  return 0;
}
