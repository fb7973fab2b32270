#pragma once
#include <cstdint>

#include "framework/app/Timer.h"
#include "framework/base/Geometry.h"
#include "framework/base/Random.h"
#include "framework/imaging/PixelARGB.h"

class CImage;

// The footprints that walk along the main window's edges once the painter
// turns them on: armed for more than a whole second, then a print every
// 300 ms along legs from one edge to another, one print every 50 pixels,
// left and right feet by turns. It says where each print goes and what it
// is coloured by; the backdrop draws it.
class CFootprintWalk {
 public:
  enum EState { kOff = 0, kArmed = 1, kWalking = 2 };
  // The pictures the prints take their colours from, one chosen per walk.
  static constexpr int kFirstColourPicture = 54302;
  static constexpr int kColourPictures = 5;
  static constexpr float kPrintSpacing = 50.0f;
  // How far a foot lies beside the leg's line.
  static constexpr float kSideStep = 20.0f;
  static constexpr uint32_t kStepInterval = 300;

  struct SPrint {
    tCPointF centre;
    // Radians, counter-clockwise on screen; the print points up unturned.
    float angle = 0.0f;
  };

  CFootprintWalk(uint32_t seed0, uint32_t seed1);

  // Arms the walk when it is off, else stops it: true when it stopped.
  bool Toggle();
  // True when it was on.
  bool Stop();
  int GetState() const { return m_state; }
  int GetColourPicture() const { return m_colourPicture; }
  // On each tick: an armed walk starts on the left edge at a random height
  // once its second count has moved on by more than one; a walking one
  // gives its next print once more than 300 ms have passed since the last.
  // True with the print when one is due, for a window of the size.
  bool Advance(tCPoint size, SPrint* print);
  // The next print along the legs, whatever the time.
  SPrint NextPrint(tCPoint size);

 private:
  void StartWalking(tCPoint size);
  // From the last leg's end to a random point on an edge, another edge
  // than the one the leg starts on.
  void StartLeg(tCPoint size);

  int m_state = kOff;
  CTimer m_armTimer;
  CTimer m_stepTimer;
  tCPointF m_start;
  tCPointF m_end;
  // Along the leg, in units of the leg; 1 or more ends it.
  float m_progress = 0.0f;
  float m_step = 1.0f;
  float m_prints = 1.0f;
  tCRandom m_random;
  int m_colourPicture = kFirstColourPicture;
};

// A print's colour at the point: the colour mixed with the picture's pixel
// there, the picture scaled to cover a window of the size and centred, by
// the pixel's alpha (0 keeps the colour, 255 takes the pixel's).
PixelARGB FootprintColour(PixelARGB colour, CImage& picture, tCPointF at, tCPoint size);
// The mix of one channel: from to to by an alpha of 0 to 255.
int BlendChannel(int from, int to, int alpha);
