/*
 * Stands in for the application behind the tCAppServices interface. Each override appends its own
 * name to a shared call log, then reads or changes plain public fields. A test can preset those
 * fields and afterwards compare the log with the calls it expects, in order.
 */
#pragma once
#include <string>
#include <vector>

#include "framework/base/AppServices.h"

// An application as the framework base sees it, registered for the
// double's lifetime. It keeps the cursor and tick state the way the real
// application does and logs every call in order.
class RecordingAppServices : public tCAppServices {
 public:
  RecordingAppServices() { SetAppServices(this); }
  // Puts null in place whatever is registered at that moment, so a second instance alive at the
  // same time would lose its registration too.
  ~RecordingAppServices() override { SetAppServices(nullptr); }
  RecordingAppServices(const RecordingAppServices&) = delete;
  RecordingAppServices& operator=(const RecordingAppServices&) = delete;

  uint64_t GetMainWindowHandle() override {
    Log("GetMainWindowHandle");
    return mainWindow;
  }
  void KillMainWindowTimer(int timerId) override {
    // The id becomes part of the entry, as in "KillMainWindowTimer 3".
    Log("KillMainWindowTimer " + std::to_string(timerId));
  }
  int IsSystemCursorVisible() override {
    Log("IsSystemCursorVisible");
    return systemCursorVisible;
  }
  int IsCustomCursorVisible() override {
    Log("IsCustomCursorVisible");
    return customCursorVisible;
  }
  int ShowSystemCursor() override {
    Log("ShowSystemCursor");
    systemCursorVisible = 1;
    customCursorVisible = 0;
    return 0;
  }
  int HideSystemCursor() override {
    Log("HideSystemCursor");
    // The custom cursor's flag keeps its value here, unlike in HideAllCursors.
    systemCursorVisible = 0;
    return -1;
  }
  void ShowCustomCursor() override {
    Log("ShowCustomCursor");
    systemCursorVisible = 0;
    customCursorVisible = 1;
  }
  void HideAllCursors() override {
    Log("HideAllCursors");
    systemCursorVisible = 0;
    customCursorVisible = 0;
  }
  int IsTickReady() override {
    Log("IsTickReady");
    return tickReady;
  }
  void SetTickReady() override {
    Log("SetTickReady");
    tickReady = 1;
  }
  void ClearTickReady() override {
    Log("ClearTickReady");
    tickReady = 0;
  }

  void Log(std::string call) { calls.push_back(std::move(call)); }

  uint64_t mainWindow = 0;
  int systemCursorVisible = 1;
  int customCursorVisible = 0;
  int tickReady = 1;
  std::vector<std::string> calls;
};
