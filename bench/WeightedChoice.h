#pragma once

#include "BenchRandom.h"

#include <vector>

namespace zitavo::bench {

// Draws an index with probability proportional to its weight in O(1) (Vose's alias method),
// so that hundreds of millions of draws for a large library stay cheap.
class WeightedChoice {
public:
    WeightedChoice() = default;
    explicit WeightedChoice(const std::vector<double> &weights);

    quint32 draw(BenchRandom &random) const
    {
        const quint32 i = random.below(quint32(m_probability.size()));
        return random.unit() < m_probability[i] ? i : m_alias[i];
    }

    // Weights 1/(rank+offset)^exponent for n entries (Zipf-Mandelbrot): the word frequencies
    // of natural text; the offset flattens the head so the first entries are not too common.
    static std::vector<double> zipf(qsizetype n, double exponent, double offset = 1.0);

private:
    std::vector<double> m_probability;
    std::vector<quint32> m_alias;
};

} // namespace zitavo::bench
