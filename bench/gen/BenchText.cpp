/*
 * Builds note content from a caller's BenchRandom: titles, folder names, HTML bodies, sound file
 * names, action strings and GUID-style keys. Every random choice is drawn from that generator, so
 * the same seed and the same sequence of calls give the same text. Body writes kHead, then
 * paragraphs, lists and empty paragraphs in random order until it reaches the target size, then
 * kTail. The word tables include apostrophes, an ampersand and non-ASCII letters. Bodies escape
 * words through AppendEscaped, while titles and names decode the same UTF-8 entries with U and
 * leave them unescaped.
 */
#include "BenchText.h"

#include <QStringList>

#include "BenchRandom.h"

namespace BenchText {

namespace {

// Always the first word of a sentence, a list item and most titles, so each entry is capitalised.
// None contains '&', '<' or '>', which is why AppendList writes them without escaping.
const char* const kVerbs[] = {
    "Call",    "Email",   "Book",     "Buy",    "Pay",     "Renew",   "Cancel",    "Review",    "Prepare",
    "Send",    "Check",   "Fix",      "Clean",  "Order",   "Pick up", "Drop off",  "Confirm",   "Update",
    "Print",   "Sign",    "Return",   "Water",  "Plant",   "Repair",  "Pack",      "Write",     "Read",
    "Finish",  "Start",   "Plan",     "Visit",  "Ask",     "Collect", "Register",  "Move",      "Test",
    "Archive", "Replace", "Schedule", "Backup", "Measure", "Install", "Translate", "Photograph"};

// "R&D memo" is the only entry with an ampersand. Bodies turn it into "&amp;"; titles keep it as
// typed.
const char* const kNouns[] = {
    "meeting",     "report",      "invoice",      "budget",       "dentist",      "garden",
    "car",         "insurance",   "contract",     "presentation", "flight",       "hotel",
    "birthday",    "gift",        "recipe",       "groceries",    "library book", "passport",
    "visa",        "tax return",  "plumber",      "landlord",     "school trip",  "doctor",
    "pharmacy",    "bank",        "mortgage",     "server",       "backup",       "release notes",
    "code review", "interview",   "workshop",     "conference",   "deadline",     "proposal",
    "draft",       "letter",      "parcel",       "ticket",       "concert",      "match",
    "training",    "yoga class",  "bike",         "winter tyres", "window",       "roof",
    "boiler",      "kitchen",     "wallpaper",    "laptop",       "phone",        "printer",
    "router",      "password",    "subscription", "newsletter",   "photo album",  "vacation",
    "ferry",       "train",       "museum",       "exhibition",   "dinner",       "lunch",
    "party",       "wedding",     "anniversary",  "vet",          "dog",          "plants",
    "seeds",       "tomatoes",    "firewood",     "minutes",      "slides",       "spreadsheet",
    "R&D memo",    "warranty",    "receipt",      "utility bill", "rent",         "piano lesson",
    "swim kit",    "smoke alarm", "gutters",      "fence",        "lawn mower",   "CV"};

const char* const kAdjectives[] = {"quarterly", "annual", "weekly",  "urgent",  "new",    "old",
                                   "final",     "second", "spare",   "summer",  "winter", "monthly",
                                   "shared",    "draft",  "revised", "overdue", "small",  "big",
                                   "family",    "team",   "client",  "private", "yearly", "last"};

// Stored as UTF-8 byte strings. Bodies copy the bytes as they are, and titles decode them through
// U.
const char* const kNames[] = {"Anna",     "Tom",    "O'Neil",   "O'Brien", "Zoë",    "José", "Müller",
                              "Björn",    "Nadia",  "Ivan",     "D'Souza", "Chloé",  "Mary", "Peter",
                              "Kowalski", "Søren",  "Ines",     "Łukasz",  "Ahmed",  "Yuki", "Grace",
                              "Dmitri",   "Fátima", "Jean-Luc", "Ngozi",   "Olivia", "Raj",  "Henrik"};

const char* const kPossessives[] = {"Tom's",   "Anna's", "Mary's",   "the client's", "Mum's",   "Dad's",
                                    "Grace's", "Raj's",  "O'Neil's", "the team's",   "Peter's", "Zoë's"};

const char* const kPlaces[] = {"Zürich", "Kraków", "São Paulo", "Malmö",   "Reykjavík", "Lyon",
                               "Dublin", "Berlin", "Oslo",      "Porto",   "Київ",      "東京",
                               "Québec", "Genève", "Ålesund",   "Seville", "Bordeaux",  "Timișoara"};

const char* const kWeekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};

// AnyWord draws from this table six times in ten, so it makes up most of every sentence.
const char* const kFiller[] = {
    "the",   "a",     "and",     "to",     "of",    "for",   "with",    "before",  "after",  "about",
    "on",    "in",    "at",      "we",     "they",  "it",    "needs",   "should",  "must",   "will",
    "can",   "maybe", "again",   "first",  "then",  "also",  "still",   "already", "every",  "next",
    "don't", "it's",  "we'll",   "that's", "isn't", "can't", "they're", "o'clock", "please", "done",
    "price", "time",  "notes",   "list",   "week",  "month", "morning", "evening", "phone",  "number",
    "café",  "naïve", "déjà vu", "façade", "über",  "€40",   "½ hour",  "—",       "→",      "№ 5"};

// TopFolderName walks these in order; it does not pick from them at random.
const char* const kTopFolders[] = {"Work",    "Home",   "Projects",        "Travel",
                                   "Finance", "Health", "Family & friends"};

const char* const kFolderWords[] = {"Archive",     "Ideas",     "Clients",  "Q3 planning", "Garden",
                                    "Car",         "Recipes",   "Books",    "Taxes",       "Insurance",
                                    "Kids",        "School",    "Doctor",   "Fitness",     "Renovation",
                                    "Conferences", "Hiring",    "Reports",  "Invoices",    "Trips",
                                    "Weekend",     "Birthdays", "Shopping", "Old stuff",   "Tom's garage",
                                    "Mum's flat",  "Misc",      "Inbox",    "Someday",     "Reading list"};

// Written into both the href and the link text without escaping. None of them contains '&', '<' or
// '>'.
const char* const kLinks[] = {"https://example.org/agenda", "https://intranet.example.com/wiki/Release",
                              "https://maps.example.net/?q=Z%C3%BCrich", "mailto:anna@example.com"};

// Every table entry is UTF-8. Decoding it any other way would garble entries such as "Zoë" or
// "東京".
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Only the first QChar is uppercased, and an empty string comes back unchanged. For example, "the
// client's" becomes "The client's".
QString Capitalised(QString s) {
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// kHead opens the document and its style sheet, and kTail closes it. kBlock is the zero-margin
// block style shared by paragraphs, list items and empty paragraphs.
const char kHead[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
    "<html><head><meta name=\"qrichtext\" content=\"1\" /><meta charset=\"utf-8\" /><style "
    "type=\"text/css\">\n"
    "p, li { white-space: pre-wrap; }\n"
    "hr { height: 1px; border-width: 0; }\n"
    "li.unchecked::marker { content: \"\\2610\"; }\n"
    "li.checked::marker { content: \"\\2612\"; }\n"
    "</style></head><body style=\" font-family:'Sans Serif'; font-size:9pt; font-weight:400; "
    "font-style:normal;\">\n";
const char kTail[] = "</body></html>";
const char kBlock[] =
    " margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; "
    "text-indent:0px;";

// Text inside HTML, escaped as toHtml() escapes it.
void AppendEscaped(QByteArray& out, const char* text) {
    // run marks the start of text not yet copied. It is appended in one piece when a special
    // character or the terminator is reached. For "R&D memo": at '&' it appends "R" and then
    // "&amp;", and run moves to 'D'; at '\0' it appends "D memo". Quotes and apostrophes pass
    // through unchanged.
    const char* run = text;
    for (const char* p = text;; ++p) {
        const char c = *p;
        if (c != '\0' && c != '&' && c != '<' && c != '>')
            continue;
        out.append(run, p - run);
        if (c == '\0')
            return;
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;";
        run = p + 1;
    }
}

const char* AnyWord(BenchRandom& rnd) {
    // Ten equal outcomes: nouns, adjectives, names and places each one in ten, and filler the
    // other six.
    switch (rnd.Below(10)) {
        case 0:
            return rnd.Pick(kNouns);
        case 1:
            return rnd.Pick(kAdjectives);
        case 2:
            return rnd.Pick(kNames);
        case 3:
            return rnd.Pick(kPlaces);
        default:
            return rnd.Pick(kFiller);
    }
}

// One sentence; now and then a word in bold, italics or colour, as typed in the editor.
void AppendSentence(QByteArray& out, BenchRandom& rnd) {
    // A sentence has 5 to 16 words. The first is always a verb; the rest come from AnyWord.
    const int words = rnd.Between(5, 16);
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            out += ' ';
        const char* w = i == 0 ? rnd.Pick(kVerbs) : AnyWord(rnd);
        // Outcomes 0, 1 and 2 give bold, italics or red, each one time in 40. The other 37 leave
        // the word plain.
        const int style = rnd.Below(40);
        if (style == 0) {
            out += "<span style=\" font-weight:700;\">";
            AppendEscaped(out, w);
            out += "</span>";
        } else if (style == 1) {
            out += "<span style=\" font-style:italic;\">";
            AppendEscaped(out, w);
            out += "</span>";
        } else if (style == 2) {
            out += "<span style=\" color:#ff0000;\">";
            AppendEscaped(out, w);
            out += "</span>";
        } else {
            AppendEscaped(out, w);
        }
    }
    // A sentence ends with "? " one time in ten and otherwise with ". ". The trailing space is
    // still there before the paragraph's closing tag.
    out += rnd.Chance(0.1) ? "? " : ". ";
}

void AppendParagraph(QByteArray& out, BenchRandom& rnd) {
    out += "<p style=\"";
    out += kBlock;
    out += "\">";
    // A paragraph has 1 to 5 sentences, and 8 in 100 paragraphs also get one link at the end.
    const int sentences = rnd.Between(1, 5);
    for (int i = 0; i < sentences; ++i)
        AppendSentence(out, rnd);
    if (rnd.Chance(0.08)) {
        const char* link = rnd.Pick(kLinks);
        out += "<a href=\"";
        out += link;
        out += "\"><span style=\" text-decoration: underline; color:#0000ff;\">";
        out += link;
        out += "</span></a>";
    }
    out += "</p>\n";
}

void AppendList(QByteArray& out, BenchRandom& rnd) {
    out +=
        "<ul style=\"margin-top: 0px; margin-bottom: 0px; margin-left: 0px; margin-right: 0px; "
        "-qt-list-indent: 1;\">";
    // A list has 2 to 6 items. Each item starts with a newline, so the first one begins on the
    // line after the <ul> tag.
    const int items = rnd.Between(2, 6);
    for (int i = 0; i < items; ++i) {
        out += "\n<li style=\"";
        out += kBlock;
        out += "\">";
        out += rnd.Pick(kVerbs);
        out += ' ';
        AppendEscaped(out, rnd.Pick(kNouns));
        out += "</li>";
    }
    out += "</ul>\n";
}

void AppendEmptyParagraph(QByteArray& out) {
    // The paragraph-type property comes before kBlock, and the paragraph holds only a <br />.
    out += "<p style=\"-qt-paragraph-type:empty;";
    out += kBlock;
    out += "\"><br /></p>\n";
}

}  // namespace

QString Title(BenchRandom& rnd) {
    // Nine equal outcomes: cases 0 to 6 each come up one time in nine, and the default form comes
    // up two times in nine.
    switch (rnd.Below(9)) {
        case 0:
            return U(rnd.Pick(kVerbs)) + QLatin1Char(' ') + U(rnd.Pick(kNames)) +
                   QStringLiteral(" about the ") + U(rnd.Pick(kNouns));
        case 1:
            return Capitalised(U(rnd.Pick(kPossessives))) + QLatin1Char(' ') + U(rnd.Pick(kNouns));
        case 2:
            return Capitalised(U(rnd.Pick(kNouns))) + QStringLiteral(" in ") + U(rnd.Pick(kPlaces)) +
                   QLatin1Char(' ') + QString::number(rnd.Between(2019, 2026));
        case 3:
            return Capitalised(U(rnd.Pick(kAdjectives))) + QLatin1Char(' ') + U(rnd.Pick(kNouns)) +
                   QStringLiteral(" #") + QString::number(rnd.Between(100, 99999));
        case 4:
            // Only the verb is lowercased, so "Pick up" becomes "pick up".
            return QStringLiteral("Don't forget: ") + U(rnd.Pick(kVerbs)).toLower() +
                   QStringLiteral(" the ") + U(rnd.Pick(kNouns)) + QStringLiteral(" before ") +
                   U(rnd.Pick(kWeekdays));
        case 5: {
            // Some people write whole sentences as titles.
            QStringList words{U(rnd.Pick(kVerbs))};
            const int n = rnd.Between(6, 18);
            for (int i = 0; i < n; ++i)
                words << U(AnyWord(rnd));
            return words.join(QLatin1Char(' '));
        }
        case 6:
            return U(rnd.Pick(kNouns)).toUpper();
        default:
            return U(rnd.Pick(kVerbs)) + QLatin1Char(' ') + U(rnd.Pick(kAdjectives)) + QLatin1Char(' ') +
                   U(rnd.Pick(kNouns));
    }
}

// Not random: the same index always gives the same name. With seven names, index 3 gives
// "Finance", index 7 gives "Work 2", and index 15 gives "Home 3" (15 % 7 = 1, 15 / 7 + 1 = 3).
QString TopFolderName(int index) {
    constexpr int n = int(sizeof(kTopFolders) / sizeof(kTopFolders[0]));
    const QString name = U(kTopFolders[index % n]);
    return index < n ? name : name + QLatin1Char(' ') + QString::number(index / n + 1);
}

// One folder in five gets a place and a year from 2019 to 2026. The rest get a plain folder word.
QString FolderName(BenchRandom& rnd) {
    if (rnd.Chance(0.2))
        return U(rnd.Pick(kPlaces)) + QLatin1Char(' ') + QString::number(rnd.Between(2019, 2026));
    return U(rnd.Pick(kFolderWords));
}

// The extra 1024 bytes leave room for the last block, which can run past targetBytes.
QByteArray Body(BenchRandom& rnd, int targetBytes) {
    QByteArray out;
    out.reserve(targetBytes + 1024);
    out += kHead;
    // sizeof(kTail) counts the terminating zero, so limit sits one byte below the space the tail
    // needs. The do-while always adds at least one block, even when targetBytes is smaller than
    // kHead. The finished body is at most two bytes short of targetBytes, plus whatever the last
    // block runs over.
    const int limit = targetBytes - int(sizeof(kTail));
    do {
        const int kind = rnd.Below(12);
        if (kind == 0)
            AppendList(out, rnd);
        else if (kind == 1)
            AppendEmptyParagraph(out);
        else
            AppendParagraph(out, rnd);
    } while (out.size() < limit);
    // toHtml() puts the closing tags right after the last block.
    if (out.endsWith('\n'))
        out.chop(1);
    out += kTail;
    return out;
}

QByteArray EmptyBody() {
    // A head, one empty paragraph with its newline chopped, and the tail, so the closing tags
    // follow that paragraph directly as they do in Body.
    QByteArray out(kHead);
    AppendEmptyParagraph(out);
    out.chop(1);
    out += kTail;
    return out;
}

QString SoundFileName(BenchRandom& rnd) {
    // The paths contain spaces, apostrophes and a non-ASCII letter.
    static const char* const kSounds[] = {
        "/usr/share/sounds/freedesktop/stereo/bell.oga", "/home/anna/Music/O'Neil chime.wav",
        "/home/tom/Sounds/Zoë alarm.wav", "/opt/sounds/gong.wav", "/home/mary/My Sounds/don't miss it.wav"};
    return U(rnd.Pick(kSounds));
}

QString ActionText(BenchRandom& rnd) {
    static const char* const kTitles[] = {"Backup", "Open the agenda", "Start the VPN", "Mary's checklist"};
    static const char* const kFiles[] = {"/usr/bin/rsync", "/home/anna/agenda.odt", "/usr/bin/nm-applet",
                                         "/home/mary/Documents/checklist.txt"};
    static const char* const kArgs[] = {"-a /home /backup", "", "--sm-disable", ""};
    static const char* const kFolders[] = {"/home", "/home/anna", "", "/home/mary/Documents"};
    QString out;
    // One or two actions, joined with no separator between them.
    const int n = rnd.Between(1, 2);
    for (int i = 0; i < n; ++i) {
        // One index picks the title, file, arguments and folder together, so each action's fields
        // stay matched. Entries with empty arguments or an empty folder give empty tags. ACTIONRUN
        // is 0, 1 or 2.
        const int a = rnd.Below(4);
        out += QStringLiteral("<BEGINACTIONSTRING><ACTIONTITLE>") + U(kTitles[a]) +
               QStringLiteral("</ACTIONTITLE><ACTIONFILENAME>") + U(kFiles[a]) +
               QStringLiteral("</ACTIONFILENAME><ACTIONARGUMENTS>") + U(kArgs[a]) +
               QStringLiteral("</ACTIONARGUMENTS><ACTIONSTARTIN>") + U(kFolders[a]) +
               QStringLiteral("</ACTIONSTARTIN><ACTIONRUN>") + QString::number(rnd.Below(3)) +
               QStringLiteral("</ACTIONRUN></BEGINACTIONSTRING>");
    }
    return out;
}

// Two calls to Next supply the bits for five hex groups of 8-4-4-4-12 digits. The third group is
// forced to start with 4, and the top two bits of the fourth group are set to 10. The result is
// uppercased and wrapped in braces. Bits 12 to 15 of a are never used.
QString Guid(BenchRandom& rnd) {
    const std::uint64_t a = rnd.Next();
    const std::uint64_t b = rnd.Next();
    return QStringLiteral("{%1-%2-%3-%4-%5}")
        .arg(quint32(a >> 32), 8, 16, QLatin1Char('0'))
        .arg(quint32((a >> 16) & 0xFFFF), 4, 16, QLatin1Char('0'))
        .arg(quint32(0x4000 | (a & 0x0FFF)), 4, 16, QLatin1Char('0'))
        .arg(quint32(0x8000 | ((b >> 48) & 0x3FFF)), 4, 16, QLatin1Char('0'))
        .arg(qulonglong(b & 0xFFFFFFFFFFFFull), 12, 16, QLatin1Char('0'))
        .toUpper();
}

}  // namespace BenchText
