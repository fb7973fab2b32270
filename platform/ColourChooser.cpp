/*
 * Answers a colour request from the installed backend or, without one, from a queue of scripted
 * answers. One mutex guards both the pointer and the queue. While a backend is set the queue is
 * not consumed.
 */
#include "platform/ColourChooser.h"

#include <deque>
#include <mutex>

namespace platform {

namespace {

std::mutex gLock;
ColourChooserBackend* gBackend = nullptr;
std::deque<std::optional<uint32_t>> gAnswers;

}  // namespace

void SetColourChooserBackend(ColourChooserBackend* backend) {
  std::lock_guard<std::mutex> lock(gLock);
  gBackend = backend;
}

ColourChooserBackend* GetColourChooserBackend() {
  std::lock_guard<std::mutex> lock(gLock);
  return gBackend;
}

void SetScriptedColourAnswers(std::vector<std::optional<uint32_t>> answers) {
  std::lock_guard<std::mutex> lock(gLock);
  gAnswers.assign(answers.begin(), answers.end());
}

bool ChooseColour(uint64_t owner, uint32_t& rgb, uint32_t custom[16]) {
  std::optional<uint32_t> answer;
  {
    std::unique_lock<std::mutex> lock(gLock);
    if (ColourChooserBackend* backend = gBackend) {
      // The backend runs without the lock, since it may stay open for long and a call from it into
      // these functions would deadlock.
      lock.unlock();
      return backend->Choose(owner, rgb, custom);
    }
    if (gAnswers.empty()) return false;
    answer = gAnswers.front();
    gAnswers.pop_front();
  }
  if (!answer) return false;
  // Keeps the low 24 bits: an answer of 0xFF102030 gives 0x102030.
  rgb = *answer & 0xFFFFFFu;
  return true;
}

}  // namespace platform
