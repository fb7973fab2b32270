#include "resources/compiler/ResourceChecks.h"

#include <map>
#include <utility>
#include <vector>

#include "framework/base/Result.h"
#include "framework/widgets/WidgetFactory.h"
#include "resources/compiler/ResourceSource.h"
#include "ui/command/CommandTable.h"

namespace {

using tCRecordKey = std::pair<int32_t, std::u16string>;

std::string NameText(const tCString& name) { return "\"" + name.ToNarrow() + "\""; }

int Fail(std::string& error, const tCSourcePlace& place, const std::string& message) {
  error = PlaceError(place, message);
  return kResultTextResourceParseFailed;
}

// Depth first through the children; a widget met again on the path is a loop.
class tCLoopFinder {
 public:
  explicit tCLoopFinder(const std::map<tCRecordKey, const tCSourceRecord*>& records)
      : m_records(records) {}

  const tCSourceRecord* FindLoop(const tCSourceRecord& record) {
    int& state = m_state[&record];
    if (state == kOnPath) return &record;
    if (state == kDone) return nullptr;
    state = kOnPath;
    for (const tCSourceReference& child : record.children) {
      const auto found = m_records.find({child.type, std::u16string(child.name.View())});
      if (found == m_records.end()) continue;
      if (const tCSourceRecord* loop = FindLoop(*found->second)) return loop;
    }
    m_state[&record] = kDone;
    return nullptr;
  }

 private:
  static constexpr int kOnPath = 1;
  static constexpr int kDone = 2;
  const std::map<tCRecordKey, const tCSourceRecord*>& m_records;
  std::map<const tCSourceRecord*, int> m_state;
};

// A command of the table, or a value above it that only a requester or a
// dynamic list knows; -1 stands for no command.
bool IsMenuValue(int32_t value) {
  if (value == -1) return false;
  return FindCommandRecord(value) || static_cast<uint32_t>(value) >= kCommandTableEnd;
}

}  // namespace

int CheckResourceReferences(const tCResourceSource& parsed, std::string& error) {
  std::map<tCRecordKey, const tCSourceRecord*> records;
  for (const tCSourceRecord& record : parsed.records)
    records.emplace(tCRecordKey{record.type, std::u16string(record.name.View())}, &record);
  const auto has = [&](int32_t type, const tCString& name) {
    if (type != kAnyWidgetRecord) return records.count({type, std::u16string(name.View())}) != 0;
    for (const tCSourceRecord& record : parsed.records)
      if (record.name == name && FindWidgetKind(record.type)) return true;
    return false;
  };
  for (const tCSourceReference& reference : parsed.references)
    if (!has(reference.type, reference.name))
      return Fail(error, reference.place, "no record of the file is named " + NameText(reference.name));
  for (const tCSourceRecord& record : parsed.records) {
    for (const tCSourceReference& child : record.children) {
      if (!FindWidgetKind(child.type))
        return Fail(error, child.place, "the widget factory makes no widget of the child's type");
      if (!has(child.type, child.name))
        return Fail(error, child.place,
                    "no widget record of the child's type is named " + NameText(child.name));
    }
  }
  for (const tCSourceRecord& record : parsed.records)
    for (const auto& [value, place] : record.entryValues)
      if (!IsMenuValue(value))
        return Fail(error, place, "a menu entry's value is no command and lies below the table");
  tCLoopFinder finder(records);
  for (const tCSourceRecord& record : parsed.records)
    if (const tCSourceRecord* loop = finder.FindLoop(record))
      return Fail(error, loop->place, "the hierarchy of " + NameText(loop->name) + " contains itself");
  return kResultSuccess;
}
