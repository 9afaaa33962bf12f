// Writes the camera's shutter sound, "TakePhoto.wav": the two short clicks of a mechanical shutter
// (a blade opening, then closing 70 ms later), as 16-bit mono PCM at 44.1 kHz. The clicks are
// deterministic noise bursts with a fast decay, softened by a one-pole low-pass filter.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kLengthSeconds = 0.16;

struct Click {
    double startSeconds;
    double gain;
    double decayPerSecond;
};
constexpr Click kClicks[] = {{0.0, 0.9, 90.0}, {0.07, 0.6, 120.0}};

void PutLittleEndian(std::vector<char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

std::vector<std::int16_t> Samples()
{
    const int count = int(kRate * kLengthSeconds);
    std::vector<std::int16_t> samples(std::size_t(count), 0);
    std::uint32_t noise = 0x12345678u;
    double filtered = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        double value = 0.0;
        for (const Click& click : kClicks) {
            if (t < click.startSeconds) continue;
            noise = noise * 1664525u + 1013904223u;  // a linear congruential generator: the same sound every build
            const double white = double(noise >> 8) / double(1u << 24) * 2.0 - 1.0;
            value += white * click.gain * std::exp(-(t - click.startSeconds) * click.decayPerSecond);
        }
        filtered += 0.45 * (value - filtered);
        samples[std::size_t(i)] = std::int16_t(std::lround(std::fmax(-1.0, std::fmin(1.0, filtered)) * 32000.0));
    }
    return samples;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.wav>\n", argv[0]);
        return 2;
    }
    const std::vector<std::int16_t> samples = Samples();
    const auto dataBytes = std::uint32_t(samples.size() * sizeof(std::int16_t));
    std::vector<char> file;
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    PutLittleEndian(file, 36 + dataBytes, 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittleEndian(file, 16, 4);        // format chunk size
    PutLittleEndian(file, 1, 2);         // PCM
    PutLittleEndian(file, 1, 2);         // mono
    PutLittleEndian(file, kRate, 4);
    PutLittleEndian(file, kRate * 2, 4);  // bytes per second
    PutLittleEndian(file, 2, 2);         // block align
    PutLittleEndian(file, 16, 2);        // bits per sample
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    PutLittleEndian(file, dataBytes, 4);
    for (std::int16_t sample : samples) PutLittleEndian(file, std::uint16_t(sample), 2);

    const std::string temporary = std::string(argv[1]) + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(file.data(), std::streamsize(file.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    return std::rename(temporary.c_str(), argv[1]) == 0 ? 0 : 1;
}
