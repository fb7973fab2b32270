#pragma once
#include <cstddef>
#include <string_view>

// Where `key` first occurs in `text` at or after `from`, or npos: what
// std::u16string_view::find answers. Event lines are searched for several
// keys each, and this looks for the key's first character eight at a time.
size_t FindScriptText(std::u16string_view text, std::u16string_view key, size_t from = 0);
