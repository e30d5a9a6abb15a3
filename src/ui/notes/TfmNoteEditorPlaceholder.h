#pragma once

#include <QWidget>

#include "INoteWindow.h"

class QLabel;
class QTextBrowser;
class TfmNorvoABook;

// A read-only window on one note (its title and body), standing in for the note editor until
// the editor exists. It takes the editor's place in the window list and in the one-window-per-
// note rule.
class TfmNoteEditorPlaceholder : public QWidget, public INoteWindow {
    Q_OBJECT
  public:
    // Loads the note when the key is not -1 and a note book is open.
    TfmNoteEditorPlaceholder(TfmNorvoABook& form, qint64 key);
    ~TfmNoteEditorPlaceholder() override;

    Kind NoteWindowKind() const override { return Kind::Editor; }
    qint64 NoteKey() const override { return key_; }
    QString Title() const { return title_; }
    QString WindowID() const { return id_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    TfmNorvoABook& form_;
    qint64 key_;
    QString title_;
    QString id_;
};
