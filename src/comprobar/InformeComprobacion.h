#pragma once

#include <QByteArray>
#include <QString>

struct RComprobacion;

// For a person: one line an alias in aligned columns, each fault on its own indented line below,
// and a closing count. The connection columns only when connections were tested.
QString TextoInforme(const RComprobacion &comprobacion, bool conConexion);

// For monitoring: the same as one JSON object.
QByteArray JsonInforme(const RComprobacion &comprobacion);

// A failure that left nothing to check, in the same two forms.
QString TextoFallaLectura(const QString &archivo, const QString &mensaje);
QByteArray JsonFallaLectura(const QString &archivo, const QString &mensaje);

