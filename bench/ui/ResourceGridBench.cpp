/*
 * Times one rebuild of a pane's item grid beside a bare decode of the same PNG files. A fixture
 * writes the pictures into a temporary home, starts the application on a headless display, has the
 * library rescan, and opens the pane on the new category. The benchmark goes on only when the pane
 * holds the expected number of items; the fixture's destructor then takes it all down and deletes
 * the files.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BesideFloor.h"
#include "content/library/ResourceCollection.h"
#include "content/stencils/FrisketManager.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/FolderRef.h"
#include "framework/base/RelativeFiles.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "platform/headless/HeadlessPlatform.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/FrisketPane.h"

// The stencil pane building its grid of 500 library cells, each with the
// picture decoded and fitted into its mask thumbnail, beside decoding the
// same 500 pictures alone.

namespace {

namespace fs = std::filesystem;

constexpr int kItems = 500;
constexpr int kSide = 400;

tCString Wide(const std::string& text) {
  tCString out;
  out.AssignNarrow(text.c_str());
  return out;
}

// A disc of the item's own size on black, as a stencil picture is.
void WritePicture(const std::string& path, int index) {
  CImage8 picture(kSide, kSide);
  CImNav8 nav(&picture);
  // The radius runs from 80 to 179, inside the half side of 200, so no disc is cut off; item 250
  // gets 80 + 50 = 130, as does item 150.
  const int radius = 80 + index % 100;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int dx = x - kSide / 2;
      const int dy = y - kSide / 2;
      nav.GetRow(y)[x] = dx * dx + dy * dy <= radius * radius ? 255 : 0;
    }
  tCFile file;
  const tCFRef output(Wide(path));
  if (file.Open(&output, kFileWrite) == 0)
    SaveImageToStream(&file, &picture, tCString(u"PNG"), ImageSaveOptions());
  file.Close();
}

// The stencil pane floating over a library of 500 stencil pictures in a
// folder of its own, with the resources this build made, on the headless
// display.
class StencilPaneWindow {
 public:
  StencilPaneWindow() {
    // The process id keeps two runs at the same time from sharing, and at the end deleting, one
    // folder.
    m_home = fs::temp_directory_path() / ("tintora-grid-bench-" + std::to_string(getpid()));
    // Set before the resources are opened and the library is asked for; the last argument replaces
    // a value already in the environment.
    setenv("HOME", m_home.string().c_str(), 1);
    setenv("XDG_DATA_HOME", (m_home / ".local/share").string().c_str(), 1);
    setenv("TINTORA_HOME", TINTORA_BUILD_FOLDER, 1);
    BuildCodecTables();
    m_app.GetResources().Open();
    tCFile immutable;
    if (OpenRelativeFile(immutable, tCString(u"Resources:Languages:ImmutableStrings.tsf"),
                         kFileRead, 0) == 0)
      m_app.GetResources().GetStringTable().Load(&immutable, 1);
    InitFontLibrary();
    SetUIManager(&m_manager);
    tCCmdTarget::SetBackdropTarget(&m_manager);
    m_backdrop = new CBackdrop();
    m_app.CreateMainWindowSized(m_backdrop, -1, 1280, 960, "Bench", 1);
    m_backdrop->SetReady();
    m_manager.SetBackdrop(m_backdrop);
    m_manager.SetFrisketManager(&m_friskets);
    CTN3ResourceCollection* library = m_friskets.GetCollection();
    // An early return leaves m_ready false and m_pane null, which the benchmark and the destructor
    // both check.
    if (!library) return;
    const fs::path folder = fs::path(library->GetUserRoot()->GetPath().ToNarrow()) / "Bench";
    fs::create_directories(folder);
    for (int i = 0; i < kItems; ++i) {
      // Counting from 1000 gives each name four digits, 1000 to 1499, so sorting by name keeps the
      // order of writing.
      const std::string path = (folder / ("Stencil " + std::to_string(1000 + i) + ".png")).string();
      WritePicture(path, i);
      m_files.emplace_back(Wide(path));
    }
    library->Rescan();
    CTN3ResourceCategory* category = library->FindCategoryByName(tCString(u"Bench"));
    if (!category) return;
    m_category = category->GetSerial();
    m_pane = new CTN3FrisketPane();
    m_ready = !m_pane->BuildFrame(nullptr, nullptr, 0, 0);
    m_manager.AddOpenPane(m_pane);
    // These calls return 0 for success, and the chain stops at the first failure, so no category
    // is selected in a pane that did not open.
    m_ready = m_ready && !m_pane->Open(0, 1, 0, 0, nullptr) &&
              !m_pane->SelectCategory(m_category, 0) &&
              m_pane->GetItemReferenceCount() == kItems;
    platform::headless::RunUntilIdle(1000);
  }
  ~StencilPaneWindow() {
    if (m_pane) m_manager.ReleasePane(m_pane);
    // Members are destroyed in reverse order, m_friskets before m_manager, so the manager must let
    // go of the pointer first.
    m_manager.SetFrisketManager(nullptr);
    m_manager.ShutDown();
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    m_manager.SetBackdrop(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
    SetUIManager(nullptr);
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      m_app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
    std::error_code ignored;
    // The error_code form reports a failure instead of throwing it out of a destructor.
    fs::remove_all(m_home, ignored);
  }

  bool IsReady() const { return m_ready; }
  // Needs IsReady() first: m_pane is null when the library or the category was not found.
  void BuildGrid() { m_pane->BuildItemGrid(m_category, 0); }
  // What the grid cannot do without: every picture decoded.
  void DecodePictures() {
    for (const tCFRef& file : m_files) {
      CImage8 picture;
      LoadImageFromFile(&file, &picture, nullptr);
      benchmark::DoNotOptimize(picture.GetWidth());
    }
  }

 private:
  platform::headless::HeadlessPlatform m_headless{platform::headless::HeadlessPlatform::kFakeClock};
  fs::path m_home;
  CApp m_app;
  CTN3UIManager m_manager;
  CTN3FrisketManager m_friskets;
  CBackdrop* m_backdrop = nullptr;
  CTN3FrisketPane* m_pane = nullptr;
  std::vector<tCFRef> m_files;
  int m_category = -1;
  bool m_ready = false;
};

void BM_ResourceGrid500(benchmark::State& state) {
  StencilPaneWindow window;
  if (!window.IsReady()) {
    state.SkipWithError("the stencil pane could not be opened");
    return;
  }
  RunBesideFloor(
      state, "decode_over_grid", [&] { window.BuildGrid(); }, [&] { window.DecodePictures(); });
}
// A fixed count replaces the benchmark library's own search for one; five rebuilds already make
// 2,500 cells.
BENCHMARK(BM_ResourceGrid500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
