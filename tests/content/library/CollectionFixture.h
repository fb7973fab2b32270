/*
 * Provides what a resource collection needs to run in a test: folders on disk, application
 * resources, an interface with a small string table, and a backbone target that keeps the messages
 * sent to it. SetUp puts the surroundings in place. The test then writes its files, and Open
 * builds the collection over both roots. What happened is read back through the name lists, the
 * recorded messages and the count of filter calls. The collection has to be gone before the
 * interface is replaced or taken down.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/library/ResourceCollection.h"
#include "framework/base/AppResources.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/StringFileWriter.h"
#include "framework/base/StringTable.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/manager/UIManager.h"

// A library of the test's own making: a built-in root and a user root,
// both ending in "Stencils", and content files that begin with a signature
// the test collection's filter asks for.
namespace collection_test {

// The filter compares 4 bytes, leaving out the terminator, and Item writes this as the file's
// content.
inline constexpr char kSignature[] = "TNTS";
inline constexpr int32_t kStateTag = static_cast<int32_t>(0xFF003701u);

// Shared by everything that includes the header, since the filter is a plain function without an
// object to count in. SetUp sets it back to 0.
inline int g_filterCalls = 0;

// Accepts a file whose content begins with the signature.
inline int SignatureFilter(tCFile* file, CTN3ResourceCategory*) {
  // Counted before the file is read, so refused files are included.
  ++g_filterCalls;
  char head[sizeof(kSignature) - 1] = {};
  // The comparison runs only after a successful read, whose result is 0.
  return file->Read(head, sizeof(head)) == 0 && std::memcmp(head, kSignature, sizeof(head)) == 0;
}

inline tCString Text(const std::string& text) {
  tCString out;
  out.AssignNarrow(text.c_str());
  return out;
}
inline std::string Narrow(const tCString& text) { return text.ToNarrow(); }

// Every message that reaches the backbone.
class MessageRecorder : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) override {
    messages.push_back({code, sender, payload});
    return 0;
  }
  // Both code and payload have to match; each match adds 1, so a message sent twice gives 2.
  int CountOf(uint32_t code, int64_t payload) const {
    int count = 0;
    for (const Message& message : messages)
      count += message.code == code && message.payload == payload;
    return count;
  }
  struct Message {
    uint32_t code;
    tCCmdTarget* sender;
    int64_t payload;
  };
  std::vector<Message> messages;
};

class CollectionTest : public ScratchFolderTest {
 protected:
  // Resources and backbone are set before the interface is started, so that both are there while
  // it starts.
  void SetUp() override {
    ScratchFolderTest::SetUp();
    g_filterCalls = 0;
    SetAppResources(&resources);
    tCCmdTarget::SetBackboneTarget(&backbone);
    StartInterface();
  }
  // Takes things down in the opposite order. The three global pointers are cleared because what
  // they point at belongs to the fixture and goes with it.
  void TearDown() override {
    collection.reset();
    SetUIManager(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
    SetAppResources(nullptr);
  }

  // A fresh interface over the settings file as it is now, as at a start.
  virtual void StartInterface() {
    // The collection goes first, as it belongs to the old interface. The global pointer is cleared
    // next, because assigning ui destroys the object it points at.
    collection.reset();
    SetUIManager(nullptr);
    ui = MakeInterface();
    SetUIManager(ui.get());
    ui->StartInterface();
    auto texts = std::make_unique<tCStringTable>();
    tCMemFile file;
    tCStringFileWriter writer(&file);
    // The table is written into memory and read back, so no text file is needed. The ids exceed a
    // signed 32-bit integer and are cast to the negative form in which they are looked up.
    writer.WriteEntry(static_cast<int>(3000000337u), u"", u"Recent");
    writer.WriteEntry(static_cast<int>(3000000645u), u"", u"Name Taken");
    writer.WriteEntry(static_cast<int>(3000000646u), u"", u"Taken.@Choose another.");
    writer.WriteEntry(static_cast<int>(0xB2DFA190u), u"", u"-");
    // Writing leaves the position at the end; without this Load would find nothing to read.
    file.SetPosition(0);
    texts->Load(&file, 1);
    ui->SetStringTable(std::move(texts));
  }
  virtual std::unique_ptr<CTN3UIManager> MakeInterface() {
    return std::make_unique<CTN3UIManager>();
  }

  std::string BuiltIn(const std::string& below = "") {
    return scratch.Path("program/Stencils/" + below);
  }
  std::string User(const std::string& below = "") {
    return scratch.Path("home/user/Stencils/" + below);
  }
  std::string Item(const std::string& path) { return scratch.WriteFile(path, kSignature); }

  // A collection over the two roots with the signature filter.
  CTN3ResourceCollection& Open(int rootIsCategory = 1, int32_t stateTag = kStateTag,
                               bool filter = true) {
    // Opening again destroys the previous collection, and category pointers taken from it are no
    // longer valid.
    collection = std::make_unique<CTN3ResourceCollection>();
    collection->SetRootIsCategory(rootIsCategory);
    // The filter and the root setting are given before Init, so they already apply when the roots
    // are first read.
    if (filter) collection->SetFileFilter(SignatureFilter);
    const tCFolderRef builtIn(Text(BuiltIn()));
    const tCFolderRef user(Text(User()));
    EXPECT_EQ(collection->Init(0, &backbone, &builtIn, &user, 0, stateTag), 0);
    return *collection;
  }

  // The category names in order.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < collection->GetCategoryCount(); ++i)
      names.push_back(Narrow(collection->GetCategory(i)->GetName()));
    return names;
  }
  static std::vector<std::string> ItemNames(CTN3ResourceCategory* category) {
    std::vector<std::string> names;
    // A null category gives an empty list, so a missing category fails the comparison instead of
    // crashing the test.
    for (int i = 0; category && i < category->GetItemCount(); ++i)
      names.push_back(Narrow(category->GetItem(i)->GetName()));
    return names;
  }
  CTN3ResourceCategory* Category(const std::string& name) {
    return collection->FindCategoryByName(Text(name));
  }

  tCAppResources resources;
  MessageRecorder backbone;
  std::unique_ptr<CTN3UIManager> ui;
  // Declared last and so destroyed first, before the interface, the backbone and the resources it
  // was opened with.
  std::unique_ptr<CTN3ResourceCollection> collection;
};

}  // namespace collection_test
