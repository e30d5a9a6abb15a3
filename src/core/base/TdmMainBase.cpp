#include "TdmMainBase.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <exception>

#include "CoreUtils.h"
#include "ITextSource.h"
#include "TBuiltinTexts.h"
#include "TDbError.h"
#include "TNoteBookBackups.h"
#include "TNoteBookSchema.h"
#include "TOptions.h"
#include "WorkWithDefaultBase.h"

namespace {

// Hourglass for the length of one action, whatever happens inside it.
class BusyGuard {
  public:
    explicit BusyGuard(IBaseHost& host) : host_(host) { host_.BeginBusy(); }
    ~BusyGuard() { host_.EndBusy(); }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

  private:
    IBaseHost& host_;
};

bool IsFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool SameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// A note book that the user agreed to replace (by a new one, or by a copy saved over it) joins
// the copies kept of it first, so a wrong answer to "Replace?" can still be undone. A file that
// is not a readable note book has nothing to keep. False when a copy was due and could not be
// made: then nothing may be replaced.
bool KeepBeforeReplacing(const QString& path) {
    if (!TNoteBookBackups::OpensAsNoteBook(path))
        return true;
    try {
        TNoteBookBackups::Keep(path);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

TdmMainBase::TdmMainBase(const TProgramPaths& paths, IBaseHost& host, const ITextSource& texts)
    : paths_(paths), host_(host), texts_(texts), query_(connection_) {
    fileNotFoundText_ =
        texts_.Message(QStringLiteral("FileNotFound"), TBuiltinTexts::FileNotFound.toString());
    incorrectFormatText_ = texts_.Message(QStringLiteral("IncorrectBaseDateFromat"),
                                          TBuiltinTexts::IncorrectBaseDateFromat.toString());
}

TdmMainBase::~TdmMainBase() {
    if (openedOnce_)
        CloseBase();
    query_.Close();
    connection_.Close();
}

// A malformed text from a language file must not break the note-book actions: the built-in
// text is used instead.
QString TdmMainBase::Fill(const QString& text, QStringView builtin, const QStringList& args) {
    try {
        return CoreUtils::FormatText(text, args);
    } catch (const TFormatError&) {
        return CoreUtils::FormatText(builtin.toString(), args);
    }
}

QString TdmMainBase::MainText(const char* key, QStringView builtin, const QStringList& args) const {
    return Fill(texts_.Message(QLatin1String(key), builtin.toString()), builtin, args);
}

void TdmMainBase::LoadCurrentBaseNameFromSettings() {
    CurrentBaseName = TOptions::ReadCurrentBaseName();
}

QString TdmMainBase::ResolveBaseName(const QString& name) {
    if (IsFile(name))
        return name;
    if (!name.trimmed().isEmpty())
        host_.ShowError(Fill(fileNotFoundText_, TBuiltinTexts::FileNotFound, {name}));
    const QString fallback = paths_.DefaultBase;
    if (!IsFile(fallback) && !WorkWithDefaultBase::CreateBaseFromTemplate(fallback, paths_.TemplateBase))
        return QString();
    return fallback;
}

bool TdmMainBase::OpenBase() {
    openedOnce_ = true;
    try {
        CurrentBaseName = ResolveBaseName(CurrentBaseName);
        if (!IsFile(CurrentBaseName))
            throw TDbError(SQLITE_CANTOPEN, QStringLiteral("no note book to open"));
        // SQLite only notices a foreign or damaged file at the first read, so the file is looked
        // at and the schema checked before the note book counts as open. None of it writes.
        const QString notWhole = TNoteBookSchema::CheckFileHeader(CurrentBaseName);
        if (!notWhole.isEmpty())
            throw TNotANoteBook(SQLITE_NOTADB, notWhole);
        query_.Close();
        connection_.Open(CurrentBaseName);
        // Every later action writes (the folder tree, the reminders), so a note book that can
        // only be read is refused here rather than failing at each write.
        if (connection_.IsReadOnly())
            throw TDbError(SQLITE_READONLY, QStringLiteral("the file is read-only"));
        TNoteBookSchema::Check(connection_);
        // Books made before the list index get it once, here: a big one lists several times faster.
        TNoteBookSchema::EnsureListIndex(connection_);
        baseOpen_ = true;
        host_.BaseOpened(CurrentBaseName.trimmed());
        return true;
    } catch (...) {
        OpenFailed();
        return false;
    }
}

void TdmMainBase::OpenFailed() {
    if (!CurrentBaseName.trimmed().isEmpty())
        host_.ShowError(
            Fill(incorrectFormatText_, TBuiltinTexts::IncorrectBaseDateFromat, {CurrentBaseName}));
    else
        host_.ShowError(
            MainText("FILENOTFOUND_CONST", TBuiltinTexts::FILENOTFOUND_CONST, {paths_.TemplateBase}));
    CurrentBaseName.clear();
    baseOpen_ = false;
    query_.Close();
    connection_.Close();
    host_.BaseFailed();
}

void TdmMainBase::CloseBase() {
    if (baseOpen_)
        host_.BaseClosing();
    TOptions::WriteCurrentBaseName(CurrentBaseName);
    query_.Close();
    connection_.Close();
    baseOpen_ = false;
}

bool TdmMainBase::CreateBase(const QString& chosenName) {
    QString name = chosenName;
    if (QFileInfo(name).suffix().compare(QLatin1String("nnm"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".nnm");
    if (IsFile(name) &&
        !host_.AskYesNo(MainText("FILEEXISTS_CONST", TBuiltinTexts::FILEEXISTS_CONST, {name})))
        return false;

    BusyGuard busy(host_);
    if (!KeepBeforeReplacing(name)) {
        host_.ShowError(MainText("SAVEERROR_CONST", TBuiltinTexts::SAVEERROR_CONST, {name}));
        return false;
    }
    query_.Close();
    CloseBase();
    host_.ReleaseViewSources();
    if (!WorkWithDefaultBase::CreateBaseFromTemplate(name, paths_.TemplateBase)) {
        // Nothing is open now; the previous note book is still the remembered one.
        host_.BaseFailed();
        host_.ShowError(MainText("SAVEERROR_CONST", TBuiltinTexts::SAVEERROR_CONST, {name}));
        return false;
    }
    CurrentBaseName = name;
    return OpenBase();
}

bool TdmMainBase::OpenBaseFile(const QString& chosenName) {
    if (!IsFile(chosenName)) {
        host_.ShowError(MainText("FILENOTFOUND_CONST", TBuiltinTexts::FILENOTFOUND_CONST, {chosenName}));
        return false;
    }
    BusyGuard busy(host_);
    query_.Close();
    CloseBase();
    host_.ReleaseViewSources();
    CurrentBaseName = chosenName;
    return OpenBase();
}

bool TdmMainBase::SaveBaseAs(const QString& chosenName) {
    if (!baseOpen_ || chosenName.trimmed().isEmpty())
        return false;
    const QString remembered = CurrentBaseName;
    if (IsFile(chosenName) &&
        !host_.AskYesNo(MainText("FILEEXISTS_CONST", TBuiltinTexts::FILEEXISTS_CONST, {chosenName})))
        return false;
    bool kept = true;
    if (!SameFile(remembered, chosenName)) {
        BusyGuard busy(host_);
        kept = KeepBeforeReplacing(chosenName);
    }
    if (!kept) {
        host_.ShowError(MainText("SAVEERROR_CONST", TBuiltinTexts::SAVEERROR_CONST, {chosenName}));
        return false;
    }

    bool copied = false;
    bool opened = false;
    {
        BusyGuard busy(host_);
        query_.Close();
        CloseBase();
        host_.ReleaseViewSources();
        // Saving onto the open file itself needs no copy; copying it would only risk it.
        copied = SameFile(remembered, chosenName) || WorkWithDefaultBase::CopyBaseTo(remembered, chosenName);
        // A failed copy is reported and the note book in use stays in use, instead of opening
        // whatever the chosen name held before.
        CurrentBaseName = copied ? chosenName : remembered;
        opened = OpenBase();
    }
    if (!copied)
        host_.ShowError(MainText("SAVEERROR_CONST", TBuiltinTexts::SAVEERROR_CONST, {chosenName}));
    return copied && opened;
}

bool TdmMainBase::PackBase() {
    if (!baseOpen_)
        return false;
    const QString path = CurrentBaseName;
    qint64 oldSize = 0;
    qint64 newSize = 0;
    bool success = false;
    std::exception_ptr failure;
    {
        BusyGuard busy(host_);
        try {
            // The purge of the notes deleted from the recycle bin happens inside the compacted
            // copy: the original is never written, and a failure leaves it exactly as it was.
            query_.Close();
            CloseBase();
            oldSize = WorkWithDefaultBase::GetFileSize(path);
            success = WorkWithDefaultBase::CompactBase(path, nullptr, true);
        } catch (...) {
            failure = std::current_exception();
        }
        newSize = WorkWithDefaultBase::GetFileSize(path);
        if (baseOpen_)
            CloseBase();
        OpenBase();
    }
    // An unexpected error goes on to the error dialog; a failed compaction is silent.
    if (failure)
        std::rethrow_exception(failure);
    if (success)
        host_.ShowInformation(MainText(
            "BASECOMPRESSTEXT_CONST", TBuiltinTexts::BASECOMPRESSTEXT_CONST,
            {path, QString::number(WorkWithDefaultBase::CompressionPercentOfSizes(oldSize, newSize)) +
                       QLatin1Char('%')}));
    return success;
}
