/*
 * Drives the TfmPreview window through its child widgets, found by object name, to check paging,
 * the zoom box, the print command and Save as. The fixture's Take builds the preview from the
 * fixture's dialog environment and a print callback that only counts calls. It also replaces
 * ShowBox so that each message text is recorded and the fixture's `answer` is returned. SaveAs
 * replaces ChooseSaveName for each save, so no dialog opens: the hook reports a fixed name and
 * file-type index. Documents of 3 paragraphs give one page, and documents of 300 give several.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>
#include <memory>

#include "TPreviewArea.h"
#include "TestSupport.h"
#include "TfmPreview.h"

namespace {

// A document of n numbered paragraphs; 3 fit one page, 300 take several.
std::unique_ptr<QTextDocument> Paragraphs(int n) {
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor cursor(doc.get());
    for (int i = 1; i <= n; ++i) {
        if (i > 1)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("Paragraph %1 of the preview").arg(i));
    }
    return doc;
}

// printed counts print-command calls, boxes collects every message text, and answer is what each
// message box returns. Anything stored in environment must be set before Take builds the preview.
class TfmPreviewTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    int printed = 0;
    QStringList boxes;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    TDialogEnvironment environment;
    std::unique_ptr<TfmPreview> preview;

    void Take(const QTextDocument& document) {
        preview = std::make_unique<TfmPreview>(environment, [this] { ++printed; });
        preview->ShowBox = [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            boxes << text;
            return answer;
        };
        preview->TakeDocument(document);
        preview->show();
        // Processing events after show lets pending layout and paint work run before the checks.
        QCoreApplication::processEvents();
    }
    template <typename T>
    T* Child(const char* name) const {
        // A missing child is reported with its name, but null is still returned, so the caller
        // crashes on it.
        T* child = preview->findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QAction* Action(const char* name) const { return Child<QAction>(name); }
    QString Status() const { return Child<QLabel>("stPage")->text(); }
    // Return commits the typed text to the page edit.
    void TypePage(const QString& text) {
        QLineEdit* edit = Child<QLineEdit>("edPageNo");
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Save as under name with the file type of filterIndex.
    void SaveAs(const QString& name, int filterIndex) {
        // The hook writes the file type through the pointer. Indices count from 1: 1 RTF, 2 HTML,
        // 3 text, 4 PDF, as the save cases show.
        preview->ChooseSaveName = [name, filterIndex](const QStringList& filters, int* index) {
            EXPECT_EQ(filters.size(), 4);
            *index = filterIndex;
            return name;
        };
        Action("actSaveAs")->trigger();
    }
};

TEST_F(TfmPreviewTest, OnePageHasNoScrollBarAndNoPaging) {
    const auto doc = Paragraphs(3);
    Take(*doc);
    EXPECT_EQ(preview->PageCount(), 1);
    EXPECT_EQ(Status(), QStringLiteral("Page 1 of 1"));
    // With a single page, the scroll bar is hidden and all four paging actions are disabled.
    EXPECT_FALSE(Child<QScrollBar>("sbPreview")->isVisible());
    for (const char* name : {"actFirst", "actPrior", "actNext", "actLast"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    EXPECT_EQ(Child<QComboBox>("cbZoomMode")->currentText(), QStringLiteral("Full page"));
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Preview"));
    EXPECT_EQ(Action("actPrior")->text(), QStringLiteral("Print"));  // the English caption as it stands
}

TEST_F(TfmPreviewTest, PagingByButtonsKeysWheelAndScrollBar) {
    const auto doc = Paragraphs(300);
    Take(*doc);
    const int pages = preview->PageCount();
    ASSERT_GE(pages, 4);
    QScrollBar* bar = Child<QScrollBar>("sbPreview");
    EXPECT_TRUE(bar->isVisible());
    // The scroll bar's range is page numbers 1 to the page count, and its value follows the
    // current page.
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), pages);
    EXPECT_FALSE(Action("actPrior")->isEnabled());
    EXPECT_TRUE(Action("actNext")->isEnabled());

    QWidget* area = Child<QWidget>("RVPrintPreview1");
    area->setFocus();
    QTest::keyClick(area, Qt::Key_PageDown);
    EXPECT_EQ(preview->CurrentPage(), 2);
    QTest::keyClick(area, Qt::Key_End);
    EXPECT_EQ(preview->CurrentPage(), pages);
    EXPECT_EQ(Status(), QStringLiteral("Page %1 of %1").arg(pages));
    EXPECT_FALSE(Action("actNext")->isEnabled());
    EXPECT_FALSE(Action("actLast")->isEnabled());
    EXPECT_EQ(bar->value(), pages);
    QTest::keyClick(area, Qt::Key_PageUp);
    EXPECT_EQ(preview->CurrentPage(), pages - 1);
    QTest::keyClick(area, Qt::Key_Home);
    EXPECT_EQ(preview->CurrentPage(), 1);

    const QPointF centre = QRectF(area->rect()).center();
    // An angle delta of −120 is one wheel notch down, which moves forward one page. The event goes
    // to the viewport, the widget of the scroll area that receives wheel input, and sendEvent
    // delivers it synchronously.
    QWheelEvent down(centre, area->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(static_cast<TPreviewArea*>(area)->viewport(), &down);
    EXPECT_EQ(preview->CurrentPage(), 2);
    QWheelEvent up(centre, area->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(static_cast<TPreviewArea*>(area)->viewport(), &up);
    // The second notch up at page 1 must leave the preview on page 1.
    QApplication::sendEvent(static_cast<TPreviewArea*>(area)->viewport(), &up);  // no page before the first
    EXPECT_EQ(preview->CurrentPage(), 1);

    // Moving the scroll bar changes the page and updates the page edit too.
    bar->setValue(3);
    EXPECT_EQ(preview->CurrentPage(), 3);
    EXPECT_EQ(Child<QLineEdit>("edPageNo")->text(), QStringLiteral("3"));
}

TEST_F(TfmPreviewTest, TypedPageThatIsNoPageOfTheDocumentShowsPageOne) {
    const auto doc = Paragraphs(300);
    Take(*doc);
    const int pages = preview->PageCount();
    ASSERT_GE(pages, 3);
    TypePage(QStringLiteral("2"));
    EXPECT_EQ(preview->CurrentPage(), 2);
    // Zero, one past the last page, a negative number, a word and an empty entry all count as not
    // a page.
    for (const QString& typed : {QStringLiteral("0"), QString::number(pages + 1), QStringLiteral("-2"),
                                 QStringLiteral("two"), QString()}) {
        // Starting from page 3 makes the fallback to page 1 visible.
        preview->GoToPage(3);
        TypePage(typed);
        EXPECT_EQ(preview->CurrentPage(), 1) << typed.toStdString();
        EXPECT_EQ(Child<QLineEdit>("edPageNo")->text(), QStringLiteral("1"));
    }
    // Enter and Escape stay in the edit: the window does not close.
    QTest::keyClick(Child<QLineEdit>("edPageNo"), Qt::Key_Escape);
    EXPECT_TRUE(preview->isVisible());
    // Escape in the preview area closes the window, unlike in the page edit.
    QTest::keyClick(Child<QWidget>("RVPrintPreview1"), Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(TfmPreviewTest, ZoomBoxSetsTheZoomAndFollowsIt) {
    const auto doc = Paragraphs(3);
    Take(*doc);
    QComboBox* box = Child<QComboBox>("cbZoomMode");
    auto* area = Child<TPreviewArea>("RVPrintPreview1");
    // Nine entries exist. The cases check 200 %, 100 % and 10 % custom zooms, then page width and
    // full page.
    ASSERT_EQ(box->count(), 9);
    const struct {
        int item;
        TPreviewArea::ZoomMode mode;
        int percent;  // custom zooms only
    } cases[] = {{0, TPreviewArea::ZoomMode::Custom, 200},
                 {2, TPreviewArea::ZoomMode::Custom, 100},
                 {6, TPreviewArea::ZoomMode::Custom, 10},
                 {7, TPreviewArea::ZoomMode::PageWidth, 0},
                 {8, TPreviewArea::ZoomMode::FullPage, 0}};
    for (const auto& c : cases) {
        box->setCurrentIndex(c.item);
        // setCurrentIndex alone does not emit activated in Qt, so the user's choice is simulated
        // by emitting it.
        Q_EMIT box->activated(c.item);
        EXPECT_EQ(area->Mode(), c.mode) << c.item;
        if (c.mode == TPreviewArea::ZoomMode::Custom) {
            EXPECT_EQ(area->ZoomPercent(), c.percent);
        }
        EXPECT_EQ(box->currentIndex(), c.item);
    }
    area->SetCustomZoom(75);
    EXPECT_EQ(box->currentText(), QStringLiteral("75 %"));
    // A zoom with no matching entry makes the box show "Full page", as the check below expects.
    area->SetCustomZoom(120);  // no entry of its own
    EXPECT_EQ(box->currentText(), QStringLiteral("Full page"));
}

TEST_F(TfmPreviewTest, PrintButtonAndCtrlPRunThePrintCommand) {
    const auto doc = Paragraphs(3);
    Take(*doc);
    Action("actPrint")->trigger();
    // The button and Ctrl+P on the preview area each call the print callback once, for a total of
    // two.
    QTest::keyClick(Child<QWidget>("RVPrintPreview1"), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printed, 2);
}

TEST_F(TfmPreviewTest, SaveAsCompletesTheNameByFileTypeAndWritesThatFormat) {
    const auto doc = Paragraphs(3);
    Take(*doc);
    const struct {
        const char* typed;
        int filter;
        const char* written;
        QByteArray start;  // what the file begins with
    } cases[] = {
        {"plan", 2, "plan.html", "<!DOCTYPE HTML"},
        {"plan", 1, "plan.rtf", "{\\rtf1"},
        {"plan", 3, "plan.txt", "Paragraph 1 of the preview"},
        {"plan", 4, "plan.pdf", "%PDF"},
        {"upper.HTM", 1, "upper.HTM", "<!DOCTYPE HTML"},
        {"kept.pdf", 2, "kept.pdf", "%PDF"},
        {"plan.v2", 2, "plan.v2.html", "<!DOCTYPE HTML"},
    };
    for (const auto& c : cases) {
        SaveAs(Path(QString::fromLatin1(c.typed)), c.filter);
        const QString written = Path(QString::fromLatin1(c.written));
        EXPECT_TRUE(QFileInfo::exists(written)) << c.written;
        EXPECT_TRUE(TestSupport::ReadAll(written).startsWith(c.start)) << c.written;
    }
    // The name as typed is never written; only the completed names are.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("plan"))));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(
        TestSupport::ReadAll(Path(QStringLiteral("plan.html"))).contains("Paragraph 3 of the preview"));
}

TEST_F(TfmPreviewTest, ExistingFileIsReplacedOnlyAfterYes) {
    const auto doc = Paragraphs(3);
    Take(*doc);
    const QString path = TestSupport::WriteFile(dir.path(), QStringLiteral("old.txt"), "keep me");
    // With "No", the existing file keeps its content and exactly one question was asked.
    answer = QMessageBox::No;
    SaveAs(path, 3);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0), QStringLiteral("\"%1\" already exists. Replace?").arg(path));
    EXPECT_EQ(TestSupport::ReadAll(path), QByteArray("keep me"));

    answer = QMessageBox::Yes;
    SaveAs(path, 3);
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(TestSupport::ReadAll(path).startsWith("Paragraph 1"));
}

TEST_F(TfmPreviewTest, TheOpenNoteBookIsNeverReplaced) {
    // A note book may have any name, one a save type keeps among them.
    const QString book = TestSupport::WriteFile(dir.path(), QStringLiteral("book.txt"), "the notes");
    // The open note book is protected even though its ".txt" name matches a save type.
    environment.OpenNoteBook = book;
    const auto doc = Paragraphs(3);
    Take(*doc);
    // The name as typed, and another spelling of the same file; "Yes" would be given.
    for (const QString& name : {book, QDir(dir.path()).filePath(QStringLiteral("./sub/../book.txt"))}) {
        // "sub" is created so the second spelling goes through a folder that exists and resolves
        // to the same file. The message quotes the name exactly as it was typed.
        QDir(dir.path()).mkpath(QStringLiteral("sub"));
        boxes.clear();
        SaveAs(name, 3);
        ASSERT_EQ(boxes.size(), 1) << name.toStdString();
        EXPECT_EQ(boxes.at(0),
                  QStringLiteral("\"%1\" is the open note book. Choose another file.").arg(name));
        EXPECT_EQ(TestSupport::ReadAll(book), QByteArray("the notes"));
    }
}

TEST_F(TfmPreviewTest, FailedSaveIsReported) {
    const auto doc = Paragraphs(3);
    Take(*doc);
    // The folder does not exist, so writing fails. The message quotes the completed ".html" name,
    // and no file is left behind.
    const QString path = Path(QStringLiteral("missing/folder/notes"));
    SaveAs(path, 2);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0), QStringLiteral("Error when create of a new file \"%1.html\".").arg(path));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".html")));
}

}  // namespace
