/*
 * Sorts socket error numbers by two fixed lists and one range; start-up and shut-down keep no
 * state.
 */
#include "framework/net/Network.h"

#include <algorithm>
#include <iterator>

#include "framework/base/Result.h"
#include "framework/base/ShowMessage.h"
#include "framework/base/WideString.h"

int StartWinsock() { return kResultSuccess; }

int StopWinsock() { return kResultSuccess; }

int GetErrFatality(uint32_t code) {
  // clang-format off
  static constexpr uint32_t kFatal[] = {
      10004, 10013, 10014, 10022, 10024, 10037, 10041, 10043, 10044, 10045, 10047, 10050,
      10056, 10091, 10092, 10093, 11003, 11004};
  // No number stands in both lists, so the order of the tests does not matter. For example, 10061
  // ends one operation, while 10050 counts against networking as a whole.
  static constexpr uint32_t kPassing[] = {
      10035, 10036, 10038, 10048, 10049, 10051, 10053, 10054, 10055, 10057, 10058, 10060,
      10061, 11001, 11002,
      // Network reset, host down and host unreachable concern one peer only.
      10052, 10064, 10065};
  // clang-format on
  if (std::find(std::begin(kFatal), std::end(kFatal), code) != std::end(kFatal) ||
      (code >= 10101 && code <= 10112))
    return kResultNetworkFailed;
  if (std::find(std::begin(kPassing), std::end(kPassing), code) != std::end(kPassing))
    return kResultNetworkOperationFailed;
  // A code of 0 would also end here with a message box, so ask only when there is an error.
  ShowMessage(tCString(u"Unknown net error detected by GetErrFatality (") + tCString(code) + u").",
              u"Message");
  return kResultFailure;
}
