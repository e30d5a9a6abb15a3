// An arbitrary note body loaded into the note document, laid out as the editor and the printout
// show it, and stored again.
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include "FuzzSupport.h"
#include "TNoteBodyDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::StartApplication(true);
    const QByteArray body = FuzzSupport::Bytes(data, size);
    QTextDocument document;
    TNoteBodyDocument::LoadBytesInto(body, &document);
    document.setTextWidth(400);
    (void)document.documentLayout()->documentSize();
    (void)document.toPlainText();
    // Nothing in the document refers outside the body.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                FUZZ_CHECK(format.toImageFormat().name().startsWith(QLatin1String("data:")));
        }
    const QByteArray stored = TNoteBodyDocument::ToBytes(document);
    FUZZ_CHECK(body.isEmpty() ? stored.isEmpty() : true);

    // What the program stored it reads again.
    QTextDocument again;
    TNoteBodyDocument::LoadBytesInto(stored, &again);
    FUZZ_CHECK(again.isEmpty() == document.isEmpty());
    return 0;
}
