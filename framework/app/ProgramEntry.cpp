#include "framework/app/ProgramEntry.h"

#include "framework/app/AppWin.h"
#include "platform/CrashHandler.h"
#include "platform/DiskPath.h"

namespace {

constexpr tChar kBlanks[] = u"\t \n\r";

// The show state of a window opened the ordinary way.
constexpr int kShowNormal = 1;

// Arguments are bytes as file names are, and mostly name files: they take
// the form that leads back to the file.
tCString ArgumentText(const char* argument) {
  const std::u16string text = platform::FromDiskPath(argument);
  return tCString(text.data(), static_cast<int>(text.size()));
}

}  // namespace

tCString BuildCommandLine(int argc, const char* const* argv) {
  tCString line;
  for (int i = 1; i < argc; ++i) {
    tCString argument = ArgumentText(argv[i]);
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
    if (const int result = out.Add(ArgumentText(argv[i]))) return result;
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
