#pragma once
// The ticker line after a number of steps, as a table of test rows: the
// column `count` holds the steps and the column "title" what is left.

#include <QtTest>

inline void AddTitlesAfterSteps(const char* count) {
  QTest::addColumn<int>(count);
  QTest::addColumn<QString>("title");
  const QString blanks(50, u' ');
  QTest::newRow("0") << 0 << QStringLiteral("    Meine neue Werbung") + blanks;
  QTest::newRow("1") << 1 << QStringLiteral("   Meine neue Werbung") + blanks;
  QTest::newRow("4") << 4 << QStringLiteral("Meine neue Werbung") + blanks;
  QTest::newRow("21") << 21 << QStringLiteral("g") + blanks;
  QTest::newRow("22") << 22 << blanks;
  QTest::newRow("71") << 71 << QStringLiteral(" ");
  QTest::newRow("72") << 72 << QString();
  QTest::newRow("80") << 80 << QString();
}
