#pragma once

// The built-in English texts of the print preview and the language sections they stand for
// (entry "Caption" each).
namespace PreviewTexts {

inline constexpr char kFormSection[] = "fmPreview";
inline constexpr char kFormCaption[] = "Preview";
inline constexpr char kPrintSection[] = "actPrint";
inline constexpr char kPrintCaption[] = "Print...";
inline constexpr char kFirstSection[] = "actFirst";
inline constexpr char kFirstCaption[] = "First";
// The prior-page button has always been captioned so in English.
inline constexpr char kPriorSection[] = "actPrior";
inline constexpr char kPriorCaption[] = "Print";
inline constexpr char kNextSection[] = "actNext";
inline constexpr char kNextCaption[] = "Next";
inline constexpr char kLastSection[] = "actLast";
inline constexpr char kLastCaption[] = "Last";
inline constexpr char kCloseSection[] = "actClose";
inline constexpr char kCloseCaption[] = "Close";
inline constexpr char kSaveAsSection[] = "actSaveAs";
inline constexpr char kSaveAsCaption[] = "Save as...";

// The status panel; not translated.
inline constexpr char kPageOfPages[] = "Page %s of %s";

// The zoom box, in order; entries 0 ... 6 are custom zooms of these percentages.
inline constexpr int kZoomPercents[7] = {200, 150, 100, 75, 50, 25, 10};
inline constexpr const char* kZoomItems[9] = {"200 %", "150 %", "100 %",      "75 %",     "50 %",
                                              "25 %",  "10 %",  "Page width", "Full page"};
inline constexpr int kPageWidthItem = 7;
inline constexpr int kFullPageItem = 8;

// The save dialog's file types; the fourth, PDF, comes in addition to the three document types.
inline constexpr const char* kSaveFilters[4] = {"Rich Text Format (*.rtf)", "HTML (*.html *.htm)",
                                                "Text (*.txt)", "PDF (*.pdf)"};

}  // namespace PreviewTexts
