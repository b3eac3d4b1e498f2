#pragma once
// What each program's application sets up before it builds its window: the
// German locale and toolkit texts, and the small sans-serif face its window
// is laid out for. The baselines that stand for a program do the same, so
// that they differ from it only in the runtime.

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

inline void UseProgramSettings(QTranslator& translator) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QString face = QStringLiteral("Liberation Sans");
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), face);
  QFont font(face);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(7.5);
  QApplication::setFont(font);
  if (translator.load(QStringLiteral("qtbase_de"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&translator);
  }
}
