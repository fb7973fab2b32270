#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "framework/base/MemBlock.h"
#include "framework/base/WideString.h"

class tCMemFile;
class tCStream;

// The settings file as this run found it at start-up, and the lookup of its
// chunks by tag for every owner of a setting. The file is read once; a
// file written later in the run is read at the next start. A damaged file
// never stops the start: the chunks before the damage answer, the rest
// keep their owners' defaults, the user is told once, and the file is kept
// beside itself before the first save replaces it.
class CTN3PersistencyManager {
 public:
  static constexpr tChar kSettingsFileName[] = u"Tintora.prs";
  static constexpr tChar kDamagedSuffix[] = u".damaged";

  // Reads the settings file from the settings folder: 0 (also for a first
  // run without a file, or a file that cannot be read, which counts as
  // damaged), or 24 when the application-data folder cannot be told.
  int Init();
  // The same from given bytes, for readers of bytes from elsewhere; the
  // path is the file they came from (empty for none).
  void TakeContent(const void* data, int64_t size, const tCString& path);

  // The first chunk of the tag: 0 with the value; 2 when the file has none
  // (or not before the damage) or the tag is not one that the lookup reads;
  // 6 for a null destination or one of another type than the tag's; 16 for
  // a payload not exactly the value's size, or a float that is no number;
  // for Data, the payload is written at the stream's position, the stream
  // then rewound (5 out of memory, 24 when the stream refused it).
  int ReadChunk(int tag, int32_t* value) const;
  int ReadChunk(int tag, int64_t* value) const;
  int ReadChunk(int tag, float* value) const;
  int ReadChunk(int tag, tCPoint* value) const;
  int ReadChunk(int tag, tCStream* destination) const;

  // Deletes the settings file; no lookup answers and no save writes for the
  // rest of the run. 0.
  int ResetPreferences();
  int IsSaving() const { return m_saving; }

  // 1 when the file read at start-up had damage (or could not be read).
  int IsDamaged() const { return m_damaged; }
  int HasFile() const { return m_hasFile; }
  // The file's bytes as read at start-up, written into the stream, which
  // is then rewound: 0, 5 or the stream's code.
  int CopyContent(tCMemFile* destination) const;
  // Writes the main settings file: first, once, the damaged original as
  // "Tintora.prs.damaged". 0, 2 without writing after a reset, 24 when a
  // file cannot be written (the previous one stays).
  int SaveSettingsFile(tCMemFile& content);

 private:
  // Walks to the first chunk of the tag: 0 with its payload's place, else 2.
  int FindChunk(int tag, int64_t* start, int64_t* size) const;
  template <class T>
  int ReadFixed(int tag, T* value, int type) const;
  void NoticeDamage() const;

  CMemBlock m_bytes;
  tCString m_path;
  int m_hasFile = 0;
  int m_damaged = 0;
  int m_damagedKept = 0;
  int m_saving = 1;
};
