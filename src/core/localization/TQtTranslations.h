#pragma once

#include <QLocale>
#include <QString>
#include <memory>

class QTranslator;

// Qt's own translations (standard dialogs, message-box buttons, context menus of text boxes)
// following the program's language file.
class TQtTranslations {
  public:
    TQtTranslations();
    ~TQtTranslations();
    TQtTranslations(const TQtTranslations&) = delete;
    TQtTranslations& operator=(const TQtTranslations&) = delete;

    // The locale a language file stands for: its LNG/Locale entry ("ru", "de_DE") when it has one,
    // else the language whose English name is the file's base name ("Russian.lng"), else the
    // language named by LNG/LanguageName. English when nothing matches.
    static QLocale LocaleOf(const QString& languageFile);

    // Installs Qt's translations for the language file on the running application, replacing
    // those installed before; English needs none. False when no translation was found.
    bool Apply(const QString& languageFile);
    // The locale of the translations installed last (English when none are).
    QLocale Installed() const { return installed_; }

  private:
    std::unique_ptr<QTranslator> translator_;
    QLocale installed_{QLocale::English};
};
