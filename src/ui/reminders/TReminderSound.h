#pragma once

#include <QString>
#include <memory>

class QSoundEffect;

// Plays one sound file of a reminder, once, without waiting for it.
class ISoundPlayer {
  public:
    virtual ~ISoundPlayer() = default;
    // Starts playing; false (and silence) when the file is not a wave file it can play.
    virtual bool Play(const QString& path) = 0;
    virtual void Stop() = 0;
};

// The sound of the reminder windows: Qt's sound effect, which stays silent without an audio
// device. The file is checked to be a PCM or float wave first, because the effect only reports
// a bad file later and asynchronously.
class TReminderSound final : public ISoundPlayer {
  public:
    TReminderSound();
    ~TReminderSound() override;

    bool Play(const QString& path) override;
    void Stop() override;

    // A RIFF/WAVE file with a "fmt " chunk the effect can play (PCM, float or extensible; 1 to 8
    // channels, 8 to 32 bits) and a "data" chunk.
    static bool IsWaveFile(const QString& path);

  private:
    std::unique_ptr<QSoundEffect> effect_;  // created at the first play
};
