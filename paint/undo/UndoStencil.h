#pragma once
#include <cstdint>

class CImage8;
class tCStream;

// What the undo records keep of a stencil, and what their replay asks of
// it; the stencils, which live above the undo manager, implement it. Until
// they do, the replay's requests answer 6 and change nothing.
class CUndoStencil {
 public:
  virtual uint32_t GetStencilId() const = 0;
  // Writes the stencil's self-delimiting chunk group; flag 1 the full form.
  virtual int WriteStencil(tCStream* stream, int flag) = 0;
  // Takes over the state of a chunk group whose tag and length have been
  // read: length bytes of members. shown receives the state's shown flag,
  // 1 when it holds none. 0, 6, or the stream's failure.
  virtual int ReadStencil(tCStream* stream, int64_t length, int* shown) {
    (void)stream;
    (void)length;
    *shown = 1;
    return 6;
  }
  // A stencil made again by the replay takes back its recorded id.
  virtual void SetStencilId(uint32_t id) { (void)id; }
  // Leaves the backdrop's list; the stencil is gone afterwards.
  virtual void Remove() {}
  virtual void SetShown(int shown) { (void)shown; }
  virtual int IsShown() const { return 0; }
  // Rebuilds what the canvas's mask takes from the stencil.
  virtual void UpdateImaging() {}
  virtual void StartFade() {}
  // Hides the widget that accompanies the stencil, when it has one.
  virtual void HideCompanion() {}

 protected:
  ~CUndoStencil() = default;
};

// The tag of a stencil's chunk group, followed by its int64 length.
inline constexpr uint32_t kStencilRecordTag = 0xFF003800u;
// The id that stands for "every stencil" in a stencil record.
inline constexpr uint32_t kAllStencilsId = 0xFFFFFFFFu;

// The backdrop's answers about its stencils.
inline constexpr uint32_t kMessageStencilCount = 0xFF001093u;
// Payload: an SStencilQuery, whose stencil the backdrop fills.
inline constexpr uint32_t kMessageStencilAt = 0xFF001094u;
// Payload: an SStencilIdQuery, likewise.
inline constexpr uint32_t kMessageStencilWithId = 0xFF001095u;
// Payload: an SStencilCreation; the stencil made from it joins the end of
// the backdrop's list.
inline constexpr uint32_t kMessageCreateStencil = 0xFF001098u;
// Told to the backdrop: the set of stencils changed.
inline constexpr uint32_t kMessageStencilsChanged = 0xFF00109Fu;
// Told to the backdrop: the stencil of the payload (null: the backdrop's
// content) changed.
inline constexpr uint32_t kMessageStencilChanged = 0xFF001096u;
// Asked of the backbone: a stencil made from a layer's paint, as the layer
// command asks for it and the redo of its record again. Payload: a
// StencilFromLayerRequest.
inline constexpr uint32_t kMessageRequestStencil = 0xFF00108Eu;

struct SStencilQuery {
  int32_t index = 0;
  CUndoStencil* stencil = nullptr;
};

struct SStencilIdQuery {
  uint32_t id = 0;
  CUndoStencil* stencil = nullptr;
};

struct SStencilCreation {
  tCStream* stream = nullptr;
  int64_t length = 0;
};

// One record for every sender: the stencils read it whole.
struct StencilFromLayerRequest {
  int32_t layerIndex = 0;
  CImage8* madeImage = nullptr;
  CUndoStencil* madeStencil = nullptr;
  // Non-zero: the new stencil enters the history.
  int32_t record = 0;
};
