#pragma once

#include <QString>

// Where windows and workers take their visible texts from: the current language file, with
// the built-in English text when the file lacks the entry. Sections and entries as in the
// language files (a message is section = its name, entry = "Caption").
class ITextSource {
public:
    virtual ~ITextSource() = default;
    virtual QString Text(const QString& section, const QString& entry, const QString& builtin) const = 0;
    QString Message(const QString& name, const QString& builtin) const {
        return Text(name, QStringLiteral("Caption"), builtin);
    }
};

// The built-in English texts only (no language file).
class TBuiltinTextSource : public ITextSource {
public:
    QString Text(const QString&, const QString&, const QString& builtin) const override { return builtin; }
};
