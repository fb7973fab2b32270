#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "paint/cells/PaintCellNav.h"
#include "script/recorder/ScriptTextFormats.h"
#include "tests/script/playback/ScriptStrokeReplayTesting.h"
#include "tests/tools/CellHash.h"
#include "tools/PencilNew.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/StrokeRecorder.h"

namespace {

constexpr int kSide = 256;

// Each cell's opacity, 0 where the layer holds no paint.
std::vector<int> Opacities(CLayer& layer) {
  std::vector<int> opacity(kSide * kSide, 0);
  CPaintCellNav nav(layer.GetPaintCellMap());
  for (int y = 0; y < kSide; ++y) {
    nav.Seek(0, y, 0);
    for (int x = 0; x < kSide; ++x) {
      const CPaintCell* cell = nav.NextCell(0);
      opacity[y * kSide + x] = cell ? static_cast<int>(cell->colour >> 24) : 0;
    }
  }
  return opacity;
}

// A cell counts as painted from half its opacity on.
std::vector<bool> PaintedCells(const std::vector<int>& opacity) {
  std::vector<bool> painted(opacity.size());
  for (size_t i = 0; i < opacity.size(); ++i) painted[i] = opacity[i] > 127;
  return painted;
}

// Whether the cell lies on the edge of the painted area: a neighbour
// (diagonals included) differs from it.
bool OnEdge(const std::vector<bool>& painted, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx;
      const int ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= kSide || ny >= kSide) continue;
      if (painted[ny * kSide + nx] != painted[y * kSide + x]) return true;
    }
  }
  return false;
}

// A pencil stroke painted from pen samples on the painting while the
// manager records, then the recording replayed onto the emptied layer.
class ScriptStrokeCellsTest : public ScriptStrokeReplayTest {
 protected:
  ScriptStrokeCellsTest() : ScriptStrokeReplayTest(kSide) {
    // The renderer composes the strokes through the stack's scratch layer.
    EXPECT_EQ(Stack().ResizeScratchLayer(kSide, kSide), kResultSuccess);
    BuildStrokeFalloffTable();
    pencil.SettingsChanged();
    tool = &pencil;
  }

  CLayer& Layer() { return *static_cast<CLayer*>(Stack().GetCurrentLayer()); }

  // An S-shaped drag with rising and falling pressure, samples 8 ms apart.
  std::vector<std::u16string> RecordStroke() {
    const std::string path = scratch.Path("recording.tmp");
    auto* file = new tCFile();
    auto* reference = new tCFRef(Wide(path));
    EXPECT_EQ(file->Open(reference, kFileWrite), kResultSuccess);
    manager->SetRecordingFile(file, reference);
    manager->SetMode(kScriptRecording);
    SetStrokeRecorder(manager.get());

    SStrokeTarget target;
    target.layer = &Layer();
    target.paintCells = Layer().GetPaintCellMap();
    CImNav8 grain(canvas.GetBlankGrain());
    target.grain = &grain;
    auto sample = [](int i) {
      const float t = static_cast<float>(i) / 60.0f;
      SStrokePoint point;
      point.x = 30.0f + 190.0f * t;
      point.y = 128.0f + 70.0f * std::sin(6.0f * t);
      point.pressure = 0.7f + 0.3f * std::sin(3.0f * t);
      point.flags = 1;
      return point;
    };
    EXPECT_EQ(pencil.StrokeStart(&canvas, target, sample(0)), kResultSuccess);
    for (int i = 1; i <= 60; ++i) {
      clock.AdvanceMilliseconds(8);
      SStrokePoint point = sample(i);
      EXPECT_EQ(pencil.StrokePoint(&canvas, target, &point, 1), kResultSuccess);
    }
    EXPECT_EQ(pencil.StrokeEnd(&canvas, target, sample(60)), kResultSuccess);
    SetStrokeRecorder(nullptr);
    manager->SetMode(kScriptIdle);
    return ReadScriptLines(path);
  }

  CPencilNew pencil;
};

// The replay smooths and steps the recorded samples again, so the stroke's
// outline may shift by a cell; everywhere else the same cells are painted.
TEST_F(ScriptStrokeCellsTest, AReplayedPencilStrokePaintsTheCellsOfTheRecordedOne) {
  for (const float lineMode : {0.0f, 1.0f}) {
    SCOPED_TRACE(lineMode ? "line mode" : "grain mode");
    pencil.SetProperty(CPencilNew::kLineModeId, lineMode);
    pencil.SetProperty(CToolProperty::kSizeId, 1.0f);
    Layer().ResetPaint();
    const std::vector<std::u16string> events = RecordStroke();
    const std::vector<int> recordedOpacity = Opacities(Layer());
    const std::vector<bool> recorded = PaintedCells(recordedOpacity);

    Layer().ResetPaint();
    PlayEvents(events, 400);
    EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
    const std::vector<int> replayedOpacity = Opacities(Layer());
    const std::vector<bool> replayed = PaintedCells(replayedOpacity);
    long long opacityDifference = 0;
    long long opacityTotal = 0;
    for (int i = 0; i < kSide * kSide; ++i) {
      opacityDifference += std::abs(recordedOpacity[i] - replayedOpacity[i]);
      opacityTotal += recordedOpacity[i];
    }

    int painted = 0;
    int differing = 0;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const bool was = recorded[y * kSide + x];
        painted += was;
        if (was == replayed[y * kSide + x]) continue;
        ++differing;
        EXPECT_TRUE(OnEdge(recorded, x, y)) << "cell " << x << ", " << y;
      }
    }
    // A stroke of some length and width, and the same opacity: a shifted
    // edge cell here and there changes the sum by far less than a hundredth.
    EXPECT_GT(painted, 500);
    EXPECT_LE(differing, painted / 50);
    EXPECT_LE(opacityDifference, opacityTotal / 100);
  }
}

// Every byte of the cells a recorded pencil stroke paints when it is
// replayed, held to what the replay painted before its reading was made
// faster, in both of the pencil's modes.
TEST_F(ScriptStrokeCellsTest, AReplayedScriptPaintsTheCellsItPaintedBefore) {
  std::vector<std::u16string> points;
  for (int i = 1; i < 150; ++i) {
    const float t = static_cast<float>(i);
    tCString line(u"\tWait: 0.016s\tLoc: ");
    line += FormatScriptRealPair(20.0f + 1.41f * t, 128.0f + 60.0f * std::sin(t * 0.043f));
    line += u"\tPr: ";
    line += FormatScriptReal(0.5f + 0.4f * std::sin(t * 0.07f));
    line += u"\tTi: 1\tRo: 0\tRv: NO\tIv: NO";
    points.emplace_back(line.View());
  }
  const uint64_t expected[] = {3139746508159452862u, 5848915659468218165u};
  for (const float lineMode : {0.0f, 1.0f}) {
    SCOPED_TRACE(lineMode ? "line mode" : "grain mode");
    pencil.SetProperty(CPencilNew::kLineModeId, lineMode);
    pencil.SetProperty(CToolProperty::kSizeId, 0.3f);
    Layer().ResetPaint();
    std::vector<std::u16string> lines{u"<Events>"};
    const std::vector<std::u16string> event = StrokeEvent({EventPt(u"20, 128")}, points);
    lines.insert(lines.end(), event.begin(), event.end());
    lines.push_back(u"</Events>");
    ASSERT_EQ(Play(Script(lineMode ? "line.txt" : "grain.txt", lines)), kResultSuccess);
    for (int tick = 0; tick < 2000 && manager->GetMode() == kScriptPlaying; ++tick) {
      manager->Tick();
      clock.AdvanceMilliseconds(20);
    }
    EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
    CFnv hash;
    CPaintCellNav nav(Layer().GetPaintCellMap());
    int painted = 0;
    for (int y = 0; y < kSide; ++y) {
      nav.Seek(0, y, 0);
      for (int x = 0; x < kSide; ++x) {
        const CPaintCell* cell = nav.NextCell(0);
        uint64_t word = 0;
        if (cell) std::memcpy(&word, cell, sizeof(CPaintCell));
        painted += (word >> 24 & 0xFFu) != 0;
        hash.Add(word);
      }
    }
    EXPECT_GT(painted, 800);
    EXPECT_EQ(hash.value, expected[lineMode ? 1 : 0]);
  }
}

// Points a script puts far beyond any pen's reach are passed over, as the
// ones that are no number are: the stroke paints the cells it paints with
// points of no place there, and the playback ends.
TEST_F(ScriptStrokeCellsTest, PointsBeyondThePensReachArePassedOver) {
  pencil.SetProperty(CToolProperty::kSizeId, 0.3f);
  const auto play = [&](const std::u16string& far) {
    std::vector<std::u16string> points;
    for (int i = 1; i < 40; ++i) {
      // Every third point is the far one, or, for the stroke to match, a
      // point with no place at all.
      tCString line(u"\tWait: 0.016s");
      if (i % 3 != 0) line += u"\tLoc: " + FormatScriptRealPair(40.0f + 4.0f * i, 128.0f);
      if (i % 3 == 0 && !far.empty()) line += u"\tLoc: " + tCString(far.c_str());
      line += u"\tPr: 0.6\tTi: 1\tRo: 0\tRv: NO\tIv: NO";
      points.emplace_back(line.View());
    }
    std::vector<std::u16string> lines{u"<Events>"};
    const std::vector<std::u16string> event = StrokeEvent({EventPt(u"40, 128")}, points);
    lines.insert(lines.end(), event.begin(), event.end());
    lines.push_back(u"</Events>");
    Layer().ResetPaint();
    EXPECT_EQ(Play(Script("reach.txt", lines)), kResultSuccess);
    for (int tick = 0; tick < 2000 && manager->GetMode() == kScriptPlaying; ++tick) {
      manager->Tick();
      clock.AdvanceMilliseconds(20);
    }
    EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
    return Opacities(Layer());
  };
  const std::vector<int> near = play(u"");
  EXPECT_GT(std::count_if(near.begin(), near.end(), [](int opacity) { return opacity > 0; }), 100);
  for (const std::u16string far : {u"(2e9, 2e9)", u"(-3e38, 128)", u"(100, 1e10)", u"(1.5e6, 128)"}) {
    SCOPED_TRACE(std::string(far.begin(), far.end()));
    EXPECT_EQ(play(far), near);
  }
}

}  // namespace
