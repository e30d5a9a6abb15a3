// Which language entries the windows read, checked against the shipped language files.
//
// Every window of the program is opened offscreen with a recording text source and asked for its
// texts; the entries recorded must be exactly the entries of English.lng (with the built-in texts
// as values) and of Russian.lng. With NORVO_WRITE_ENGLISH_LNG=1 the test writes English.lng from
// the recording instead (keeping the file's LNG header and its reminder sentences), so the file is
// generated, not typed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QSaveFile>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <memory>

#include "ExchangeTexts.h"
#include "IAlarmEngine.h"
#include "INoteWindow.h"
#include "IScheduleWindow.h"
#include "ReminderTexts.h"
#include "TLanguageFile.h"
#include "TMainExchangeHost.h"
#include "TOptions.h"
#include "TProgramPaths.h"
#include "TProgramRunner.h"
#include "TRecordingTextSource.h"
#include "TestSupport.h"
#include "TfmAbout.h"
#include "TfmActionSetting.h"
#include "TfmAlarmSetting.h"
#include "TfmAlarmTrey.h"
#include "TfmContact.h"
#include "TfmCreateFolder.h"
#include "TfmExport.h"
#include "TfmGlobalException.h"
#include "TfmInport.h"
#include "TfmMainNorvoABook.h"
#include "TfmNorvoABook.h"
#include "TfmOptions.h"
#include "TfmPreview.h"
#include "TfmSchedule.h"
#include "TfmSelectFields.h"
#include "TfmSelectFolder.h"
#include "TfmSelectMovedFolder.h"
#include "TfmSinhronizationMaster.h"
#include "TfmVisibleFields.h"

namespace {

// Sections of a language file that no window reads: the file's header and the reminder
// sentences, which the summary reads straight from the file.
const QString kHeaderSection = QStringLiteral("LNG");
const QString kSummarySection = QStringLiteral("SummaryAlarmText");

QString ShippedFile(const QString& name) {
    return QDir::cleanPath(TestSupport::DataDir() + QStringLiteral("/../../resources/lng/") + name);
}

// A (section, entry) pair as the reader compares them: without regard to case.
using Key = QPair<QString, QString>;
Key KeyOf(const QString& section, const QString& entry) {
    return {section.trimmed().toUpper(), entry.trimmed().toUpper()};
}

// What a file holds, names spelt as in the file, in file order.
struct TFileEntry {
    QString Section;
    QString Entry;
};
QList<TFileEntry> EntriesOf(const QByteArray& bytes) {
    QList<TFileEntry> entries;
    QString section;
    for (QString line : TLanguageFile::DecodeBytes(bytes).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !section.isEmpty())
            entries.append({section, line.left(eq).trimmed()});
    }
    return entries;
}

// The raw lines of one section (header included), as they stand in the file.
QString SectionLines(const QByteArray& bytes, const QString& wanted) {
    QString out;
    bool inside = false;
    for (const QString& raw : TLanguageFile::DecodeBytes(bytes).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inside = line.mid(1, line.indexOf(QLatin1Char(']')) - 1)
                         .trimmed()
                         .compare(wanted, Qt::CaseInsensitive) == 0;
        if (inside && !line.isEmpty())
            out += line + QLatin1Char('\n');
    }
    return out;
}

// A value as the reader gives it back: quoted when blanks at its ends or enclosing quotes would
// otherwise be lost.
QString FileValue(const QString& value) {
    const bool quote =
        value != value.trimmed() ||
        (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
         value.back() == value.front());
    return quote ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

// The entries read, in the order first read, each with the built-in texts it was read with.
struct TRecording {
    QList<Key> order;
    QMap<Key, RTextRead> first;
    QMap<Key, QSet<QString>> builtins;

    void Add(const QList<RTextRead>& reads) {
        for (const RTextRead& r : reads) {
            const Key key = KeyOf(r.Section, r.Entry);
            if (r.Section.compare(kSummarySection, Qt::CaseInsensitive) == 0)
                continue;
            if (!first.contains(key)) {
                order.append(key);
                first.insert(key, r);
            }
            builtins[key].insert(r.Builtin);
        }
    }
};

class LanguageFilesTest : public ::testing::Test {
  protected:
    TRecordingTextSource recorder;  // outlives the form: the data module keeps its text source
    QTemporaryDir dir;
    std::unique_ptr<TfmNorvoABook> form;
    TfmMainNorvoABook* main = nullptr;

    void SetUp() override {
        ClearSettings();
        ASSERT_TRUE(dir.isValid());
        const QString templateBase = QDir(dir.path()).filePath(QStringLiteral("Data.~nnm"));
        TestSupport::MakeNoteBook(dir.path(), QStringLiteral("Data.~nnm"));
        form = std::make_unique<TfmNorvoABook>(TProgramPaths::InFolder(dir.path(), templateBase));
        main = form->MainWindow();
        form->ShowErrorDialog = [](const QString&) {};
        form->Beep = [] {};
        form->AlarmEngineFactory = [](TQuery&) { return std::unique_ptr<IAlarmEngine>(); };
        form->SetTextSource(&recorder);
        form->CreateDataModule();
        ASSERT_TRUE(form->BaseOpen());
    }
    void TearDown() override {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<INoteWindow*>(w) != nullptr || dynamic_cast<IScheduleWindow*>(w) != nullptr)
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        form.reset();
        ClearSettings();
    }
    static void ClearSettings() { QSettings(TOptions::FileName(), QSettings::IniFormat).clear(); }

    // Opens every window of the program, has each read its texts, and answers what was read
    // (the data module's texts were read when it was created).
    TRecording RecordEveryWindow() {
        main->ApplyLanguage();
        const TDialogEnvironment env = form->DialogEnvironment();
        TQuery& query = *form->Query();
        const qint64 bin = main->RecycleBinKey();
        {
            TfmAbout about(env, form->EditionText);
            TfmOptions options(env, [] {});
            TfmGlobalException error(env);
            TfmVisibleFields fields(env);
            TfmSelectFolder select(query, bin, env);
            TfmCreateFolder create(query, bin, env);
            TfmSelectMovedFolder moved(query, bin, env);
            TfmPreview preview(env, [] {});
            TfmSelectFields choice({QStringLiteral("Title")}, QString(), env);
            TProgramRunner runner;
            TfmAlarmSetting alarm(env);
            TfmActionSetting action(env, runner, {});
            for (TNorvoDialog* d :
                 std::initializer_list<TNorvoDialog*>{&about, &options, &error, &fields, &select, &create,
                                                      &moved, &preview, &choice, &alarm, &action})
                d->ApplyLanguage();
        }
        {
            TMainExchangeHost host(*form);
            TfmExport exportMaster(host);
            TfmInport importMaster(host);
            TfmSinhronizationMaster synchronization(host);
            // A master reads the heading and explanation of the page it shows: every page in turn.
            for (TNorvoDialog* master :
                 std::initializer_list<TNorvoDialog*>{&exportMaster, &importMaster, &synchronization}) {
                auto* pages = master->findChild<QStackedWidget*>();
                EXPECT_NE(pages, nullptr);
                for (int i = 0; pages != nullptr && i < pages->count(); ++i) {
                    pages->setCurrentIndex(i);
                    master->ApplyLanguage();
                }
            }
        }
        QPointer<TfmSchedule> schedule = new TfmSchedule(*form);
        schedule->ApplyLanguage();
        QPointer<TfmContact> editor = new TfmContact(*form);
        editor->ApplyLanguage();
        QPointer<TfmAlarmTrey> popup = new TfmAlarmTrey(*form);
        popup->ApplyLanguage();
        // The mute button shows the other of its two texts while the sound is off.
        popup->SetMute(true);
        popup->ApplyLanguage();
        delete popup.data();
        delete editor.data();
        delete schedule.data();

        // Messages that windows and workers read only when they have something to say.
        const struct {
            const char* section;
            QStringView builtin;
        } shownLater[] = {
            {"FileDataBaseExists", ExchangeTexts::FileDataBaseExists},
            {"ExportEndText", ExchangeTexts::ExportEndText},
            {"FileIsOpenBase", ExchangeTexts::FileIsOpenBase},
            {"Str_CompleteImport_Text", ExchangeTexts::Str_CompleteImport_Text},
            {"Error_ImportData", ExchangeTexts::Error_ImportData},
            {"ErrorFile_Synh", ExchangeTexts::ErrorFile_Synh},
            {"ErrorTwoFile_Synh", ExchangeTexts::ErrorTwoFile_Synh},
            {"TransferStatusText", ExchangeTexts::TransferStatusText},
            {"TR_SYNH_CONTACT", ExchangeTexts::TR_SYNH_CONTACT},
            {"SummarySynh", ExchangeTexts::SummarySynh},
            {"SOUNDFILENOTFOUND_CONST", ReminderTexts::SOUNDFILENOTFOUND_CONST},
            {"SOUNDFILENOTWAV_CONST", ReminderTexts::SOUNDFILENOTWAV_CONST},
        };
        for (const auto& m : shownLater)
            form->Texts().Message(QLatin1String(m.section), m.builtin.toString());

        TRecording recording;
        recording.Add(recorder.Reads());
        return recording;
    }
};

// Writes English.lng from the recording: the header and reminder sentences of the file as they
// are, every entry read with its built-in text.
void WriteEnglish(const TRecording& recording, const QString& path) {
    QByteArray old;
    QFile in(path);
    if (in.open(QIODevice::ReadOnly))
        old = in.readAll();
    QString header = SectionLines(old, kHeaderSection);
    if (header.isEmpty())
        header = QStringLiteral("[LNG]\nLanguageName=English\nLocale=en\n");
    QString text = header;
    QMap<QString, QList<Key>> bySection;
    QStringList sections;
    for (const Key& key : recording.order) {
        if (!bySection.contains(key.first))
            sections.append(key.first);
        bySection[key.first].append(key);
    }
    for (const QString& section : sections) {
        const QList<Key>& keys = bySection[section];
        text += QStringLiteral("\n[") + recording.first[keys.front()].Section + QStringLiteral("]\n");
        for (const Key& key : keys)
            text += recording.first[key].Entry + QLatin1Char('=') + FileValue(recording.first[key].Builtin) +
                    QLatin1Char('\n');
    }
    const QString summary = SectionLines(old, kSummarySection);
    if (!summary.isEmpty())
        text += QLatin1Char('\n') + summary;
    QSaveFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    ASSERT_TRUE(out.commit());
}

TEST_F(LanguageFilesTest, EnglishFileHoldsEveryEntryReadWithItsBuiltinText) {
    const TRecording recording = RecordEveryWindow();
    ASSERT_FALSE(recording.order.isEmpty());
    const QString path = ShippedFile(QStringLiteral("English.lng"));
    if (qEnvironmentVariableIntValue("NORVO_WRITE_ENGLISH_LNG") == 1)
        WriteEnglish(recording, path);

    // One entry cannot give two texts: a window reading an entry with another built-in text than
    // the rest would show something else without a language file than with English.lng. Both
    // folder dialogs caption their label from lbSelectFolder, each with its own built-in text;
    // the file gives the shorter one, which fits both.
    const QSet<Key> sharedWithOwnTexts = {KeyOf(QStringLiteral("lbSelectFolder"), QStringLiteral("Caption"))};
    for (const Key& key : recording.order) {
        if (sharedWithOwnTexts.contains(key))
            continue;
        EXPECT_EQ(recording.builtins[key].size(), 1)
            << key.first.toStdString() << "/" << key.second.toStdString() << " is read with "
            << QStringList(recording.builtins[key].values()).join(QStringLiteral(" | ")).toStdString();
    }

    const TLanguageFile file(path);
    ASSERT_TRUE(file.IsLoaded()) << path.toStdString();
    EXPECT_FALSE(file.LanguageName().trimmed().isEmpty());
    for (const Key& key : recording.order) {
        const RTextRead& read = recording.first[key];
        EXPECT_TRUE(file.HasEntry(read.Section, read.Entry))
            << "missing: [" << read.Section.toStdString() << "] " << read.Entry.toStdString();
        EXPECT_TRUE(recording.builtins[key].contains(file.Read(read.Section, read.Entry, QString())))
            << "[" << read.Section.toStdString() << "] " << read.Entry.toStdString() << " is not "
            << read.Builtin.toStdString();
    }
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    for (const TFileEntry& e : EntriesOf(raw.readAll())) {
        if (e.Section.compare(kHeaderSection, Qt::CaseInsensitive) == 0 ||
            e.Section.compare(kSummarySection, Qt::CaseInsensitive) == 0)
            continue;
        EXPECT_TRUE(recording.first.contains(KeyOf(e.Section, e.Entry)))
            << "read by no window: [" << e.Section.toStdString() << "] " << e.Entry.toStdString();
    }
}

TEST_F(LanguageFilesTest, RussianFileHoldsTheSameEntriesAsEnglish) {
    const TRecording recording = RecordEveryWindow();
    QFile english(ShippedFile(QStringLiteral("English.lng")));
    QFile russian(ShippedFile(QStringLiteral("Russian.lng")));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    ASSERT_TRUE(russian.open(QIODevice::ReadOnly));
    const QByteArray russianBytes = russian.readAll();
    const QByteArray englishBytes = english.readAll();

    QSet<Key> russianKeys;
    for (const TFileEntry& e : EntriesOf(russianBytes))
        russianKeys.insert(KeyOf(e.Section, e.Entry));
    QSet<Key> englishKeys;
    for (const TFileEntry& e : EntriesOf(englishBytes))
        englishKeys.insert(KeyOf(e.Section, e.Entry));

    for (const Key& key : recording.order)
        EXPECT_TRUE(russianKeys.contains(key))
            << "missing: [" << key.first.toStdString() << "] " << key.second.toStdString();
    // The reminder sentences are no window's entries but both files give all of them.
    for (const Key& key : englishKeys) {
        if (key.first == kSummarySection.toUpper()) {
            EXPECT_TRUE(russianKeys.contains(key)) << "missing sentence: " << key.second.toStdString();
        }
    }
    for (const Key& key : russianKeys) {
        if (key.first == kHeaderSection.toUpper())
            continue;
        EXPECT_TRUE(recording.first.contains(key) || englishKeys.contains(key))
            << "read by no window: [" << key.first.toStdString() << "] " << key.second.toStdString();
    }
    const TLanguageFile file(ShippedFile(QStringLiteral("Russian.lng")));
    EXPECT_EQ(file.LanguageName(), QStringLiteral("Русский"));
}

}  // namespace
