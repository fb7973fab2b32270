#pragma once
#include <cstdint>
#include <memory>

#include "ui/manager/UIBaseObject.h"

class CImage;
class tCStream;
class CTN3ResourceCollection;
class CTN3ResourceCategory;
class tCFile;
class tCFRef;

// The colour pickers made from the user's images: the library of picture
// files (categories are the sub-folders of a built-in and a user folder),
// importing a picture into a category's user folder, and turning a picture
// file into the colour picker pod's active custom picker. The recent
// pickers are kept in the preferences.
class CTN3CustomPickerManager : public CTN3UIBaseObject {
 public:
  static constexpr uint32_t kContentKind = 0xFF004107u;
  static constexpr int32_t kStateTag = static_cast<int32_t>(0xFF003705u);
  static constexpr uint32_t kActivateCommand = 0xB2DFA16Fu;
  static constexpr uint32_t kMessageSaveSettings = 0xFF0010EEu;
  static constexpr uint32_t kMessageCategoryChanged = 0xFF001129u;
  static constexpr int kNotStoredString = static_cast<int>(0xB2D05EEAu);
  static constexpr int kNameTakenString = static_cast<int>(0xB2D05EEBu);
  static constexpr int kNotLoadedString = static_cast<int>(0xB2D05EECu);
  static constexpr int kNoPictureString = static_cast<int>(0xB2D05EEEu);

  CTN3CustomPickerManager();
  ~CTN3CustomPickerManager() override;

  // Makes the collection over both roots and reads its recent items back.
  // 24 without memory, else the failing step's code; 0.
  int Init();
  // Appends the recent items to the preferences being written. 0.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // Asks for a picture and copies it into the category's user folder; the
  // user is told of every problem. 24 without collection or for an
  // unknown category, else 0.
  int ImportPicker(int32_t categorySerial);
  // Makes the picture in the file the active custom picker. 0.
  int LoadPicker(const tCFRef* file);

  // Null before Init succeeded.
  CTN3ResourceCollection* GetCollection() const { return m_collection.get(); }

  // A picker file is any picture the decoders read, told by its content.
  static int IsCustomPickerFile(tCFile* file, CTN3ResourceCategory* category);
  // Decodes the picture within the custom pickers' sides: 0, or the loader's code.
  static int LoadPickerImage(tCStream* stream, CImage* image);

 private:
  // Copies the chosen file into the category's user folder and re-lists it.
  void CopyIntoCategory(const tCFRef& chosen, CTN3ResourceCategory& category);

  std::unique_ptr<CTN3ResourceCollection> m_collection;
};
