// The thumbnailer as file managers run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "shell/thumbreader/PNGReader.h"
#include "shell/thumbreader/ThumbFit.h"
#include "tests/shell/ThumbPaintings.h"

namespace {

namespace fs = std::filesystem;

// Hands one command line to the shell and gives the program's exit code, or -1 if the shell did
// not exit normally. The environment text goes unquoted in front of the program, so it can be
// variable assignments or a whole "cd ... &&"; the arguments must come already quoted.
int RunThumbnailer(const std::string& arguments, const std::string& environment = "") {
  const std::string command =
      environment + " '" TINTORA_THUMBNAILER "' " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // The result of std::system is a wait status, not the exit code: on Linux an exit code of 2
  // arrives as 512 and has to be unpacked.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Collects only what the command writes to its standard output; a caller that wants the error text
// too adds 2>&1. The exit status is dropped, and a pipe that cannot be opened gives an empty
// string.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  return text;
}

// The shell's "command -v" exits with 0 only if it can resolve the name, so nothing of the tool
// itself is run.
bool HasTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Binary mode and an explicit length keep the zero bytes of a painting. The stream is a temporary,
// closed at the end of the statement, so the file is complete before the thumbnailer is started on
// it.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A file that cannot be opened reads as an empty string, so a missing thumbnail shows up in the
// checks on the decoded size, not here.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a fresh folder and removes it with its contents afterwards. The tests count the
// entries of that folder to find leftovers, so nothing else may be put into it.
class ThumbnailerProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, which is why this is a writable array and not a pointer
    // to a literal.
    char folder[] = "/tmp/tintora-thumbnailer-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

}  // namespace

// Runs the program at three sizes and compares each pixel with a scaling done here from the stored
// picture. The two pictures differ in colour and size, so taking the wrong one fails at once.
TEST_F(ThumbnailerProgram, WritesTheStoredThumbnailFittedToEachSize) {
  // Left half red, right half blue, partly transparent at the bottom.
  const ThumbPicture thumbnail = MakePicture(256, 192, [](int x, int y) {
    return (y < 150 ? 0xFF000000u : 0x80000000u) | (x < 128 ? 0xFF0000u : 0x0000FFu);
  });
  const ThumbPicture preview = SolidPicture(1024, 768, 0xFF00FF00u);
  const fs::path painting = folder_ / "sea.ptg";
  // The large chunk in front has to be stepped over to reach the thumbnail. The preview must
  // directly follow the thumbnail, since one with another chunk between them is not used.
  WriteFile(painting, PaintingFile("Tintora 2")
                          .Chunk(kPaintingOtherChunk, std::string(100000, 'l'))
                          .Chunk(kPaintingThumbnail, EncodePng(thumbnail))
                          .Chunk(kPaintingLargePreview, EncodePng(preview))
                          .bytes);
  // Up to 256 the thumbnail is expected, above it the preview: 512 halves 1024 x 768 to 512 x 384.
  const struct {
    int size;
    const ThumbPicture* stored;
  } cases[] = {{128, &thumbnail}, {256, &thumbnail}, {512, &preview}};
  for (const auto& c : cases) {
    const fs::path out = folder_ / ("thumb-" + std::to_string(c.size) + ".png");
    ASSERT_EQ(RunThumbnailer("-s " + std::to_string(c.size) + " '" + painting.string() + "' '" +
                  out.string() + "'"),
              0)
        << c.size;
    const std::string png = ReadFile(out);
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    CPNGReader reader;
    reader.Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &pixels, &width,
                  &height);
    const ThumbSize fitted = FitIntoBox(c.stored->width, c.stored->height, c.size, c.size);
    ASSERT_EQ(width, fitted.width) << c.size;
    ASSERT_EQ(height, fitted.height) << c.size;
    // The stored picture scaled, written without its alpha.
    std::vector<uint32_t> expected(size_t(width) * height);
    reader.Scale(expected.data(), width, height, c.stored->pixels.data(), c.stored->width,
                 c.stored->height);
    // The forced alpha matters at 256, where the sizes are equal and Scale copies the words: a
    // stored 0x80FF0000 must come out as 0xFFFF0000.
    for (size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(pixels[i], expected[i] | 0xFF000000u) << c.size << " at " << i;
    std::free(pixels);
  }
  // The painting and the three thumbnails, no half-written file beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 4);
}

// Asked for an exact size, the thumbnailer writes a square of that size:
// the thumbnail fitted on white, the badge in its corner.
TEST_F(ThumbnailerProgram, WritesAnExactSquareWhenAskedForOne) {
  const fs::path painting = folder_ / "wide.ptg";
  WriteFile(painting, PaintingFile("Tintora 2")
                          .Chunk(kPaintingThumbnail, EncodePng(SolidPicture(300, 100, 0xFF2050A0u)))
                          .bytes);
  // 300 x 100 fitted into 96 is 96 x 32, so in the square the top row and row 90 lie outside the
  // picture while row 48 crosses it.
  const fs::path out = folder_ / "exact.png";
  ASSERT_EQ(RunThumbnailer("-x 96 '" + painting.string() + "' '" + out.string() + "'"), 0);
  const std::string png = ReadFile(out);
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  CPNGReader().Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &pixels, &width,
                      &height);
  ASSERT_EQ(width, 96);
  ASSERT_EQ(height, 96);
  EXPECT_EQ(pixels[0], 0xFFFFFFFFu) << "white above the picture";
  EXPECT_EQ(pixels[48 * 96 + 48], 0xFF2050A0u) << "the picture in the middle";
  // Column 84 of row 90 is below the picture and would be white without the badge.
  EXPECT_NE(pixels[90 * 96 + 84], 0xFFFFFFFFu) << "the badge";
  std::free(pixels);
  EXPECT_EQ(
      RunThumbnailer("-x 96 '" + (folder_ / "missing.ptg").string() + "' '" + out.string() + "'"),
      1);
}

// An output name as long as a name can be, in the folder and in the
// working folder: the half-written file beside it needs a name of its own.
TEST_F(ThumbnailerProgram, WritesAnOutputOfTheLongestName) {
  const fs::path painting = folder_ / "long.ptg";
  WriteFile(painting, PaintingFile("Tintora 2")
                          .Chunk(kPaintingThumbnail, EncodePng(SolidPicture(64, 48, 0xFF2050A0u)))
                          .bytes);
  // 251 letters and the 4 of ".png" make 255 bytes, the usual limit for one name on Linux file
  // systems. A temporary name made by adding to this one would be too long.
  const std::string name = std::string(251, 't') + ".png";
  for (const std::string& out : {(folder_ / name).string(), name}) {
    SCOPED_TRACE(out.substr(0, 20));
    // The second round must not pass on the file the first one left.
    fs::remove(folder_ / name);
    const std::string arguments = "-s 64 '" + painting.string() + "' '" + out + "'";
    // The bare name is resolved in the folder the shell changes to first, so TINTORA_THUMBNAILER
    // has to be an absolute path.
    ASSERT_EQ(RunThumbnailer(arguments, "cd '" + folder_.string() + "' &&"), 0);
    const std::string png = ReadFile(folder_ / name);
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    CPNGReader().Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &pixels, &width,
                        &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    std::free(pixels);
    // Two entries are the painting and its thumbnail; a third would be a leftover temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
  }
}

TEST_F(ThumbnailerProgram, AnswersOneWithoutAThumbnailAndTwoForAWrongCommandLine) {
  const fs::path text = folder_ / "notes.ptg";
  WriteFile(text, "just some notes");
  const fs::path out = folder_ / "out.png";
  EXPECT_EQ(RunThumbnailer("-s 128 '" + text.string() + "' '" + out.string() + "'"), 1);
  EXPECT_EQ(RunThumbnailer("-s 128 '" + (folder_ / "missing.ptg").string() + "' '" + out.string() + "'"), 1);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
  // Neither a nor b is there, so 2 instead of 1 shows that the command line is judged before any
  // file is opened. A size with letters behind it, such as 12x, is refused whole and not read as
  // 12.
  EXPECT_EQ(RunThumbnailer(""), 2);
  EXPECT_EQ(RunThumbnailer("-s 0 a b"), 2);
  EXPECT_EQ(RunThumbnailer("-s 12x a b"), 2);
}

// The thumbnail is at least 6 x 6 (the picture fitted, white around it):
// a smaller box is refused, not overflowed, while an exact square of any
// size is made.
TEST_F(ThumbnailerProgram, RefusesABoxSmallerThanTheSmallestThumbnail) {
  const fs::path painting = folder_ / "tiny.ptg";
  WriteFile(painting, PaintingFile("Tintora 2")
                          .Chunk(kPaintingThumbnail, EncodePng(SolidPicture(64, 48, 0xFF2050A0u)))
                          .bytes);
  // With -s, 5 and 6 are the two sides of the limit. With -x the same small sizes succeed.
  const struct {
    const char* option;
    int size;
    int status;
  } cases[] = {{"-s", 1, 2}, {"-s", 5, 2}, {"-s", 6, 0}, {"-s", 7, 0}, {"-x", 1, 0}, {"-x", 5, 0}};
  const fs::path out = folder_ / "out.png";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + std::to_string(c.size));
    // Removed before each run, so that a refused size cannot be mistaken for one that wrote a
    // file.
    fs::remove(out);
    ASSERT_EQ(RunThumbnailer(std::string(c.option) + " " + std::to_string(c.size) + " '" +
                             painting.string() + "' '" + out.string() + "'"),
              c.status);
    if (c.status) {
      EXPECT_FALSE(fs::exists(out));
      continue;
    }
    const std::string png = ReadFile(out);
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    CPNGReader().Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &pixels, &width,
                        &height);
    const ThumbSize fitted = FitIntoBox(64, 48, c.size, c.size);
    const bool exact = c.option[1] == 'x';
    // At 6 the 64 x 48 picture fits as 6 x 4, and the height is raised to 6 by the white around
    // it. An exact square has the asked size whatever the fit gives.
    EXPECT_EQ(width, exact ? c.size : std::max<int64_t>(fitted.width, 6));
    EXPECT_EQ(height, exact ? c.size : std::max<int64_t>(fitted.height, 6));
    std::free(pixels);
  }
  const std::string refusal = Output("'" TINTORA_THUMBNAILER "' -s 3 '" + painting.string() +
                                     "' '" + out.string() + "' 2>&1");
  EXPECT_NE(refusal.find("at least 6"), std::string::npos) << refusal;
}

TEST_F(ThumbnailerProgram, RegistersItselfSoPaintingsGetTheirType) {
  // Points the registration at the test's folder, so the user's own data directory is left alone.
  const std::string env = "XDG_DATA_HOME='" + folder_.string() + "'";
  ASSERT_EQ(RunThumbnailer("--register", env), 0);
  const std::string entry = ReadFile(folder_ / "thumbnailers/tintora.thumbnailer");
  // The entry must hold the resolved path of the program, with symbolic links followed.
  EXPECT_NE(entry.find("TryExec=" + fs::canonical(TINTORA_THUMBNAILER).string() + "\n"),
            std::string::npos);
  if (!HasTool("update-mime-database") || !HasTool("gio"))
    GTEST_SKIP() << "shared-mime-info or gio is not installed";
  const std::string painting = PaintingFile("Tintora 2").Chunk(kPaintingOtherChunk, "x").bytes;
  WriteFile(folder_ / "harbour.ptg", painting);
  // Without an extension, the type can only come from the painting's content.
  WriteFile(folder_ / "harbour", painting);
  for (const char* name : {"harbour.ptg", "harbour"}) {
    const std::string info = Output(env + " gio info -a standard::content-type '" +
                                    (folder_ / name).string() + "' 2>&1");
    EXPECT_NE(info.find("application/x-tintora-painting"), std::string::npos) << name << info;
  }
  // Reached only where the tools are installed, as the skip above leaves the test.
  EXPECT_EQ(RunThumbnailer("--unregister", env), 0);
  EXPECT_FALSE(fs::exists(folder_ / "thumbnailers/tintora.thumbnailer"));
}
