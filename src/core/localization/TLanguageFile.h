#pragma once

#include <QHash>
#include <QString>

// A language file: INI text read the way the original profile-string reader did. Sections and
// entries are matched without regard to case, values lose their surrounding blanks and one pair
// of enclosing quotes and are cut at 2047 characters. Nothing is ever written back.
// Files are UTF-8 (with or without BOM); a file that is not valid UTF-8 is read in the code page
// named by LNG/CodePage (e.g. 1251), else as Windows-1252.
class TLanguageFile {
public:
    static constexpr int kMaxValueLength = 2047;

    TLanguageFile() = default;
    explicit TLanguageFile(const QString& path) { Load(path); }

    // False when the file cannot be read; the object then answers every default.
    bool Load(const QString& path);
    void LoadFromBytes(const QByteArray& bytes);

    bool IsLoaded() const { return loaded_; }
    QString Path() const { return path_; }

    bool HasEntry(const QString& section, const QString& entry) const;
    QString Read(const QString& section, const QString& entry, const QString& defaultValue) const;

    QString LanguageName() const;  // LNG/LanguageName as read (not trimmed), empty when absent
    int ImageIndex() const;        // LNG/ImageIndex; "0x" means hexadecimal; -1 when absent or bad

    // Decodes the bytes of a language file into text by the rules above.
    static QString DecodeBytes(const QByteArray& bytes);

private:
    void Parse(const QString& text);

    QString path_;
    bool loaded_ = false;
    QHash<QString, QHash<QString, QString>> sections_;  // keys upper-cased
};
