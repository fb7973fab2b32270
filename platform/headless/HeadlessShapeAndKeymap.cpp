/*
 * Keeps the input shape and input purpose last set for each window, and maps virtual keys to
 * characters. Both setters look the window up under the lock and ignore an unknown one; the key
 * mapping uses no shared state.
 */
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessBackend.h"

namespace platform::headless {

void HeadlessBackend::SetNativeInputShape(WindowHandle window, const uint8_t* mask, int width,
                                          int height) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_windows.find(window);
  if (it == m_windows.end()) return;
  // The mask must hold width times height bytes. They are copied, so the caller's buffer is needed
  // only during the call. The cast widens the product before multiplying, beyond the range of int.
  if (mask)
    it->second.inputShape.assign(mask, mask + static_cast<size_t>(width) * height);
  else
    it->second.inputShape.clear();
}

void HeadlessBackend::SetNativeInputPurpose(WindowHandle window, bool numeric) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_windows.find(window);
  if (it != m_windows.end()) it->second.numericInput = numeric;
}

// The layout of a United States keyboard: the keys' unshifted characters,
// letters upper-cased.
int HeadlessBackend::GetKeyCharacter(int virtualKey) {
  switch (virtualKey) {
    case kKeyOemSemicolon: return ';';
    // The key is named after its shifted character; unshifted it gives the equals sign.
    case kKeyOemPlus: return '=';
    case kKeyOemComma: return ',';
    case kKeyOemMinus: return '-';
    case kKeyOemPeriod: return '.';
    case kKeyOemSlash: return '/';
    case kKeyOemBackquote: return '`';
    case kKeyOemOpenBracket: return '[';
    case kKeyOemBackslash: return '\\';
    case kKeyOemCloseBracket: return ']';
    case kKeyOemQuote: return '\'';
    // Keys not listed here fall back to the base class's mapping.
    default: return Backend::GetKeyCharacter(virtualKey);
  }
}

}  // namespace platform::headless
