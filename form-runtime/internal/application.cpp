#include <fcntl.h>   // O_CLOEXEC, O_NONBLOCK
#include <unistd.h>  // pipe2, read, write
#include <xcb/xcb.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../forms.h"
#include "boxes.h"
#include "qt_text.h"
#include "widgets.h"

namespace forms {

namespace {

// SIGTERM, SIGINT and SIGHUP reach the event loop through this pipe, since a
// signal handler may do little more than write to it.
int signal_pipe[2] = {-1, -1};

void OnEndingSignal(int signal_number) {
  const char number = static_cast<char>(signal_number);
  [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &number, 1);
}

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

// Whether Qt will open its window on an X server and on nothing else: no
// other platform asked for, by -platform, QT_QPA_PLATFORM or a Wayland
// session.
bool UsesOnlyX11(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
      return i + 1 < argc && std::strcmp(argv[i + 1], "xcb") == 0;
    }
  }
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty()) return platform == "xcb" || platform.startsWith("xcb:");
  return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qgetenv("XDG_SESSION_TYPE") != "wayland";
}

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

// Without a display Qt would abort with an English hint at reinstalling, so
// the program says in German what is wrong and ends with status 1.
void EndUnlessDisplayOpens(int argc, char** argv) {
  if (!UsesOnlyX11(argc, argv)) return;
  const char* name = DisplayName(argc, argv);
  xcb_connection_t* connection = xcb_connect(name, nullptr);
  const bool opened = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (opened) return;
  const QByteArray title = internal::ToQString(internal::ApplicationTitle()).toUtf8();
  if (name != nullptr) {
    std::fprintf(stderr, "%s: Die Anzeige „%s“ konnte nicht geöffnet werden.\n", title.constData(),
                 name);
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
  QApplication application;
  QTranslator translator;
  int ending_signal = 0;
};

Application::Application(int& argc, char** argv, std::u32string_view title) {
  // The application's display name would be appended to every title bar, so
  // the runtime keeps the title itself.
  internal::ApplicationTitle() = title;
  EndUnlessDisplayOpens(argc, argv);
  state_ = std::make_unique<State>(argc, argv);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Control tables are laid out for a small sans-serif face; the desktop's
  // larger default would cut the texts off in their boxes.
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8);
  // Latin text needs no shaping; skipping it makes the layout of a long
  // text in a box markedly cheaper. Scripts that need shaping still get it.
  font.setStyleStrategy(QFont::PreferNoShaping);
  QApplication::setFont(font);
  // The toolkit's own texts in German, whatever the system's locale; the
  // program runs in English where the translation is missing.
  if (state_->translator.load(QStringLiteral("qtbase_de"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&state_->translator);
  }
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

bool SavePng(const Picture& picture, const std::string& path) {
  return internal::ImageOf(picture).save(QString::fromStdString(path), "PNG");
}

namespace internal {

QImage ImageOf(const Picture& picture) {
  QImage image(picture.Width(), picture.Height(), QImage::Format_ARGB32);
  for (int row = 0; row < picture.Height(); ++row) {
    for (int column = 0; column < picture.Width(); ++column) {
      const int entry = picture.Entry(column, row);
      image.setPixel(column, row,
                     entry == Picture::kTransparent ? 0u : 0xFF000000u | PaletteColour(entry));
    }
  }
  return image;
}

QIcon IconOf(const Picture& picture) {
  // The picture also at two to four times its size, each pixel repeated, so
  // that a scaled screen shows it as sharp as the original rather than
  // smoothed up from it.
  constexpr int kLargestFactor = 4;
  const QImage image = ImageOf(picture);
  QIcon icon;
  for (int factor = 1; factor <= kLargestFactor; ++factor) {
    icon.addPixmap(QPixmap::fromImage(
        image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  }
  return icon;
}

}  // namespace internal
}  // namespace forms
