#pragma once

#include <QtGlobal>

namespace zitavo::bench {

// A small, fast pseudo-random generator (xoshiro256**, seeded through splitmix64) with its
// own range functions, so that generated libraries are the same on every platform and
// standard library (std::uniform_int_distribution is not specified bit for bit).
class BenchRandom {
public:
    explicit BenchRandom(quint64 seed)
    {
        for (quint64 &s : m_state)
            s = splitMix(seed);
    }

    // Mixes two numbers into one seed: the generator of record i is BenchRandom(mix(seed, i)).
    static quint64 mix(quint64 a, quint64 b)
    {
        quint64 x = a ^ (b * 0x9E3779B97F4A7C15ull);
        return splitMix(x);
    }

    quint64 next()
    {
        const quint64 result = rotl(m_state[1] * 5, 7) * 9;
        const quint64 t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = rotl(m_state[3], 45);
        return result;
    }

    // A number in [0, n) (n > 0), by Lemire's multiply-shift: no division, negligible bias.
    quint32 below(quint32 n) { return quint32((quint64(quint32(next() >> 32)) * n) >> 32); }
    // A number in [lo, hi], both included.
    int between(int lo, int hi) { return lo + int(below(quint32(hi - lo + 1))); }
    // A number in [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return unit() < p; }

private:
    static quint64 rotl(quint64 x, int k) { return (x << k) | (x >> (64 - k)); }
    static quint64 splitMix(quint64 &x)
    {
        quint64 z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    quint64 m_state[4];
};

} // namespace zitavo::bench
