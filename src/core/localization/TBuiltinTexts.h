#pragma once

#include <QStringView>

// The built-in English texts, used when the language file lacks an entry. Each constant is named
// by its language key (a message is read from section <name>, entry "Caption").
namespace TBuiltinTexts {

// Overwrite question before a file is replaced.
inline constexpr QStringView FILEEXISTS_CONST = u"\"%s\" already exists. Replace?";
// A new file could not be written.
inline constexpr QStringView SAVEERROR_CONST = u"Error when create of a new file \"%s\".";
// A chosen file (or the template note book) is missing.
inline constexpr QStringView FILENOTFOUND_CONST = u"The file \"%s\" is not found.";
// After compaction: the path and the saving ("37%").
inline constexpr QStringView BASECOMPRESSTEXT_CONST = u"The file of data \"%s\" was compressed on %s.";

// Kept by the data module.
inline constexpr QStringView FileNotFound =
    u"The file with the data \"%s\" is not found. If the file was moved, open it using item of the menu "
    u"\"Open\".";
inline constexpr QStringView IncorrectBaseDateFromat = u"Not known format of data file \"%s\".";

}  // namespace TBuiltinTexts
