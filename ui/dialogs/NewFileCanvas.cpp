// The new painting's paper: the canvas menu and the canvas pane that the
// dialog opens over itself to edit it.
#include <memory>
#include <new>

#include "canvas/PaperPreview.h"
#include "content/library/CanvasPreset.h"
#include "content/library/CanvasPresetEditor.h"
#include "content/library/CanvasPresetManager.h"
#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "framework/widgets/ImWidget.h"
#include "paint/CanvasInfo.h"
#include "paint/layers/LayerMessages.h"
#include "ui/dialogs/NewFile.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"

// Makes the preset on first use and keeps it in m_preset until Refresh drops it. The member is set
// only once the preset is filled, so after a failure the next call tries again. The manager's
// presets are copied from, so editing here does not alter them.
CTN3CanvasPreset* CTN3NewFile::GetCanvasPreset() {
  if (m_preset) return m_preset.get();
  auto preset = std::unique_ptr<CTN3CanvasPreset>(new (std::nothrow) CTN3CanvasPreset());
  if (!preset) return nullptr;
  CTN3UIManager* ui = GetUIManager();
  CTN3CanvasPresetManager* presets = ui ? ui->GetCanvasPresetManager() : nullptr;
  CTN3CanvasPreset* kept = presets ? presets->GetCopiedPreset() : nullptr;
  if (!kept && presets) kept = presets->GetDefaultPreset();
  if (kept) {
    preset->CopyFrom(kept);
  } else {
    CCanvasInfo paper;
    QueryPaperSettings(*this, &paper, kCanvasPaper);
    paper.opacity = 255;
    if (preset->SetCanvasInfo(&paper)) return nullptr;
  }
  m_preset = std::move(preset);
  return m_preset.get();
}

CTN3ResourceCollection* CTN3NewFile::CanvasPresets() const {
  const CTN3UIManager* ui = GetUIManager();
  CTN3CanvasPresetManager* presets = ui ? ui->GetCanvasPresetManager() : nullptr;
  return presets ? presets->GetPresetCollection() : nullptr;
}

// The canvas-settings item, then the canvas presets by category.
int CTN3NewFile::ShowPresetMenu(CWidget* anchor) {
  CTN3UIManager* ui = GetUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  // This list is only read. Its rows are copied into m_presetMenu, because the categories are
  // added to the list that is shown.
  const CTextList* fixed = CTextList::FindOrLoad(kPresetMenu, nullptr, nullptr, nullptr);
  if (!menus || !fixed) return 0;
  // The request holds a plain pointer to this list, so it is a member and outlives the call. It is
  // rebuilt at each opening and so follows changes in the categories.
  m_presetMenu.reset(new (std::nothrow) CTextList());
  if (!m_presetMenu) return kResultCreateFailed;
  // A built menu's choices name the menu by its list's id.
  m_presetMenu->SetId(kPresetMenu);
  for (int row = 0; row < fixed->GetCount(); ++row)
    m_presetMenu->Add(fixed->GetString(row), fixed->GetValue(row));
  if (CTN3ResourceCollection* collection = CanvasPresets())
    collection->BuildCategoryMenu(m_presetMenu.get());
  CTN3MenuInfo request;
  request.prebuiltMenu = m_presetMenu.get();
  request.descriptionId = kPresetMenu;
  request.anchorWidget = anchor;
  return menus->ShowPopupMenu(&request, this);
}

// Menu and item both arrive raised by kMenuValueOffset, which is taken off to get the category id
// and the item's place in it. A menu that matches no category returns 0, and OnMenuChoice then
// offers it to the base class.
int CTN3NewFile::OnPresetChosen(int menu, int item) {
  CTN3ResourceCollection* collection = CanvasPresets();
  CTN3ResourceCategory* category =
      collection ? collection->FindCategoryById(menu - CTN3ResourceCollection::kMenuValueOffset)
                 : nullptr;
  if (!category) return 0;
  const tCFRef* file = category->GetItem(item - CTN3ResourceCollection::kMenuValueOffset);
  collection->ReleaseMenuStrings();
  if (file) LoadCanvasPreset(file);
  // Handled even when the category has no such item, so the choice is not passed on.
  return kResultHandled;
}

int CTN3NewFile::LoadCanvasPreset(const tCFRef* file) {
  CTN3CanvasPreset* preset = file ? GetCanvasPreset() : nullptr;
  if (!preset) return 0;
  // A failed load returns before m_paperChosen, the preview and the recent items are touched.
  if (const int result = preset->LoadFromFile(file)) return result;
  m_paperChosen = 1;
  ShowPaper(1);
  if (CTN3ResourceCollection* collection = CanvasPresets()) collection->AddRecentItem(file, 1);
  return 0;
}

// The unique_ptr owns the new pane until its frame is built and the manager has listed it, so each
// earlier return destroys it. After that m_canvasPane only refers to the pane, and OnUIMessage
// clears it when the pane reports its release.
int CTN3NewFile::OpenCanvasPane() {
  // A second click while the pane is open does nothing and still counts as success.
  if (m_canvasPane) return 0;
  CTN3UIManager* ui = GetUIManager();
  const PaneConstructor construct = FindPaneConstructor(kCanvasPaneId);
  CTN3CanvasPreset* preset = GetCanvasPreset();
  if (!ui || !construct || !preset) return kResultCreateFailed;
  std::unique_ptr<CTN3Pane> pane(construct());
  auto* editor = dynamic_cast<ICanvasPresetEditor*>(pane.get());
  if (!editor) return kResultCreateFailed;
  editor->EditForRequester();
  if (pane->BuildFrame(this, nullptr, 0, 0) || ui->AddOpenPane(pane.get()))
    return kResultCreateFailed;
  m_canvasPane = pane.release();
  // The editor is another interface of the same pane object, so it stays valid after the release
  // above.
  editor->SetPreset(preset);
  m_canvasPane->Open(1, 1, 0, 0, this);
  return 0;
}

int CTN3NewFile::SetCanvasInfo(const CCanvasInfo* info) {
  CTN3CanvasPreset* preset = info ? GetCanvasPreset() : nullptr;
  if (!preset) return 0;
  const int result = preset->SetCanvasInfo(info);
  // Only settings that the preset accepted count as a choice; the preview is redrawn either way to
  // show what the preset holds now.
  if (result == 0) m_paperChosen = 1;
  ShowPaper(1);
  return result;
}

// Without a preview the widget keeps the colour it was drawn with.
void CTN3NewFile::ShowPaper(int repaint) {
  auto* widget = dynamic_cast<CImWidget*>(FindWidget(kPaperPreview));
  // Creates the preset if there is none yet, even when the widget turns out to be missing.
  CTN3CanvasPreset* preset = GetCanvasPreset();
  const CCanvasInfo* paper = preset ? preset->GetCanvasInfo() : nullptr;
  if (!widget || !widget->GetImage() || !paper) return;
  if (!m_paperPreview) {
    m_paperPreview.reset(new (std::nothrow) CPaperPreview());
    // A preview whose SetUp fails is dropped, so the next call starts over with a new one; a
    // working one is kept and reused.
    if (m_paperPreview && m_paperPreview->SetUp()) m_paperPreview.reset();
  }
  // Render returns 0 on success, and only then is the widget marked for redrawing.
  if (m_paperPreview && m_paperPreview->Render(*paper, widget->GetImage()) == 0)
    widget->Invalidate(repaint);
}

int CTN3NewFile::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  // The null test is needed: with no pane open m_canvasPane is null too, and a message without a
  // sender would match it.
  if (sender && sender == m_canvasPane) {
    if (code == kMessageCanvasChosen) return SetCanvasInfo(PointerOf<const CCanvasInfo>(payload));
    if (code == CTN3Pane::kMessagePaneReleased) {
      // Forgetting the pane here is what lets OpenCanvasPane open another one.
      m_canvasPane = nullptr;
      return 0;
    }
  }
  return CTN2ResizePane::OnUIMessage(code, sender, payload, set);
}
