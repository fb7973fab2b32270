#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"

// A resource record of an image holds an encoded image file; reading one
// needs the codec import, which these loads do not have yet: they answer
// "not implemented" and leave the image as it is.
int CImage::LoadFromResourceName(const tCString&, tCStream*, tCResourceDirectory*) {
  return kResultNotImplemented;
}

int CImage::LoadFromResourceId(int, tCStream*, tCResourceDirectory*) {
  return kResultNotImplemented;
}

int CImage8::LoadFromResourceName(const tCString&, tCStream*, tCResourceDirectory*) {
  return kResultNotImplemented;
}

int CImage8::LoadFromResourceId(int, tCStream*, tCResourceDirectory*) {
  return kResultNotImplemented;
}

// 16- and 24-bit images are never stored as resources: the loads tell the
// user and report success without loading anything.
namespace {

int ReportNoResourceLoad(const char16_t* detail) {
  ReportError(kResultNotImplemented, tCString(detail));
  return kResultSuccess;
}

}  // namespace

int CImage16::LoadFromResourceName(const tCString&, tCStream*, tCResourceDirectory*) {
  return ReportNoResourceLoad(u"CImage16::GetFromRes");
}

int CImage16::LoadFromResourceId(int, tCStream*, tCResourceDirectory*) {
  return ReportNoResourceLoad(u"CImage16::GetFromRes");
}

int CImage24::LoadFromResourceName(const tCString&, tCStream*, tCResourceDirectory*) {
  return ReportNoResourceLoad(u"CImage24::GetFromRes");
}

int CImage24::LoadFromResourceId(int, tCStream*, tCResourceDirectory*) {
  return ReportNoResourceLoad(u"CImage24::GetFromRes");
}
