#pragma once
#include <cstdint>
#include <optional>

#include "canvas/input/CanvasStrokeSession.h"
#include "framework/app/Timer.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/PenSample.h"
#include "framework/imaging/PixelARGB.h"

class CCanvas;
class CImageBase;
class CToolBase;
class tCStream;

// The base of the automatic painters: one run that paints a picture onto the
// canvas's current layer by itself, in time slices on the application's
// tick, with an ordinary tool driven through the same stroke operations as
// pointer input, so that its strokes look, mix, undo and record like
// hand-painted ones. A subclass says what to paint through Prepare, Step and
// Finish. While a run goes on the application's paint colour and metallic
// value are those of the stroke being painted; Stop puts back the ones of
// before the run. UI thread only.
class CAutoPainterBase : public tCCmdTarget {
 public:
  // Wall time after which a run is ended, whatever is left to paint.
  static constexpr uint32_t kTimeLimitMilliseconds = 300000;

  CAutoPainterBase() = default;
  // Neither stops a run nor deletes the canvas or the source.
  ~CAutoPainterBase() override = default;
  CAutoPainterBase(const CAutoPainterBase&) = delete;
  CAutoPainterBase& operator=(const CAutoPainterBase&) = delete;

  // Begins a run on the canvas from the picture, stopping one under way
  // first, and does its first slice. 0, or the failure of the step that
  // failed, the run then stopped.
  virtual int Start(CCanvas* canvas, CImageBase* source);
  // One slice of the run: 0 while it goes on, when it has ended normally
  // and while idle; otherwise the error that ended it.
  virtual int Advance();
  // Ends the run (also when none is running): Finish's result.
  virtual int Stop();
  virtual int Prepare() { return 0; }
  // 0 to go on; 2, 3 (the picture is done) and 4 end the run quietly, any
  // other result ends it and is passed up.
  virtual int Step() { return 0; }
  virtual int Finish() { return 0; }
  virtual int WriteSettings(tCStream* stream) { return WriteSettingsBody(stream); }
  virtual int WriteSettingsBody(tCStream*) { return 0; }
  // A record of length bytes of tagged chunks from the stream's position,
  // each chunk handed to ReadSettingsChunk; the stream is left at the
  // record's end. 16 for a record longer than the stream or a chunk longer
  // than what is left of the record, a handler's or the stream's failure.
  virtual int ReadSettings(tCStream* stream, int64_t length);

  // The strokes of a slice, in the order StartToolStroke, AddToolPoint for
  // each further point, EndToolStroke. Samples are in window coordinates,
  // as the pen gives them, and are mapped to the canvas as pointer input
  // is. The colour's alpha is ignored. Every failure stops the run; on an
  // idle painter they answer 6.
  virtual int StartToolStroke(CToolBase* tool, const SPenSample& sample, PixelARGB colour,
                              float metallic);
  virtual int AddToolPoint(CToolBase* tool, const SPenSample& sample);
  virtual int EndToolStroke(CToolBase* tool, const SPenSample& sample);

  virtual int ReadSettingsChunk(tCStream* stream, int32_t tag, int64_t size) {
    return HandleSettingsChunk(stream, tag, size);
  }
  virtual int HandleSettingsChunk(tCStream*, int32_t, int64_t) { return 0; }

  int IsRunning() const { return m_running; }
  int GetStepCount() const { return m_stepCount; }
  CCanvas* GetCanvas() const { return m_canvas; }
  CImageBase* GetSource() const { return m_source; }

 private:
  // The layer is made ready and checked and the tool stroke's target built,
  // as for a press of the pen; false with the refusal in *result (0 for
  // the quiet ones).
  bool OpenStroke(CToolBase* tool, const SPenSample& sample, int* result);
  // The undo record and the canvas's stroke state of an open stroke are
  // closed; nothing when none is open.
  void CloseStroke();
  // The sample as the canvas takes it: its azimuth less the view's turn,
  // its position in canvas cells.
  SStrokePoint CanvasSample(const SPenSample& sample) const;
  // Stop's result when it failed, else the result given.
  int StopWith(int result);

  int m_running = 0;
  CTimer m_runTimer;
  uint32_t m_timeLimit = kTimeLimitMilliseconds;
  int m_stepCount = 0;
  CCanvas* m_canvas = nullptr;
  CImageBase* m_source = nullptr;
  // The stroke under way: its layer, cells and paper grain, the navigators
  // held until the stroke ends.
  std::optional<CStrokeSession> m_stroke;
  PixelARGB m_savedColour = 0;
  float m_savedMetallic = 0.0f;
};
