#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/WideString.h"

class tCCmdTarget;
class tCStream;

// What the update server answered to the query: whether a newer version
// exists, its version text and the last news item of the reply. A bundle
// lives only while its message is delivered; a receiver that needs it later
// copies it.
class CTN3NewsBundle : public tCBaseObject {
 public:
  // Longer replies are not read.
  static constexpr int64_t kLargestReply = 1 << 20;

  CTN3NewsBundle() = default;
  CTN3NewsBundle(int updateAvailable, const tCString& latestVersion, const tCString& newsText);
  ~CTN3NewsBundle() override = default;

  // Reads the reply body and sends the bundle to the backbone as the
  // update result, from `sender`; the send's result, or 16 for a body that
  // cannot be read (nothing is sent then).
  static int Parse(tCCmdTarget* sender, tCStream& stream);
  // The reading alone: 0, 16 for a body that is too long or lacks a
  // section, or the stream's code.
  static int Read(tCStream& stream, CTN3NewsBundle* out);

  int updateAvailable = 0;
  tCString latestVersion;
  tCString newsText;
};
