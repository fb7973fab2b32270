/*
 * Runs a painter whose hooks return scripted results and checks what the base class makes of them:
 * when a run goes on or ends, which error the caller sees, and whether the tools' colour and
 * metallic value come back. Start calls Prepare and then takes a first step at once, so a result
 * queued before Start goes to that step and one queued after it goes to the next Advance. The last
 * test needs no run and feeds ReadSettings records whose declared sizes may not match their bytes.
 */
#include "tools/autopaint/AutoPainterBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/base/ChunkHeader.h"
#include "framework/base/MemFile.h"
#include "tests/tools/autopaint/AutoPaintTesting.h"

namespace {

// A painter whose hooks do what the test asks and are counted.
class ScriptedPainter : public CAutoPainterBase {
 public:
  int Prepare() override {
    ++prepared;
    return prepareResult;
  }
  int Step() override {
    // Counted on entry, so a step whose Finish then fails is included here but not in
    // GetStepCount.
    ++steps;
    // A step function takes precedence over the queued results; with neither, 0 keeps the run
    // going.
    if (step) return step(*this);
    if (stepResults.empty()) return 0;
    const int result = stepResults.front();
    stepResults.erase(stepResults.begin());
    return result;
  }
  int Finish() override {
    ++finished;
    return finishResult;
  }
  int HandleSettingsChunk(tCStream* stream, int32_t tag, int64_t size) override {
    // Noted before the result is returned, so a chunk the handler fails on is still listed.
    tags.push_back(tag);
    if (size >= 4) {
      int32_t value = 0;
      stream->ReadInt32(&value);
      values.push_back(value);
    }
    return handlerResult;
  }

  int prepared = 0, steps = 0, finished = 0;
  int prepareResult = 0, finishResult = 0, handlerResult = 0;
  std::vector<int> stepResults;
  std::function<int(ScriptedPainter&)> step;
  std::vector<int32_t> tags;
  std::vector<int32_t> values;
};

class AutoPainterBaseTest : public AutoPaintFixture {
 protected:
  // The window position of the pen over the cell.
  SPenSample PenOver(tCPointF cell) {
    const tCPointF at = canvas.CanvasToRoot(cell);
    return SPenSample(at.x, at.y, 1.0f, 1.0f, canvas.GetRotation(), 0, 0.0f, 1.0f);
  }
  // A step that lays one short stroke across the middle of the canvas in
  // the colour, then reports the picture done.
  std::function<int(ScriptedPainter&)> OneStroke(PixelARGB colour, float metallic) {
    return [this, colour, metallic](ScriptedPainter& p) {
      if (const int r = p.StartToolStroke(&oil, PenOver({40, 40}), colour, metallic)) return r;
      // A refused stroke also returns 0 but has ended the run, so the result alone does not tell;
      // without this check points would be added to a stroke that was not begun.
      if (!p.IsRunning()) return 0;
      seenColour = paint.colour;
      seenMetallic = paint.metallic;
      for (float x = 41; x <= 60; x += 1.0f)
        if (const int r = p.AddToolPoint(&oil, PenOver({x, 40}))) return r;
      if (const int r = p.EndToolStroke(&oil, PenOver({60, 40}))) return r;
      return 3;
    };
  }
  int PaintedCells() {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        CPaintCell* cell = CellAt(*CurrentPaintLayer()->GetPaintCellMap(), x, y);
        n += cell && (cell->colour >> 24) != 0;
      }
    return n;
  }

  ScriptedPainter painter;
  CImage picture{8, 8, 0};
  PixelARGB seenColour = 0;
  // No metallic value in these tests is negative, so a -1 still standing means that no stroke got
  // past its start.
  float seenMetallic = -1.0f;
};

TEST_F(AutoPainterBaseTest, AdvanceOnAnIdlePainterDoesNothing) {
  EXPECT_EQ(painter.Advance(), 0);
  EXPECT_EQ(painter.steps, 0);
  EXPECT_EQ(painter.GetStepCount(), 0);
  EXPECT_EQ(painter.IsRunning(), 0);
  // The drive operations answer 6 without a run and touch nothing.
  EXPECT_EQ(painter.StartToolStroke(&oil, PenOver({40, 40}), 0xFF00FF00u, 1.0f), 6);
  EXPECT_EQ(painter.AddToolPoint(&oil, PenOver({41, 40})), 6);
  EXPECT_EQ(painter.EndToolStroke(&oil, PenOver({42, 40})), 6);
  EXPECT_EQ(paint.colour, 0xFF336699u);
  EXPECT_EQ(painter.finished, 0);
}

TEST_F(AutoPainterBaseTest, TheTimeLimitStopsTheRunWithoutCountingAStep) {
  struct Case {
    int elapsed;
    int running;
    int steps;
  };
  // Start has taken step 1. At 299999 ms the tick takes step 2; at 300000 the run is over, and as
  // the limit is tested before the step the count stays 1.
  for (const Case c : {Case{299999, 1, 2}, Case{300000, 0, 1}, Case{400000, 0, 1}}) {
    ScriptedPainter p;
    ASSERT_EQ(p.Start(&canvas, &picture), 0);
    ASSERT_EQ(p.GetStepCount(), 1);
    Advance(c.elapsed);
    EXPECT_EQ(p.Advance(), 0) << c.elapsed;
    EXPECT_EQ(p.IsRunning(), c.running) << c.elapsed;
    EXPECT_EQ(p.GetStepCount(), c.steps) << c.elapsed;
    EXPECT_EQ(p.steps, c.steps) << c.elapsed;
    p.Stop();
  }
}

TEST_F(AutoPainterBaseTest, StepResultsEndTheRunQuietlyOrPassAnErrorUp) {
  struct Case {
    int stepResult;
    int finishResult;
    int advance;
    int running;
    int stepCount;
  };
  // 0 goes on; 2, 3 and 4 end the run and the caller gets 0; 7 ends it and is returned. In the
  // last case 3 would end quietly, but Finish fails with 9, which is returned instead, and the
  // step is not counted.
  for (const Case c : {Case{0, 0, 0, 1, 2}, Case{2, 0, 0, 0, 2}, Case{3, 0, 0, 0, 2},
                       Case{4, 0, 0, 0, 2}, Case{7, 0, 7, 0, 2}, Case{3, 9, 9, 0, 1}}) {
    ScriptedPainter p;
    ASSERT_EQ(p.Start(&canvas, &picture), 0);
    // Queued after Start, whose own step found the queue empty and got 0, so this result goes to
    // the Advance below.
    p.stepResults = {c.stepResult};
    p.finishResult = c.finishResult;
    EXPECT_EQ(p.Advance(), c.advance) << c.stepResult << "/" << c.finishResult;
    EXPECT_EQ(p.IsRunning(), c.running) << c.stepResult;
    EXPECT_EQ(p.GetStepCount(), c.stepCount) << c.stepResult;
    EXPECT_EQ(p.finished, c.running ? 0 : 1) << c.stepResult;
    // Once ended, further ticks do nothing.
    p.finishResult = 0;
    if (!c.running) {
      EXPECT_EQ(p.Advance(), 0);
      EXPECT_EQ(p.steps, 2);
    }
  }
}

// A failing Prepare keeps the first step from being taken at all; the second painter gets through
// Prepare and fails in the step that Start itself takes.
TEST_F(AutoPainterBaseTest, AFailedPreparationOrFirstSliceStopsTheRunAndIsReturned) {
  ScriptedPainter unprepared;
  unprepared.prepareResult = 5;
  EXPECT_EQ(unprepared.Start(&canvas, &picture), 5);
  EXPECT_EQ(unprepared.IsRunning(), 0);
  EXPECT_EQ(unprepared.steps, 0);
  ScriptedPainter failing;
  failing.stepResults = {16};
  EXPECT_EQ(failing.Start(&canvas, &picture), 16);
  EXPECT_EQ(failing.IsRunning(), 0);
  EXPECT_EQ(paint.colour, 0xFF336699u);
}

TEST_F(AutoPainterBaseTest, StartOnARunningPainterPutsTheColourBackAndSavesItAgain) {
  ASSERT_EQ(painter.Start(&canvas, &picture), 0);
  // A stroke of the run changed the colour.
  paint.colour = 0xFF00FF00u;
  paint.metallic = 0.9f;
  ASSERT_EQ(painter.Start(&canvas, &picture), 0);
  // The first run was ended through Finish before the second was prepared. The colour has to be
  // put back before it is saved again, or the run's green would be taken for the application's
  // colour.
  EXPECT_EQ(painter.finished, 1);
  EXPECT_EQ(painter.prepared, 2);
  EXPECT_EQ(paint.colour, 0xFF336699u);
  EXPECT_EQ(paint.metallic, 0.25f);
  paint.colour = 0xFF0000FFu;
  EXPECT_EQ(painter.Stop(), 0);
  EXPECT_EQ(paint.colour, 0xFF336699u) << "the second start saved the colour of before the runs";
}

TEST_F(AutoPainterBaseTest, AStrokePaintsInItsColourAndStopPutsTheColourBack) {
  painter.step = OneStroke(0x0000A000u, 0.75f);
  ASSERT_EQ(painter.Start(&canvas, &picture), 0);
  EXPECT_EQ(seenColour, 0xFF00A000u) << "the alpha is forced";
  EXPECT_EQ(seenMetallic, 0.75f);
  EXPECT_EQ(painter.IsRunning(), 0) << "the step reported the picture done";
  EXPECT_EQ(paint.colour, 0xFF336699u);
  EXPECT_EQ(paint.metallic, 0.25f);
  EXPECT_GT(PaintedCells(), 20);
  const CPaintCell* cell = CellAt(*CurrentPaintLayer()->GetPaintCellMap(), 50, 40);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->colour & 0xFFFFFFu, 0x00A000u);
  EXPECT_EQ(canvas.GetStrokeActive(), 0);
  EXPECT_EQ(canvas.autoPaintBusy, 0);
  // One message for the whole stroke, not one for each of its 20 added points; the fixture's clock
  // moves by this message, so a stroke costs one millisecond.
  EXPECT_EQ(hub.Count(CCanvas::kMessageCanvasChanged), 1);
  // The stroke is undone like a hand stroke.
  ASSERT_EQ(undo.CanUndo(), 1);
  undo.Replay(1);
  EXPECT_EQ(PaintedCells(), 0);
  EXPECT_EQ(undo.CanUndo(), 0);
}

TEST_F(AutoPainterBaseTest, ARefusedStrokeWarnsAsAPenDoesAndEndsTheRun) {
  struct Case {
    const char* name;
    std::function<void()> refuse;
    uint32_t warning;
  };
  // The order matters: the first two refusals are undone at the end of the loop, but the deleted
  // layer stays gone, so its case comes last.
  const Case cases[] = {
      {"no paint", [this] { CurrentPaintLayer()->SetCanPaint(0); }, 0xFF0010B1u},
      {"empty selection", [this] { canvas.SetSelectionOutlineEmpty(1); }, 0xFF0010B2u},
      {"no layer", [this] { canvas.GetLayerManager()->DeleteLayer(0); }, 0},
  };
  for (const Case& c : cases) {
    ScriptedPainter p;
    p.step = OneStroke(0xFF00A000u, 0.5f);
    c.refuse();
    // Cleared after the refusal is set up, so that only messages sent from Start on are counted.
    hub.notes.clear();
    EXPECT_EQ(p.Start(&canvas, &picture), 0) << c.name;
    EXPECT_EQ(p.IsRunning(), 0) << c.name;
    EXPECT_EQ(p.finished, 1) << c.name;
    EXPECT_EQ(hub.Count(c.warning), c.warning ? 1 : 0) << c.name;
    EXPECT_EQ(seenMetallic, -1.0f) << c.name << ": no point was added";
    EXPECT_EQ(paint.colour, 0xFF336699u) << c.name;
    EXPECT_EQ(paint.metallic, 0.25f) << c.name;
    EXPECT_EQ(canvas.autoPaintBusy, 0) << c.name;
    if (!CurrentPaintLayer()) continue;
    EXPECT_EQ(PaintedCells(), 0) << c.name;
    canvas.SetSelectionOutlineEmpty(0);
    CurrentPaintLayer()->SetCanPaint(1);
  }
  EXPECT_EQ(canvas.GetLayerManager()->GetLayerCount(), 0);
}

// Chunks of a 32-bit value each: tag, size, value.
void WriteChunk(tCStream& stream, int32_t tag, int64_t size, int32_t value) {
  // The size is only what the header claims; the body is 4 bytes whatever it says, which lets a
  // case declare too much or a negative size.
  tCChunkHeader{tag, size}.Write(&stream);
  stream.WriteInt32(value);
}

TEST_F(AutoPainterBaseTest, ReadSettingsHandsEachChunkOverAndRefusesWhatRunsPastItsEnd) {
  struct Case {
    const char* name;
    int64_t sizeOfSecond;
    int64_t length;
    int handlerResult;
    int result;
    std::vector<int32_t> tags;
    int64_t endPosition;
  };
  // A header takes 12 bytes and a value 4, so the chunks lie at 4 and 20 and the whole record ends
  // at 36. With a length of 28 it ends at 32, right after the second header, and that chunk's
  // value no longer fits. Once reading has begun the stream is left at 4 + length, failure or not;
  // a length of 37 exceeds the 36 bytes that remain and is refused beforehand.
  const Case cases[] = {
      {"whole", 4, 32, 0, 0, {1, 2}, 36},
      // Nothing is read, and the stream stays where it was.
      {"longer than the stream", 4, 37, 0, 16, {}, 4},
      {"chunk past the record", 4, 28, 0, 16, {1}, 32},
      {"chunk past the stream", 1000, 32, 0, 16, {1}, 36},
      {"negative size", -40, 32, 0, 16, {1}, 36},
      {"handler fails", 4, 32, 9, 9, {1}, 36},
  };
  for (const Case& c : cases) {
    tCMemFile stream;
    stream.WriteInt32(77);  // before the record
    WriteChunk(stream, 1, 4, 10);
    WriteChunk(stream, 2, c.sizeOfSecond, 20);
    stream.WriteInt32(99);  // after it
    ASSERT_EQ(stream.GetLength(), 40);
    ASSERT_EQ(stream.SetPosition(4), 0);
    ScriptedPainter p;
    p.handlerResult = c.handlerResult;
    EXPECT_EQ(p.ReadSettings(&stream, c.length), c.result) << c.name;
    EXPECT_EQ(p.tags, c.tags) << c.name;
    EXPECT_EQ(stream.GetPosition(), c.endPosition) << c.name;
  }
}

}  // namespace
