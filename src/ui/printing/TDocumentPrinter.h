#pragma once

#include <QString>
#include <functional>

class QPrinter;
class QTextDocument;
class QWidget;

// Prints a print document through the print dialog: the user chooses the printer, the page
// range, the number of copies and their collation; the job is named after the program and the
// pages keep 20 mm margins on the chosen paper.
class TDocumentPrinter {
  public:
    // Asks for the printer; true when the user chose to print (the printer then holds the
    // choice). pageCount: the pages of the document as laid out for the printer's paper.
    using Chooser = std::function<bool(QPrinter& printer, int pageCount)>;

    static QString JobTitle();

    // The print dialog with the page range, copies and collation, the range preset to all pages.
    static bool RunPrintDialog(QPrinter& printer, int pageCount, QWidget* parent);

    // Prints the document; choose null: the print dialog. Nothing happens for an empty
    // document or when the user cancels. Throws std::runtime_error when the printer fails.
    static void PrintDocument(const QTextDocument& document, const Chooser& choose, QWidget* parent);
};
