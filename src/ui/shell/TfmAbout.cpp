/*
 * Builds a fixed-size frameless about box by absolute geometry: two nested border frames, a
 * painted logo, name and edition labels, two link labels and an OK button. Link labels are blue
 * and underlined and send their events to the dialog's eventFilter. On a left click, the filter
 * opens the maker's site or a support mail through TShellOpen. ApplyLanguage sets the captions
 * that follow the language; the constructor calls it once, after every widget exists. Execute runs
 * the box modally, and the box deletes itself when it closes.
 */
#include "TfmAbout.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "DialogTexts.h"
#include "TShellOpen.h"

namespace {

// Every child geometry below is computed from these two values, so changing them moves the frames,
// the label widths and the OK button together.
constexpr int kWidth = 495;
constexpr int kHeight = 285;

// A note sheet with a folded corner and a bell: notes that remind.
QPixmap Logo() {
    // Paints into a 72x72 transparent pixmap, the same size as imLogo_'s geometry. The sheet spans
    // x 10..62 and y 6..66, with its top-right corner cut from (48,6) to (62,20); the triangle
    // drawn next fills that cut as the fold.
    QPixmap pm(72, 72);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    sheet.moveTo(10, 6);
    sheet.lineTo(48, 6);
    sheet.lineTo(62, 20);
    sheet.lineTo(62, 66);
    sheet.lineTo(10, 66);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x8a, 0x6d, 0x1f), 2));
    p.setBrush(QColor(0xff, 0xe0, 0x66));
    p.drawPath(sheet);
    p.setBrush(QColor(0xe8, 0xc4, 0x3a));
    p.drawPolygon(QPolygonF({QPointF(48, 6), QPointF(48, 20), QPointF(62, 20)}));
    p.setPen(QPen(QColor(0x5a, 0x5a, 0x78), 2.5));
    // Three text lines, 9 pixels apart, at y 28, 37 and 46.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(18, 28 + 9 * i), QPointF(54, 28 + 9 * i));
    p.setPen(QPen(QColor(0x2c, 0x4f, 0x8c), 2));
    p.setBrush(QColor(0x6f, 0x9b, 0xe0));
    QPainterPath bell;
    // Two cubic curves meet at the bell's top (50,46), and its base lies on the sheet's bottom
    // edge at y 66. The clapper circle, centred at (50,68) with radius 3, straddles that edge.
    bell.moveTo(38, 66);
    bell.cubicTo(38, 50, 44, 46, 50, 46);
    bell.cubicTo(56, 46, 62, 50, 62, 66);
    bell.closeSubpath();
    p.drawPath(bell);
    p.drawEllipse(QPointF(50, 68), 3, 3);
    return pm;
}

}  // namespace

TfmAbout::TfmAbout(const TDialogEnvironment& environment, const QString& editionText, QWidget* parent)
    : TNorvoDialog(environment, 1000, parent) {
    setObjectName(QStringLiteral("fmAbout"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Two frames around the box, the inner one 4 pixels in.
    sp_ = new QFrame(this);
    sp_->setObjectName(QStringLiteral("sp"));
    sp_->setGeometry(0, 0, kWidth, kHeight);
    sp_->setStyleSheet(QStringLiteral("QFrame#sp { border: 1px solid #5a6e8c; }"));
    sp2_ = new QFrame(this);
    sp2_->setObjectName(QStringLiteral("sp2"));
    sp2_->setGeometry(4, 4, kWidth - 8, kHeight - 8);
    sp2_->setStyleSheet(QStringLiteral("QFrame#sp2 { border: 1px solid #b8c4d6; }"));

    // The logo is built through Link, so it also gets the hand cursor and the event filter, and
    // clicking it opens the maker's site just as the site link does.
    imLogo_ = Link("imLogo");
    imLogo_->setPixmap(Logo());
    imLogo_->setGeometry(20, 20, 72, 72);

    stNameAppl_ = new QLabel(this);
    stNameAppl_->setObjectName(QStringLiteral("stNameAppl"));
    QFont big = stNameAppl_->font();
    // The name is one and a half times the default point size, so 9 pt becomes 13.5 pt.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    stNameAppl_->setFont(big);
    stNameAppl_->setText(QStringLiteral("Norvo Note Manager ") + QLatin1String(kVersion));
    stNameAppl_->setGeometry(110, 24, kWidth - 130, 30);

    stRedaction_ = new QLabel(this);
    stRedaction_->setObjectName(QStringLiteral("stRedaction"));
    stRedaction_->setText(editionText);
    stRedaction_->setGeometry(110, 56, kWidth - 130, 20);

    lbZentrikSite_ = Link("lbZentrikSite");
    lbZentrikSite_->setText(DialogTexts::lbZentrikSite.toString());
    lbZentrikSite_->setGeometry(110, 84, kWidth - 130, 20);
    lbSupport_ = Link("lbSupport");
    lbSupport_->setText(DialogTexts::lbSupport.toString());
    lbSupport_->setGeometry(110, 104, kWidth - 130, 20);

    stCivilInfo_ = new QLabel(this);
    stCivilInfo_->setObjectName(QStringLiteral("stCivilInfo"));
    stCivilInfo_->setWordWrap(true);
    stCivilInfo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stCivilInfo_->setGeometry(20, 140, kWidth - 40, 90);
    QPalette grey = stCivilInfo_->palette();
    grey.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
    stCivilInfo_->setPalette(grey);

    btnOk_ = new QPushButton(QStringLiteral("OK"), this);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    btnOk_->setDefault(true);
    // OK sits 20 pixels in from the right and bottom edges: x = 495 - 20 - 90 = 385 and y = 285 -
    // 20 - 28 = 237.
    btnOk_->setGeometry(kWidth - 20 - 90, kHeight - 20 - 28, 90, 28);
    connect(btnOk_, &QPushButton::clicked, this, &QDialog::accept);

    ApplyLanguage();
    // Focus is set last, so that OK, the default button, holds it when the box appears.
    btnOk_->setFocus();
}

QLabel* TfmAbout::Link(const char* name) {
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setCursor(Qt::PointingHandCursor);
    QPalette blue = label->palette();
    blue.setColor(QPalette::WindowText, QColor(0x1a, 0x4f, 0xb0));
    label->setPalette(blue);
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    // Without this, eventFilter never sees the label's mouse events, and the link would do
    // nothing.
    label->installEventFilter(this);
    return label;
}

void TfmAbout::ApplyLanguage() {
    ApplyCaption(this, QStringLiteral("fmAbout"), DialogTexts::fmAbout);
    ApplyCaption(stCivilInfo_, QStringLiteral("stCivilInfo"), DialogTexts::stCivilInfo);
}

bool TfmAbout::eventFilter(QObject* watched, QEvent* event) {
    // A link acts on the left button's release, as a button click does; every other event, and
    // every other button, passes to the base class.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == imLogo_ || watched == lbZentrikSite_) {
            TShellOpen::OpenUrl(QUrl(MakerAddresses::Site.toString()));
            // Returning true keeps the release from reaching the label itself.
            return true;
        }
        if (watched == lbSupport_) {
            TShellOpen::OpenUrl(QUrl(QStringLiteral("mailto:") + MakerAddresses::SupportMail.toString()));
            return true;
        }
    }
    return TNorvoDialog::eventFilter(watched, event);
}

void TfmAbout::Execute(const TDialogEnvironment& environment, const QString& editionText, QWidget* parent) {
    auto* box = new TfmAbout(environment, editionText, parent);
    // The box is deleted once it closes, so Execute keeps no pointer to it and nothing may use box
    // after exec returns.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->exec();
}
