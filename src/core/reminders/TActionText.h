#pragma once

#include <QString>

// One action of a reminder: a program, document or address to open when the task begins.
struct RActionItem {
    QString Title;
    QString FileName;
    QString Arguments;
    QString StartIn;
    int Run = 0;  // 0 normal window, 1 minimized, 2 maximized; anything else acts as 0
};

// The action list as stored in TBALARM.ACTIONTEXT: one tagged block per action, concatenated.
// Values are inserted as they are; nothing is escaped (a value holding a tag string breaks its
// block, which the decoder then reads as far as its tags allow).
class TActionText {
  public:
    static QString EncodeAction(const QString& title, const QString& fileName, const QString& arguments,
                                const QString& startIn, const QString& runText);
    static QString EncodeAction(const RActionItem& item);

    // The number of complete blocks.
    static int CountActions(const QString& text);

    // The first block's values (all empty and run 0 when there is none) and, in rest, the text
    // after that block (the whole text when there is none).
    static RActionItem DecodeFirstAction(const QString& text, QString* rest);

    // Reads a whole list: CountActions blocks, each decoded from the rest of the previous one.
    // Blocks with a blank file name are kept; readers skip them.
    static QList<RActionItem> DecodeAll(const QString& text);
};
