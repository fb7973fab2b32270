#pragma once
#include <cstdint>

#include "framework/base/WideString.h"

class tCBasePath;

// The kinds of package group, each with the root folder its groups are
// installed below (a sub-folder named after the group) and its label.
inline constexpr int kFirstGroupKind = 0;
inline constexpr int kLastGroupKind = 9;
inline constexpr int kLanguageGroupKind = 0;
inline constexpr int kToolPresetGroupKind = 2;
// The group value of a tool-preset group whose title leaves the tool out.
inline constexpr int32_t kNoToolInTitle = -2;
// Asked for as the value of a tool-preset root: the folder of all tools.
inline constexpr int32_t kAnyTool = -3;

// The content kind of the kind's user folder; 0 for the kinds with a root
// of their own (languages, tool presets) and outside the table.
uint32_t GroupKindContentKind(int kind);

// The root folder of the kind. Language files go to the user's own
// languages folder, which the language loader reads beside the program's;
// tool presets to the tool's preset folder, the value naming the tool
// (kAnyTool: the folder above the tools' own). 6
// for a kind outside the table, a tool-preset value that names no tool or
// an unset folder text; else the folder code. create makes what is missing.
int GetGroupKindRoot(int kind, int32_t value, tCBasePath* root, int create);

// The label of the kind, " - " and the group name; for tool presets the
// tool's command name and a space come first unless the value says not to.
tCString& BuildDisplayName(tCString& out, int kind, int32_t value, const tCString& name);

// The title string id of the kind; -1 outside the table.
int GroupKindTitleId(int kind);

// The kind a title string id stands for; every other id (a tool id, say)
// means tool presets.
int GroupKindFromMenuItem(int id);
