#pragma once

#include <QSqlField>
#include <QString>
#include <QVariant>
#include <vector>

#include "connection/SDatabase.h"

// The library that sets the map rules of a connection, looked up on the library path.
inline constexpr const char *kBibliotecaReglasMapeo = "libVlmMapRules.so";

// The rules the launcher sets itself for a driver identifier in capitals, in the order added.
std::vector<RReglaMapeo> ReglasIncorporadas(const QString &driverId);

// Empties the rules and lets the library set them; when it does not load, or has no
// AsignarMapeo, the built-in rules apply. The library is freed right after, also when its call
// fails; whatever it throws comes out as an error.
void AsignarReglasMapeo(SDatabase &database, const QString &driverId, const QString &biblioteca);

// The data type a fetched value has for the map rules.
VlmTipoDato TipoDato(const QSqlField &campo, const QVariant &valor);

// The value as the first rule matching its type, precision and scale turns it; unchanged
// when none matches.
QVariant AplicarReglasMapeo(const std::vector<RReglaMapeo> &reglas, const QSqlField &campo, const QVariant &valor);
