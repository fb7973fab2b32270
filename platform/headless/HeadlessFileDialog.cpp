/*
 * Answers file dialogs from a queue filled in advance. The Script calls append answers, and each
 * run takes one off the front, lays out a frame, offers it to the request's hook, records request
 * and frame, and then completes the answer. One mutex guards the queue, the layout settings and
 * the record.
 */
#include "platform/headless/HeadlessFileDialog.h"

namespace platform::headless {

// The lock is held for the whole run, the hook included, so a hook must not call this object's
// public methods: the mutex is not recursive.
FileDialogAnswer HeadlessFileDialog::Run(const FileDialogRequest& request) {
  std::lock_guard<std::mutex> lock(m_mutex);
  FileDialogAnswer scripted;  // cancel
  if (!m_answers.empty()) {
    scripted = std::move(m_answers.front());
    m_answers.pop_front();
  }
  FileDialogFrame frame = InitialFrame(request);
  // A scripted failure skips the hook, but a cancel still runs it. The request is recorded in both
  // cases.
  if (scripted.error == FileDialogError::kNone && request.hook)
    request.hook(kFileDialogInitDone, frame);
  m_asked.push_back({request, frame});
  return Answer(request, std::move(scripted));
}

FileDialogFrame HeadlessFileDialog::InitialFrame(const FileDialogRequest& request) const {
  FileDialogFrame frame;
  frame.dialog = {0, 0, m_dialogWidth, m_dialogHeight};
  // An owner needs both a window in the request and a rectangle set beforehand; otherwise the
  // frame's owner rectangle keeps its default.
  frame.hasOwner = request.ownerWindow != 0 && m_hasOwnerRect;
  if (frame.hasOwner) frame.owner = m_ownerRect;
  frame.screenWidth = m_screenWidth;
  frame.screenHeight = m_screenHeight;
  return frame;
}

// Completes a scripted choice the way a real dialog would.
FileDialogAnswer HeadlessFileDialog::Answer(const FileDialogRequest& request,
                                            FileDialogAnswer scripted) const {
  if (!scripted.chosen) return scripted;
  if (scripted.filterIndex == 0) scripted.filterIndex = request.filterIndex;
  // The extension goes on before the length check, so its characters count towards the capacity.
  if (request.kind == FileDialogKind::kSave)
    scripted.path = ApplyDefaultExtension(std::move(scripted.path), request.defaultExtension);
  // One unit stays free, as a terminating null needs: with a capacity of 260 a path of 259 units
  // passes and one of 260 fails. The failure is a fresh answer, so the path is not handed back.
  if (static_cast<int>(scripted.path.size()) >= request.pathCapacity) {
    FileDialogAnswer tooLong;
    tooLong.error = FileDialogError::kBufferTooSmall;
    return tooLong;
  }
  return scripted;
}

void HeadlessFileDialog::ScriptPath(std::u16string path, int filterIndex) {
  std::lock_guard<std::mutex> lock(m_mutex);
  FileDialogAnswer answer;
  answer.chosen = true;
  answer.path = std::move(path);
  answer.filterIndex = filterIndex;
  m_answers.push_back(std::move(answer));
}

void HeadlessFileDialog::ScriptCancel() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_answers.emplace_back();
}

void HeadlessFileDialog::ScriptFailure(FileDialogError error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  FileDialogAnswer answer;
  answer.error = error;
  m_answers.push_back(answer);
}

void HeadlessFileDialog::SetScreen(int width, int height) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_screenWidth = width;
  m_screenHeight = height;
}

void HeadlessFileDialog::SetDialogSize(int width, int height) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_dialogWidth = width;
  m_dialogHeight = height;
}

void HeadlessFileDialog::SetOwnerRect(const WindowRect& rect) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_ownerRect = rect;
  m_hasOwnerRect = true;
}

std::vector<HeadlessFileDialog::Asked> HeadlessFileDialog::GetAsked() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_asked;
}

}  // namespace platform::headless
