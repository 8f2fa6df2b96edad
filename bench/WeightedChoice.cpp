/*
 * Prepares the tables for constant-time weighted draws and computes falling Zipf weights. The
 * constructor scales the weights to a mean of 1, then fills each slot below 1 with a share of one
 * above. A draw then needs only one slot and one comparison.
 */
#include "WeightedChoice.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zitavo::bench {

WeightedChoice::WeightedChoice(const std::vector<double> &weights)
    : m_probability(weights.size(), 1.0), m_alias(weights.size(), 0)
{
    const size_t n = weights.size();
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    if (n == 0 || total <= 0)
        return;
    std::vector<double> scaled(n);
    std::vector<quint32> small, large;
    for (size_t i = 0; i < n; ++i) {
        scaled[i] = weights[i] * double(n) / total;
        (scaled[i] < 1.0 ? small : large).push_back(quint32(i));
    }
    while (!small.empty() && !large.empty()) {
        const quint32 s = small.back();
        small.pop_back();
        const quint32 l = large.back();
        // Weights 3 and 1 scale to 1.5 and 0.5. Slot 1 keeps 0.5 and aliases slot 0, which falls
        // to 1.5 - 0.5 = 1, so index 0 comes up three times in four.
        m_probability[s] = scaled[s];
        m_alias[s] = l;
        scaled[l] -= 1.0 - scaled[s];
        if (scaled[l] < 1.0) {
            large.pop_back();
            small.push_back(l);
        }
    }
    // What is left over is 1 up to rounding.
    for (quint32 i : small)
        m_probability[i] = 1.0;
    for (quint32 i : large)
        m_probability[i] = 1.0;
}

std::vector<double> WeightedChoice::zipf(qsizetype n, double exponent, double offset)
{
    std::vector<double> weights(size_t(std::max<qsizetype>(n, 0)));
    for (size_t i = 0; i < weights.size(); ++i)
        weights[i] = 1.0 / std::pow(double(i) + offset, exponent);
    return weights;
}

} // namespace zitavo::bench
