/*
 * Connects a window to the platform's stylus source through a plug-in that this object owns.
 * InitStylusInput creates the object and gives it to the window; from then on the state queries
 * are answered by the plug-in, or with 0 when there is none.
 */
#include "framework/app/RealTimeStylusInput.h"

#include "framework/app/AppBase.h"
#include "framework/app/SyncEventHandlerRTS.h"
#include "framework/app/WinWindow.h"
#include "platform/Monitors.h"
#include "platform/StylusInput.h"
#include "platform/Window.h"

CRealTimeStylusInput::~CRealTimeStylusInput() { Release(); }

int CRealTimeStylusInput::Create(CWinWindow* window) {
  // A missing window or handle is refused before anything changes, so an earlier attachment
  // survives the failed call.
  if (!window || !window->GetHandle()) return 1;
  if (m_plugin) m_plugin->SetBusy(1);
  Release();
  m_window = window;
  m_carriesPen = platform::IsTabletPc();
  m_plugin = std::make_unique<CSyncEventHandlerRTS>(window, !m_carriesPen);
  // The plug-in stays marked busy until its scale is set and it is attached.
  m_plugin->SetBusy(1);
  // Pixels per ink unit from the screen size converted to ink space.
  const platform::WindowRect screen = platform::GetVirtualScreen();
  const int width = screen.right - screen.left;
  const int height = screen.bottom - screen.top;
  int inkWidth = width;
  int inkHeight = height;
  platform::PixelToInkSpace(inkWidth, inkHeight);
  // The check avoids a division by zero. A width of 1920 pixels that converts to 48000 ink units
  // gives a scale of 0.04.
  if (inkWidth > 0 && inkHeight > 0)
    m_plugin->SetScale(static_cast<float>(width) / static_cast<float>(inkWidth),
                       static_cast<float>(height) / static_cast<float>(inkHeight));
  platform::AttachStylusPlugin(window->GetHandle(), m_plugin.get());
  m_plugin->SetBusy(0);
  return 0;
}

void CRealTimeStylusInput::Release() {
  // Detaching comes before the plug-in is destroyed, so the platform does not keep a pointer to a
  // dead object. The window must still exist here, as its handle is read.
  if (m_plugin && m_window) platform::AttachStylusPlugin(m_window->GetHandle(), nullptr);
  m_plugin.reset();
  m_window = nullptr;
}

int CRealTimeStylusInput::IsGestureActive() { return m_plugin ? m_plugin->IsGestureActive() : 0; }

int CRealTimeStylusInput::IsPenDown() { return m_plugin ? m_plugin->IsPenDown() : 0; }

void CRealTimeStylusInput::GetSample(SPenSample* sample, int* inverted) {
  if (m_plugin) m_plugin->GetSample(sample, inverted);
}

int InitStylusInput(CWinWindow* window) {
  if (!GetMainWindow() || !window) return 2;
  auto input = std::make_unique<CRealTimeStylusInput>();
  if (input->Create(window) == 0) window->SetStylusInput(std::move(input));
  return 0;
}
