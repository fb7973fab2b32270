#pragma once

class CTN3ResourceCollection;
class tCFRef;
struct CCanvasInfo;
class CImage8;

// Where the layer paper pane finds canvas presets: the collection it lists
// and the reader of one preset file. The interface's canvas preset manager
// stands behind it unless another source is set (tests set their own).
class CTN3CanvasPresetSource {
 public:
  virtual ~CTN3CanvasPresetSource() = default;
  virtual CTN3ResourceCollection* GetPresetCollection() = 0;
  // Fills the record from the file; its grain, when it has one, goes into
  // the image given, which the caller owns. 0 or a failure.
  virtual int ReadPreset(const tCFRef& file, CCanvasInfo* info, CImage8* grain) = 0;
};

CTN3CanvasPresetSource* GetCanvasPresetSource();
void SetCanvasPresetSource(CTN3CanvasPresetSource* source);
