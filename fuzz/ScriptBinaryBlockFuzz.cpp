// Reads arbitrary bytes as the lines of a binary block under one of the
// names, chosen by the first byte, and finishes it with doubles of every
// owner: the block must close with its bytes freed when its owner took
// it, and stay open when the owner refused it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/aids/AidPictureBounds.h"
#include "content/stencils/FrisketManager.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/MemBlock.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSilentMessageBox.h"
#include "script/interpreter/ScriptText.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScriptScopeStack.h"
#include "tools/base/ToolBase.h"
#include "ui/manager/ReferenceImageQuery.h"
#include "ui/manager/UIManager.h"

namespace {

// The drawing aids decode their pictures within their bounds, refusing
// huge declared sides before allocating.
int DecodeAidPicture(tCStream* stream) {
  FUZZ_CHECK(stream != nullptr);
  CImage image;
  return LoadImageWithin(stream, &image, nullptr, kAidPictureSides);
}

// Every owner reads the whole stream it is handed.
int Drain(tCStream* stream) {
  FUZZ_CHECK(stream != nullptr);
  std::vector<unsigned char> bytes(static_cast<size_t>(stream->GetLength()));
  stream->SeekToStart();
  if (!bytes.empty()) FUZZ_CHECK(stream->Read(bytes.data(), static_cast<int>(bytes.size())) == 0);
  return 0;
}

class Host : public CScriptHost {
 public:
  void ShowRecordingControls() override {}
  int IsEscapeHeld() override { return 0; }
  int GetPaintingSize(int*, int*) override { return 0; }
  int ApplyStartupFeatures(tCStream* stream, float) override { return Drain(stream); }
};

class UIManager : public CTN3UIManager {
 public:
  int ExecuteCommand(uint32_t, const CommandParameter& parameter, tCCmdTarget*) override {
    return Drain(parameter.GetRecord<tCStream>());
  }
  int LoadTraceImageFromStream(tCStream* stream) override { return DecodeAidPicture(stream); }
  int NewPaintingFromImage(CImage* image, const tCString&, float, tCProgress*) override {
    FUZZ_CHECK(image != nullptr);
    return 0;
  }
};

class Stencils : public CTN3FrisketManager {
 public:
  int AddStencilFromStream(uint32_t, int, int, tCPointF, float, float, tCPointF,
                           tCStream* stream) override {
    return DecodeAidPicture(stream);
  }
};

class Tool : public CToolBase {
 public:
  Tool() : CToolBase(4901) {}
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 10.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int ComputeDab(CPaintCell*, int, const float*, float, int) override { return 0; }
};

// Answers the current tool and decodes the reference picture's stream.
class Backbone : public tCCmdTarget {
 public:
  Backbone() { SetBackboneTarget(this); }
  ~Backbone() override { SetBackboneTarget(nullptr); }
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code == CScriptManager::kQueryCurrentTool) *PointerOf<CToolBase*>(payload) = &tool;
    if (code == 0xFF0010A6u)
      return DecodeAidPicture(PointerOf<ReferenceImageQuery>(payload)->stream);
    return 0;
  }
  Tool tool;
};

const tChar* const kNames[] = {
    u"Audio Annotation", u"Preview Image",           u"Grain Image",
    u"Tool Data",        u"Tracing Image",           u"Reference Image",
    u"Frisket Image",    u"Layer Import Image",      u"Script Startup Features",
    u"cid_layerimportfromstream", u"CID_FileImportFromStream", u"Anything else",
};
constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

}  // namespace

// The second byte picks the import's layer (-1 for a new painting); the
// rest are bytes, 200 to a line, as the recorder writes them, each byte
// from 0xF0 on a character outside the data instead.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const tCFuzzSilentMessageBox box;
  {
    Host host;
    UIManager ui;
    Stencils stencils;
    ui.SetFrisketManager(&stencils);
    SetUIManager(&ui);
    Backbone backbone;
    CScriptManager manager;
    manager.SetHost(&host);
    manager.GetBlockRecords().layerImportIndex = data[1] & 1 ? -1 : data[1] >> 1;
    ScriptScopeStack::Push(manager.GetContext().frame, tCString());
    manager.BeginBinaryBlock(tCString(kNames[data[0] % kNameCount]));
    tCString& line = manager.GetCurrentLine();
    int read = 2;
    for (size_t at = 2; at < size && read == 2; at += 200) {
      std::u16string text;
      for (size_t i = at; i < size && i < at + 200; ++i)
        text += data[i] >= 0xF0 ? static_cast<char16_t>(u'x' + (data[i] & 3))
                                : static_cast<char16_t>(0x2500 + data[i]);
      line = tCString(text.c_str());
      read = manager.ReadBinaryChars();
    }
    if (read == 2) {
      const int finished = manager.FinishBinaryBlock();
      const bool open = manager.GetCurrentBlockId() == CScriptManager::kBlockBinaryData;
      FUZZ_CHECK(finished == 0 ? !open && manager.GetBinaryBlock().bytes.GetSize() == 0 : open);
    }
    SetUIManager(nullptr);
  }
  return 0;
}
