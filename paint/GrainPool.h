#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class CImage8;

// Copies of the grain images that undo records name, each under a key of
// its own. A key is never given twice, so a record never finds an image
// other than the one it was written with, however images come and go.
class CGrainPool {
 public:
  CGrainPool();
  ~CGrainPool();
  CGrainPool(const CGrainPool&) = delete;
  CGrainPool& operator=(const CGrainPool&) = delete;

  // The key while the pool still holds it; otherwise a copy of the image
  // under a new key. 0 when the image has no pixels or memory runs out.
  uint64_t Keep(const CImage8& image, uint64_t key);
  // Null for a key the pool does not hold.
  const CImage8* Find(uint64_t key) const;
  // Lets every image go; their keys are not given again.
  void Clear();

 private:
  struct SEntry {
    uint64_t key;
    std::unique_ptr<CImage8> image;
  };
  std::vector<SEntry> m_entries;
  uint64_t m_lastKey = 0;
};
