#pragma once

class QWidget;
class TfmNorvoABook;

// The exchange windows of the program, each run modally over the open note book.
namespace ExchangeMasters {

void RunImportMaster(TfmNorvoABook& form, QWidget* parent);
void RunExportMaster(TfmNorvoABook& form, QWidget* parent);
void RunSynchronizationMaster(TfmNorvoABook& form, QWidget* parent);

}  // namespace ExchangeMasters
