/*
 * Supplies the seeded runs with their settings, the naming of failures and the handling of modal
 * boxes. ReadRandomRun prints what a replay needs, and RunPlace puts the seed and step into each
 * message. NextStretch draws from the dice it is given, so adding or reordering a draw there
 * changes the later choices of a seed.
 */
#include "forms/testing/random_run.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace forms::testing {

RandomRun ReadRandomRun(unsigned default_seed, int default_steps) {
  RandomRun run;
  // A FORMS_SEED that is set but not a number gives seed 0, whereas such a FORMS_STEPS falls back
  // to the default.
  run.seed = qEnvironmentVariableIsSet("FORMS_SEED") ? qEnvironmentVariable("FORMS_SEED").toUInt()
                                                     : default_seed;
  bool given = false;
  run.steps = qEnvironmentVariableIntValue("FORMS_STEPS", &given);
  if (!given) run.steps = default_steps;
  run.trace = qEnvironmentVariableIsSet("FORMS_TRACE");
  std::printf("random events: FORMS_SEED=%u FORMS_STEPS=%d\n", run.seed, run.steps);
  std::fflush(stdout);
  return run;
}

Qt::Key KeyOf(const QString& character) {
  const char32_t code = character.toUcs4().value(0);
  if (code >= U'a' && code <= U'z') return Qt::Key(Qt::Key_A + (code - U'a'));
  // Qt numbers these keys by their uppercase Latin-1 code, so U+00E9 gives 0xC9, which is
  // Qt::Key_Eacute.
  if (code < 0x7F || (code >= 0xA0 && code <= 0xFF)) return Qt::Key(QChar::toUpper(code));
  return Qt::Key_unknown;
}

QByteArray RunPlace(unsigned seed, int step, const QString& action, const QString& what) {
  // The two texts go in with one arg() call, so a "%4" inside the action is not taken for a
  // placeholder.
  return QStringLiteral("seed %1, step %2 (%3): %4").arg(seed).arg(step).arg(action, what).toUtf8();
}

QByteArray& FatalFailurePlace() {
  static QByteArray place;
  return place;
}

namespace {

QtMessageHandler previous_handler = nullptr;

void NameThePlace(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Printed before the message is passed on, because the previous handler may end the program.
  if (type == QtFatalMsg) std::fprintf(stderr, "FAIL at %s\n", FatalFailurePlace().constData());
  if (previous_handler != nullptr) previous_handler(type, context, message);
}

}  // namespace

// To be installed once: a second call would store NameThePlace as its own predecessor, and it
// would call itself without end.
void NameThePlaceOfFatalFailures() { previous_handler = qInstallMessageHandler(NameThePlace); }

void NextStretch(Dice& dice, int step, int& stretch_end, std::optional<ScriptedBoxes>& scripted) {
  if (step <= stretch_end) return;
  stretch_end = step + dice.Between(50, 300);
  if (dice.Chance(0.4)) {
    scripted.reset();
  } else if (!scripted) {
    scripted.emplace();
  }
}

void CloseBox(QWidget* box, BoxClose how) {
  // QTest sends a key to the very widget it is given, so the focused child has to be found here.
  QWidget* keys = box->focusWidget() != nullptr ? box->focusWidget() : box;
  switch (how) {
    case BoxClose::Enter:
      QTest::keyClick(keys, Qt::Key_Return);
      break;
    case BoxClose::Escape:
      QTest::keyClick(keys, Qt::Key_Escape);
      break;
    case BoxClose::CloseButton:
      box->close();
      break;
  }
}

QString CloseModalBox() {
  QWidget* box = QApplication::activeModalWidget();
  if (box == nullptr || !box->isVisible()) return QString();
  QString text = box->windowTitle();
  if (auto* message = qobject_cast<QMessageBox*>(box)) text += ": " + message->text();
  box->close();
  return text.isNull() ? QStringLiteral("") : text;
}

}  // namespace forms::testing
