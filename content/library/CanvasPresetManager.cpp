/*
 * Keeps a library of preset files and one of grain pictures, moves files into them and puts their
 * contents on the painting. Init builds both libraries and then reads the default preset from the
 * preferences; OnMessage writes library state and default preset back when settings are saved.
 * Saving and importing end with a rescan of the category and a message to the backdrop. Applying
 * sends a settings record whose grain pointer belongs to a local object, so that object has to
 * outlive the send. Many failures are shown to the user here and then returned as 0, so a 0 from
 * those methods does not prove success.
 */
#include "content/library/CanvasPresetManager.h"

#include <new>

#include "content/library/CanvasPreset.h"
#include "content/library/ContentFolders.h"
#include "content/library/ImmutableTexts.h"
#include "content/library/ResourceCollection.h"
#include "content/library/SignatureLine.h"
#include "content/library/TakenItemPaths.h"
#include "framework/base/Chunks.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "paint/layers/LayerMessages.h"
#include "settings/PersistencyManager.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

void Report(int code, int stringId) { ReportError(code, AppString(stringId)); }

// Used when the localised default name is empty or begins with two percent signs.
constexpr char16_t kFallbackName[] = u"Canvas";

}  // namespace

CTN3CanvasPresetManager::CTN3CanvasPresetManager() = default;
CTN3CanvasPresetManager::~CTN3CanvasPresetManager() = default;

// Decides whether a file is listed as a preset, by its first line alone. Reading starts at the
// file's present position, so the file has to be handed over at its start.
int CTN3CanvasPresetManager::CanvasPresetFileFilter(tCFile* file, CTN3ResourceCategory*) {
  if (!file) return 0;
  const tCString signature = ImmutableText(CTN3CanvasPreset::kSignatureString);
  if (signature.IsEmpty() || signature.View().front() == u'%') return 0;
  tCString line;
  if (ReadTextLine(file, line)) return 0;
  line.Trim(tCString(u"\t \n\r"));
  // Equal lengths are needed before the loop, which uses one index for both texts.
  if (line.GetLength() != signature.GetLength()) return 0;
  for (int i = 0; i < line.GetLength(); ++i) {
    // Folds A to Z and nothing else, so the outcome does not depend on the system's language.
    const auto lower = [](char16_t c) {
      return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    if (lower(line.View()[i]) != lower(signature.View()[i])) return 0;
  }
  return 1;
}

// Lists whatever passes as a loadable image; the limits on a grain's sides are applied later, when
// it is imported or applied.
int CTN3CanvasPresetManager::GrainFileFilter(tCFile* file, CTN3ResourceCategory*) {
  return file && IsLoadableImage(file) ? 1 : 0;
}

int CTN3CanvasPresetManager::MakeLibrary(std::unique_ptr<CTN3ResourceCollection>& library,
                                         uint32_t kind, int grains) {
  std::unique_ptr<CTN3ResourceCollection> made(new (std::nothrow) CTN3ResourceCollection());
  if (!made) return kResultCreateFailed;
  tCFolderRef builtIn;
  tCFolderRef user;
  // The built-in folder is required. The result for the user folder below is not looked at, so its
  // failure does not stop the library from being made.
  if (const int result = GetBuiltInContentFolder(kind, &builtIn, 1)) return result;
  GetUserContentFolder(kind, &user, 1);
  made->SetRootIsCategory(0);
  made->SetFileFilter(grains ? GrainFileFilter : CanvasPresetFileFilter);
  // The two libraries get different state tags, which keeps their saved states apart in the same
  // preferences.
  if (const int result = made->Init(0, this, &builtIn, &user, 0,
                                    grains ? kGrainStateTag : kPresetStateTag))
    return result;
  // Handed over last: a failure above leaves the caller's pointer as it was.
  library = std::move(made);
  return 0;
}

int CTN3CanvasPresetManager::Init() {
  if (const int result = MakeLibrary(m_presets, kPresetKind, 0)) return result;
  if (const int result = MakeLibrary(m_grains, kGrainKind, 1)) return result;
  // Comes after both libraries, since reading a preset may look up a grain by name in the grain
  // library. A missing or unreadable default does not fail Init.
  ReadDefaultPreset();
  return 0;
}

void CTN3CanvasPresetManager::ReadDefaultPreset() {
  const CTN3UIManager* ui = GetOwningUIManager();
  const CTN3PersistencyManager* settings = ui ? ui->GetPersistencyManager() : nullptr;
  if (!settings) return;
  tCMemFile payload;
  if (settings->ReadChunk(kDefaultPresetChunk, &payload) || payload.GetDataSize() < 1) return;
  std::unique_ptr<CTN3CanvasPreset> preset(new (std::nothrow) CTN3CanvasPreset());
  // ReadFromStream also accepts a preset without a grain, so a plain default survives a restart.
  // The member changes only after a successful read.
  if (preset && preset->ReadFromStream(&payload) == 0) m_default = std::move(preset);
}

void CTN3CanvasPresetManager::WriteSettings(tCStream* stream) {
  if (!stream) return;
  // A failed write leaves the rest of the preferences to the others.
  if (m_presets) m_presets->WriteState(stream);
  if (m_grains) m_grains->WriteState(stream);
  if (!m_default) return;
  tCMemFile image;
  // Built in memory first, so that a failure leaves the chunk out altogether and does not put a
  // broken one among the preferences.
  if (WriteCanvasPreset(&image, m_default->GetCanvasInfo()) || image.GetDataSize() < 1) return;
  // The payload is a whole preset, signature line included, because ReadDefaultPreset passes it to
  // ReadFromStream, which checks that line.
  WriteChunkData(stream, kDefaultPresetChunk, image.GetData(),
                 static_cast<int>(image.GetDataSize()));
}

int CTN3CanvasPresetManager::OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) {
  // The payload is a stream pointer for this message alone, so the code has to be tested before it
  // is turned into one.
  if (code == kMessageSaveSettings && set) WriteSettings(PointerOf<tCStream>(payload));
  return 0;
}

int CTN3CanvasPresetManager::SetDefaultPreset(const CCanvasInfo* settings) {
  if (!settings) {
    m_default.reset();
    return 0;
  }
  // The new preset is complete before it replaces the old one. A failure keeps the old default,
  // and settings may point into that old default, which is still alive while it is copied.
  std::unique_ptr<CTN3CanvasPreset> preset(new (std::nothrow) CTN3CanvasPreset());
  if (!preset || preset->SetCanvasInfo(settings)) return kResultCreateFailed;
  m_default = std::move(preset);
  return 0;
}

int CTN3CanvasPresetManager::SetCopiedPreset(CTN3CanvasPreset* preset) {
  if (!preset) {
    m_copied.reset();
    return 0;
  }
  // Copied first and swapped in afterwards, so passing the preset that GetCopiedPreset returns
  // works too.
  std::unique_ptr<CTN3CanvasPreset> copy(new (std::nothrow) CTN3CanvasPreset());
  if (!copy || copy->CopyFrom(preset)) return kResultCreateFailed;
  m_copied = std::move(copy);
  return 0;
}

int CTN3CanvasPresetManager::SaveCanvasPreset(int32_t categorySerial, const CCanvasInfo* settings) {
  // Declared outside the branch because settings may point to it until the file is written.
  CCanvasInfo current;
  if (!settings) {
    QueryPaperSettings(*this, &current, kCanvasPaper);
    settings = &current;
  }
  if (!m_presets) return kResultCreateFailed;
  // The serial -1 means the first category here; the import methods have no such shortcut.
  CTN3ResourceCategory* category = categorySerial == -1 ? m_presets->GetCategory(0)
                                                        : m_presets->FindCategoryById(categorySerial);
  if (!category) return kResultCreateFailed;
  tCFolderRef* folder = category->GetUserFolder(1);
  if (!folder) return kResultCreateFailed;
  CTN3UIManager* ui = GetOwningUIManager();
  if (!ui) return kResultCreateFailed;
  tCString name = AppString(kDefaultNameString);
  if (name.IsEmpty() || name.View().starts_with(u"%%")) name = kFallbackName;
  name += ImmutableText(213);
  tCFRef file;
  const int chosen = ui->ChooseFile(kPresetKind, 0, folder->GetPath() + name, &file);
  // This code means that nothing is left to do, so the method ends without a report; other nonzero
  // codes are shown to the user.
  if (chosen == kResultHandled) return 0;
  if (chosen) {
    Report(kResultReadWriteFailed, kNotStoredString);
    return 0;
  }
  // The failure is reported here, and the method still returns 0.
  if (SaveCanvasPresetAs(*category, *settings, file)) Report(kResultReadWriteFailed, kNotStoredString);
  return 0;
}

int CTN3CanvasPresetManager::SaveCanvasPresetAs(CTN3ResourceCategory& category,
                                                const CCanvasInfo& settings, const tCFRef& file) {
  CTN3CanvasPreset preset;
  if (const int result = preset.SetCanvasInfo(&settings)) return result;
  if (const int result = preset.SaveToFile(&file)) return result;
  // The scan comes before the message, so that a listener that refreshes its list already finds
  // the new file there.
  category.ScanFiles(0);
  SendToBackdrop(kMessagePresetsChanged, this, static_cast<int64_t>(category.GetSerial()));
  return 0;
}

int CTN3CanvasPresetManager::ImportCanvasPreset(int32_t categorySerial) {
  CTN3ResourceCategory* category = m_presets ? m_presets->FindCategoryById(categorySerial) : nullptr;
  CTN3UIManager* ui = GetOwningUIManager();
  if (!category || !ui) return kResultCreateFailed;
  tCFRef chosen;
  const int asked = ui->ChooseFile(kPresetKind, 1, tCString(), &chosen);
  if (asked == kResultHandled) return 0;
  if (asked) {
    Report(kResultReadWriteFailed, kNotStoredString);
    return 0;
  }
  // The result can be dropped, since ImportFileInto has reported its own failures.
  ImportFileInto(0, *category, chosen);
  return 0;
}

int CTN3CanvasPresetManager::ImportPaperGrain(int32_t categorySerial) {
  // The same steps as ImportCanvasPreset, but in the grain library and with the grain file kind;
  // the 1 passed below selects the picture check.
  CTN3ResourceCategory* category = m_grains ? m_grains->FindCategoryById(categorySerial) : nullptr;
  CTN3UIManager* ui = GetOwningUIManager();
  if (!category || !ui) return kResultCreateFailed;
  tCFRef chosen;
  const int asked = ui->ChooseFile(kGrainKind, 1, tCString(), &chosen);
  if (asked == kResultHandled) return 0;
  if (asked) {
    Report(kResultReadWriteFailed, kNotStoredString);
    return 0;
  }
  ImportFileInto(1, *category, chosen);
  return 0;
}

// The copy keeps the file's own name, a single path component, so it
// cannot land outside the folder, and never replaces a file there.
int CTN3CanvasPresetManager::ImportFileInto(int grains, CTN3ResourceCategory& category,
                                            const tCFRef& file) {
  {
    // The inner block ends the file object before CopyFileIntoCategory works on the same file.
    tCFile opened;
    if (opened.OpenExisting(&file, kFileRead)) {
      Report(kResultReadWriteFailed, kNotStoredString);
      return kResultReadWriteFailed;
    }
    // A grain is decoded whole, so that a damaged or oversized picture
    // never enters the library.
    CImage8 grain;
    // Grains are rewound after the first check so that decoding starts at the beginning. A preset
    // is tested by its signature line alone; its chunks are not read here.
    const int fits = grains ? IsLoadableImage(&opened) && opened.SeekToStart() == 0 &&
                                  LoadImageWithin(&opened, &grain, nullptr,
                                                  CTN3CanvasPreset::kGrainSides) == 0
                            : IsCanvasPresetStream(&opened);
    if (!fits) {
      Report(kResultReadWriteFailed, kNoGrainString);
      return kResultReadWriteFailed;
    }
  }
  tCFolderRef* folder = category.GetUserFolder(1);
  // A folder reference does not prove that the folder is on disk, so this is checked before the
  // copy.
  if (!folder || !FolderExists(*folder)) {
    Report(kResultReadWriteFailed, kNotStoredString);
    return kResultReadWriteFailed;
  }
  const int copied = CopyFileIntoCategory(file, *folder, &category);
  // Both codes are shown as a name already taken; the remaining failures get the general message
  // below.
  if (copied == kResultReadWriteFailed || copied == kResultFileExists) {
    Report(kResultReadWriteFailed, kNameTakenString);
    return copied;
  }
  if (copied) {
    Report(kResultReadWriteFailed, kNotStoredString);
    return copied;
  }
  category.ScanFiles(0);
  SendToBackdrop(grains ? kMessageGrainsChanged : kMessagePresetsChanged, this,
                 static_cast<int64_t>(category.GetSerial()));
  return 0;
}

int CTN3CanvasPresetManager::ApplyCanvasPresetFile(const tCFRef* file, int32_t layer) {
  CTN3CanvasPreset preset;
  // The value that remains when file is null, so that this case is reported like the others.
  int result = kResultBadParameter;
  if (file) {
    tCFile opened;
    result = opened.OpenExisting(file, kFileRead);
    // A preset that yields no grain counts as a failure here and is not applied, unlike with
    // ReadFromStream.
    if (!result) result = preset.ReloadFromStream(&opened);
  }
  // The grain belongs to the local preset and is deleted on return, so a receiver has to copy what
  // it wants to keep.
  if (!result) result = SendPaperSettings(*this, preset.GetCanvasInfo(), layer);
  if (result) Report(kResultBadParameter, kNotAppliedString);
  return 0;
}

int CTN3CanvasPresetManager::ApplyGrainStream(tCStream* stream) {
  // The painting's present paper is fetched first, so that colour, opacity and the other values
  // stay and just the grain changes. If it cannot be fetched, nothing is applied and the result is
  // 0.
  CCanvasInfo current;
  if (QueryPaperSettings(*this, &current, kCanvasPaper)) return 0;
  CImage8 grain;
  if (LoadImageWithin(stream, &grain, nullptr, CTN3CanvasPreset::kGrainSides))
    return kResultReadWriteFailed;
  // Points to a local image, valid until this method returns.
  current.grainImage = &grain;
  SendPaperSettings(*this, &current, kCanvasPaper);
  return 0;
}

int CTN3CanvasPresetManager::ApplyGrainFile(const tCFRef* file) {
  if (!file) return kResultBadParameter;
  tCFile opened;
  // The order matters: existence, then opening, then the picture check on the opened file. Nothing
  // is reported here; the caller gets the code.
  if (!file->Exists() || opened.OpenExisting(file, kFileRead) || !IsLoadableImage(&opened))
    return kResultReadWriteFailed;
  return ApplyGrainStream(&opened);
}

// A stream that holds a picture becomes the grain, as a file does.
int CTN3CanvasPresetManager::LoadGrainFromStream(tCStream* stream) {
  if (stream) {
    // ApplyGrainStream runs only for a stream that passes the picture check; a failure of either
    // is reported, and the result stays 0.
    if (!IsLoadableImage(stream) || ApplyGrainStream(stream))
      Report(kResultReadWriteFailed, kNoGrainString);
    return 0;
  }
  CTN3UIManager* ui = GetOwningUIManager();
  if (!ui) return kResultCreateFailed;
  tCFRef chosen;
  const int asked = ui->ChooseFile(kGrainKind, 1, tCString(), &chosen);
  if (asked == kResultHandled) return 0;
  tCFile opened;
  // The file is opened only if choosing it succeeded, and it is rewound after the picture check so
  // that the command gets it from the start.
  if (asked || opened.OpenExisting(&chosen, kFileRead) || !IsLoadableImage(&opened) ||
      opened.SeekToStart()) {
    Report(kResultReadWriteFailed, kNoGrainString);
    return 0;
  }
  // The chosen file goes out as the command's stream parameter. It is a local object, so the
  // command has to finish with it before returning.
  return ui->ExecuteCommand(CTN3UIManager::kCanvasLoadGrainFromStream,
                            CommandParameter::Record<tCStream>(&opened), nullptr);
}
