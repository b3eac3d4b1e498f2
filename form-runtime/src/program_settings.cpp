#include "forms/program_settings.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace forms {

void UseProgramSettings() {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Control tables are laid out for a small sans-serif face with Arial's
  // widths. Liberation Sans has them, and at 7.5 points every stored caption
  // and start text shows whole in its box; the desktop's default face is
  // wider and cuts texts off. A font setting that names "MS Sans Serif"
  // means the same face.
  const QString face = QStringLiteral("Liberation Sans");
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), face);
  QFont font(face);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(7.5);
  // Latin text needs no shaping; skipping it makes the layout of a long
  // text in a box markedly cheaper. Scripts that need shaping still get it.
  font.setStyleStrategy(QFont::PreferNoShaping);
  QApplication::setFont(font);
  // The toolkit's own texts in German, whatever the system's locale; the
  // program runs in English where the translation is missing. The
  // translator lives as long as the application.
  auto* translator = new QTranslator(qApp);
  if (translator->load(QStringLiteral("qtbase_de"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  }
}

}  // namespace forms
