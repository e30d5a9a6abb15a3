#pragma once

#include <QColor>
#include <QIcon>

// The pictures of the note editor's formatting toolbar, painted at run time in 16 and 24 pixels.
namespace TEditorIcons {

enum class Format {
    Bold,
    Italic,
    Underline,
    TextColor,
    BackColor,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    Bullets,
    Numbering,
    IndentDec,
    IndentInc,
};

QIcon FormatIcon(Format format);
// The text or background colour glyph with the chosen colour in its bar.
QIcon ColorIcon(Format format, const QColor& color);

}  // namespace TEditorIcons
