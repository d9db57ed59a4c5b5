// Sine, cosine and arc tangent built from + - * / and integer operations
// only, so every build (x86-64, i686 with SSE2, any C runtime) gets the
// same bits. Accuracy is within about one ulp.
//
// sin and cos reduce the argument by pi/2: Cody-Waite with a three-part
// constant (33 + 33 + 33 bits and a tail) up to about 1.6e6, beyond that
// an exact multiplication by the bits of 2/pi. The reduced argument, a
// double-double in [-pi/4, pi/4], goes into minimax polynomials.
// atan2 maps its quotient onto one of four reference points (atan of 0.5,
// 1, 1.5 and infinity) and a polynomial around it.
#include "plugin/render/engine_trig.h"

#include <cstdint>
#include <cstring>

namespace {

uint64_t bitsOf(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Biased exponent field.
int exponentOf(double x) {
    return static_cast<int>((bitsOf(x) >> 52) & 0x7ff);
}

bool signOf(double x) {
    return (bitsOf(x) >> 63) != 0;
}

double absOf(double x) {
    return x < 0.0 ? -x : (x == 0.0 ? 0.0 : x);
}

// Polynomial coefficients of sin and cos on [-pi/4, pi/4].
constexpr double S1 = -1.66666666666666324348e-01;
constexpr double S2 = 8.33333333332248946124e-03;
constexpr double S3 = -1.98412698298579493134e-04;
constexpr double S4 = 2.75573137070700676789e-06;
constexpr double S5 = -2.50507602534068634195e-08;
constexpr double S6 = 1.58969099521155010221e-10;

constexpr double C1 = 4.16666666666666019037e-02;
constexpr double C2 = -1.38888888888741095749e-03;
constexpr double C3 = 2.48015872894767294178e-05;
constexpr double C4 = -2.75573143513906633035e-07;
constexpr double C5 = 2.08757232129817482790e-09;
constexpr double C6 = -1.13596475577881948265e-11;

// sin(x + y) for |x| <= pi/4, |y| tiny against x.
double sinKernel(double x, double y) {
    const double z = x * x;
    const double w = z * z;
    const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
    const double v = z * x;
    if (y == 0.0) return x + v * (S1 + z * r);
    return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y) for |x| <= pi/4.
double cosKernel(double x, double y) {
    const double z = x * x;
    double w = z * z;
    const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const double hz = 0.5 * z;
    w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// pi/2 in pieces: the first three have 33 significant bits, so their
// products with a quotient below 2^20 are exact.
constexpr double kTwoOverPi = 6.36619772367581382433e-01;  // 0x3FE45F306DC9C883
constexpr double kPio2Part1 = 1.57079632673412561417e+00;  // 0x3FF921FB54400000
constexpr double kPio2Tail1 = 6.07710050650619224932e-11;  // 0x3DD0B4611A626331
constexpr double kPio2Part2 = 6.07710050630396597660e-11;  // 0x3DD0B4611A600000
constexpr double kPio2Tail2 = 2.02226624879595063154e-21;  // 0x3BA3198A2E037073
constexpr double kPio2Part3 = 2.02226624871116645580e-21;  // 0x3BA3198A2E000000
constexpr double kPio2Tail3 = 8.47842766036889956997e-32;  // 0x397B839A252049C1
constexpr double kPio2Hi = 1.57079632679489655800e+00;     // 0x3FF921FB54442D18
constexpr double kPio2Lo = 6.12323399573676603587e-17;     // 0x3C91A62633145C07

// Arguments below this use the three-part reduction.
constexpr double kMediumLimit = 1647000.0;  // a little under 2^20 * pi/2

// Reduces ax (0 <= ax < kMediumLimit) to y0 + y1 = ax - n pi/2; returns n.
int32_t reduceMedium(double ax, double& y0, double& y1) {
    const int32_t n = static_cast<int32_t>(ax * kTwoOverPi + 0.5);
    const double fn = n;
    double r = ax - fn * kPio2Part1;  // exact
    double w = fn * kPio2Tail1;
    y0 = r - w;
    const int high = exponentOf(ax);
    // When the first step cancelled many bits, use more of pi/2.
    if (high - exponentOf(y0) > 16) {
        double t = r;
        w = fn * kPio2Part2;
        r = t - w;
        w = fn * kPio2Tail2 - ((t - r) - w);
        y0 = r - w;
        if (high - exponentOf(y0) > 49) {
            t = r;
            w = fn * kPio2Part3;
            r = t - w;
            w = fn * kPio2Tail3 - ((t - r) - w);
            y0 = r - w;
        }
    }
    y1 = (r - y0) - w;
    return n;
}

// The fraction bits of 2/pi, 32 at a time, most significant first.
constexpr uint32_t kTwoOverPiBits[40] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561,
    0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c, 0xfe1deb1c, 0xb129a73e, 0xe88235f5, 0x2ebb4484,
    0xe99c7026, 0xb45f7e41, 0x3991d639, 0x835339f4, 0x9c845f8b, 0xbdf9283b, 0x1ff897ff, 0xde05980f,
    0xef2f118b, 0x5a0a6d1f, 0x6d367ecf, 0x27cb09b7, 0x4f463f66, 0x9e5fea2d, 0x7527bac7, 0xebe5f17b,
    0x3d0739f7, 0x8a5292ea, 0x6bfb5fb1, 0x1f8d5d08, 0x56033046, 0xfc7b6bab, 0xf0cfbc20, 0x9af4361d,
};

// 32 bits of the little-endian number p[0..8] starting at bit position pos.
uint32_t bitsAt(const uint32_t* p, int pos) {
    const int word = pos / 32;
    const int offset = pos % 32;
    const uint32_t low = word < 9 ? p[word] : 0;
    const uint32_t high = word + 1 < 9 ? p[word + 1] : 0;
    return offset == 0 ? low : (low >> offset) | (high << (32 - offset));
}

// Exact a * b as hi + lo (Dekker's product; no fused multiply-add).
void twoProduct(double a, double b, double& hi, double& lo) {
    constexpr double kSplit = 134217729.0;  // 2^27 + 1
    hi = a * b;
    double c = kSplit * a;
    const double ah = c - (c - a);
    const double al = a - ah;
    c = kSplit * b;
    const double bh = c - (c - b);
    const double bl = b - bh;
    lo = ((ah * bh - hi) + ah * bl + al * bh) + al * bl;
}

// Reduces a finite ax >= kMediumLimit: ax * 2/pi is formed exactly enough
// (the argument's 53-bit significand times a 224-bit window of 2/pi, the
// window placed so that every dropped bit is a multiple of 4 or lies 138
// bits below the unit), its integer part mod 4 is the quadrant and its
// fraction times pi/2 the reduced argument.
int32_t reduceLarge(double ax, double& y0, double& y1) {
    const uint64_t bits = bitsOf(ax);
    const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int shift = exponentOf(ax) - 1075;  // ax = mantissa * 2^shift
    const int firstBit = shift - 1 > 1 ? shift - 1 : 1;  // earlier bits give multiples of 4
    const int firstWord = (firstBit - 1) / 32;
    const uint32_t m[2] = {static_cast<uint32_t>(mantissa), static_cast<uint32_t>(mantissa >> 32)};
    uint32_t p[9] = {};
    for (int i = 0; i < 7; ++i) {
        const uint64_t word = kTwoOverPiBits[firstWord + 6 - i];
        uint64_t carry = 0;
        for (int j = 0; j < 2; ++j) {
            const uint64_t t = word * m[j] + p[i + j] + carry;
            p[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        p[i + 2] = static_cast<uint32_t>(carry);
    }
    // p / 2^point = ax * 2/pi (mod 4); point lies between 191 and 256.
    const int point = 32 * (firstWord + 7) - shift;
    int32_t n = static_cast<int32_t>(bitsAt(p, point) & 3);
    uint32_t f[4] = {bitsAt(p, point - 128), bitsAt(p, point - 96), bitsAt(p, point - 64),
                     bitsAt(p, point - 32)};
    bool negative = false;
    if (f[3] & 0x80000000u) {
        // Fraction of a half or more: take it as fraction - 1.
        negative = true;
        n += 1;
        uint64_t carry = 1;
        for (uint32_t& word : f) {
            const uint64_t t = static_cast<uint64_t>(static_cast<uint32_t>(~word)) + carry;
            word = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
    }
    // The 128-bit fraction as a double-double.
    constexpr double k2m32 = 1.0 / 4294967296.0;
    const double w3 = f[3] * k2m32;
    const double w2 = f[2] * (k2m32 * k2m32);
    const double w1 = f[1] * (k2m32 * k2m32 * k2m32);
    const double w0 = f[0] * (k2m32 * k2m32 * k2m32 * k2m32);
    double hi = w3 + w2;
    double lo = ((w3 - hi) + w2) + (w1 + w0);
    const double sum = hi + lo;
    lo = lo - (sum - hi);
    hi = sum;
    // Times pi/2.
    double productHi;
    double productLo;
    twoProduct(hi, kPio2Hi, productHi, productLo);
    productLo += hi * kPio2Lo + lo * kPio2Hi;
    y0 = productHi + productLo;
    y1 = productLo - (y0 - productHi);
    if (negative) {
        y0 = -y0;
        y1 = -y1;
    }
    return n;
}

// x = n pi/2 + y0 + y1 with |y0 + y1| <= about pi/4; x finite.
int32_t reduce(double x, double& y0, double& y1) {
    const double ax = absOf(x);
    const int32_t n = ax < kMediumLimit ? reduceMedium(ax, y0, y1) : reduceLarge(ax, y0, y1);
    if (x < 0.0) {
        y0 = -y0;
        y1 = -y1;
        return -n;
    }
    return n;
}

bool isFinite(double x) {
    return exponentOf(x) != 0x7ff;
}

constexpr double kTiny = 7.450580596923828125e-09;  // 2^-27

// Arc tangent: reference points atan(0.5), atan(1), atan(1.5), atan(inf)
// as double-doubles, and the polynomial coefficients.
constexpr double kAtanHi[4] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                               9.82793723247329054082e-01, 1.57079632679489655800e+00};
constexpr double kAtanLo[4] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                               1.39033110312309984516e-17, 6.12323399573676603587e-17};
constexpr double kAtanPoly[11] = {
    3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
    -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
    6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
    -3.65315727442169155270e-02, 1.62858201153657823623e-02,
};

double engineAtan(double x) {
    const double ax = absOf(x);
    if (!(ax == ax)) return x + x;  // NaN
    if (ax >= 73786976294838206464.0) {  // 2^66: atan is pi/2 to double precision
        return x < 0.0 ? -(kAtanHi[3] + kAtanLo[3]) : kAtanHi[3] + kAtanLo[3];
    }
    int id;
    double t;
    if (ax < 0.4375) {
        if (ax < kTiny) return x;
        id = -1;
        t = x;
    } else if (ax < 1.1875) {
        if (ax < 0.6875) {
            id = 0;
            t = (2.0 * ax - 1.0) / (2.0 + ax);
        } else {
            id = 1;
            t = (ax - 1.0) / (ax + 1.0);
        }
    } else if (ax < 2.4375) {
        id = 2;
        t = (ax - 1.5) / (1.0 + 1.5 * ax);
    } else {
        id = 3;
        t = -1.0 / ax;
    }
    const double z = t * t;
    const double w = z * z;
    const double* a = kAtanPoly;
    const double s1 = z * (a[0] + w * (a[2] + w * (a[4] + w * (a[6] + w * (a[8] + w * a[10])))));
    const double s2 = w * (a[1] + w * (a[3] + w * (a[5] + w * (a[7] + w * a[9]))));
    if (id < 0) return t - t * (s1 + s2);
    const double result = kAtanHi[id] - ((t * (s1 + s2) - kAtanLo[id]) - t);
    return x < 0.0 ? -result : result;
}

constexpr double kPi = 3.1415926535897931160e+00;
constexpr double kPiLo = 1.2246467991473531772e-16;

}  // namespace

double engineSin(double x) {
    if (!isFinite(x)) return x - x;
    if (absOf(x) < kTiny) return x;
    double y0;
    double y1;
    switch (reduce(x, y0, y1) & 3) {
        case 0: return sinKernel(y0, y1);
        case 1: return cosKernel(y0, y1);
        case 2: return -sinKernel(y0, y1);
        default: return -cosKernel(y0, y1);
    }
}

double engineCos(double x) {
    if (!isFinite(x)) return x - x;
    if (absOf(x) < kTiny) return 1.0;
    double y0;
    double y1;
    switch (reduce(x, y0, y1) & 3) {
        case 0: return cosKernel(y0, y1);
        case 1: return -sinKernel(y0, y1);
        case 2: return -cosKernel(y0, y1);
        default: return sinKernel(y0, y1);
    }
}

double engineAtan2(double y, double x) {
    if (!(x == x) || !(y == y)) return x + y;
    if (x == 1.0) return engineAtan(y);
    // Quadrant code: bit 0 the sign of y, bit 1 the sign of x.
    int m = (signOf(y) ? 1 : 0) | (signOf(x) ? 2 : 0);
    if (y == 0.0) {
        switch (m) {
            case 0:
            case 1: return y;
            case 2: return kPi;
            default: return -kPi;
        }
    }
    if (x == 0.0) return y < 0.0 ? -kPio2Hi : kPio2Hi;
    if (!isFinite(x)) {
        if (!isFinite(y)) {
            switch (m) {
                case 0: return kPio2Hi * 0.5;
                case 1: return -kPio2Hi * 0.5;
                case 2: return 3.0 * kPio2Hi * 0.5;
                default: return -3.0 * kPio2Hi * 0.5;
            }
        }
        switch (m) {
            case 0: return 0.0;
            case 1: return -0.0;
            case 2: return kPi;
            default: return -kPi;
        }
    }
    if (!isFinite(y)) return y < 0.0 ? -kPio2Hi : kPio2Hi;
    const int k = exponentOf(y) - exponentOf(x);
    double z;
    if (k > 60) {
        // |y / x| > 2^60
        z = kPio2Hi + 0.5 * kPiLo;
        m &= 1;
    } else if (x < 0.0 && k < -60) {
        // |y| / |x| < 2^-60 with x negative: the result is +-pi
        z = 0.0;
    } else {
        z = engineAtan(absOf(y / x));
    }
    switch (m) {
        case 0: return z;
        case 1: return -z;
        case 2: return kPi - (z - kPiLo);
        default: return (z - kPiLo) - kPi;
    }
}
