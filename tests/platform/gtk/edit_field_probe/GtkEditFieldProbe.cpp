// A table and a multi-line field in a window of the gtk backend, for the
// smoke tests.
//
// Shows a main window of 320 x 240. The table at (10, 10), 300 x 100, has
// rows 20 pixels high in two columns: names in the default face (whatever
// family the machine serves it with) and colour swatches, row 1 selected
// in blue. The multi-line field at (10, 120), 300 x 110, white, holds the
// focus and two lines of text in the installed "DejaVu Sans" at 16
// pixels, 24 pixels apart. It ends when its window is closed, or on its
// own after a while.
#include <cstdint>

#include "framework/app/App.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/widgets/MLTxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "tests/platform/gtk/WidgetProbe.h"

namespace {

CImage* Swatch(uint32_t colour) {
  auto* image = new CImage(48, 14);
  CImNav nav(image);
  nav.Fill(colour);
  return image;
}

void AddTable(CBackdrop* backdrop) {
  auto* table = new CTableWidget();
  backdrop->AddChild(table, 0);
  table->SetPosition(10, 10, 0);
  table->SetSize(300, 100, 0);
  table->SetColour(0xFFE8ECF4u, 0);
  table->SetSelectionColour(0xFF3050A0u, 0);
  table->SetRowHeight(20, 0);
  // The swatches' column.
  table->AddColumn(0, 0, 0);
  table->SetColumnWidth(0, 200, 0);
  table->SetColumnWidth(1, 100, 0);
  const char16_t* names[] = {u"Oil brush", u"Watercolour", u"Pencil", u"Airbrush", u"Palette knife"};
  const uint32_t colours[] = {0xFFC03020u, 0xFF2060C0u, 0xFF404040u, 0xFF20A040u, 0xFFE0B020u};
  for (int row = 0; row < 5; ++row) {
    table->AppendRow(0);
    table->SetCellText(row, 0, names[row], 0);
    table->SetCellImage(row, 1, Swatch(colours[row]), 0);
  }
  CTextRenderer selected;
  table->GetSelectedTextStyle(selected);
  selected.SetColour(0xFFFFFFFFu);
  table->SetSelectedTextStyle(selected, 0);
  table->SetRowCellColours(1, 0xFFFFFFFFu, 0);
  table->SelectRow(1, 0);
  table->SetVisible(1, 0);
}

void AddNotes(CBackdrop* backdrop) {
  auto* notes = new CMLTxEdWidget();
  backdrop->AddChild(notes, 0);
  notes->SetPosition(10, 120, 0);
  notes->SetSize(300, 110, 0);
  CTextRenderer style;
  notes->GetTextStyle(style);
  style.SetFaceName(u"DejaVu Sans");
  style.SetPixelSize(16);
  notes->SetTextStyle(style, 0);
  style.SetColour(0xFFFFFFFFu);
  notes->SetSelectedTextStyle(style, 0);
  notes->SetSelectionColour(0xFF202050u, 0);
  // Rows tall enough for the face's descenders.
  notes->SetRowHeight(24, 0);
  notes->SetText(u"A note in two lines:\ra field of many lines", 0);
  notes->SetVisible(1, 0);
  notes->TakeFocus(0);
}

int RunWindow() {
  CApp app;
  auto* backdrop = new CBackdrop();
  if (app.CreateMainWindowSized(backdrop, -1, 320, 240, "gtk edit field probe", 1)) return 3;
  AddTable(backdrop);
  AddNotes(backdrop);
  backdrop->SetReady();
  backdrop->Present();
  return tintora_test::ShowMainWindowUntilClosed();
}

}  // namespace

int main() {
  return tintora_test::RunOnGtkBackend([] {
    InitFontLibrary();
    const int code = RunWindow();
    DoneFontLibrary();
    return code;
  });
}
