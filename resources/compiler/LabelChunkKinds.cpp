#include "resources/compiler/LabelChunkKinds.h"

#include <utility>

namespace {

using enum tELabelChunkKind;

// 'tex+' (a string id and its part) has no source form: a layout gives its
// texts whole.
constexpr std::pair<std::string_view, tELabelChunkKind> kChunks[] = {
    {"vsbl", kInt},    {"actv", kInt},    {"opac", kInt},    {"xcnt", kInt},
    {"ycnt", kInt},    {"xpos", kFloat},  {"ypos", kFloat},  {"xsiz", kFloat},
    {"ysiz", kFloat},  {"text", kString}, {"txls", kString}, {"txlx", kInt},
    {"txsz", kInt},    {"txwr", kInt},    {"font", kString}, {"fsiz", kFloat},
    {"fpsz", kFloat},  {"fbld", kInt},    {"fita", kInt},    {"fudl", kInt},
    {"fjst", kString},
};

}  // namespace

tELabelChunkKind LabelChunkKind(std::string_view tag) {
  for (const auto& [known, kind] : kChunks)
    if (known == tag) return kind;
  return kNone;
}
