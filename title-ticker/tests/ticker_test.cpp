// TickerLine and TickerStep, on their own.

#include "ticker.h"

#include <QtTest>
#include <string>

#include "forms/testing/testing.h"
#include "ticker_titles.h"

using forms::testing::FromQString;
using forms::testing::ToQString;

// Checks the ticker's text functions as plain values, with no window. One test cuts the fresh line
// into its parts, one steps single titles from a table, and one steps the line repeatedly. Qt Test
// pairs each slot with the `_data` slot of the same name, which supplies its rows.
class TickerTest : public QObject {
  Q_OBJECT

 private slots:
  void lineIsLeadingBlanksWordsAndTrailingBlanks() {
    const std::u32string line = TickerLine();
    QCOMPARE(line.size(), std::size_t{72});
    QCOMPARE(ToQString(line.substr(0, 4)), QStringLiteral("    "));
    QCOMPARE(ToQString(line.substr(4, 18)), QStringLiteral("Meine neue Werbung"));
    QCOMPARE(ToQString(line.substr(22)), QString(50, u' '));
  }

  void stepDropsTheFirstCharacterAlone_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stepped");
    // An empty title needs its own branch in TickerStep, since substr(1) on an empty view throws.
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
    // The emoji is two UTF-16 units in a QString but one char32_t, so one step removes it whole.
    QTest::newRow("outside the basic plane") << QStringLiteral("😀x") << QStringLiteral("x");
  }

  void stepDropsTheFirstCharacterAlone() {
    QFETCH(QString, title);
    QFETCH(QString, stepped);
    QCOMPARE(ToQString(TickerStep(FromQString(title))), stepped);
  }

  // The column name must match the QFETCH variable `steps`.
  void stepsRunTheLineOutToTheLeft_data() { AddTitlesAfterSteps("steps"); }

  void stepsRunTheLineOutToTheLeft() {
    QFETCH(int, steps);
    QFETCH(QString, title);
    std::u32string text = TickerLine();
    // Row 80 steps past the 72 characters, so its last eight steps work on empty text.
    for (int i = 0; i < steps; ++i) text = TickerStep(text);
    QCOMPARE(ToQString(text), title);
  }
};

QTEST_APPLESS_MAIN(TickerTest)
#include "ticker_test.moc"
