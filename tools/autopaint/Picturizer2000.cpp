/*
 * Paints a picture file onto the canvas with a CSimpleAutoPainter set up from a panel's controls.
 * StartFromFile ends the run under way and drops the old picture; LoadPicture then decodes the
 * file, and StartPainter finds the canvas, copies the controls into the settings and starts the
 * painter. From there each Advance does one slice and asks for another tick while the run lasts.
 * The painter keeps a plain pointer to the picture, so m_picture has to outlive the run.
 */
#include "tools/autopaint/Picturizer2000.h"

#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "framework/widgets/Widget.h"
#include "tools/autopaint/SimpleAutoPainter.h"

namespace {

// A control of the panel and the setting it carries.
struct SSliderControl {
  int id;
  // A pointer to member, so one loop over a table can fill different fields of the settings.
  float SSimplePainterSettings::*setting;
};
struct SToggleControl {
  int id;
  int SSimplePainterSettings::*setting;
};

using S = SSimplePainterSettings;
using P = CPicturizer2000;

// In the order the start copies them.
constexpr SSliderControl kStrokeSliders[] = {
    {P::ControlId("skxs"), &S::xSpacing},           {P::ControlId("skys"), &S::ySpacing},
    {P::ControlId("skln"), &S::strokeLength},       {P::ControlId("skwd"), &S::strokeWidth},
    {P::ControlId("skdr"), &S::strokeDirection},    {P::ControlId("skcv"), &S::strokeCurve},
    {P::ControlId("skth"), &S::hueTolerance},       {P::ControlId("sktl"), &S::luminanceTolerance},
    {P::ControlId("skts"), &S::saturationTolerance},
};
constexpr SToggleControl kStrokeToggle{P::ControlId("skrn"), &S::randomSequence};
constexpr SSliderControl kColourSliders[] = {
    {P::ControlId("clis"), &S::islandSize},
    {P::ControlId("clhu"), &S::hueRange},
    {P::ControlId("cllm"), &S::luminanceRange},
    {P::ControlId("clst"), &S::saturationRange},
};
constexpr SToggleControl kColourToggles[] = {
    {P::ControlId("cllb"), &S::useLab},
    {P::ControlId("cldt"), &S::dither},
};

}  // namespace

CPicturizer2000::CPicturizer2000() = default;

CPicturizer2000::~CPicturizer2000() = default;

int CPicturizer2000::Advance() {
  if (!m_painter) return kResultSuccess;
  const int result = m_painter->Advance();
  // Asked for again after every slice; once the run has ended no further tick is requested.
  if (m_painter->IsRunning()) TickDemand().RequestTick();
  return result;
}

float CPicturizer2000::GetControlValue(int id) const {
  const CWidget* control = m_panel ? m_panel->FindChildById(id) : nullptr;
  return control ? static_cast<float>(control->GetUserValue(0)) / kSliderScale : 0.0f;
}

int CPicturizer2000::IsControlOn(int id) const {
  const CWidget* control = m_panel ? m_panel->FindChildById(id) : nullptr;
  return control && control->GetUserValue(0) != 0 ? 1 : 0;
}

void CPicturizer2000::CopyControls() {
  if (!m_panel) return;
  S& settings = m_painter->Settings();
  const auto slider = [&](const SSliderControl& control) {
    // GetControlValue answers 0 for a missing control, so the lookup comes first and a setting
    // without a control keeps its value.
    if (m_panel->FindChildById(control.id)) settings.*control.setting = GetControlValue(control.id);
  };
  const auto toggle = [&](const SToggleControl& control) {
    if (m_panel->FindChildById(control.id)) settings.*control.setting = IsControlOn(control.id);
  };
  for (const SSliderControl& control : kStrokeSliders) slider(control);
  toggle(kStrokeToggle);
  for (const SSliderControl& control : kColourSliders) slider(control);
  for (const SToggleControl& control : kColourToggles) toggle(control);
}

int CPicturizer2000::StartPainter(CImageBase* picture) {
  if (!picture || !picture->HasPixels()) return kResultOutOfMemory;
  if (!m_painter) {
    m_painter.reset(new (std::nothrow) CSimpleAutoPainter());
    if (!m_painter) return kResultCreateFailed;
  }
  CCanvas* canvas = nullptr;
  QueryBackbone(CCanvas::kQueryCanvas, this, PayloadOf(&canvas));
  if (!canvas) return kResultOutOfMemory;
  CopyControls();
  const int started = m_painter->Start(canvas, picture);
  // Start has already done the first slice, which may have failed or finished the picture, so the
  // run is checked before a tick is requested.
  if (m_painter->IsRunning()) TickDemand().RequestTick();
  return started;
}

int CPicturizer2000::StopPainter() {
  // CAutoPainterBase::Stop does its work even when idle, calling Finish and setting the saved
  // colour, so an idle painter is left alone here.
  if (!m_painter || !m_painter->IsRunning()) return kResultSuccess;
  return m_painter->Stop();
}

int CPicturizer2000::LoadPicture(const tCFRef& file) {
  tCFile stream;
  if (const int opened = stream.OpenExisting(&file, kFileRead)) return opened;
  if (!IsLoadableImage(&stream)) return kResultInvalidFile;
  std::unique_ptr<CImage> picture(new (std::nothrow) CImage());
  if (!picture) return kResultOutOfMemory;
  if (const int loaded = LoadImage(&stream, picture.get(), nullptr)) return loaded;
  // On failure the local picture is deleted on return; CAutoPainterBase::Start has by then stopped
  // the run and let go of its source.
  if (const int started = StartPainter(picture.get())) return started;
  // Only ownership moves; the image stays at the address the painter holds.
  m_picture = std::move(picture);
  return kResultSuccess;
}

int CPicturizer2000::StartFromFile(const tCFRef& file) {
  // No run may paint from the picture about to be deleted.
  const int stopped = StopPainter();
  m_picture.reset();
  m_file = file;
  // If the old run fails to stop cleanly, the new file is not loaded and that failure is reported,
  // though m_file already names the new file.
  const int result = stopped != kResultSuccess ? stopped : LoadPicture(file);
  if (result != kResultSuccess) ReportError(result, file.GetPathCopy());
  return result;
}
