// How the text tools window answers with 1 MB in its boxes, each figure
// beside a plain Qt widget holding the same text, with the ratio.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "forms/testing/testing.h"
#include "text_search.h"
#include "textformate.h"

namespace {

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

// The whole click on "Suchen" with a hit at the end of 1 MB in Text1: the
// input box answered at once, Text1 read, searched and its selection set.
void BM_SearchIn1MB(benchmark::State& state) {
  Window window;
  QString lines = forms::testing::ToQString(LinesOf1MB());
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  qobject_cast<QPlainTextEdit*>(window.W("Text1"))->setPlainText(lines);
  QCoreApplication::processEvents();
  for (auto _ : state) {
    forms::testing::ScriptedBoxes boxes({forms::testing::Typed(U"Bier")});
    QTest::mouseClick(window.W("Command1"), Qt::LeftButton);
    QCoreApplication::processEvents();
    if (boxes.Shown().size() != 1) state.SkipWithError("the search did not find its word");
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

// One typed digit with range(1) characters of digit words in the box, 0 as
// the baseline: Text1 (multi-line) or TXTDM (single-line).
void BM_KeyInBox(benchmark::State& state) {
  Window window;
  const bool multi_line = state.range(0) == 1;
  QWidget* box = window.W(multi_line ? "Text1" : "TXTDM");
  const QString text = DigitWords(state.range(1));
  if (multi_line) {
    qobject_cast<QPlainTextEdit*>(box)->setPlainText(text);
  } else {
    qobject_cast<QLineEdit*>(box)->setText(text);
  }
  forms::testing::ScriptedBoxes boxes;  // Entering TXTDM shows its readout.
  box->setFocus(Qt::OtherFocusReason);
  QCoreApplication::processEvents();
  for (auto _ : state) {
    QTest::keyClick(box, Qt::Key_5);
    QCoreApplication::processEvents();
  }
}

// The same digit typed into a plain Qt box of the size of Text1 or TXTDM,
// holding the same text: what the toolkit itself costs.
void BM_KeyInPlainBox(benchmark::State& state) {
  const bool multi_line = state.range(0) == 1;
  const QString text = DigitWords(kMegabyte);
  std::unique_ptr<QWidget> box;
  if (multi_line) {
    auto memo = std::make_unique<QPlainTextEdit>();
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setWordWrapMode(QTextOption::WordWrap);
    memo->setPlainText(text);
    memo->resize(137, 73);
    box = std::move(memo);
  } else {
    auto line = std::make_unique<QLineEdit>();
    line->setMaxLength(std::numeric_limits<int>::max());
    line->setText(text);
    line->resize(65, 25);
    box = std::move(line);
  }
  box->show();
  if (!QTest::qWaitForWindowActive(box.get())) state.SkipWithError("the box did not become active");
  box->setFocus(Qt::OtherFocusReason);
  QCoreApplication::processEvents();
  for (auto _ : state) {
    QTest::keyClick(box.get(), Qt::Key_5);
    QCoreApplication::processEvents();
  }
}

BENCHMARK(BM_KeyInBox)
    ->ArgsProduct({{0, 1}, {0, kMegabyte}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_KeyInPlainBox)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadoutOf1MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainLabelOf1MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchIn1MB)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SearchPositionIn1MB)->Unit(benchmark::kMillisecond)->Iterations(20);

// Keeps each run's time per iteration so that the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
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
    for (const char* box : {"0", "1"}) {
      const auto full = times_.find(std::string("BM_KeyInBox/") + box + "/1048576/iterations:5");
      const auto empty = times_.find(std::string("BM_KeyInBox/") + box + "/0/iterations:5");
      const auto plain = times_.find(std::string("BM_KeyInPlainBox/") + box + "/iterations:5");
      if (full == times_.end() || empty == times_.end() || plain == times_.end()) continue;
      std::printf(
          "a typed digit in %s with 1 MB: %.1f ms; in a plain %s with 1 MB: %.1f ms; ratio %.2f;"
          " %s empty: %.2f ms\n",
          box[0] == '1' ? "Text1" : "TXTDM", full->second,
          box[0] == '1' ? "QPlainTextEdit" : "QLineEdit", plain->second,
          full->second / plain->second, box[0] == '1' ? "Text1" : "TXTDM", empty->second);
    }
    const auto click = times_.find("BM_SearchIn1MB/iterations:20");
    const auto search = times_.find("BM_SearchPositionIn1MB/iterations:20");
    if (click != times_.end() && search != times_.end()) {
      std::printf(
          "a click on Suchen with a hit at the end of 1 MB in Text1: %.2f ms; SearchPosition on"
          " the same text: %.2f ms; ratio %.2f\n",
          click->second, search->second, click->second / search->second);
    }
  }

 private:
  std::map<std::string, double> times_;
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
