/*
 * Resolves exchange texts through an ITextSource with the built-in English as fallback and formats
 * messages from them. It also derives the CSV column captions from the editor's label captions and
 * turns caught exceptions into reasons for display.
 */
#include "ExchangeTexts.h"

#include "CoreUtils.h"
#include "ITextSource.h"
#include "TDbError.h"
#include "TExchangeError.h"

namespace ExchangeTexts {

namespace {

QString ColumnCaption(const ITextSource& texts, const QString& labelSection, QStringView builtin) {
    // The caption is trimmed before the colon is cut, so " Title: " gives "Title"; only one colon
    // is removed.
    QString caption = texts.Text(labelSection, QStringLiteral("Caption"), builtin.toString()).trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption;
}

}  // namespace

QString ErrorReason(const std::exception& error) {
    // The exchange's and the storage's errors give their own message; any other exception gives
    // what(), read in the local 8-bit encoding.
    if (const auto* e = dynamic_cast<const TExchangeError*>(&error))
        return e->Message();
    if (const auto* e = dynamic_cast<const TDbError*>(&error))
        return e->Message();
    return QString::fromLocal8Bit(error.what());
}

QString Message(const ITextSource& texts, const QString& name, QStringView builtin) {
    return texts.Message(name, builtin.toString());
}

QString FormatMessage(const ITextSource& texts, const QString& name, QStringView builtin,
                      const QStringList& args) {
    return FormatLookedUp(Message(texts, name, builtin), builtin, args);
}

QString FormatLookedUp(const QString& text, QStringView builtin, const QStringList& args) {
    try {
        return CoreUtils::FormatText(text, args);
    } catch (const TFormatError&) {
        return CoreUtils::FormatText(builtin.toString(), args);
    }
}

QString TitleCaption(const ITextSource& texts) {
    return ColumnCaption(texts, QStringLiteral("lbTitleNote"), lbTitleNote);
}

QString DateCaption(const ITextSource& texts) {
    return ColumnCaption(texts, QStringLiteral("lbDateNote"), lbDateNote);
}

QString TimeCaption(const ITextSource& texts) {
    return ColumnCaption(texts, QStringLiteral("lbTimeNote"), lbTimeNote);
}

}  // namespace ExchangeTexts
