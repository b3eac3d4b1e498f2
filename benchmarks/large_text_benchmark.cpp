// How the text tools window answers with 1 MB in its boxes, each figure
// beside a plain Qt widget holding the same text, with the ratio.

#include <benchmark/benchmark.h>
#include <sys/resource.h>  // getrusage

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "controls/text_boxes.h"
#include "forms/testing/testing.h"
#include "text_search.h"
#include "textformate.h"

namespace {

using forms::testing::PaintCount;

// The window with 1 MB in a box: one readout, and one search, each as the
// user starts it; beside them a plain word-wrapped QLabel given the same
// megabyte, which is what the label would cost without the runtime's limit.
constexpr int kMegabyte = 1 << 20;

struct Window {
  Window() {
    form.Show();
    if (!QTest::qWaitForWindowActive(forms::testing::WindowOf(form))) {
      std::fprintf(stderr, "the window did not become active\n");
    }
  }
  QWidget* W(const char* name) { return forms::testing::WidgetOf(form, name); }
  Textformate form;
};

void BM_ReadoutOf1MB(benchmark::State& state) {
  Window window;
  qobject_cast<QLineEdit*>(window.W("TXTDM"))->setText(QString(kMegabyte, u'7'));
  for (auto _ : state) {
    forms::testing::ScriptedBoxes boxes;
    window.W("Text1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.W("Text1"), Qt::Key_Backtab);
    while (boxes.Shown().empty()) QCoreApplication::processEvents();
  }
  state.SetLabel(qobject_cast<QLabel*>(window.W("Label1"))->text().size() > 0 ? "label filled"
                                                                              : "");
}

void BM_PlainLabelOf1MB(benchmark::State& state) {
  QLabel label;
  label.setWordWrap(true);
  label.setTextFormat(Qt::PlainText);
  label.setGeometry(216, 72, 65, 25);
  label.show();
  int round = 0;
  for (auto _ : state) {
    label.setText(QString(kMegabyte, QChar(static_cast<char16_t>(u'0' + round++ % 10))));
    QCoreApplication::processEvents();
  }
}

// A megabyte of lines of 63 letters and blanks, "Bier" at its very end: the
// text as the runtime holds it, each line break as CR LF.
const std::u32string& LinesOf1MB() {
  static const std::u32string text = [] {
    std::u32string lines;
    std::mt19937 random(42);
    std::uniform_int_distribution<int> letter(0, 26);
    while (lines.size() < kMegabyte) {
      for (int i = 0; i < 63; ++i) {
        const int pick = letter(random);
        lines.push_back(pick == 26 ? U' ' : static_cast<char32_t>(U'a' + pick));
      }
      lines += U"\r\n";
    }
    return lines + U"Bier";
  }();
  return text;
}

// A text as a multi-line box holds it, each CR LF as one line break.
QString EditorLines(std::u32string_view text) {
  return forms::testing::ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The caret's rectangle in the coordinates the box is painted in.
QRect CaretRectangle(QWidget* box) {
  if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) return memo->cursorRect();
  return box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
}

// A click on "Suchen" with a hit at the end of 1 MB in Text1, timed from OK
// in the input box to the box repainted with its selection: Text1 read,
// searched and its selection set and shown.
void BM_SearchIn1MB(benchmark::State& state) {
  Window window;
  auto* text1 = qobject_cast<QPlainTextEdit*>(window.W("Text1"));
  text1->setPlainText(EditorLines(LinesOf1MB()));
  QCoreApplication::processEvents();
  const PaintCount paints(text1->viewport());
  for (auto _ : state) {
    // Each round starts from the top of the text, so that every search
    // scrolls to the end.
    text1->moveCursor(QTextCursor::Start);
    QCoreApplication::processEvents();
    std::chrono::steady_clock::time_point ok;
    forms::testing::Answer answer = forms::testing::Typed(U"Bier");
    answer.while_open = [&ok] { ok = std::chrono::steady_clock::now(); };
    forms::testing::ScriptedBoxes boxes({answer});
    const int paints_before = paints.count;
    QTest::mouseClick(window.W("Command1"), Qt::LeftButton);
    QCoreApplication::processEvents();
    const auto shown = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(shown - ok).count());
    if (boxes.Shown().size() != 1 || text1->textCursor().selectedText() != QStringLiteral("Bier")) {
      state.SkipWithError("the search did not find its word");
    }
    if (paints.count == paints_before) state.SkipWithError("the box was not repainted");
  }
}

// SearchPosition alone on the same text and word.
void BM_SearchPositionIn1MB(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SearchPosition(LinesOf1MB(), U"Bier"));
}

// Words of six digits, each followed by a blank.
QString DigitWords(qsizetype size) {
  QString text(size, u'7');
  for (qsizetype i = 6; i < text.size(); i += 7) text[i] = u' ';
  return text;
}

// What a user does to a box: each is timed from the event to the box
// repainted.
enum Action { kKey, kTab, kClick, kMove, kIdle };
constexpr const char* kActionNames[] = {"a typed digit", "Tab into the box", "a click in the box",
                                        "a cursor move", "idle with the focus, CPU ms per s"};

// Room for the typed digits of a run: the boxes are filled this far short
// of the most the user may leave in them.
constexpr int kRoom = 64;

// A box full of digit words, as the window holds it or as a plain Qt widget
// of the same size and font holds it, with the control before it in the tab
// order.
class Subject {
 public:
  virtual ~Subject() = default;
  virtual QWidget* Box() = 0;
  virtual QWidget* Previous() = 0;
  // Where a click lands: the viewport of a multi-line box.
  QWidget* ClickTarget() {
    auto* memo = qobject_cast<QPlainTextEdit*>(Box());
    return memo != nullptr ? memo->viewport() : Box();
  }
};

class WindowSubject : public Subject {
 public:
  WindowSubject(bool multi_line, const QString& text) : multi_line_(multi_line) {
    if (multi_line) {
      qobject_cast<QPlainTextEdit*>(Box())->setPlainText(text);
    } else {
      qobject_cast<QLineEdit*>(Box())->setText(text);
    }
  }
  QWidget* Box() override { return window_.W(multi_line_ ? "Text1" : "TXTDM"); }
  QWidget* Previous() override { return window_.W(multi_line_ ? "TXTDM" : "Command2"); }

 private:
  Window window_;
  bool multi_line_;
};

class PlainSubject : public Subject {
 public:
  PlainSubject(bool multi_line, const QString& text) : previous_(&window_) {
    window_.setGeometry(545, 461, 312, 213);
    previous_.setGeometry(96, 160, 65, 33);
    if (multi_line) {
      auto* memo = new QPlainTextEdit(&window_);
      memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      memo->setWordWrapMode(QTextOption::WordWrap);
      memo->setPlainText(text);
      memo->setGeometry(24, 16, 137, 73);
      box_ = memo;
    } else {
      auto* line = new QLineEdit(&window_);
      line->setText(text);
      line->setGeometry(216, 32, 65, 25);
      box_ = line;
    }
    QWidget::setTabOrder(&previous_, box_);
    window_.show();
    if (!QTest::qWaitForWindowActive(&window_)) {
      std::fprintf(stderr, "the plain window did not become active\n");
    }
  }
  QWidget* Box() override { return box_; }
  QWidget* Previous() override { return &previous_; }

 private:
  QWidget window_;
  QPushButton previous_;
  QWidget* box_ = nullptr;
};

// A box holding `text`, in the window or plain, with the focus and the
// cursor at the end of the text.
std::unique_ptr<Subject> SubjectAtEnd(bool plain, bool multi_line, const QString& text) {
  std::unique_ptr<Subject> subject;
  if (plain) {
    subject = std::make_unique<PlainSubject>(multi_line, text);
  } else {
    subject = std::make_unique<WindowSubject>(multi_line, text);
  }
  subject->Box()->setFocus(Qt::OtherFocusReason);
  QCoreApplication::processEvents();
  QTest::keyClick(subject->Box(), Qt::Key_End, multi_line ? Qt::ControlModifier : Qt::NoModifier);
  QCoreApplication::processEvents();
  return subject;
}

// The processor time the program takes while it waits for `milliseconds`.
double CpuMillisecondsPerSecond(int milliseconds) {
  const auto used = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  };
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  const double before = used();
  loop.exec();
  return (used() - before) * 1000.0 / milliseconds;
}

// What idling for 3 s with the focus in a box costs, and what its blinking
// caret had repainted meanwhile.
struct Idle {
  double cpu_ms_per_s = 0;
  int paints = 0;
  QRect painted;
  QRect caret;
};

Idle IdleFor3s(QWidget* box, PaintCount& paints) {
  paints.painted = QRegion();
  const int paints_before = paints.count;
  Idle idle;
  idle.cpu_ms_per_s = CpuMillisecondsPerSecond(3000);
  idle.paints = paints.count - paints_before;
  idle.painted = paints.painted.boundingRect();
  idle.caret = CaretRectangle(box);
  return idle;
}

void CountRepaints(benchmark::State& state, const Idle& idle) {
  state.counters["paints"] = idle.paints;
  state.counters["painted_width"] = idle.painted.width();
  state.counters["painted_height"] = idle.painted.height();
  state.counters["caret_width"] = idle.caret.width();
  state.counters["caret_height"] = idle.caret.height();
}

// range(0): 0 the window's box, 1 the plain widget; range(1): 0 single-line
// (TXTDM), 1 multi-line (Text1); range(2): the action.
void BM_FullBox(benchmark::State& state) {
  const bool plain = state.range(0) == 1;
  const bool multi_line = state.range(1) == 1;
  const auto action = static_cast<Action>(state.range(2));
  const int limit =
      static_cast<int>(multi_line ? forms::kPasteLimit : forms::kSingleLinePasteLimit);
  // Idle, the box holds the most the user may leave in it.
  const QString text = DigitWords(limit - (action == kIdle ? 0 : kRoom));
  forms::testing::ScriptedBoxes boxes;  // Entering TXTDM shows its readout.
  const std::unique_ptr<Subject> subject = SubjectAtEnd(plain, multi_line, text);
  QWidget* box = subject->Box();
  PaintCount paints(subject->ClickTarget());
  int round = 0;
  for (auto _ : state) {
    switch (action) {
      case kKey:
        QTest::keyClick(box, Qt::Key_5);
        break;
      case kTab:
        state.PauseTiming();
        subject->Previous()->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTest::keyClick(subject->Previous(), Qt::Key_Tab);
        break;
      case kClick: {
        QWidget* target = subject->ClickTarget();
        const int x = round % 2 == 0 ? target->width() / 3 : target->width() * 2 / 3;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(x, target->height() / 2));
        break;
      }
      case kMove:
        QTest::keyClick(box, round % 2 == 0 ? Qt::Key_Left : Qt::Key_Right);
        break;
      case kIdle: {
        // The multi-line box repaints a few pixels either side of its caret,
        // for the marks of the text's direction, as the toolkit's own does.
        const Idle idle = IdleFor3s(box, paints);
        state.counters["cpu_ms_per_s"] = idle.cpu_ms_per_s;
        CountRepaints(state, idle);
        break;
      }
    }
    QCoreApplication::processEvents();
    ++round;
  }
  if (QApplication::focusWidget() != box) state.SkipWithError("the box lost the focus");
  if (paints.count < state.iterations()) state.SkipWithError("the box was not repainted");
}

// TXTDM full and idle, its caret blinking, in rounds against itself with
// every blink drawn by the toolkit (the box as it was before it kept its
// caret's pixels) and against a plain QLineEdit, the three in turn in each
// round. Each is measured over 3 s once its caret has blinked twice, so that
// the box has kept its caret's pixels for both phases of the blink.
enum IdleSubject { kKeptPixels, kDrawnByToolkit, kPlainQLineEdit, kIdleSubjects };
constexpr const char* kIdleSubjectNames[] = {"TXTDM", "TXTDM, every blink drawn",
                                             "plain QLineEdit"};
constexpr int kIdleRounds = 4;

// Each subject's rounds, printed after the runs.
std::vector<Idle> (&IdleRounds())[kIdleSubjects] {
  static std::vector<Idle> rounds[kIdleSubjects];
  return rounds;
}

void BM_IdleSingleLine(benchmark::State& state) {
  const QString text = DigitWords(static_cast<int>(forms::kSingleLinePasteLimit));
  for (auto _ : state) {
    for (int round = 0; round < kIdleRounds; ++round) {
      for (int subject = 0; subject < kIdleSubjects; ++subject) {
        forms::testing::ScriptedBoxes boxes;  // Entering TXTDM shows its readout.
        const std::unique_ptr<Subject> held = SubjectAtEnd(subject == kPlainQLineEdit, false, text);
        QWidget* box = held->Box();
        if (subject == kDrawnByToolkit) {
          dynamic_cast<forms::internal::LineBox*>(box)->SetKeepsCaretPixels(false);
        }
        PaintCount paints(box);
        if (!QTest::qWaitFor([&] { return paints.count >= 2; }, 5000)) {
          state.SkipWithError("the caret did not blink");
        }
        const Idle idle = IdleFor3s(box, paints);
        IdleRounds()[subject].push_back(idle);
        if (idle.paints == 0) state.SkipWithError("the caret did not blink");
        if (!idle.caret.contains(idle.painted)) {
          state.SkipWithError("more than the caret was repainted");
        }
        if (QApplication::focusWidget() != box) state.SkipWithError("the box lost the focus");
      }
    }
  }
}

// A key typed at the end of 1 MB of lines of 63 characters in Text1: only
// the edited paragraph is laid out anew.
void BM_KeyInLines(benchmark::State& state) {
  std::u32string text = LinesOf1MB().substr(0, forms::kPasteLimit - kRoom);
  if (text.back() == U'\r') text.pop_back();
  const QString lines = EditorLines(text);
  const std::unique_ptr<Subject> subject = SubjectAtEnd(state.range(0) == 1, true, lines);
  QWidget* box = subject->Box();
  QTest::keyClick(box, Qt::Key_5);  // A warm-up: the first key takes a millisecond more.
  QCoreApplication::processEvents();
  const PaintCount paints(qobject_cast<QPlainTextEdit*>(box)->viewport());
  for (auto _ : state) {
    QTest::keyClick(box, Qt::Key_5);
    QCoreApplication::processEvents();
  }
  if (paints.count < state.iterations()) state.SkipWithError("the box was not repainted");
  const int units = qobject_cast<QPlainTextEdit*>(box)->document()->characterCount() - 1;
  if (units != static_cast<int>(lines.size() + 1 + state.iterations())) {
    state.SkipWithError("the box did not take every key");
  }
}

// Layout of one unbroken word of a megabyte, set by code and then typed
// into: the box breaks it at its edge. The plain box, which keeps the
// whole word on one line, is the baseline; the toolkit's own mode for
// breaking inside words takes minutes here.
void BM_UnbrokenWord(benchmark::State& state) {
  const bool plain = state.range(0) == 1;
  const QString word(static_cast<qsizetype>(forms::kPasteLimit) - kRoom, u'7');
  std::unique_ptr<Subject> subject;
  if (plain) {
    subject = std::make_unique<PlainSubject>(true, QString());
  } else {
    subject = std::make_unique<WindowSubject>(true, QString());
  }
  auto* box = qobject_cast<QPlainTextEdit*>(subject->Box());
  box->setFocus(Qt::OtherFocusReason);
  for (auto _ : state) {
    box->setPlainText(word);
    QCoreApplication::processEvents();
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_5);
    QCoreApplication::processEvents();
  }
  state.counters["lines"] = box->document()->lineCount();
}

BENCHMARK(BM_FullBox)
    ->ArgsProduct({{0, 1}, {0, 1}, {kKey, kTab, kClick, kMove}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);
BENCHMARK(BM_FullBox)
    ->ArgsProduct({{0, 1}, {1}, {kIdle}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_IdleSingleLine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KeyInLines)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_UnbrokenWord)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadoutOf1MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainLabelOf1MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchIn1MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_SearchPositionIn1MB)->Unit(benchmark::kMillisecond)->Iterations(200);

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The idle rounds of TXTDM, each round's ratios and their medians.
void PrintIdleRounds() {
  const auto& rounds = IdleRounds();
  if (rounds[kKeptPixels].empty()) return;
  std::printf(
      "TXTDM full and idle, processor ms per s over 3 s once the caret had blinked twice, the"
      " three in turn in each round:\n");
  std::printf("%-7s %8s %18s %16s %16s %16s\n", "round", "TXTDM", "every blink drawn",
              "plain QLineEdit", "TXTDM / drawn", "TXTDM / plain");
  std::vector<double> columns[kIdleSubjects + 2];
  for (std::size_t round = 0; round < rounds[kKeptPixels].size(); ++round) {
    for (int subject = 0; subject < kIdleSubjects; ++subject) {
      columns[subject].push_back(rounds[subject].at(round).cpu_ms_per_s);
    }
    columns[kIdleSubjects].push_back(columns[kKeptPixels].back() / columns[kDrawnByToolkit].back());
    columns[kIdleSubjects + 1].push_back(columns[kKeptPixels].back() /
                                         columns[kPlainQLineEdit].back());
    std::printf("%-7zu %8.2f %18.2f %16.2f %16.3f %16.3f\n", round + 1, columns[0].back(),
                columns[1].back(), columns[2].back(), columns[3].back(), columns[4].back());
  }
  std::printf("%-7s %8.2f %18.2f %16.2f %16.3f %16.3f\n", "median", Median(columns[0]),
              Median(columns[1]), Median(columns[2]), Median(columns[3]), Median(columns[4]));
  for (int subject = 0; subject < kIdleSubjects; ++subject) {
    const Idle& last = rounds[subject].back();
    std::printf(
        "  %-26s last round: %d paints covering %d x %d px; the caret's rectangle %d x %d px\n",
        kIdleSubjectNames[subject], last.paints, last.painted.width(), last.painted.height(),
        last.caret.width(), last.caret.height());
  }
}

// Keeps each run's time per iteration so that the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        if (const auto cpu = run.counters.find("cpu_ms_per_s"); cpu != run.counters.end()) {
          cpu_[run.benchmark_name()] = cpu->second;
          repaints_[run.benchmark_name()] = run.counters;
        }
      }
    }
  }

  void PrintRatios() const {
    const auto readout = times_.find("BM_ReadoutOf1MB/iterations:5");
    const auto plain = times_.find("BM_PlainLabelOf1MB/iterations:3");
    if (readout != times_.end() && plain != times_.end()) {
      std::printf(
          "\nreadout of 1 MB: %.1f ms; a plain wrapped label of 1 MB: %.1f ms; ratio %.3f\n",
          readout->second, plain->second, readout->second / plain->second);
    }
    std::printf("\nfull boxes: the window's box against a plain Qt widget holding the same text\n");
    std::printf("%-36s %12s %12s %8s\n", "case", "window", "plain Qt", "ratio");
    for (const char* box : {"0", "1"}) {
      for (int action = kKey; action <= kIdle; ++action) {
        const std::string iterations = action == kIdle ? "/iterations:1" : "/iterations:9";
        const auto name = [&](const char* subject) {
          return std::string("BM_FullBox/") + subject + "/" + box + "/" + std::to_string(action) +
                 iterations;
        };
        const auto ours = times_.find(name("0"));
        const auto plain = times_.find(name("1"));
        if (ours == times_.end() || plain == times_.end()) continue;
        const double ours_value = action == kIdle ? cpu_.at(name("0")) : ours->second;
        const double plain_value = action == kIdle ? cpu_.at(name("1")) : plain->second;
        std::printf("%-8s %-27s %9.2f %s %9.2f %s %8.2f\n", box[0] == '1' ? "Text1" : "TXTDM",
                    kActionNames[action], ours_value, action == kIdle ? "  " : "ms", plain_value,
                    action == kIdle ? "  " : "ms", ours_value / plain_value);
      }
    }
    std::printf("idle, what the blinking caret had repainted in 3 s:\n");
    for (const auto& [name, counters] : repaints_) {
      const bool multi_line = name.find("/1/4/") != std::string::npos;
      const bool plain = name.rfind("BM_FullBox/1/", 0) == 0;
      std::printf(
          "  %-8s %-9s %2.0f paints covering %3.0f x %-3.0f px; the caret's rectangle %.0f x %.0f "
          "px\n",
          multi_line ? "Text1" : "TXTDM", plain ? "plain Qt" : "window",
          counters.at("paints").value, counters.at("painted_width").value,
          counters.at("painted_height").value, counters.at("caret_width").value,
          counters.at("caret_height").value);
    }
    PrintIdleRounds();
    const auto key_in_lines = times_.find("BM_KeyInLines/0/iterations:9");
    const auto plain_key_in_lines = times_.find("BM_KeyInLines/1/iterations:9");
    if (key_in_lines != times_.end() && plain_key_in_lines != times_.end()) {
      std::printf(
          "a typed digit at the end of 1 MB of lines of 63 characters in Text1: %.3f ms; a plain"
          " QPlainTextEdit: %.3f ms; ratio %.2f\n",
          key_in_lines->second, plain_key_in_lines->second,
          key_in_lines->second / plain_key_in_lines->second);
    }
    const auto word = times_.find("BM_UnbrokenWord/0/iterations:2");
    const auto plain_word = times_.find("BM_UnbrokenWord/1/iterations:2");
    if (word != times_.end() && plain_word != times_.end()) {
      std::printf(
          "one unbroken word of 1 MB set into Text1 and typed into: %.1f ms, broken at the edge;"
          " a plain QPlainTextEdit keeping it on one line: %.1f ms; ratio %.2f\n",
          word->second, plain_word->second, word->second / plain_word->second);
    }
    const auto click = times_.find("BM_SearchIn1MB/iterations:200/manual_time");
    const auto search = times_.find("BM_SearchPositionIn1MB/iterations:200");
    if (click != times_.end() && search != times_.end()) {
      std::printf(
          "a search with a hit at the end of 1 MB in Text1, from OK in the input box to the"
          " selection shown: %.3f ms; SearchPosition on the same text: %.3f ms; ratio %.2f\n",
          click->second, search->second, click->second / search->second);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> cpu_;
  std::map<std::string, benchmark::UserCounters> repaints_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  forms::Application application(argc, argv, U"Morlingo");
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
