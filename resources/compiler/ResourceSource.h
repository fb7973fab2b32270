#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/WideString.h"

// Where a record or a name it uses was given, for the messages.
struct tCSourcePlace {
  std::string file;  // the source's name; empty for a nameless one
  int line = 0;
};

// A record the data names by its type and name (a widget's child, the
// image of a widget or a list, a backdrop's gradient), which the file must
// hold; a cursor's type is kAnyWidgetRecord, a widget record of any kind.
inline constexpr int32_t kAnyWidgetRecord = -1;
struct tCSourceReference {
  int32_t type = 0;
  tCString name;
  tCSourcePlace place;
};

// One record of a resource file with its data as the program reads it.
struct tCSourceRecord {
  int32_t type = 0;
  int32_t id = 0;
  tCString name;
  std::string data;
  tCSourcePlace place;
  // For a widget: its children, in the order of its 'hier' chunk.
  std::vector<tCSourceReference> children;
  // For a widget: its 'ysiz' as given (0 when not), and whether 'yszr'
  // makes the height follow its parent, for the checks of fixed heights.
  float height = 0.0f;
  bool heightFollowsParent = false;
};

// What the sources of a resource file give, one directive a line:
//   version <number>                     the file's version record, exactly
//                                        once over all the sources
//   font <id> "<name>" <font file>       a 'font' record of the file's bytes
//   image <id> "<name>" <PNG file>       an 'imag' record of the encoded file
//   text <id> "<name>" "<text>"          a 'text' record
//   txlt <id> "<name>"                   a 'txlt' record whose entries follow
//   item "<text>" [<value>]              an entry (versions 1 and 2)
//   item <string id> <part>              an entry (version 3)
//   imlt <id> "<name>" [shared]          an 'imlt' (32-bit) or 'iml8' (8-bit)
//   iml8 <id> "<name>" [shared]          image list; its images follow on
//                                        item "<image name>" lines
//   grad <id> "<name>"                   a 'grad' gradient; its points follow:
//   point <ARGB> <position>
//   <type code> <id> "<name>"            a widget of a kind the widget factory
//                                        makes ('wdgt', 'cowg', 'imwg', 'txwg',
//                                        'fmwg', 'shwg', 'rrwg', 'mkwg', 'bkdp' ...);
//                                        its chunks follow:
//   int <tag> <number>, float <tag> <number>, string <tag> "<text>"
//   chunk <tag> <field>...               a chunk of several fields ('shad' ...)
//   child "<name>" <type code>           an entry of the widget's 'hier' list
// Each widget kind takes the chunks its reader takes, with their fields;
// file names are relative to the source's folder. Quoted texts are UTF-8; a
// backslash keeps the next character as it is.
struct tCResourceSource {
  int version = 0;
  std::vector<tCSourceRecord> records;
  // Names the records use, checked once every source is read.
  std::vector<tCSourceReference> references;
};

// Reads a file a source names into bytes; false when it cannot.
using tCSourceFileReader = std::function<bool(const std::string& path, std::string& bytes)>;

struct tCSourceFile {
  std::string name;  // for messages and to find the files it names
  std::string text;
};

// 0, or 20 for a line that cannot be read, an unknown directive, a missing
// or repeated version, a record given twice (type with id or name; the ids
// of widgets as ResourceChecks.h says), a file
// that cannot be read, or a chunk its widget's kind does not read as given;
// the error names the source and the line.
int ParseResourceSources(const std::vector<tCSourceFile>& sources, tCResourceSource& parsed,
                         std::string& error, const tCSourceFileReader& readFile = {});
// One source without a name.
int ParseResourceSource(std::string_view source, tCResourceSource& parsed, std::string& error,
                        const tCSourceFileReader& readFile = {});

// "<file>: line <number>: <message>", or without the file for a nameless
// source.
std::string PlaceError(const tCSourcePlace& place, std::string_view message);
