#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

// One row of the airbrush's mist: the coverage amount each cell of the row
// takes from one spray step, and the amounts added into the row's transit
// cells. The plain forms are the reference; the AVX2 forms give the same
// values eight cells at a time and are called only where the processor has
// AVX2.

// What every row of a step shares.
struct SMistShape {
  // The mist table, indexed by squared distance (the nib's radius at the
  // last entry), and one more entry of 0 that the eight-cell forms give the
  // cells beyond the footprint.
  const float* table;
  // The same entries shaped by the hardness, and the entry of 0 after them:
  // an upright pen's cells take them as they are.
  const float* hardened;
  // Cells to table units: the table's radius over the half nib size.
  float scale;
  // The pen's column, counted from the row's first cell.
  float penColumn;
  float sine;
  float cosine;
  float altitude;
  // The table's radius.
  float radius;
  float hardness;
  // The spray amount, 0..65535.
  float amount;
  // The amounts of the hardened entries as MistWordsAvx2 gives them, in
  // kMistWordRoom words, or null.
  const uint16_t* words = nullptr;
};

// The entries of the hardened table, the one of 0 after them included.
constexpr int kMistWordCount = 40001;
// The words a table of them takes: one beyond the entries, never used, so
// that the last entry can be read together with the word after it.
constexpr int kMistWordRoom = kMistWordCount + 1;

// words[i] = the amount of an upright pen's cell at entry i of the hardened
// table, for every entry (words has kMistWordRoom): false where one takes
// the whole 65536, which a word cannot hold.
bool MistWordsAvx2(const float* hardened, float amount, uint16_t* words);

// A cell outside the footprint.
constexpr int32_t kOutsideMist = -1;

// The hardness's shaping of a mist value.
float HardenMist(float v, float hardness);

// v + (65535 - v) x a / 65536 for a in 0..65536; true when v changed.
inline bool AddSprayCoverage(uint16_t* cell, uint32_t a) {
  const uint32_t v = *cell;
  const uint32_t next = std::min<uint32_t>(65535u, v + (((65535u - v) * a) >> 16));
  if (next == v) return false;
  *cell = static_cast<uint16_t>(next);
  return true;
}

// amounts[x] for the cells x = first..end - 1 of the row whose distance from
// the pen, in table units, is rowOffset: kOutsideMist outside the footprint,
// else 0..65536.
void MistRowAmounts(const SMistShape& shape, float rowOffset, int first, int end,
                    int32_t* amounts);
void MistRowAmountsAvx2(const SMistShape& shape, float rowOffset, int first, int end,
                        int32_t* amounts);

// The columns of a row that can lie in the footprint, first..end - 1.
struct SMistChord {
  int first;
  int end;
};

// The chords of a step's rows: the footprint's squared distance as a
// quadratic in the column, its terms worked out once for every row.
class CMistChords {
 public:
  explicit CMistChords(const SMistShape& shape);
  // The chord of the row's cells 0..count - 1: every cell beyond it lies
  // outside the footprint. Worked out for a slightly larger footprint and a
  // cell wider on each side, so that the cells' own float steps decide
  // every cell at its edge.
  SMistChord Of(float rowOffset, int count) const;
  // The chords of rows from..to - 1 of a band whose pen lies penRow rows
  // below its top, as Of gives them for the rows' offsets
  // (penRow - y) x scale, four rows at a time. Compiled with AVX2: only
  // called where the processor has it.
  void OfRowsAvx2(float penRow, float scale, int from, int to, int count,
                  SMistChord* chords) const;
  // The largest row offset whose chord is not empty; infinite when the
  // shape is too odd to tell.
  double RowReach() const;

 private:
  // The chord is worked out for a slightly larger footprint and widened by
  // a cell on each side, so that the float steps of the cells themselves
  // decide every cell at its edge.
  static constexpr double kReach = 40100.0;
  static constexpr int kMargin = 1;

  double penColumn;
  double perScale;
  // The quadratic's terms: qa and 1 / 2qa, and qb and qc over the row
  // offset and its square.
  double qa;
  double halfPerQa;
  double qbPerRow;
  double qcPerRow2;
  bool odd;
};

// The amounts of the row's cells 0..count - 1 as MistRowAmounts gives them,
// worked out only over the chord returned; beyond it they are left as they
// were.
SMistChord MistRow(const SMistShape& shape, const CMistChords& chords, float rowOffset, int count,
                   int32_t* amounts);

// A cell of a tile and the bytes from it to the cell below it in the tile.
struct SMistCell {
  uint16_t* cell;
  ptrdiff_t rowBytes;
};

// Where the mist of a band of rows goes: the transit cells of the canvas.
class CMistCells {
 public:
  // The cell at canvas column x of row y, the rest of its tile's row
  // following it and the tile's other rows rowBytes apart; null where the
  // tile is missing and create is 0, or where it cannot be made. A tile
  // stays where it is while the band is sprayed.
  virtual SMistCell At(int x, int y, int create) = 0;

 protected:
  ~CMistCells() = default;
};

// The mist of rows from..to - 1 of a footprint width cells wide whose
// first cell lies at canvas column left, row top, with the pen penRow rows
// below its top, added into cells as MistRowAmounts and AddMistRow would
// add it, sixteen cells at a time over each row's chord. A tile is made
// only for a stretch of a row with something to add, from its first such
// cell. changedFirst[y - from] and changedLast[y - from] become the first
// and last canvas column of row y that changed, where any did.
void SprayMistRowsAvx2(const SMistShape& shape, const CMistChords& chords, float penRow, int left,
                       int top, int width, int from, int to, CMistCells& cells, int* changedFirst,
                       int* changedLast);

// Adds amounts[0..count - 1] into cells[0..count - 1] by the coverage rule;
// *first and *last widen to the offsets of the cells that changed.
void AddMistRow(uint16_t* cells, const int32_t* amounts, int count, int* first, int* last);
void AddMistRowAvx2(uint16_t* cells, const int32_t* amounts, int count, int* first, int* last);
