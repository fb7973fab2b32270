#pragma once
#include <cstdint>

#include "content/library/FileLocationState.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/WideString.h"
#include "ui/manager/FileChooser.h"
#include "ui/manager/UIBaseObject.h"

class tCFRef;
class tCStream;

// Every open and save dialog of the program: for a content kind it offers
// the kind's file types, proposes a name when saving, starts in the folder
// last used for the kind (else the kind's default folder) and remembers the
// folder and the type saved as, in the settings file between runs.
class CTN3FileLocationManager : public CTN3UIBaseObject, public CTN3FileChooser {
 public:
  static constexpr uint32_t kKindPainting = 0xFF004101u;
  static constexpr uint32_t kKindPreviewImage = 0xFF004117u;
  static constexpr uint32_t kKindScript = 0xFF004119u;

  ~CTN3FileLocationManager() override = default;

  // Reads what the settings file remembers. What is damaged there is
  // dropped and the rest kept, so this never stops the start: 0.
  int Init();
  // The settings-save message: the remembered state is appended to the
  // stream. 0 to every message, so that it goes on to the others.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // 0 with the chosen file in the request; 2 when the user cancelled; 6
  // without a file reference; else the dialog's failure. A default folder
  // that does not exist or cannot be made starts the dialog where it starts
  // by itself.
  int ChooseFile(SChooseFileRequest& request) override;

  // The types a dialog for the kind offers and preselects: 0, 6 for a null
  // list, 5 out of memory.
  int GetFileTypeList(uint32_t kind, tCFTypeList* list, int open);
  // The save type of a list: the type saved as last for the kind when the
  // list offers it, else the kind's own type, else PNG for image kinds.
  void SelectExportType(uint32_t kind, tCFTypeList& list);
  // The name a save dialog proposes; empty for a kind without one or when
  // the texts are unset.
  tCString GetDefaultFileName(uint32_t kind) const;
  // The file the dialog starts at: the name in the remembered folder when
  // that still exists (and remembering is wanted), else in the kind's
  // default folder, or only the name when that folder does not exist or
  // cannot be made. Never makes the remembered folder again. 0; 6 without a
  // file.
  int GetStartPath(uint32_t kind, const tCString& name, tCFRef* file, int noRemember);
  // The file's folder becomes the kind's: 0, 6 for an unset file.
  int RememberFolder(uint32_t kind, const tCFRef* file);
  void SetExportType(uint32_t kind, FileTypeId type) { m_state.SetExportType(kind, type); }

  // Through the interface's settings file.
  int LoadState();
  // 0, 6 for a null stream, 24 when the chunk cannot be written.
  int SaveState(tCStream* stream) const;
  const SFileLocationState& GetState() const { return m_state; }

 private:
  SFileLocationState m_state;
};
