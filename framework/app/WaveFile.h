#pragma once

class CMemBlock;
class CSound;
class tCFile;
class tCStream;

// RIFF/WAVE files of PCM samples, read into a sound. The data comes from
// outside (script annotations, resource files) and is taken as hostile:
// 17 for anything that does not hold together (a chunk size that is
// negative or reaches past the stream, a block alignment that does not fit
// the sample size, a chunk other than "fact" between "fmt " and "data"),
// 10 for an intact file whose samples cannot be played as PCM (a format
// other than PCM, plain or extensible; other than one or two channels;
// other than 8 or 16 bits; a rate the output does not take).

// The header from the stream's position up to the first sample byte: sets
// the sound's format (with no frames) and gives the data chunk's size; the
// stream is left at the first sample byte.
int ReadWaveHeader(tCStream* stream, CSound* sound, int* dataSize);

// WAVE data at the stream's position into the sound's buffer: 10 for data
// that is not RIFF; the header's codes; 24 when the sound gets no buffer, 5
// when the buffer cannot be written.
int ReadWave(tCStream* stream, CSound* sound);
int LoadWaveIntoBuffer(tCStream* stream, CSound* sound);
// ReadWave over the bytes of the block.
int ReadWaveFromMemory(CMemBlock* block, CSound* sound);

// Makes the sound stream from the file (not owned, kept open by the
// caller): the header is read, and playing reads the samples from there.
int OpenWaveStream(tCFile* file, CSound* sound);
