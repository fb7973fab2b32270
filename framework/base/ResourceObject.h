#pragma once
#include <cstdint>

#include "framework/base/ChunkHeader.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/WideString.h"

class tCResourceDirectory;
class tCStream;

// The type codes of the resource classes, each set by its class's
// constructor. A record is found by its type together with its id or name.
inline constexpr int32_t kResourceTypeImage = ChunkTag('i', 'm', 'a', 'g');
inline constexpr int32_t kResourceTypeGradient = ChunkTag('g', 'r', 'a', 'd');
inline constexpr int32_t kResourceTypeFont = ChunkTag('f', 'o', 'n', 't');
inline constexpr int32_t kResourceTypeTextList = ChunkTag('t', 'x', 'l', 't');
inline constexpr int32_t kResourceTypeImageList = ChunkTag('i', 'm', 'l', 't');
inline constexpr int32_t kResourceTypeImageList8 = ChunkTag('i', 'm', 'l', '8');
inline constexpr int32_t kResourceTypeWidget = ChunkTag('w', 'd', 'g', 't');
inline constexpr int32_t kResourceTypeSound = ChunkTag('a', 'u', 'd', 'i');
inline constexpr int32_t kResourceTypeText = ChunkTag('t', 'e', 'x', 't');

// The application's two resource files: the system file, and the one that
// serves the fonts.
inline constexpr int kSystemResourceFile = 0;
inline constexpr int kFontResourceFile = 1;

// The base of everything loaded from a resource file (images, widgets,
// gradients, fonts, texts, sounds). Each class reads its own data behind the
// record's name; the seeks here find the record.
class tCResourceObject : public tCCmdTarget {
 public:
  explicit tCResourceObject(int type = 0) : m_type(type) {}
  ~tCResourceObject() override = default;

  // 0.7 for every resource class.
  virtual float GetResourceVersion();

  // Positions the stream at the data of the record of that type and id (or
  // name), scanning from where the stream is and wrapping once to its start,
  // and takes the record's id and name. A null stream is the application's
  // system resource file. 0; 22 when no such record exists; 17 for a closed
  // stream (or a memory stream over a borrowed block); 16 at a damaged
  // record; or the stream's code.
  int SeekById(int type, int id, tCStream* stream);
  int SeekByName(int type, const tCString& name, tCStream* stream);

  // The first steps of every resource class's load. A null stream, or the
  // application's resource file itself, means that file (the font file when
  // file is kFontResourceFile) and its directory when it holds an entry;
  // otherwise the given stream and directory (which may be null). The
  // directory's offset saves the scan; then the seek of this object's type.
  // On success *source is the stream, positioned at the record's data.
  int FindRecordById(int id, tCStream* stream, tCResourceDirectory* directory,
                     tCStream** source, int file = kSystemResourceFile);
  int FindRecordByName(const tCString& name, tCStream* stream, tCResourceDirectory* directory,
                       tCStream** source, int file = kSystemResourceFile);

  // Where the record found by the last successful seek ends: the data a
  // class reads lies before it.
  int64_t GetRecordEnd() const { return m_recordEnd; }

  int GetId() const { return m_id; }
  void SetId(int id) { m_id = id; }
  int GetType() const { return m_type; }
  // For a class whose records carry the code of the object's own subclass,
  // which its base's constructor cannot know: set before a seek.
  void SetType(int type) { m_type = type; }
  const tCString& GetName() const { return m_name; }
  int SetName(const tCString& name) { return m_name.Assign(name); }
  // 1 while a resource pool owns the object: its users never delete it.
  int IsPooled() const { return m_pooled; }
  void SetPooled(int pooled) { m_pooled = pooled; }
  // A second text that the resource classes may keep with the object.
  const tCString& GetExtraText() const { return m_extraText; }
  int SetExtraText(const tCString& text) { return m_extraText.Assign(text); }

 private:
  int m_id = 0;
  int m_type;
  int m_pooled = 0;
  int64_t m_recordEnd = 0;
  tCString m_name;
  tCString m_extraText;
};
