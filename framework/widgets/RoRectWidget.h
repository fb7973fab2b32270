#pragma once
#include <cstdint>

#include "framework/base/ResourceObject.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/RoundedRectRendering.h"

class tCMemFile;
class tCStream;

inline constexpr int32_t kWidgetTypeRoundedRect = ChunkTag('r', 'r', 'w', 'g');

// A panel background the program draws itself: the fill (the composite
// colour), a border, a title bar along the top and rounded corners, all
// anti-aliased, rendered into the widget's image whenever its size or a
// setting changes, then drawn, hit-tested and given effects as an image.
//
// Every setter takes (value, rebuild, present): rebuild renders the picture
// again from a plain image and rebuilds the effects; a visible widget
// repaints, and present shows the change at once.
class CRoRectWidget : public CImWidget {
 public:
  using Corner = SRoundedRectLook::Corner;

  CRoRectWidget() = default;
  ~CRoRectWidget() override = default;

  int32_t GetTypeCode() const override { return kWidgetTypeRoundedRect; }

  virtual float GetRadius() const { return m_look.radius; }
  virtual int SetRadius(float radius, int rebuild, int present);
  virtual float GetBorderWidth() const { return m_look.borderWidth; }
  virtual int SetBorderWidth(float width, int rebuild, int present);
  virtual float GetTopBarHeight() const { return m_look.topBarHeight; }
  virtual int SetTopBarHeight(float height, int rebuild, int present);
  // Writes the colour into the caller's word and answers its address.
  virtual uint32_t* GetBorderColour(uint32_t* colour) const;
  virtual int SetBorderColour(uint32_t colour, int rebuild, int present);
  virtual int GetCorners() const { return m_look.corners; }
  virtual int SetCorners(int corners, int rebuild, int present);
  virtual int AddCorners(int corners, int rebuild, int present);
  virtual int RemoveCorners(int corners, int rebuild, int present);
  virtual int SetFillColour(uint32_t colour, int rebuild, int present);

  // Its chunks go past the image widget's: a rounded rectangle loads no
  // images.
  int ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) override;
  static const SWidgetChunkTable& DataChunks();
  // New widgets loaded from their records; null (nothing left) on failure.
  static CRoRectWidget* CreateFromResource(int id, tCStream* file, tCResourceDirectory* directory);
  static CRoRectWidget* CreateFromResourceName(const tCString& name, tCStream* file,
                                               tCResourceDirectory* directory);

  // The image belongs to the renderer: images and lists are not shown, and
  // these answer 0 doing nothing else. An image or list handed over is the
  // widget's after that answer, so it is freed unless a pool holds it.
  int SelectImage(int, int, int) override { return 0; }
  int SetImage(CImage* image, int sizeToImage, int present) override;
  int SetImageList(tCImageList* list) override;
  int NextImage(int, int) override { return 0; }

  // Renders the picture into the image; with rounded corners it is then
  // kept in run-length form. 0 without an image.
  int UpdateImage() override;

 protected:
  // Lays the loaded widget out, which gives it its size.
  int FinishDataBlock(CWidgetDataHolder& holder, tCStream* file) override;

 private:
  template <class Store>
  int Change(Store store, int rebuild, int present);

  SRoundedRectLook m_look;
};
