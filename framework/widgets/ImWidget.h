#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "framework/widgets/CoWidget.h"

class CImage;
class CRLE;
class tCImageList;

inline constexpr int32_t kWidgetTypeImage = ChunkTag('i', 'm', 'w', 'g');

// Shows a 32-bit image: its own, or an entry of an image list chosen by
// index. The image is also the widget's shape for hit testing and effects.
// The widget owns its image and list unless they are held (by a pool or,
// for the entries, by the list).
class CImWidget : public CCoWidget {
 public:
  // What a data block names for after its chunks.
  class CImWidgetDataHolder;

  CImWidget() = default;
  ~CImWidget() override;

  int32_t GetTypeCode() const override { return kWidgetTypeImage; }

  // The widget takes the image's size; 0 and nothing else without one.
  virtual int SizeToImage(int present);
  // 6 without a list, for an empty one or for an index not below its count;
  // shows that entry (a negative index shows entry 0).
  virtual int SelectImage(int index, int sizeToImage, int present);
  // 6 for no image or one without a plain buffer. With scale-to-fit the
  // widget shows a copy scaled to its size and releases the given image.
  // On failure the given image stays the caller's.
  virtual int SetImage(CImage* image, int sizeToImage, int present);
  // 6 for null; the image shown stays.
  virtual int SetImageList(tCImageList* list);
  // The entry after the list's current one, the first after the last; 6
  // without a list of two.
  virtual int NextImage(int sizeToImage, int present);
  // Fills the image with the opaque colour; 0 without an image, 5 when it
  // cannot be locked. Widgets that draw into their image override it.
  virtual int UpdateImage();
  virtual int CompressImage();
  virtual int DecompressImage();
  // The list's entries from and to, mixed into the widget's image; only a
  // present (when asked) when the larger index is not in the list.
  virtual int BlendImages(int from, int to, float fraction, int reapplyEffects, int present);
  // Each pixel of the widget's image becomes the premultiplied mix of the
  // two images' pixels at the fraction (0 the from-image, 1 the to-image).
  virtual int BlendImagePair(CImage* from, CImage* to, float fraction, int reapplyEffects,
                             int present);
  virtual CImage* GetImage() const { return m_image; }
  // 0 without a list.
  virtual int GetImageIndex() const { return m_list ? m_imageIndex : 0; }
  virtual tCImageList* GetImageList() const { return m_list; }
  virtual int GetScaleToFit() const { return m_scaleToFit; }
  virtual void SetScaleToFit(int scale) { m_scaleToFit = scale; }
  virtual int IsImageCompressed() const;
  virtual int RefreshEffects(int present);
  // The run-length form of the image; null without an image.
  CRLE* GetImageRLE() const;

  // Draws the image (read row by row even in run-length form), or the
  // colour as a composite widget without one.
  int OnDraw(const tCRect& rect, CImage* target, int opacity) override;
  // With a hit threshold, only the image's pixels whose alpha reaches it.
  int HitTest(tCPoint point) override;
  // Also a point enclosed by the image: a hit on both sides of it along a
  // row, a column or a diagonal.
  int HitTestPoint(tCPoint point) override;
  int BuildHitMask(CImage8* mask) override;
  int ApplyEffect(CWidgetEffectBase* effect, int present) override;
  // Keeps the image at the frame's size, refilled through UpdateImage.
  int OnSizeChanged() override;

  int ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) override;
  static const SWidgetChunkTable& DataChunks();

  static CImWidget* CreateFromResource(int id, tCStream* file, tCResourceDirectory* directory);
  static CImWidget* CreateFromResourceName(const tCString& name, tCStream* file,
                                           tCResourceDirectory* directory);

 protected:
  CWidgetDataHolder* NewDataHolder() override;
  // Loads the image or the list the block named.
  int FinishDataBlock(CWidgetDataHolder& holder, tCStream* file) override;
  void ReleaseImage();

 private:
  void ReleaseList();
  // count pixels of the image's row y from x on, in either form; false when
  // they do not lie inside a readable image.
  bool ReadImageRow(int x, int y, int count, PixelARGB* out) const;
  // The alpha of the image at the point; -1 outside it or without one.
  int AlphaAt(tCPoint point) const;
  int ShowScaled(CImage* image);
  int LoadNamedImage(const CImWidgetDataHolder& holder, tCStream* file);
  int LoadNamedList(const CImWidgetDataHolder& holder, tCStream* file);

  CImage* m_image = nullptr;
  tCImageList* m_list = nullptr;
  int m_imageIndex = 0;
  int m_scaleToFit = 0;
};
