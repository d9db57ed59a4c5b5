// Writes a photo-like picture as binary PPM on stdout for the image
// benchmarks: smooth light and colour with a little sensor noise, so the
// codecs work as hard as on a real photo. Usage: make_bench_photo W H
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    const int w = argc > 1 ? std::atoi(argv[1]) : 4000, h = argc > 2 ? std::atoi(argv[2]) : 3000;
    if (w <= 0 || h <= 0) return 2;
    std::printf("P6\n%d %d\n255\n", w, h);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    unsigned seed = 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1103515245u + 12345u;
                double v = 110 + 60 * std::sin(x * 0.002 + c) + 50 * std::cos(y * 0.003 * (c + 1)) +
                           20 * std::sin((x + y) * 0.02) + static_cast<double>((seed >> 16) % 9) - 4.0;
                row[static_cast<size_t>(x) * 3 + c] = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        std::fwrite(row.data(), 1, row.size(), stdout);
    }
    return std::fclose(stdout) == 0 ? 0 : 1;
}
