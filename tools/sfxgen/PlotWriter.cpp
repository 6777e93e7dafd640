/*
 * Renders a sound as one picture for inspection by eye. WritePlotPng mixes the channels to mono,
 * then passes one Image to the waveform, spectrogram and time axis routines in turn, and saves it
 * last. They share the layout constants, which stack the panels from top to bottom, so a changed
 * height moves everything below it. The order matters: grid lines are blended over the finished
 * panels and would be overwritten if drawn earlier.
 */
#include "tools/sfxgen/PlotWriter.h"

#include "tools/sfxgen/Fft.h"
#include "tools/sfxgen/Image.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

namespace sfxgen {

namespace {

// Layout, in pixels.
constexpr int kScale = 2;  // text scale
// With these values the canvas is 64 + 1200 + 16 = 1280 pixels wide and 32 + 180 + 12 + 400 + 40 =
// 664 high.
constexpr int kLeft = 64, kRight = 16, kTop = 32, kPlotWidth = 1200;
constexpr int kWaveHeight = 180, kGap = 12, kSpectrogramHeight = 400, kBottom = 40;
constexpr double kLowHz = 20, kHighHz = 22050;
constexpr double kFloorDb = -100;

const Rgb kBackground{18, 18, 24}, kPanel{8, 8, 12}, kText{220, 220, 220}, kGrid{140, 140, 160};
const Rgb kWavePeak{90, 170, 230}, kWaveRms{200, 235, 255};

std::vector<double> MonoMix(const AudioBuffer& b) {
    std::vector<double> mono(b.Frames());
    for (size_t f = 0; f < mono.size(); ++f) {
        double sum = 0;
        for (int c = 0; c < b.channels; ++c) {
            sum += b.At(f, c);
        }
        mono[f] = sum / b.channels;
    }
    return mono;
}

// Dark blue through purple and orange to white, for 0..1.
Rgb Heat(double v) {
    static const double kStops[][3] = {{0, 0, 0},     {20, 12, 80},   {110, 20, 130},
                                       {215, 60, 50}, {250, 190, 40}, {255, 255, 235}};
    v = std::clamp(v, 0.0, 1.0) * 5.0;
    // The cap at 4 keeps i + 1 inside the six stops: for v = 1 the scaled value is 5, giving i = 4
    // and f = 1, the last colour. An input of 0.5 gives i = 2 and f = 0.5, half-way between purple
    // and orange.
    const int i = std::min(static_cast<int>(v), 4);
    const double f = v - i;
    auto mix = [&](int k) {
        return static_cast<std::uint8_t>(kStops[i][k] + (kStops[i + 1][k] - kStops[i][k]) * f);
    };
    return {mix(0), mix(1), mix(2)};
}

// Must match the frequency scale of the rows in DrawSpectrogram, or the grid lines would sit at
// the wrong pitch. 20 Hz falls on row 623, the bottom of the panel, 22050 Hz on row 224, its top,
// and 1000 Hz on row 400.
int HzToRow(double hz) {
    const double x = std::log(hz / kLowHz) / std::log(kHighHz / kLowHz);
    return kTop + kWaveHeight + kGap + kSpectrogramHeight - 1 -
           static_cast<int>(std::lround(x * (kSpectrogramHeight - 1)));
}

void DrawWaveform(Image& img, const std::vector<double>& mono) {
    const int top = kTop;
    img.FillRect(kLeft, top, kPlotWidth, kWaveHeight, kPanel);
    const double half = (kWaveHeight - 1) / 2.0;
    // Maps 1 to the panel's top row and -1 to its bottom row, 179 pixels lower.
    auto row = [&](double v) { return top + static_cast<int>(std::lround(half - v * half)); };
    for (int x = 0; x < kPlotWidth; ++x) {
        const size_t from = mono.size() * x / kPlotWidth;
        // Each column covers at least one sample, so a sound shorter than the plot is wide leaves
        // no holes: with 600 samples, each one fills two columns.
        const size_t to = std::max(from + 1, mono.size() * (x + 1) / kPlotWidth);
        // Starting at 0 makes the bar reach the zero line even when all samples of the column have
        // the same sign.
        double lo = 0, hi = 0, sq = 0;
        for (size_t i = from; i < to && i < mono.size(); ++i) {
            lo = std::min(lo, mono[i]);
            hi = std::max(hi, mono[i]);
            sq += mono[i] * mono[i];
        }
        const double rms = std::sqrt(sq / static_cast<double>(to - from));
        for (int y = row(hi); y <= row(lo); ++y) {
            img.Set(kLeft + x, y, kWavePeak);
        }
        // Drawn after the peak bar so that it stays visible on top.
        for (int y = row(rms); y <= row(-rms); ++y) {
            img.Set(kLeft + x, y, kWaveRms);
        }
        img.Blend(kLeft + x, row(0), kGrid, 0.5);
    }
}

// Short sounds get a short window (sharper in time), long ones a long window (sharper in pitch).
int FftSizeFor(double seconds) {
    return seconds < 1.0 ? 1024 : seconds < 4.0 ? 2048 : 4096;
}

void DrawSpectrogram(Image& img, const std::vector<double>& mono, int sampleRate) {
    const int top = kTop + kWaveHeight + kGap;
    // Fft needs a power of two, which every size from FftSizeFor is.
    const int fftSize = FftSizeFor(static_cast<double>(mono.size()) / sampleRate);
    std::vector<double> window(fftSize);
    double windowSum = 0;
    for (int i = 0; i < fftSize; ++i) {
        // The Hann window falls to 0 at both ends, which limits the smearing of a tone into
        // distant bins.
        window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (fftSize - 1));
        windowSum += window[i];
    }
    const double binHz = static_cast<double>(sampleRate) / fftSize;
    std::vector<std::complex<double>> data(fftSize);
    std::vector<double> db(fftSize / 2);
    for (int x = 0; x < kPlotWidth; ++x) {
        const long long centre = static_cast<long long>((x + 0.5) * mono.size() / kPlotWidth);
        for (int i = 0; i < fftSize; ++i) {
            // Signed, because the window reaches before the start of the sound in the first
            // columns. Positions outside the sound count as silence.
            const long long s = centre - fftSize / 2 + i;
            const double v = s >= 0 && s < static_cast<long long>(mono.size()) ? mono[s] : 0.0;
            data[i] = v * window[i];
        }
        Fft(data);
        // The input is real, so the upper half of the spectrum mirrors the lower and is left out.
        for (int k = 0; k < fftSize / 2; ++k) {
            // A full-scale sine peaks at amplitude windowSum / 2 in its bin.
            const double mag = std::abs(data[k]) * 2.0 / windowSum;
            // The lower bound avoids the logarithm of 0 in silent stretches.
            db[k] = 20.0 * std::log10(std::max(mag, 1e-12));
        }
        for (int r = 0; r < kSpectrogramHeight; ++r) {
            const double ratio = kHighHz / kLowHz;
            // lo and hi lie half a row below and above the row's centre frequency, so neighbouring
            // rows join without gaps.
            const double lo = kLowHz * std::pow(ratio, (kSpectrogramHeight - 1 - r - 0.5) /
                                                           (kSpectrogramHeight - 1));
            const double hi = kLowHz * std::pow(ratio, (kSpectrogramHeight - 1 - r + 0.5) /
                                                           (kSpectrogramHeight - 1));
            int k0 = static_cast<int>(std::floor(lo / binHz)),
                k1 = static_cast<int>(std::ceil(hi / binHz));
            // Clamping k1 to at least k0 guarantees one bin per row. Low rows are narrower than a
            // bin and share it with their neighbours, while high rows span several.
            k0 = std::clamp(k0, 0, fftSize / 2 - 1);
            k1 = std::clamp(k1, k0, fftSize / 2 - 1);
            double best = kFloorDb;
            for (int k = k0; k <= k1; ++k) {
                // Taking the loudest bin rather than the mean keeps a thin tone visible in a row
                // that spans many bins.
                best = std::max(best, db[k]);
            }
            // Maps -100..0 dB to 0..1, so -50 dB becomes 0.5. Heat clamps louder levels to white.
            img.Set(kLeft + x, top + r, Heat((best - kFloorDb) / -kFloorDb));
        }
    }
    const double lines[] = {100, 1000, 10000};
    const char* labels[] = {"100", "1k", "10k"};
    for (int i = 0; i < 3; ++i) {
        const int y = HzToRow(lines[i]);
        for (int x = 0; x < kPlotWidth; x += 2) {
            img.Blend(kLeft + x, y, kGrid, 0.6);
        }
        img.Text(kLeft - 8 - Image::TextWidth(labels[i], kScale), y - 6, labels[i], kText, kScale);
    }
    img.Text(kLeft - 8 - Image::TextWidth("Hz", kScale), top + 4, "Hz", kText, kScale);
}

void DrawTimeAxis(Image& img, double seconds) {
    const double steps[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 60};
    double tick = steps[std::size(steps) - 1];
    for (double s : steps) {
        // Picks the smallest step that gives at most 12 intervals: 3 s would need 15 at 0.2, so it
        // gets 0.5. Sounds too long for the table keep the 60 s step.
        if (seconds / s <= 12) {
            tick = s;
            break;
        }
    }
    const int bottom = kTop + kWaveHeight + kGap + kSpectrogramHeight;
    // The small tolerance keeps rounding errors from dropping a tick that falls exactly on the
    // end.
    for (int k = 0; k * tick <= seconds + 1e-9; ++k) {
        const int x = kLeft + static_cast<int>(std::lround(k * tick / seconds * (kPlotWidth - 1)));
        for (int y = kTop; y < bottom; y += 3) {
            img.Blend(x, y, kGrid, 0.35);
        }
        img.FillRect(x, bottom, 1, 6, kText);
        char label[32];
        // Shows just as many decimals as the step needs to keep the labels distinct.
        std::snprintf(label, sizeof label,
                      tick < 0.1 ? "%.2f"
                      : tick < 1 ? "%.1f"
                                 : "%.0f",
                      k * tick);
        img.Text(x - Image::TextWidth(label, kScale) / 2, bottom + 10, label, kText, kScale);
    }
    img.Text(kLeft + kPlotWidth - Image::TextWidth("s", kScale), bottom + 24, "s", kText, kScale);
}

}  // namespace

void WritePlotPng(const std::filesystem::path& path, const AudioBuffer& buffer,
                  const std::string& title) {
    Image img(kLeft + kPlotWidth + kRight, kTop + kWaveHeight + kGap + kSpectrogramHeight + kBottom,
              kBackground);
    const std::vector<double> mono = MonoMix(buffer);
    double peak = 0;  // of the channels, not of the mix shown
    for (float v : buffer.samples) {
        peak = std::max(peak, static_cast<double>(std::abs(v)));
    }
    char heading[256];
    // snprintf cuts a long title to fit the heading. The floor of 1e-9 makes a silent buffer read
    // -180 dBFS instead of minus infinity, and a peak of 0.5 reads -6.0.
    std::snprintf(heading, sizeof heading, "%s   %.3f s   %s   peak %.1f dBFS", title.c_str(),
                  buffer.Seconds(), buffer.channels == 2 ? "stereo" : "mono",
                  20.0 * std::log10(std::max(peak, 1e-9)));
    img.Text(kLeft, 8, heading, kText, kScale);
    DrawWaveform(img, mono);
    DrawSpectrogram(img, mono, buffer.sampleRate);
    // DrawTimeAxis divides by the duration, so an empty buffer is given 1 ms.
    DrawTimeAxis(img, std::max(buffer.Seconds(), 1e-3));
    img.WritePng(path);
}

}  // namespace sfxgen
