/*
 * Drives the filter plug-in manager through OnMessage, the way its folder list, menu queries and
 * settings are reached from outside. Records travel as pointers turned into integers by PayloadOf,
 * while a folder removal puts the bare index there instead. An accepted message answers 0 and a
 * refused one 6. The last tests save the folder list, load it into a second manager and read a
 * damaged payload.
 */
#include <gtest/gtest.h>

#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "plugins/PSFilterPluginManager.h"
#include "plugins/PluginFolderList.h"
#include "plugins/PluginMenuRecords.h"
#include "settings/PersistencyManager.h"

namespace {

using Manager = CPSFilterPluginManager;

// The folder is a local that dies on return, so the manager cannot go on using the pointer it was
// sent. A failed ASSERT leaves this helper but not the test that called it.
void Add(Manager& manager, const char16_t* path) {
  tCFolderRef folder{tCString(path)};
  ASSERT_EQ(manager.OnMessage(Manager::kMessageAddFolder, nullptr, PayloadOf(&folder), 1), 0);
}

// Starting from -1 makes a message that writes nothing show up as a wrong count.
int Count(Manager& manager) {
  int count = -1;
  manager.OnMessage(Manager::kMessageFolderCount, nullptr, PayloadOf(&count), 0);
  return count;
}

TEST(PluginFolderMessages, FoldersAreAddedReadAndRemoved) {
  Manager manager;
  Add(manager, u"/a/");
  Add(manager, u"/b/");
  Add(manager, u"/c/");
  EXPECT_EQ(Count(manager), 3);
  // A count query with nowhere to write is still accepted.
  EXPECT_EQ(manager.OnMessage(Manager::kMessageFolderCount, nullptr, 0, 0), 0);

  SFilterFolderEntry entry;
  entry.index = 1;
  EXPECT_EQ(manager.OnMessage(Manager::kMessageFolderAt, nullptr, PayloadOf(&entry), 0), 0);
  EXPECT_EQ(entry.folder.GetPath().View(), u"/b/");
  // With three folders the valid indexes are 0 to 2, so these are the nearest ones outside on
  // either side.
  for (const int bad : {-1, 3}) {
    entry.index = bad;
    EXPECT_EQ(manager.OnMessage(Manager::kMessageFolderAt, nullptr, PayloadOf(&entry), 0), 6);
  }
  EXPECT_EQ(manager.OnMessage(Manager::kMessageFolderAt, nullptr, 0, 0), 6);

  // Index 5 lies past the list. -2 is refused too, although -1 has a meaning of its own: it clears
  // the whole list, as the last removal shows by taking both remaining folders.
  EXPECT_EQ(manager.OnMessage(Manager::kMessageRemoveFolder, nullptr, 5, 1), 6);
  EXPECT_EQ(manager.OnMessage(Manager::kMessageRemoveFolder, nullptr, -2, 1), 6);
  EXPECT_EQ(manager.OnMessage(Manager::kMessageRemoveFolder, nullptr, 0, 1), 0);
  EXPECT_EQ(Count(manager), 2);
  EXPECT_EQ(manager.OnMessage(Manager::kMessageRemoveFolder, nullptr, -1, 1), 0);
  EXPECT_EQ(Count(manager), 0);
}

TEST(PluginFolderMessages, MenuQueriesOutsideTheListLeaveRecordsAlone) {
  Manager manager;
  ASSERT_EQ(manager.ScanPluginFolders(), 0);
  int categories = -1;
  EXPECT_EQ(manager.OnMessage(Manager::kMessageCategoryCount, nullptr, PayloadOf(&categories), 0),
            0);
  EXPECT_EQ(categories, 0);
  SFilterCategoryEntry category;
  category.category = 0;
  // The 7 must be overwritten with 0, since category 0 does not exist. The filter record below is
  // treated differently and keeps its 42.
  category.filterCount = 7;
  manager.OnMessage(Manager::kMessageCategoryInfo, nullptr, PayloadOf(&category), 0);
  EXPECT_EQ(category.filterCount, 0);
  SFilterEntry filter;
  filter.id = 42;
  manager.OnMessage(Manager::kMessageFilterInfo, nullptr, PayloadOf(&filter), 0);
  EXPECT_EQ(filter.id, 42);
  SFilterRunRequest last;
  // With a last argument of 0 the message reports the last filter instead of running one, so the 3
  // is replaced by -1 for none.
  last.filter = 3;
  EXPECT_EQ(manager.OnMessage(Manager::kMessageFilter, nullptr, PayloadOf(&last), 0), 0);
  EXPECT_EQ(last.filter, -1);
  // A repeat before any run does nothing; an id no category holds is refused.
  EXPECT_EQ(manager.OnMessage(Manager::kMessageFilter, nullptr, PayloadOf(&last), 1), 0);
  last.filter = 12345;
  EXPECT_EQ(manager.OnMessage(Manager::kMessageFilter, nullptr, PayloadOf(&last), 1), 6);
}

TEST(PluginFolderMessages, TheFolderListTravelsThroughTheSettings) {
  Manager empty;
  tCMemFile nothing;
  ASSERT_EQ(empty.SaveFolderList(&nothing), 0);
  EXPECT_EQ(nothing.GetDataSize(), 0);

  Manager manager;
  Add(manager, u"/plug-ins/one/");
  Add(manager, u"/plug-ins/two/");
  tCMemFile saved;
  ASSERT_EQ(manager.OnMessage(Manager::kMessageSaveSettings, nullptr, PayloadOf(&saved), 1), 0);
  CTN3PersistencyManager settings;
  settings.TakeContent(saved.GetData(), saved.GetDataSize(), tCString());
  Manager next;
  // The settings must be in place before the list is loaded, because the load reads from them.
  next.SetSettings(&settings);
  next.LoadFolderList();
  ASSERT_EQ(next.GetExtraFolders().size(), 2u);
  EXPECT_EQ(next.GetExtraFolders()[1].GetPath().View(), u"/plug-ins/two/");
}

TEST(PluginFolderList, AShortPayloadKeepsTheWholePathsBeforeTheDamage) {
  // Losing two bytes damages the second path only. The first also shows that the space and tab
  // around a path are gone after the round trip.
  std::vector<uint8_t> payload = WriteFolderListPayload({tCString(u" /a/\t"), tCString(u"/bc/")});
  payload.resize(payload.size() - 2);
  const std::vector<tCString> paths = ReadFolderListPayload(payload);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].View(), u"/a/");
}

}  // namespace
