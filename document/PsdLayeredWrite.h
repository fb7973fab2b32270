#pragma once

class CPaintingHost;
class tCStream;

// The most layer records a file's 16-bit layer count holds.
inline constexpr int kPsdMostLayers = 32767;

// Writes the host's painting from the stream's position as a layered PSD
// file of 8-bit RGB: one record over the whole canvas for every layer of
// the stack, bottom first, with its colours and transparency (never its
// paint depth), blend mode, opacity, visibility and name; group entries
// become section dividers with transparent pixels. Below them, when the
// paper shows under a bottom layer of paint, a record named "Paper" in the
// paper colour at the paper's opacity. The merged image is the rendered
// composite, without alpha. A text layer also carries its text as a
// type-tool block: the block its file carried while the text and its box
// are as they came, else one made of its text. A text of more styles or
// lines than the block can count goes as pixels alone, counted in
// textsAsPixels (may be null).
// 0; 6 for a painting the format cannot hold (more than 32767 records, a
// side above 30000, a section past 4 GiB), refused before anything is
// written; 5 without a composite or when an image cannot be had; the
// stream's or the thumbnail's code.
int PsdWriteLayeredPainting(tCStream* stream, CPaintingHost* host, int* textsAsPixels = nullptr);
