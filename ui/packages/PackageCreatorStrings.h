/*
 * Supplies the numbers that the creator code hands to PackageText to fetch a text and to
 * OpenPrompt to choose a prompt. Ids too large for a signed int are written as unsigned hex and
 * cast, which gives negative ints with the same 32 bits. Menu labels are not named one by one: the
 * code adds an index to the first id of a run, so the ids that follow it are taken as well.
 */
#pragma once
#include <cstdint>

// The package creator's interface texts and the commands it runs.
inline constexpr int kNoNameString = static_cast<int>(0xB2D0603Fu);
inline constexpr int kNoAuthorString = static_cast<int>(0xB2D06040u);
inline constexpr int kAuthorPromptString = static_cast<int>(0xB2D06041u);
inline constexpr int kNamePromptString = static_cast<int>(0xB2D06042u);
inline constexpr int kDescriptionPromptString = static_cast<int>(0xB2D06043u);
inline constexpr int kDefaultDescriptionString = static_cast<int>(0xB2D06044u);
inline constexpr int kGroupExistsString = static_cast<int>(0xB2D06045u);
inline constexpr int kAddFileString = static_cast<int>(0xB2D06046u);
inline constexpr int kCreatorOkString = static_cast<int>(0xB2D06049u);
inline constexpr int kNoGroupsString = static_cast<int>(0xB2D0604Bu);
inline constexpr int kNotWrittenString = static_cast<int>(0xB2D0604Cu);
inline constexpr int kSomeNotAddedString = static_cast<int>(0xB2D0604Du);
inline constexpr int kWrittenString = static_cast<int>(0xB2D0604Eu);
inline constexpr int kDiscardMessageString = static_cast<int>(0xB2D06052u);
inline constexpr int kMissingFilesString = static_cast<int>(0xB2D06054u);
inline constexpr int kSaveListLabelString = static_cast<int>(0xB2D06055u);
inline constexpr int kSaveLabelString = static_cast<int>(0xB2D06070u);
inline constexpr int kDiscardLabelString = 129116;
inline constexpr int kStayLabelString = static_cast<int>(0xB2D05E0Fu);
inline constexpr int kFineLabelString = static_cast<int>(0xB2D05E10u);
// Has numbered parts: part 0 goes in front of an author's name, part 1 stands in for a missing
// one.
inline constexpr int kAuthorString = static_cast<int>(0xB2D06035u);
// Also the name a group receives when it is renamed to nothing.
inline constexpr int kUntitledString = static_cast<int>(0xB2D06012u);
inline constexpr int kAlreadyInGroupString = 129112;
inline constexpr int kNoGroupString = static_cast<int>(0xB2D05EEDu);
inline constexpr int kNoItemString = static_cast<int>(0xB2D05EECu);
inline constexpr int kImageNotLoadedString = static_cast<int>(0xB2D05EEEu);
inline constexpr int kChooserFailedString = static_cast<int>(0xB2D05EEFu);
inline constexpr int kRowNotMadeString = 129114;
inline constexpr int kGroupNamePromptString = 129115;
inline constexpr int kAddGroupLabelString = static_cast<int>(0xB2D05F16u);
inline constexpr int kUnsuitableFileString = 129101;
inline constexpr int kProjectNotOpenedString = 129102;
inline constexpr int kNotSavedString = 129103;
inline constexpr int kNoDescriptionString = 129104;
inline constexpr int kOptionsLabelString = 129107;
inline constexpr int kOwnPackageString = 129108;

// Command ids stay unsigned, as OpenPrompt takes them.
inline constexpr uint32_t kStringPromptCommand = 0xB2DFA160u;
inline constexpr uint32_t kMultiLinePromptCommand = 0xB2DFA161u;
inline constexpr uint32_t kYesNoCommand = 0xB2DFA164u;
inline constexpr int kProjectDamagedString = 129109;
// Labels of the options menu's items, in the menu's order, and of the
// add-group menu's kinds from stickers to scripts.
inline constexpr int kFirstOptionLabelString = 129117;
// Kind k has label 129123 + k - 1. The six option labels end at 129122, so a seventh option would
// show the first kind's label.
inline constexpr int kFirstKindLabelString = 129123;
