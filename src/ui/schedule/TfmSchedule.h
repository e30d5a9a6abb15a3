#pragma once

#include <QDate>
#include <QMainWindow>
#include <array>
#include <functional>

#include "IScheduleWindow.h"
#include "ScheduleWindowTexts.h"

class QAction;
class QCalendarWidget;
class QDateEdit;
class QMenu;
class QPushButton;
class QTextBrowser;
class QTextDocument;
class QToolBar;
class QToolButton;
class QUrl;
class TfmNorvoABook;

// The "Notes for today" window: the notes due on a chosen day and the four days after it, as a
// read-only document whose times and titles open the note. The day is chosen in the date edit,
// with Prior and Next or from the quick date menu; completed notes can be left out. Prints and
// previews exactly what it shows. One instance; it frees itself when closed.
class TfmSchedule : public QMainWindow, public IScheduleWindow {
    Q_OBJECT
  public:
    // Answers the current date; tests set any day.
    using TodayClock = std::function<QDate()>;

    // Creates the window on the application form's open note book and renders today; not
    // shown yet. today: null for the system clock.
    explicit TfmSchedule(TfmNorvoABook& form, TodayClock today = {}, QWidget* parent = nullptr);
    ~TfmSchedule() override;

    // Renders the document again for the day the window shows.
    void RefreshSchedule() override;
    // Renders the document for day; nothing while no note book is open. Errors travel on.
    void Refresh(const QDate& day);

    Q_INVOKABLE void ApplyLanguage();

    QDate Today() const;
    QDate Day() const;
    // Sets the day of the date edit; only a day that differs renders again.
    void SetDay(const QDate& day);

    // The day a quick date item leads to, items numbered as in ScheduleWindowTexts::kDateItems:
    // today, tomorrow, in 2 ... 6 days, in one week, then Monday ... Sunday of the next week.
    static QDate QuickDate(int item, const QDate& today);

    // Copies the document into the main window's print document, then prints it or shows it in
    // the preview.
    void PrintSchedule(bool preview);
    // The document with its formats, replacing target's content.
    static void CopyDocument(const QTextDocument& source, QTextDocument& target);

    QTextBrowser* View() const { return rvBusinessTodayTasks_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QAction* AddAction(const char* name, const QIcon& icon);
    void CreateActions();
    void CreateToolBar();
    void CreatePopupMenu();
    void RestorePlacement();
    void SavePlacement();
    void QuickDateChosen(int item);
    void LinkClicked(const QUrl& link);
    // Runs a command started by the user: an error goes to the error dialog.
    void Guarded(const std::function<void()>& command);

    TfmNorvoABook& form_;
    TodayClock today_;
    QString windowID_;
    bool ready_ = false;  // creation is over: a language switch renders again

    QToolBar* tbSchedule_ = nullptr;
    QDateEdit* cxDateBusinessToday_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    QPushButton* btnToday_ = nullptr;
    QTextBrowser* rvBusinessTodayTasks_ = nullptr;
    QMenu* pmSchedule_ = nullptr;
    QMenu* tbiSelectDate_ = nullptr;
    QMenu* tbiIn_ = nullptr;
    QMenu* tbiNext_ = nullptr;
    QToolButton* selectDateButton_ = nullptr;

    QAction* actClose_ = nullptr;
    QAction* actPriorDate_ = nullptr;
    QAction* actNextDate_ = nullptr;
    QAction* actShowCompletedSchedule_ = nullptr;
    QAction* actPrintSchedule_ = nullptr;
    QAction* actPreviewSchedule_ = nullptr;
    std::array<QAction*, ScheduleWindowTexts::kDateItemCount> dateActions_{};
};
