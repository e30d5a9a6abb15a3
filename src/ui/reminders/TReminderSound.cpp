#include "TReminderSound.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>

namespace {

quint32 Le32(const char* p) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(p));
}
quint16 Le16(const char* p) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(p));
}

}  // namespace

TReminderSound::TReminderSound() = default;
TReminderSound::~TReminderSound() = default;

bool TReminderSound::IsWaveFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(12);
    if (header.size() < 12 || !header.startsWith("RIFF") || header.mid(8, 4) != "WAVE")
        return false;
    bool formatOk = false;
    bool hasData = false;
    // Chunks follow each other, each padded to an even length.
    while (!file.atEnd() && !(formatOk && hasData)) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            break;
        const quint32 size = Le32(chunk.constData() + 4);
        const QByteArray id = chunk.left(4);
        if (id == "fmt ") {
            if (size < 16)
                return false;
            const QByteArray fmt = file.read(16);
            if (fmt.size() < 16)
                return false;
            const quint16 tag = Le16(fmt.constData());
            const quint16 channels = Le16(fmt.constData() + 2);
            const quint32 rate = Le32(fmt.constData() + 4);
            const quint16 bits = Le16(fmt.constData() + 14);
            formatOk = (tag == 1 || tag == 3 || tag == 0xFFFE) && channels >= 1 && channels <= 8 &&
                       rate > 0 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            if (!formatOk)
                return false;
            if (!file.seek(file.pos() + (size - 16) + (size & 1)))
                return false;
        } else if (id == "data") {
            hasData = formatOk;  // the format must come first
            if (!hasData)
                return false;
        } else if (!file.seek(file.pos() + size + (size & 1))) {
            return false;
        }
    }
    return formatOk && hasData;
}

bool TReminderSound::Play(const QString& path) {
    if (!IsWaveFile(path))
        return false;
    if (!effect_)
        effect_ = std::make_unique<QSoundEffect>();
    const QUrl url = QUrl::fromLocalFile(path);
    if (effect_->source() != url)
        effect_->setSource(url);
    effect_->setLoopCount(1);
    // Plays as soon as the file is loaded when it is not loaded yet.
    effect_->play();
    return true;
}

void TReminderSound::Stop() {
    if (effect_)
        effect_->stop();
}
