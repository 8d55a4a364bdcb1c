#pragma once

#include <QtGlobal>

// Pseudo-random numbers, behind a seam so that tests can script them.
namespace quizdesk::platform {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Starts a new sequence from the current time.
    virtual void seedFromClock() = 0;
    // Uniform on 0 <= r < 1.
    virtual double next() = 0;
};

RandomSource &randomSource();
// Installs `replacement` (not owned; null restores the default generator).
void setRandomSource(RandomSource *replacement);

} // namespace quizdesk::platform
