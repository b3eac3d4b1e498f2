#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "../forms.h"
#include "boxes.h"
#include "qt_text.h"
#include "widgets.h"

namespace forms {

struct Application::State {
  State(int& argc, char** argv) : application(argc, argv) {}
  QApplication application;
  QTranslator translator;
};

Application::Application(int& argc, char** argv, std::u32string_view title)
    : state_(std::make_unique<State>(argc, argv)) {
  // The application's display name would be appended to every title bar, so
  // the runtime keeps the title itself.
  internal::ApplicationTitle() = title;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Control tables are laid out for a small sans-serif face; the desktop's
  // larger default would cut the texts off in their boxes.
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8);
  QApplication::setFont(font);
  // The toolkit's own texts in German, whatever the system's locale; the
  // program runs in English where the translation is missing.
  if (state_->translator.load(QStringLiteral("qtbase_de"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&state_->translator);
  }
}

Application::~Application() = default;

int Application::Run(Form& form) {
  form.Show();
  return QApplication::exec();
}

std::u32string Application::Title() { return internal::ApplicationTitle(); }

bool SavePng(const Picture& picture, const std::string& path) {
  return internal::ImageOf(picture).save(QString::fromStdString(path), "PNG");
}

namespace internal {

QImage ImageOf(const Picture& picture) {
  QImage image(picture.Width(), picture.Height(), QImage::Format_ARGB32);
  for (int row = 0; row < picture.Height(); ++row) {
    for (int column = 0; column < picture.Width(); ++column) {
      const int entry = picture.Entry(column, row);
      image.setPixel(column, row,
                     entry == Picture::kTransparent ? 0u : 0xFF000000u | PaletteColour(entry));
    }
  }
  return image;
}

QIcon IconOf(const Picture& picture) { return QIcon(QPixmap::fromImage(ImageOf(picture))); }

}  // namespace internal
}  // namespace forms
