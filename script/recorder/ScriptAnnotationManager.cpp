/*
 * Plays one sound from a memory block and another streamed from a file, with one idle flag for
 * both: a start clears it, and Stop halts the sounds only while it is clear. The file sound reads
 * through m_soundFile, so that object must outlive the stream.
 */
#include "script/recorder/ScriptAnnotationManager.h"

#include <new>

#include "framework/app/WaveFile.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"

CScriptAnnotationManager::CScriptAnnotationManager() = default;

CScriptAnnotationManager::~CScriptAnnotationManager() { Stop(); }

int CScriptAnnotationManager::PlayAnnotationBlock(CMemBlock& block) {
  // Halts the block sound alone; a file being streamed plays on.
  m_blockSound.Stop();
  if (const int read = ReadWaveFromMemory(&block, &m_blockSound)) return read;
  if (m_blockSound.Play(0) == -1) return kResultReadWriteFailed;
  // Stop has it to silence now, as it has a sound file.
  m_idle = 0;
  return kResultSuccess;
}

int CScriptAnnotationManager::PlaySoundFile(const tCString& path) {
  Stop();
  m_soundFile.reset(new (std::nothrow) tCFile());
  const tCFRef reference(path);
  if (!m_soundFile) return kResultCreateFailed;
  // A failure here leaves the manager idle, with the file object held until the next Stop.
  if (const int opened = m_soundFile->OpenExisting(&reference, kFileRead)) return opened;
  if (const int streamed = OpenWaveStream(m_soundFile.get(), &m_fileSound)) return streamed;
  m_fileSound.Play(0);
  m_idle = 0;
  return kResultSuccess;
}

void CScriptAnnotationManager::Stop() {
  if (!m_idle) {
    m_fileSound.Stop();
    m_blockSound.Stop();
    m_idle = 1;
  }
  // The stream reads from the file: it lets go of it first.
  m_fileSound.SetStream(nullptr);
  m_soundFile.reset();
}
