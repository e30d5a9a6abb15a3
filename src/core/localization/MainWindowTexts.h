#pragma once

#include <QStringView>

// The built-in English texts of the main window and the language sections they stand for (entry
// "Caption" each). A component's section is its own name except where noted.
namespace MainWindowTexts {

// A caption by section.
struct TCaption {
    QStringView Section;
    QStringView Builtin;
};

// Menus, by the menu's name.
inline constexpr TCaption kMenus[] = {
    {u"tbFile", u"&File"},     {u"tbEdit", u"&Edit"},        {u"tbView", u"&View"},
    {u"tbiSort", u"Sort"},     {u"tbxService", u"&Service"}, {u"tbxLanguage", u"Language"},
    {u"tbWindow", u"&Window"}, {u"tbHelp", u"&Help"},        {u"tbiCreate", u"Create"},
    {u"tbxColor", u"Color"},
};

inline constexpr QStringView tbWindow = u"&Window";

// Actions, by the action's name; the tool panel action reads its own section (below).
inline constexpr TCaption kActions[] = {
    {u"actCreateBase", u"Create new note book"},
    {u"actOpenBase", u"Open note book"},
    {u"actSaveAsBase", u"Save note book as..."},
    {u"actPackBase", u"Compress note book..."},
    {u"actCreateNote", u"Create Note..."},
    {u"actCreateFolder", u"Create Folder..."},
    {u"actOpen", u"Open"},
    {u"actImport", u"Import..."},
    {u"actExport", u"Export..."},
    {u"actSynchronization", u"Synchronization..."},
    {u"actPreview", u"Preview"},
    {u"actPrint", u"Print..."},
    {u"actExit", u"Exit"},
    {u"actUndo", u"Undo"},
    {u"actRedo", u"Redo"},
    {u"actCut", u"Cut"},
    {u"actCopy", u"Copy"},
    {u"actPaste", u"Paste"},
    {u"actDelete", u"Delete"},
    {u"actSelectAll", u"Select All"},
    {u"actFind", u"Find..."},
    {u"actStatusBar", u"Status Bar"},
    {u"actFolders", u"Folders"},
    {u"actIcon", u"Icon"},
    {u"actSmallIcon", u"Small Icon"},
    {u"actList", u"List"},
    {u"actTable", u"Table"},
    {u"actCards", u"Cards"},
    {u"actUpdate", u"Update"},
    {u"actFieldsList", u"Fields list..."},
    {u"actTitle", u"Title"},
    {u"actCompleted", u"Completed"},
    {u"actPriority", u"Priority"},
    {u"actColor", u"Color"},
    {u"actDate", u"Date"},
    {u"actTime", u"Time"},
    {u"actIncrease", u"Increase"},
    {u"actDecrease", u"Decrease"},
    {u"actShowComplete", u"Show completed"},
    {u"actShowSchedule", u"Show notes for today"},
    {u"actOptions", u"Options"},
    {u"actOpenMainWindow", u"Open"},
    {u"actDeleteFolder", u"Delete"},
    {u"actRenameFolder", u"Rename..."},
    {u"actOpenFolder", u"Open"},
    {u"actFindAsFolder", u"Find"},
    {u"actProperties_toolbar", u"Properties"},
    {u"actFind_toolbar", u"Find"},
    {u"actHelp", u"Help"},
    {u"actZentrikSoftwareCompanySite", u"Zentrik Software Company site"},
    {u"actNorvoAddressBookSite", u"Norvo Note Manager site"},
    {u"actSupport", u"Support..."},
    {u"actAbout", u"About"},
};

// The action actToolBar is captioned from this section.
inline constexpr QStringView actToolsPanelSection = u"actToolsPanel";
inline constexpr QStringView actToolsPanel = u"Tools Panel";

// The find panel.
inline constexpr QStringView lbName = u"Enter or choose from the list:";
inline constexpr QStringView btnFind = u"Find";
inline constexpr QStringView btnClearFindResult = u"Clear";

// Column captions: the card rows take the note editor's label texts, the table the same trimmed
// and without one trailing colon. Completion has its own section.
inline constexpr TCaption kColumns[] = {
    {u"cxTitle", u"Title:"}, {u"cxComplete", u"Complete:"}, {u"cxPriority", u"Priority:"},
    {u"cxColor", u"Color:"}, {u"cxDate", u"Date:"},         {u"cxTime", u"Time:"},
};
// The section each column reads.
inline constexpr TCaption kColumnSections[] = {
    {u"cxTitle", u"lbTitleNote"}, {u"cxComplete", u"cxComplete"}, {u"cxPriority", u"lbPriorityNote"},
    {u"cxColor", u"lbColorNote"}, {u"cxDate", u"lbDateNote"},     {u"cxTime", u"lbTimeNote"},
};

}  // namespace MainWindowTexts
