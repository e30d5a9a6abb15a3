#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

class TQuery;

// One whole TBNOTE row, body included: read, inserted, updated or marked deleted. A short-lived
// value object; every part of the program that reads or writes a single note goes through it.
class TNoteTransfer {
  public:
    TNoteTransfer() = default;

    // Reads the row of key into the fields. False when the row does not exist or a read failed;
    // Key is set to the requested key in any case, and fields read so far keep their new values.
    bool Load(qint64 key, TQuery& query);

    // isNew: inserts a row with a new GUID (Key takes the new key); otherwise updates row Key.
    // GUID_ID, DELETERECORD and DATEDELETE are never touched by an update. Each save is one
    // transaction; database errors raise.
    void Save(bool isNew, TQuery& query);

    // Sets DELETERECORD and DATEDELETE (today) of one note; its reminder is the caller's.
    static void MarkDeleted(qint64 key, TQuery& query, const QDate& today = QDate::currentDate());

    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    // Day numbers; the empty flag wins over the value.
    double Date() const { return date_; }
    bool DateEmpty() const { return dateEmpty_; }
    void SetDate(double date, bool empty) {
        date_ = date;
        dateEmpty_ = empty;
    }
    double Time() const { return time_; }
    bool TimeEmpty() const { return timeEmpty_; }
    void SetTime(double time, bool empty) {
        time_ = time;
        timeEmpty_ = empty;
    }

    int Priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }
    int Color() const { return color_; }
    void SetColor(int color) { color_ = color; }
    bool Complete() const { return complete_; }
    void SetComplete(bool complete) { complete_ = complete; }
    bool Remind() const { return remind_; }
    void SetRemind(bool remind) { remind_ = remind; }
    bool Repetition() const { return repetition_; }
    void SetRepetition(bool repetition) { repetition_ = repetition; }
    bool Action() const { return action_; }
    void SetAction(bool action) { action_ = action; }
    bool ExpirationUse() const { return expirationUse_; }
    void SetExpirationUse(bool use) { expirationUse_ = use; }
    qint64 Category() const { return category_; }
    void SetCategory(qint64 category) { category_ = category; }
    qint64 Key() const { return key_; }
    void SetKey(qint64 key) { key_ = key; }

    // The rich-text body as stored in NOTE (UTF-8 HTML of the editor's document; may be empty).
    const QByteArray& Body() const { return body_; }
    void SetBody(const QByteArray& body) { body_ = body; }

  private:
    void WriteBody(TQuery& query);

    QString title_;
    double date_ = 0;
    bool dateEmpty_ = false;
    double time_ = 0;
    bool timeEmpty_ = false;
    int priority_ = 0;
    int color_ = 0;
    bool complete_ = false;
    bool remind_ = false;
    bool repetition_ = false;
    bool action_ = false;
    bool expirationUse_ = false;
    QByteArray body_;
    qint64 category_ = 0;
    qint64 key_ = -1;
};
