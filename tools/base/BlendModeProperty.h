#pragma once

class CToolProperty;

// The blend-mode property of the tools that offer one: a choice in the text
// list of blend-mode names, matched with the modes by the names' interface
// texts.
inline constexpr int kBlendModeNamesList = 50144;
inline constexpr int kBlendModeCount = 28;

// The interface-string id of mode n's name.
int BlendModeNameId(int mode);
// The choice's words in the property record.
void DescribeBlendModeProperty(CToolProperty* property);
// The list entry that names the mode; 0 when none does or the list cannot
// be had.
float BlendModePosition(int mode);
// The mode named by entry round(value) into *mode; unchanged when the entry
// is outside the list or names no mode.
void BlendModeAtPosition(float value, int* mode);
