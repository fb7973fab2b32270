#pragma once
#include <memory>

#include "framework/app/Sound.h"
#include "framework/base/WideString.h"

class CMemBlock;
class tCFile;

// Plays the sounds a script carries: the WAVE file of an "Audio Annotation"
// block, held in memory, and a WAVE file a running script names, streamed
// from disk. Both stop when the run ends or waits for the user, on Escape
// and when the manager goes.
class CScriptAnnotationManager {
 public:
  CScriptAnnotationManager();
  ~CScriptAnnotationManager();
  CScriptAnnotationManager(const CScriptAnnotationManager&) = delete;
  CScriptAnnotationManager& operator=(const CScriptAnnotationManager&) = delete;

  // Plays the block's WAVE file once, replacing the block sound before it:
  // 0; the WAVE reader's code; 16 when the sound cannot be played.
  int PlayAnnotationBlock(CMemBlock& block);
  // Stops what plays, then streams the WAVE file at the path (already
  // checked against the folders a script may use): 0; 24 without a file
  // object; the open's (14) or the WAVE reader's code, nothing then playing.
  int PlaySoundFile(const tCString& path);
  // Stops both sounds and closes the sound file.
  void Stop();
  // Whether a block's sound or a sound file was started and not stopped
  // since (it may have come to its end on its own).
  bool IsPlaying() const { return !m_idle; }
  const CSound& GetBlockSound() const { return m_blockSound; }

 private:
  CSound m_fileSound;
  CSound m_blockSound;
  int m_idle = 1;
  std::unique_ptr<tCFile> m_soundFile;
};
