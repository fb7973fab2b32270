/*
 * Puts up a window during the start with a title, a status line, a random picture and an optional
 * provider logo, and lays the provider's own texts over the program's string table. ShowSplash
 * builds the window and stores it with its status widget; ShowStartupStatus writes to that widget,
 * and CloseSplash takes the window down and clears both pointers. Text and picture changes are
 * drawn at once, because nothing else would paint them during the start. Provider files are
 * optional, and without them the program's own texts stay and no logo appears.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "app/DWKApp.h"
#include "framework/app/DesktopServices.h"
#include "framework/app/PaletteWindow.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileRelative.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Random.h"
#include "framework/base/ResourceDirectory.h"
#include "framework/base/Result.h"
#include "framework/base/StringTable.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "platform/Clock.h"
#include "platform/Window.h"

namespace {

constexpr int kSplashLayout = 128700;
constexpr int kSplashTitle = 128702;
constexpr int kSplashStatus = 128703;
// The sixteen pictures, one shown per start.
constexpr int kFirstSplashPicture = 125110;
constexpr int kLastPictureIndex = 15;
constexpr float kPictureX = 289.0f;
constexpr float kPictureBottom = 230.0f;
constexpr float kLogoY = 430.0f;
constexpr int kTitleString = 100;

constexpr tChar kProviderStrings[] = u"provider.tsf";
constexpr tChar kProviderResources[] = u"Resources:provider.trf";
constexpr tChar kProviderLogo[] = u"OEM_LogoIm";
// The update server string is the maker's, whoever customises the program.
constexpr int kUpdateServerString = static_cast<int>(0xB2D05E06u);

// Pairs a key in the provider's file with the id of the program string that its value replaces.
struct SProviderKey {
  const tChar* key;
  int stringId;
};
constexpr SProviderKey kProviderKeys[] = {
    {u"OEM_WebLink", static_cast<int>(0xB2D05E03u)},
    {u"OEM_GeneralSupportSite", static_cast<int>(0xB2D05E04u)},
    {u"TN3_DownloadUpdate", static_cast<int>(0xB2D05E0Bu)},
    {u"OEM_OEMTag", static_cast<int>(0xB2D05FB8u)},
};
constexpr tChar kStartupFailureKey[] = u"OEM_StartupFailure";

// Text that begins with "%%" counts as having no value. An empty text does not, so it passes this
// test like any other value.
bool IsUnset(const tCString& text) {
  return text.GetLength() >= 2 && text.View().substr(0, 2) == u"%%";
}

// The provider's string file of the language, else of every language.
int OpenProviderStrings(tCFile& file) {
  tCFolderRef folder;
  tCFRef path;
  // A result of 0 means success here. A missing folder, an unreadable file and a failed open all
  // fall through to the folder shared by the languages.
  if (!GetLanguageFolder(&folder)) {
    folder.GetChild(kProviderStrings, path);
    if (ReadableFileExists(path) && !file.OpenExisting(&path, kFileRead)) return 0;
  }
  if (GetLanguagesFolder(&folder)) return kResultFileNotFound;
  folder.GetChild(kProviderStrings, path);
  if (!ReadableFileExists(path)) return kResultFileNotFound;
  return file.OpenExisting(&path, kFileRead);
}

}  // namespace

// The larger of the two ratios decides, so both sides fit the box and the proportions stay. A 400
// x 60 logo has ratios 2 and 1 and becomes 200 x 30; a 100 x 30 one is enlarged to 200 x 60. A
// very flat logo can round to a side of 0, as 1000 x 1 does, and the caller leaves it out.
tCPoint FittedLogoSize(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const double scale = std::max(width / 200.0, height / 60.0);
  return {static_cast<int>(std::lround(width / scale)),
          static_cast<int>(std::lround(height / scale))};
}

// Changes a string only when both the present text and the new one are set. An empty search
// replaces the whole text, otherwise only what matches the search is replaced. The result is 0
// even when nothing changes.
int CDWKApp::OverrideString(int id, const tCString& search, const tCString& text) {
  if (id == kUpdateServerString) return 0;
  tCStringTable& strings = GetResources().GetStringTable();
  tCString current;
  strings.GetString(current, id, 0);
  if (IsUnset(current) || IsUnset(text)) return 0;
  if (search.IsEmpty()) {
    current = text;
  } else {
    current.Replace(search, text);
  }
  strings.SetString(id, current);
  return 0;
}

int CDWKApp::LoadProviderStrings() {
  // Declared before the table so that it is destroyed after it.
  tCFile file;
  if (OpenProviderStrings(file)) return 0;
  std::unique_ptr<tCStringTable> provider(tCStringTable::Create(&file, 1));
  if (!provider) return 0;
  for (const SProviderKey& entry : kProviderKeys) {
    tCString value;
    provider->GetStringByKey(value, entry.key);
    OverrideString(entry.stringId, tCString(), value);
  }
  // This text goes to a member instead of the string table, and an unset value leaves the member
  // as it was.
  tCString failure;
  provider->GetStringByKey(failure, kStartupFailureKey);
  if (!(failure.GetLength() >= 2 && failure.View().substr(0, 2) == u"%%"))
    m_startupFailureText = failure;
  return 0;
}

// Every step that fails leaves the splash without that piece; a splash
// that cannot be built at all is simply not shown.
int CDWKApp::ShowSplash() {
  CImWidget* splash = CImWidget::CreateFromResource(kSplashLayout, nullptr, nullptr);
  if (!splash) return 0;
  tCString title;
  // Part 1 comes before part 0, each with a space in front: "A" and "B" give " A B". A part
  // shorter than two characters is left out.
  for (const int part : {1, 0}) {
    tCString text;
    GetString(text, kTitleString, part);
    if (text.GetLength() >= 2 && !IsUnset(text)) {
      title.Append(u" ");
      title.Append(text);
    }
  }
  auto* window = new (std::nothrow) CPaletteWindow();
  if (!window) {
    delete splash;
    return 0;
  }
  // A placeholder size; the window is resized once the layout can be measured.
  tCRect rect(0, 0, 1, 1);
  // The window deletes itself when it cannot be made.
  if (!window->CreateToolWindow(&rect, 1)) {
    delete splash;
    return 0;
  }
  auto* backdrop = dynamic_cast<CBackdrop*>(window->GetBackdrop());
  // Until AddChild succeeds the layout belongs to this function, which is why each early return
  // deletes it. From here on the window exists as well and has to be destroyed too.
  if (!backdrop || backdrop->AddChild(splash, 0)) {
    delete splash;
    window->Destroy();
    return 0;
  }
  backdrop->SetSystemFrame(0, 0);
  // The layout's size is known once it lies in the window's tree.
  rect = tCRect(0, 0, std::max(splash->GetWidth(), 1), std::max(splash->GetHeight(), 1));
  window->Resize(rect.right, rect.bottom, false);
  // Stored only after the last early return, so a failed build never leaves a pointer to a
  // destroyed window.
  m_splash = window;
  if (auto* titleWidget = dynamic_cast<CTxWidget*>(splash->FindChildById(kSplashTitle)))
    titleWidget->SetText(title, 0, 1);
  // Null when the layout has no such text widget; ShowStartupStatus then does nothing.
  m_splashStatus = dynamic_cast<CTxWidget*>(splash->FindChildById(kSplashStatus));
  AddSplashPicture(splash);
  AddProviderLogo(splash);
  backdrop->InvalidateRect(tCRect(0, 0, backdrop->GetWidth(), backdrop->GetHeight()), 0);
  tCRect area;
  GetWorkArea(area, nullptr);
  // Centred in the work area: a window 600 wide in an area from 0 to 1920 starts at 660.
  window->SetPosition(area.left + (area.right - area.left - rect.right) / 2,
                      area.top + (area.bottom - area.top - rect.bottom) / 2, false);
  window->Show(true);
  window->BringToTop();
  backdrop->Present();
  // The start runs no message loop until the main window shows.
  platform::DrawPresentedNow(window->GetHandle());
  return 0;
}

void CDWKApp::AddSplashPicture(CWidget* splash) {
  // The seeds are the clock's low 32 bits and a slower-moving part of it; the lowest bit is set so
  // that neither can be 0.
  const auto now = static_cast<uint64_t>(platform::MonotonicMicroseconds());
  tCRandom random(static_cast<uint32_t>(now) | 1u, static_cast<uint32_t>(now >> 20) | 1u);
  // A float from 0 to 1 gives 0 to 15 after rounding, so the last record is 125125. Changing the
  // number of pictures means changing kLastPictureIndex with it.
  const int n = static_cast<int>(std::lround(random.NextFloat() * kLastPictureIndex));
  CImWidget* picture = CImWidget::CreateFromResource(kFirstSplashPicture + n, nullptr, nullptr);
  if (!picture) return;
  if (splash->AddChild(picture, 0)) {
    delete picture;
    return;
  }
  // The bottom edge is fixed and the top follows from the height: a picture 180 high is placed at
  // y = 50.
  picture->SetPosition(kPictureX, kPictureBottom - static_cast<float>(picture->GetHeight()), 0);
}

// The provider's logo fits a 200 x 60 box, centred below the picture; a
// logo without pixels is left out.
void CDWKApp::AddProviderLogo(CWidget* splash) {
  tCFile file;
  const tCFRef path(tCFRelative(kProviderResources, 0));
  if (!ReadableFileExists(path) || file.OpenExisting(&path, kFileRead)) return;
  std::unique_ptr<CImage> logo(CreateImageFromResourceName(kProviderLogo, &file, nullptr));
  if (!logo) return;
  const tCPoint size = FittedLogoSize(logo->GetWidth(), logo->GetHeight());
  if (size.x <= 0 || size.y <= 0) return;
  auto* image = new (std::nothrow) CImage(size.x, size.y);
  auto* widget = new (std::nothrow) CImWidget();
  // The tests run in this order because each relies on the ones before it. Once SetImage succeeds
  // the widget holds the picture, so the failure below deletes the widget alone.
  if (!image || !widget || !image->HasPixels() || ResampleImage(image, logo.get(), 0) ||
      widget->SetImage(image, 1, 0)) {
    delete widget;
    delete image;
    return;
  }
  if (splash->AddChild(widget, 0)) {
    delete widget;
    return;
  }
  widget->SetPosition(static_cast<float>((splash->GetWidth() - size.x) / 2), kLogoY, 0);
  widget->SetVisible(1, 0);
}

// An id of -1 or an unset string clears the line. The window is used without a test of its own,
// because the status widget is set after it and cleared together with it.
int CDWKApp::ShowStartupStatus(int stringId) {
  if (!m_splashStatus) return 0;
  tCString text;
  if (stringId != -1) GetString(text, stringId);
  if (IsUnset(text)) text.Empty();
  m_splashStatus->SetText(text, 0, 1);
  if (CBackdrop* backdrop = dynamic_cast<CBackdrop*>(m_splash->GetBackdrop())) backdrop->Present();
  platform::DrawPresentedNow(m_splash->GetHandle());
  return 0;
}

// Can be called again without effect. The status widget lies in the window's tree, so its pointer
// must be cleared along with the window's.
int CDWKApp::CloseSplash() {
  if (!m_splash) return 0;
  m_splash->Show(false);
  m_splash->Destroy();
  m_splash = nullptr;
  m_splashStatus = nullptr;
  return 0;
}
