#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

// A format text that is not "%s"/"%%"-only (for example from a language file).
class TFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace CoreUtils {

// A new GUID in registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
QString NewGuidString();

// The one formatter for texts with placeholders: "%s" takes the next argument, "%%" is a
// percent sign. Any other use of "%", or more "%s" than arguments, raises TFormatError;
// surplus arguments are ignored.
QString FormatText(const QString& format, const QStringList& args);

}  // namespace CoreUtils
