#pragma once

#include <cstdint>
#include <vector>

// A small seeded generator (SplitMix64). Its own arithmetic, not the standard distributions,
// so that one seed gives the same note book with every compiler and library.
class BenchRandom {
  public:
    explicit BenchRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 <= result < n (n > 0).
    int Below(int n) { return int(Next() % std::uint64_t(n)); }
    // lo <= result <= hi.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    // 0 <= result < 1.
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    bool Chance(double p) { return Unit() < p; }

    // An index picked with the given weights.
    int Weighted(const std::vector<int>& weights) {
        int total = 0;
        for (int w : weights)
            total += w;
        int r = Below(total);
        for (int i = 0; i < int(weights.size()); ++i) {
            if (r < weights[i])
                return i;
            r -= weights[i];
        }
        return int(weights.size()) - 1;
    }

    template <typename T, std::size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Below(int(N))];
    }

  private:
    std::uint64_t state_;
};
