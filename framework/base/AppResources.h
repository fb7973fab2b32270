#pragma once
#include "framework/base/File.h"
#include "framework/base/ResourceDirectory.h"
#include "framework/base/ResourceObject.h"
#include "framework/base/ResourcePool.h"
#include "framework/base/StringTable.h"

// What the application object keeps of its resources for the whole run:
// the system resource file and the font resource file, each with its
// directory, the main string table and six shared pools (0 text lists and
// image lists, 1 images, 5 fonts). The application registers its set with
// SetAppResources, so that the framework's loaders find it.
class tCAppResources {
 public:
  static constexpr int kPoolCount = 6;

  tCAppResources() = default;
  // Clears the pools 0 to 5 first: pooled objects go before the files and
  // tables they came from.
  ~tCAppResources();
  tCAppResources(const tCAppResources&) = delete;
  tCAppResources& operator=(const tCAppResources&) = delete;

  // Opens "Resources:system.trf" for reading, as the system and the font
  // file, with their directories, and loads "Resources:system.tsf" into the
  // string table with replace 1 when that file exists. Everything that can
  // be opened is; the answer is the first failure.
  int Open();
  // Reopens the font file under another name in the resource folder.
  int OpenFontFile(const tCString& fileName);

  // file is kSystemResourceFile or kFontResourceFile.
  tCFile& GetFile(int file) { return m_files[file == kFontResourceFile]; }
  tCResourceDirectory& GetDirectory(int file) { return m_directories[file == kFontResourceFile]; }
  tCStringTable& GetStringTable() { return m_strings; }
  // Null outside 0..5.
  CResourcePool* GetPool(int pool);

  // The object of that name (or id) in the pool, or with pool -1 the first
  // in pools 0 to 4 (fonts are not searched); null when absent.
  tCResourceObject* FindResource(int pool, const tCString& name);
  tCResourceObject* FindResourceById(int pool, int id);
  // The pool takes the object over: 0, 5 out of memory, 6 for a bad pool.
  int AddResource(int pool, tCResourceObject* object);

  // The loads' choice of source: a null stream, or the file itself, means
  // the file and its directory (when that holds an entry). Otherwise the
  // stream and directory stay as given.
  void ChooseSource(int file, tCStream** stream, tCResourceDirectory** directory);

 private:
  int OpenResourceFile(int file, const tCString& fileName);
  template <class Find>
  tCResourceObject* Search(int pool, Find find);

  tCFile m_files[2];
  tCResourceDirectory m_directories[2];
  tCStringTable m_strings;
  CResourcePool m_pools[kPoolCount];
};

// Null unregisters; a set unregisters itself when destroyed.
void SetAppResources(tCAppResources* resources);
// Null while the application has registered none.
tCAppResources* GetAppResources();
