#pragma once

#include <QDateTime>
#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringView>

class ITextSource;

// What a dialog takes from the program when it is created.
struct TDialogEnvironment {
    const ITextSource* Texts = nullptr;  // the current language; null: the built-in English texts
    QString HelpFile;                    // F1 opens it at the dialog's context when it exists
    QList<QIcon> FolderImages;           // the folder tree's images; empty: the drawn defaults
    QString LanguageFile;                // the current language file (texts read at run time)
    QString SoundFolder;                 // where the user's reminder sounds are listed from
    QString DefaultSoundFile;            // the shipped default reminder sound
    QDateTime ProgramStart;              // the program's start; invalid: the dialog's own
    QString OpenNoteBook;                // the open note book: no file a dialog saves may replace it
};

// A modal dialog of the program: texts from the language file, F1 for help at its context
// number, Esc to cancel.
class TNorvoDialog : public QDialog {
    Q_OBJECT
  public:
    TNorvoDialog(const TDialogEnvironment& environment, int helpContext, QWidget* parent);

    int HelpContext() const { return helpContext_; }
    const TDialogEnvironment& Environment() const { return environment_; }

    // Reads the dialog's texts from the current language again (the language switch finds it
    // by name).
    Q_INVOKABLE virtual void ApplyLanguage() = 0;

  protected:
    const ITextSource& Texts() const;
    // The language entry section/"Caption", or builtin when the file lacks it.
    QString Caption(const QString& section, QStringView builtin) const;
    // Captions the widget (label, button, check box or the dialog itself) from section.
    void ApplyCaption(QWidget* widget, const QString& section, QStringView builtin);

    void keyPressEvent(QKeyEvent* event) override;

  private:
    TDialogEnvironment environment_;
    int helpContext_;
};
