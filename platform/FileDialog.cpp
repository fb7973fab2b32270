/*
 * Routes file dialog requests to one process-wide backend and holds the text handling around them.
 * SplitFilterText walks a single view, from which TakeField cuts description and pattern list in
 * turn, and each list is widened to both letter cases. A backend must be set before RunFileDialog
 * can show anything.
 */
#include "platform/FileDialog.h"

#include <algorithm>

#include "platform/CaseMapping.h"

namespace platform {

namespace {

FileDialogBackend* gBackend = nullptr;

template <char16_t (*Map)(char16_t)>
std::u16string Mapped(std::u16string_view text) {
  std::u16string out(text);
  std::transform(out.begin(), out.end(), out.begin(), Map);
  return out;
}

void AddOnce(std::vector<std::u16string>& patterns, std::u16string pattern) {
  if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
    patterns.push_back(std::move(pattern));
}

// The spelling as written comes first, then lower and upper case, without repeats: "*.Png" gives
// "*.Png", "*.png", "*.PNG", while "*.*" stays one pattern.
std::vector<std::u16string> PatternsInBothCases(std::u16string_view list) {
  std::vector<std::u16string> patterns;
  while (!list.empty()) {
    const size_t end = std::min(list.find(u';'), list.size());
    const std::u16string_view pattern = list.substr(0, end);
    if (!pattern.empty()) {
      AddOnce(patterns, std::u16string(pattern));
      AddOnce(patterns, Mapped<LowerCaseChar>(pattern));
      AddOnce(patterns, Mapped<UpperCaseChar>(pattern));
    }
    // The last pattern has no semicolon after it, so the cut is clamped to what is left; removing
    // more than the view holds is undefined.
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return patterns;
}

// The text up to the next 0 (or the end), which is taken off the view.
std::u16string_view TakeField(std::u16string_view& text) {
  const size_t end = std::min(text.find(u'\0'), text.size());
  const std::u16string_view field = text.substr(0, end);
  text.remove_prefix(std::min(end + 1, text.size()));
  return field;
}

}  // namespace

std::vector<FileDialogFilter> SplitFilterText(std::u16string_view text) {
  std::vector<FileDialogFilter> filters;
  while (!text.empty()) {
    const std::u16string_view description = TakeField(text);
    // The closing 0 reads as an empty description and ends the list.
    if (description.empty()) break;
    filters.push_back({std::u16string(description), PatternsInBothCases(TakeField(text))});
  }
  return filters;
}

void SetFileDialogBackend(FileDialogBackend* backend) { gBackend = backend; }
FileDialogBackend* GetFileDialogBackend() { return gBackend; }

FileDialogAnswer RunFileDialog(const FileDialogRequest& request) {
  if (gBackend) return gBackend->Run(request);
  FileDialogAnswer answer;
  answer.error = FileDialogError::kInitialization;
  return answer;
}

std::u16string ApplyDefaultExtension(std::u16string path, std::u16string_view extension) {
  // The search starts after the last slash, so a full stop in a folder name does not count:
  // "/a.b/pic" with "png" becomes "/a.b/pic.png".
  const size_t nameStart = path.rfind(u'/') == std::u16string::npos ? 0 : path.rfind(u'/') + 1;
  const bool hasFullStop = path.find(u'.', nameStart) != std::u16string::npos;
  if (!hasFullStop && !extension.empty() && nameStart < path.size()) {
    path += u'.';
    path += extension;
  }
  return path;
}

std::u16string SystemFolderPath() { return u"/usr/"; }

}  // namespace platform
