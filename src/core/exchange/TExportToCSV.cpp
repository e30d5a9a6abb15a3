#include "TExportToCSV.h"

#include <QFileInfo>

#include "DayNumbers.h"
#include "DelimitedText.h"
#include "ExchangeTexts.h"
#include "IExchangeProgress.h"
#include "TExchangeError.h"
#include "TQuery.h"

namespace {
constexpr qsizetype kFlushAt = 64 * 1024;
}

TExportToCSV::TExportToCSV(const ITextSource& texts, const QLocale& locale, IExportProgress* progress)
    : texts_(texts), dates_(locale), progress_(progress) {}

QString TExportToCSV::WithDefaultExtension(const QString& fileName) {
    if (QFileInfo(fileName).fileName().contains(QLatin1Char('.')))
        return fileName;
    return fileName + QStringLiteral(".csv");
}

int TExportToCSV::ExportNotes(TQuery& query, const QString& fileName) {
    // One pass in key order gives the notes in the same order as listing their keys first and
    // loading them one by one, without a statement per note.
    query.Close();
    query.SetSQL(
        QStringLiteral("SELECT KEY,TITLE,DATE_,DATEEMPTY,TIME_,TIMEEMPTY FROM TBNOTE "
                       "WHERE DELETERECORD=FALSE ORDER BY KEY;"));
    query.Open();

    file_.setFileName(fileName);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        query.Close();
        throw TExchangeError(QStringLiteral("Cannot create \"%1\": %2").arg(fileName, file_.errorString()));
    }
    buffer_.clear();
    int count = 0;
    try {
        WriteHeader();
        const QByteArray none;
        for (; !query.Eof(); query.Next()) {
            // The title as stored (UTF-8), without a round trip through QString.
            const QByteArray title = query.AsBytes(1);
            WriteNoteLine(title, query.AsBoolean(3) ? none : DateText(query.AsFloat(2)),
                          query.AsBoolean(5) ? none : TimeText(query.AsFloat(4)));
            ++count;
            if (progress_ != nullptr)
                progress_->ShowExportProgress(title);
        }
        Flush();
    } catch (...) {
        query.Close();
        // What was written so far stays; the rest of the buffer is given a last chance.
        try {
            Flush();
        } catch (const TExchangeError&) {
        }
        file_.close();
        throw;
    }
    query.Close();
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        throw TExchangeError(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file_.errorString()));
    return count;
}

const QByteArray& TExportToCSV::DateText(double dayNumber) {
    const qint64 day = qint64(DayNumbers::WholeDays(dayNumber));
    auto it = dateTexts_.find(day);
    if (it == dateTexts_.end())
        it = dateTexts_.insert(day, dates_.FormatDate(dayNumber).toUtf8());
    return *it;
}

const QByteArray& TExportToCSV::TimeText(double dayNumber) {
    const int ms = DayNumbers::ToTime(dayNumber).msecsSinceStartOfDay();
    auto it = timeTexts_.find(ms);
    if (it == timeTexts_.end())
        it = timeTexts_.insert(ms, dates_.FormatTime(dayNumber).toUtf8());
    return *it;
}

void TExportToCSV::WriteHeader() {
    WriteNoteLine(ExchangeTexts::TitleCaption(texts_).toUtf8(), ExchangeTexts::DateCaption(texts_).toUtf8(),
                  ExchangeTexts::TimeCaption(texts_).toUtf8());
}

void TExportToCSV::WriteNoteLine(const QByteArray& title, const QByteArray& date, const QByteArray& time) {
    Append(title);
    buffer_ += ';';
    Append(date);
    buffer_ += ';';
    Append(time);
    buffer_ += "\r\n";
    if (buffer_.size() >= kFlushAt)
        Flush();
}

void TExportToCSV::Append(const QByteArray& field) {
    // The characters that call for quotes are ASCII, so the UTF-8 bytes can be looked at directly.
    bool quote = false;
    for (const char c : field) {
        if (c == ';' || c == '"' || c == '\r' || c == '\n') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        buffer_ += field;
        return;
    }
    buffer_ += DelimitedText::QuoteField(QString::fromUtf8(field)).toUtf8();
}

void TExportToCSV::Flush() {
    if (buffer_.isEmpty())
        return;
    const qint64 written = file_.write(buffer_);
    if (written != buffer_.size()) {
        buffer_.clear();
        throw TExchangeError(
            QStringLiteral("Cannot write \"%1\": %2").arg(file_.fileName(), file_.errorString()));
    }
    buffer_.clear();
    // Hand each block to the system at once, so that a later failure keeps the earlier lines.
    if (!file_.flush())
        throw TExchangeError(
            QStringLiteral("Cannot write \"%1\": %2").arg(file_.fileName(), file_.errorString()));
}
