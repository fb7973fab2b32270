#pragma once
#include "framework/base/WideString.h"

// What the update query tells the server.
struct SUpdateQuery {
  tCString host;
  // The request path up to and including the character that opens the
  // query.
  tCString pathPrefix;
  tCString language;
  tCString version;
  tCString buildType;
  tCString platform;
};

// The request text of the transfer manager: host "|" path-prefix
// "lang=" … "&version=" … "&buildtype=" … "&buildstring=" (the version
// again) "&platform=" …. Each value loses its blanks and is percent-encoded,
// so that no value can add a key, a fragment or a header line.
tCString BuildUpdateRequest(const SUpdateQuery& query);

// The query as this installation describes it: the server and platform
// from string 0xB2D05E06 (fields host, path prefix, platform), the version
// and build type from string 100, the language from the name the loaded
// interface strings give themselves. A text that is not set is empty.
SUpdateQuery ReadUpdateQuery();
