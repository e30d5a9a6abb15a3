#pragma once

#include <QStringView>
#include <array>

// The built-in English texts of the note editor, used when the language file lacks an entry. Each
// constant is named by its language section (entry "Caption"), lists by their "_T" section.
namespace EditorTexts {

inline constexpr QStringView tsNote = u"Main";
inline constexpr QStringView tsText = u"Note text";
inline constexpr QStringView lbTitleNote = u"Title:";
inline constexpr QStringView lbCategory_1 = u"Folder:";
inline constexpr QStringView lbPriorityNote = u"Priority:";
inline constexpr QStringView lbColorNote = u"Color:";
inline constexpr QStringView lbDateNote = u"Date:";
inline constexpr QStringView lbTimeNote = u"Time:";
inline constexpr QStringView btnComplete = u"Completed";
inline constexpr QStringView btnRemind = u"Remind options";
inline constexpr QStringView btnOK = u"OK";
inline constexpr QStringView btnCancel = u"Cancel";
inline constexpr QStringView btnApply = u"Apply";

// Program-wide messages; both are shown with one blank in front of the text read.
inline constexpr QStringView CAPTION_CONST = u"Note";
inline constexpr QStringView MESSAGEDLG_SAVECHANGE = u"Save changes?";

// Not in the language files: what a failed save or load tells the user.
inline constexpr QStringView NoteVanished = u"The note is no longer in the note book.";
inline constexpr QStringView NoBaseOpen = u"No note book is open.";

inline constexpr std::array<QStringView, 7> cbPriority_T = {u"Highest", u"Hight",  u"Medium", u"None",
                                                            u"Low",     u"Lowest", u"Unknown"};
inline constexpr std::array<QStringView, 7> ColorEx_T = {u"Red",  u"Orange", u"Yellow", u"Green",
                                                         u"Blue", u"Violet", u"White"};

// Entries of the group section "DateTimeMenu": the quick date and time menus.
inline constexpr QStringView DateTimeMenu = u"DateTimeMenu";
struct RMenuText {
    QStringView Entry;
    QStringView Builtin;
};
inline constexpr RMenuText DateTimeMenuTexts[] = {
    {u"CurentTime", u"Curent Time"},
    {u"Midday", u"Middey"},
    {u"At", u"At"},
    {u"In", u"In"},
    {u"N1min", u"1 min"},
    {u"N5min", u"5 min"},
    {u"N10min", u"10 min"},
    {u"N15min", u"15 min"},
    {u"N20min", u"20 min"},
    {u"N25min", u"25 min"},
    {u"N30min", u"30 min"},
    {u"N35min", u"35 min"},
    {u"N40min", u"40 min"},
    {u"N45min", u"45 min"},
    {u"N50min", u"50 min"},
    {u"N55min", u"55 min"},
    {u"N1hour", u"1 hour"},
    {u"N1and5hour", u"1.5 hours"},
    {u"N2hour", u"2 hours"},
    {u"N3hour", u"3 hours"},
    {u"N4hour", u"4 hours"},
    {u"N5hour", u"5 hours"},
    {u"N6hour", u"6 hours"},
    {u"N7hour", u"7 hours"},
    {u"N8hour", u"8 hours"},
    {u"N9hour", u"9 hours"},
    {u"N10hour", u"10 hours"},
    {u"N15hour", u"15 hours"},
    {u"N20hour", u"20 hours"},
    {u"N1day", u"1 day"},
    {u"Today", u"Today"},
    {u"Tomorrow", u"Tomorrow"},
    {u"Indate", u"In"},
    {u"Next", u"Next"},
    {u"N2days", u"2 days"},
    {u"N3days", u"3 days"},
    {u"N4days", u"4 days"},
    {u"N5days", u"5 days"},
    {u"N6days", u"6 days"},
    {u"OneWeek", u"OneWeek"},
    {u"N2weeks", u"2 weeks"},
    {u"N3weeks", u"3 weeks"},
    {u"NOnemonth", u"One month"},
    {u"N2months", u"2 months"},
    {u"N3months", u"3 months"},
    {u"N4months", u"4 months"},
    {u"Mondey", u"Mondey"},
    {u"Tuesday", u"Tuesday"},
    {u"Wednesday", u"Wednesday"},
    {u"Thursday", u"Thursday"},
    {u"Friday", u"Friday"},
    {u"Saturday", u"Saturday"},
    {u"Sunday", u"Sunday"},
};

// The built-in text of a DateTimeMenu entry; empty for an unknown entry.
inline QStringView DateTimeMenuBuiltin(QStringView entry) {
    for (const RMenuText& t : DateTimeMenuTexts)
        if (t.Entry == entry)
            return t.Builtin;
    return {};
}

// The rich-text editing actions in the editing component's own languages: English (US) for every
// language file but "Russian.lng". The action's objectName is the first column.
struct RActionText {
    QStringView Name;
    QStringView English;
    QStringView Russian;
};
inline constexpr std::array<RActionText, 18> RichEditActions = {{
    {u"actEditCut", u"Cu&t", u"&Вырезать"},
    {u"actEditCopy", u"&Copy", u"&Копировать"},
    {u"actEditPaste", u"&Paste", u"Вст&авить"},
    {u"actEditUndo", u"&Undo", u"&Отменить"},
    {u"actEditRedo", u"&Redo", u"&Повторить"},
    {u"actFontBold", u"&Bold", u"&Жирный"},
    {u"actFontItalic", u"&Italic", u"&Курсив"},
    {u"actFontUnderline", u"&Underline", u"&Подчёркнутый"},
    {u"actFontColor", u"Text &Color...", u"&Цвет текста..."},
    {u"actFontBackColor", u"Text Bac&kground Color...", u"Цвет &фона текста..."},
    {u"actAlignLeft", u"Align &Left", u"По &левому краю"},
    {u"actAlignCenter", u"&Center", u"По &центру"},
    {u"actAlignRight", u"Align &Right", u"По &правому краю"},
    {u"actAlignJustify", u"&Justify", u"По &ширине"},
    {u"actBullets", u"&Bullets", u"&Маркеры"},
    {u"actNumbering", u"&Numbering", u"&Нумерация"},
    {u"actIndentDec", u"&Decrease Indent", u"&Уменьшить отступ"},
    {u"actIndentInc", u"&Increase Indent", u"У&величить отступ"},
}};

}  // namespace EditorTexts
