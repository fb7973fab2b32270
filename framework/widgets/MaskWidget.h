#pragma once
#include <cstdint>

#include "framework/widgets/CoWidget.h"

class CImage8;
class tCImageList8;
struct SWidgetChunkTable;

inline constexpr int32_t kWidgetTypeMask = ChunkTag('m', 'k', 'w', 'g');

// Paints its colour through an 8-bit mask: each mask value says how much of
// the colour covers that pixel. The mask is the widget's unless a resource
// pool holds it.
class CMaskWidget : public CCoWidget {
 public:
  CMaskWidget() = default;
  ~CMaskWidget() override;

  int32_t GetTypeCode() const override { return kWidgetTypeMask; }

  // Loading from the widget's record: the mask or the list of masks shown.
  class CMaskWidgetDataHolder;
  static CMaskWidget* CreateFromResource(int id, tCStream* file, tCResourceDirectory* directory);
  static CMaskWidget* CreateFromResourceName(const tCString& name, tCStream* file,
                                             tCResourceDirectory* directory);
  int ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) override;
  static const SWidgetChunkTable& DataChunks();

  // The widget takes the mask's size.
  virtual int SizeToImage(int present);
  // Shows the list's entry and makes it the list's current one; 6 without
  // a list or for an index past it.
  virtual int SelectImage(int index, int sizeToImage, int present);
  // Shows the mask (the old one released); sizeToImage sizes the widget to
  // it. With scale-to-fit the widget shows a copy scaled to its size.
  virtual int SetImage(CImage8* mask, int sizeToImage, int present);
  // The widget keeps the list (the old one released); 6 for none.
  virtual int SetImageList(tCImageList8* list);
  // The entry after the current one, wrapping; 6 for fewer than two.
  virtual int NextImage(int sizeToImage, int present);
  // Fills the whole mask with the colour's alpha; 5 when it cannot be
  // locked, 0 without a mask.
  virtual int UpdateImage();
  virtual int CompressImage();
  virtual int DecompressImage();
  virtual CImage8* GetImage() const { return m_mask; }
  // The list's current index; 0 without a list.
  virtual int GetImageIndex() const;
  virtual tCImageList8* GetImageList() const { return m_list; }
  virtual int GetScaleToFit() const { return m_scaleToFit; }
  virtual void SetScaleToFit(int scale) { m_scaleToFit = scale; }
  virtual int IsImageCompressed() const;
  // Redraws what the effects make of the mask; repaints the widget.
  virtual int RefreshEffects(int present);

  // The colour through the mask (own coordinates), or the opaque colour
  // over the whole rectangle for an opaque widget.
  int OnDraw(const tCRect& rect, CImage* target, int opacity) override;
  // Keeps the mask at the frame's size: one of another size is reallocated
  // and refilled, a missing one is made.
  int OnSizeChanged() override;
  // With a hit threshold, a hit where the mask reaches it.
  int HitTest(tCPoint point) override;
  // The mask values themselves.
  int BuildHitMask(CImage8* mask) override;
  // The effect takes the shape of the mask in the widget's colour.
  int ApplyEffect(CWidgetEffectBase* effect, int present) override;

 protected:
  CWidgetDataHolder* NewDataHolder() override;
  int FinishDataBlock(CWidgetDataHolder& holder, tCStream* file) override;
  void ReleaseMask();
  void ReleaseList();

  CImage8* m_mask = nullptr;
  tCImageList8* m_list = nullptr;
  int m_scaleToFit = 0;

 private:
  // The mask as a plain image: itself, or expanded into the spare one.
  const CImage8* PlainMask(CImage8* spare) const;
  // A copy of the mask scaled to the widget's size takes its place.
  int ShowScaled(CImage8* mask);
  int LoadNamedMask(const CMaskWidgetDataHolder& holder, tCStream* file);
  int LoadNamedList(const CMaskWidgetDataHolder& holder, tCStream* file);
};
