#pragma once

#include "ITextSource.h"
#include "TLanguageFile.h"

// Texts from one language file, falling back to the built-in English text per entry.
class TLanguageTextSource : public ITextSource {
public:
    TLanguageTextSource() = default;
    explicit TLanguageTextSource(const QString& path) { SetFile(path); }

    void SetFile(const QString& path) { file_.Load(path); }
    QString FilePath() const { return file_.Path(); }
    const TLanguageFile& File() const { return file_; }

    QString Text(const QString& section, const QString& entry, const QString& builtin) const override {
        return file_.Read(section, entry, builtin);
    }

private:
    TLanguageFile file_;
};
