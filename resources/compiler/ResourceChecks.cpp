/*
 * Refuses a parsed set of records at the first breach of a rule that spans several of them, with
 * one message that names the place. CheckResourceReferences indexes the records by type and name,
 * resolves references and children, looks for loops, then checks the ids inside layouts and the
 * height of text edit controls. The passes share that index, which points into the parsed records,
 * so these must not move meanwhile. The later passes skip a child without a record, since an
 * earlier one has reported it.
 */
#include "resources/compiler/ResourceChecks.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "framework/base/Result.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/WidgetFactory.h"
#include "resources/compiler/ResourceSource.h"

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

  // Answers the record that is met again, which need not be the one the search began at: if A
  // lists B, B lists C and C lists B, a search from A returns B. The states last between calls, so
  // a later search skips whatever an earlier one finished.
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
    // Done is set only after the children. A record reached again by a second path is then found
    // done, not on the path, so a shared child is no loop.
    m_state[&record] = kDone;
    return nullptr;
  }

 private:
  static constexpr int kOnPath = 1;
  static constexpr int kDone = 2;
  const std::map<tCRecordKey, const tCSourceRecord*>& m_records;
  std::map<const tCSourceRecord*, int> m_state;
};

using tCRecordMap = std::map<tCRecordKey, const tCSourceRecord*>;

const tCSourceRecord* FindChild(const tCRecordMap& records, const tCSourceReference& child) {
  const auto found = records.find({child.type, std::u16string(child.name.View())});
  return found == records.end() ? nullptr : found->second;
}

// The widgets of one layout, met depth first: a record met again (a shared
// label) is the same widget kind, but another record with an id already
// met would hide from the lookups by id of whoever built the layout.
int CheckLayoutIds(const tCRecordMap& records, const tCSourceRecord& record,
                   std::map<int32_t, const tCSourceRecord*>& met, const tCSourceRecord& layout,
                   std::string& error) {
  // emplace leaves an existing entry alone, so on a clash seen is the first widget with the id and
  // the error can name both places.
  const auto [seen, added] = met.emplace(record.id, &record);
  if (!added && seen->second != &record)
    return Fail(error, record.place,
                "the layout " + NameText(layout.name) + " holds another widget of id " +
                    std::to_string(record.id) + " (" + PlaceError(seen->second->place, "") + ")");
  // The same record again: its children are covered by the first meeting.
  if (!added) return kResultSuccess;
  for (const tCSourceReference& child : record.children)
    if (const tCSourceRecord* found = FindChild(records, child))
      if (const int result = CheckLayoutIds(records, *found, met, layout, error)) return result;
  return kResultSuccess;
}

// A layout is a widget no other widget lists: it is loaded by its type and
// id, which no other widget record of its type may have. Ids repeat only
// between the widgets of different layouts.
int CheckWidgetIds(const tCResourceSource& parsed, const tCRecordMap& records,
                   std::string& error) {
  std::set<const tCSourceRecord*> listed;
  for (const tCSourceRecord& record : parsed.records)
    for (const tCSourceReference& child : record.children)
      if (const tCSourceRecord* found = FindChild(records, child)) listed.insert(found);
  for (const tCSourceRecord& layout : parsed.records) {
    if (!FindWidgetKind(layout.type) || listed.count(&layout)) continue;
    for (const tCSourceRecord& other : parsed.records)
      if (&other != &layout && other.type == layout.type && other.id == layout.id) {
        // The records lie in one vector in source order, so the lower address is the earlier one;
        // the error is placed at the later record and names the earlier in brackets.
        const bool layoutFirst = &layout < &other;
        return Fail(error, layoutFirst ? other.place : layout.place,
                    "a record of this kind has this id already, and the layout " +
                        NameText(layout.name) + " is loaded by it (" +
                        PlaceError(layoutFirst ? layout.place : other.place, "") + ")");
      }
    // A new map for each layout is what lets two layouts use the same id.
    std::map<int32_t, const tCSourceRecord*> met;
    if (const int result = CheckLayoutIds(records, layout, met, layout, error)) return result;
  }
  return kResultSuccess;
}

// A text edit control is a mask widget framing the edit field kEditFieldId;
// its skins exist only for these heights, and a control of another height
// fails when its pane is built.
constexpr int32_t kEditFieldId = 130502;
// A float holds both heights exactly, so the comparison by == below is reliable for a ysiz of 24
// or 30.
constexpr float kTextEditHeights[] = {24.0f, 30.0f};

int CheckTextEditHeights(const tCResourceSource& parsed, const tCRecordMap& records,
                         std::string& error) {
  for (const tCSourceRecord& record : parsed.records) {
    if (record.type != kWidgetTypeMask) continue;
    for (const tCSourceReference& child : record.children) {
      const tCSourceRecord* found = FindChild(records, child);
      if (!found || found->type != kWidgetTypeTextEdit || found->id != kEditFieldId) continue;
      // A mask without a ysiz keeps height 0 and is refused too, as is one of height 24 that
      // follows its parent.
      const bool skinned = !record.heightFollowsParent &&
                           (record.height == kTextEditHeights[0] || record.height == kTextEditHeights[1]);
      if (!skinned)
        return Fail(error, record.place,
                    "the text edit control " + NameText(record.name) +
                        " is 24 or 30 pixels high (ysiz), not following its parent");
    }
  }
  return kResultSuccess;
}

}  // namespace

int CheckResourceReferences(const tCResourceSource& parsed, std::string& error) {
  tCRecordMap records;
  for (const tCSourceRecord& record : parsed.records)
    records.emplace(tCRecordKey{record.type, std::u16string(record.name.View())}, &record);
  const auto has = [&](int32_t type, const tCString& name) {
    // The map is ordered by type first, so a name that may belong to a widget of any kind takes a
    // scan; a font or image of that name does not satisfy it.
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
  // One finder serves all the records, so finished hierarchies are not walked twice. The search
  // starts from every record, not just from layouts: widgets that list one another in a ring are
  // all listed, and the layout pass would not start at them.
  tCLoopFinder finder(records);
  for (const tCSourceRecord& record : parsed.records)
    if (const tCSourceRecord* loop = finder.FindLoop(record))
      return Fail(error, loop->place, "the hierarchy of " + NameText(loop->name) + " contains itself");
  if (const int result = CheckWidgetIds(parsed, records, error)) return result;
  return CheckTextEditHeights(parsed, records, error);
}
