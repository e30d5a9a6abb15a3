/*
 * Keeps the main window's messages as read from a text source, keyed by section. They are answered
 * or formatted on request, with TBuiltinTexts supplying the English text for any message never
 * read or any text that cannot be formatted.
 */
#include "TProgramTexts.h"

#include "CoreUtils.h"
#include "ITextSource.h"
#include "TBuiltinTexts.h"

namespace {

const TBuiltinTexts::TMessageText* Find(QStringView section) {
    for (const TBuiltinTexts::TMessageText& m : TBuiltinTexts::kMainWindowMessages)
        if (m.Section == section)
            return &m;
    return nullptr;
}

QString Stored(const TBuiltinTexts::TMessageText& m, QString text) {
    return m.LeadingBlank ? QLatin1Char(' ') + text : text;
}

}  // namespace

void TProgramTexts::Read(const ITextSource& texts) {
    QHash<QString, QString> read;
    for (const TBuiltinTexts::TMessageText& m : TBuiltinTexts::kMainWindowMessages)
        read.insert(m.Section.toString(),
                    Stored(m, texts.Message(m.Section.toString(), m.Builtin.toString())));
    // The new table is built aside and swapped in, so texts_ is replaced as a whole.
    texts_.swap(read);
}

QString TProgramTexts::Get(QStringView section) const {
    const auto found = texts_.constFind(section.toString());
    if (found != texts_.constEnd())
        return *found;
    const TBuiltinTexts::TMessageText* m = Find(section);
    return m != nullptr ? Stored(*m, m->Builtin.toString()) : QString();
}

QString TProgramTexts::Format(QStringView section, const QStringList& args) const {
    try {
        return CoreUtils::FormatText(Get(section), args);
    } catch (const TFormatError&) {
        const TBuiltinTexts::TMessageText* m = Find(section);
        // On a format error only the built-in text is retried, without the leading blank that
        // Stored adds. A section missing from the list gives an empty string.
        return m != nullptr ? CoreUtils::FormatText(m->Builtin.toString(), args) : QString();
    }
}
