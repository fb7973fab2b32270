#pragma once
#include "framework/base/WideString.h"

class CPaintingHost;
class tCStream;
struct SPaintingContents;

// The layered PSD import. Files of grey or RGB, 8 or 16 bits per channel,
// 50 to 30000 pixels a side, at most 24 channels. Every layer record
// becomes a layer (a group entry for a section divider of type 1 to 3),
// bottom first; a file whose layer records cannot be read opens with its
// merged image in one layer. A record with a type-tool block whose text
// reads becomes a text layer showing the file's pixels until its text is
// edited; one whose text does not read opens as paint from its pixels.

// Checks the whole file at the stream's position and decodes it into
// contents, layers outside any stack, before anything reaches a document.
// 0; 17 for a file that is not a PSD or breaks the format's bounds (a side
// above 30000, more than 24 channels, a section that leaves the file, an
// unsigned image resource, a layer record or its channel data out of
// bounds, a merged image with fewer channels than it reads); 10 for a
// colour mode or depth the import does not take; 6 for a side below 50;
// 5 for a file that would make more cells than its bytes can stand for,
// or when memory runs out; 16 for data cut off or a damaged packed row.
int PsdParseLayeredPainting(tCStream* stream, SPaintingContents* contents);

// Parses the file and only then replaces the host's painting with it: a
// transparent paper, the file's resolution, its layers with paint depth
// raised from their alpha, the top layer current. A failure leaves the
// painting, its name and its undo history as they were.
int PsdReadLayeredPainting(tCStream* stream, CPaintingHost* host);

// Opens the PSD file at path onto the host's document, as the painting file
// reader opens painting files: the failure reported through the host with
// the path, or the load finished under the name and path.
int ReadLayeredPsdFile(CPaintingHost* host, const tCString& name, const tCString& path);
