#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>

#include <fcntl.h>   // O_CLOEXEC, O_NONBLOCK
#include <unistd.h>  // pipe2, read, write

#include <csignal>

#include "../forms.h"
#include "boxes.h"
#include "qt_text.h"
#include "widgets.h"

namespace forms {

namespace {

// SIGTERM and SIGINT reach the event loop through this pipe, since a signal
// handler may do little more than write to it.
int signal_pipe[2] = {-1, -1};

void OnEndingSignal(int signal_number) {
  const char number = static_cast<char>(signal_number);
  [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &number, 1);
}

// The theme icon at the sizes title bars, task lists and docks show, drawn
// once. A theme may hold a single large picture (Adwaita's keyboard has 512
// pixels a side), and every window, each message box included, would send
// the window manager all of it.
QIcon WindowIconFromTheme(const QString& name) {
  const QIcon theme_icon = QIcon::fromTheme(name);
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(theme_icon.pixmap(size));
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

}  // namespace

struct Application::State {
  State(int& argc, char** argv) : application(argc, argv) {}
  QApplication application;
  QTranslator translator;
  int ending_signal = 0;
};

Application::Application(int& argc, char** argv, std::u32string_view title,
                         const DesktopEntry& entry)
    : state_(std::make_unique<State>(argc, argv)) {
  // The application's display name would be appended to every title bar, so
  // the runtime keeps the title itself.
  internal::ApplicationTitle() = title;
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
  MeetLauncher(entry);
  EndOnSignals();
}

void Application::EndOnSignals() {
  if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action = {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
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
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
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
