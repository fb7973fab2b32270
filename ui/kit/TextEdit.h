#pragma once
#include "ui/kit/Control.h"

// The frame of a single-line edit field of a layout: its widget is a mask
// widget skinned by its height that holds the field (a CTxEdWidget) as
// child kTextWidgetId. The field does the typing; panes read and write it
// through GetTextWidget. It neither follows the tint nor re-skins on
// resize, and sends its owner nothing.
class CTN3TextEdit : public CTN3Control {
 public:
  // The skins by the control's height.
  static constexpr int kSkin30 = 130036;
  static constexpr int kSkin24 = 130037;
  static constexpr uint32_t kTextColour = 0xFF333333u;
  // The soft vertical shading over the skin.
  static constexpr int kShadingOpacity = 30;
  static constexpr int kInactiveOpacity = 128;

  CTN3TextEdit();

  // The field's text colour, its place in a 24-pixel control, the shading,
  // then Restyle's answer.
  int Build(int64_t buildValue) override;
  // Lays the skin of the widget's height and fits the field's width to the
  // control's; 22 for a height without skin or a skin missing from the
  // resources.
  int Restyle(int present) override;
  // Inactive: opacity kInactiveOpacity and no input; active: 255.
  int SetActive(int active, int apply, int present) override;
  int IsActive() override;

  // The skin image for a control of the height; 0 for none.
  static int SkinIdForHeight(int height);

 private:
  void FitField();
};
