#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <exception>
#include <functional>

#include "TNorvoDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

// What the three exchange masters share: a white band with the page's bold heading and its
// explanation, a stack of pages below it, and the buttons "< Prior", "Next >" (or "Ready" on the
// last page) and "Cancel". Enter acts as Next, Escape as Cancel, F1 opens the master's help.
// While the master is busy it cannot be closed, and long work lets the window repaint.
class TMasterDialog : public TNorvoDialog {
    Q_OBJECT
  public:
    // section: the language group section of the page headings ("ExportTextMaste", ...).
    TMasterDialog(const TDialogEnvironment& environment, int helpContext, const QString& section,
                  QWidget* parent);

    bool Busy() const { return busy_; }
    int CurrentPage() const;
    QString Heading() const;
    QString Explanation() const;

    // Message boxes; tests replace it to answer without a window.
    std::function<QMessageBox::StandardButton(QMessageBox::Icon icon, const QString& text,
                                              QMessageBox::StandardButtons buttons)>
        ShowBox;

    void reject() override;

    // Work that ends sooner than this shows no progress at all: its progress page would only
    // flash before the end page. After the first time, progress shows every 100 ms.
    void SetProgressDelay(int ms) { progressDelayMs_ = ms; }

    // The message of an error raised by the storage layer or an exchange worker.
    static QString ErrorText(const std::exception& error);

  Q_SIGNALS:
    // The window was let repaint during long work (after the status was updated).
    void ProgressShown();

  protected:
    // Adds a page; its heading and explanation are read from the group section.
    int AddPage(QWidget* page, const QString& headingEntry, QStringView heading,
                const QString& explanationEntry, QStringView explanation);
    // Shows the page with its texts; Next reads "Ready" on the last page.
    void ShowPage(int index);
    // The button captions and the current page's texts in the current language.
    void ApplyMasterTexts();
    // An entry of the group section.
    QString SectionText(const QString& entry, QStringView builtin) const;

    virtual void NextClicked() = 0;
    virtual void PriorClicked() = 0;

    // Busy: closing is refused and the hourglass is shown.
    void SetBusy(bool busy);
    // True once the work has run for the progress delay, then at most every 100 ms: time to show
    // the status.
    bool ProgressDue();
    // Lets the window repaint and handle its events.
    void LetRepaint();

    // A line edit with a browse button beside it, for a file page.
    QWidget* FileRow(QLineEdit*& edit, QToolButton*& browse, const QString& editName);
    // The progress page: the running bar and the status label.
    QWidget* ProgressPage(QProgressBar*& animation, QLabel*& status, QWidget* extra = nullptr);
    // The end page: the read-only result memo.
    QWidget* EndPage(QPlainTextEdit*& memo);
    void StartAnimation(QProgressBar* animation, int total = 0);
    void StopAnimation(QProgressBar* animation);

    void SetBandIcon(const QIcon& icon);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    QPushButton* btnPriorMaster_ = nullptr;
    QPushButton* btnNextMaster_ = nullptr;
    QPushButton* btnCancel_ = nullptr;

  private:
    struct RPageTexts {
        QString headingEntry;
        QString heading;
        QString explanationEntry;
        QString explanation;
    };

    QString section_;
    bool busy_ = false;
    QElapsedTimer progressClock_;
    bool progressShown_ = false;
    int progressDelayMs_;
    QLabel* lbHeading_ = nullptr;
    QLabel* lbExplanation_ = nullptr;
    QLabel* lbBandIcon_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QList<RPageTexts> pageTexts_;
};
