// Each finished binary block goes to its owner by the block's name; an
// owner that keeps data makes its own objects from the stream during the
// call.
#include <memory>
#include <new>
#include <string_view>

#include "content/aids/AidPictureBounds.h"
#include "content/stencils/FrisketManager.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "ui/manager/ReferenceImageQuery.h"
#include "framework/widgets/Backdrop.h"
#include "paint/Layer.h"
#include "paint/layers/LayerMessages.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/ToolBase.h"
#include "ui/manager/UIManager.h"

namespace {

// To the backbone: a reference picture from the record's stream.
constexpr uint32_t kMessageReferenceFromStream = 0xFF0010A6u;
// To the backdrop after a tool's settings were replaced from a record.
constexpr uint32_t kNoticeToolSettingsReplaced = 0xFF0010EAu;
// Interface strings of 3,000,000,000 and above are kept as their 32 bits.
// No settings record writes a size this far below the smallest.
constexpr float kSizeUnset = -1000.0f;

using Owner = int (*)(CScriptManager&, CMemBlock&);

// A drawing aid that was recorded replays: its picture's bound is the block's.
static_assert(kAidPictureBytes == CScriptManager::kMaxBinaryBlockBytes);

// The note starts at once; reading goes on while it plays.
int PlayAudio(CScriptManager& manager, CMemBlock& bytes) {
  return manager.GetAnnotations().PlayAnnotationBlock(bytes);
}

int TakePreview(CScriptManager& manager, CMemBlock& bytes) {
  std::unique_ptr<CImage> image(new (std::nothrow) CImage());
  if (!image) return kResultOutOfMemory;
  if (const int decoded = LoadImageFromMemory(&bytes, image.get(), nullptr)) return decoded;
  manager.SetPreviewImage(std::move(image));
  return kResultSuccess;
}

// The receiver copies the grain it keeps; the record forgets the image.
int ApplyGrain(CScriptManager& manager, CMemBlock& bytes) {
  std::unique_ptr<CImage8> image(new (std::nothrow) CImage8());
  if (!image) return kResultOutOfMemory;
  if (const int decoded = LoadImageFromMemory(&bytes, image.get(), nullptr)) return decoded;
  ScriptBlockRecords& records = manager.GetBlockRecords();
  records.paper.grainImage = image.get();
  const int sent = SendPaperSettings(manager, &records.paper, records.paperIndex);
  records.paper.grainImage = nullptr;
  return sent == kResultHandled ? kResultSuccess : sent;
}

// A record of another tool leaves the defaults; a size recorded on
// another painting follows the playback scale.
int ApplyToolData(CScriptManager& manager, CMemBlock& bytes) {
  CToolBase* tool = nullptr;
  manager.QueryBackbone(CScriptManager::kQueryCurrentTool, &manager, PayloadOf(&tool));
  if (!tool) return kResultBadParameter;
  tCMemFile stream(&bytes);
  tool->ResetToDefaults();
  const float defaultSize = tool->GetSize();
  tool->SetSizeSetting(kSizeUnset);
  tool->ReadSettingsRecord(&stream);
  if (tool->GetSize() == kSizeUnset) {
    tool->SetSizeSetting(defaultSize);
  } else {
    tool->SetSize(tool->GetSize() *
                  manager.GetDrawState().PlaybackScale(manager.GetPlaybackScale()));
  }
  manager.SendToBackdrop(kNoticeToolSettingsReplaced, &manager, 0);
  manager.SendToBackdrop(CToolBase::kMessageSettingChanging, &manager, 0);
  return kResultSuccess;
}

int LoadTracing(CScriptManager&, CMemBlock& bytes) {
  CTN3UIManager* const ui = GetUIManager();
  if (!ui) return kResultBadParameter;
  tCMemFile stream(&bytes);
  return ui->LoadTraceImageFromStream(&stream);
}

// The stream lives only while the message is handled. A picture the
// window cannot take, beyond the aids' sides among them, is damaged data.
int AddReference(CScriptManager& manager, CMemBlock& bytes) {
  tCMemFile stream(&bytes);
  ScriptReferenceRecord& reference = manager.GetBlockRecords().reference;
  reference.stream = &stream;
  ReferenceImageQuery query;
  query.index = reference.index;
  query.stream = &stream;
  const int added =
      manager.SendToBackbone(kMessageReferenceFromStream, &manager, PayloadOf(&query));
  reference.stream = nullptr;
  return added == kResultSuccess ? kResultSuccess : kResultReadWriteFailed;
}

int AddStencil(CScriptManager& manager, CMemBlock& bytes) {
  CTN3UIManager* const ui = GetUIManager();
  CTN3FrisketManager* const stencils = ui ? ui->GetFrisketManager() : nullptr;
  if (!stencils) return kResultBadParameter;
  const PendingStencil& stencil = manager.GetBlockRecords().stencil;
  tCMemFile stream(&bytes);
  const int added = stencils->AddStencilFromStream(stencil.id, stencil.kind, stencil.displayType,
                                                   stencil.position, stencil.scale,
                                                   stencil.rotation, stencil.pin, &stream);
  // A mask that does not decode, or lies beyond the aids' sides, is
  // damaged data.
  return added == kResultBadParameter ? kResultReadWriteFailed : added;
}

int ImportLayer(CScriptManager& manager, CMemBlock& bytes) {
  const ScriptBlockRecords& records = manager.GetBlockRecords();
  tCMemFile stream(&bytes);
  return manager.ImportPicture(stream, records.layerImportIndex, records.layerImportName);
}

// The painting as the recording began; the body of the script, from which
// progress is measured, begins after it.
int ApplyStartState(CScriptManager& manager, CMemBlock& bytes) {
  CScriptHost* const host = manager.GetHost();
  if (!host) return kResultBadParameter;
  SScreenUpdateHold hold(GetMainBackdrop());
  const tCPointF scale = manager.GetPlaybackScale();
  float factor = (scale.x + scale.y) / 2.0f;
  if (factor == 0.0f) factor = 1.0f;
  tCMemFile stream(&bytes);
  if (const int applied = host->ApplyStartupFeatures(&stream, factor)) return applied;
  ScriptFileContext& context = manager.GetContext();
  if (context.file) context.bodyStart = context.file->GetPosition();
  return kResultSuccess;
}

struct NamedOwner {
  std::u16string_view name;
  Owner owner;
};

// Names compare with exact characters.
constexpr NamedOwner kOwners[] = {
    {u"Audio Annotation", PlayAudio},
    {u"Preview Image", TakePreview},
    {u"Grain Image", ApplyGrain},
    {u"Tool Data", ApplyToolData},
    {u"Tracing Image", LoadTracing},
    {u"Reference Image", AddReference},
    {u"Frisket Image", AddStencil},
    {u"Layer Import Image", ImportLayer},
    {u"Script Startup Features", ApplyStartState},
};

// Any other name may be a stream command, looked up ignoring case.
int HandToOwner(CScriptManager& manager, const tCString& name, CMemBlock& bytes) {
  for (const NamedOwner& owned : kOwners)
    if (name.View() == owned.name) return owned.owner(manager, bytes);
  CTN3UIManager* const ui = GetUIManager();
  return ui ? ui->RunStreamCommandByName(name, &bytes) : kResultSuccess;
}

}  // namespace

// A failing owner leaves the block open with its bytes.
int CScriptManager::FinishBinaryBlock() {
  m_binaryBlock.progress.reset();
  if (const int handed = HandToOwner(*this, m_binaryBlock.name, m_binaryBlock.bytes))
    return handed;
  m_binaryBlock.bytes.Resize(0, 0);
  CloseBlock();
  return kResultSuccess;
}
