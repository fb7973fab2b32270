/*
 * Serves one stream interface from either a memory block or an open FILE, chosen by the
 * constructor. The methods that touch data test file_ first and bytes_ second; with neither, they
 * report success and leave the output arguments untouched. The memory kind keeps its own
 * position_, while the file kind uses the FILE's position, so moving the file elsewhere moves the
 * stream too. File positions are reported relative to start_.
 */
#include "shell/thumbreader/Streamer.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

int64_t NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Counts from the file's first byte, not from start_, and puts the file position back afterwards.
int64_t FileLength(FILE* file) {
  const int64_t position = ftello(file);
  if (position < 0 || fseeko(file, 0, SEEK_END) != 0) return position < 0 ? 0 : position;
  const int64_t length = ftello(file);
  fseeko(file, position, SEEK_SET);
  return length < 0 ? 0 : length;
}

// A memory position moved by a signed offset, kept within 0 .. size.
uint64_t ClampedMove(uint64_t base, int64_t offset, uint64_t size) {
  if (offset < 0) {
    // Negating in two steps keeps the most negative offset from overflowing: -5 becomes 4, then 5.
    const uint64_t back = static_cast<uint64_t>(-(offset + 1)) + 1;
    return back >= base ? 0 : base - back;
  }
  const uint64_t forward = static_cast<uint64_t>(offset);
  // Compares with size - forward so that base + forward cannot overflow: with size 100 and base
  // 90, moving by 20 stops at 100.
  return forward >= size || base >= size - forward ? size : base + forward;
}

}  // namespace

CStreamer::CStreamer(uint8_t* bytes, uint64_t size) : bytes_(bytes), size_(size) {
  FillStat(size);
}

CStreamer::CStreamer(FILE* file) : file_(file) {
  if (file_) {
    start_ = std::max<int64_t>(ftello(file_), 0);
    // Only the part behind the starting position counts: a file of 1000 bytes opened at 200 has
    // size 800.
    FillStat(static_cast<uint64_t>(std::max<int64_t>(FileLength(file_) - start_, 0)));
  } else {
    FillStat(0);
  }
}

void CStreamer::FillStat(uint64_t size) {
  stat_.type = kThumbStreamType;
  stat_.size = size;
  // All three times are the moment of construction, not the file's own, and later writes do not
  // update them.
  stat_.modified = stat_.created = stat_.accessed = NowNanoseconds();
  stat_.mode = kThumbStreamMode;
}

int32_t CStreamer::QueryInterface(const ThumbGuid& iid, void** out) {
  if (!out) return kThumbNoInterface;
  if (iid == kIidThumbUnknown || iid == kIidThumbStream) {
    *out = static_cast<IThumbStream*>(this);
    AddRef();
    return kThumbOk;
  }
  *out = nullptr;
  return kThumbNoInterface;
}

uint32_t CStreamer::AddRef() { return ++references_; }

uint32_t CStreamer::Release() {
  // The count is kept in a local because no member may be touched after the delete.
  const uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

int32_t CStreamer::Read(void* buffer, uint32_t count, uint32_t* countRead) {
  if (file_) {
    // A short read still returns kThumbOk; callers learn of it only from countRead.
    const size_t read = fread(buffer, 1, count, file_);
    if (countRead) *countRead = static_cast<uint32_t>(read);
    return kThumbOk;
  }
  if (!bytes_) return kThumbOk;
  // Seek, Read and Write keep position_ within size_, so the difference cannot wrap. At position 8
  // of 10, a request for 5 bytes gets 2.
  const uint64_t n = std::min<uint64_t>(count, size_ - position_);
  std::memcpy(buffer, bytes_ + position_, n);
  position_ += n;
  if (countRead) *countRead = static_cast<uint32_t>(n);
  return kThumbOk;
}

int32_t CStreamer::Write(const void* buffer, uint32_t count, uint32_t* countWritten) {
  if (file_) {
    const size_t written = fwrite(buffer, 1, count, file_);
    if (countWritten) *countWritten = static_cast<uint32_t>(written);
    return kThumbOk;
  }
  if (!bytes_) return kThumbOk;
  // The block does not grow: what does not fit is dropped and shows only in countWritten.
  const uint64_t n = std::min<uint64_t>(count, size_ - position_);
  std::memcpy(bytes_ + position_, buffer, n);
  position_ += n;
  if (countWritten) *countWritten = static_cast<uint32_t>(n);
  return kThumbOk;
}

int32_t CStreamer::Seek(int64_t offset, int origin, uint64_t* newPosition) {
  if (file_) {
    int64_t target = 0;
    switch (origin) {
      case kSeekFromStart: target = start_ + offset; break;
      case kSeekFromCurrent: target = ftello(file_) + offset; break;
      // FileLength is already absolute, so start_ is not added here as it is for a seek from the
      // start.
      case kSeekFromEnd: target = FileLength(file_) + offset; break;
      default: target = ftello(file_); break;
    }
    // A target before the start is refused and the position stays, whereas the memory kind clamps
    // to its nearest end.
    if (target < start_ || fseeko(file_, target, SEEK_SET) != 0) return kThumbFail;
    if (newPosition) *newPosition = static_cast<uint64_t>(ftello(file_) - start_);
    return kThumbOk;
  }
  if (!bytes_) return kThumbOk;
  switch (origin) {
    case kSeekFromStart: position_ = ClampedMove(0, offset, size_); break;
    case kSeekFromCurrent: position_ = ClampedMove(position_, offset, size_); break;
    case kSeekFromEnd: position_ = ClampedMove(size_, offset, size_); break;
    default: break;
  }
  if (newPosition) *newPosition = position_;
  return kThumbOk;
}

int32_t CStreamer::SetSize(uint64_t size) {
  // The file is open for reading: the change is asked for and fails.
  if (file_) return ftruncate(fileno(file_), start_ + static_cast<int64_t>(size));
  // A memory block keeps its size; the request is merely accepted.
  return kThumbOk;
}

int32_t CStreamer::Stat(ThumbStreamStat* stat, uint32_t) {
  if ((file_ || bytes_) && stat) *stat = stat_;
  return kThumbOk;
}
