#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

class ITextSource;

// The program-wide message texts as the current language gives them, read in one go whenever the
// language changes. A text never read answers its built-in English text.
class TProgramTexts {
  public:
    // Reads every message of the main window's list from texts.
    void Read(const ITextSource& texts);
    // The stored text of the message (with its leading blank where it has one).
    QString Get(QStringView section) const;
    // The stored text formatted with the arguments ("%s", "%%"); a broken text from a language
    // file falls back to the built-in one rather than failing the caller.
    QString Format(QStringView section, const QStringList& args) const;

  private:
    QHash<QString, QString> texts_;
};
