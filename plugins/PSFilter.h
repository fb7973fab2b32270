#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "framework/base/CmdTarget.h"
#include "framework/base/WideString.h"
#include "plugins/FilterBufferFields.h"

class CPSChannelDesc;
class CPSFilterImageBuffer;
class CPSFilterPluginManager;
class tCProgress;
struct SFilterRunRecord;
struct tCRect;

// How a filter treats one kind of image: what it wants of the input and
// what it does with the output, as the module's case infos give them.
struct FilterCaseInfo {
  char inputHandling = 1;
  char outputHandling = 1;
  char flags1 = 0;
  char flags2 = 0;
};

// One filter of a module, as its description resource tells it.
class CPSFilter : public tCCmdTarget {
 public:
  static constexpr int kCaseCount = 7;
  static constexpr uint32_t kGrayOrRgbModes = 0xA;

  CPSFilter();
  ~CPSFilter() override;

  // Takes the modes, version and case infos of the description: 0 when the
  // filter is one this program can run, 22 when not.
  int CheckPiPL(std::span<const uint8_t> resource);
  // The category, name or entry-point property as text; empty when it is
  // missing or its length does not fit the property.
  static tCString ReadPiPLString(std::span<const uint8_t> resource, uint32_t key);

  // Brings the record's data pointers up to the rectangles and planes the
  // filter now asks for: the input and the mask copied into the manager's
  // buffers, the output pointing into the run's destination image.
  // Requested rectangles are first clipped to the image (and written back
  // clipped). 0, 5 (out of memory, or an image that cannot be locked), 6
  // (a plane range outside the pixel's channels, or no run), or the layer
  // stack's answer to a pixel request.
  int PrepareBuffers();
  // The published record's requests brought into the buffer fields, the
  // buffers prepared, and the pointers and clipped rectangles handed back.
  int PrepareRecordBuffers();

  // Runs the filter on the prepared layer through its selectors: 0 done,
  // 4 stopped by the user, 6 module missing, 8 entry point missing, or the
  // code the filter's error came to (the user has then seen it). A repeat
  // skips the dialog and keeps the parameters of the last run.
  int Run(SFilterRunRecord* record, int repeat, CPSFilterPluginManager* manager);
  // Fills the published record for a run from the prepared layer.
  void FillFilterRecord(const SFilterRunRecord& record);
  // The filter case of the run: 1, 2, 4 or 5.
  int FilterCaseFor(int hasSelection) const;
  // A port the filter makes for its own use; null for a depth other than
  // 8 or 16 or when memory runs out. Deleted at the end of the run.
  CPSChannelDesc* NewScratchChannel(const tCRect& bounds, int depth);

  int moduleIndex = -1;
  uint32_t supportedModes = 0;
  int32_t version = 0;
  tCString name;
  tCString entryPoint;
  // Unique for the life of the process, dropped filters included.
  int id;
  int incompatible = 0;
  FilterCaseInfo caseInfos[kCaseCount];

  // While a filter runs: its record's pixel fields, the run, the
  // manager's input and mask buffers, and its pixel format (0 gray 8-bit,
  // 1 gray 16-bit, 2 RGB 8-bit, 3 RGB 16-bit).
  SFilterBufferFields record;
  SFilterRunRecord* runRecord = nullptr;
  CPSFilterImageBuffer* inputBuffer = nullptr;
  CPSFilterImageBuffer* maskBuffer = nullptr;
  int pixelFormat = 2;
  int gray = 0;
  int alpha = 1;
  // Set once the user has asked to stop.
  int cancelFlag = 0;
  CPSFilterPluginManager* manager = nullptr;
  // Made by the first progress report of a run, ended with the run.
  std::unique_ptr<tCProgress> progress;

 private:
  int PrepareInput();
  int PrepareOutput();
  int PrepareMask();
  // Turns the destination image into planes, each filled from the layer.
  void MakePlanar();
  // The selector sequence once the module is loaded.
  int16_t CallSelectors(void* entry, int repeat);
  void SetLayout(int bitsPerPixel, int bitsPerChannel);
  void FillDocumentInfo(const SFilterRunRecord& run, int transparency);
};
