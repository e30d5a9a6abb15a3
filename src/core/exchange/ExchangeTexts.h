#pragma once

#include <exception>

#include <QString>
#include <QStringList>
#include <QStringView>

class ITextSource;

// The built-in English texts of the export, import and synchronisation, used when the language
// file lacks an entry. Each constant is named by its language key (a message is read from
// section <name>, entry "Caption").
namespace ExchangeTexts {

// Captions of the note editor's labels; the grid columns Title, Date and Time (and so the CSV
// header) take them trimmed, without one trailing ":".
inline constexpr QStringView lbTitleNote = u"Title:";
inline constexpr QStringView lbDateNote = u"Date:";
inline constexpr QStringView lbTimeNote = u"Time:";

// Export.
inline constexpr QStringView FileDataBaseExists = u"\"%s\" Already exists. Replace?";
inline constexpr QStringView ExportEndText = u"Export data to file \"%s\" is completed.";
// The export's file is the open note book.
inline constexpr QStringView FileIsOpenBase = u"\"%s\" is the open note book. Choose another file.";

// Import.
inline constexpr QStringView Str_CompleteImport_Text = u"Import is completed. Was is added %s records.";
inline constexpr QStringView Error_ImportData =
    u"Error import of the data. Probably not known format of the file.";

// File types of the export and import masters (section "ExportType_").
inline constexpr QStringView ExportType1_TextFile = u"Text file with dividers points";
inline constexpr QStringView ExportType1_NorvoNoteManager = u"Norvo note manager data file";
inline constexpr QStringView ExportType1_NorvoBusinessOrganizer = u"Norvo Business Organizer data file";

// Synchronisation.
inline constexpr QStringView ErrorFile_Synh = u"The file \"%s\" is not found.";
inline constexpr QStringView ErrorTwoFile_Synh = u"The base can not synchronized with itself.";
inline constexpr QStringView TransferStatusText = u"Added new records \"%s\" in \"%s\"";
inline constexpr QStringView TR_SYNH_CONTACT = u"Contacts";
inline constexpr QStringView SummarySynh =
    u"Synchronization is completed. Total of the copied records it is equal \"%s\". Press \"Ready\" for the "
    u"ending work of the master.";
// Not taken from the language file.
inline constexpr QStringView SynhErrorText = u"Error at synchronyzation data.";

// The text of message name in the current language, or the built-in one.
// What an error says, for showing it: the message of the exchange's and the storage's own errors,
// the text of any other.
QString ErrorReason(const std::exception& error);
QString Message(const ITextSource& texts, const QString& name, QStringView builtin);

// The message filled with args. A language text that is not a valid "%s" format gives way to
// the built-in text, so a bad language file never stops an exchange.
QString FormatMessage(const ITextSource& texts, const QString& name, QStringView builtin,
                      const QStringList& args);
// The same with the language text already looked up, for a message filled once per note.
QString FormatLookedUp(const QString& text, QStringView builtin, const QStringList& args);

// The column captions of the CSV header: "Title", "Date", "Time" with the built-in texts.
QString TitleCaption(const ITextSource& texts);
QString DateCaption(const ITextSource& texts);
QString TimeCaption(const ITextSource& texts);

}  // namespace ExchangeTexts
