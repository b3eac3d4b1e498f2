#include "forms/application.h"

#include <fcntl.h>       // O_CLOEXEC, O_NONBLOCK
#include <langinfo.h>    // nl_langinfo
#include <sys/socket.h>  // socket, connect
#include <sys/un.h>      // sockaddr_un
#include <unistd.h>      // close, pipe2, read, write

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSocketNotifier>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "boxes/box_service.h"
#include "forms/form.h"
#include "forms/program_settings.h"
#include "pictures/theme_icon.h"
#include "platform/x11.h"
#include "qt_modal_boxes.h"
#include "text/qt_text.h"

namespace forms {

namespace {

// SIGTERM, SIGINT and SIGHUP reach the event loop through this pipe, since a
// signal handler may do little more than write to it.
int signal_pipe[2] = {-1, -1};

void OnEndingSignal(int signal_number) {
  const char number = static_cast<char>(signal_number);
  [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &number, 1);
}

// The windows' stored places and the runtime's handling of title bars need
// X11, which Wayland does not offer to clients: where an X server is there,
// the programs use it, also on desktops that offer Wayland too, and fall back
// to Wayland if it cannot be reached. A platform the user chose, in
// QT_QPA_PLATFORM or with -platform, wins.
void PreferX11WhereThere() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
  }
}

// The theme icon at the sizes title bars, task lists and docks show, read
// once from the theme's own pictures of those sizes. Where the theme has it
// as a scalable picture alone, the toolkit draws it at each size.
QIcon WindowIconFromTheme(const QString& name) {
  QIcon icon;
  const std::vector<QImage> images =
      internal::WindowIconImages(name, internal::ToolkitIconThemes());
  for (const QImage& image : images) icon.addPixmap(QPixmap::fromImage(image));
  if (!images.empty()) return icon;
  const QIcon theme_icon = QIcon::fromTheme(name);
  for (int size : internal::kWindowIconSizes) icon.addPixmap(theme_icon.pixmap(size));
  return icon;
}

// Names the desktop entry and the icon of windows that store none.
void MeetLauncher(const DesktopEntry& entry) {
  // Docks and Wayland compositors find the launcher of a window by this id.
  if (!entry.id.empty()) QGuiApplication::setDesktopFileName(QString::fromStdString(entry.id));
  if (entry.theme_icon.empty()) return;
  // Without a desktop's own icon theme only hicolor is searched, which holds
  // none of the stock icons the launchers name; they then come from Adwaita,
  // as in the desktop menus. The fallback counts only if set before the
  // first lookup.
  const QString fallback = QIcon::fallbackThemeName();
  if (fallback.isEmpty() || fallback == QStringLiteral("hicolor")) {
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
  }
  QApplication::setWindowIcon(WindowIconFromTheme(QString::fromStdString(entry.theme_icon)));
}

// The toolkit hands every text to the system in UTF-8, and Xlib reads it in
// the encoding of the C library's character type when it writes a title
// bar's older title property, the one that task lists and tools such as
// xdotool read. Under a locale of another encoding, such as the POSIX locale
// of a new login, every title with an umlaut would reach them garbled; the
// character type is therefore UTF-8 whatever the locale, while the locale's
// other categories stay as the user chose them.
void UseUtf8CharacterType() {
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Runs before the application, which reads the platform when it is made.
struct PlatformChoice {
  PlatformChoice() { PreferX11WhereThere(); }
};

// The signals that end the program, each with what it did before.
struct EndingSignal {
  int number;
  struct sigaction previous;
};
EndingSignal ending_signals[] = {{SIGTERM, {}}, {SIGINT, {}}, {SIGHUP, {}}};

// Whoever started the program may have chosen to ignore SIGINT and SIGHUP,
// as a shell does for a background job and nohup does for the hang-up; the
// program keeps that choice.
bool KeepsIgnoring(const EndingSignal& signal) {
  return signal.number != SIGTERM && signal.previous.sa_handler == SIG_IGN;
}

// The platforms Qt will try, in order, each without its options: those
// named by -platform or QT_QPA_PLATFORM, else Qt's own choice among Wayland
// and X11.
std::vector<std::string> PlatformsTried(int argc, char** argv) {
  std::string chosen;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
      chosen = i + 1 < argc ? argv[i + 1] : "";
      break;
    }
  }
  if (chosen.empty()) chosen = qgetenv("QT_QPA_PLATFORM").toStdString();
  if (chosen.empty()) return {"wayland", "xcb"};
  std::vector<std::string> platforms;
  std::size_t start = 0;
  while (start <= chosen.size()) {
    const std::size_t end = std::min(chosen.find(';', start), chosen.size());
    const std::string entry = chosen.substr(start, end - start);
    platforms.push_back(entry.substr(0, entry.find(':')));
    start = end + 1;
  }
  return platforms;
}

bool IsWayland(const std::string& platform) { return platform.starts_with("wayland"); }

// The X display the program would open: -display from the command line, as
// Qt reads it, else DISPLAY; null when neither names one.
const char* DisplayName(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0) {
      return argv[i + 1];
    }
  }
  const char* name = std::getenv("DISPLAY");
  return name != nullptr && *name != '\0' ? name : nullptr;
}

// The Wayland display a client connects to: WAYLAND_DISPLAY, else
// "wayland-0".
std::string WaylandDisplayName() {
  const QByteArray name = qgetenv("WAYLAND_DISPLAY");
  return name.isEmpty() ? "wayland-0" : name.toStdString();
}

// Whether a Wayland compositor answers at its socket, found as a client
// finds it: WAYLAND_SOCKET hands over one connected already.
bool WaylandDisplayAnswers() {
  if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) return true;
  std::string path = WaylandDisplayName();
  if (!path.starts_with('/')) {
    const QByteArray runtime_dir = qgetenv("XDG_RUNTIME_DIR");
    if (runtime_dir.isEmpty()) return false;
    path = runtime_dir.toStdString() + "/" + path;
  }
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const bool answers =
      ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(socket);
  return answers;
}

// Without a display Qt would abort with an English hint at reinstalling, so
// the program says in German what is wrong and ends with status 1. Only X11
// and Wayland are looked at; Qt's other platforms need no display server.
void EndUnlessDisplayOpens(int argc, char** argv) {
  const std::vector<std::string> platforms = PlatformsTried(argc, argv);
  bool tries_x11 = false;
  bool tries_wayland = false;
  for (const std::string& platform : platforms) {
    if (platform == "xcb") {
      tries_x11 = true;
    } else if (IsWayland(platform)) {
      tries_wayland = true;
    } else {
      return;
    }
  }
  const char* x11_name = DisplayName(argc, argv);
  if (tries_x11 && internal::X11DisplayOpens(x11_name)) return;
  if (tries_wayland && WaylandDisplayAnswers()) return;
  // Wayland is named where it was chosen or where its display is set.
  const bool names_wayland =
      tries_wayland && (!tries_x11 || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
  const std::string wayland_name = WaylandDisplayName();
  const QByteArray title = internal::ToQString(internal::ApplicationTitle()).toUtf8();
  if (names_wayland && tries_x11 && x11_name != nullptr) {
    std::fprintf(stderr,
                 "%s: Weder die Anzeige „%s“ noch die Wayland-Anzeige „%s“ konnte geöffnet "
                 "werden.\n",
                 title.constData(), x11_name, wayland_name.c_str());
  } else if (names_wayland) {
    std::fprintf(stderr, "%s: Die Wayland-Anzeige „%s“ konnte nicht geöffnet werden.\n",
                 title.constData(), wayland_name.c_str());
  } else if (x11_name != nullptr) {
    std::fprintf(stderr, "%s: Die Anzeige „%s“ konnte nicht geöffnet werden.\n", title.constData(),
                 x11_name);
  } else {
    std::fprintf(stderr,
                 "%s: Es konnte keine Anzeige geöffnet werden, da DISPLAY nicht gesetzt ist.\n",
                 title.constData());
  }
  std::exit(EXIT_FAILURE);
}

}  // namespace

struct Application::State {
  State(int& argc, char** argv) : application(argc, argv) {}
  PlatformChoice platform_choice;
  QApplication application;
  internal::QtModalBoxes boxes;
  int ending_signal = 0;
};

Application::Application(int& argc, char** argv, std::u32string_view title,
                         const DesktopEntry& entry) {
  // The application's display name would be appended to every title bar, so
  // the runtime keeps the title itself.
  internal::ApplicationTitle() = title;
  EndUnlessDisplayOpens(argc, argv);
  state_ = std::make_unique<State>(argc, argv);
  internal::SetToolkitBoxService(&state_->boxes);
  // After the application, which sets the locale from the environment.
  UseUtf8CharacterType();
  UseProgramSettings();
  MeetLauncher(entry);
  EndOnSignals();
}

void Application::EndOnSignals() {
  if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action = {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (EndingSignal& signal : ending_signals) {
    sigaction(signal.number, nullptr, &signal.previous);
    if (!KeepsIgnoring(signal)) sigaction(signal.number, &action, nullptr);
  }
  auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, &state_->application);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] {
    char number = 0;
    if (::read(signal_pipe[0], &number, 1) != 1) return;
    // The windows close as if the user closed them, boxes included, and
    // every event loop ends.
    state_->ending_signal = number;
    QApplication::closeAllWindows();
    QApplication::quit();
  });
}

Application::~Application() {
  internal::SetToolkitBoxService(nullptr);
  if (signal_pipe[0] < 0) return;
  for (const EndingSignal& signal : ending_signals)
    sigaction(signal.number, &signal.previous, nullptr);
  state_.reset();
  ::close(signal_pipe[0]);
  ::close(signal_pipe[1]);
  signal_pipe[0] = signal_pipe[1] = -1;
}

int Application::Run(Form& form) {
  form.Show();
  const int status = QApplication::exec();
  // A program ended by a signal reports it the conventional way.
  return state_->ending_signal != 0 ? 128 + state_->ending_signal : status;
}

std::u32string Application::Title() { return internal::ApplicationTitle(); }

}  // namespace forms
