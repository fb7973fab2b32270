// The commands that make a category named by the user: the first call asks
// for the name in the string prompt, whose reply calls the command again
// with it.
#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int String(uint32_t id) { return static_cast<int>(id); }

struct SNameCommand {
  uint32_t command;
  int titleId;
  int initialTextId;
  // The text a failure to make the category is shown with.
  int failureId;
};

constexpr int kCategoryNameString = String(0xB2D06012u);
constexpr int kCategoryFailedString = String(0xB2D05EE8u);

constexpr SNameCommand kNameCommands[] = {
    // "Add Canvas Preset Category", "Add Paper Grain Category", "Add Custom
    // Picker Category", "Add Stencil Category", "Add Sticker Category".
    {0xB2DFA08Fu, String(0xB2D05F74u), kCategoryNameString, kCategoryFailedString},
    {0xB2DFA090u, String(0xB2D05F72u), kCategoryNameString, kCategoryFailedString},
    {0xB2DFA0C5u, String(0xB2D05F6Eu), kCategoryNameString, kCategoryFailedString},
    {0xB2DFA0F7u, String(0xB2D05F5Au), kCategoryNameString, kCategoryFailedString},
    {0xB2DFA0F9u, String(0xB2D05F63u), kCategoryNameString, kCategoryFailedString},
    // "Add Preset Category", of the tool presets.
    {0xB2DFA0FDu, String(3000000469u), String(3000000530u), String(3000000232u)},
};

tCString AppString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

}  // namespace

int CTN3UIManager::RunNameCommand(uint32_t command, const SNameReply& reply) {
  for (const SNameCommand& row : kNameCommands) {
    if (row.command != command) continue;
    if (!reply.reply) {
      AskForText(row.titleId, AppString(row.initialTextId), static_cast<int32_t>(command), nullptr);
      return 0;
    }
    if (const int result = CreateContentCategory(command, reply.text))
      ReportError(result, AppString(row.failureId));
    return 0;
  }
  return kResultBadParameter;
}
