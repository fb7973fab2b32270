#pragma once
#include <cstdint>
#include <string_view>

// The numbers of an answer's header and of the chunked coding. Each is
// below 2^63; anything else in the text makes it malformed (false).

// Decimal digits, with blanks around them.
bool ParseDecimalCount(std::u16string_view text, uint64_t* value);
// The hexadecimal size that starts a chunk-size line; blanks and a chunk
// extension after ";" may follow it.
bool ParseChunkSize(std::string_view line, uint64_t* size);
