#pragma once
#include <atomic>
#include <cstdint>

#include "shell/thumbreader/ThumbStream.h"
#include "shell/tn3thumb/ThumbBitmap.h"

// The painting thumbnail handler's class.
inline constexpr ThumbGuid kClsidTN3Thumb = {
    0x5D607245, 0xF832, 0x4FAA, {0x9C, 0x92, 0x89, 0x5B, 0x7E, 0x06, 0xCF, 0xCF}};
inline constexpr ThumbGuid kIidInitializeWithStream = {
    0xB824B49D, 0x22AC, 0x4161, {0xAC, 0x8A, 0x99, 0x16, 0xE8, 0xFA, 0x3F, 0x7F}};
inline constexpr ThumbGuid kIidThumbnailProvider = {
    0xE357FCCD, 0xA995, 0x4576, {0xB0, 0x1F, 0x23, 0x46, 0x30, 0x15, 0x4E, 0x96}};

class IInitializeWithStream : public IThumbUnknown {
 public:
  virtual int32_t Initialize(IThumbStream* stream, uint32_t mode) = 0;

 protected:
  ~IInitializeWithStream() = default;
};

class IThumbnailProvider : public IThumbUnknown {
 public:
  virtual int32_t GetThumbnail(uint32_t size, SThumbBitmap** bitmap, int* alphaType) = 0;

 protected:
  ~IThumbnailProvider() = default;
};

// Gives one painting's thumbnail: handed the painting as a stream once,
// then asked for a thumbnail whose longer side is at most a size.
class CTN3Thumb final : public IInitializeWithStream, public IThumbnailProvider {
 public:
  CTN3Thumb();

  int32_t QueryInterface(const ThumbGuid& iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;

  // Keeps the stream (one reference) when none is kept yet.
  int32_t Initialize(IThumbStream* stream, uint32_t mode) override;
  // Reads the thumbnail from the kept stream's position: the stored
  // thumbnail, or for sizes above 256 the larger preview right behind it,
  // fitted and centred on white at least 6 pixels each way.
  int32_t GetThumbnail(uint32_t size, SThumbBitmap** bitmap, int* alphaType) override;

 private:
  ~CTN3Thumb();

  std::atomic<uint32_t> references_{1};
  IThumbStream* stream_ = nullptr;
};

// Makes a thumbnail object and asks it for an interface.
int32_t CreateThumbnailObject(const ThumbGuid& iid, void** out);
