#pragma once

class tCMemFile;

// The two header lines and the format word of a painting file, read from
// the start of data. 0 with the format (2, or 1 for the product lines of
// earlier versions) and the word; 16 when the header is cut short, 17 for
// a wrong signature or product line or a line longer than 64 bytes. The
// stream is left at the first chunk.
int ReadPaintingHeader(tCMemFile* data, int* format, unsigned* formatWord);
