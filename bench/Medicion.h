#pragma once

// What every benchmark here shares: timing one step and the median of the rounds.
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

// Milliseconds that the step took.
template <typename Paso> double Milisegundos(Paso &&paso)
{
    QElapsedTimer reloj;
    reloj.start();
    paso();
    return static_cast<double>(reloj.nsecsElapsed()) / 1e6;
}

inline double Mediana(std::vector<double> valores)
{
    std::sort(valores.begin(), valores.end());
    const size_t mitad = valores.size() / 2;
    return valores.size() % 2 ? valores[mitad] : (valores[mitad - 1] + valores[mitad]) / 2;
}

// The median of the round-by-round ratios of two programs timed in turns: the load of the machine
// drifts between rounds more than between the two runs of one round, and cancels in each ratio.
inline double MedianaCocientes(const std::vector<double> &numeradores, const std::vector<double> &denominadores)
{
    std::vector<double> cocientes;
    for (size_t i = 0; i < std::min(numeradores.size(), denominadores.size()); ++i)
        cocientes.push_back(numeradores[i] / denominadores[i]);
    return Mediana(cocientes);
}
