#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/base/ChunkWalker.h"
#include "framework/base/Progress.h"
#include "framework/base/WideString.h"

class tCMemFile;
struct SPaintingContents;
struct SPaintingView;

// One check of a painting file into its contents: the top-level walk with
// the handlers of format 2 and of format 1. Each handler answers 0 or the
// code that refuses the file.
class CPaintingParser {
 public:
  CPaintingParser(tCMemFile* data, int requireDocument, int fallbackWidth, int fallbackHeight,
                  SPaintingContents* contents)
      : m_data(data),
        m_contents(contents),
        m_requireDocument(requireDocument),
        m_fallbackWidth(fallbackWidth),
        m_fallbackHeight(fallbackHeight),
        m_walk(nullptr) {}

  int Run();

 private:
  int ReadChunk();
  int ReadLegacyChunk();
  int ReadDocumentBlock();
  int ReadLayerRecord(int kind);
  int ReadPropertyRecord();
  // The paper a paint layer of a file before format 3.0 carries.
  int ConvertOldPaper(class CLayer* layer, int index);
  int CheckContainer();
  // A paint layer of another size than the painting's takes the painting's:
  // cells outside are dropped, missing ones empty. Named after the walk.
  int FitToPainting(class CLayer* layer);
  void NameFittedLayers();
  // The size of the painting the layers are made for.
  int RequireSize();
  // The one paint layer of a format-1 file, made on first need.
  int LegacyLayer(class CLayer** layer);
  int ReadLegacyImage(uint32_t tag);
  int ReadFloat(float* value);
  SPaintingView& View();
  int ReadTracingChunk(uint32_t tag);
  int ReadTracingImage();
  void Skip(const char16_t* what);

  template <class T>
  int ReadValue(std::optional<T>* value) {
    T read{};
    if (const int result = m_walk.ReadValue(&read)) return result;
    *value = read;
    return 0;
  }
  int ReadFinite(std::optional<float>* value) {
    float read = 0.0f;
    if (const int result = ReadFloat(&read)) return result;
    *value = read;
    return 0;
  }

  tCMemFile* m_data;
  SPaintingContents* m_contents;
  int m_requireDocument;
  int m_fallbackWidth;
  int m_fallbackHeight;
  tCChunkWalker m_walk;
  tCProgress m_progress{100, tCString(), 0};
  int m_chunks = 0;
  int m_lastWasStandIn = 0;
  int m_skipPaintCopy = 0;
  // The last layer record was of a kind not made here: its property
  // record that follows has no layer.
  int m_lastWasMissing = 0;
  // The cells the paper layers of old files fill, within the file's share.
  int64_t m_paperCellBytes = 0;
  struct SFittedLayer {
    const class CLayerBase* layer;  // owned by the contents
    int width;                      // as the file had it
    int height;
  };
  std::vector<SFittedLayer> m_fitted;
};
