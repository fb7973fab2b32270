#include "document/project/ProjectInfo.h"

#include <utility>

namespace {

// The name a painting has until the user gives it one.
constexpr tChar kUnnamed[] = u"%%%";

}  // namespace

CProjectInfo::CProjectInfo() : name(kUnnamed) {}

CProjectInfo::CProjectInfo(SParams params)
    : width(params.width),
      height(params.height),
      name(std::move(params.name)),
      tracingPath(std::move(params.tracingPath)),
      canvasInfo(params.canvasInfo) {}

CProjectInfo::~CProjectInfo() = default;
