/*
 * Prints a text document in three steps. It lays the document out for the printer's current paper
 * so the dialog knows how many pages there are. It lets the user, or an injected chooser, pick the
 * printer, range and copies. It then hands the pages to TPrintLayout::Print, laying the document
 * out a second time only when the chosen paper differs from the one offered.
 */
#include "TDocumentPrinter.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <memory>
#include <stdexcept>

#include "TPrintLayout.h"

QString TDocumentPrinter::JobTitle() {
    return QStringLiteral("Norvo Note Manager");
}

bool TDocumentPrinter::RunPrintDialog(QPrinter& printer, int pageCount, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile);
    // The range the dialog accepts runs from 1 to the page count of the offered layout; Print
    // later clamps whatever comes back to the page count of the layout it prints.
    dialog.setMinMax(1, pageCount);
    dialog.setFromTo(1, pageCount);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    return dialog.exec() == QDialog::Accepted;
}

void TDocumentPrinter::PrintDocument(const QTextDocument& document, const Chooser& choose, QWidget* parent) {
    if (document.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(JobTitle());
    printer.setCreator(JobTitle());
    printer.setPageLayout(TPrintLayout::PrinterPageLayout(printer));
    const TPrintLayout offered(document, TPrintLayout::PrinterPageLayout(printer));
    const bool chosen =
        choose ? choose(printer, offered.PageCount()) : RunPrintDialog(printer, offered.PageCount(), parent);
    if (!chosen)
        return;
    // The paper may have changed in the dialog: the pages follow it.
    const QPageLayout chosenPage = TPrintLayout::PrinterPageLayout(printer);
    std::unique_ptr<TPrintLayout> relaid;
    // isEquivalentTo compares paper size, orientation and margins; a different sheet gives
    // different page breaks, so only then is the document laid out again and the offered layout
    // dropped.
    if (!chosenPage.isEquivalentTo(offered.Page()))
        relaid = std::make_unique<TPrintLayout>(document, chosenPage);
    const TPrintLayout& pages = relaid ? *relaid : offered;
    if (!pages.Print(printer))
        throw std::runtime_error("The printer could not print the document.");
}
