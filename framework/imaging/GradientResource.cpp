// The 'grad' records of the resource file.
#include <memory>
#include <new>

#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/base/WideString.h"
#include "framework/imaging/Gradient.h"

namespace {
// A recorded point: uint32 colour and float position.
constexpr int64_t kRecordPointSize = 8;

// Whatever step failed, the report carries the one code kResultResourceReadFailed, while the
// caller gets its own result back unchanged.
int ReportRecordError(int result, const char16_t* detail) {
  ReportError(kResultResourceReadFailed, tCString(detail));
  return result;
}
}  // namespace

// Each point goes into the gradient as soon as it is read, so points added before a failure stay
// there.
int CGradient::ReadResourceRecord(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  int32_t count = 0;
  if (const int r = stream->ReadExactValue(&count))
    return ReportRecordError(r, u"Error reading number of gradient items.");
  // A count the record cannot hold would add points until the reads fail.
  const int64_t end = GetRecordEnd() > stream->GetPosition() ? GetRecordEnd() : stream->GetLength();
  // The 64-bit point size makes the product 64-bit, so a huge count cannot overflow. With 20 bytes
  // left, 2 points (16 bytes) pass and 3 (24 bytes) do not.
  if (count < 0 || count * kRecordPointSize > end - stream->GetPosition())
    return ReportRecordError(kResultReadWriteFailed, u"Error reading number of gradient items.");
  for (int i = 0; i < count; ++i) {
    uint32_t colour = 0;
    float position = 0.0f;
    if (const int r = stream->ReadExactValue(&colour))
      return ReportRecordError(r, u"Error reading gradient point colour.");
    if (const int r = stream->ReadExactValue(&position))
      return ReportRecordError(r, u"Error reading gradient position.");
    // While the last point sits at 1.0, each position below it finds a larger point, so -1 then
    // means that the insertion itself failed.
    if (AddPoint(colour, position) < 0)
      return ReportRecordError(kResultResourceReadFailed, u"Error adding gradient point.");
  }
  return kResultSuccess;
}

int CGradient::LoadFromResourceName(const tCString& name, tCStream* file, tCResourceDirectory* directory) {
  tCStream* source = nullptr;
  if (const int result = FindRecordByName(name, file, directory, &source)) return result;
  return ReadResourceRecord(source);
}

int CGradient::LoadFromResourceId(int id, tCStream* file, tCResourceDirectory* directory) {
  tCStream* source = nullptr;
  if (const int result = FindRecordById(id, file, directory, &source)) return result;
  return ReadResourceRecord(source);
}

CGradient* CGradient::CreateFromResourceName(const tCString& name, tCStream* file,
                                             tCResourceDirectory* directory) {
  // The two starting points are needed for more than their colours: AddPoint refuses to work on an
  // empty gradient.
  std::unique_ptr<CGradient> gradient(new (std::nothrow) CGradient(0xFF000000u, 0xFFFFFFFFu));
  if (!gradient || gradient->GetPointCount() != 2) return nullptr;
  // On failure the unique_ptr deletes the partly loaded gradient; on success release() makes the
  // caller its owner.
  if (gradient->LoadFromResourceName(name, file, directory)) return nullptr;
  return gradient.release();
}
