/*
 * Chooses where pen samples come from and hands them out in one form. Start tries a Wintab
 * context, then the Tablet PC inputs; with neither, the mouse cursor serves. Under Wintab,
 * OnPacket turns a driver packet into m_sample with the ranges that OnInfoChange reads for the
 * current cursor. The marks kNoPenYet and kHovering in the sample's pressure send ReadPointer back
 * to the mouse position. SetStrokeActive changes how pressure is read, so it has to follow the
 * start and end of each stroke. PumpPenEvents is one step of a loop that lasts while the pen is
 * down.
 */
#include "framework/app/TabletManager.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

#include "framework/app/AppBase.h"
#include "framework/app/InkInput.h"
#include "framework/app/PenInputSettings.h"
#include "framework/app/PressureCurve.h"
#include "framework/app/RealTimeStylusInput.h"
#include "framework/app/SyncEventHandlerRTS.h"
#include "framework/app/WinWindow.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/Monitors.h"
#include "platform/StylusInput.h"
#include "platform/Window.h"

namespace {

// Follows the last packet or sample read, and goes back to 0 when the cursor stands in because no
// pen has been seen.
int g_penInverted = 0;
int g_orientationAvailable = 0;

// The context's name, 13 characters.
constexpr char kContextName[] = "BrackwelWorks";
// Packet data and move mask: status, cursor, buttons, x, y, normal and
// tangential pressure, orientation, rotation.
constexpr uint32_t kPacketData = 0x3DE2;
constexpr int kQueueSize = 100;
// More than kQueueSize, so one call can empty a full queue.
constexpr int kFlushedPackets = 120;
// Above 31, so PacketPressure finds no tip button for it.
constexpr uint8_t kNoPressureButton = 255;

constexpr platform::MessageFilter kPacketMessages{0, platform::kMessageTabletPacket,
                                                  platform::kMessageTabletPacket};

// Built anew for each read, so a changed tool weight counts from the next sample.
CPressureCurve Curve() { return CPressureCurve(BiasedToolWeight()); }

tCPoint CursorPosition() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

}  // namespace

int GetPenInverted() { return g_penInverted; }
void SetPenInverted(int inverted) { g_penInverted = inverted; }
int GetPenOrientationAvailable() { return g_orientationAvailable; }

void SetPenPressAndHold(uintptr_t, bool) {}
void SetPenFlicks(uintptr_t, bool) {}

CTabletManager::CTabletManager() {
  m_sample.pressure = kNoPenYet;
  m_sample.tilt = 1.0f;
}

CTabletManager::~CTabletManager() {
  CloseWintab();
  if (m_inkInput) m_inkInput->SetBusy(1);
  m_inkInput.reset();
}

// The handle lives in the object m_context owns, so the context is closed before that object is
// freed.
void CTabletManager::CloseWintab() {
  if (!m_context) return;
  platform::WTClose(*m_context);
  m_context.reset();
}

// Can be called again, as it first undoes what the last device left. The helpers return 2 for a
// path that is not available, which lets the next one be tried; other nonzero results are errors
// and go to the caller. 0 also covers having no pen path at all.
int CTabletManager::Start() {
  if (!GetMainWindow()) return 0;
  CloseWintab();
  g_orientationAvailable = 0;
  m_altitudeResolution = m_azimuthResolution = 1.0f;
  m_cursorIndex = 0;
  // Matches no real cursor, so the first packet makes OnPacket call OnInfoChange.
  m_previousCursorIndex = -1;
  m_pressureButton = 0;
  m_marksBase = m_marksRange = m_axisMinimum = m_axisRange = 0.0f;
  // Borrowed from the main window and therefore only forgotten, while m_inkInput is owned and
  // destroyed.
  m_stylusInput = nullptr;
  if (m_inkInput) {
    m_inkInput->SetBusy(1);
    m_inkInput.reset();
  }
  const PenInputSettings& settings = GetPenInputSettings();
  if (settings.wintabInput) {
    const int result = OpenWintab();
    if (result == 0) return 0;
    if (result != 2) return result;
  }
  if (settings.tabletPcInput) {
    const int result = StartTabletPC();
    if (result != 0 && result != 2) return result;
  }
  return 0;
}

int CTabletManager::OpenWintab() {
  CWinWindow* main = GetMainWindow();
  if (!main || !GetPenInputSettings().wintabInput) return 2;
  // A size of 0 means that no tablet service answers.
  if (!platform::WTInfoA(platform::kTabletInfoInterface, 0, nullptr)) return 2;
  platform::TabletContextRecord record;
  platform::WTInfoA(platform::kTabletInfoDefaultSystemContext, 0, &record);
  std::memset(record.name, 0, sizeof(record.name));
  std::memcpy(record.name, kContextName, sizeof(kContextName));
  // Packets have to be announced by messages, because OnPacket and TakeNewestPacket work from
  // them.
  record.options = platform::kTabletOptionSystem | platform::kTabletOptionMessages;
  record.packetData = record.moveMask = kPacketData;
  // With no bit set the values are absolute, which the scaling in OnPacket needs.
  record.packetMode = 0;
  record.buttonUpMask = record.buttonDownMask;

  platform::TabletAxis axisX;
  platform::TabletAxis axisY;
  platform::TabletAxis pressure;
  platform::TabletAxis orientation[3];
  const uint32_t device = platform::kTabletInfoDevices;
  platform::WTInfoA(device, platform::kTabletDeviceX, &axisX);
  platform::WTInfoA(device, platform::kTabletDeviceY, &axisY);
  platform::WTInfoA(device, platform::kTabletDeviceNormalPressure, &pressure);
  g_orientationAvailable =
      platform::WTInfoA(device, platform::kTabletDeviceOrientation, orientation) ? 1 : 0;
  // Resolutions are 16.16 fixed point, so 655360 means 10. Both must be nonzero because OnPacket
  // divides by them.
  if (g_orientationAvailable && orientation[0].resolution && orientation[1].resolution) {
    m_azimuthResolution = static_cast<float>(orientation[0].resolution) / 65536.0f;
    m_altitudeResolution = static_cast<float>(orientation[1].resolution) / 65536.0f;
  } else {
    g_orientationAvailable = 0;
  }
  // Output is in the tablet's own units. The negative height turns the y axis round, since the
  // tablet counts upward and the screen downward.
  record.outOriginX = record.outOriginY = 0;
  record.outExtentX = axisX.maximum;
  record.outExtentY = -std::abs(axisY.maximum);

  m_context.reset(new (std::nothrow) platform::TabletContextHandle(0));
  if (!m_context) return kResultOutOfMemory;
  *m_context = platform::WTOpenA(main->GetHandle(), &record, true);
  // A driver that opens no context hears no pen: the other paths take over.
  if (!*m_context) {
    m_context.reset();
    g_orientationAvailable = 0;
    return 2;
  }
  // The virtual screen spans all monitors and may start at negative coordinates. With a width of
  // 1920 and an axis maximum of 9600 the scale is 0.2, so a packet at x 4800 lands 960 pixels
  // right of m_virtualLeft.
  const platform::WindowRect screen = platform::GetVirtualScreen();
  m_virtualLeft = screen.left;
  m_virtualTop = screen.top;
  // An axis maximum of 0 keeps the scale at 1.
  m_scaleX = axisX.maximum ? static_cast<float>(screen.right - screen.left) /
                                 static_cast<float>(axisX.maximum)
                           : 1.0f;
  m_scaleY = axisY.maximum ? static_cast<float>(std::abs(screen.bottom - screen.top)) /
                                 static_cast<float>(std::abs(axisY.maximum))
                           : 1.0f;
  platform::WTQueueSizeSet(*m_context, kQueueSize);
  // A new context has seen no pen yet, whatever the last one saw.
  m_sample = SPenSample();
  m_sample.pressure = kNoPenYet;
  m_sample.tilt = 1.0f;
  m_strokeActive = 0;
  m_waitForPacket = 0;
  return 0;
}

int CTabletManager::StartTabletPC() {
  CWinWindow* main = GetMainWindow();
  if (!main) return 2;
  // A stylus input that carries touch only is no pen path.
  CRealTimeStylusInput* stylus = main->GetStylusInput();
  if (stylus && stylus->CarriesPen()) {
    m_stylusInput = stylus;
    return 0;
  }
  if (!platform::IsTabletPc()) return 2;
  if (GetPenInputSettings().tabletPcInput && !m_inkInput)
    m_inkInput.reset(new (std::nothrow) CInkInput());
  if (!m_inkInput) return 2;
  // An ink input that cannot be created is dropped, so that IsPenDown does not ask it instead of
  // the mouse button.
  if (m_inkInput->Create(main->GetHandle()) != 0) {
    m_inkInput.reset();
    return 2;
  }
  // Applies the purpose remembered from an earlier call to the main window.
  SetNumericInput(m_numericScope);
  return 0;
}

// PacketPressure reads this flag: outside a stroke it gives 0 or kHovering, not a measured
// pressure.
void CTabletManager::SetStrokeActive(int active) {
  m_strokeActive = active;
  // A pressure read inside the stroke is the stroke's own: once it ends the
  // pen hovers until its next packet. Kept, the lift read by the stroke's
  // last sample would press the next stroke, a mouse's too, with nothing.
  if (!active && m_sample.pressure != kNoPenYet) m_sample.pressure = kHovering;
}

// The low word of wParam is the activation state. Losing activation disables the context even when
// Tablet PC input is in use; gaining it enables the context, brings it to the top of the overlap
// order and asks for the queue size again.
void CTabletManager::OnActivate(uintptr_t* wParam, intptr_t*) {
  const bool activating = wParam && (*wParam & 0xFFFF) != 0;
  if (UsesTabletPc() && activating) return;
  if (!m_context) return;
  platform::WTEnable(*m_context, activating);
  if (activating) {
    platform::WTOverlap(*m_context, true);
    platform::WTQueueSizeSet(*m_context, kQueueSize);
  }
}

// Reads what PacketPressure needs to know about the cursor now in use: its tip button, the
// pressure range of the context's device and the cursor's own pressure marks.
void CTabletManager::OnInfoChange() {
  if (!m_context) return;
  const uint32_t cursor = platform::kTabletInfoCursors + static_cast<uint32_t>(m_cursorIndex);
  m_pressureButton = kNoPressureButton;
  platform::WTInfoA(cursor, platform::kTabletCursorPressureButton, &m_pressureButton);
  uint8_t buttonMap[32] = {};
  const uint32_t mapLength = platform::WTInfoA(cursor, platform::kTabletCursorButtonMap, buttonMap);
  // The driver names a physical button, but packets carry logical ones. If the button is 1 and
  // entry 1 of the map is 3, bit 3 is the one to test.
  if (m_pressureButton < mapLength) m_pressureButton = buttonMap[m_pressureButton];
  platform::TabletContextRecord record;
  if (platform::WTGetA(*m_context, &record)) {
    platform::TabletAxis pressure;
    if (platform::WTInfoA(platform::kTabletInfoDevices + record.device,
                          platform::kTabletDeviceNormalPressure, &pressure)) {
      m_axisMinimum = static_cast<float>(pressure.minimum);
      m_axisRange = static_cast<float>(pressure.maximum) - static_cast<float>(pressure.minimum);
    }
  }
  uint32_t marks[2] = {0, 0};
  if (platform::WTInfoA(cursor, platform::kTabletCursorPressureMarks, marks)) {
    m_marksBase = static_cast<float>(marks[0]);
    m_marksRange = static_cast<float>(marks[1]) - static_cast<float>(marks[0]);
  }
}

// With the tip button down, pressure is measured between the cursor's marks: base 24, range 1000
// and a reading of 524 give 0.5. Inside a stroke without that button, the device's whole axis is
// used instead.
float CTabletManager::PacketPressure(const platform::TabletPacket& packet) const {
  const float p = static_cast<float>(packet.normalPressure);
  const bool tipButton =
      m_pressureButton < 32 && (packet.buttons & (1u << m_pressureButton)) != 0;
  if (tipButton) {
    if (!m_strokeActive) return 0.0f;
    // A device without a pressure range presses fully while the tip is down.
    if (!(m_marksRange > 0.0f)) return 1.0f;
    return std::clamp((p - m_marksBase) / m_marksRange, 0.0f, 1.0f);
  }
  if (!m_strokeActive) return kHovering;
  // Without an axis range there is nothing to scale by, so pressure is all or nothing.
  if (!(m_axisRange > 0.0f)) return p > m_axisMinimum ? 1.0f : 0.0f;
  return std::clamp((p - m_axisMinimum) / m_axisRange, 0.0f, 1.0f);
}

// The message carries the packet's serial number in wParam and the context in lParam. A packet
// that can no longer be fetched leaves m_sample as it was.
void CTabletManager::OnPacket(uintptr_t* wParam, intptr_t* lParam) {
  if (!m_context || !wParam || !lParam) return;
  platform::TabletPacket packet;
  if (!platform::WTPacket(static_cast<platform::TabletContextHandle>(*lParam),
                          static_cast<uint32_t>(*wParam), &packet))
    return;
  g_penInverted = (packet.status & platform::kTabletStatusInverted) ? 1 : 0;
  if (GetPenInputSettings().positionFromCursor) {
    const tCPoint cursor = CursorPosition();
    m_sample.x = static_cast<float>(cursor.x);
    m_sample.y = static_cast<float>(cursor.y);
  } else {
    m_sample.x = m_scaleX * static_cast<float>(packet.x) + static_cast<float>(m_virtualLeft);
    m_sample.y = m_scaleY * static_cast<float>(packet.y) + static_cast<float>(m_virtualTop);
  }
  m_cursorIndex = static_cast<int>(packet.cursor);
  // Another cursor, such as the other end of the pen, has its own button and marks. They have to
  // be read before PacketPressure uses them.
  if (m_cursorIndex != m_previousCursorIndex) {
    OnInfoChange();
    m_previousCursorIndex = m_cursorIndex;
  }
  m_sample.pressure = PacketPressure(packet);
  if (g_orientationAvailable) {
    m_sample.tilt = static_cast<float>(packet.altitude) / m_altitudeResolution * 4.0f;
    m_sample.rotation = static_cast<float>(packet.azimuth) / m_azimuthResolution;
  } else {
    m_sample.tilt = 1.0f;
    m_sample.rotation = 0.0f;
  }
}

// Moves a screen position to the main window's origin: with the origin at (200, 100), (250, 130)
// becomes (50, 30). Without a window or backdrop it stays as it is.
void CTabletManager::RootToLocal(float& x, float& y) {
  CWinWindow* main = GetMainWindow();
  if (!main || !main->GetBackdrop()) return;
  const tCPoint origin = main->GetScreenOrigin();
  x -= static_cast<float>(origin.x);
  y -= static_cast<float>(origin.y);
}

// Only peeks, so the packet is still there for TakeNewestPacket. The unsigned difference stays
// right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 milliseconds. The flag is cleared
// after a timeout too, so one stroke does not wait at every read.
void CTabletManager::WaitForFirstPacket() {
  const uint32_t start = platform::MonotonicMilliseconds();
  platform::Message message;
  while (!platform::PeekMessage(message, kPacketMessages, false) &&
         platform::MonotonicMilliseconds() - start < kFirstPacketWaitMilliseconds)
    std::this_thread::yield();
  m_waitForPacket = 0;
}

// Empties the waiting packet messages and handles just the last, so a slow reader gets the current
// position and not a backlog.
void CTabletManager::TakeNewestPacket() {
  platform::Message message;
  platform::Message newest;
  bool any = false;
  while (platform::PeekMessage(message, kPacketMessages, true)) {
    newest = message;
    any = true;
  }
  if (any) OnPacket(&newest.wParam, &newest.lParam);
}

// Returns 0 with flags 1 when the sample comes from a pen, and 1 with flags 0 when the cursor
// stands in. A null sample also gives 1.
int CTabletManager::ReadPointer(SPenSample* sample) {
  if (!sample) return 1;
  const CPressureCurve curve = Curve();
  const PenInputSettings& settings = GetPenInputSettings();
  sample->flags = 0;
  if (UsesTabletPc() && settings.tabletPcInput) {
    g_penInverted = 0;
    int inverted = 0;
    if (m_stylusInput)
      m_stylusInput->GetSample(sample, &inverted);
    else
      m_inkInput->GetSample(sample, &inverted);
    g_penInverted = inverted;
    if (settings.positionFromCursor) {
      const tCPoint cursor = CursorPosition();
      sample->x = static_cast<float>(cursor.x);
      sample->y = static_cast<float>(cursor.y);
      RootToLocal(sample->x, sample->y);
    }
    sample->pressure = curve.Apply(sample->pressure);
    sample->flags = 1;
    return 0;
  }
  const auto fromCursor = [&]() {
    const tCPoint cursor = CursorPosition();
    sample->x = static_cast<float>(cursor.x);
    sample->y = static_cast<float>(cursor.y);
    sample->pressure = curve.GetK();
  };
  if (!m_context) {
    g_penInverted = 0;
    fromCursor();
    return 1;
  }
  // The wait has to come first, or the read could find no packet and take the cursor instead.
  if (m_waitForPacket) WaitForFirstPacket();
  TakeNewestPacket();
  if (m_sample.pressure == kNoPenYet) {
    g_penInverted = 0;
    fromCursor();
    sample->tilt = 1.0f;
    sample->rotation = 0.0f;
    return 1;
  }
  // Hovering keeps the pen's tilt and rotation for this one read. The mark then drops to
  // kNoPenYet, so without a new packet the next read gets neutral values.
  if (m_sample.pressure == kHovering) {
    fromCursor();
    sample->tilt = m_sample.tilt;
    sample->rotation = m_sample.rotation;
    m_sample.pressure = kNoPenYet;
    return 1;
  }
  *sample = m_sample;
  // Positions from the tablet's axes land one pixel off the cursor's.
  if (!settings.positionFromCursor) {
    sample->x -= 1.0f;
    sample->y -= 1.0f;
  }
  // Done on the copy: m_sample stays in screen coordinates, so a second read without a new packet
  // does not subtract the origin twice.
  RootToLocal(sample->x, sample->y);
  sample->pressure = curve.Apply(sample->pressure);
  sample->flags = 1;
  return 0;
}

// The stylus input is asked before the ink input. A Wintab pen has no check of its own and is seen
// through the left button, like the mouse.
int CTabletManager::IsPenDown() {
  const PenInputSettings& settings = GetPenInputSettings();
  if (settings.tabletPcInput && m_stylusInput) return m_stylusInput->IsPenDown();
  if (settings.tabletPcInput && m_inkInput) return m_inkInput->IsPenDown();
  CAppBase* app = GetApp();
  return app ? app->IsLeftButtonDown() : 0;
}

// Handles one stylus event and pumps messages once, then asks again whether the pen is down, since
// either may have changed that. 0 tells the caller to leave its loop.
int CTabletManager::PumpPenEvents() {
  CAppBase* app = GetApp();
  if (!app || app->IsQuitting() || !IsPenDown()) return 0;
  PumpStylusEvent();
  if (app->PumpMessage() != 0 || app->IsQuitting()) return 0;
  return IsPenDown();
}

// Clears what was left over before the next press: a waiting left button down of the main window
// under Tablet PC input, the queued packets under Wintab.
int CTabletManager::FlushPenInput() {
  m_strokeActive = 0;
  m_waitForPacket = 0;
  if (UsesTabletPc()) {
    g_penInverted = 0;
    if (CWinWindow* main = GetMainWindow()) {
      platform::Message message;
      platform::PeekMessage(message,
                            {main->GetHandle(), platform::kMessageLeftButtonDown,
                             platform::kMessageLeftButtonDown},
                            true);
    }
  } else if (m_context) {
    // A null buffer discards the packets instead of copying them.
    platform::WTPacketsGet(*m_context, kFlushedPackets, nullptr);
    // The last pen sample is stale too: a mouse press that brings no
    // packet would otherwise paint with the pressure the pen left, as
    // none at all after a lift that ended outside the window.
    m_sample.pressure = kNoPenYet;
  }
  return 0;
}

void CTabletManager::PumpStylusEvent() {
  if (m_stylusInput && m_stylusInput->GetPlugin()) m_stylusInput->GetPlugin()->HandleEvent();
}

// Every input path may bring an on-screen keyboard, so the purpose is
// passed on whichever path is active.
void CTabletManager::SetNumericInput(int numeric) {
  // Kept as 0 or 1 even without a main window, so that StartTabletPC can apply it later.
  m_numericScope = numeric ? 1 : 0;
  if (CWinWindow* main = GetMainWindow())
    platform::SetWindowInputPurpose(main->GetHandle(), m_numericScope != 0);
}
