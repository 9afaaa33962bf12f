// The captions of a SAMI file: each caption's start in milliseconds and its plain text (empty: the
// screen is cleared from then on).
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace sami {

struct Caption {
    unsigned startMs = 0;
    QString text;
};

// The largest caption file taken: a film's captions are a small part of it.
inline constexpr int kMaxFileBytes = 16 << 20;

// The captions in start order, or nothing when the bytes are no SAMI document or more than
// kMaxFileBytes.
std::optional<std::vector<Caption>> ParseCaptions(const QByteArray& bytes);

// The caption shown at `ms`: the last one starting at or before it, empty when none.
QString CaptionAt(const std::vector<Caption>& captions, unsigned ms);

}  // namespace sami
