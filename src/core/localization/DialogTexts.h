#pragma once

#include <QStringView>

#include "TBuiltinTexts.h"

// The built-in English texts of the dialogs, used when the language file lacks an entry. Each
// constant is named by its language section (entry "Caption").
namespace DialogTexts {

inline constexpr QStringView btnOK = u"OK";
inline constexpr QStringView btnCancel = u"Cancel";

// Special folders as the folder trees show them.
inline constexpr QStringView ALLCONTACT_CONST = TBuiltinTexts::ALLCONTACT_CONST;
inline constexpr QStringView BIN_CONST = TBuiltinTexts::BIN_CONST;

// Folder dialogs. Both folder choices read fmSelectFolder for their caption.
inline constexpr QStringView fmSelectFolder = u"Select folder";
inline constexpr QStringView lbSelectFolder = u"Please select folder:";
inline constexpr QStringView fmCreateFolder = u"Crete folder";
inline constexpr QStringView lbFolderName = u"Folder name:";
inline constexpr QStringView lbSelectFolder_Create =
    u"Please select the folder in which to create the new folder:";
inline constexpr QStringView lbSelectFolder_MoveRecord = u"Please select folder for moving records:";

// Visible fields.
inline constexpr QStringView fmVisibleFields = u"Fields list";
inline constexpr QStringView tbiSelectAllVisibleFields = u"Select all";
inline constexpr QStringView tbiUnSelectAllVisibleFields = u"Un select all";
inline constexpr QStringView COMPLETE_CONST_ST = TBuiltinTexts::COMPLETE_CONST_ST;
inline constexpr QStringView REMIND_CONST_ST = TBuiltinTexts::REMIND_CONST_ST;

// Options.
inline constexpr QStringView fmOptions = u"Options";
inline constexpr QStringView cbAsOpenHideWindowToTrey = u"When open to hide main window in trey";
inline constexpr QStringView cbMinimizeHideWindowToTrey = u"Minimizing to hide main window in trey";
inline constexpr QStringView cbCloseHideProgramInTrey = u"Closing to hide main window in trey";
// The switch for the safety copies made before compressing, importing and synchronizing.
inline constexpr QStringView cbKeepBackups =
    u"Keep a safety copy of the note book before compressing, importing or synchronizing";

// Error dialog.
inline constexpr QStringView fmGlobalException = u"Error";
inline constexpr QStringView fmErrorbtnMail = u"Mail...";
inline constexpr QStringView fmErrorDescription = u"Description:";
inline constexpr QStringView fmErrorstText =
    u"Excuse for the inconveniences, not documentary mistake of Wendle Chat. Please, write us the letter, "
    u"with the detailed description of a mistake. We shall try to correct a mistake as soon as possible. "
    u"Thank for your cooperation!";

// About box.
inline constexpr QStringView fmAbout = u"About";
inline constexpr QStringView stCivilInfo =
    u"Warning: this computer program is protected by copyright law and international treaties. "
    u"Unauthorized reproduction or distribution of this program, or any portion of it, may result in "
    u"severe civil and criminal penalties, and will be prosecuted to the maximum extent possible under "
    u"the law.";
inline constexpr QStringView lbZentrikSite = u"www.zentrik-software.example";
inline constexpr QStringView lbSupport = u"support@zentrik-software.example";

}  // namespace DialogTexts

// Where the maker can be reached; the program opens these only through the shell.
namespace MakerAddresses {

inline constexpr QStringView Site = u"https://www.zentrik-software.example/";
inline constexpr QStringView ProductSite = u"https://www.zentrik-software.example/norvo-note/";
inline constexpr QStringView SupportMail = u"support@zentrik-software.example";

}  // namespace MakerAddresses
