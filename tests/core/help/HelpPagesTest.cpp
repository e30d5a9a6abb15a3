// The help pages as they are shipped beside the program: every picture they show is there and
// small, every picture there is shown, and every link inside the pages leads to a section.

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QtEndian>

#include "TestSupport.h"

namespace {

QString HelpDir() {
    return TestSupport::BinDir() + QStringLiteral("/help");
}

QSet<QString> Matches(const QString& text, const QString& pattern) {
    QSet<QString> found;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured(1));
    return found;
}

// Width and height from a PNG's header; {0, 0} when the bytes are no PNG.
QSize PngSize(const QByteArray& bytes) {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || !bytes.startsWith(signature) || bytes.mid(12, 4) != "IHDR")
        return {};
    return {int(qFromBigEndian<quint32>(bytes.constData() + 16)),
            int(qFromBigEndian<quint32>(bytes.constData() + 20))};
}

TEST(HelpPagesTest, PicturesAndLinksOfTheShippedPagesAreComplete) {
    const QDir help(HelpDir());
    const QStringList pages = help.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_TRUE(pages.contains(QStringLiteral("index.html")));

    QSet<QString> shown;
    for (const QString& name : pages) {
        SCOPED_TRACE(name.toStdString());
        const QString page = QString::fromUtf8(TestSupport::ReadAll(help.filePath(name)));
        const QSet<QString> ids = Matches(page, QStringLiteral(R"re(\bid="([^"]+)")re"));
        for (const QString& target : Matches(page, QStringLiteral(R"re(href="#([^"]*)")re")))
            EXPECT_TRUE(ids.contains(target)) << "link to a missing section #" << target.toStdString();
        for (const QString& src : Matches(page, QStringLiteral(R"re(<img\b[^>]*\bsrc="([^"]+)")re"))) {
            shown.insert(QDir::cleanPath(src));
            const QByteArray bytes = TestSupport::ReadAll(help.filePath(src));
            const QSize size = PngSize(bytes);
            EXPECT_TRUE(size.isValid() && !size.isEmpty()) << src.toStdString() << " is missing or no PNG";
            EXPECT_LE(size.width(), 640) << src.toStdString();
            EXPECT_LE(bytes.size(), 200 * 1024) << src.toStdString();
    }
}
ASSERT_FALSE(shown.isEmpty());
// A picture no page shows is left over from a window that changed its name.
for (const QString& file : QDir(help.filePath(QStringLiteral("images"))).entryList(QDir::Files))
    EXPECT_TRUE(shown.contains(QStringLiteral("images/") + file)) << "not shown: " << file.toStdString();
}

}  // namespace
