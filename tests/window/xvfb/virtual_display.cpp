/*
 * Runs an X server as a child process, looks at its windows over an Xlib connection, and starts
 * client programs on it. start() comes first, since the server reports its display number there;
 * connect() opens the connection by that name, and the window queries need that connection. stop()
 * takes both down again. Server and clients alike get their environment from environmentWith(),
 * and a pid from spawnWith() goes to waitFor(), which reaps it.
 */
#include "virtual_display.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>

extern char** environ;

namespace fieldbox::window::test {
namespace {

using namespace std::chrono_literals;

Display* display(void* handle) { return static_cast<Display*>(handle); }

// Xlib's default handler ends the process on an error; a look at a window
// that has gone or lies off the screen fails instead.
int xErrors = 0;
// Xlib ignores the returned value. The count only matters as a difference, which capture() takes
// before and after its request.
int countError(Display*, XErrorEvent*) {
  ++xErrors;
  return 0;
}

// The pointers lead into the strings of command, which must therefore outlive the result and stay
// unchanged. The closing null is what exec and spawn need to find the end.
std::vector<char*> argv(const std::vector<std::string>& command) {
  std::vector<char*> args;
  args.reserve(command.size() + 1);
  for (const std::string& part : command) args.push_back(const_cast<char*>(part.c_str()));
  args.push_back(nullptr);
  return args;
}

// The '=' keeps a longer name from matching: "DISPLAY=:0" is named DISPLAY, "DISPLAYS=1" is not.
// Once strncmp finds the whole name, the index reaches the entry's terminator at the furthest.
bool named(const char* entry, std::string_view name) {
  return std::strncmp(entry, name.data(), name.size()) == 0 && entry[name.size()] == '=';
}

// A home and XDG folders of its own for each program started, empty, so
// that every run is a first run; under one folder of this process's own,
// removed as it ends.
std::string freshHome() {
  static const std::string root = [] {
    std::string pattern = "/tmp/fieldbox-homes-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return std::string("/tmp");
    // Static because a handler for atexit can capture nothing. It is constructed before the
    // handler is registered, so the handler runs before it is destroyed.
    static std::string kept;
    kept = pattern;
    (void)std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(kept, ignored);
    });
    return pattern;
  }();
  static unsigned started = 0;
  std::string home = root + "/" + std::to_string(++started);
  // mkdir makes one level at a time, so the empty part comes first: /1 under the root, then
  // /1/home and the rest.
  for (const char* part : {"", "/home", "/cache", "/config", "/data", "/runtime"}) {
    (void)::mkdir((home + part).c_str(), 0700);
  }
  return home;
}

// Inherited copies of the replaced names are dropped first, because a second entry of the same
// name would leave it to the program which one counts. The entries of extra are appended as they
// are.
std::vector<std::string> environmentWith(const std::string& displayName, const std::vector<std::string>& extra = {}) {
  constexpr std::string_view kReplaced[] = {"DISPLAY",         "HOME",          "XDG_CACHE_HOME",
                                            "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"};
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    bool replaced = false;
    for (const std::string_view name : kReplaced) replaced = replaced || named(*e, name);
    if (!replaced) env.emplace_back(*e);
  }
  const std::string home = freshHome();
  env.push_back("DISPLAY=" + displayName);
  env.push_back("HOME=" + home + "/home");
  env.push_back("XDG_CACHE_HOME=" + home + "/cache");
  env.push_back("XDG_CONFIG_HOME=" + home + "/config");
  env.push_back("XDG_DATA_HOME=" + home + "/data");
  env.push_back("XDG_RUNTIME_DIR=" + home + "/runtime");
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

}  // namespace

bool VirtualDisplay::start(std::string& error) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    error = "no pipe";
    return false;
  }
  // The server inherits the pipe's write end across exec and writes its display number to this
  // descriptor.
  const std::string fd = std::to_string(pipeFds[1]);
  const std::vector<std::string> command = {"Xvfb",         "-displayfd", fd,    "-screen", "0",
                                            "2048x1536x24", "-nolisten",  "tcp", "-noreset"};
  std::vector<char*> args = argv(command);
  std::vector<std::string> env = environmentWith(":0");
  // The server is no client of another display, so the ":0" given above goes again and only the
  // fresh home and folders stay.
  env.erase(std::remove_if(env.begin(), env.end(), [](const std::string& e) { return named(e.c_str(), "DISPLAY"); }),
            env.end());
  // Taken only after the erase, which moves strings and would leave earlier pointers stale.
  std::vector<char*> envp = argv(env);
  // The argument and environment arrays are ready before the fork, so the child allocates nothing
  // before exec. If exec fails it leaves by _exit, which skips the atexit handler that would
  // remove the parent's homes.
  server_ = ::fork();
  if (server_ == 0) {
    // The server ends with the test, however the test ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, STDOUT_FILENO);
    ::dup2(devNull, STDERR_FILENO);
    ::close(pipeFds[0]);
    ::execvpe("Xvfb", args.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  if (server_ < 0) {
    ::close(pipeFds[0]);
    error = "cannot fork for Xvfb";
    return false;
  }
  std::string number;
  pollfd p{pipeFds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The newline marks the number as complete: after "1" alone, "12\n" could still be on its way.
  while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
    // Short waits let the loop look at its deadline again; a timeout or an interrupted poll just
    // tries once more.
    if (::poll(&p, 1, 100) <= 0) continue;
    char c = 0;
    // With the parent's write end closed, a server that exits early gives end of file here, which
    // ends the wait at once instead of after ten seconds.
    if (::read(pipeFds[0], &c, 1) != 1) break;
    number.push_back(c);
  }
  ::close(pipeFds[0]);
  if (number.empty() || number.find('\n') == std::string::npos) {
    error = "Xvfb gave no display number (Debian's package xvfb; scripts/install-deps.sh installs it)";
    stop();
    return false;
  }
  name_.assign(1, ':');
  name_.append(number, 0, number.find('\n'));
  return true;
}

// The connection closes while the server still runs, as Xlib ends the process when it finds its
// server gone. Resetting both members makes a second call, such as the destructor's, do nothing.
void VirtualDisplay::stop() {
  if (display_ != nullptr) XCloseDisplay(display(display_));
  display_ = nullptr;
  // Also keeps -1 from kill(), where it would signal every process this one may signal.
  if (server_ > 0) {
    ::kill(server_, SIGTERM);
    ::waitpid(server_, nullptr, 0);
  }
  server_ = -1;
}

bool VirtualDisplay::connect(std::string& error) {
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) error = "cannot connect to " + name_;
  // The handler belongs to the whole process, not to this connection, so it covers SDL's
  // connection too.
  XSetErrorHandler(countError);
  return display_ != nullptr;
}

// Leaves out untouched on failure; its size and pixels are set only once the image is complete.
bool VirtualDisplay::capture(unsigned long window, kit::PixelBuffer& out) const {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display(display_), window, &attributes) == 0) return false;
  const int errorsBefore = xErrors;
  XImage* image = XGetImage(display(display_), window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  XSync(display(display_), False);
  if (image == nullptr || xErrors != errorsBefore) {
    (void)std::fprintf(stderr, "XGetImage of %lx failed: %dx%d at %d,%d, map state %d\n", window, attributes.width,
                       attributes.height, attributes.x, attributes.y, attributes.map_state);
    if (image != nullptr) XDestroyImage(image);
    return false;
  }
  out.resize(attributes.width, attributes.height);
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // Rows follow one another without padding: at width 720, x 3 in row 2 is index 2 * 720 + 3 =
      // 1443. The mask keeps the low 24 bits.
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(attributes.width) +
                 static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(pixel & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return true;
}

unsigned long VirtualDisplay::windowOf(pid_t pid) const {
  Display* d = display(display_);
  // True asks for the atom only if it exists already; if it does not, no window can carry the
  // property.
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
  if (pidAtom == None) return 0;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // Looks only at direct children of the root, so a window placed inside another one is not found.
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) return 0;
  unsigned long found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &value) ==
            Success &&
        value != nullptr) {
      // Xlib hands out 32-bit property items as unsigned long, even where that is 64 bits wide,
      // hence the cast.
      if (items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid) found = children[i];
      XFree(value);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Searches the root's children instead of asking about the window itself, so an id that is gone
// raises no X error. Unmapped windows count as existing.
bool VirtualDisplay::exists(unsigned long window) const {
  Display* d = display(display_);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) return false;
  bool found = false;
  for (unsigned i = 0; i < count; ++i) found = found || children[i] == window;
  if (children != nullptr) XFree(children);
  return found;
}

void VirtualDisplay::requestClose(unsigned long window) const {
  Display* d = display(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the event to the client that created the window.
  XSendEvent(d, window, False, NoEventMask, &event);
  // No reply is awaited, so without the flush the message could stay in Xlib's buffer.
  XFlush(d);
}

// command must hold at least the program's name, which is looked up on PATH.
pid_t spawnWith(const std::string& displayName, const std::vector<std::string>& command, const std::string& errorFile,
                const std::vector<std::string>& environment) {
  std::vector<std::string> env = environmentWith(displayName, environment);
  std::vector<char*> envp = argv(env);
  std::vector<char*> args = argv(command);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!errorFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error number directly, and pid means something only when that is 0.
  return spawned == 0 ? pid : -1;
}

// The child is checked before the deadline, so even zero seconds gives one look. The result is the
// raw wait status, to be read with WIFEXITED and its kin.
int waitFor(pid_t pid, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    // No such child, for instance because it was already reaped.
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
}

int runWith(const std::string& displayName, const std::vector<std::string>& command) {
  const pid_t pid = spawnWith(displayName, command);
  if (pid < 0) return -1;
  const int status = waitFor(pid, 30);
  // Exit code 3 arrives as status 768 and gives 3; an end by signal 15 arrives as 15 and gives -1,
  // as does running past the 30 seconds.
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace fieldbox::window::test
