#pragma once
#include <cstdint>
#include <memory>

#include "ui/manager/UIBaseObject.h"

class CTN3CanvasPreset;
class CTN3ResourceCategory;
class CTN3ResourceCollection;
class tCFRef;
class tCFile;
class tCStream;
struct CCanvasInfo;

// The canvas presets and paper grains: their two libraries, saving the
// painting's paper as a preset into a category, importing presets and
// grains, applying a preset file or a grain file to the painting through
// the paper message, the preset copied in the canvas pane, and the default
// preset, kept in the preferences, that a new painting takes.
class CTN3CanvasPresetManager : public CTN3UIBaseObject {
 public:
  static constexpr uint32_t kPresetKind = 0xFF004103u;
  static constexpr uint32_t kGrainKind = 0xFF004104u;
  static constexpr int32_t kPresetStateTag = static_cast<int32_t>(0xFF003703u);
  static constexpr int32_t kGrainStateTag = static_cast<int32_t>(0xFF003704u);
  static constexpr int kDefaultPresetChunk = static_cast<int>(0xFF003F88u);
  static constexpr uint32_t kMessageSaveSettings = 0xFF0010EEu;
  static constexpr uint32_t kMessagePresetsChanged = 0xFF0010FBu;
  static constexpr uint32_t kMessageGrainsChanged = 0xFF00112Bu;
  static constexpr int kNotStoredString = static_cast<int>(0xB2D05EEAu);
  static constexpr int kNameTakenString = static_cast<int>(0xB2D05EEBu);
  static constexpr int kNotAppliedString = static_cast<int>(0xB2D05EECu);
  static constexpr int kNoGrainString = static_cast<int>(0xB2D05EEEu);
  static constexpr int kDefaultNameString = static_cast<int>(0xB2D06014u);

  CTN3CanvasPresetManager();
  ~CTN3CanvasPresetManager() override;

  // Makes both libraries and reads the default preset back: 24 without
  // memory, else the failing step's code; 0.
  int Init();
  // Writes the recent items and the default preset into the preferences
  // being saved. 0.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  CTN3ResourceCollection* GetPresetCollection() const { return m_presets.get(); }
  CTN3ResourceCollection* GetGrainCollection() const { return m_grains.get(); }

  // Saves the settings (null: the painting's paper) as a preset file into
  // the category (-1: the first); the user chooses the name. 24 without
  // library, category or folder; other failures are reported, 0.
  int SaveCanvasPreset(int32_t categorySerial, const CCanvasInfo* settings);
  // Saves the settings into the file and lists it in the category. 0, or
  // the writing's code.
  int SaveCanvasPresetAs(CTN3ResourceCategory& category, const CCanvasInfo& settings,
                         const tCFRef& file);
  // Asks for a file and copies it into the category's user folder; failures
  // are reported. 24 without library or category, else 0.
  int ImportCanvasPreset(int32_t categorySerial);
  int ImportPaperGrain(int32_t categorySerial);
  // Copies the file into the category: 0 or the reported failure's code.
  int ImportFileInto(int grains, CTN3ResourceCategory& category, const tCFRef& file);
  // The preset file's paper onto the layer (-1: the painting's canvas);
  // every failure is reported. 0.
  int ApplyCanvasPresetFile(const tCFRef* file, int32_t layer);
  // The picture file as the painting's paper grain: 0, 6 null, 16 when it
  // is missing or no picture.
  int ApplyGrainFile(const tCFRef* file);
  // "CID_CanvasLoadGrainFromStream": a stream that holds a picture becomes
  // the painting's grain; without one, a file is asked for first. 0.
  int LoadGrainFromStream(tCStream* stream);

  // The copied settings of the canvas pane; null forgets them.
  int SetCopiedPreset(CTN3CanvasPreset* preset);
  CTN3CanvasPreset* GetCopiedPreset() const { return m_copied.get(); }
  // The paper a new painting takes; null while none is kept.
  int SetDefaultPreset(const CCanvasInfo* settings);
  CTN3CanvasPreset* GetDefaultPreset() const { return m_default.get(); }

  static int CanvasPresetFileFilter(tCFile* file, CTN3ResourceCategory* category);
  static int GrainFileFilter(tCFile* file, CTN3ResourceCategory* category);

 private:
  int MakeLibrary(std::unique_ptr<CTN3ResourceCollection>& library, uint32_t kind, int grains);
  void ReadDefaultPreset();
  void WriteSettings(tCStream* stream);
  int ApplyGrainStream(tCStream* stream);

  std::unique_ptr<CTN3ResourceCollection> m_presets;
  std::unique_ptr<CTN3ResourceCollection> m_grains;
  std::unique_ptr<CTN3CanvasPreset> m_default;
  std::unique_ptr<CTN3CanvasPreset> m_copied;
};
