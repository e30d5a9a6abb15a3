// Writes the default reminder sound: a short two-note chime, synthesised here so the program
// ships no recorded audio. 16-bit mono PCM at 22,050 Hz, about 1.3 seconds.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

void Put16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<unsigned char>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(tag[i]));
}

// A struck bell-like tone: a fundamental with two softer partials, a 5 ms attack and an
// exponential decay.
double Strike(double t, double frequency, double decay) {
    if (t < 0)
        return 0;
    const double attack = t < 0.005 ? t / 0.005 : 1.0;
    const double envelope = attack * std::exp(-t * decay);
    return envelope * (std::sin(2 * kPi * frequency * t) + 0.35 * std::sin(2 * kPi * frequency * 2.0 * t) +
                       0.12 * std::sin(2 * kPi * frequency * 3.01 * t));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.wav>\n", argv[0]);
        return 2;
    }
    const int count = kRate * 13 / 10;
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        // E6 then C6, a third apart, the second note a little later and longer.
        double v = 0.45 * Strike(t, 1318.51, 5.0) + 0.45 * Strike(t - 0.18, 1046.50, 3.5);
        // Fade the last 50 ms so the file ends at silence.
        const double tail = (count - i) / (0.05 * kRate);
        if (tail < 1)
            v *= tail;
        v = std::fmax(-1.0, std::fmin(1.0, v * 0.8));
        samples[size_t(i)] = static_cast<int16_t>(std::lround(v * 32767));
    }

    std::vector<unsigned char> out;
    const uint32_t dataBytes = uint32_t(count) * 2;
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : samples)
        Put16(out, static_cast<uint16_t>(s));

    FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (std::fclose(f) != 0 || !ok) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
