// The three-level blur's edge-keeping smoothing over the recursive Gaussian.
#include "lumidrafts/effects/gaussian.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kContrast = 0.08;  // gradients well below this count as flat
constexpr double kGradientSigma = 2.0;
constexpr double kGuideSigma = 5.0;

// Reflects an index of a padded line into [0, n).
int Mirror(int i, int n) {
    // A single sample would make the period 0, and the remainder below would divide by it.
    if (n == 1) return 0;
    const int period = 2 * (n - 1);
    // The remainder is needed because the padding may be longer than the line. With n 4 the period
    // is 6: index -1 becomes 5 and then 1, index 4 becomes 2, so the end samples are not doubled.
    i %= period;
    if (i < 0) i += period;
    return i < n ? i : period - i;
}

// Running-sum average of a over a window of length w[i] centred on each sample; fractional
// lengths interpolate between neighbouring sums, windows are shortened at the line's ends.
void WindowAverage(const std::vector<float>& a, const std::vector<float>& w, std::vector<double>& prefix,
                   std::vector<float>& out) {
    const int n = int(a.size());
    prefix.assign(size_t(n) + 1, 0.0);
    for (int i = 0; i < n; ++i) prefix[size_t(i) + 1] = prefix[size_t(i)] + a[size_t(i)];
    auto at = [&](double t) {
        const int k = int(t);
        // Without this, t equal to n would read past the last sum.
        if (k >= n) return prefix[size_t(n)];
        return prefix[size_t(k)] + (t - k) * (prefix[size_t(k) + 1] - prefix[size_t(k)]);
    };
    for (int i = 0; i < n; ++i) {
        const double half = w[size_t(i)] / 2;
        // A length of 1 gives back the sample itself; a length of 2 takes it whole and half of
        // each neighbour. Lengths must be above 0, or hi - lo becomes 0.
        const double lo = std::max(0.0, i + 0.5 - half), hi = std::min(double(n), i + 0.5 + half);
        out[size_t(i)] = float((at(hi) - at(lo)) / (hi - lo));
    }
}

// Splits each line into a smooth base and the remaining detail, then averages the detail over
// windows that shrink at edges. The scratch buffers are shared by successive Run calls, so one
// object serves one line at a time.
class LineStep {
public:
    LineStep(double sigma, double exponent) : m_sigma(sigma) { m_filter.SetPowerTable(exponent); }

    // Filters the three colour lines (0..1, padded) in place.
    void Run(std::vector<float>* channels[3]) {
        const size_t n = channels[0]->size();
        m_guide.resize(n), m_work.resize(n), m_window.resize(n), m_base.resize(n), m_detail.resize(n);
        m_average.resize(n);
        const std::vector<float>& b = *channels[0];
        const std::vector<float>& g = *channels[1];
        const std::vector<float>& r = *channels[2];
        for (size_t i = 0; i < n; ++i) {
            // One guide for all three colours gives them the same windows, so their edges stay
            // aligned.
            const double luma = 0.25 * b[i] + 0.5 * g[i] + 0.25 * r[i];
            m_guide[i] = m_filter.powerTable[std::clamp(int(luma * 255 + 0.5), 0, 255)];
        }
        for (size_t i = 0; i < n; ++i) {
            const float left = m_guide[i > 0 ? i - 1 : 0], right = m_guide[std::min(i + 1, n - 1)];
            // Strengthens a sample that stands out from its neighbours: flat stretches stay as
            // they are, while 0.4 between two 0.2 becomes 0.45.
            m_work[i] = 1.25f * m_guide[i] - 0.125f * (left + right);
        }
        m_filter.RecursiveGaussianLine(int(n), nullptr, m_work.data(), kGradientSigma, 2);
        for (float& v : m_work) v *= v;  // squared, to compare with the squared contrast
        // Squares have no sign, so rises and falls add up here instead of cancelling.
        m_filter.RecursiveGaussianLine(int(n), nullptr, m_work.data(), kGuideSigma, 0);
        const double k2 = kContrast * kContrast;
        for (size_t i = 0; i < n; ++i) {
            const double v = m_work[i];
            // k2 is 0.0064. With sigma 10, a flat stretch gets the full window of 20, v 0.0096
            // gives 0.0064 / 0.0032 = 2 and a window of 4, and a strong edge ends at 1, which
            // leaves the detail untouched.
            m_window[i] = float(2 * std::max(0.5, k2 / std::max(k2 / std::max(0.5, m_sigma), v - k2)));
        }
        for (int c = 0; c < 3; ++c) {
            std::vector<float>& line = *channels[c];
            m_filter.RecursiveGaussianLine(int(n), m_base.data(), line.data(), m_sigma, 0);
            for (size_t i = 0; i < n; ++i) m_detail[i] = line[i] - m_base[i];
            // Averaged twice, the second time back into m_detail; where the windows are 1, base
            // plus detail restores the input line.
            WindowAverage(m_detail, m_window, m_prefix, m_average);
            WindowAverage(m_average, m_window, m_prefix, m_detail);
            for (size_t i = 0; i < n; ++i) line[i] = m_base[i] + m_detail[i];
        }
    }

private:
    double m_sigma;
    RecursiveGaussian m_filter;
    std::vector<float> m_guide, m_work, m_window, m_base, m_detail, m_average;
    std::vector<double> m_prefix;
};

}  // namespace

// Input and alpha come from copy and results go to pixels; refused arguments leave pixels
// untouched.
bool LevelBlur(uint8_t* pixels, const uint8_t* copy, int bytesPerPixel, double sigma, double exponent, int width,
               int height, int stride, ProgressListener* listener) {
    if (!pixels || !copy || (bytesPerPixel != 3 && bytesPerPixel != 4) || width <= 0 || height <= 0 ||
        int64_t(stride) < int64_t(width) * bytesPerPixel || !std::isfinite(sigma) || sigma <= 0 ||
        !std::isfinite(exponent) || exponent <= 0)
        return false;
    sigma = std::min(sigma, kMaxBlurRadius);
    const int W = width, H = height;
    const size_t count = size_t(W) * size_t(H);
    std::vector<float> planes[3];
    for (auto& p : planes) p.resize(count);
    for (int y = 0; y < H; ++y) {
        const uint8_t* in = copy + size_t(y) * size_t(stride);
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c)
                planes[c][size_t(y) * size_t(W) + size_t(x)] =
                    in[size_t(x) * size_t(bytesPerPixel) + size_t(c)] / 255.0f;
    }
    const bool progress = listener && (long long)W * H > kProgressPixelThreshold;
    if (progress) listener->OnProgress(nullptr, -1, 0);
    // Three sigmas of the wider filter, so that end effects fall into samples that are dropped
    // afterwards: sigma 2 gives 19, sigma 10 gives 34.
    const int pad = int(3 * std::max(sigma, kGuideSigma)) + 4;
    LineStep step(sigma, exponent);

    // Filters lines of the planes: count lines of length samples, sample i of line j at
    // offset j * lineStride + i * sampleStride.
    auto pass = [&](int lines, int length, size_t lineStride, size_t sampleStride, int passIndex) {
        std::vector<float> line[3];
        std::vector<float>* refs[3] = {&line[0], &line[1], &line[2]};
        const int every = std::max(1, lines / 10);
        for (int j = 0; j < lines; ++j) {
            // The two passes and the write-back each count as a third: the column pass starts at W
            // of 3W.
            if (progress && j % every == 0) listener->OnProgress(nullptr, 3 * lines, passIndex * lines + j);
            for (int c = 0; c < 3; ++c) {
                line[c].resize(size_t(length) + 2 * size_t(pad));
                for (int i = -pad; i < length + pad; ++i)
                    line[c][size_t(i + pad)] =
                        planes[c][size_t(j) * lineStride + size_t(Mirror(i, length)) * sampleStride];
            }
            step.Run(refs);
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < length; ++i)
                    planes[c][size_t(j) * lineStride + size_t(i) * sampleStride] = line[c][size_t(i + pad)];
        }
    };
    // The column pass reads planes that the row pass has already filtered, so its windows come
    // from the smoothed picture.
    pass(H, W, size_t(W), 1, 0);
    pass(W, H, 1, size_t(W), 1);

    const int every = std::max(1, H / 10);
    for (int y = 0; y < H; ++y) {
        if (progress && y % every == 0) listener->OnProgress(nullptr, 3 * H, 2 * H + y);
        const uint8_t* in = copy + size_t(y) * size_t(stride);
        uint8_t* out = pixels + size_t(y) * size_t(stride);
        for (int x = 0; x < W; ++x) {
            for (int c = 0; c < 3; ++c) {
                const float v = planes[c][size_t(y) * size_t(W) + size_t(x)];
                // Adding a half rounds to the nearest value, and the clamp catches results outside
                // 0..1.
                out[size_t(x) * size_t(bytesPerPixel) + size_t(c)] = uint8_t(std::clamp(int(v * 255 + 0.5f), 0, 255));
            }
            if (bytesPerPixel == 4) out[size_t(x) * 4 + 3] = in[size_t(x) * 4 + 3];
        }
    }
    if (progress) listener->OnProgress(nullptr, -1, 1);
    return true;
}
