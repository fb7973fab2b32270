#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Random.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

class CImWidget;
class CTimer;
class CTxWidget;
class CWidget;

// The about box: the version, a few fixed lines, a picture that
// cross-fades every few seconds to another chosen at random, credits that
// scroll slowly upward and can be dragged, the maker's web page and a
// close button. Everything moves on the content's ticks, timed against the
// millisecond clock. Made for one opening and released after it.
class CTN3About : public CTN3Pane {
 public:
  static constexpr int kPaneId = 127500;
  static constexpr int kVersionText = 127516;
  static constexpr int kPicture = 127530;
  static constexpr int kCloseButton = 127581;
  static constexpr int kWebButton = 127582;
  static constexpr int kFirstFixedLine = 127593;
  static constexpr int kLastFixedLine = 127596;
  static constexpr int kCredits = 127599;
  static constexpr int kVersionString = 100;
  static constexpr int kFirstCreditString = static_cast<int>(0xB2D05FB3u);
  static constexpr int kLastCreditString = static_cast<int>(0xB2D05FC2u);
  static constexpr int kWebAddressString = static_cast<int>(0xB2D05E03u);
  static constexpr int kWebFailedString = static_cast<int>(0xB2D05F04u);
  static constexpr int kNoVersionString = static_cast<int>(0xB2D05F05u);
  static constexpr int kCloseLabel = static_cast<int>(0xB2D05E10u);
  // The timing of the animations, in milliseconds, and the fade's step.
  static constexpr uint32_t kRestMilliseconds = 5000;
  static constexpr uint32_t kScrollStepMilliseconds = 40;
  static constexpr uint32_t kFadeStepMilliseconds = 25;
  static constexpr float kFadeStep = 0.02f;

  enum ScrollState { kResting = 0, kScrollingOut = 1, kScrollingIn = 2 };

  CTN3About();
  ~CTN3About() override;

  int Build(int64_t first, int64_t second) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  int OnOpened() override;
  void ApplyTint(uint32_t colour, int redraw) override;
  int DestroyWidgets() override;

  // One tick of both animations; the content repaints once when anything
  // moved (AboutAnimation.cpp).
  void Tick();
  // The credits follow a drag by dy pixels, kept within their window:
  // whether they moved.
  bool MoveCredits(int dy);
  // After a drag: scrolling goes on at once from where the credits were
  // left, or a new rest begins when they did not move.
  void EndCreditsDrag(bool moved);
  int OnButton(int id);

  int GetScrollState() const { return m_scrollState; }
  int IsFading() const { return m_fading; }
  int GetCurrentPicture() const { return m_currentPicture; }
  int GetTargetPicture() const { return m_targetPicture; }
  float GetFraction() const { return m_fraction; }
  CTxWidget* GetCredits() const { return m_credits; }
  CTN2Control* FindButton(int id) const { return m_controls.Find(id); }
  // The picture draws; the tests give their own seeds.
  void SeedPictures(uint32_t seed0, uint32_t seed1) { m_random = tCRandom(seed0, seed1); }

  static int OnKey(intptr_t about, CWidget* widget, CWidget** handled, int key);
  static int OnContentTick(intptr_t about, CWidget* widget);

 private:
  void ShowVersion();
  void FitFixedLines();
  void BuildCredits();
  int PictureCount() const;
  int DrawPicture();
  bool TickCredits();
  bool TickPictures();
  // Follows the pointer while the left button is down.
  int DragCredits();

  CTN3ControlList m_controls;
  std::unique_ptr<CTimer> m_creditsTimer;
  int m_scrollState = kResting;
  CTxWidget* m_credits = nullptr;
  std::unique_ptr<CTimer> m_pictureTimer;
  int m_fading = 0;
  int m_currentPicture = -1;
  int m_targetPicture = -1;
  CImWidget* m_picture = nullptr;
  float m_fraction = 0.0f;
  tCRandom m_random{0, 0};
  bool m_hasRandom = false;
};
