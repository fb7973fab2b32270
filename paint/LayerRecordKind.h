#pragma once

class tCStream;

// The kind of layer object that reads the layer record at the stream's
// position, told by the record's first tag: 0 paint, 2 group, 4 text,
// 5 sticker, -1 for any other tag or a failed read. With undoChunk the
// record stands inside an undo layer chunk, whose tag must be 31. The
// stream is left where it was.
int SniffLayerRecordKind(tCStream* stream, int undoChunk);
