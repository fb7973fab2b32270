/*
 * Maps a content kind to what a file dialog needs: which types to offer, the program's own type if
 * there is one, and the texts of a proposed save name. The type constants come first and the rows
 * of kFileKinds point at them, so several kinds can share one type. FindFileKind hands out
 * pointers into that table, and the file chooser turns the string ids into text when it builds its
 * type list and default name. The table is constant data, so a returned row stays valid for the
 * whole run and is not the caller's to free.
 */
#include "content/library/FileKinds.h"

#include <iterator>

#include "framework/base/ChunkHeader.h"

namespace {

constexpr uint32_t TypeCode(char a, char b, char c, char d) {
  return static_cast<uint32_t>(ChunkTag(a, b, c, d));
}

// Ids follow the framework's own file types.
constexpr SProgramFileType kPainting{27, static_cast<int>(3000000522u), 210,
                                     TypeCode('D', 'W', 'P', 'J')};
// GetFileTypeList uses the id both for the list entry and as the chosen type, so each type needs
// an id that no other type has.
constexpr SProgramFileType kSwatches{28, static_cast<int>(3000000523u), 211,
                                     TypeCode('D', 'W', 'S', 'W')};
constexpr SProgramFileType kSticker{29, static_cast<int>(3000000524u), 212,
                                    TypeCode('D', 'W', 'S', 'K')};
constexpr SProgramFileType kCanvasPreset{30, static_cast<int>(3000000525u), 213,
                                         TypeCode('D', 'W', 'C', 'P')};
// Kinds 0xFF00410A and 0xFF00410B share this type, and their rows differ only in the kind.
constexpr SProgramFileType kSizePreset{31, static_cast<int>(3000000526u), 214,
                                       TypeCode('D', 'W', 'S', 'P')};
constexpr SProgramFileType kShortcuts{32, static_cast<int>(3000000527u), 218,
                                      TypeCode('D', 'W', 'S', 'C')};
// A code of its own: sharing the shortcut files' would let a save dialog
// take one kind of file for the other.
constexpr SProgramFileType kToolPreset{33, static_cast<int>(3000000529u), 283,
                                       TypeCode('D', 'W', 'T', 'P')};
constexpr SProgramFileType kBrushes{34, static_cast<int>(3000000557u), 287,
                                    TypeCode('8', 'B', 'B', 'R')};
constexpr SProgramFileType kPackage{35, static_cast<int>(3000000558u), 289,
                                    TypeCode('T', 'N', '3', 'P')};
constexpr SProgramFileType kText{36, static_cast<int>(3000000559u), 290,
                                 TypeCode('T', 'E', 'X', 'T')};
constexpr SProgramFileType kPackageProject{37, static_cast<int>(3000000560u), 291,
                                           TypeCode('T', 'N', 'P', 'T')};
constexpr SProgramFileType kScript{38, static_cast<int>(3000000604u), 292,
                                   TypeCode('T', 'N', '3', 'S')};

// Ids of this size do not fit a 32-bit int, so the cast wraps them to negative values: 3000000530
// becomes -1294966766. They are still nonzero, which keeps them apart from the 0 that means no
// name.
constexpr int kUntitled = static_cast<int>(3000000530u);

using enum FileKindOffer;

// A row with kOwnType or kOwnTypeOnly must point at a type, because GetFileTypeList reads
// row->type for these without a null test. A base name with extension 0 proposes the bare name, as
// for 0xFF004115; a base name of 0 proposes nothing.
constexpr SFileKindRow kFileKinds[] = {
    {0xFF004101u, kOwnType, &kPainting, kUntitled, 210},
    {0xFF004102u, kImages, nullptr, 0, 0},
    {0xFF004103u, kOwnType, &kCanvasPreset, static_cast<int>(3000000532u), 213},
    {0xFF004104u, kImages, nullptr, static_cast<int>(3000000536u), 215},
    {0xFF004105u, kOwnType, &kSticker, static_cast<int>(3000000495u), 212},
    {0xFF004106u, kOwnType, &kSwatches, static_cast<int>(3000000533u), 211},
    {0xFF004107u, kImages, nullptr, static_cast<int>(3000000531u), 216},
    {0xFF004108u, kImages, nullptr, static_cast<int>(3000000534u), 217},
    {0xFF004109u, kImages, nullptr, static_cast<int>(3000000534u), 217},
    {0xFF00410Au, kOwnType, &kSizePreset, static_cast<int>(3000000535u), 214},
    {0xFF00410Bu, kOwnType, &kSizePreset, static_cast<int>(3000000535u), 214},
    {0xFF00410Cu, kImages, nullptr, kUntitled, 0},
    {0xFF00410Du, kOwnType, &kShortcuts, static_cast<int>(3000000538u), 218},
    {0xFF00410Eu, kImages, nullptr, 0, 0},
    {0xFF00410Fu, kOwnType, &kToolPreset, 0, 0},
    {0xFF004110u, kAnyFile, nullptr, 0, 0},
    {0xFF004111u, kAnyFile, nullptr, 0, 0},
    {0xFF004112u, kImages, nullptr, 0, 0},
    {0xFF004113u, kOwnType, &kBrushes, 0, 0},
    {0xFF004114u, kAnyFile, nullptr, 0, 0},
    {0xFF004115u, kOwnTypeOnly, &kPackage, kUntitled, 0},
    {0xFF004116u, kOwnTypeOnly, &kText, 0, 0},
    {0xFF004117u, kImages, nullptr, 0, 0},
    {0xFF004118u, kOwnTypeOnly, &kPackageProject, 0, 0},
    {0xFF004119u, kOwnTypeOnly, &kScript, kUntitled, 0},
};

}  // namespace

// Rows are matched by their kind value and not by position, so their order carries no meaning.
// GetFileTypeList treats a null answer as kAnyFile.
const SFileKindRow* FindFileKind(uint32_t kind) {
  for (const SFileKindRow& row : kFileKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}
