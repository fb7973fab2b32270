#pragma once

class CWidget;
class tCFRef;
class tCString;

// The cell of a library of picture files (paper grains, custom pickers):
// the picture scaled into the cell's picture child, keeping its shape and
// centred, and the file's name in the name child. 0; 16 when the file does
// not read as a picture (the cell then shows none); 5 when it cannot be
// scaled.
int FillPictureCell(CWidget* cell, const tCFRef& file, int pictureId, int nameId);
// Shows the built-in mark child with its text.
void ShowBuiltInMark(CWidget* cell, int markId);
