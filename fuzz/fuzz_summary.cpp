// The reminder summary built from sentence fragments of a language file: fragments and reminder
// values are arbitrary. A fragment that is not a proper format raises TFormatError and nothing
// else; the formatter never reads past its arguments.
#include "BuildAlarmSummary.h"
#include "CoreUtils.h"
#include "FuzzSupport.h"
#include "RAlarm.h"
#include "TActionText.h"

namespace {

// Fills the fields in a fixed order from the provider, which consumes bytes strictly in sequence.
// Reordering any of the lists changes which input bytes reach which field, so saved inputs would
// no longer reproduce the same alarm.
void FillAlarm(FuzzedDataProvider& fdp, RAlarm& a) {
    bool* const flags[] = {&a.DATEBEGINEMPTY,
                           &a.TIMEBEGINEMPTY,
                           &a.DATEENDEMPTY,
                           &a.TIMEENDEMPTY,
                           &a.Remind.REMIND,
                           &a.Remind.REMINDEVERY,
                           &a.Remind.REMINDACTIVEPERIOD,
                           &a.Remind.REMINDACTIVETIME,
                           &a.Remind.REMINDACTIVEAFTER,
                           &a.Remind.REMINDACTIVEBEFORE,
                           &a.Remind.SOUND,
                           &a.Remind.SOUNDREPEATE,
                           &a.Remind.SOUNDREPEATENOMBER,
                           &a.NOTREPETITION,
                           &a.REPETITIONONCE,
                           &a.REPETITIONHOURLY,
                           &a.REPETITIONDAYLY,
                           &a.REPETITIONWEEKLY,
                           &a.REPETITIONWEEKLYEVERYWEEKCOUNT,
                           &a.REPETITIONWEEKLYEVERYWEEKEVEN,
                           &a.REPETITIONWEEKLYEVERYWEEKODD,
                           &a.REPETITIONWEEKLYEVERYWEEKMONTH,
                           &a.REPETITIONWEEKLYEVERYWEEKMONTH_1,
                           &a.REPETITIONWEEKLYEVERYWEEKMONTH_2,
                           &a.REPETITIONWEEKLYEVERYWEEKMONTH_3,
                           &a.REPETITIONWEEKLYEVERYWEEKMONTH_4,
                           &a.REPETITIONWEEKLYEVERYWEEKMONTH_5,
                           &a.REPETITIONWEEKLYTYPEDAY_1,
                           &a.REPETITIONWEEKLYTYPEDAY_2,
                           &a.REPETITIONWEEKLYTYPEDAY_3,
                           &a.REPETITIONWEEKLYTYPEDAY_4,
                           &a.REPETITIONWEEKLYTYPEDAY_5,
                           &a.REPETITIONWEEKLYTYPEDAY_6,
                           &a.REPETITIONWEEKLYTYPEDAY_7,
                           &a.REPETITIONMONTLY,
                           &a.REPETITIONMONTLYEVERYDAYOFMONTH,
                           &a.REPETITIONMONTLYEVERYDAYSOFENDMONTH,
                           &a.REPETITIONANNULARY,
                           &a.REPETITIONREGULAR,
                           &a.REPETITIONREGULARAFTER,
                           &a.REPETITIONREGULARBEFORE,
                           &a.EXPIRATIONUSE,
                           &a.EXPIRATIONKEEPALARM,
                           &a.EXPIRATIONDELETEALARM,
                           &a.LEAVETASKDATE,
                           &a.RESCHEDULETASKFORTHENEXTDATE,
                           &a.TRANSFERTHETASKTOCURRENTTIME,
                           &a.DONOTUSEREMIND,
                           &a.RESCHEDULETASKFORTHENEXTDATE_2,
                           &a.COPYTHETASKFORTHENEXTDATE,
                           &a.ACTION_,
                           &a.ACTIONRUN,
                           &a.REMINDMELATEST};
    // Each flag takes one byte. Once the bytes run out, the provider gives false, and ranged
    // numbers get their range minimum.
    for (bool* f : flags)
        *f = fdp.ConsumeBool();
    qint32* const numbers[] = {&a.Remind.REMINDCOUNT,
                               &a.Remind.REMINDTYPETIME,
                               &a.Remind.REMINDWHEN,
                               &a.Remind.REMINDEVERYCOUNT,
                               &a.Remind.REMINDEVERYTYPETIME,
                               &a.Remind.SOUNDREPEATENOMBERCOUNT,
                               &a.Remind.SOUNDINTERVAL,
                               &a.REPETITIONHOURLYEVERYHOUR,
                               &a.REPETITIONHOURLYEVERYMIN,
                               &a.REPETITIONDAYLYEVERYDAY,
                               &a.REPETITIONWEEKLYEVERYWEEK,
                               &a.REPETITIONWEEKLYEVERYWEEKMONTHTYPE,
                               &a.REPETITIONMONTLYEVERYCOUNT,
                               &a.REPETITIONMONTLYMONTHTYPE,
                               &a.REPETITIONANNULARYCOUNT,
                               &a.REPETITIONREGULAREVERY,
                               &a.REPETITIONREGULAREVERYTYPETIME,
                               &a.REPETITIONREGULAREVENTTYPE};
    // A coin toss picks between any 32-bit value, extremes included, and a small range from -2 to
    // 14. The small range keeps most values near ordinary settings, with a few just outside them.
    for (qint32* n : numbers)
        *n = fdp.ConsumeBool() ? fdp.ConsumeIntegral<qint32>() : fdp.ConsumeIntegralInRange<qint32>(-2, 14);
    double* const days[] = {&a.DATEBEGIN,
                            &a.TIMEBEGIN,
                            &a.DATEEND,
                            &a.TIMEEND,
                            &a.REPETITIONONCESTARTDATE,
                            &a.REPETITIONONCESTARTTIME,
                            &a.Remind.REMINDACTIVEAFTERDATE,
                            &a.Remind.REMINDACTIVEBEFOREDATE,
                            &a.Remind.REMINDACTIVEAFTERTIME,
                            &a.Remind.REMINDACTIVEBEFORETIME};
    // Each date or time field gets a day number from one of TakeDayNumber's three ranges, which
    // now and then includes NaN or huge values.
    for (double* d : days)
        *d = FuzzSupport::TakeDayNumber(fdp);
    a.Remind.SOUNDFILENAME = FuzzSupport::TakeText(fdp, 32);
    // The action text is either a well-formed encoded action built from five short texts, or up to
    // 128 characters of raw text that the summary must cope with.
    if (fdp.ConsumeBool())
        a.ACTIONTEXT = TActionText::EncodeAction(
            FuzzSupport::TakeText(fdp, 16), FuzzSupport::TakeText(fdp, 32), FuzzSupport::TakeText(fdp, 16),
            FuzzSupport::TakeText(fdp, 16), FuzzSupport::TakeText(fdp, 4));
    else
        a.ACTIONTEXT = FuzzSupport::TakeText(fdp, 128);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::StartApplication(false);
    FuzzedDataProvider fdp(data, size);

    // The formatter on its own.
    const QString format = FuzzSupport::TakeText(fdp, 64);
    QStringList args;
    // Zero to four arguments, so the format may refer to arguments that do not exist.
    for (int i = fdp.ConsumeIntegralInRange(0, 4); i > 0; --i)
        args << FuzzSupport::TakeText(fdp, 16);
    try {
        // Only TFormatError is expected. Any other exception escapes LLVMFuzzerTestOneInput, which
        // ends in std::terminate and is reported as a crash.
        const QString out = CoreUtils::FormatText(format, args);
        qsizetype argsLength = 0;
        for (const QString& s : args)
            argsLength += s.size();
        // Bounds the output by the format plus all arguments: a 10-character format with arguments
        // of 3 and 4 characters must give at most 17 characters.
        FUZZ_CHECK(out.size() <= format.size() + argsLength);
    } catch (const TFormatError&) {
    }

    // A language file holding the fragments.
    QByteArray file = "[SummaryAlarmText]\r\n";
    for (const QString& key : SummaryFragmentKeys()) {
        // A key left out tests the summary's handling of a fragment the language file does not
        // define.
        if (!fdp.ConsumeBool())
            continue;
        QString value = FuzzSupport::TakeText(fdp, 24);
        // Line breaks become spaces so that a value cannot end its line early and add a key or
        // section of its own; each key keeps exactly one line.
        value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        file += key.toUtf8() + '=' + value.toUtf8() + "\r\n";
    }
    // The file is replaced on every run at the same scratch path, so nothing carries over between
    // inputs.
    const QString path = FuzzSupport::WriteScratch(QStringLiteral("summary.lng"), file);

    RAlarm alarm;
    FillAlarm(fdp, alarm);
    // The two switches also come from the input, so every combination of full and blank removal is
    // reached.
    const bool full = fdp.ConsumeBool();
    const bool removeBlank = fdp.ConsumeBool();
    QStringList lines;
    try {
        // The C locale keeps the result independent of the machine's language settings.
        const QString summary = BuildAlarmSummary(path, alarm, &lines, full, removeBlank, QLocale::c());
        // A non-empty summary must end in CRLF, the line ending the summary's lines use.
        FUZZ_CHECK(summary.isEmpty() || summary.endsWith(QLatin1String("\r\n")));
    } catch (const TFormatError&) {
    }
    return 0;
}
