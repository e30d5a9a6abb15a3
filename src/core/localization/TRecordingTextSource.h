#pragma once

#include <QList>
#include <QString>

#include "ITextSource.h"

// One text read: the section, entry and built-in text a window asked for.
struct RTextRead {
    QString Section;
    QString Entry;
    QString Builtin;
};

// A text source that notes every read and answers what the inner source answers (the built-in
// text when there is none). Lets a check list which language entries the windows read.
class TRecordingTextSource : public ITextSource {
  public:
    explicit TRecordingTextSource(const ITextSource* inner = nullptr) : inner_(inner) {}

    QString Text(const QString& section, const QString& entry, const QString& builtin) const override {
        reads_.append({section, entry, builtin});
        return inner_ != nullptr ? inner_->Text(section, entry, builtin) : builtin;
    }

    const QList<RTextRead>& Reads() const { return reads_; }
    void Clear() { reads_.clear(); }

  private:
    const ITextSource* inner_;
    mutable QList<RTextRead> reads_;  // reading a text is const for the windows
};
