/*
 * Builds the update query in two steps: ReadUpdateQuery collects the fields from the string table,
 * and BuildUpdateRequest joins them into the text that StartQuery splits at its bar.
 */
#include "update/UpdateRequest.h"

#include "framework/base/AppResources.h"
#include "framework/base/StringTable.h"
#include "framework/net/PercentCoding.h"
#include "update/UpdateMessages.h"

namespace {

// Blanks go before the encoding, because encoded ones would get past StartQuery's removal of plain
// blanks: "1.0 a&b" becomes "1.0a%26b".
tCString QueryValue(const tCString& value) {
  tCString compact = value;
  compact.RemoveChars(u" ");
  return PercentEncodeQueryValue(compact);
}

tCString StringField(const tCStringTable& strings, uint32_t id, int part) {
  tCString text;
  strings.GetString(text, static_cast<int>(id), part);
  // Unset texts begin with "%%".
  if (text.View().starts_with(u"%%")) text.Empty();
  return text;
}

}  // namespace

// Host and path prefix go in unencoded, as their punctuation is part of the address. Host "h",
// prefix "/u?" and language "English" begin "h|/u?lang=English&version=".
tCString BuildUpdateRequest(const SUpdateQuery& query) {
  return query.host + u"|" + query.pathPrefix + u"lang=" + QueryValue(query.language) +
         u"&version=" + QueryValue(query.version) + u"&buildtype=" + QueryValue(query.buildType) +
         u"&buildstring=" + QueryValue(query.version) + u"&platform=" +
         QueryValue(query.platform);
}

SUpdateQuery ReadUpdateQuery() {
  SUpdateQuery query;
  tCAppResources* resources = GetAppResources();
  // The empty host returned here makes CheckForUpdates report the server as unreachable.
  if (!resources) return query;
  const tCStringTable& strings = resources->GetStringTable();
  query.host = StringField(strings, kStringUpdateServer, 0);
  query.pathPrefix = StringField(strings, kStringUpdateServer, 1);
  query.platform = StringField(strings, kStringUpdateServer, 2);
  query.version = StringField(strings, kStringVersion, 1);
  query.buildType = StringField(strings, kStringVersion, 0);
  query.language = StringField(strings, kStringLanguageName, 0);
  return query;
}
