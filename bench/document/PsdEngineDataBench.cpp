// Reading a megabyte of PSD engine data beside the least a line-by-line
// reader must do with it: finding every line end with memchr.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/BesideFloor.h"
#include "document/PsdEngineData.h"
#include "framework/base/MemFile.h"

namespace {

// A text of many style runs and paragraphs, laid out one key per line as
// layered files hold it, of about a megabyte.
std::string MegabyteOfEngineData() {
  constexpr int kRuns = 1850;
  std::string text = "(\xFE\xFF";
  // The length is given because the literal holds zero bytes: built from the pointer alone, the
  // string would end before its first character. Each piece is five 16-bit units, the word and a
  // carriage return.
  for (int i = 0; i < kRuns; ++i) text += std::string("\0w\0o\0r\0d\0\r", 10);
  text += ")";
  std::string d = "<<\n\t/EngineDict\n\t<<\n\t\t/Editor\n\t\t<<\n\t\t\t/Text " + text + "\n\t\t>>\n";
  d += "\t\t/ParagraphRun\n\t\t<<\n\t\t\t/RunArray [\n";
  for (int i = 0; i < kRuns; ++i)
    d += "\t\t\t<<\n\t\t\t\t/ParagraphSheet\n\t\t\t\t<<\n\t\t\t\t\t/DefaultStyleSheet 0\n"
         "\t\t\t\t\t/Properties\n\t\t\t\t\t<<\n\t\t\t\t\t\t/Justification " + std::to_string(i % 3) +
         "\n\t\t\t\t\t\t/FirstLineIndent 0.0\n\t\t\t\t\t\t/Leading 1.2\n\t\t\t\t\t>>\n\t\t\t\t>>\n"
         "\t\t\t\t/Adjustments\n\t\t\t\t<<\n\t\t\t\t\t/Axis [ 1.0 0.0 1.0 ]\n\t\t\t\t\t/XY [ 0.0 0.0 ]\n"
         "\t\t\t\t>>\n\t\t\t>>\n";
  d += "\t\t\t]\n\t\t\t/RunLengthArray [";
  // One length for each paragraph, 5 units each, so that the 1850 runs cover the 9250 units of the
  // words exactly.
  for (int i = 0; i < kRuns; ++i) d += " 5";
  d += " ]\n\t\t>>\n\t\t/StyleRun\n\t\t<<\n\t\t\t/RunArray [\n";
  // Font, size and bold change from run to run, so no two neighbours share a style: run 7 has font
  // 1, size 10.5 and bold true. The combinations repeat after 14 runs.
  for (int i = 0; i < kRuns; ++i)
    d += "\t\t\t<<\n\t\t\t\t/StyleSheet\n\t\t\t\t<<\n\t\t\t\t\t/StyleSheetData\n\t\t\t\t\t<<\n"
         "\t\t\t\t\t\t/Font " + std::to_string(i % 2) + "\n\t\t\t\t\t\t/FontSize " +
         std::to_string(10 + i % 7) + ".5\n\t\t\t\t\t\t/FauxBold " + (i % 2 ? "true" : "false") +
         "\n\t\t\t\t\t\t/AutoKerning true\n\t\t\t\t\t\t/Kerning 0\n\t\t\t\t\t\t/Tracking 10\n"
         "\t\t\t\t\t\t/FillColor\n\t\t\t\t\t\t<<\n\t\t\t\t\t\t\t/Type 1\n"
         "\t\t\t\t\t\t\t/Values [ 1.0 0.2 0.4 0.6 ]\n\t\t\t\t\t\t>>\n\t\t\t\t\t>>\n\t\t\t\t>>\n\t\t\t>>\n";
  d += "\t\t\t]\n\t\t\t/RunLengthArray [";
  for (int i = 0; i < kRuns; ++i) d += " 5";
  d += " ]\n\t\t>>\n\t>>\n\t/ResourceDict\n\t<<\n\t\t/FontSet [\n";
  // Both names are ten bytes long, as the fixed length below needs; their leading zero byte rules
  // out measuring them as C strings.
  for (const char* name : {"\0S\0e\0r\0i\0f", "\0S\0a\0n\0s\0!"})
    d += std::string("\t\t\t<<\n\t\t\t\t/Name (\xFE\xFF") + std::string(name, 10) +
         ")\n\t\t\t\t/Script 0\n\t\t\t>>\n";
  d += "\t\t]\n\t>>\n>>\n";
  return d;
}

void BM_PsdEngineDataBesideLineScan(benchmark::State& state) {
  const std::string data = MegabyteOfEngineData();
  tCMemFile stream;
  stream.Write(data.data(), static_cast<int>(data.size()));
  CRichText text;
  int64_t lines = 0;
  // Parsing moves the stream's position, so the stream is rewound before each parse; the line scan
  // goes over data directly and needs no rewind.
  TimeBesideFloor(
      state, Timing::kThread, "line_scan_over_parse", [&] { stream.SeekToStart(); },
      [&] {
        PsdEngineDataParser parser;
        benchmark::DoNotOptimize(parser.Parse(&stream, &text, static_cast<int64_t>(data.size())));
      },
      [&] {
        // Set back each time, so that the counter reports the lines of one scan and not a sum over
        // the rounds.
        lines = 0;
        const char* at = data.data();
        const char* end = at + data.size();
        // The text ends with a line end, so after the last match at equals end, memchr searches 0
        // bytes and returns null, which ends the loop.
        while (const void* found = std::memchr(at, '\n', static_cast<size_t>(end - at))) {
          ++lines;
          at = static_cast<const char*>(found) + 1;
        }
        benchmark::DoNotOptimize(lines);
      });
  state.counters["bytes"] = static_cast<double>(data.size());
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["styles"] = text.styles.GetCount();
  state.counters["paragraphs"] = text.runs.GetCount();
}
BENCHMARK(BM_PsdEngineDataBesideLineScan)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
