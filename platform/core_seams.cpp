#include "platform/clock.h"
#include "platform/random_source.h"

#include <random>

namespace quizdesk::platform {

namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class MersenneRandom final : public RandomSource {
public:
    void seedFromClock() override
    {
        m_engine.seed(static_cast<std::uint64_t>(clock().now().toMSecsSinceEpoch()) ^ std::random_device{}());
    }
    double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine); }

private:
    std::mt19937_64 m_engine{5489u};
};

SystemClock g_systemClock;
MersenneRandom g_defaultRandom;
Clock *g_clock = nullptr;
RandomSource *g_random = nullptr;

} // namespace

Clock &clock() { return g_clock ? *g_clock : g_systemClock; }
void setClock(Clock *replacement) { g_clock = replacement; }

RandomSource &randomSource() { return g_random ? *g_random : g_defaultRandom; }
void setRandomSource(RandomSource *replacement) { g_random = replacement; }

} // namespace quizdesk::platform
