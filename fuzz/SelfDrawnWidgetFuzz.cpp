// Loads a frame, a shadow box or a rounded rectangle (option bits 1 and 2)
// from arbitrary bytes as a resource file, by the name "w"; option bit 0
// reads the file's directory first. A loaded widget is drawn into a small
// image. A load answers and never crashes. Blocks above 16 MB fail as when
// memory runs out, so that a huge size in a chunk tests that path rather
// than the fuzzer's memory limit.
#include <cstddef>
#include <cstdint>

#include "framework/imaging/Image.h"
#include "framework/widgets/FrameWidget.h"
#include "framework/widgets/RoRectWidget.h"
#include "framework/widgets/ShadWidget.h"
#include "fuzz/FuzzAllocationCap.h"
#include "fuzz/FuzzRecordFile.h"

namespace {

template <class Widget>
void LoadAndDraw(tCFuzzInput& input, tCFuzzRecordFile& file) {
  Widget* widget = Widget::CreateFromResourceName(u"w", &input.Stream(), file.Directory());
  if (!widget) return;
  CImage target(64, 48);
  if (target.HasPixels()) widget->DrawContent({0, 0, 64, 48}, &target, 200);
  delete widget;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzAllocationCap cap;
  tCFuzzInput input(data, size);
  tCFuzzRecordFile file(input, data, size);
  switch ((input.Option(1) ? 1 : 0) | (input.Option(2) ? 2 : 0)) {
    case 0:
      LoadAndDraw<CFrameWidget>(input, file);
      break;
    case 1:
      LoadAndDraw<CShadWidget>(input, file);
      break;
    default:
      LoadAndDraw<CRoRectWidget>(input, file);
      break;
  }
  return 0;
}
