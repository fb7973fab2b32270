/*
 * Builds packages for tests, either byte by byte from tagged chunks or through the package writer,
 * and installs them below a scratch home. SetUp loads folder names into a string table and makes
 * it the application's before a test body runs. MakePackage and WriteRaw put their file under
 * incoming/ and return its path, which Install reads and then installs; Tree then turns the
 * folders into a map a test can compare. The owner, manager and pane classes take the place of
 * whoever hears the messages, shows a question or answers it.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "framework/base/AppResources.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/StringFileWriter.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

// Bytes of a tagged-chunk stream made by hand, for packages no writer of
// ours would make.
namespace raw {

// Copies the value as it lies in memory, so the order of the bytes is the host's: on a
// little-endian machine 7 gives 07 00 00 00.
inline std::string Int32(int32_t value) {
  return std::string(reinterpret_cast<const char*>(&value), 4);
}
// The size stated is the payload's own unless given.
inline constexpr int64_t kOwnSize = INT64_MIN;
// The header takes 12 bytes, 4 for the tag and 8 for the size, so Chunk(1, "abc") is 15 bytes
// long. A size given by the caller is written unchecked, which allows a chunk that claims more or
// less than it holds; only INT64_MIN cannot be claimed.
inline std::string Chunk(int32_t tag, const std::string& payload, int64_t size = kOwnSize) {
  if (size == kOwnSize) size = static_cast<int64_t>(payload.size());
  return Int32(tag) + std::string(reinterpret_cast<const char*>(&size), 8) + payload;
}
// UTF-16LE units of the ASCII text, with CR LF.
inline std::string Line(const std::string& text) {
  std::string out;
  // The braces make a two-byte string, the character and a zero, which is correct UTF-16LE for
  // ASCII only: "A" gives 41 00, and the line ends in 0D 00 0A 00.
  for (const char c : text + "\r\n") out += std::string{c, '\0'};
  return out;
}
inline std::string Signature() { return Chunk(0, Line("TINTORA 3 RESOURCE PACKAGE FILE")); }
inline std::string Identifier(char fill = 1) { return Chunk(7, std::string(16, fill)); }
// The inner chunks are complete strings before the outer one measures them, so the outer size
// covers their headers too.
inline std::string Entry(const std::string& path, const std::string& bytes) {
  return Chunk(3, Chunk(0, Line(path)) + Chunk(1, bytes));
}
// The entries must be framed already, as joined results of Entry; they follow the three leading
// chunks with nothing around them.
inline std::string Group(int kind, const std::string& name, const std::string& entries,
                         int32_t value = -1) {
  return Chunk(6, Chunk(0, Int32(kind)) + Chunk(1, Line(name)) + Chunk(2, Int32(value)) + entries);
}

}  // namespace raw

// An owner of packages that keeps every message it hears.
class RecordingOwner : public tCCmdTarget {
 public:
  struct SHeard {
    uint32_t code;
    tCCmdTarget* sender;
    int64_t payload;
  };
  // Answers 0 to every message and passes none on. The sender stays a bare pointer, fit for
  // comparing but not for following once its object may be gone.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) override {
    heard.push_back({code, sender, payload});
    return 0;
  }
  std::vector<int64_t> PayloadsOf(uint32_t code) const {
    std::vector<int64_t> out;
    for (const SHeard& message : heard)
      if (message.code == code) out.push_back(message.payload);
    return out;
  }
  std::vector<SHeard> heard;
};

// The interface, keeping the questions it was asked to show.
class QuestionManager : public CTN3UIManager {
 public:
  int ExecuteParamCommand(uint32_t id, const CommandParameter& parameter,
                          tCCmdTarget* requester) override {
    // Just this one command is held back, so no dialog opens for it; the others run as in the real
    // manager. It returns 0 even when the parameter carries no setup record, and then no question
    // is added.
    if (id != 0xB2DFA164u) return CTN3UIManager::ExecuteParamCommand(id, parameter, requester);
    if (const auto* setup = parameter.GetRecord<CTN3YesNoDialogSetup>())
      questions.push_back({setup->captionId, setup->message, setup->requester});
    return 0;
  }
  struct SQuestion {
    int32_t captionId;
    tCString message;
    tCCmdTarget* requester;
  };
  std::vector<SQuestion> questions;
};

// The yes/no dialog as its requester sees it: a pane with a question id.
class AnsweringPane : public CTN3Pane {
 public:
  explicit AnsweringPane(int questionId) : m_questionId(questionId) {}
  int GetQuestionId() const override { return m_questionId; }

 private:
  int m_questionId;
};

// A scratch home with the folder names of the content kinds, and packages
// made by our writer from files written there.
class PackageTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    tCMemFile file;
    tCStringFileWriter writer(&file);
    const std::vector<std::pair<int, std::u16string>> names = {
        {200, u"Tintora 3"}, {220, u"Pickers"},  {221, u"Canvases"}, {223, u"Grains"},
        {225, u"Paintings"}, {226, u"Sizes"},    {227, u"Swatches"}, {231, u"Stencils"},
        {233, u"Stickers"},  {234, u"Presets"},  {288, u"Packages"}, {293, u"Scripts"},
        {109021, u"Stickers"}, {109020, u"Stencils"}};
    for (const auto& [id, text] : names) ASSERT_EQ(writer.WriteEntry(id, u"", text.c_str()), 0);
    // Writing leaves the position behind the last entry, while loading has to start at the first.
    ASSERT_EQ(file.SetPosition(0), 0);
    ASSERT_EQ(resources.GetStringTable().Load(&file, 1), 0);
    SetAppResources(&resources);
  }
  // The table is a member and dies with the fixture, so the global pointer must not outlast the
  // test.
  void TearDown() override { SetAppResources(nullptr); }

  static tCString Wide(const std::string& text) {
    tCString out;
    out.AssignNarrow(text.c_str());
    return out;
  }
  static std::string Narrow(const tCString& text) { return text.ToNarrow(); }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string App(const std::string& below = "") const {
    return scratch.Path("home/.local/share/Brackwel Works/Tintora 3/" + below);
  }
  std::string Stickers(const std::string& below = "") const { return App("Stickers/" + below); }
  std::string Records(const std::string& below = "") const { return App("Packages/" + below); }

  // A package of sticker groups, each {group name, {file name, content}}.
  using Files = std::vector<std::pair<std::string, std::string>>;
  // With keep given, the groups are added to the caller's package, which can be examined
  // afterwards; otherwise the package ends with this call.
  std::string MakePackage(const std::string& fileName,
                          const std::vector<std::pair<std::string, Files>>& groups,
                          CTN3PackageFile* keep = nullptr) {
    CTN3PackageFile local;
    CTN3PackageFile& package = keep ? *keep : local;
    package.SetName(Wide("Name of " + fileName));
    for (const auto& [groupName, files] : groups) {
      auto* group = new CTN3PackageFileGroup(1, Wide(groupName), -1);
      // The group name is part of the source path, so two groups may hold files of the same name
      // with different content.
      for (const auto& [name, content] : files)
        EXPECT_EQ(group->AddFile(Wide(scratch.WriteFile("made/" + groupName + "/" + name, content))), 0);
      package.AddGroup(group);
    }
    const std::string path = scratch.Path("incoming/" + fileName);
    std::filesystem::create_directories(scratch.Path("incoming"));
    // A failure is noted without leaving the function, since ASSERT needs one that returns void;
    // the path comes back even when the write failed.
    EXPECT_EQ(package.Write(tCFRef(Wide(path))), 0);
    return path;
  }
  std::string WriteRaw(const std::string& name, const std::string& bytes) {
    return scratch.WriteFile("incoming/" + name, bytes);
  }

  // Reads and installs the package file as the installer pane does.
  int Install(const std::string& path, CTN3PackageFile& package, int mode = 0,
              const tCArray<PackageExclusion>* exclusions = nullptr) {
    // A failed read returns its own code at once, so nothing is installed from a package read only
    // in part.
    if (const int read = package.Read(tCFRef(Wide(path)))) return read;
    return package.Install(exclusions, mode);
  }

  // Every file below the folder with its content, links as "-> target".
  static std::map<std::string, std::string> Tree(const std::string& folder) {
    std::map<std::string, std::string> out;
    // The iterator lists a link to a folder but does not enter it. Folders themselves get no
    // entry, so an empty one leaves no trace in the map.
    for (auto it = std::filesystem::recursive_directory_iterator(folder);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
      const std::string relative = it->path().lexically_relative(folder).string();
      // Links are tested first because is_regular_file follows them and would record the target's
      // content instead.
      if (it->is_symlink())
        out[relative] = "-> " + std::filesystem::read_symlink(it->path()).string();
      else if (it->is_regular_file())
        out[relative] = ReadAll(it->path().string());
    }
    return out;
  }

  tCAppResources resources;
};
