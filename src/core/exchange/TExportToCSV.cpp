#include "TExportToCSV.h"

#include <QFileInfo>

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
        for (; !query.Eof(); query.Next()) {
            const QString title = query.AsString(1);
            const QString date = query.AsBoolean(3) ? QString() : dates_.FormatDate(query.AsFloat(2));
            const QString time = query.AsBoolean(5) ? QString() : dates_.FormatTime(query.AsFloat(4));
            WriteNoteLine(title, date, time);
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

void TExportToCSV::WriteHeader() {
    WriteNoteLine(ExchangeTexts::TitleCaption(texts_), ExchangeTexts::DateCaption(texts_),
                  ExchangeTexts::TimeCaption(texts_));
}

void TExportToCSV::WriteNoteLine(const QString& title, const QString& date, const QString& time) {
    Append(title);
    buffer_ += ';';
    Append(date);
    buffer_ += ';';
    Append(time);
    buffer_ += "\r\n";
    if (buffer_.size() >= kFlushAt)
        Flush();
}

void TExportToCSV::Append(const QString& field) {
    buffer_ += DelimitedText::QuoteField(field).toUtf8();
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
