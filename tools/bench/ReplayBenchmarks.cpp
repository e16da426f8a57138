// The window's replay of a ten-minute session, headless: how long a seek
// takes to land near the start, in the middle and near the end once the
// replay has run ahead over the whole session, and how long that run ahead
// takes. A seek restores the state kept nearest before its step and steps
// forward from there, so its time is that of up to ReplayPlayer's spacing of
// the engine; the targets step through the spacing so that the worst of
// them is near the worst any seek can take.

#include "tools/bench/ReplayedDrive.h"
#include "tools/bench/scenes/RecordedDrive.h"

#include "app/ReplayPlayer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double sessionSeconds = 600.0;
/// Where the seeks land: near the start, in the middle, near the end.
struct Place {
    const char* name;
    double seconds;
};
constexpr Place places[] = {{"start", 5.0}, {"middle", 300.0}, {"end", 590.0}};
/// Seeks to each place a repetition, each a little further on, through
/// the spacing of the kept states.
constexpr int seeksPerPlace = 12;

RecordedDrive& tenMinutes()
{
    static RecordedDrive* const recorded = new RecordedDrive(sessionSeconds);
    return *recorded;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void ReplaySeek(benchmark::State& state)
{
    RecordedDrive& recorded = tenMinutes();
    for (auto _ : state) {
        ReplayedDrive replayed(recorded);
        if (!replayed.begin(state))
            return;
        ReplayPlayer& player = replayed.player;
        const Clock::time_point coverStart = Clock::now();
        while (player.runAhead(Clock::now() + std::chrono::milliseconds(20))) {
        }
        const double cover = std::chrono::duration<double>(Clock::now() - coverStart).count();

        std::vector<double> ms[std::size(places)];
        double total = 0.0;
        for (int k = 0; k < seeksPerPlace; ++k) {
            for (size_t p = 0; p < std::size(places); ++p) {
                // From another place, as a person jumps about.
                player.seek(places[(p + 1) % std::size(places)].seconds);
                const double target =
                    places[p].seconds + k * ReplayPlayer::snapshotSpacing / seeksPerPlace;
                const Clock::time_point start = Clock::now();
                player.seek(target);
                const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                ms[p].push_back(1e3 * seconds);
                total += seconds;
            }
        }
        state.SetIterationTime(total);
        double worst = 0.0;
        for (size_t p = 0; p < std::size(places); ++p) {
            state.counters[std::string(places[p].name) + " ms"] = median(ms[p]);
            worst = std::max(worst, *std::max_element(ms[p].begin(), ms[p].end()));
        }
        state.counters["worst ms"] = worst;
        state.counters["cover s"] = cover;
        state.counters["kept states"] = static_cast<double>(player.snapshotCount());
    }
}
BENCHMARK(ReplaySeek)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
