#pragma once
#include <cstdint>

class tCStream;

// What the undo records keep of a stencil; the stencils, which live above
// the undo manager, implement it.
class CUndoStencil {
 public:
  virtual uint32_t GetStencilId() const = 0;
  // Writes the stencil's self-delimiting chunk group; flag 1 the full form.
  virtual int WriteStencil(tCStream* stream, int flag) = 0;

 protected:
  ~CUndoStencil() = default;
};

// The backdrop's answers about its stencils.
inline constexpr uint32_t kMessageStencilCount = 0xFF001093u;
// Payload: an SStencilQuery, whose stencil the backdrop fills.
inline constexpr uint32_t kMessageStencilAt = 0xFF001094u;

struct SStencilQuery {
  int32_t index = 0;
  CUndoStencil* stencil = nullptr;
};
