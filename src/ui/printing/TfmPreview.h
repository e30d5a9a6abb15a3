#pragma once

#include <QMessageBox>
#include <QStringList>
#include <functional>
#include <memory>

#include "TNorvoDialog.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QStatusBar;
class QTextDocument;
class QToolBar;
class TPreviewArea;
class TPrintLayout;

// The print preview: the print document laid out on pages, one page at a time, with zoom,
// paging, printing and saving as RTF, HTML, plain text or PDF. Shown maximized and modal, once
// per preview.
class TfmPreview : public TNorvoDialog {
    Q_OBJECT
  public:
    static constexpr int kHelpContext = 2021;

    // print: what the Print button does (the main window's print command).
    TfmPreview(const TDialogEnvironment& environment, std::function<void()> print, QWidget* parent = nullptr);
    ~TfmPreview() override;

    // Lays the document out on pages and shows the first one, the whole page in view.
    void TakeDocument(const QTextDocument& document);
    // Takes the document and runs the window maximized and modal.
    static void Execute(const QTextDocument& document, const TDialogEnvironment& environment,
                        std::function<void()> print, QWidget* parent);

    Q_INVOKABLE void ApplyLanguage() override;

    // Pages counted from 1.
    int CurrentPage() const;
    int PageCount() const;
    void GoToPage(int page);
    // The page edit's rule: a text that is no page number of the document goes to page 1.
    void GoToTypedPage();

    // The save dialog, the extension rule, the overwrite question and the save.
    void SaveAs();
    // A name whose extension is none of .rtf, .htm, .html, .txt, .pdf gets the extension of
    // the chosen file type (1 RTF, 2 HTML, 3 text, 4 PDF).
    static QString CompleteFileName(const QString& fileName, int filterIndex);
    static QStringList SaveFilters();

    // Where the window asks the user; tests replace them. An empty name: cancelled.
    std::function<QString(const QStringList& filters, int* filterIndex)> ChooseSaveName;
    std::function<QMessageBox::StandardButton(QMessageBox::Icon icon, const QString& text,
                                              QMessageBox::StandardButtons buttons)>
        ShowBox;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAction* AddAction(const char* name, const QIcon& icon, const QKeySequence& key);
    void UpdateDisplay();
    void ZoomBoxChanged(int index);
    void ScrollBarMoved(int value);
    QString Message(const char* name, QStringView builtin, const QString& fileName) const;

    std::function<void()> print_;
    std::unique_ptr<TPrintLayout> layout_;
    bool updating_ = false;

    QToolBar* tbPreview_ = nullptr;
    QAction* actPrint_ = nullptr;
    QComboBox* cbZoomMode_ = nullptr;
    QAction* actFirst_ = nullptr;
    QAction* actPrior_ = nullptr;
    QLineEdit* edPageNo_ = nullptr;
    QAction* actNext_ = nullptr;
    QAction* actLast_ = nullptr;
    QAction* actSaveAs_ = nullptr;
    QAction* actClose_ = nullptr;
    TPreviewArea* RVPrintPreview1_ = nullptr;
    QScrollBar* sbPreview_ = nullptr;
    QStatusBar* sbStatus_ = nullptr;
    QLabel* stPage_ = nullptr;
};
