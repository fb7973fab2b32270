/*
 * Answers, from constant tables, which payload a chunk tag takes inside a given widget directive.
 * A lookup finds the directive's row in kKinds, then searches the chunks shared by all widgets and
 * after them the row's own. An unknown directive and an unknown tag both end in kNone, so callers
 * need one test for either.
 */
#include "resources/compiler/WidgetChunkKinds.h"

#include <span>
#include <utility>

namespace {

using enum tEWidgetChunkKind;
using ChunkKinds = std::span<const std::pair<std::string_view, tEWidgetChunkKind>>;

// Accepted under every directive in kKinds. These are searched before a kind's own chunks, so a
// tag added to both tables would take its payload kind from here.
constexpr std::pair<std::string_view, tEWidgetChunkKind> kWidgetChunks[] = {
    {"vsbl", kInt},   {"actv", kInt},   {"opac", kInt},   {"xcnt", kInt},   {"ycnt", kInt},
    {"xpos", kFloat}, {"ypos", kFloat}, {"xsiz", kFloat}, {"ysiz", kFloat},
};

// 'tex+' (a string id and its part) has no source form: a layout gives its
// texts whole.
constexpr std::pair<std::string_view, tEWidgetChunkKind> kLabelChunks[] = {
    {"text", kString}, {"txls", kString}, {"txlx", kInt},   {"txsz", kInt},
    {"txwr", kInt},    {"font", kString}, {"fsiz", kFloat}, {"fpsz", kFloat},
    {"fbld", kInt},    {"fita", kInt},    {"fudl", kInt},   {"fjst", kString},
};

// The self-drawn kinds read the composite colour beside their own chunks.
constexpr std::pair<std::string_view, tEWidgetChunkKind> kFrameChunks[] = {{"colr", kInt},
                                                                           {"frcl", kInt}};
constexpr std::pair<std::string_view, tEWidgetChunkKind> kShadowChunks[] = {
    {"colr", kInt}, {"swst", kInt}, {"swsb", kInt},
    {"swsl", kInt}, {"swsr", kInt}, {"swrd", kFloat}};
constexpr std::pair<std::string_view, tEWidgetChunkKind> kRoundedChunks[] = {
    {"colr", kInt}, {"rrad", kFloat}, {"rbwd", kFloat}, {"rtbh", kFloat}, {"rbcl", kInt},
    {"rctl", kInt}, {"rctr", kInt},   {"rcbl", kInt},   {"rcbr", kInt}};

// chunks is a view of one of the tables above, which works because those have static storage.
struct SWidgetKind {
  std::string_view directive;
  std::string_view name;
  ChunkKinds chunks;
};
// A new widget kind needs a row here and its chunk table; the three public functions all go
// through KindOf and pick it up from there.
constexpr SWidgetKind kKinds[] = {
    {"txwg", "a text label", kLabelChunks},
    {"fmwg", "a frame widget", kFrameChunks},
    {"shwg", "a shadow widget", kShadowChunks},
    {"rrwg", "a rounded rectangle", kRoundedChunks},
};

const SWidgetKind* KindOf(std::string_view directive) {
  for (const SWidgetKind& kind : kKinds)
    if (kind.directive == directive) return &kind;
  return nullptr;
}

tEWidgetChunkKind Find(ChunkKinds chunks, std::string_view tag) {
  for (const auto& [known, kind] : chunks)
    if (known == tag) return kind;
  return kNone;
}

}  // namespace

bool IsWidgetDirective(std::string_view directive) { return KindOf(directive) != nullptr; }

// For example, "fsiz" is kFloat under "txwg" but kNone under "fmwg", while "xpos" is kFloat under
// both.
tEWidgetChunkKind WidgetChunkKind(std::string_view directive, std::string_view tag) {
  const SWidgetKind* kind = KindOf(directive);
  if (!kind) return kNone;
  const tEWidgetChunkKind common = Find(kWidgetChunks, tag);
  return common != kNone ? common : Find(kind->chunks, tag);
}

// An unknown directive gets a general name, so a message can be built without checking first.
std::string_view WidgetKindName(std::string_view directive) {
  const SWidgetKind* kind = KindOf(directive);
  return kind ? kind->name : "a widget";
}
