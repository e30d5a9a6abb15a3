#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTextCursor>

class ITextSource;
class QTextDocument;
class TNoteTransfer;
class TQuery;

// Where the print preparation reports its progress (the main window's status bar). Every call
// has a harmless default.
class IPrintProgress {
  public:
    virtual ~IPrintProgress() = default;
    // Before each note: (false, number of the note counted from 1, number of keys); once at the
    // end: (true, 0, number of keys).
    virtual void ShowPrintProgress(bool finished, int current, int total) {
        Q_UNUSED(finished);
        Q_UNUSED(current);
        Q_UNUSED(total);
    }
    // After the end: the window shows its record count again.
    virtual void ShowTotalRecords() {}
};

// Builds the print document of a list of notes: per note a title table with the note's colour
// icon, the priority, date and time rows, the "Note text" heading and the body; a line between
// two notes.
class TPrintContacts {
  public:
    // Text styles of the print document, numbered as the paragraph styles they come with.
    enum Style {
        kNormalText = 0,
        kHeaderFullName = 1,
        kHeaderStandart = 2,
        kValueStandart = 3,
        kHeaderTwo = 4
    };

    static constexpr int kIconSize = 32;
    static constexpr int kMaxPictureSize = 150;
    static constexpr int kLabelWidth = 150;

    // texts: the language texts (null: built-in English); progress may be null; locale: the
    // short date and long time formats of the date and time rows.
    explicit TPrintContacts(const ITextSource* texts = nullptr, IPrintProgress* progress = nullptr,
                            const QLocale& locale = QLocale());

    // Replaces the content of view by the blocks of the notes whose keys (decimal text) are
    // given, in that order. A key that is not a number, or names no note, is skipped. Database
    // errors raise; the finishing progress report is made in any case.
    void BuildPrintDocument(TQuery* query, const QStringList& keys, QTextDocument* view);

    // The number of note blocks the last build printed.
    int PrintedCount() const { return printed_; }

    // The label colour of the field and heading cells.
    static QColor LabelColor();

  private:
    void AddNoteBlock(const TNoteTransfer& note);
    void AddTitleTable(const TNoteTransfer& note);
    void AddFieldRow(const QString& label, const QString& value);
    void AddBodyBlock(const TNoteTransfer& note);
    void AddNoteSeparator();
    void AddParagraph(const QString& text, Style style);
    void NewParagraph(Style style);
    void AfterTable();

    QString ColumnCaption(const char* section, const char* builtin) const;
    QString DateText(const TNoteTransfer& note) const;
    QString TimeText(const TNoteTransfer& note) const;

    const ITextSource* texts_;
    IPrintProgress* progress_;
    QLocale locale_;

    QTextDocument* view_ = nullptr;
    QTextCursor cursor_;
    bool blockFree_ = false;
    int printed_ = 0;
};
