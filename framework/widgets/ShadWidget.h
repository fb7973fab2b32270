#pragma once
#include <cstdint>

#include "framework/base/MemBlock.h"
#include "framework/base/ResourceObject.h"
#include "framework/widgets/CoWidget.h"

class tCMemFile;
class tCStream;

inline constexpr int32_t kWidgetTypeShadow = ChunkTag('s', 'h', 'w', 'g');

// A soft shadow band: a rectangle of the colour's red, green and blue (its
// alpha unused) whose strength falls along a Gaussian towards the sides
// chosen as soft. Placed beside or under another widget it casts that
// widget's shadow. New, it is black and fades over its whole height towards
// the bottom.
class CShadWidget : public CCoWidget {
 public:
  enum Side { kTop = 1, kBottom = 2, kLeft = 4, kRight = 8 };

  CShadWidget();
  ~CShadWidget() override = default;

  int32_t GetTypeCode() const override { return kWidgetTypeShadow; }

  // Each side change or radius change rebuilds the profiles at the next
  // drawing and repaints.
  virtual int GetSides() const { return m_sides; }
  virtual int SetSides(int sides, int present);
  virtual int AddSides(int sides, int present);
  virtual int RemoveSides(int sides, int present);
  // The Gaussian's standard deviation in pixels; below 0 the fade spans the
  // whole side.
  virtual float GetRadius() const { return m_radius; }
  virtual int SetRadius(float radius, int present);
  // Rebuilds both profiles for the frame; 5 when one cannot be sized. An
  // empty frame leaves them to be built later.
  virtual int UpdateProfiles();

  int IsDirty() const { return m_dirty; }
  // The strength factors, one per column and one per row.
  const float* GetColumnProfile() { return m_columns.GetBuffer(); }
  const float* GetRowProfile() { return m_rows.GetBuffer(); }

  int ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) override;
  static const SWidgetChunkTable& DataChunks();
  // A new widget loaded from its record; null (nothing left) on failure.
  static CShadWidget* CreateFromResourceName(const tCString& name, tCStream* file,
                                             tCResourceDirectory* directory);

  int OnDraw(const tCRect& rect, CImage* target, int opacity) override;
  int OnSizeChanged() override {
    m_dirty = 1;
    return 0;
  }

 protected:
  // Lays the loaded widget out, which gives it its size.
  int FinishDataBlock(CWidgetDataHolder& holder, tCStream* file) override;

 private:
  int Changed(int present);

  CMemBlockT<float> m_columns;
  CMemBlockT<float> m_rows;
  int m_sides = kBottom;
  int m_dirty = 1;
  float m_radius = -1.0f;
};
