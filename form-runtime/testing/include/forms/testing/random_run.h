#pragma once
// What the seeded runs of random user input share: the run's settings, its
// source of random choices, where a failure happened, and the handling of
// real modal boxes that the run answers or did not expect.

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <QtTest>
#include <cstddef>
#include <optional>
#include <random>

#include "forms/testing/scripted_boxes.h"

namespace forms::testing {

/// A run's seed and length, from FORMS_SEED and FORMS_STEPS or the defaults,
/// and whether FORMS_TRACE asks for every step to be printed.
struct RandomRun {
  unsigned seed = 0;
  int steps = 0;
  bool trace = false;
};

/// Reads the run's settings and prints the seed and length that replay it.
RandomRun ReadRandomRun(unsigned default_seed, int default_steps);

/// The seeded source of every random choice of a run.
class Dice {
 public:
  explicit Dice(unsigned seed) : engine_(seed) {}

  /// A number from `low` to `high`, both included.
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  /// True with probability `p`.
  bool Chance(double p) { return std::bernoulli_distribution(p)(engine_); }
  /// One of `items`, each as likely.
  template <typename T, std::size_t n>
  const T& Pick(const T (&items)[n]) {
    return items[Between(0, static_cast<int>(n) - 1)];
  }

 private:
  std::mt19937 engine_;
};

/// The key that types `character` on a keyboard, or Qt::Key_unknown.
Qt::Key KeyOf(const QString& character);

/// "seed S, step N (action): what", for naming a failure so it can be replayed.
QByteArray RunPlace(unsigned seed, int step, const QString& action, const QString& what);

/// The place that a fatal failure, such as a box that never showed, names.
QByteArray& FatalFailurePlace();
/// Makes a fatal failure print "FAIL at <FatalFailurePlace()>" first.
void NameThePlaceOfFatalFailures();

/// Past `stretch_end`, starts the next stretch of the run, 50 to 300 steps
/// long: four in ten meet Qt's real boxes (no script), the rest scripted ones.
void NextStretch(Dice& dice, int step, int& stretch_end, std::optional<ScriptedBoxes>& scripted);

/// How a test closes a real box.
enum class BoxClose { Enter, Escape, CloseButton };
/// Closes a real box by Enter or Escape on its focused widget, or by its
/// close button.
void CloseBox(QWidget* box, BoxClose how);

/// Closes the visible modal box, if any, and returns its title (and text, for a
/// message box); a null string when none is open.
QString CloseModalBox();

}  // namespace forms::testing

/// Fail a run, naming its seed and step; they need a `Where(what)` and
/// `Shown(value)` overloads in scope.
#define FORMS_CHECK(condition, what) QVERIFY2((condition), Where(what).constData())
#define FORMS_CHECK_EQUAL(actual, expected, what)                                             \
  QVERIFY2((actual) == (expected),                                                            \
           Where(QString(what) +                                                              \
                 QStringLiteral(": is %1, should be %2").arg(Shown(actual), Shown(expected))) \
               .constData())
