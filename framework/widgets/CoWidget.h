#pragma once
#include <cstdint>

#include "framework/widgets/Widget.h"

inline constexpr int32_t kWidgetTypeComposite = ChunkTag('c', 'o', 'w', 'g');

// The widget with a look of its own: a colour (and blend mode) that the
// widgets deriving from it paint with.
class CCoWidget : public CWidget {
 public:
  CCoWidget() = default;
  ~CCoWidget() override = default;

  int32_t GetTypeCode() const override { return kWidgetTypeComposite; }

  // ARGB. Repaints the widget.
  virtual int SetColour(uint32_t colour, int present);
  virtual uint32_t GetColour() const { return m_colour; }
  // 0 paints with the current plot operation, 1 to 27 a pixel blend mode;
  // 6 for any other value.
  virtual int GetBlendMode() const { return m_blendMode; }
  virtual int SetBlendMode(int mode);

 private:
  uint32_t m_colour = 0xFFFFFFFF;
  int m_blendMode = 0;
};
