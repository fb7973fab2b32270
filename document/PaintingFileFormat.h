#pragma once
#include <cstdint>

// The painting file: two 8-bit text lines (signature, product line), the
// format word, then a tagged-chunk stream of top-level records.
namespace painting_file {

inline constexpr char kSignature[] = "Brackwel Works Project file. ";
// The line that names format 2. Fixed: it is the file format's mark, never
// an interface text.
inline constexpr char kProductLine[] = "Tintora 2";
// Product lines of earlier versions, read as format 1.
inline constexpr char kLegacyProductLine[] = "Tintora";
inline constexpr char kOldestProductLine[] = "Dabwerks";
inline constexpr uint32_t kFormatWord = 0x00030000u;
// A header line longer than this is no header.
inline constexpr int kMaxHeaderLine = 64;

// Sides of a painting and the most layers a file may bring.
inline constexpr int kMinSide = 50;
inline constexpr int kMaxSide = 32000;
inline constexpr int kMaxLayers = 1000;
inline constexpr int kThumbnailSide = 200;

// A side the reader takes: a painting of any other cannot be opened again,
// so none is made or saved.
inline constexpr bool IsPaintingSide(int side) { return side >= kMinSide && side <= kMaxSide; }

// PaintingSections: which groups of records the writer emits.
inline constexpr uint32_t kSectionTools = 0x0001;
inline constexpr uint32_t kSectionStickers = 0x0002;
inline constexpr uint32_t kSectionColour = 0x0004;
inline constexpr uint32_t kSectionView = 0x0008;
inline constexpr uint32_t kSectionSurface = 0x0010;
inline constexpr uint32_t kSectionResolution = 0x0020;
inline constexpr uint32_t kSectionLayers = 0x0040;
inline constexpr uint32_t kSectionTracing = 0x0080;
inline constexpr uint32_t kSectionReferences = 0x0100;
inline constexpr uint32_t kSectionStencils = 0x0200;
inline constexpr uint32_t kSectionSwatches = 0x0800;
inline constexpr uint32_t kSectionLighting = 0x1000;
// The save command's mask: everything, previews included.
inline constexpr uint32_t kSaveMask = 0x00FFFFFF;

// Top-level tags.
inline constexpr uint32_t kDocument = 0xFF003002u;
inline constexpr uint32_t kPaintColour = 0xFF003003u;
inline constexpr uint32_t kCurrentTool = 0xFF003004u;
inline constexpr uint32_t kThumbnail = 0xFF003081u;
inline constexpr uint32_t kToolRecord = 0xFF003082u;
inline constexpr uint32_t kZoom = 0xFF003083u;
inline constexpr uint32_t kRotation = 0xFF003084u;
inline constexpr uint32_t kViewPosition = 0xFF003085u;
inline constexpr uint32_t kCurrentLayer = 0xFF00308Bu;
inline constexpr uint32_t kMetallic = 0xFF00308Eu;
inline constexpr uint32_t kResolution = 0xFF003101u;
inline constexpr uint32_t kSizeUnit = 0xFF003400u;
inline constexpr uint32_t kLighting = 0xFF003600u;
inline constexpr uint32_t kPreview = 0xFF003B00u;
inline constexpr uint32_t kSurface = 0xFF003E00u;
inline constexpr uint32_t kRealBlending = 0xFF004000u;
inline constexpr uint32_t kRecordingMark = 0xFF004285u;
// The script recording that travels with the painting, last in the file.
inline constexpr uint32_t kRecording = 0xFF004280u;
inline constexpr uint32_t kTracingShown = 0xFF00300Fu;
inline constexpr uint32_t kTracingAutomatic = 0xFF003010u;
inline constexpr uint32_t kTracingImage = 0xFF003011u;
inline constexpr uint32_t kTracingScaleMode = 0xFF003012u;
inline constexpr uint32_t kTracingOpacity = 0xFF003090u;
inline constexpr uint32_t kTracingScale = 0xFF003091u;
inline constexpr uint32_t kTracingFurther = 0xFF003092u;
inline constexpr uint32_t kTracingOffset = 0xFF003093u;
// One reference window: its picture and placement, read by its owner.
inline constexpr uint32_t kReferenceRecord = 0xFF003500u;
// The painting's local swatches, read by their owner.
inline constexpr uint32_t kLocalSwatches = 0xFF00308Fu;
inline constexpr uint32_t kStencilRecord = 0xFF003800u;
// The sticker sheets the painting uses, each embedded whole; read by the
// sticker library before the layers.
inline constexpr uint32_t kStickerSheets = 0xFF003B80u;

// Format 1 only.
inline constexpr uint32_t kLegacyToolSize = 0xFF003005u;
inline constexpr uint32_t kLegacyStrokeCount = 0xFF003006u;
inline constexpr uint32_t kLegacyPaperColour = 0xFF003007u;
inline constexpr uint32_t kLegacyLayerValueA = 0xFF003008u;
inline constexpr uint32_t kLegacySurfaceR3 = 0xFF003009u;
inline constexpr uint32_t kLegacySurfaceR4 = 0xFF00300Au;
inline constexpr uint32_t kLegacyColourImage = 0xFF00300Bu;
inline constexpr uint32_t kLegacyDepthImage = 0xFF00300Cu;
inline constexpr uint32_t kLegacyShineImage = 0xFF00300Du;

inline int Tag(uint32_t tag) { return static_cast<int>(tag); }

}  // namespace painting_file
