// Loads widgets from arbitrary bytes as a resource file: by the first
// record's id as a plain, composite, image or text widget (option bits 2
// and 3), or (option bit 1) by the name "w" through the widget factory,
// which takes the class from the record (edit fields among them); option
// bit 0 reads the file's directory first. A load answers, deletes what
// failed and never crashes, however the children of the blocks nest.
// Option bit 4 then draws what loaded, effects and all, into a small image.
// Option bit 5 reads the gradient record "w" over a black-to-white ramp and
// builds its table. Option bit 6 loads the first record into a table (which
// the factory does not make) instead. Blocks above 16 MB fail as when memory
// runs out, so that a huge size in a record tests that path rather than the
// fuzzer's memory limit.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/base/FileTypeList.h"
#include "framework/imaging/Gradient.h"
#include "framework/imaging/Image.h"
#include "framework/text/widgets/TableWidget.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetFactory.h"
#include "fuzz/FuzzAllocationCap.h"
#include "fuzz/FuzzRecordFile.h"

namespace {

CWidget* LoadById(int kind, int32_t id, tCStream* stream, tCResourceDirectory* directory) {
  switch (kind) {
    case 0: return CWidget::CreateFromResource(id, stream, directory);
    case 1: return CCoWidget::CreateFromResource(id, stream, directory);
    case 2: return CImWidget::CreateFromResource(id, stream, directory);
    default: return CTxWidget::CreateFromResource(id, stream, directory);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int codecs = BuildCodecTables();
  (void)codecs;
  tCFuzzAllocationCap cap;
  tCFuzzInput input(data, size);
  tCFuzzRecordFile file(input, data, size);
  std::unique_ptr<CWidget> widget;
  if (input.Option(6)) {
    auto table = std::make_unique<CTableWidget>();
    if (table->LoadFromResourceId(file.Id(), &input.Stream(), file.Directory()) == 0)
      widget = std::move(table);
  } else if (input.Option(1)) {
    widget.reset(CreateWidgetByName(u"w", &input.Stream()));
  } else {
    const int kind = (input.Option(2) ? 1 : 0) | (input.Option(3) ? 2 : 0);
    widget.reset(LoadById(kind, file.Id(), &input.Stream(), file.Directory()));
  }
  if (widget && input.Option(4)) {
    // Effects reach beyond the widget: the image shows the area around it.
    CImage target(64, 64);
    target.SetOrigin({16, 16});
    widget->Draw({-16, -16, 48, 48}, &target, 255);
  }
  if (input.Option(5)) {
    CGradient gradient(0xFF000000u, 0xFFFFFFFFu);
    if (gradient.LoadFromResourceName(u"w", &input.Stream(), file.Directory()) == 0) gradient.LookupRange(1, 3000);
  }
  return 0;
}
