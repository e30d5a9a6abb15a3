#pragma once

#include <QStringView>

// The built-in English texts of the program-wide messages, used when the language file lacks an
// entry. Each constant is named by its language key (a message is read from section <name>, entry
// "Caption").
namespace TBuiltinTexts {

// The main window's entry in the window list follows the application title.
inline constexpr QStringView AddNameMainForm_BaseName = u"- Main window";
// The note editor's caption follows the note's title.
inline constexpr QStringView CAPTION_CONST = u"Note";
inline constexpr QStringView MESSAGEDLG_SAVECHANGE = u"Save changes?";
// Paste progress: done, total, percent.
inline constexpr QStringView COPY_PASTE_CONST = u"Copied %s of %s (%s%%)...";
inline constexpr QStringView CUT_PASTE_CONST = u"Moved %s of %s (%s%%)...";
// Overwrite question before a file is replaced.
inline constexpr QStringView FILEEXISTS_CONST = u"\"%s\" already exists. Replace?";
// A new file could not be written.
inline constexpr QStringView SAVEERROR_CONST = u"Error when create of a new file \"%s\".";
// Print preparation progress: done, total.
inline constexpr QStringView PRINT_CONST = u"Prepare for printing %s of %s";
// Heading of a note's body in a print.
inline constexpr QStringView NOTE_CONST = u"Note text";
// A chosen file (or the template note book) is missing.
inline constexpr QStringView FILENOTFOUND_CONST = u"The file \"%s\" is not found.";
inline constexpr QStringView COMPLETE_CONST_ST = u"Complete";
inline constexpr QStringView REMIND_CONST_ST = u"Remind";
inline constexpr QStringView NOTALARMTEXT_CONST = u"The remind optioins are not chosen.";
inline constexpr QStringView DELETERECORDST_CONST = u"You really want to remove?";
// The two fixed folders.
inline constexpr QStringView ALLCONTACT_CONST = u"All notes";
inline constexpr QStringView BIN_CONST = u"Recycle Bin";
// Loading progress: count, percent.
inline constexpr QStringView LOADED_CONST = u"Is loaded %s records (%s %%)";
inline constexpr QStringView TOTALELEMENTS_CONST = u"Total records: %s";
// After compaction: the path and the saving ("37%").
inline constexpr QStringView BASECOMPRESSTEXT_CONST = u"The file of data \"%s\" was compressed on %s.";

// Kept by the data module.
inline constexpr QStringView FileNotFound =
    u"The file with the data \"%s\" is not found. If the file was moved, open it using item of the menu "
    u"\"Open\".";
inline constexpr QStringView IncorrectBaseDateFromat = u"Not known format of data file \"%s\".";

// One program-wide message: its section and built-in text; some are kept with a blank in front
// because they are appended to another text.
struct TMessageText {
    QStringView Section;
    QStringView Builtin;
    bool LeadingBlank;
};

// The messages the main window reads whenever the language changes, in file order.
inline constexpr TMessageText kMainWindowMessages[] = {
    {u"AddNameMainForm_BaseName", AddNameMainForm_BaseName, true},
    {u"CAPTION_CONST", CAPTION_CONST, true},
    {u"MESSAGEDLG_SAVECHANGE", MESSAGEDLG_SAVECHANGE, true},
    {u"COPY_PASTE_CONST", COPY_PASTE_CONST, false},
    {u"CUT_PASTE_CONST", CUT_PASTE_CONST, false},
    {u"FILEEXISTS_CONST", FILEEXISTS_CONST, false},
    {u"SAVEERROR_CONST", SAVEERROR_CONST, false},
    {u"PRINT_CONST", PRINT_CONST, false},
    {u"NOTE_CONST", NOTE_CONST, false},
    {u"FILENOTFOUND_CONST", FILENOTFOUND_CONST, false},
    {u"COMPLETE_CONST_ST", COMPLETE_CONST_ST, false},
    {u"REMIND_CONST_ST", REMIND_CONST_ST, false},
    {u"NOTALARMTEXT_CONST", NOTALARMTEXT_CONST, false},
    {u"DELETERECORDST_CONST", DELETERECORDST_CONST, false},
    {u"ALLCONTACT_CONST", ALLCONTACT_CONST, false},
    {u"BIN_CONST", BIN_CONST, false},
    {u"LOADED_CONST", LOADED_CONST, false},
    {u"TOTALELEMENTS_CONST", TOTALELEMENTS_CONST, false},
    {u"BASECOMPRESSTEXT_CONST", BASECOMPRESSTEXT_CONST, false},
};

}  // namespace TBuiltinTexts
