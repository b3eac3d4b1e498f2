#include "forms/application.h"

#include <QApplication>
#include <QSocketNotifier>

#include <fcntl.h>   // O_CLOEXEC, O_NONBLOCK
#include <unistd.h>  // pipe2, read, write

#include <csignal>

#include "box_service.h"
#include "forms/form.h"
#include "forms/program_settings.h"

namespace forms {

namespace {

// SIGTERM and SIGINT reach the event loop through this pipe, since a signal
// handler may do little more than write to it.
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

// Runs before the application, which reads the platform when it is made.
struct PlatformChoice {
  PlatformChoice() { PreferX11WhereThere(); }
};

}  // namespace

struct Application::State {
  State(int& argc, char** argv) : application(argc, argv) {}
  PlatformChoice platform_choice;
  QApplication application;
  int ending_signal = 0;
};

Application::Application(int& argc, char** argv, std::u32string_view title)
    : state_(std::make_unique<State>(argc, argv)) {
  // The application's display name would be appended to every title bar, so
  // the runtime keeps the title itself.
  internal::ApplicationTitle() = title;
  UseProgramSettings();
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

}  // namespace forms
