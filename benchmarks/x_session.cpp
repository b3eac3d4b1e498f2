/*
 * Times a program's start and its reactions to input on an X display. Child forks and execs the
 * program, and reads its processor use from /proc or from the usage returned on reaping. XSession
 * keeps a table of mapped windows that Step alone advances, one event per call, and the Wait
 * methods call Step in a loop and test their condition between steps. Events are stamped with the
 * same steady clock that the child reads just before exec, so the two can be subtracted. The
 * session must exist before the program starts, and WatchDamage must come before
 * WaitForLastDamage.
 */
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <new>  // placement new into the shared page
#include <sstream>
#include <stdexcept>
#include <thread>

namespace bench {

// Negative when `to` is the earlier moment; fractions of a millisecond are kept.
double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

int Failed(const char* client, const char* what) {
  std::fprintf(stderr, "%s: %s\n", client, what);
  return 1;
}

Child::Child(const std::vector<std::string>& argv) {
  // A shared anonymous mapping survives fork as the same memory, so the child's store is visible
  // here. An ordinary variable would be copied, and the parent would never see the time.
  void* page = mmap(nullptr, sizeof(Clock::time_point), PROT_READ | PROT_WRITE,
                    MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) throw std::runtime_error("mmap failed");
  exec_time_ = new (page) Clock::time_point();
  // The argument array is built before the fork, leaving the child only a clock reading and the
  // exec. The pointers refer to the strings in `argv`, and execv needs the closing null.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    *exec_time_ = Clock::now();
    // The first argument is used as the path itself; execv does not search PATH.
    execv(args[0], args.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent, which would otherwise run or be flushed twice.
    _exit(127);
  }
}

Child::~Child() {
  // After EndAndTakeProcessorMilliseconds the pid is -1, and kill with -1 would signal every
  // process the user may signal, hence the test.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  munmap(exec_time_, sizeof(Clock::time_point));
}

// Holds the clock's epoch until the child has stored its time, so read it after the program has
// given a sign of running, such as a mapped window.
Clock::time_point Child::exec_time() const { return *exec_time_; }

double Child::EndAndTakeProcessorMilliseconds() {
  kill(pid_, SIGKILL);
  // The kernel sums the exact run time of every thread, the ended ones too,
  // into the reaped child's usage; /proc counts only whole clock ticks.
  rusage usage{};
  if (wait4(pid_, nullptr, 0, &usage) != pid_) throw std::runtime_error("wait4 failed");
  // The pid may be reused once reaped; -1 keeps the destructor from killing or waiting again.
  pid_ = -1;
  const auto milliseconds = [](const timeval& time) {
    // For example, 1 s and 250000 us give 1000 + 250 = 1250 ms.
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
  };
  return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

long Child::PeakResidentKib() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  // No such line was found, for instance because the process has ended and its status can't be
  // read.
  return -1;
}

namespace {

// User and system processor time of a process so far, in clock ticks.
long TicksOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold blanks; the fields after it are plain.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0;
  long stime = 0;
  // Counting starts at 3 because the pid and the command name, fields 1 and 2, were cut off. In
  // "42 (a b) S 1" the first field read is "S", number 3; utime is 14 and stime 15.
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) utime = std::stol(field);
    if (index == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime + stime;
}

}  // namespace

long Child::ProcessorTicks() const { return TicksOf(pid_); }

// Sums the threads listed at this moment, so the time of threads that have already ended is not
// included.
double Child::RunMilliseconds() const {
  const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
  double milliseconds = 0;
  DIR* listing = opendir(tasks.c_str());
  if (listing == nullptr) return 0;
  while (const dirent* entry = readdir(listing)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
    long long nanoseconds = 0;
    // The first number in schedstat is the time on a processor in nanoseconds: 2500000 adds 2.5
    // ms. A thread that ends during the listing fails to read and adds nothing.
    if (schedstat >> nanoseconds) milliseconds += static_cast<double>(nanoseconds) / 1e6;
  }
  closedir(listing);
  return milliseconds;
}

bool Child::WaitUntilIdle(std::chrono::milliseconds quiet, Clock::time_point deadline) const {
  long ticks = ProcessorTicks();
  Clock::time_point since = Clock::now();
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const long now_ticks = ProcessorTicks();
    // Any progress restarts the quiet period. Work shorter than a clock tick may not show, so
    // `quiet` should span several ticks.
    if (now_ticks != ticks) {
      ticks = now_ticks;
      since = Clock::now();
    } else if (Clock::now() - since >= quiet) {
      return true;
    }
  }
  return false;
}

namespace {

// Windows come and go while they are looked at; a request on one that is
// already gone fails harmlessly.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

XSession::XSession() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) throw std::runtime_error("cannot open the X display");
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
    throw std::runtime_error("the X server lacks XTest");
  }
  // The program started next must not inherit this connection.
  fcntl(ConnectionNumber(display_), F_SETFD, FD_CLOEXEC);
  // Xlib's default handler ends the process on a protocol error. The handler is set for the whole
  // process, not just for this connection.
  XSetErrorHandler(IgnoreErrors);
  root_ = DefaultRootWindow(display_);
  net_wm_name_ = XInternAtom(display_, "_NET_WM_NAME", False);
  net_wm_pid_ = XInternAtom(display_, "_NET_WM_PID", False);
  utf8_string_ = XInternAtom(display_, "UTF8_STRING", False);
  // Without a window manager a top-level window's map is reported here; with
  // one, the window is reparented into a frame first, so each new top-level
  // window is also watched itself.
  XSelectInput(display_, root_, SubstructureNotifyMask);
  // The round trip makes sure the server has applied the selection before the constructor returns,
  // so a program started afterwards can't create a window unseen.
  XSync(display_, False);
}

XSession::~XSession() { XCloseDisplay(display_); }

void XSession::Watch(Window window) {
  XSelectInput(display_, window, StructureNotifyMask | PropertyChangeMask);
  // The window may have been mapped before the selection took effect.
  XWindowAttributes attributes;
  // This request waits for a reply, so the server has applied the selection above by then: a
  // window mapped earlier shows in the attributes, one mapped later sends an event. emplace keeps
  // an earlier time if there is one.
  if (XGetWindowAttributes(display_, window, &attributes) && attributes.map_state != IsUnmapped) {
    mapped_.emplace(window, Clock::now());
  }
}

bool XSession::Step(Clock::time_point deadline) {
  // Both records describe a single step only; clearing them keeps a caller from taking an old
  // change for a new one.
  property_changed_.reset();
  damaged_.reset();
  if (XPending(display_) == 0) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    // The 5 ms cap lets callers recheck focus or processor ticks, which bring no event here.
    // Rounding up turns a remaining 0.3 ms into 1 ms; rounded down to 0, poll would return at once
    // and the loop would spin.
    const auto wait = std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(5));
    pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
    poll(&descriptor, 1,
         static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
    // True without an event means only that time is left, so callers must test their own condition
    // again.
    if (XPending(display_) == 0) return Clock::now() < deadline;
  }
  XEvent event;
  XNextEvent(display_, &event);
  const Clock::time_point arrived = Clock::now();
  switch (event.type) {
    case CreateNotify:
      if (event.xcreatewindow.parent == root_) Watch(event.xcreatewindow.window);
      break;
    case MapNotify:
      // Without a window manager one map can be reported twice, through the root and through the
      // window itself; emplace keeps the first arrival.
      mapped_.emplace(event.xmap.window, arrived);
      break;
    case UnmapNotify:
      // Erasing lets a later map of the same window record a new time.
      mapped_.erase(event.xunmap.window);
      break;
    case DestroyNotify:
      mapped_.erase(event.xdestroywindow.window);
      break;
    case PropertyNotify:
      property_changed_.emplace(event.xproperty.window, arrived);
      break;
    default:
      if (damage_event_base_ >= 0 && event.type == damage_event_base_ + XDamageNotify) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        // Taken as seen, so that the next drawing is reported again.
        XDamageSubtract(display_, damage.damage, None, None);
        damaged_.emplace(damage.drawable, arrived);
      }
      break;
  }
  return true;
}

void XSession::WatchDamage(Window window) {
  if (damage_event_base_ < 0) {
    int error_base;
    if (!XDamageQueryExtension(display_, &damage_event_base_, &error_base)) {
      throw std::runtime_error("the X server lacks XDamage");
    }
  }
  if (damages_.count(window) == 0) {
    // This report level sends an event only when the damage goes from empty to non-empty, which is
    // why Step subtracts the damage after each one.
    damages_[window] = XDamageCreate(display_, window, XDamageReportNonEmpty);
    XSync(display_, False);
  }
}

std::optional<std::pair<Clock::time_point, Clock::time_point>> XSession::WaitForLastDamage(
    Window window, const Child& child, std::chrono::milliseconds quiet,
    Clock::time_point deadline) {
  std::optional<Clock::time_point> first;
  std::optional<Clock::time_point> last;
  long ticks = child.ProcessorTicks();
  Clock::time_point since = Clock::now();
  while (Step(deadline)) {
    if (damaged_ && damaged_->first == window) {
      if (!first) first = damaged_->second;
      last = damaged_->second;
    }
    const long now_ticks = child.ProcessorTicks();
    if (now_ticks != ticks) {
      ticks = now_ticks;
      // Returns only once something was drawn and both the processor and the drawing have been
      // quiet. With `quiet` at 100 ms, a last drawing at 40 ms and a last tick at 60 ms, it
      // returns near 160 ms and reports 40 as the last drawing.
      since = Clock::now();
    } else if (last && Clock::now() - since >= quiet && Clock::now() - *last >= quiet) {
      return std::pair{*first, *last};
    }
  }
  return std::nullopt;
}

std::optional<std::pair<Window, Clock::time_point>> XSession::WaitForMapped(
    const std::function<bool(Window)>& wanted, Clock::time_point deadline) {
  // Windows already mapped are tested before any waiting, and each step tests them again, so a
  // window whose title or pid is set after its map still matches, with its map time.
  do {
    for (const auto& [window, since] : mapped_) {
      if (wanted(window)) return std::pair{window, since};
    }
  } while (Step(deadline));
  return std::nullopt;
}

bool XSession::WaitForGone(Window window, Clock::time_point deadline) {
  do {
    // A window that was never seen mapped counts as gone at once.
    if (mapped_.count(window) == 0) return true;
  } while (Step(deadline));
  return false;
}

std::optional<Clock::time_point> XSession::WaitForTitle(
    Window window, const std::function<bool(const std::string&)>& wanted,
    Clock::time_point deadline) {
  if (wanted(Title(window))) return Clock::now();
  while (Step(deadline)) {
    if (property_changed_ && property_changed_->first == window) {
      const Clock::time_point changed = property_changed_->second;
      // Any property may have changed, so the title is read again; the moment returned is the
      // event's arrival, not the end of this check.
      if (wanted(Title(window))) return changed;
    }
  }
  return std::nullopt;
}

bool XSession::WaitForFocus(Window window, Clock::time_point deadline) {
  do {
    Window focus;
    int revert;
    // Focus changes are not among the selected events, so the focus is asked for after each step,
    // which waits about 5 ms at most.
    XGetInputFocus(display_, &focus, &revert);
    if (focus == window) return true;
  } while (Step(deadline));
  return false;
}

std::string XSession::Title(Window window) {
  Atom type;
  int format;
  unsigned long count, left;
  unsigned char* data = nullptr;
  // The length is in 32-bit units, so at most 16384 bytes are read. A window without a UTF-8 title
  // falls through to the older WM_NAME below.
  if (XGetWindowProperty(display_, window, net_wm_name_, 0, 4096, False, utf8_string_, &type,
                         &format, &count, &left, &data) == Success &&
      type == utf8_string_) {
    std::string title(reinterpret_cast<char*>(data), count);
    XFree(data);
    return title;
  }
  if (data != nullptr) XFree(data);
  char* name = nullptr;
  if (XFetchName(display_, window, &name) && name != nullptr) {
    std::string title(name);
    XFree(name);
    return title;
  }
  return {};
}

std::optional<pid_t> XSession::PidOf(Window window) {
  Atom type;
  int format;
  unsigned long count, left;
  unsigned char* data = nullptr;
  std::optional<pid_t> pid;
  if (XGetWindowProperty(display_, window, net_wm_pid_, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &left, &data) == Success &&
      type == XA_CARDINAL && count == 1) {
    // Xlib hands out 32-bit property items as an array of longs, even where a long has 64 bits.
    pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr) XFree(data);
  return pid;
}

Clock::time_point XSession::Tap(const std::string& key) {
  const bool shifted = key.rfind("shift+", 0) == 0;
  const bool controlled = key.rfind("ctrl+", 0) == 0;
  // "shift+Tab" drops 6 characters and "ctrl+v" drops 5. Only one prefix is taken off:
  // "shift+ctrl+v" leaves "ctrl+v", which is no keysym name, and throws below.
  const std::string name = shifted ? key.substr(6) : controlled ? key.substr(5) : key;
  const KeySym keysym = XStringToKeysym(name.c_str());
  const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display_, keysym);
  if (code == 0) throw std::runtime_error("no key " + key);
  const KeyCode modifier = XKeysymToKeycode(display_, shifted ? XK_Shift_L : XK_Control_L);
  if (shifted || controlled) {
    XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
    // The server has handled the modifier before the clock is read, so its round trip stays out of
    // the measured time.
    XSync(display_, False);
  }
  const Clock::time_point pressed = Clock::now();
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  if (shifted || controlled) XTestFakeKeyEvent(display_, modifier, False, CurrentTime);
  XFlush(display_);
  return pressed;
}

Clock::time_point XSession::Click(Window window, int x, int y) {
  int root_x, root_y;
  Window child;
  // XTest moves the pointer in root coordinates, so the point is translated from the window's own.
  XTranslateCoordinates(display_, window, root_, x, y, &root_x, &root_y, &child);
  XTestFakeMotionEvent(display_, -1, root_x, root_y, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  // Motion and press are handled by the server before the clock is read; the returned time covers
  // the release alone.
  XSync(display_, False);
  const Clock::time_point released = Clock::now();
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
  return released;
}

}  // namespace bench
