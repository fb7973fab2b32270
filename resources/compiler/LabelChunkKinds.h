#pragma once
#include <string_view>

// The chunks a text label's data block may carry, as its reader takes them:
// the widget's own (visibility, activity, opacity, geometry) and the label's.
// The compiler refuses any other tag, and a payload of another kind, so that
// a layout fails at build time rather than when the program loads it.
enum class tELabelChunkKind { kNone, kInt, kFloat, kString };

// kNone for a tag the reader does not take from a source.
tELabelChunkKind LabelChunkKind(std::string_view tag);
