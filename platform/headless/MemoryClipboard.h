#pragma once
#include <map>
#include <mutex>
#include <string>

#include "platform/Clipboard.h"

namespace platform::headless {

// A clipboard in memory. One opener at a time, as on a desktop; tests can
// also refuse opening, to see the failure paths.
class MemoryClipboard final : public ClipboardBackend {
 public:
  bool Open(WindowHandle owner) override;
  void Close() override;
  bool Empty() override;
  bool SetData(std::string_view format, const uint8_t* bytes, size_t size) override;
  bool HasFormat(std::string_view format) override;
  bool GetData(std::string_view format, std::vector<uint8_t>& out) override;

  void SetRefusesOpen(bool refuse);
  // The formats as other programs see them now (after the last close).
  std::map<std::string, std::vector<uint8_t>, std::less<>> GetFormats() const;

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, std::vector<uint8_t>, std::less<>> m_formats;
  bool m_open = false;
  bool m_refusesOpen = false;
};

}  // namespace platform::headless
