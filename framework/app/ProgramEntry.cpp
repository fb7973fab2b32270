#include "framework/app/ProgramEntry.h"

#include "framework/app/AppWin.h"
#include "platform/CrashHandler.h"

namespace {

constexpr tChar kBlanks[] = u"\t \n\r";

// The show state of a window opened the ordinary way.
constexpr int kShowNormal = 1;

}  // namespace

tCString BuildCommandLine(int argc, const char* const* argv) {
  tCString line;
  for (int i = 1; i < argc; ++i) {
    tCString argument;
    argument.AssignNarrow(argv[i]);
    argument.Trim(kBlanks);
    line += u" \"";
    line += argument;
    line += u"\"";
  }
  line.Trim(kBlanks);
  return line;
}

int CollectArguments(int argc, const char* const* argv, tCArray<tCString>& out) {
  for (int i = 1; i < argc; ++i) {
    tCString argument;
    argument.AssignNarrow(argv[i]);
    if (const int result = out.Add(argument)) return result;
  }
  return 0;
}

int RunProgram(int argc, const char* const* argv) {
  CAppWin* app = dynamic_cast<CAppWin*>(GetApp());
  if (!app) return -1;
  platform::InstallCrashHandler();
  platform::RegisterApplicationRestart(u"-rm");
  tCArray<tCString> arguments;
  CollectArguments(argc, argv, arguments);
  app->SetArguments(arguments);
  const tCString line = BuildCommandLine(argc, argv);
  return app->Run(&line, kShowNormal);
}
