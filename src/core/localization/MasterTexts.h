#pragma once

#include <QStringView>

// The built-in English texts of the export, import and synchronisation masters, used when the
// language file lacks an entry. Component captions are read from section <name>, entry
// "Caption"; page headings and explanations from the master's group section, entry Str_<n>.
// The messages the masters format live in ExchangeTexts.
namespace MasterTexts {

// Group sections of the page headings.
inline constexpr QStringView ExportSection = u"ExportTextMaste";
inline constexpr QStringView ImportSection = u"ImportTextMaster";
inline constexpr QStringView SynhSection = u"SynhTextMaste";
// Section of the file type names.
inline constexpr QStringView TypeSection = u"ExportType_";

// Buttons shared by the three masters. Next and Ready are entries of each group section.
inline constexpr QStringView btnPriorMaster = u"< Prior";
inline constexpr QStringView Str_Next_Sunh = u"Next >";
inline constexpr QStringView Str_Complete_Sunh = u"Ready";
inline constexpr QStringView btnCancel = u"Cancel";
inline constexpr QStringView btnOK = u"OK";
inline constexpr QStringView btnBrowse = u"...";

// Export master.
inline constexpr QStringView fmExport = u"Export master";
inline constexpr QStringView Export_Str_2 = u"Type of file.";
inline constexpr QStringView Export_Str_22 = u"Choose necessary type of file for export.";
inline constexpr QStringView Export_Str_5 = u"Name of file.";
inline constexpr QStringView Export_Str_55 = u"Specify file in which the exported data will be placed.";
inline constexpr QStringView Export_Str_6 = u"Process of export.";
inline constexpr QStringView Export_Str_66 = u"Specified data are exported...";
inline constexpr QStringView Export_Str_7 = u"The ending of work the master.";
inline constexpr QStringView Export_Str_77 = u"For end work the master press button \"Ready\".";
inline constexpr QStringView lbCreateFileExport = u"Create file of the following type:";
// The export master's second file type (section "ExportType_").
inline constexpr QStringView ExportType2_Calendar = u"Calendar to-do list (iCalendar)";
inline constexpr QStringView lbSaveExportedFileAs = u"Save exported file as:";

// Import master.
inline constexpr QStringView fmImport = u"Import master";
inline constexpr QStringView Import_Str_2 = u"Type file.";
inline constexpr QStringView Import_Str_22 = u"Choose necessary type file for import.";
inline constexpr QStringView Import_Str_3 = u"Name file.";
inline constexpr QStringView Import_Str_33 = u"Specify a file from which import of data will be made.";
inline constexpr QStringView Import_Str_8 = u"Conformity fields.";
inline constexpr QStringView Import_Str_88 = u"Specify conformity fields for import data.";
inline constexpr QStringView Import_Str_tsSelectFolder = u"Choice of the folder.";
inline constexpr QStringView Import_Str_tsSelectFolder2 = u"Specify the folder for import of records.";
inline constexpr QStringView Import_Str_4 = u"Process of import.";
inline constexpr QStringView Import_Str_44 = u"Specified data imported...";
inline constexpr QStringView Import_Str_5 = u"The ending of work master.";
inline constexpr QStringView Import_Str_55 = u"For end of work master press button \"Ready \".";
inline constexpr QStringView lbLoadFileImportType = u"Import of data specified type:";
inline constexpr QStringView lbLoadImportedFileFrom = u"Load imported file from:";
inline constexpr QStringView lbSpecifyFields = u"Please specify conformity fields:";
inline constexpr QStringView lbFieldColumn = u"Field";
inline constexpr QStringView lbFileFieldColumn = u"Field in file";
inline constexpr QStringView lbCategory_1 = u"Folder:";

// Field choice.
inline constexpr QStringView fmSelectFields = u"Select fields";

// Synchronisation master.
inline constexpr QStringView fmSinhronizationMaster = u"Synchronize master";
inline constexpr QStringView Synh_Str_1 = u"You are welcomed master of synchronization.";
inline constexpr QStringView Synh_Str_11 =
    u"The master will help to synchronize data of two various databases.";
inline constexpr QStringView Synh_Str_2 = u"Choice of necessary files.";
inline constexpr QStringView Synh_Str_22 = u"Please, specify files of databases.";
inline constexpr QStringView Synh_Str_3 = u"Process of synchronization.";
inline constexpr QStringView Synh_Str_33 = u"";
inline constexpr QStringView Synh_Str_4 = u"End work of the master.";
inline constexpr QStringView Synh_Str_44 = u"Please, press button \"Ready\" for the ending work of master.";
inline constexpr QStringView cb1_Synh = u"Synchronize with the current base";
inline constexpr QStringView cb2_Synh = u"Synchronize two not connected bases";
inline constexpr QStringView FileName1_Synh = u"Please specify necessary file of the first database:";
inline constexpr QStringView FileName2_Synh = u"Please specify necessary file of the second database:";
// The note-book file type of the synchronisation's file dialogs.
inline constexpr QStringView NoteBookFileDescription = u"Norvo note manager data file";

}  // namespace MasterTexts
