#pragma once
#include "shell/thumbreader/ThumbInterface.h"

inline constexpr ThumbGuid kIidClassFactory = {
    0x7A3C0003, 0x54D1, 0x4B7E, {0x9E, 0x21, 0x6C, 0x0D, 0x3F, 0x52, 0x11, 0x03}};

class IThumbClassFactory : public IThumbUnknown {
 public:
  virtual int32_t CreateInstance(IThumbUnknown* outer, const ThumbGuid& iid, void** out) = 0;
  virtual int32_t LockServer(bool lock) = 0;

 protected:
  ~IThumbClassFactory() = default;
};

// Makes the objects of one class. It keeps no count of its own: its
// references are counted in the library's count, so one factory lives for
// the whole process and serves every request.
class CClassFactory final : public IThumbClassFactory {
 public:
  using Creator = int32_t (*)(const ThumbGuid& iid, void** out);
  explicit CClassFactory(Creator creator) : creator_(creator) {}

  int32_t QueryInterface(const ThumbGuid& iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  int32_t CreateInstance(IThumbUnknown* outer, const ThumbGuid& iid, void** out) override;
  int32_t LockServer(bool lock) override;

 private:
  Creator creator_;
};
