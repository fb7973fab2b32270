/*
 * Finds grain copies by a linear search, with key 0 standing for no image both in requests and as
 * the answer to a failure.
 */
#include "paint/GrainPool.h"

#include <new>

#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"

CGrainPool::CGrainPool() = default;
CGrainPool::~CGrainPool() = default;

uint64_t CGrainPool::Keep(const CImage8& image, uint64_t key) {
  if (key != 0 && Find(key)) return key;
  if (!image.HasPixels() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return 0;
  std::unique_ptr<CImage8> copy(new (std::nothrow) CImage8(image.GetWidth(), image.GetHeight()));
  // Copying only reads the source.
  if (!copy || !copy->HasPixels() || CopyImage(copy.get(), const_cast<CImage8*>(&image)) != 0)
    return 0;
  try {
    // m_lastKey moves on only after the entry is stored: from 4, the entry gets 5 and 5 is
    // returned, while a failed push_back uses up no key.
    m_entries.push_back({m_lastKey + 1, std::move(copy)});
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return ++m_lastKey;
}

const CImage8* CGrainPool::Find(uint64_t key) const {
  if (key == 0) return nullptr;
  for (const SEntry& entry : m_entries)
    if (entry.key == key) return entry.image.get();
  return nullptr;
}

void CGrainPool::Clear() { m_entries.clear(); }
