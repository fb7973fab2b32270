#pragma once
#include <cstdint>

#include "framework/base/MemBlock.h"
#include "framework/imaging/BilinearPairPlan.h"
#include "framework/imaging/PixelARGB.h"

class CImNavBase;
namespace bilinear_row_kernels {
struct SourceRow;
}

// Bilinear filtering of a run of 32-bit pixels, a destination row at a time.
// The horizontal step of a source row is made once and kept while the
// destination rows that need it pass; each destination row is then the
// vertical step between two kept rows. Several pixels go through each step
// at once. For pixels whose four neighbours lie in the source, the results
// are bit for bit those of BilinearEachByte or, when transparency is kept,
// of BilinearPixel.
class CBilinearRowPairs {
 public:
  // The register widths the steps use: the best the processor has, or
  // SSE2 alone, which every x86-64 processor has.
  enum class EForm { kSse2, kAvx2, kAvx512 };
  static EForm BestForm();

  // A run of count pixels over the source's rows. With stream set, the
  // destination rows are written past the cache: for destinations far
  // larger than it, which would otherwise be read in before each write.
  // False when memory for the scratch rows cannot be had.
  bool Begin(const CImNavBase* source, int count, bool keepTransparency, bool stream,
             EForm form = BestForm());
  // Where the first of the rows to be blended starts (its run's first
  // pixel): the kept rows are moved within their page so that the loads of
  // the vertical step do not share the low 12 address bits of its pending
  // stores there, for which a load waits. Rows a whole number of pages
  // apart all lie that way. Before the first row.
  void PlaceKeptRowsFor(const PixelARGB* out);
  // Pixel i of the run reads source columns index and index + 1 (both inside
  // the source) with the weight (0..255) toward the second. Every pixel is
  // set before the first row.
  void SetColumn(int pixel, int index, uint32_t weight);
  // The run between source rows top and bottom (equal for a single row),
  // weight (0..255) toward bottom, into out. A kept row serves later calls as long
  // as rows are asked for in increasing order.
  void BlendRows(PixelARGB* out, int top, int bottom, uint32_t weight);
  // BlendRows into out at weight and into nextOut at nextWeight, in one
  // sweep of the kept rows: for destination rows that fall between the same
  // source rows, as enlarging gives.
  void BlendRowPair(PixelARGB* out, PixelARGB* nextOut, int top, int bottom, uint32_t weight,
                    uint32_t nextWeight);
  // After the last row, on the thread that blended the rows: later readers
  // (another thread among them) then see the streamed pixels. A fence per
  // row would wait for each row's stores to reach memory.
  void EndRows();

 private:
  struct KeptRow {
    int index = -1;
    PixelARGB* pixels = nullptr;
    // All ones where both pixels of the pair are transparent; read only
    // where the kept pixel is transparent, it is left unwritten elsewhere.
    uint32_t* bothClear = nullptr;
    // Whether a kept pixel is transparent: between two rows without one the
    // vertical step neither borrows nor finds four transparent neighbours,
    // and takes the plain step.
    bool anyClear = false;
  };

  // The kept rows and the spread weights from pageOffset bytes past their
  // first 64-byte line.
  void PlaceKeptRows(uintptr_t pageOffset);
  // The kept row of that index, made in the slot that does not hold
  // alsoNeeded when it is not kept yet.
  KeptRow& Kept(int index, int alsoNeeded);
  // Where the steps read source row index.
  bilinear_row_kernels::SourceRow ReadRow(int index);
  void HorizontalStep(KeptRow& kept);
  // What the rows' steps take from the columns set: whether all weights
  // are 128 and the plans of the AVX2 loads.
  void StudyColumns();
  // run(from, to, stream) over the pixels of out, the whole 64-byte lines
  // of out streamed when streaming.
  template <class Run>
  void OverRuns(PixelARGB* out, Run run);
  // Pixels from .. to of the vertical step, and of the one into nextOut at
  // nextWeight where nextOut is set.
  void VerticalRun(PixelARGB* out, PixelARGB* nextOut, const KeptRow& upper,
                   const KeptRow& lower, uint32_t weight, uint32_t nextWeight, int from, int to,
                   bool stream);

  const CImNavBase* m_source = nullptr;
  int m_count = 0;
  // m_count made up to whole registers of the widest form: the pixels past
  // the run repeat its last column.
  int m_madeCount = 0;
  bool m_keepTransparency = false;
  EForm m_form = EForm::kSse2;
  bool m_stream = false;
  // The source row of the last horizontal step.
  int m_lastMade = -2;
  // Found by StudyColumns at the first row after the columns were set.
  bool m_columnsStudied = false;
  bool m_halfway = false;
  CMemBlockT<int32_t> m_columns;
  CMemBlockT<uint8_t> m_weights;
  CMemBlockT<bilinear_row_kernels::PairPlan> m_plans;
  CMemBlockT<uint32_t> m_spreadWeights;
  // Where in m_spreadWeights they start (see Begin).
  uint32_t* m_spread = nullptr;
  // The pixels and both-clear words of both kept rows.
  CMemBlockT<uint32_t> m_keptRows;
  // Pixels from one kept row to the next.
  int m_keptStride = 0;
  KeptRow m_kept[2];
};
