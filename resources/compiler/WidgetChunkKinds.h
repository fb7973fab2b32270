#pragma once
#include <string_view>

// The chunks a widget's data block may carry, as its reader takes them:
// the widget's own (visibility, activity, opacity, geometry) and those of
// its kind. The compiler refuses any other tag, and a payload of another
// kind, so that a layout fails at build time rather than when the program
// loads it.
enum class tEWidgetChunkKind { kNone, kInt, kFloat, kString };

// The widget kinds a source writes, by their directive (the type tag):
// 'txwg' text labels, 'fmwg' frames, 'shwg' shadow boxes and 'rrwg'
// rounded rectangles. False for any other directive.
bool IsWidgetDirective(std::string_view directive);
// kNone for a tag the kind's reader does not take from a source.
tEWidgetChunkKind WidgetChunkKind(std::string_view directive, std::string_view tag);
// What a refusal calls the kind: "a text label", "a frame widget", ...
std::string_view WidgetKindName(std::string_view directive);
