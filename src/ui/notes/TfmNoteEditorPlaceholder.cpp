/*
 * Opens a top-level, read-only window on one note. A bold title label sits above a text browser,
 * and both are filled through TNoteTransfer from the form's open query. The window registers with
 * the form when built and unregisters when destroyed. It also reports each activation, so the form
 * can track which note window is active.
 */
#include "TfmNoteEditorPlaceholder.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "TDbError.h"
#include "TNoteBodyDocument.h"
#include "TNoteTransfer.h"
#include "TfmNorvoABook.h"

TfmNoteEditorPlaceholder::TfmNoteEditorPlaceholder(TfmNorvoABook& form, qint64 key)
    : QWidget(nullptr), form_(form), key_(key) {
    setObjectName(QStringLiteral("fmContact"));
    // Closing deletes the widget, so the destructor always unregisters it from the form.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QApplication::windowIcon());

    auto* lbTitle = new QLabel(this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont bold = lbTitle->font();
    bold.setBold(true);
    // The title is drawn 1.2 times the label's normal point size.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lbTitle->setFont(bold);
    lbTitle->setWordWrap(true);
    auto* rvBody = new QTextBrowser(this);
    rvBody->setObjectName(QStringLiteral("rvBody"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbTitle);
    layout->addWidget(rvBody, 1);

    // With key -1 or no open query, the window shows an empty title and body.
    if (key_ != -1 && form_.Query() != nullptr) {
        try {
            TNoteTransfer note;
            if (note.Load(key_, *form_.Query())) {
                title_ = note.Title().trimmed();
                // The body is filled only when Load succeeds; otherwise the browser stays empty.
                TNoteBodyDocument::LoadBodyInto(note, rvBody->document());
            }
        } catch (const TDbError& e) {
            // A database error appears as the text of the body instead of closing the window.
            rvBody->setPlainText(e.Message());
        }
    }
    lbTitle->setText(title_);
    // The caption is the title, a space, then the note caption text; if that text is "Note", title
    // "Shopping" gives "Shopping Note".
    setWindowTitle(title_ + form_.Texts()
                                .Message(QStringLiteral("CAPTION_CONST"), QStringLiteral("Note"))
                                .prepend(QLatin1Char(' ')));
    resize(480, 360);
    // The returned id is kept for unregistering and for activation reports.
    id_ = form_.RegisterWindow(this);
}

TfmNoteEditorPlaceholder::~TfmNoteEditorPlaceholder() {
    form_.UnregisterWindow(this, id_);
}

void TfmNoteEditorPlaceholder::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Reports only gaining activation; losing it is ignored.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        form_.MarkActiveWindow(id_);
}
