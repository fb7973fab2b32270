/*
 * Paints short demonstration strokes on a small canvas and shows them through a widget. The canvas
 * is set up for a size first; a demonstration then clears the paint layer, lays a stroke with a
 * private tool or a crayon and renders the composite, which the draw handler copies into its
 * target through the widget's mask. Both stroke painters go through LayStroke, and the start time
 * and active flag tie a timed stroke to IsPreviewOverBudget. A missing layer or composite counts
 * as nothing to do and reports success.
 */
#include "app/ProxyCanvas.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

#include "app/DWKBackbone.h"
#include "canvas/Renderer.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/AppBase.h"
#include "framework/app/PressureCurve.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/StrokePoint.h"
#include "framework/imaging/ImLocker.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/ToolIds.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerManager.h"
#include "tools/CrayonNew.h"
#include "tools/base/StrokeBeginRecord.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/StrokeTarget.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolBase.h"
#include "tools/base/ToolPaintSource.h"

namespace {

constexpr int kPropertyPressure = 3000000052;
constexpr int kPropertyKnifeMode = 3000000096;
// Points along a demonstration, in hundredths of its length, and the share
// of the stroke's pressure at each: rising and then fading.
constexpr int kSteps[] = {3, 7, 15, 20, 50, 77, 94, 98, 100};
// Paired with kSteps by index. LayStroke loops over the length of kSteps, so a step added there
// needs a factor here.
constexpr float kFactors[] = {1.0f, 1.0f, 1.0f, 1.0f, 0.8f, 0.6f, 0.4f, 0.25f, 0.1f};

// The paint colour and metallic value, which every tool reads, as they
// were before a demonstration, put back however it ends.
class CDemoColourScope {
 public:
  // The old values are read before the new ones are set. Without a paint source both the
  // constructor and the destructor do nothing.
  explicit CDemoColourScope(PixelARGB colour) : m_source(GetToolPaintSource()) {
    if (!m_source) return;
    m_colour = m_source->GetCurrentColour();
    m_metallic = m_source->GetCurrentMetallic();
    m_source->SetCurrentColour(colour);
    m_source->SetCurrentMetallic(0.0f);
  }
  ~CDemoColourScope() {
    if (!m_source) return;
    m_source->SetCurrentColour(m_colour);
    m_source->SetCurrentMetallic(m_metallic);
  }
  // A copy would put the old colour back a second time, perhaps over a newer one.
  CDemoColourScope(const CDemoColourScope&) = delete;
  CDemoColourScope& operator=(const CDemoColourScope&) = delete;

 private:
  CToolPaintSource* m_source;
  PixelARGB m_colour = 0;
  float m_metallic = 0.0f;
};

// The settings of one tool given to another of its kind: 0 or the failing
// step's code.
int TakeSettings(CToolBase& from, CToolBase& to) {
  tCMemFile record;
  if (const int written = from.WriteSettingsRecord(&record)) return written;
  // Writing leaves the position at the end of the record; reading has to begin at its start.
  record.SeekToStart();
  if (const int read = to.ReadSettingsRecord(&record)) return read;
  // A painting being read scales the sizes it reads; the painter's tool
  // holds its size already.
  to.SetSizeSetting(from.GetSize());
  // Comes last, so that the tool reacts to the size set above and not to the one just read.
  return to.SettingsChanged();
}

// The tool takes up the demonstration's colour as it takes up a colour the
// painter picks; the text tool sets its colour otherwise.
void TakeUpColour(CToolBase& tool, tCCmdTarget* sender, PixelARGB colour) {
  if (tool.GetToolId() != tool_id::kText)
    tool.OnMessage(CToolBase::kNotifyColourChanged, sender, colour, 1);
}

// Every demonstration of the same settings looks the same: the noise and
// the random generator start from one state, and the remembered positions
// and the smoothing history are clear.
void StartLikeEveryDemo(CToolBase& tool) {
  tool.SetNoiseOffset(0);
  SStrokeBeginRecord start;
  start.random = tCRandom{1, 0};
  tool.RestoreStrokeStart(start, 0, 1);
}

// A tool without the property gets the middle weight, 0.5, which is where the two branches of
// DemoStrokePressure meet.
float ToolWeight(CToolBase& tool) {
  if (!tool.HasProperty(kPropertyPressure)) return 0.5f;
  return std::clamp(tool.GetProperty(kPropertyPressure), 0.0f, 1.0f);
}

SStrokePoint PointAt(float x, float y, float pressure) {
  SStrokePoint point;
  point.x = x;
  point.y = y;
  point.pressure = pressure;
  point.flags = 1;
  return point;
}

// Each of red, green and blue of d moved toward s by the share f of 256.
uint32_t MoveToward(uint32_t d, uint32_t s, uint32_t f) {
  uint32_t out = d & 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const int dv = static_cast<int>((d >> shift) & 0xFF);
    const int sv = static_cast<int>((s >> shift) & 0xFF);
    // The step is taken from the absolute difference, so rounding is the same upward and downward.
    // A difference of 100 with f = 161 gives (16100 + 127) >> 8 = 63, and f = 256 gives the full
    // 100. A larger f would overshoot s. The alpha of d is kept.
    const int step = static_cast<int>((static_cast<uint32_t>(std::abs(sv - dv)) * f + 127) >> 8);
    out |= static_cast<uint32_t>(sv >= dv ? dv + step : dv - step) << shift;
  }
  return out;
}

}  // namespace

// Two straight lines that join at weight 0.5, where both scale x by 0.65: weight 0.25 gives 0.35 x
// and weight 1 gives x itself. The cap matters because PaintToolDemo passes pressures up to 1.2.
float DemoStrokePressure(float x, float weight) {
  if (weight < 0.5f) return x * (weight * 1.2f + 0.05f);
  const float y = x * ((2.0f * weight - 1.0f) * 0.35f + 0.65f);
  return y > 1.0f ? 1.0f : y;
}

CProxyCanvas::CProxyCanvas() { SetProxy(1); }

// Defined here, where CToolBase is a complete type: the header only declares it, and the owned
// demonstration tool is deleted through it.
CProxyCanvas::~CProxyCanvas() = default;

uint32_t CProxyCanvas::Now() const {
  if (m_clock) return m_clock();
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Answers 1 only while PaintToolDemo is laying its stroke; outside that, the old start time means
// nothing. Exactly 1000 ms is still within the budget.
int CProxyCanvas::IsPreviewOverBudget() const {
  return m_demoActive && Now() - m_demoStart > kDemoBudgetMs ? 1 : 0;
}

// The tool is kept between demonstrations and made anew when the followed tool's id differs, but
// the settings are copied on each call. If copying fails the half-set tool is dropped, so the next
// call starts from a new one. The pointer stays owned by m_demoTool and must not be kept past the
// next call.
CToolBase* CProxyCanvas::DemoToolFor(CToolBase& followed) {
  if (!m_demoTool || m_demoTool->GetToolId() != followed.GetToolId())
    m_demoTool.reset(CDWKBackbone::MakeToolOfId(followed.GetToolId()));
  if (m_demoTool && TakeSettings(followed, *m_demoTool) != kResultSuccess) m_demoTool.reset();
  return m_demoTool.get();
}

int CProxyCanvas::Render() {
  CTN3Renderer* renderer = GetRenderer();
  if (!renderer || !GetCompositeImage()) return kResultSuccess;
  // Whatever the render does with the lighting switch, the painting's view
  // finds it as it was.
  const int lighting = renderer->lightingEnabled;
  const int result = RenderLayerToComposite(-1, 1, 1);
  renderer->lightingEnabled = lighting;
  return result;
}

int CProxyCanvas::InstallDisplayCallbacks(CImWidget* widget) {
  if (!widget) return kResultBadParameter;
  CProjectInfo description;
  description.width = widget->GetWidth();
  description.height = widget->GetHeight();
  const int result = SetUpForSize(description);
  // Both codes mean the canvas is ready. On any other, the widget shown before stays in place,
  // because m_shown changes only below.
  if (result != kResultSuccess && result != kResultHandled) return result;
  m_shown = widget;
  SetWidget(widget);
  // The handler gets this object as a plain integer and casts it back, so the canvas must outlive
  // the widget's use of the handler.
  widget->SetDrawHandler(&CProxyCanvas::DrawHandler, reinterpret_cast<intptr_t>(this));
  if (const int rendered = Render()) return rendered;
  widget->Invalidate(0);
  return kResultSuccess;
}

int CProxyCanvas::OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) {
  switch (code) {
    case kMessageSetUpProject: {
      // The payload is a pointer carried as an integer; the description is read during the call
      // and must live that long.
      auto* description = reinterpret_cast<const CProjectInfo*>(payload);
      if (!description) return kResultBadParameter;
      const int result = SetUpForSize(*description);
      if (result != kResultSuccess && result != kResultHandled)
        if (CAppBase* app = GetApp())
          app->ShowErrorMessage(result, tCString(u"CProxyCanvas Failed to set up a new project."));
      return result;
    }
    case kMessageFollowTool:
      if (role == kRoleToolPreview) {
        // A backbone target that is missing or of another type clears the current tool, and
        // PaintToolDemo then stops after preparing the background.
        auto* backbone = dynamic_cast<CDWKBackbone*>(GetBackboneTarget());
        SetCurrentTool(backbone ? backbone->GetCurrentTool() : nullptr);
      }
      return kResultSuccess;
    case kMessageDropTool:
      if (role == kRoleToolPreview) SetCurrentTool(nullptr);
      return kResultSuccess;
    case kMessageRedraw:
      if (GetCompositeImage() && m_shown) {
        const int result = Render();
        m_shown->Invalidate(1);
        return result;
      }
      return kResultSuccess;
    default:
      return kResultSuccess;
  }
}

int CProxyCanvas::DrawHandler(intptr_t proxy, CWidget* widget, const tCRect& rect, CImage* target,
                              int) {
  auto* self = reinterpret_cast<CProxyCanvas*>(proxy);
  CImage* shown = self ? self->GetCompositeImage() : nullptr;
  if (!shown || !target) return kResultSuccess;
  auto* imageWidget = dynamic_cast<CImWidget*>(widget);
  CImage* mask = imageWidget ? imageWidget->GetImage() : nullptr;
  // A widget without an image of its own shows the preview whole.
  if (!mask) mask = shown;
  // When the shown image stands in for the mask it is not locked a second time; the third locker
  // then holds nothing, and its state is not checked on that path.
  CImLocker into(target), from(shown), through(mask == shown ? nullptr : mask);
  if (mask == shown) {
    if (!into.IsLocked() || !from.IsLocked()) return kResultOutOfMemory;
    const int right = std::min(rect.right, std::min(target->GetWidth(), shown->GetWidth()));
    const int bottom = std::min(rect.bottom, std::min(target->GetHeight(), shown->GetHeight()));
    const int left = std::max(rect.left, 0);
    // The test of left against right keeps an empty or inverted span out of the copy, where a
    // negative width would turn into a huge size_t.
    for (int y = std::max(rect.top, 0); y < bottom && left < right; ++y)
      std::memcpy(into.GetPixels() + y * target->GetRowBytes() + left * 4,
                  from.GetPixels() + y * shown->GetRowBytes() + left * 4,
                  static_cast<size_t>(right - left) * 4);
    return kResultSuccess;
  }
  // The loop below reads whole 32-bit pixels, so an image with another element size is turned away
  // with the same code as a failed lock.
  for (const CImLocker* lock : {&into, &from, &through})
    if (!lock->IsLocked() || !lock->GetPixels() || lock->GetImage()->GetBytesPerElement() != 4)
      return kResultOutOfMemory;
  const int right = std::min({rect.right, target->GetWidth(), shown->GetWidth(), mask->GetWidth()});
  const int bottom =
      std::min({rect.bottom, target->GetHeight(), shown->GetHeight(), mask->GetHeight()});
  auto row = [](const CImLocker& lock, int y) {
    // The stride is in bytes, so the row is found on the byte pointer before the cast to pixels.
    return reinterpret_cast<uint32_t*>(lock.GetPixels() + y * lock.GetImage()->GetRowBytes());
  };
  for (int y = std::max(rect.top, 0); y < bottom; ++y) {
    uint32_t* d = row(into, y);
    const uint32_t* s = row(from, y);
    const uint32_t* m = row(through, y);
    for (int x = std::max(rect.left, 0); x < right; ++x) {
      // Only the mask's alpha counts; its colours are ignored.
      const uint32_t a = m[x] >> 24;
      if (a == 0) continue;
      if (a == 255) {
        d[x] = s[x];
      } else if ((s[x] ^ d[x]) & 0x00FFFFFFu) {
        // The multiplier stretches alpha from 0..255 to a share of 256: 1 stays 1, 127 stays 127,
        // 128 becomes 129 and 254 becomes 255. The product fits in 32 bits. Unlike the opaque
        // case, a blend keeps the target's own alpha.
        d[x] = MoveToward(d[x], s[x], (a * 4227199u) >> 22);
      }
    }
  }
  return kResultSuccess;
}

// Null when there are no layers or when layer 0 is not a CLayer; the callers then have nothing to
// paint on.
CLayer* CProxyCanvas::PaintLayer() {
  CLayerManager* layers = GetLayerManager();
  return layers->GetLayerCount() > 0 ? dynamic_cast<CLayer*>(layers->GetLayer(0)) : nullptr;
}

// The blank flag lets LayStroke switch the grain off, while the caller still gets an image for its
// navigator.
CImage8* CProxyCanvas::PaperFor(CLayer* layer, int* blank) {
  CImage8* grain = layer->GetGrainImage();
  if (!grain) grain = GetLayerManager()->GetGrainImage();
  *blank = grain ? 0 : 1;
  return grain ? grain : GetBlankGrain();
}

int CProxyCanvas::PrepareBackground() {
  CLayer* layer = PaintLayer();
  if (!layer || !layer->GetPaintCellMap()) return kResultSuccess;
  CPaintCellMap* cells = layer->GetPaintCellMap();
  // Cleared before the tool is looked at, so old strokes go even when no tool is set or the tool
  // needs no paint beneath it.
  cells->ClearTiles();
  if (CToolBase* tool = GetCurrentTool()) {
    const int id = tool->GetToolId();
    if (id == tool_id::kEraser) {
      // A thin wash of the colour for the eraser to take away.
      CPaintCell wash{};
      // Red, green and blue go 161/256 of the way to black and the alpha is set to 0x6E: the
      // default 0x6070A0 gives 0x6E242A3B.
      wash.colour = (MoveToward(demoColour, 0xA0000000u, 161) & 0x00FFFFFFu) | 0x6E000000u;
      CPaintCellNav nav(cells);
      nav.FillCells(&wash);
    } else if (id == tool_id::kPaletteKnife) {
      const int mode = static_cast<int>(std::lround(tool->GetProperty(kPropertyKnifeMode)));
      PaintKnifeBand(cells, mode);
    }
  }
  // Without a composite or a widget the layer is still prepared; only the showing is left out.
  if (!GetCompositeImage() || !m_shown) return kResultSuccess;
  if (const int result = Render()) return result;
  m_shown->Invalidate(0);
  return kResultSuccess;
}

void CProxyCanvas::PaintKnifeBand(CPaintCellMap* cells, int mode) {
  // A band of paint for the knife to smear, or a ridge for it to push.
  const int first = mode >= 2 ? 20 : 0;
  // Held to the last row, so a low preview gets a cut band: at height 25, modes below 2 fill rows
  // 0 to 24. At a height of 20 or less the ridge has no rows at all.
  const int last = std::min(mode >= 2 ? 39 : 29, GetHeight() - 1);
  CPaintCellNav nav(cells);
  for (int y = first; y <= last; ++y) {
    // The ridge's first and last rows are half transparent, which softens its edges.
    const uint32_t alpha = mode >= 2 && (y == 20 || y == 39) ? 128u : 255u;
    CPaintCell cell{};
    cell.colour = (demoColour & 0x00FFFFFFu) | (alpha << 24);
    // Half a sine wave over 30 rows gives the band a rounded height: 0 at row 0, 8 at row 5, 16 at
    // row 15 and 2 at row 29. The ridge keeps a depth of 0.
    if (mode < 2)
      cell.depth =
          static_cast<uint16_t>(std::lround(std::sin(y * 3.14159265358979 / 30.0) * 16.0) & 0xFFFF);
    for (int x = 0; x < GetWidth(); ++x) {
      nav.Seek(x, y, 1);
      nav.WriteCell(cell);
    }
  }
}

// Runs the tool through the order of a real stroke: start, the first point again as a point, the
// steps of kSteps, the optional closing points, then the end. A failing call returns its code at
// once. Positions are in hundredths of the way, so 100 is the far point and larger values run past
// it.
int CProxyCanvas::LayStroke(CToolBase& tool, CLayer* layer, const tCPointF& from,
                            const tCPointF& to, float pressure, int tail, int timed) {
  int blank = 0;
  CImage8* paper = PaperFor(layer, &blank);
  if (!paper->HasPixels()) return kResultOutOfMemory;
  // The target keeps a pointer to this navigator, so it has to live until the stroke has ended.
  CImNav8 grain(paper);
  SStrokeTarget target;
  target.layer = layer;
  target.paintCells = layer->GetPaintCellMap();
  target.grain = &grain;
  // Blank paper gives no grain at all; otherwise a depth of 0.5 becomes 256.
  target.grainStrength = blank ? 0 : RoundHalfEvenToInt(512.0f * layer->GetGrainDepth());
  const float dx = (to.x - from.x) / 100.0f;
  const float dy = (to.y - from.y) / 100.0f;
  // The painter's pressure bias bends a demonstration as it bends the pen.
  const float weight = PressureBias(ToolWeight(tool), GetPressureBias());
  auto at = [&](float t, float factor) {
    return PointAt(from.x + t * dx, from.y + t * dy, DemoStrokePressure(pressure * factor, weight));
  };
  const SStrokePoint first = at(0.0f, 1.0f);
  if (const int result = tool.StrokeStart(this, target, first)) return result;
  SStrokePoint point = first;
  if (const int result = tool.StrokePoint(this, target, &point, 0)) return result;
  auto outOfTime = [&] {
    // The flag stays set once raised, so both the remaining steps and the closing points are
    // skipped, yet StrokeEnd still runs and the tool finishes its stroke.
    if (timed && Now() - m_demoStart > kDemoBudgetMs) m_timedOut = 1;
    return m_timedOut != 0;
  };
  for (size_t i = 0; i < std::size(kSteps); ++i) {
    if (outOfTime()) break;
    point = at(static_cast<float>(kSteps[i]), kFactors[i]);
    if (const int result = tool.StrokePoint(this, target, &point, 0)) return result;
  }
  float end = 102.0f;
  if (tail && tool.GetSize() > 1.0f) {
    // The overrun grows with the size: 1.25 gives t = 200, so the closing points lie at 302 and
    // 303 and the end at 304, about three stroke lengths from the start.
    const float t = (tool.GetSize() - 1.0f) * 800.0f;
    for (float step : {102.0f, 103.0f}) {
      if (outOfTime()) continue;
      point = at(t + step, 0.1f);
      if (const int result = tool.StrokePoint(this, target, &point, 0)) return result;
    }
    end = t + 104.0f;
  }
  return tool.StrokeEnd(this, target, at(end, 0.1f));
}

int CProxyCanvas::PaintToolDemo(int repaint) {
  SetLastPressure(0.0f);
  CLayer* layer = PaintLayer();
  if (!layer) return kResultSuccess;
  PrepareBackground();
  CToolBase* followed = GetCurrentTool();
  // Tested after the background is prepared, so a tool without a size leaves a preview without a
  // stroke, not the last tool's picture.
  if (!followed || !followed->HasProperty(CToolProperty::kSizeId)) return kResultSuccess;
  CToolBase* const tool = DemoToolFor(*followed);
  if (!tool) return kResultOutOfMemory;
  BuildStrokeFalloffTable();
  const int id = tool->GetToolId();
  // Weight 0.5 gives 0.95; from two thirds upward the first part is capped, and the sum stays at
  // 1.2.
  const float pressure = std::min(ToolWeight(*tool) * 2.0f * 0.75f, 1.0f) + 0.2f;
  const PixelARGB colour = id == tool_id::kPencil ? 0xFF000000u : demoColour;
  const float width = static_cast<float>(GetWidth());
  const bool knife = id == tool_id::kPaletteKnife;
  const float margin = id == tool_id::kInkPen ? 120.0f : knife ? 180.0f : 240.0f;
  const tCPointF from{width * (knife ? 0.667f : 0.78f), knife ? 0.0f : 30.0f};
  // The knife's stroke is steeper and the ink pen's shorter. At a width of 300 most tools go from
  // (234, 30) to (-6, 270), the ink pen from (234, 30) to (114, 150), and the knife from about
  // (200, 0) to (110, 180).
  const tCPointF to{from.x - margin + (knife ? width * 0.3f : 0.0f), from.y + margin};
  tool->SetNibReversed(id == tool_id::kPencil ? 1 : 0);
  // The tool may have painted the last demonstration, so what that stroke left behind is reset
  // before this one.
  StartLikeEveryDemo(*tool);
  m_timedOut = 0;
  // Taken after the tool is made and set up, so that work does not eat into the stroke's budget.
  m_demoStart = Now();
  // The window is shown once, after the whole stroke.
  SScreenUpdateHold hold(GetMainBackdrop());
  {
    // The source takes the colour before the tool is told of it. The block ends before the render,
    // and an early return also puts the painter's colour back.
    const CDemoColourScope paint(colour);
    TakeUpColour(*tool, this, colour);
    m_demoActive = 1;
    const int result = LayStroke(*tool, layer, from, to, pressure, 1, 1);
    // Cleared before the result is looked at, so a failed stroke does not leave the canvas
    // reporting on its budget.
    m_demoActive = 0;
    if (result) return result;
  }
  if (const int rendered = Render()) return rendered;
  hold.Release();
  if (m_shown) m_shown->Invalidate(repaint);
  // Sent only after a stroke that was laid and rendered; the failing paths return before it.
  SendToBackdrop(kNoticeDemoPainted, this, m_timedOut);
  return kResultSuccess;
}

int CProxyCanvas::PaintCrayonSample(const tCPointF& point, uint32_t colour) {
  CLayer* layer = PaintLayer();
  if (!layer) return kResultSuccess;
  PrepareBackground();
  BuildStrokeFalloffTable();
  CCrayonNew crayon;
  crayon.SetSize(0.5f);
  crayon.SettingsChanged();
  StartLikeEveryDemo(crayon);
  // Lacks the 0.2 that PaintToolDemo adds, so it stays at 1 or below.
  const float pressure = std::min(ToolWeight(crayon) * 2.0f * 0.75f, 1.0f);
  // From (100, 20) in a preview 120 high the stroke heads for (42, 170), so it leaves through the
  // bottom edge.
  const tCPointF to{point.x - 58.0f, static_cast<float>(GetHeight()) + 50.0f};
  const SScreenUpdateHold hold(GetMainBackdrop());
  const CDemoColourScope paint(colour);
  TakeUpColour(crayon, this, colour);
  if (const int result = LayStroke(crayon, layer, point, to, pressure, 0, 0)) return result;
  // The crayon sample is rendered as the lighting stands.
  if (!GetRenderer() || !GetCompositeImage()) return kResultSuccess;
  return RenderLayerToComposite(-1, 1, 1);
}

int CProxyCanvas::PaintPaperPreview(const tCPointF& point, CImage* target, uint32_t colour) {
  if (!target) return kResultBadParameter;
  // The target is written only once the sample has succeeded and there are pixels to scale;
  // without them it stays as it was, with success returned.
  if (const int result = PaintCrayonSample(point, colour)) return result;
  CImage* shown = GetCompositeImage();
  if (!shown || !shown->HasPixels()) return kResultSuccess;
  return ResampleImage(target, shown, 0);
}

// The whole composite is rendered, and the rectangle limits only what the widget repaints. It must
// not be null, and since it grows in place, passing the same one twice widens it by 2.
int CProxyCanvas::Redraw(tCRect* rect) {
  Render();
  ++rect->right;
  ++rect->bottom;
  if (m_shown) m_shown->InvalidateRect(*rect, 1);
  return kResultSuccess;
}
