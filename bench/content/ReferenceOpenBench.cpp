// A painting with four reference pictures of 2048 x 2048 saved into memory
// and opened again, beside the same painting without them and beside
// encoding and decoding the four pictures' PNGs alone. The counter
// "extra_over_png" is what the references add over the codec's own time:
// at most 1.2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/document/BenchPaintingHost.h"
#include "content/references/ReferenceManager.h"
#include "content/references/ReferenceWindow.h"
#include "document/PaintingReader.h"
#include "document/PaintingWriter.h"
#include "framework/app/App.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Backdrop.h"
#include "platform/headless/HeadlessPlatform.h"
#include "ui/kit/DeferredDeletion.h"
#include "ui/manager/ReferenceImageQuery.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kSide = 2048;
constexpr int kPictures = 4;

// Smooth colour with noise, as a photograph compresses.
std::unique_ptr<CImage> Photograph(uint32_t seed) {
  auto image = std::make_unique<CImage>(kSide, kSide);
  CImNav nav(image.get());
  for (int y = 0; y < kSide; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < kSide; ++x) {
      // The generator wraps at 32 bits and runs on across rows. Its top two bits give a noise of 0
      // to 3, added alike to red and green: at x = 80 with noise 2, red is 10 + 2 = 12. Blue stays
      // free of noise.
      seed = seed * 1664525u + 1013904223u;
      const uint32_t noise = seed >> 30;
      row[x] = 0xFF000000u | ((x / 8 + noise) & 0xFF) << 16 | ((y / 8 + noise) & 0xFF) << 8 |
               (((x + y) / 16) & 0xFF);
    }
  }
  return image;
}

// A small painting whose host carries the reference manager's windows.
class CReferencePainting : public CBenchPaintingHost {
 public:
  explicit CReferencePainting(CTN3ReferenceManager* references) : m_references(references) {
    StartPainting(256, 256);
  }
  CImage* RenderComposite(int) override { return &m_composite; }
  int WriteReferences(tCStream* stream) override {
    // Stops at the first record that fails and passes its result on.
    for (int i = 0; m_references && i < m_references->GetCount(); ++i)
      if (const int result = m_references->GetReference(i)->WriteRecord(stream)) return result;
    return 0;
  }
  void ApplyReferences(tCStream* data, const std::vector<SPaintingByteRange>& records,
                       tCString*) override {
    if (!m_references) return;
    // The old windows go before the records are read, and the deferred deletions are run at once,
    // so that they do not pile up from one open to the next. This work falls inside the timed
    // pass.
    m_references->Remove(nullptr, 0);
    RunDeferredDeletions();
    for (const SPaintingByteRange& record : records) {
      // Each record is sought by its own start, so it does not matter where the previous read
      // ended. The end is exclusive: a range from 100 to 350 is 250 bytes long.
      data->SetPosition(record.begin);
      m_references->AddFromRecord(data, record.end - record.begin);
    }
  }

 private:
  CTN3ReferenceManager* m_references;
  CImage m_composite{256, 256};
};

// The interface's resources and a main window with the reference
// container, on the headless display.
class CReferenceDesk {
 public:
  CReferenceDesk() {
    // Set before the resources are opened just below.
    setenv("TINTORA_HOME", TINTORA_BUILD_FOLDER, 1);
    BuildCodecTables();
    m_app.GetResources().Open();
    SetUIManager(&m_manager);
    tCCmdTarget::SetBackdropTarget(&m_manager);
    m_backdrop = new CBackdrop();
    m_app.CreateMainWindowSized(m_backdrop, -1, 1500, 900, "Bench", 1);
    m_backdrop->SetReady();
    m_manager.SetBackdrop(m_backdrop);
    m_manager.SetTransitionsOn(0);
    auto* container = new CWidget();
    container->SetSize(1500.0f, 900.0f, 0);
    container->SetVisible(1, 0);
    m_backdrop->AddChild(container, 0);
    // Made once the interface manager, backdrop and container stand, and given its container
    // before the first picture is added.
    references = std::make_unique<CTN3ReferenceManager>();
    references->SetContainer(container);
    // Each picture goes in as a PNG stream, rewound after writing. Results are not looked at here;
    // the benchmark compares the window count with kPictures instead. The raw pictures are kept
    // for timing the codec alone.
    for (uint32_t i = 0; i < kPictures; ++i) {
      pictures.push_back(Photograph(2024 + i));
      tCMemFile png;
      SaveImageToStream(&png, pictures.back().get(), tCString(u"PNG"), ImageSaveOptions());
      png.SeekToStart();
      ReferenceImageQuery query;
      query.stream = &png;
      references->AddFromQuery(&query);
    }
  }
  ~CReferenceDesk() {
    // The references go first, and their deferred deletions run while the interface manager and
    // the backdrop are still in place. The global pointers are cleared after that, before the
    // members they refer to are destroyed.
    references.reset();
    RunDeferredDeletions();
    tCCmdTarget::SetBackdropTarget(nullptr);
    SetUIManager(nullptr);
  }

  platform::headless::HeadlessPlatform headless{
      platform::headless::HeadlessPlatform::kSystemClock};
  CApp m_app;
  CTN3UIManager m_manager;
  CBackdrop* m_backdrop = nullptr;
  std::unique_ptr<CTN3ReferenceManager> references;
  std::vector<std::unique_ptr<CImage>> pictures;
};

double Seconds(const std::chrono::steady_clock::time_point& from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Saved and opened again: 0 or the first failure.
int SaveAndOpen(CBenchPaintingHost& painting, tCMemFile& file) {
  file.Reset();
  if (const int result = WritePaintingStream(&painting, &file, 0x00FFFFFF)) return result;
  file.SeekToStart();
  return ReadPaintingData(&painting, &file, tCString(), tCString());
}

void BM_OpenAndSaveFourReferences(benchmark::State& state) {
  CReferenceDesk desk;
  if (desk.references->GetCount() != kPictures) {
    state.SkipWithError("the reference windows could not be made");
    return;
  }
  // Both paintings take the same path and differ only in the manager, so subtracting their times
  // leaves the cost of the references. The desk is declared first and so outlives the pointer lent
  // here.
  CReferencePainting with(desk.references.get());
  CReferencePainting without(nullptr);
  tCMemFile file;
  double withSeconds = 0, withoutSeconds = 0, pngSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SaveAndOpen(with, file));
    const double pass = Seconds(start);
    withSeconds += pass;
    // The benchmark's own time is the save and open with references; the other two timings feed
    // just the counter.
    state.SetIterationTime(pass);
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SaveAndOpen(without, file));
    withoutSeconds += Seconds(start);
    start = std::chrono::steady_clock::now();
    // The codec's share: each picture encoded once and decoded once, as one save and open needs.
    // The four hold 16 MiB of raw pixels each.
    for (const auto& picture : desk.pictures) {
      tCMemFile png;
      SaveImageToStream(&png, picture.get(), tCString(u"PNG"), ImageSaveOptions());
      png.SeekToStart();
      CImage decoded;
      benchmark::DoNotOptimize(LoadImageFromStream(&png, &decoded, nullptr));
    }
    pngSeconds += Seconds(start);
  }
  // Opening removes and rebuilds the windows, so a record that was not restored shows up as a
  // lower count.
  if (desk.references->GetCount() != kPictures) state.SkipWithError("a window was lost");
  // With 2.4 s with references, 0.1 s without and 2.0 s for the codec, this gives 2.3 / 2.0 =
  // 1.15, within the limit.
  if (pngSeconds > 0) state.counters["extra_over_png"] = (withSeconds - withoutSeconds) / pngSeconds;
}
BENCHMARK(BM_OpenAndSaveFourReferences)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
