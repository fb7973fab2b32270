#pragma once
#include <type_traits>

#include "framework/base/Array.h"
#include "tools/base/ToolBase.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyRow.h"

// Appends a new property for every listed row, in order: 0, or 5 when the
// list cannot take one.
int ListTableProperties(const CToolBase& tool, ToolPropertyTable table,
                        tCArray<CToolProperty*>* list);
// The row of the id; null when the table has none.
const SToolPropertyRow* FindPropertyRow(ToolPropertyTable table, int id);

// What a write rebuilds: the tables the tool derives from its settings.
void RebuildToolTables(CToolBase& tool);

// The rows that many tools share, each with what a write of it rebuilds in
// the tool at hand.
constexpr SToolPropertyRow MousePressureRow(void (*rebuilds)(CToolBase&)) {
  return {CToolProperty::kMousePressureId, CToolProperty::kDial,
          [](const CToolBase& tool) { return tool.GetMousePressure(); },
          [](CToolBase& tool, float value) { tool.SetMousePressure(value); }, rebuilds};
}

constexpr SToolPropertyRow SizeRow(void (*rebuilds)(CToolBase&)) {
  return {CToolProperty::kSizeId, CToolProperty::kSizeDial,
          [](const CToolBase& tool) { return tool.GetSize(); },
          [](CToolBase& tool, float value) { tool.SetSize(value); }, rebuilds};
}

// The pane's action button: it reads 0 and a write keeps nothing.
constexpr SToolPropertyRow ActionRow(void (*rebuilds)(CToolBase&)) {
  return {CToolProperty::kActionId, CToolProperty::kAction, [](const CToolBase&) { return 0.0f; },
          [](CToolBase&, float) {}, rebuilds};
}

constexpr SToolPropertyRow AutoCleanRow(int id, void (*rebuilds)(CToolBase&)) {
  return {id, CToolProperty::kToggle,
          [](const CToolBase& tool) { return tool.GetAutoClean() ? 1.0f : 0.0f; },
          [](CToolBase& tool, float value) { tool.SetAutoClean(value != 0.0f); }, rebuilds};
}

namespace tool_property_detail {

template <class Member>
struct SMemberOf;
template <class Tool, class Value>
struct SMemberOf<Value Tool::*> {
  static_assert(std::is_same_v<Value, float> || std::is_same_v<Value, int>,
                "a setting kept in a member is a float or an int flag");
  using ToolType = Tool;
  using ValueType = Value;
};

}  // namespace tool_property_detail

// A setting kept in a member of the tool: a float as it is written, an int
// as a flag (any value but 0 sets it, it reads 1 or 0).
template <auto Member>
float ReadSetting(const CToolBase& tool) {
  using Of = tool_property_detail::SMemberOf<decltype(Member)>;
  const auto& value = static_cast<const typename Of::ToolType&>(tool).*Member;
  if constexpr (std::is_same_v<typename Of::ValueType, int>) {
    return value ? 1.0f : 0.0f;
  } else {
    return value;
  }
}

template <auto Member>
void WriteSetting(CToolBase& tool, float value) {
  using Of = tool_property_detail::SMemberOf<decltype(Member)>;
  auto& kept = static_cast<typename Of::ToolType&>(tool).*Member;
  if constexpr (std::is_same_v<typename Of::ValueType, int>) {
    kept = value != 0.0f;
  } else {
    kept = value;
  }
}

template <auto Member>
constexpr SToolPropertyRow SettingRow(int id, int kind, void (*rebuilds)(CToolBase&)) {
  return {id, kind, ReadSetting<Member>, WriteSetting<Member>, rebuilds};
}
