#pragma once
// The skeleton that the seeded runs of random user input share: reading the
// run's seed and length, the loop of steps, stretches of real and scripted
// boxes, closing a box that no step opens, the place a failure names, and
// cleaning up after the run.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <cstddef>
#include <functional>
#include <optional>

#include "forms/testing/random_run.h"

namespace forms::testing {

/// A value for a failure message: a text quoted, cut short, with control
/// characters visible.
QString Shown(const QString& text);
QString Shown(int value);
QString Shown(bool value);

/// One of `choices`, each as likely as its `weight` says against the sum of
/// all weights; `choices` is a table of rows with an int `weight`.
template <typename Choice, std::size_t n>
const Choice& PickWeighted(Dice& dice, const Choice (&choices)[n]) {
  int total = 0;
  for (const Choice& choice : choices) total += choice.weight;
  int roll = dice.Between(0, total - 1);
  for (const Choice& choice : choices) {
    if (roll < choice.weight) return choice;
    roll -= choice.weight;
  }
  return choices[n - 1];
}

/// A Qt Test class for one seeded run against one program's window. A
/// derived class supplies the window and the steps; its test function calls
/// Run(). Each Step() chooses an action, names it in `action_`, calls
/// Announce(), acts and checks; a check that fails names the seed and the
/// step through Where() (FORMS_CHECK, FORMS_CHECK_EQUAL).
class RandomEvents : public QObject {
  Q_OBJECT

 public:
  /// `boxes`: whether the window opens boxes; the run then alternates
  /// stretches of Qt's real boxes and of scripted ones.
  RandomEvents(unsigned default_seed, int default_steps, bool boxes);

 protected:
  /// Builds and shows a new window; fails the test if it does not become
  /// active.
  virtual void OpenWindow() = 0;
  /// Drops the window.
  virtual void DiscardWindow() = 0;
  /// One step: choose, Announce(), act, check.
  virtual void Step() = 0;
  /// What the run did, for its last line of output.
  virtual QString Summary() const = 0;

  /// The body of the test function: the steps until the run's length or the
  /// first failure.
  void Run();

  /// "seed S, step N (action): what".
  QByteArray Where(const QString& what) const;
  /// Names the step about to act as the place of a fatal failure, and prints
  /// it when FORMS_TRACE asks for every step.
  void Announce();

  Dice& dice() { return *dice_; }
  int step() const { return step_; }
  /// Whether this stretch meets Qt's real boxes rather than scripted ones.
  bool Real() const { return !scripted_; }
  /// The scripted boxes of this stretch; empty while it meets real ones.
  std::optional<ScriptedBoxes>& scripted() { return scripted_; }

  /// Acts on the next real box with `answer`; until then and while `answer`
  /// runs, the box is the step's and not an unexpected one.
  void ArmRealBox(std::function<void(QWidget* box)> answer);
  /// Runs the event loop until `done`, at most `milliseconds`.
  static bool WaitUntil(const std::function<bool()>& done, int milliseconds = 3000);

  QString action_;   // What the step does, for failure messages.
  QString trouble_;  // What went wrong inside an event loop the step ran.

 private slots:
  void initTestCase();
  void cleanup();

 private:
  // Closes a real box that no step planned for, so that the run goes on to
  // report it rather than waiting for ever.
  void CloseUnexpectedBox();

  const unsigned default_seed_;
  const int default_steps_;
  const bool boxes_;
  RandomRun run_;
  int step_ = 0;
  std::optional<Dice> dice_;
  std::optional<ScriptedBoxes> scripted_;
  QTimer guard_;
};

}  // namespace forms::testing
