// JPEG 2000 through OpenJPEG: the JP2 file format and bare codestreams are
// read, JP2 is written. One component is grey, two grey with alpha, three
// RGB, four RGBA; components must cover every pixel (no subsampling).
#include <openjpeg.h>

#include <cstring>
#include <memory>

#include "platform/codecs/CodecEntries.h"
#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/Jpeg2000Layout.h"

namespace platform {

namespace {

constexpr uint8_t kJp2Signature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n'};
constexpr uint8_t kCodestreamStart[4] = {0xFF, 0x4F, 0xFF, 0x51};
constexpr OPJ_SIZE_T kChunkBytes = 1 << 16;
// OpenJPEG keeps each decoded sample as a 32-bit int.
constexpr int kLibraryBytesPerSample = 4;
// Empty code blocks cost next to nothing: a blank 4096 x 4096 picture of
// ours takes under 400 bytes, for about 340 MB of the library's samples and
// our pixels, some 900 000 bytes per byte. A picture needing more than this
// many bytes of memory per byte of data is more than the data can carry.
constexpr int64_t kMaxMemoryPerDataByte = int64_t{1} << 20;
// Given as the ratio limit to CheckDecodedSize and AllocateDecoded; by then DecodeJpeg2000 has
// already compared memory with data through kMaxMemoryPerDataByte.
constexpr int64_t kAnyRatio = kMaxDecodedBytes;

// The library counts offsets from the start of the image, while the stream may hold other data
// before it. With base 100, the library's offset 20 is stream position 120.
struct StreamState {
  IStream* stream;
  uint64_t base;
};

// Read takes a 32-bit count, so one call asks for at most 0x40000000 bytes; a short result is
// allowed, and the library asks again for the rest. The end of the data has to be reported as -1,
// not 0.
OPJ_SIZE_T ReadProc(void* buffer, OPJ_SIZE_T count, void* data) {
  auto* state = static_cast<StreamState*>(data);
  uint32_t got = 0;
  const uint32_t ask = count > 0x40000000 ? 0x40000000 : static_cast<uint32_t>(count);
  if (state->stream->Read(buffer, ask, &got) != kStreamOk || got == 0)
    return static_cast<OPJ_SIZE_T>(-1);
  return got;
}

OPJ_SIZE_T WriteProc(void* buffer, OPJ_SIZE_T count, void* data) {
  auto* state = static_cast<StreamState*>(data);
  return WriteFully(state->stream, buffer, count) ? count : static_cast<OPJ_SIZE_T>(-1);
}

OPJ_BOOL SeekProc(OPJ_OFF_T offset, void* data) {
  auto* state = static_cast<StreamState*>(data);
  return offset >= 0 && SeekTo(state->stream, state->base + static_cast<uint64_t>(offset));
}

// Moves relative to the current position and returns the distance moved, or -1. A negative count
// may not lead to before base, which would leave the image's own data.
OPJ_OFF_T SkipProc(OPJ_OFF_T count, void* data) {
  auto* state = static_cast<StreamState*>(data);
  const int64_t position = StreamPosition(state->stream);
  if (position < 0 || position + count < static_cast<int64_t>(state->base) ||
      state->stream->Seek(count, kStreamSeekCurrent, nullptr) != kStreamOk)
    return -1;
  return count;
}

// Takes the library's messages and drops them; failures reach the callers through return values.
void Quiet(const char*, void*) {}

struct StreamDestroyer {
  void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct CodecDestroyer {
  void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct ImageDestroyer {
  void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// The library's stream keeps the bare pointer to state, and the null free function leaves
// ownership with the caller, so state must outlive the returned stream. For input, the library
// needs the length to know how many bytes remain.
std::unique_ptr<opj_stream_t, StreamDestroyer> MakeStream(StreamState* state, bool input,
                                                          uint64_t length) {
  opj_stream_t* stream = opj_stream_create(kChunkBytes, input ? OPJ_TRUE : OPJ_FALSE);
  if (!stream) return nullptr;
  opj_stream_set_user_data(stream, state, nullptr);
  if (input) {
    opj_stream_set_user_data_length(stream, length);
    opj_stream_set_read_function(stream, ReadProc);
  } else {
    opj_stream_set_write_function(stream, WriteProc);
  }
  opj_stream_set_skip_function(stream, SkipProc);
  opj_stream_set_seek_function(stream, SeekProc);
  return std::unique_ptr<opj_stream_t, StreamDestroyer>(stream);
}

void SilenceCodec(opj_codec_t* codec) {
  opj_set_error_handler(codec, Quiet, nullptr);
  opj_set_warning_handler(codec, Quiet, nullptr);
  opj_set_info_handler(codec, Quiet, nullptr);
}

// A sample scaled to the bits wanted.
int Scale(int value, const opj_image_comp_t& component, int bits) {
  const int precision = static_cast<int>(component.prec);
  // Signed samples are centred on zero; adding half the range makes them unsigned. At 8 bits, -128
  // becomes 0 and 127 becomes 255.
  if (component.sgnd) value += 1 << (precision - 1);
  if (value < 0) value = 0;
  const int max = (1 << precision) - 1;
  if (value > max) value = max;
  if (precision == bits) return value;
  // Adding max / 2 before dividing rounds to the nearest value: 10 in 5 bits becomes (10 * 255 +
  // 15) / 31 = 82 in 8 bits.
  return static_cast<int>((int64_t{value} * ((1 << bits) - 1) + max / 2) / max);
}

// Writes native 16-bit grey, or four bytes in the order blue, green, red, alpha. Grey is repeated
// in the three colour bytes, and a picture without alpha becomes opaque.
int CopyOut(const opj_image_t& decoded, DecodedImage* image) {
  const int count = static_cast<int>(decoded.numcomps);
  for (int i = 0; i < count; ++i)
    if (!decoded.comps[i].data) return kCodecDamaged;
  for (int y = 0; y < image->height; ++y) {
    uint8_t* target = image->Row(y);
    for (int x = 0; x < image->width; ++x) {
      const size_t i = static_cast<size_t>(y) * image->width + x;
      if (image->format == PixelFormat::kGrey16) {
        const auto value = static_cast<uint16_t>(Scale(decoded.comps[0].data[i], decoded.comps[0], 16));
        std::memcpy(target + 2 * x, &value, 2);
        continue;
      }
      auto sample = [&](int c) { return static_cast<uint8_t>(Scale(decoded.comps[c].data[i], decoded.comps[c], 8)); };
      uint8_t* p = target + 4 * x;
      const bool colour = count >= 3;
      p[2] = sample(0);
      p[1] = colour ? sample(1) : p[2];
      p[0] = colour ? sample(2) : p[2];
      p[3] = count == 2 ? sample(1) : count == 4 ? sample(3) : 255;
    }
  }
  return kCodecOk;
}

}  // namespace

bool SniffJpeg2000(const uint8_t* head, size_t size) {
  return (size >= sizeof kJp2Signature && std::memcmp(head, kJp2Signature, sizeof kJp2Signature) == 0) ||
         (size >= sizeof kCodestreamStart &&
          std::memcmp(head, kCodestreamStart, sizeof kCodestreamStart) == 0);
}

// Goes from cheap checks to costly steps: the layout and the memory it implies, then the library's
// own header, then the pixel allocation, and only then the decoding. ReadJpeg2000Layout puts the
// stream back, so the library starts at the first byte of the image.
int DecodeJpeg2000(IStream* stream, uint64_t dataBytes, DecodedImage* image) {
  // The headers are checked against the bytes present before the library
  // allocates anything from them.
  Jpeg2000Layout layout;
  if (const int result = ReadJpeg2000Layout(stream, dataBytes, &layout)) return result;
  // Four bytes for each library sample plus four for our pixel, so four components take 20 bytes.
  // A 4096 x 4096 picture of them needs 335 544 320 bytes, which divided by 2^20 is 320, so data
  // of 320 bytes or fewer is refused.
  const int64_t memoryPerPixel = kLibraryBytesPerSample * layout.components + 4;
  if (static_cast<uint64_t>(layout.width * layout.height * memoryPerPixel / kMaxMemoryPerDataByte) >=
      dataBytes)
    return kCodecDamaged;
  const int64_t start = StreamPosition(stream);
  uint8_t head[sizeof kJp2Signature] = {};
  // The first four bytes tell a bare codestream from a JP2 file, which need different OpenJPEG
  // decoders. The library has to see these bytes again, hence the seek back.
  if (start < 0 || !ReadFully(stream, head, 4) || !SeekTo(stream, static_cast<uint64_t>(start)))
    return kCodecDamaged;
  const bool codestream = std::memcmp(head, kCodestreamStart, 4) == 0;
  // Declared before input, so that it is destroyed after the stream that points to it.
  StreamState state{stream, static_cast<uint64_t>(start)};
  auto input = MakeStream(&state, true, dataBytes);
  std::unique_ptr<opj_codec_t, CodecDestroyer> codec(
      opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
  if (!input || !codec) return kCodecOutOfMemory;
  SilenceCodec(codec.get());
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  // Cut-short data is an error, not a partly blank picture.
  if (!opj_setup_decoder(codec.get(), &parameters) || !opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE))
    return kCodecDamaged;
  opj_image_t* header = nullptr;
  const OPJ_BOOL read = opj_read_header(input.get(), codec.get(), &header);
  // Ownership is taken before the result is tested, so an image set by a failed read is freed too.
  std::unique_ptr<opj_image_t, ImageDestroyer> decoded(header);
  if (!read || !decoded) return kCodecDamaged;
  const int64_t width = int64_t{decoded->x1} - decoded->x0;
  const int64_t height = int64_t{decoded->y1} - decoded->y0;
  const int count = static_cast<int>(decoded->numcomps);
  if (count < 1 || count > 4) return kCodecUnsupported;
  for (int i = 0; i < count; ++i) {
    const opj_image_comp_t& c = decoded->comps[i];
    if (c.dx != 1 || c.dy != 1 || c.prec < 1 || c.prec > 16) return kCodecUnsupported;
  }
  // The library's own buffers are the larger ones: bound those first.
  if (const int result = CheckDecodedSize(width, height, kLibraryBytesPerSample * count, dataBytes,
                                          kAnyRatio))
    return result;
  // Only a single component deeper than 8 bits keeps 16; grey with alpha and colour are scaled to
  // 8 bits per channel.
  const bool grey16 = count == 1 && decoded->comps[0].prec > 8;
  if (const int result =
          AllocateDecoded(image, width, height, grey16 ? PixelFormat::kGrey16 : PixelFormat::kArgb32,
                          dataBytes, kAnyRatio))
    return result;
  if (!opj_decode(codec.get(), input.get(), decoded.get()) ||
      !opj_end_decompress(codec.get(), input.get()))
    return kCodecDamaged;
  // CopyOut indexes every component by the width and height from the header, so a component
  // decoded smaller than that would be read past its end.
  for (int i = 0; i < count; ++i)
    if (decoded->comps[i].w != static_cast<OPJ_UINT32>(width) ||
        decoded->comps[i].h != static_cast<OPJ_UINT32>(height))
      return kCodecDamaged;
  return CopyOut(*decoded, image);
}

int EncodeJpeg2000(IStream* stream, const PixelRows& rows, const EncodeOptions& options) {
  std::unique_ptr<uint8_t[]> storage;
  PixelRows source;
  if (const int result = RowsForEncoder(rows, options.colourDepth == 16, storage, &source))
    return result;
  const bool colour = source.format == PixelFormat::kArgb32;
  const int count = colour ? 4 : 1;
  const OPJ_UINT32 bits = source.format == PixelFormat::kGrey16 ? 16 : 8;
  opj_image_cmptparm_t components[4];
  std::memset(components, 0, sizeof components);
  for (int i = 0; i < count; ++i) {
    components[i].dx = components[i].dy = 1;
    components[i].w = static_cast<OPJ_UINT32>(source.width);
    components[i].h = static_cast<OPJ_UINT32>(source.height);
    components[i].prec = bits;
  }
  std::unique_ptr<opj_image_t, ImageDestroyer> image(
      opj_image_create(static_cast<OPJ_UINT32>(count), components,
                       colour ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY));
  if (!image) return kCodecOutOfMemory;
  // opj_image_create sets up the components but not the image's area, which the encoder takes from
  // these fields; x0 and y0 stay 0.
  image->x1 = static_cast<OPJ_UINT32>(source.width);
  image->y1 = static_cast<OPJ_UINT32>(source.height);
  // Marks the fourth component as opacity, so that it is not taken for a colour channel.
  if (colour) image->comps[3].alpha = 1;
  for (int y = 0; y < source.height; ++y) {
    const uint8_t* row = source.pixels + y * source.stride;
    for (int x = 0; x < source.width; ++x) {
      const size_t i = static_cast<size_t>(y) * source.width + x;
      if (colour) {
        image->comps[0].data[i] = row[4 * x + 2];
        image->comps[1].data[i] = row[4 * x + 1];
        image->comps[2].data[i] = row[4 * x];
        image->comps[3].data[i] = row[4 * x + 3];
      } else if (bits == 16) {
        uint16_t value;
        std::memcpy(&value, row + 2 * x, 2);
        image->comps[0].data[i] = value;
      } else {
        image->comps[0].data[i] = row[x];
      }
    }
  }
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  // There is a single quality layer, and cp_disto_alloc makes the encoder fit it to the rate in
  // tcp_rates[0], set below.
  parameters.tcp_numlayers = 1;
  parameters.cp_disto_alloc = 1;
  // Quality 100 (or none given) is lossless; below it the compression
  // ratio grows by one for every two points.
  if (options.quality >= 0 && options.quality < 100) {
    // Selects the lossy wavelet. Quality 80 gives 1 + 20 / 2 = 11, a compression of about 11 to 1;
    // quality 0 gives 51.
    parameters.irreversible = 1;
    parameters.tcp_rates[0] = 1.0f + static_cast<float>(100 - options.quality) / 2.0f;
  } else {
    // A rate of 0 sets no size limit, which together with the default reversible wavelet keeps the
    // samples exact.
    parameters.tcp_rates[0] = 0;
  }
  // The colour transform mixes the first three components, so it needs a colour picture; alpha
  // stays outside it.
  parameters.tcp_mct = colour ? 1 : 0;
  const int shortest = source.width < source.height ? source.width : source.height;
  // Each further resolution halves the picture, so there may be no more of them than the shorter
  // side can bear. Starting from the library's default of 6, a side of 10 is tested against 32, 16
  // and 8 and ends with 4 resolutions.
  while (parameters.numresolution > 1 && (1 << (parameters.numresolution - 1)) > shortest)
    --parameters.numresolution;
  const int64_t start = StreamPosition(stream);
  if (start < 0) return kCodecWriteFailed;
  StreamState state{stream, static_cast<uint64_t>(start)};
  auto output = MakeStream(&state, false, 0);
  std::unique_ptr<opj_codec_t, CodecDestroyer> codec(opj_create_compress(OPJ_CODEC_JP2));
  if (!output || !codec) return kCodecOutOfMemory;
  SilenceCodec(codec.get());
  if (!opj_setup_encoder(codec.get(), &parameters, image.get()) ||
      !opj_start_compress(codec.get(), image.get(), output.get()) ||
      !opj_encode(codec.get(), output.get()) || !opj_end_compress(codec.get(), output.get()))
    return kCodecWriteFailed;
  return kCodecOk;
}

}  // namespace platform
