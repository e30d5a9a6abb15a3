/*
 * Maps a language file to a QLocale and keeps at most one QTranslator with Qt's catalogues
 * installed on the application. The translator is owned here and is removed from the application
 * before it is replaced or destroyed.
 */
#include "TQtTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include "TLanguageFile.h"

namespace {

// The language whose English name is the text ("Russian", "german"); AnyLanguage when none.
QLocale::Language LanguageNamed(const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return QLocale::AnyLanguage;
    // Every QLocale language after C is tried, comparing Qt's English name without regard to case;
    // for example, "german" matches QLocale::German.
    for (int l = QLocale::C + 1; l <= QLocale::LastLanguage; ++l) {
        const auto language = QLocale::Language(l);
        if (QLocale::languageToString(language).compare(wanted, Qt::CaseInsensitive) == 0)
            return language;
    }
    return QLocale::AnyLanguage;
}

}  // namespace

TQtTranslations::TQtTranslations() = default;

TQtTranslations::~TQtTranslations() {
    // The check avoids calling into an application object that no longer exists.
    if (translator_ && QCoreApplication::instance() != nullptr)
        QCoreApplication::removeTranslator(translator_.get());
}

QLocale TQtTranslations::LocaleOf(const QString& languageFile) {
    const TLanguageFile file(languageFile);
    const QString code = file.Read(QStringLiteral("LNG"), QStringLiteral("Locale"), QString()).trimmed();
    if (!code.isEmpty()) {
        const QLocale locale(code);
        // A code QLocale does not understand yields the C language, so that case falls through to
        // the name lookups.
        if (locale.language() != QLocale::C)
            return locale;
    }
    QLocale::Language language = LanguageNamed(QFileInfo(languageFile).completeBaseName());
    if (language == QLocale::AnyLanguage)
        language = LanguageNamed(file.LanguageName());
    return language == QLocale::AnyLanguage ? QLocale(QLocale::English) : QLocale(language);
}

bool TQtTranslations::Apply(const QString& languageFile) {
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    // installed_ is set to English before any load is tried, so a failed load leaves it English,
    // with the previous translator already removed.
    installed_ = QLocale(QLocale::English);
    const QLocale locale = LocaleOf(languageFile);
    if (locale.language() == QLocale::English)
        return true;
    auto translator = std::make_unique<QTranslator>();
    // "qt" loads the Qt modules' catalogues together (qtbase, qtmultimedia, ...).
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // When the combined "qt" catalogue is missing for the locale, the qtbase catalogue is tried on
    // its own.
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder) &&
        !translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        return false;
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    installed_ = locale;
    return true;
}
