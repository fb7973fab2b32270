#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "framework/app/MillisecondTimer.h"
#include "framework/app/Timer.h"
#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/base/Random.h"
#include "framework/base/StrokePoint.h"
#include "framework/imaging/PixelARGB.h"
#include "paint/ToolIds.h"
#include "tools/base/NibPaintSums.h"
#include "tools/base/StrokeInputState.h"
#include "tools/base/StrokePointQueue.h"
#include "tools/base/StrokeTarget.h"
#include "tools/base/ToolPropertyRow.h"

class CStrokeCanvas;
struct SStrokeBeginRecord;
class CToolProperty;
class tCStream;
struct CPaintCell;
struct SScratchCopy;
struct SNibSpan;
struct SDabRun;

// What a piece of the stroke outline being filled is; the engines' dab and
// pick-up operations read it.
enum SegmentKind : int {
  kSegmentBody = -1,
  kSegmentStartCap = 0,
  kSegmentEndCap = 1,
  kSegmentClosingCap = 2,  // the piece that ends at a jump
  kSegmentOpeningCap = 3,  // the piece that starts at a jump
  kSegmentDot = 4,         // a stroke without steps
};

// The base of every tool. The backbone makes one instance of each tool kind
// at start-up, keeps them for the life of the program and hands the current
// one the tool messages. A stroke runs from StrokeStart through StrokePoint
// to StrokeEnd: pen samples are filtered and queued, stepped at the tool's
// dab spacing along a smooth curve and painted as pieces of the outline.
// Results: 0 success, 2 handled, 4 cancelled, 5 out of memory, 6 bad
// argument, 16 a settings record of another tool or one that does not fit.
class CToolBase : public tCCmdTarget {
 public:
  // The shared paint colour mixer's nine reference colours: set takes nine
  // ARGB words at the payload, a query copies them there.
  static constexpr uint32_t kMessageMixerReferenceColours = 0xFF00111Au;
  // The mixer's real-blending flag: set takes the payload's 32-bit value, a
  // query writes the flag as an int at the payload.
  static constexpr uint32_t kMessageRealBlending = 0xFF00111Bu;
  // The payload points at an SPropertyValue; the first also tells the
  // backdrop a setting is about to change.
  static constexpr uint32_t kMessageProperty = 0xFF00105Fu;
  static constexpr uint32_t kMessagePropertyQuiet = 0xFF001060u;
  static constexpr uint32_t kMessagePropertyToggle = 0xB2D05E4Au;
  static constexpr uint32_t kMessageListProperties = 0xFF00105Eu;
  static constexpr uint32_t kMessageResetToDefaults = 0xFF001061u;
  // Payloads point at a float.
  static constexpr uint32_t kMessageMinNibSize = 0xFF000015u;
  static constexpr uint32_t kMessageMaxNibSize = 0xFF000016u;
  static constexpr uint32_t kMessageSize = 0xFF000025u;
  static constexpr uint32_t kNotifyColourChanged = 0xF1000002u;
  // To the backdrop: a setting of the current tool is about to change.
  static constexpr uint32_t kMessageSettingChanging = 0xFF0010F9u;
  // To the backdrop: the auto-clean state, the payload pointing at it.
  static constexpr uint32_t kMessageAutoClean = 0xFF000012u;

  static constexpr int kMaxQueuedPoints = 40;
  // The crossing kinds of a piece: the whole quad, or where its two
  // cross-sections cross, only the triangle on the right edges or on the
  // left edges.
  static constexpr int kQuadPlain = -1;
  static constexpr int kQuadRightTriangle = 5;
  static constexpr int kQuadLeftTriangle = 6;
  static constexpr int kOilBrushId = tool_id::kOilBrush;
  static constexpr int kPaletteKnifeId = tool_id::kPaletteKnife;
  static constexpr int kAirbrushId = tool_id::kAirbrush;
  // The oil brush's toggle that keeps its stroke ends square.
  static constexpr int kSquareEndsId = static_cast<int>(0xB2D05E4Au);

  struct SPropertyValue {
    int id;
    float value;
  };

  explicit CToolBase(int toolId);
  ~CToolBase() override;

  // Handles the messages every tool shares, then hands every message, those
  // included, to the tool's own handler and returns its answer.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) final;
  virtual int ResetToDefaults();
  virtual void ResetStrokeCount();
  virtual int SettingsChanged();
  virtual int GetToolId() const;
  // 1 for a tool that goes on painting while the pen rests, as an airbrush
  // sprays; 1 from the second while it holds that back for now.
  virtual int FlowsAtRest() const { return 0; }
  virtual int FlowBlocked() const { return 0; }
  // Set by the preview canvas while it draws the pencil's previews; cleared
  // before a stroke on the painting.
  void SetPreviewFlag(int flag) { previewFlag = flag; }
  int GetPreviewFlag() const { return previewFlag; }
  // A replayed stroke on a painting s times the recorded one: the nib's
  // fixed minimum grows by s too, so the whole diameter scales once (the
  // size-dependent part comes scaled with the tool's settings). 1 otherwise.
  void SetNibMinimumScale(float scale) { nibMinimumScale = scale; }
  float GetNibMinimumScale() const { return nibMinimumScale; }
  // Takes the state a recorded stroke started from, before StrokeStart: the
  // heads' samples and axes (not their paint), the last two samples, the
  // first historyCount (at most 3) smoothing samples with the rest cleared,
  // and the random generator when takeRandom is set.
  void RestoreStrokeStart(const SStrokeBeginRecord& record, int historyCount, int takeRandom);
  // Clamped to 0.01..10; a value that is not finite keeps the size (6).
  virtual int SetSize(float size);
  virtual float GetSize() const;
  // The size setting written as it stands, unclamped and without marking
  // the settings changed: a reader of a settings record can tell so
  // whether the record held a size.
  void SetSizeSetting(float value) { size = value; }
  virtual float GetNibSize(float pressure);
  // The nib as the outline cursor shows it while the pen hovers, at a size
  // factor of 0..1; false for a tool that shows no outline (the base).
  struct SNibOutline {
    float size = 0.0f;    // across, in canvas cells
    float aspect = 1.0f;  // the second half-axis over the first
    int secondForm = 0;   // the nib is in its second form (a flat oil tip)
  };
  virtual bool GetNibOutline(float sizeFactor, SNibOutline* outline);
  virtual void BuildNibProfile();
  virtual float GetMousePressure() const;
  virtual void SetMousePressure(float pressure);
  virtual int SupportsAutoClean();
  virtual int GetAutoClean() const;
  virtual int SetAutoClean(int on);
  virtual float GetDotLength();
  virtual int HasProperty(int id);
  virtual int SupportsPresets() const;
  virtual int SetStrokeCount(uint32_t count);
  virtual uint32_t GetStrokeCount() const;
  virtual int GetStepCount() const;
  virtual int GetNibReversed() const;
  virtual void SetNibReversed(int reversed);
  virtual int OnToolMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set);
  virtual int WriteSettingsRecord(tCStream* stream);
  // The tool's own block of the record.
  virtual int WriteSettings(tCStream* stream);
  virtual int ReadSettingsRecord(tCStream* stream);
  // The stream holds exactly the tool's block, length bytes.
  virtual int ReadSettings(tCStream* stream, int length);
  virtual int SpareHook(int, int, int);
  virtual int PlayStrokePoint(CStrokeCanvas* canvas, const SStrokeTarget& target,
                              SStrokePoint* sample, int live);
  virtual int RebuildTables() = 0;
  virtual float GetMinNibSize() = 0;
  virtual float GetMaxNibSize() = 0;
  virtual float GetDabSpacing(float nibSize) = 0;
  virtual int UsesCurveStepping();
  virtual int SuppressesTimedSteps();
  virtual float GetJumpCapLength();
  virtual float GetEndCapLength();
  virtual float GetStartCapLength();
  virtual void GetPaintColour(PixelARGB* colour);
  virtual float GetMetallicValue();
  virtual int PicksUpPaint();
  // The nib takes up the canvas paint under its new cross-section; the
  // engines that pick up paint bring it.
  virtual void SweepNib(const SStrokeTarget& target);
  // Null cell: no paint there (outside the canvas or fully masked).
  virtual void PickUpPaint(CPaintCell* cell, SPaintSample* sample, int index);
  // Every sample g of the new head picks up from under[g] (null: no paint
  // there), one PickUpPaint after another in the sweep's order by default.
  virtual void PickUpPaintAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples]);
  // The range of the paper grain under the dab around NewHd into NewHd's
  // grainMin and grainMax: rowCount rows of rect from firstRow on.
  void ProbeGrain(const SStrokeTarget& target, const tCRect& rect, float nibSize, int firstRow,
                  int rowCount, int scale);
  // ProbeGrain over all of rect's rows in the same bands whether they run
  // on the job group or here, so that the range, which each band follows
  // from its own first row, does not depend on multithreading; 5 when the
  // job records cannot grow. A rect of fewer cells than
  // kLeastBandedProbeCells is probed here: waking the workers for a group
  // and waiting for them costs more than they gain on it.
  static constexpr int64_t kLeastBandedProbeCells = 512 * 512;
  // The most bands a grain probe is ever cut into, on any number of
  // processors.
  static constexpr int kProbeBands = 8;
  int ProbeGrainInBands(const SStrokeTarget& target, const tCRect& rect, float nibSize, int scale);
  virtual int BeginStroke(const SStrokeTarget& target, tCRect* dirty);
  virtual int ContinueStroke(const SStrokeTarget& target, tCRect* dirty);
  virtual int EndStroke(const SStrokeTarget& target, tCRect* dirty);
  // Mixes the tool's paint into the cell; along and across in 0..1,
  // coverage 0..256. Runs on several fill jobs at once.
  virtual int ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                         int coverage) = 0;
  // ComputeDab for each cell of the run in turn; an engine overrides it to
  // paint the run with the same cells as the single calls give.
  virtual void ComputeDabRun(const SDabRun& run);
  // Inclusive on all sides; clamped to the canvas.
  virtual void MarkDirtyRect(const tCRect& rect);
  virtual void PrepareNibUpdate();
  virtual void UpdateNib(const SStrokeTarget& target);
  virtual void SmoothNibPaint();
  // Position 0 at the left edge to 1 at the right, for a nib of width
  // pixels. In averaging mode the sums are added to the outputs.
  virtual void SampleNibProfile(float* first, float* second, float position, float width);
  virtual void SampleNibPaint(CPaintCell* cell, float* height, float newWeight, float position,
                              float width);
  virtual float SampleProfile(const float values[SStrokeInputState::kPaintSamples],
                              float position, float width);
  // Fills the piece between OldHd's and NewHd's cross-sections; the dirty
  // rectangle receives what it touched, and NewHd's edges become OldHd's
  // for the next piece.
  virtual int FillDabsParallel(const SStrokeTarget& target, tCRect* dirty);
  // The piece's rows, in bands on the job group when it is tall enough and
  // covers kLeastBandedPieceCells or more: a smaller one fills here in less
  // time than a group takes to wake its workers and hear from them.
  static constexpr int kLeastBandedPieceCells = 3000;
  // crossing: kQuadPlain, or where the cross-sections cross at r, the one
  // triangle that is filled. 5 without the target's cells or grain.
  virtual int FillSegmentQuad(const SStrokeTarget& target, int crossing, tCPointF r);
  // Rows firstRow..endRow - 1 of the piece, each pixel through ComputeDab.
  virtual int FillSegmentRows(const SStrokeTarget& target, int crossing, tCPointF r, int firstRow,
                              int endRow);
  // 1 when a new step entered the smoothing window, 0 when more input is
  // needed.
  virtual int ComputeSegmentGeometry(CStrokeCanvas* canvas);
  virtual float GetDirectionInertia();
  // The tool's settings, one row each; none by default. The three below
  // walk it.
  virtual ToolPropertyTable PropertyTable() const;
  // Appends the tool's listed properties, owned by the list from then on.
  virtual int ListProperties(tCArray<CToolProperty*>* list);
  // Writes the row's setting and rebuilds what it names; an id of no row
  // changes nothing.
  virtual int SetProperty(int id, float value);
  // 0 for an id of no row.
  virtual float GetProperty(int id);
  virtual int StrokeStart(CStrokeCanvas* canvas, const SStrokeTarget& target,
                          const SStrokePoint& sample);
  // live: the sample came from the pointer just now.
  virtual int StrokePoint(CStrokeCanvas* canvas, const SStrokeTarget& target,
                          SStrokePoint* sample, int live);
  virtual int StrokeEnd(CStrokeCanvas* canvas, const SStrokeTarget& target,
                        const SStrokePoint& sample);
  // Puts the head at the sample without painting, as the pen hovers.
  virtual int PlaceHead(CStrokeCanvas* canvas, const SStrokePoint& sample);
  virtual int QueueStrokePoint(CStrokeCanvas* canvas, const SStrokeTarget& target,
                               const SStrokePoint& sample);
  virtual int FinishQueuedStroke(CStrokeCanvas* canvas, const SStrokeTarget& target,
                                 const SStrokePoint& sample);
  virtual void SetNoiseOffset(uint32_t offset);
  virtual uint32_t GetNoiseOffset() const;

  // The brush head stays where the previous tool left it.
  void SetCurrentSample(const SPenSample& sample);

  const SStrokeInputState& GetOldHead() const { return OldHd; }
  const SStrokeInputState& GetNewHead() const { return NewHd; }
  int GetSegmentKind() const { return segmentKind; }
  float GetStrokeLength() const { return strokeLength; }
  int GetQueuedPointCount() const { return pendingPoints.GetCount(); }
  const SStrokePoint& GetQueuedPoint(int index) const { return pendingPoints[index]; }
  const SStrokePoint& GetSmoothedPoint(int index) const { return smoothWindow[index]; }
  const tCRandom& GetRandom() const { return random; }
  float GetMaxPressure() const { return maxPressure; }
  const SStrokePoint& GetLastSample() const { return lastSample; }
  const SStrokePoint& GetPrevSample() const { return prevSample; }

 protected:
  // kLeastBandedPieceCells unless a test bands smaller pieces to compare
  // them with one thread.
  int leastBandedPieceCells = kLeastBandedPieceCells;
  // SampleNibPaint's own work for the engines' per-cell loops, without the
  // virtual call: the point read inline (NibPaintRead.h), the averaging out
  // of line.
  [[gnu::always_inline]] inline void ReadNibPaint(CPaintCell* cell, float* height,
                                                  float newWeight, float position, float width);
  void AverageNibPaint(CPaintCell* cell, float* height, float newWeight, const SNibSpan& span);
  // SampleNibProfile's own work, inline (NibProfileRead.h).
  [[gnu::always_inline]] inline void ReadNibProfile(float* first, float* second, float position,
                                                    float width) const;
  // GetNibOutline of a round nib of GetNibSize.
  bool RoundNibOutline(float sizeFactor, SNibOutline* outline);
  // Half the nib width at a pressure, clamped to 1.0 from above.
  float HalfWidth(float pressure);
  // The oil brush thins the last steps of a stroke to a point unless its
  // toggle keeps the end square; other tools end square.
  int TapersStrokeEnd();

  int toolId;
  float size = 0.5f;
  int nibReversed = 0;
  float mousePressure = 0.5f;
  SNibProfileSample nibProfile[SStrokeInputState::kPaintSamples] = {};
  // Both heads' paint summed for the piece being filled; not ready outside
  // a fill.
  CNibPaintSums nibPaintSums;
  int autoClean = 1;
  int fixedNibAngle = 0;
  float nibAngle = 0.0f;  // in turns
  int blendMode = 0;
  float strength = 1.0f;
  int transitCurveOn = 0;
  float transitCurve[5] = {};
  int stepCount = 0;
  uint32_t strokeCount = 0;
  int headPlaced = 0;
  int settingsChanged = 0;
  float maxPressure = 0.0f;
  int exactPath = 0;
  CStrokeCanvas* canvas = nullptr;
  SStrokeInputState OldHd;
  SStrokeInputState NewHd;
  SStrokePoint lastSample;
  SStrokePoint prevSample;
  int sampleCount = 0;
  float pathPos = 0.0f;
  float walked = 0.0f;
  float strokeLength = 0.0f;
  CTimer inputTimer;
  CTimer stepTimer;
  int segmentKind = kSegmentBody;
  CStrokePointQueue pendingPoints;
  SStrokePoint smoothWindow[3];
  tCRandom random{0, 0};
  uint32_t noiseOffset = 0;
  float midStep = 0.0f;
  tCPointF lastMidPoint;
  tCPointF midPoint;
  int supportsPresets = 1;
  int previewFlag = 0;
  float nibMinimumScale = 1.0f;
  // Guards NewHd's grain range, the canvas's dirty spans and the copies
  // into the scratch map while fill jobs run.
  std::mutex grainLock;
  // Set only while the bands of a pass run as jobs: a pass filled here
  // alone leaves grainLock untaken (taken for every short row of a narrow
  // stroke, it cost a few per cent of the stroke).
  bool bandsRunning = false;
  std::unique_lock<std::mutex> LockWhileBanded() {
    return bandsRunning ? std::unique_lock<std::mutex>(grainLock) : std::unique_lock<std::mutex>();
  }

  // One band of a pass, as a job receives it.
  struct SGrainProbeJob {
    const SStrokeTarget* target;
    tCRect rect;
    float nibSize;
    int firstRow;
    int rowCount;
    int scale;
  };
  struct SSegmentRowsJob {
    const SStrokeTarget* target;
    int crossing;
    tCPointF r;
    int firstRow;
    int endRow;
  };
  // Only grow; rewritten for every pass.
  tCArray<SGrainProbeJob> grainJobs;
  tCArray<SSegmentRowsJob> segmentJobs;

 private:
  // ProbeGrain over the bands of rect whose first rows (counted from
  // rect's top) are starts[0] .. starts[bands - 1], starts[bands] being
  // rect's row count, one after another here, each knowing the range
  // merged from those before.
  void ProbeGrainBandsHere(const SStrokeTarget& target, const tCRect& rect, float nibSize,
                           int scale, const int* starts, int bands);
  // The stroke loop of StrokePoint and PlayStrokePoint.
  struct SStepLoop;
  int RunStrokeSample(const SStrokeTarget& target, SStrokePoint* sample, SStepLoop& loop);
  void IntakeSample(SStrokePoint* sample, const SStepLoop& loop);
  int ConstrainToStencils(const SStrokeTarget& target, SStrokePoint* sample, int live,
                          int played);
  // Until the first step is painted, the sample and everything queued
  // before it carry the largest pressure seen, so a stroke never starts thin.
  void RaisePressureToMax(SStrokePoint& sample);
  int TooCloseToStep(float distance2, float minMove);
  // Queues an accepted sample with the reversal test; records it.
  void TakeSample(const SStrokePoint& sample, float distance2, int record);
  int RunStepLoop(const SStrokeTarget& target, SStepLoop& loop, tCRect* painted);
  void PollPen(SStepLoop& loop, CMillisecondTimer& pollTimer);
  // While it catches up, the cursor and animations follow the pen.
  void FollowPen(SStepLoop& loop);
  // polling: read by the poll of the loop, not to follow the pen.
  SStrokePoint ReadPenSample(int polling);
  int IsCancelled();
  // The end of a stroke: the queue drained, the tail and the last step.
  int DrainSteps(const SStrokeTarget& target, float* taper, int cancellable);
  int PaintFinalSteps(const SStrokeTarget& target, float taper, int tail, int cancellable);
  void EndStrokeCommon(const SStrokeTarget& target);
  void TurnHeadForLastSteps();
  void AxesFromDirections();
  int RenderPainted(tCRect* painted);
  // Stepping: the window of four points around pathPos, which counts from
  // the queued point at front, and the commit.
  struct SCurveWindow;
  SCurveWindow BuildWindow(int front, int index);
  float WindowSpacing(const SCurveWindow& window);
  int StepAlongCurve(const SCurveWindow& window, float spacing);
  int StepAlongChord(const SCurveWindow& window, float spacing);
  void CommitStep(const SStrokePoint& point);
  // The fill of one piece and the union of further fills into the first.
  int FillPiece(const SStrokeTarget& target, tCRect* dirty);
  int FillPieceInto(const SStrokeTarget& target, tCRect* dirty);
  void CrossSectionAt(tCPointF centre, tCPointF axis, float half);
  // Which triangle of a piece whose cross-sections cross at r is filled.
  int CrossingKind(tCPointF r) const;
  // FillSegmentRows; with lookAhead it paints nothing and notes the tiles
  // the rows would copy into the scratch map.
  int PassSegmentRows(const SStrokeTarget& target, int crossing, tCPointF r, int firstRow,
                      int endRow, std::vector<SScratchCopy>* lookAhead);
  static int ProbeGrainJob(intptr_t tool, intptr_t job);
  static int FillSegmentRowsJob(intptr_t tool, intptr_t job);

  tCPointF m_widgetOrigin;
};
