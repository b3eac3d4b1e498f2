// TickerLine and TickerStep, on their own.

#include <QtTest>

#include <string>

#include "ticker.h"
#include "ticker_titles.h"

namespace {

QString Shown(const std::u32string& text) {
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::u32string Plain(const QString& text) {
  const QList<uint> characters = text.toUcs4();
  return std::u32string(characters.begin(), characters.end());
}

}  // namespace

class TickerTest : public QObject {
  Q_OBJECT

 private slots:
  void LineIsLeadingBlanksWordsAndTrailingBlanks() {
    const std::u32string line = TickerLine();
    QCOMPARE(line.size(), std::size_t{72});
    QCOMPARE(Shown(line.substr(0, 4)), QStringLiteral("    "));
    QCOMPARE(Shown(line.substr(4, 18)), QStringLiteral("Meine neue Werbung"));
    QCOMPARE(Shown(line.substr(22)), QString(50, u' '));
  }

  void StepDropsTheFirstCharacterAlone_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stepped");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one character") << QStringLiteral("g") << QString();
    QTest::newRow("one blank") << QStringLiteral(" ") << QString();
    QTest::newRow("two characters") << QStringLiteral("ab") << QStringLiteral("b");
    QTest::newRow("blanks of the rest kept")
        << QStringLiteral("x  Hallo  ") << QStringLiteral("  Hallo  ");
    QTest::newRow("leading blank dropped")
        << QStringLiteral(" Hallo Leute") << QStringLiteral("Hallo Leute");
    QTest::newRow("umlauts count as one character each")
        << QStringLiteral("äöü") << QStringLiteral("öü");
    QTest::newRow("outside the basic plane") << QStringLiteral("😀x") << QStringLiteral("x");
  }

  void StepDropsTheFirstCharacterAlone() {
    QFETCH(QString, title);
    QFETCH(QString, stepped);
    QCOMPARE(Shown(TickerStep(Plain(title))), stepped);
  }

  void StepsRunTheLineOutToTheLeft_data() { AddTitlesAfterSteps("steps"); }

  void StepsRunTheLineOutToTheLeft() {
    QFETCH(int, steps);
    QFETCH(QString, title);
    std::u32string text = TickerLine();
    for (int i = 0; i < steps; ++i) text = TickerStep(text);
    QCOMPARE(Shown(text), title);
  }
};

QTEST_APPLESS_MAIN(TickerTest)
#include "ticker_test.moc"
