#pragma once
#include <cstdint>

#include "ui/manager/UIBaseObject.h"

class CDWKApp;

// Appends the application object's own values to the settings file when
// the interface saves it; the application reads them back by tag when it
// starts. It hears the interface's broadcasts while it lives, so it lives
// no longer than the interface manager.
class CDWKSettingsWriter : public CTN3UIBaseObject {
 public:
  static constexpr int kTagExportQuality = static_cast<int>(0xFF003F95u);

  explicit CDWKSettingsWriter(const CDWKApp& app) : m_app(app) {}

  // The settings-save message: the export quality, rounded to hundredths.
  // 0 otherwise too, so that the message goes on to the other managers.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

 private:
  const CDWKApp& m_app;
};
