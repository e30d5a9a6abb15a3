/*
 * Describes a reminder in plain words, built from sentence fragments of a language file.
 * TFragments reads every key of SummaryFragmentKeys once per call and adds blanks to a few of
 * them. TSummary keeps references to those fragments, the reminder and the locale, and builds one
 * sentence for each part of the reminder. BuildAlarmSummary picks the parts that apply and
 * collects them as lines, with an empty line before each later group. It can then drop blank
 * lines, and it joins the result with CR LF.
 */
#include "BuildAlarmSummary.h"

#include <QHash>
#include <initializer_list>

#include "CoreUtils.h"
#include "DayNumbers.h"
#include "TActionText.h"
#include "TAlarmNoteTransfer.h"
#include "TLanguageFile.h"

// The list is built on the first call and kept for the program's life. Its size is 17 + 1 + 5 + 15
// + 2 + 5 + 4 + 13 + 12 = 74 keys, which is the count the header gives; the order only has to
// match how TFragments reads them.
const QStringList& SummaryFragmentKeys() {
    static const QStringList keys = [] {
        QStringList k;
        for (int i = 1; i <= 17; ++i)
            k << QStringLiteral("Remind_st%1").arg(i);
        k << QStringLiteral("Remind_st18");
        for (int i = 1; i <= 5; ++i)
            k << QStringLiteral("Remind_st18_%1").arg(i);
        for (int i = 19; i <= 33; ++i)
            k << QStringLiteral("Remind_st%1").arg(i);
        k << QStringLiteral("Remind_st33_After") << QStringLiteral("Remind_st33_Before");
        for (int i = 1; i <= 5; ++i)
            k << QStringLiteral("Remind_st33_%1").arg(i);
        k << QStringLiteral("TimeType_st_min") << QStringLiteral("TimeType_st_hor")
          << QStringLiteral("TimeType_st_day") << QStringLiteral("TimeType_st_wek");
        for (int i = 1; i <= 13; ++i)
            k << QStringLiteral("MonthType_%1").arg(i);
        k << QStringLiteral("Expiration_st1") << QStringLiteral("Expiration_st1_1")
          << QStringLiteral("Expiration_st1_2") << QStringLiteral("Expiration_st2")
          << QStringLiteral("Expiration_st2_1") << QStringLiteral("Expiration_st2_2")
          << QStringLiteral("Expiration_st2_3") << QStringLiteral("Expiration_st3")
          << QStringLiteral("Expiration_st3_1") << QStringLiteral("Expiration_st3_2")
          << QStringLiteral("Expiration_st3_3") << QStringLiteral("Action_st3_3");
        return k;
    }();
    return keys;
}

namespace {

// The separator put between fragments, because the fragment values themselves carry no surrounding
// blanks.
const QString kBlank = QStringLiteral(" ");

// The fragments of one run, with the blanks the program adds to some of them (the language
// file's values lose their surrounding blanks when read).
class TFragments {
  public:
    // Every key of SummaryFragmentKeys is inserted, loaded or not, so each later lookup and each
    // Pad call finds its entry. Padding runs after all values are read, so an empty fragment that
    // gets padded becomes a blank or two rather than empty text.
    explicit TFragments(const QString& languageFile) {
        TLanguageFile file;
        if (!languageFile.isEmpty())  // no language chosen: every fragment empty
            file.Load(languageFile);
        const QString section = QLatin1String(kSummarySection);
        for (const QString& key : SummaryFragmentKeys())
            values_.insert(key, file.Read(section, key, QString()));
        Pad(QStringLiteral("Remind_st18"), false, true);
        Pad(QStringLiteral("Remind_st19"), true, false);
        Pad(QStringLiteral("Remind_st20"), false, true);
        // Remind_st29 is the joining word of the weekday and week-of-month lists, so it needs a
        // blank on both sides: a value of "and" becomes " and ".
        Pad(QStringLiteral("Remind_st29"), true, true);
        Pad(QStringLiteral("Expiration_st1"), false, true);
        Pad(QStringLiteral("Expiration_st2"), false, true);
        Pad(QStringLiteral("Expiration_st3"), false, true);
    }

    // A key that was never read gives the empty text, the QHash::value default. St(n) only builds
    // the key name, so St(28) reads "Remind_st28".
    QString operator()(const QString& key) const { return values_.value(key); }
    QString St(int n) const { return values_.value(QStringLiteral("Remind_st%1").arg(n)); }

    // The unit word of a time-unit code, the month-filter word and the event word.
    QString Unit(qint64 code) const {
        static const char* const keys[] = {"TimeType_st_min", "TimeType_st_hor", "TimeType_st_day",
                                           "TimeType_st_wek"};
        // A code outside 0 ... 3 gives the empty word, so an out-of-range stored value never
        // indexes past the array.
        return code >= 0 && code <= 3 ? values_.value(QLatin1String(keys[code])) : QString();
    }
    QString Month(qint64 code) const {
        // Codes are shifted by one onto the keys: code 0 (every month) reads MonthType_1, and code
        // 12 (December) reads MonthType_13.
        return code >= 0 && code <= 12 ? values_.value(QStringLiteral("MonthType_%1").arg(code + 1))
                                       : QString();
    }
    QString Event(qint64 code) const {
        // Event codes 0 ... 4 read Remind_st33_1 ... Remind_st33_5; any other code gives the empty
        // word.
        return code >= 0 && code <= 4 ? values_.value(QStringLiteral("Remind_st33_%1").arg(code + 1))
                                      : QString();
    }

  private:
    // Called only for keys the constructor inserted, so operator[] edits the existing value in
    // place.
    void Pad(const QString& key, bool before, bool after) {
        QString& v = values_[key];
        v = (before ? kBlank : QString()) + v + (after ? kBlank : QString());
    }

    QHash<QString, QString> values_;
};

QString Number(qint64 value) {
    return QString::number(value);
}

// head, then each set flag's name followed by ", " while two or more set flags follow, by the
// joining word when exactly one follows, and by nothing after the last.
QString List(const QString& head, std::initializer_list<bool> flags, const QStringList& names,
             const QString& joinWord) {
    QList<int> set;
    int i = 0;
    for (bool flag : flags) {
        if (flag)
            set << i;
        ++i;
    }
    QString out = head;
    for (qsizetype k = 0; k < set.size(); ++k) {
        out += names.value(set[k]);
        const qsizetype following = set.size() - 1 - k;
        if (following >= 2)
            out += QStringLiteral(", ");
        else if (following == 1)
            out += joinWord;
    }
    return out;
}

// True for the empty line and for a line of nothing but spaces or control characters. A line left
// with only padding blanks therefore counts as blank.
bool IsBlank(const QString& line) {
    for (const QChar c : line)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

// Holds references only: it must not outlive the fragments, the reminder or the locale. In
// BuildAlarmSummary all three outlive it.
class TSummary {
  public:
    TSummary(const TFragments& f, const RAlarm& a, const QLocale& locale) : f_(f), a_(a), locale_(locale) {}

    QString DateText(double v) const { return locale_.toString(DayNumbers::ToDate(v), QLocale::ShortFormat); }
    QString TimeText(double v) const { return TAlarmNoteTransfer::FormatTimeText(v, locale_); }

    // REMINDWHEN picks both the middle word and the closing word: 0 gives St(2) and St(4), 1 gives
    // St(3) and St(5). Any other value gives no sentence at all. St(28) closes each sentence.
    QString LeadTime() const {
        const RRemind& m = a_.Remind;
        QString words;
        QString end;
        if (m.REMINDWHEN == 0) {
            words = f_.St(2);
            end = f_.St(4);
        } else if (m.REMINDWHEN == 1) {
            words = f_.St(3);
            end = f_.St(5);
        } else {
            return QString();
        }
        return f_.St(1) + kBlank + words + kBlank + Number(m.REMINDCOUNT) + kBlank +
               f_.Unit(m.REMINDTYPETIME) + kBlank + end + f_.St(28);
    }

    QString RemindAgain() const {
        const RRemind& m = a_.Remind;
        return f_.St(6) + kBlank + Number(m.REMINDEVERYCOUNT) + kBlank + f_.Unit(m.REMINDEVERYTYPETIME) +
               f_.St(28);
    }

    // The date range wins over the time range when both flags are set. With neither flag set, lo
    // and hi stay empty, but the sentence is still built if AFTER or BEFORE is set.
    QString ActivePeriod() const {
        const RRemind& m = a_.Remind;
        QString lo;
        QString hi;
        if (m.REMINDACTIVEPERIOD) {
            lo = DateText(m.REMINDACTIVEAFTERDATE);
            hi = DateText(m.REMINDACTIVEBEFOREDATE);
        } else if (m.REMINDACTIVETIME) {
            lo = TimeText(m.REMINDACTIVEAFTERTIME);
            hi = TimeText(m.REMINDACTIVEBEFORETIME);
        }
        if (m.REMINDACTIVEAFTER && m.REMINDACTIVEBEFORE)
            return f_.St(7) + kBlank + f_.St(10) + kBlank + lo + kBlank + f_.St(9) + kBlank + hi + f_.St(28);
        if (m.REMINDACTIVEAFTER)
            return f_.St(7) + kBlank + f_.St(8) + kBlank + lo + f_.St(28);
        if (m.REMINDACTIVEBEFORE)
            return f_.St(7) + kBlank + f_.St(9) + kBlank + hi + f_.St(28);
        return QString();
    }

    QString Start() const {
        return f_.St(11) + kBlank + DateText(a_.REPETITIONONCESTARTDATE) + kBlank +
               TimeText(a_.REPETITIONONCESTARTTIME) + f_.St(28);
    }

    // Name n = 21 lands at index 0, which matches REPETITIONWEEKLYTYPEDAY_1 (Monday). The order of
    // the names must follow the order of the flags.
    QString Weekdays() const {
        QStringList names;
        for (int n = 21; n <= 27; ++n)
            names << f_.St(n);
        return List(f_.St(20),
                    {a_.REPETITIONWEEKLYTYPEDAY_1, a_.REPETITIONWEEKLYTYPEDAY_2, a_.REPETITIONWEEKLYTYPEDAY_3,
                     a_.REPETITIONWEEKLYTYPEDAY_4, a_.REPETITIONWEEKLYTYPEDAY_5, a_.REPETITIONWEEKLYTYPEDAY_6,
                     a_.REPETITIONWEEKLYTYPEDAY_7},
                    names, f_.St(29));
    }

    QString WeeksOfMonth() const {
        QStringList names;
        for (int n = 1; n <= 5; ++n)
            names << f_(QStringLiteral("Remind_st18_%1").arg(n));
        return List(f_.St(18),
                    {a_.REPETITIONWEEKLYEVERYWEEKMONTH_1, a_.REPETITIONWEEKLYEVERYWEEKMONTH_2,
                     a_.REPETITIONWEEKLYEVERYWEEKMONTH_3, a_.REPETITIONWEEKLYEVERYWEEKMONTH_4,
                     a_.REPETITIONWEEKLYEVERYWEEKMONTH_5},
                    names, f_.St(29));
    }

    // There is no sentence without a weekday, or in week-of-month mode without a chosen week. The
    // modes are tried in the order count, even, odd, month. Each of the first three formats gets
    // the week interval as its only argument. The month mode is concatenated without going through
    // FormatText.
    QString Weekly() const {
        const bool anyDay = a_.REPETITIONWEEKLYTYPEDAY_1 || a_.REPETITIONWEEKLYTYPEDAY_2 ||
                            a_.REPETITIONWEEKLYTYPEDAY_3 || a_.REPETITIONWEEKLYTYPEDAY_4 ||
                            a_.REPETITIONWEEKLYTYPEDAY_5 || a_.REPETITIONWEEKLYTYPEDAY_6 ||
                            a_.REPETITIONWEEKLYTYPEDAY_7;
        const bool anyWeek = a_.REPETITIONWEEKLYEVERYWEEKMONTH_1 || a_.REPETITIONWEEKLYEVERYWEEKMONTH_2 ||
                             a_.REPETITIONWEEKLYEVERYWEEKMONTH_3 || a_.REPETITIONWEEKLYEVERYWEEKMONTH_4 ||
                             a_.REPETITIONWEEKLYEVERYWEEKMONTH_5;
        if (!anyDay || (a_.REPETITIONWEEKLYEVERYWEEKMONTH && !anyWeek))
            return QString();
        const QStringList n{Number(a_.REPETITIONWEEKLYEVERYWEEK)};
        if (a_.REPETITIONWEEKLYEVERYWEEKCOUNT)
            return CoreUtils::FormatText(f_.St(15) + Weekdays() + f_.St(28), n);
        if (a_.REPETITIONWEEKLYEVERYWEEKEVEN)
            return CoreUtils::FormatText(f_.St(16) + Weekdays() + f_.St(28), n);
        if (a_.REPETITIONWEEKLYEVERYWEEKODD)
            return CoreUtils::FormatText(f_.St(17) + Weekdays() + f_.St(28), n);
        if (a_.REPETITIONWEEKLYEVERYWEEKMONTH)
            return WeeksOfMonth() + f_.St(19) + Weekdays() + f_.St(28) + kBlank +
                   f_.Month(a_.REPETITIONWEEKLYEVERYWEEKMONTHTYPE) + f_.St(28);
        return QString();
    }

    // Day-of-month wins over days-from-end. The format gets the count as its one argument, and the
    // month-filter word follows it.
    QString Monthly() const {
        int format = 0;
        if (a_.REPETITIONMONTLYEVERYDAYOFMONTH)
            format = 30;
        else if (a_.REPETITIONMONTLYEVERYDAYSOFENDMONTH)
            format = 31;
        else
            return QString();
        return CoreUtils::FormatText(f_.St(format), {Number(a_.REPETITIONMONTLYEVERYCOUNT)}) + kBlank +
               f_.Month(a_.REPETITIONMONTLYMONTHTYPE) + f_.St(28);
    }

    // After wins over before. The format gets two arguments: the count and the unit word.
    QString Regular() const {
        QString word;
        if (a_.REPETITIONREGULARAFTER)
            word = f_(QStringLiteral("Remind_st33_After"));
        else if (a_.REPETITIONREGULARBEFORE)
            word = f_(QStringLiteral("Remind_st33_Before"));
        else
            return QString();
        return CoreUtils::FormatText(
            f_.St(33) + kBlank + word + kBlank + f_.Event(a_.REPETITIONREGULAREVENTTYPE),
            {Number(a_.REPETITIONREGULAREVERY), f_.Unit(a_.REPETITIONREGULAREVERYTYPETIME)});
    }

    // The first set kind wins, in the order once, hourly, daily, weekly, monthly, yearly, regular.
    // With none set the result is empty, and BuildAlarmSummary then leaves out the start line too.
    QString Recurrence() const {
        if (a_.REPETITIONONCE)
            return f_.St(12);
        if (a_.REPETITIONHOURLY)
            return CoreUtils::FormatText(
                f_.St(13), {Number(a_.REPETITIONHOURLYEVERYHOUR), Number(a_.REPETITIONHOURLYEVERYMIN)});
        if (a_.REPETITIONDAYLY)
            return CoreUtils::FormatText(f_.St(14), {Number(a_.REPETITIONDAYLYEVERYDAY)});
        if (a_.REPETITIONWEEKLY)
            return Weekly();
        if (a_.REPETITIONMONTLY)
            return Monthly();
        if (a_.REPETITIONANNULARY)
            return CoreUtils::FormatText(f_.St(32), {Number(a_.REPETITIONANNULARYCOUNT)});
        if (a_.REPETITIONREGULAR)
            return Regular();
        return QString();
    }

    // Each of the three fragments is followed by the words of its set options, back to back with
    // no separator. Options that are not set add nothing.
    QString Expiration() const {
        if (!a_.EXPIRATIONUSE)
            return QString();
        auto when = [this](bool flag, const char* key) { return flag ? f_(QLatin1String(key)) : QString(); };
        return f_(QStringLiteral("Expiration_st1")) + when(a_.EXPIRATIONKEEPALARM, "Expiration_st1_1") +
               when(a_.EXPIRATIONDELETEALARM, "Expiration_st1_2") + kBlank +
               f_(QStringLiteral("Expiration_st2")) + when(a_.LEAVETASKDATE, "Expiration_st2_1") +
               when(a_.RESCHEDULETASKFORTHENEXTDATE, "Expiration_st2_2") +
               when(a_.TRANSFERTHETASKTOCURRENTTIME, "Expiration_st2_3") + kBlank +
               f_(QStringLiteral("Expiration_st3")) + when(a_.DONOTUSEREMIND, "Expiration_st3_1") +
               when(a_.RESCHEDULETASKFORTHENEXTDATE_2, "Expiration_st3_2") +
               when(a_.COPYTHETASKFORTHENEXTDATE, "Expiration_st3_3");
    }

    // Needs the action flag and at least one complete block. The file names of non-blank entries
    // follow the heading, each ending in LF CR inside this single line.
    QString Actions() const {
        if (!a_.ACTION_ || TActionText::CountActions(a_.ACTIONTEXT) < 1)
            return QString();
        // LF before CR, as the settings window's message box has always shown it.
        const QString lineEnd = QStringLiteral("\n\r");
        QString text = f_(QStringLiteral("Action_st3_3")) + lineEnd;
        for (const RActionItem& action : TActionText::DecodeAll(a_.ACTIONTEXT))
            if (!action.FileName.trimmed().isEmpty())
                text += action.FileName + lineEnd;
        return text;
    }

  private:
    const TFragments& f_;
    const RAlarm& a_;
    const QLocale& locale_;
};

}  // namespace

// The fragments, the summary and the output list are all local. The line breaks of the result are
// added here, never by TSummary.
QString BuildAlarmSummary(const QString& languageFile, const RAlarm& alarm, QStringList* lines,
                          bool includeExpirationAndActions, bool removeBlankLines, const QLocale& locale) {
    const TFragments fragments(languageFile);
    const TSummary s(fragments, alarm, locale);
    QStringList out;
    if (alarm.Remind.REMIND) {
        // Added even when it is empty (a REMINDWHEN other than 0 or 1); only removeBlankLines
        // takes it out.
        out << s.LeadTime();
        if (alarm.Remind.REMINDEVERY)
            out << s.RemindAgain();
        const QString period = s.ActivePeriod();
        if (!period.isEmpty())
            out << period;
    }
    if (!alarm.NOTREPETITION) {
        const QString recurrence = s.Recurrence();
        if (!recurrence.isEmpty())
            out << QString() << s.Start() << recurrence;
    }
    if (includeExpirationAndActions) {
        const QString expiration = s.Expiration();
        if (!expiration.isEmpty())
            out << QString() << expiration;
        const QString actions = s.Actions();
        if (!actions.isEmpty())
            out << QString() << actions;
    }
    // The walk goes backwards so that removeAt never shifts an index still to be visited.
    if (removeBlankLines)
        for (qsizetype i = out.size() - 1; i >= 0; --i)
            if (IsBlank(out[i]))
                out.removeAt(i);
    if (lines != nullptr)
        *lines = out;
    QString text;
    for (const QString& line : out)
        text += line + QStringLiteral("\r\n");
    return text;
}
