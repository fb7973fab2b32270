#pragma once

class CPaintCellMap;
class CPaintCellNav;
struct SChannelRequest;

// A filter's plane buffer and the map's cells over the request's
// rectangle: toCells 0 fills the buffer from the cells, 1 writes the
// buffer's colour planes into them. A rectangle of the buffer's size is
// copied sample for sample; another size is scaled into the buffer
// (reading only). Parts outside the map are left alone. 0; 6 for a write
// at another scale, an empty rectangle, or a buffer whose data, format,
// pitch or plane range cannot be walked safely.
int ApplyFilterBuffer(CPaintCellMap& map, const SChannelRequest& request, int toCells);

// Scales the walker's rectangle's colours into the active rectangle of the
// request's buffer in the buffer's format: interpolating (smoothstep
// weights) while a step is below two cells or the request asks to sample,
// averaging boxes otherwise. Reads only. 0; 6 for an empty or outlying
// active rectangle or a buffer that cannot be walked safely.
int ExportToFilterBuffer(CPaintCellNav& cells, const SChannelRequest& request);
