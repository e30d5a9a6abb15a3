#pragma once

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "NoteCodeTexts.h"
#include "RDataNote.h"

class INoteListHost;
class ITextSource;
class QStringMatcher;
class TQuery;

// What the three note-list sources (table, cards, icon list) share: the notes of one folder held
// in memory, their cell values, single-cell edits written straight back to the note book, and
// the bulk operations of the main window on selected notes. Each source is a Qt item model that
// derives from this class as well; the model forwards its notifications through the three hooks
// below, and nothing here depends on which model it is.
class TNoteListSource {
  public:
    // Roles beyond Qt's own.
    enum Role {
        KeyRole = Qt::UserRole + 1,  // the note key (qint64), any column
        ImageIndexRole,              // image of the cell: priority or colour code 0..6, 0 for a reminder
    };

    // The fields cells show.
    enum class Field { Title, Complete, Remind, Priority, Color, Date, Time };

    using Clock = std::function<QDateTime()>;

    static constexpr int kMaxKeysPerStatement = 30;

    // query: the shared query, not owned; used for edits made in the view. May be null.
    explicit TNoteListSource(TQuery* query);
    virtual ~TNoteListSource();
    TNoteListSource(const TNoteListSource&) = delete;
    TNoteListSource& operator=(const TNoteListSource&) = delete;

    void SetHost(INoteListHost* host) { host_ = host; }
    // Names of priorities and colours; call again after the language changed. Null: English.
    void SetTextSource(const ITextSource* texts);
    // Today and now for edits that clear a date or time and for the deletion day.
    void SetClock(Clock now);

    // The statement Reload runs.
    static QString SelectStatement(qint64 folder, qint64 allNotes, qint64 bin, bool showCompleted);

    // Drops every row and loads the notes of the folder: All notes lists every note outside the
    // recycle bin, the recycle bin its own notes, any other folder the notes directly in it.
    // Without a query the source stays empty. Database errors raise to the caller.
    void Reload(TQuery* query, qint64 folder, qint64 allNotes, qint64 bin, bool showCompleted);

    int RowCount() const { return int(rows_.size()); }
    qint64 KeyAt(int index) const;            // -1 past the end
    int ColorAt(int index) const;             // -1 past the end
    QString TitleAt(int index) const;         // empty past the end
    const RDataNote* RowAt(int index) const;  // null past the end

    // Writes the colour of the note and, once stored, gives it to the row; the row is announced
    // as changed even when the statement fails. Database errors raise to the caller.
    void SetColor(TQuery* query, int index, qint64 key, int code);

    // Deletes (deleteNotes and target is the bin: marked deleted; deleteNotes elsewhere: moved
    // into the bin) or moves the notes to target, in statements of at most 30 keys taken from
    // the end of the list, all in one transaction. The rows stay until the next reload. On a
    // database error the statements that ran are kept and the error raises.
    void MoveOrDelete(TQuery* query, const QStringList& keys, qint64 target, qint64 bin, bool deleteNotes);

    // Moves every note of each listed folder to target, in one transaction. A folder key that
    // is not a number raises std::invalid_argument before anything is written.
    void MoveFolderNotes(TQuery* query, const QStringList& folders, qint64 target);

    // Keeps the rows whose trimmed title contains the text, ignoring letter case; a blank title
    // never matches. Allocates nothing per row.
    virtual void FilterByTitle(const QString& text);

    // The model already announces its own changes; this repaints every cell for callers that
    // changed something behind its back.
    void NotifyChanged();

    QString PriorityName(qint64 code) const;  // current language; empty for a code without a name
    QString ColorName(qint64 code) const;

    // Reloads and filters made while one of these lives are announced as one reset, so the views
    // sort and lay out the rows once.
    class TResetBatch {
      public:
        explicit TResetBatch(TNoteListSource& source) : source_(source) { source_.BeginReset(); }
        ~TResetBatch() { source_.EndReset(); }
        TResetBatch(const TResetBatch&) = delete;
        TResetBatch& operator=(const TResetBatch&) = delete;

      private:
        TNoteListSource& source_;
    };

  protected:
    virtual void BeginRowsReset() = 0;
    virtual void EndRowsReset() = 0;
    virtual void RowsChanged(int first, int last) = 0;

    // A cell's value by field, for the models' data(). Nothing is computed for roles not served.
    QVariant FieldData(int index, Field field, int role) const;
    // A cell edit by field, for the models' setData(): refused while an editor of the note is
    // open; errors go to the host.
    bool SetFieldData(int index, Field field, const QVariant& value, int role);
    static Qt::ItemFlags FieldFlags(Field field, bool editable);

    // UPDATE TBNOTE SET TITLE='...' WHERE KEY = k; (the table's title cell and the icon rename)
    static void WriteTitle(TQuery& query, qint64 key, const QString& title);

    // Keeps the rows whose title contains the matcher's text, or for which orElse (if given)
    // answers true; one model reset.
    void FilterRows(const QStringMatcher& matcher, const std::function<bool(const RDataNote&)>& orElse);

    std::vector<RDataNote>& Rows() { return rows_; }
    const std::vector<RDataNote>& Rows() const { return rows_; }
    TQuery* Query() const { return query_; }
    INoteListHost* Host() const { return host_; }
    QDateTime Now() const;
    void ReportError(const QString& message) const;

  private:
    // The outermost begin and end of nested resets reach the model.
    void BeginReset();
    void EndReset();
    int resetDepth_ = 0;

    void ReadRows(TQuery& query, int total);

    std::vector<RDataNote> rows_;
    TQuery* query_;
    INoteListHost* host_ = nullptr;
    const ITextSource* texts_ = nullptr;
    Clock now_;
    QString priorityNames_[NoteCodeTexts::kCodeCount];
    QString colorNames_[NoteCodeTexts::kCodeCount];
};
