// Starts a program and times it on the X display: from the start to the
// map of its first window whose title begins with the given text, and from
// a window-close request to that window to the program's exit. Waits on
// the X server's events and the child's end, never polls.
//
// Usage: startup_watch <title prefix> <program> [arguments...]
// Prints "<start seconds> <close seconds>"; the program's output goes
// nowhere, its errors to the watch's. Ends 0 when the program showed
// the window and closed with status 0; else 1 with the reason on stderr.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr double kTimeOutSeconds = 10.0;

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The window's title as the toolkit sets it (UTF-8), else the older name.
std::string TitleOf(Display* display, Window window) {
  const Atom utf8Name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, utf8Name, 0, 1024, False, utf8, &type, &format, &count,
                         &left, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

// Errors from windows that went away between an event and a look at them.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

void RequestClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

class CWatch {
 public:
  CWatch(Display* display, int childEnded) : m_display(display), m_childEnded(childEnded) {}

  // The shown window, or None when the child ended or the time ran out
  // (with the reason printed).
  Window WaitForWindow(pid_t child, const std::string& prefix, double deadline) {
    while (true) {
      while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        Window candidate = None;
        if (event.type == CreateNotify) {
          XSelectInput(m_display, event.xcreatewindow.window, PropertyChangeMask);
        } else if (event.type == MapNotify) {
          candidate = event.xmap.window;
        } else if (event.type == PropertyNotify) {
          candidate = event.xproperty.window;
        }
        if (candidate != None && IsShown(candidate) &&
            TitleOf(m_display, candidate).rfind(prefix, 0) == 0)
          return candidate;
      }
      if (!Wait(deadline)) {
        std::fprintf(stderr, "no window titled \"%s...\" within %.0f s: the start was given up\n",
                     prefix.c_str(), kTimeOutSeconds);
        return None;
      }
      if (Ended(child)) {
        std::fprintf(stderr, "the program ended before its window was shown\n");
        return None;
      }
    }
  }

  // Waits for the child's end; false when the time ran out first.
  bool WaitForEnd(pid_t child, int* status, double deadline) {
    while (true) {
      if (waitpid(child, status, WNOHANG) == child) return true;
      if (!Wait(deadline)) return false;
    }
  }

 private:
  bool IsShown(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(m_display, window, &attributes) &&
           attributes.map_state == IsViewable;
  }

  bool Ended(pid_t child) {
    int status = 0;
    return waitpid(child, &status, WNOHANG) == child;
  }

  // Until an X event or the child's end arrives; false at the deadline.
  bool Wait(double deadline) {
    XFlush(m_display);
    if (XPending(m_display)) return true;
    const double left = deadline - Now();
    if (left <= 0) return false;
    pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_childEnded, POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(left * 1000.0) + 1) == 0) return Now() < deadline;
    if (fds[1].revents & POLLIN) {
      signalfd_siginfo info;
      [[maybe_unused]] const ssize_t read = ::read(m_childEnded, &info, sizeof info);
    }
    return true;
  }

  Display* m_display;
  int m_childEnded;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_watch <title prefix> <program> [arguments...]\n");
    return 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no X display to watch\n");
    return 1;
  }
  XSetErrorHandler(IgnoreError);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  sigset_t childSignal;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  sigprocmask(SIG_BLOCK, &childSignal, nullptr);
  const int childEnded = signalfd(-1, &childSignal, SFD_CLOEXEC);

  const double started = Now();
  const pid_t child = fork();
  if (child == 0) {
    sigprocmask(SIG_UNBLOCK, &childSignal, nullptr);
    close(ConnectionNumber(display));
    // The program's own output is not the watch's: its errors still show.
    const int nothing = open("/dev/null", O_WRONLY);
    if (nothing >= 0) dup2(nothing, STDOUT_FILENO);
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }
  if (child < 0) {
    std::perror("fork");
    return 1;
  }
  CWatch watch(display, childEnded);
  const Window window = watch.WaitForWindow(child, argv[1], started + kTimeOutSeconds);
  if (window == None) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return 1;
  }
  const double shown = Now();
  RequestClose(display, window);
  int status = 0;
  if (!watch.WaitForEnd(child, &status, shown + kTimeOutSeconds)) {
    std::fprintf(stderr, "the program did not end within %.0f s of the close request\n",
                 kTimeOutSeconds);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return 1;
  }
  const double ended = Now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (WIFSIGNALED(status))
      std::fprintf(stderr, "the program ended by signal %d after the close request\n",
                   WTERMSIG(status));
    else
      std::fprintf(stderr, "the program ended with status %d after the close request\n",
                   WEXITSTATUS(status));
    return 1;
  }
  std::printf("%.4f %.4f\n", shown - started, ended - shown);
  XCloseDisplay(display);
  return 0;
}
