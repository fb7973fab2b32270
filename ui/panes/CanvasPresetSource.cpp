/*
 * Supplies canvas presets through a replaceable source. Callers get the current source from
 * GetCanvasPresetSource, list its collection and have single files read into a record and an image
 * of their own. The default source looks up the interface's preset manager on each request, so it
 * yields no collection while there is none.
 */
#include "ui/panes/CanvasPresetSource.h"

#include "content/library/CanvasPreset.h"
#include "content/library/CanvasPresetManager.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "paint/CanvasInfo.h"
#include "ui/manager/UIManager.h"

namespace {

// The interface's canvas preset manager: its preset library, each file
// read as a preset with its grain copied out for the caller.
class CManagerPresetSource final : public CTN3CanvasPresetSource {
 public:
  CTN3ResourceCollection* GetPresetCollection() override {
    CTN3CanvasPresetManager* presets = Presets();
    return presets ? presets->GetPresetCollection() : nullptr;
  }

  // The record is filled before the grain is copied, so a failure in the grain step returns an
  // error with the record already overwritten.
  int ReadPreset(const tCFRef& file, CCanvasInfo* info, CImage8* grain) override {
    if (!info) return kResultBadParameter;
    CTN3CanvasPreset preset;
    if (int result = preset.LoadFromFile(&file)) return result;
    const CCanvasInfo* read = preset.GetCanvasInfo();
    if (!read) return kResultBadParameter;
    *info = *read;
    // The preset is a local that ends with this call, so its grain pointer must not leave in the
    // caller's record.
    info->grainImage = nullptr;
    CImage8* own = preset.GetGrainImage();
    // A preset without grain pixels still succeeds and leaves the caller's image as it was.
    if (grain && own && own->HasPixels()) {
      if (int result = grain->Allocate(own->GetWidth(), own->GetHeight())) return result;
      if (int result = CopyImage(grain, own)) return result;
    }
    return kResultSuccess;
  }

 private:
  static CTN3CanvasPresetManager* Presets() {
    const CTN3UIManager* ui = GetUIManager();
    return ui ? ui->GetCanvasPresetManager() : nullptr;
  }
};

CManagerPresetSource g_managerSource;
CTN3CanvasPresetSource* g_source = nullptr;

}  // namespace

CTN3CanvasPresetSource* GetCanvasPresetSource() { return g_source ? g_source : &g_managerSource; }
// The pointer is kept without ownership, so a source must outlive its use here; null brings back
// the manager's source.
void SetCanvasPresetSource(CTN3CanvasPresetSource* source) { g_source = source; }
