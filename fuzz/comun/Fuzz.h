#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the process set up once, the input as bytes, and a check that
// stops the run with its reason, which libFuzzer then reports as a finding with the input.

// A QCoreApplication for the whole run, and the build's installation settings.
void PrepararProceso();

QByteArray Bytes(const uint8_t *datos, size_t tamano);

// The folder of this run, emptied at each call, for the targets that read or write files.
QString CarpetaVacia();

// The file at the path holds exactly the bytes.
void EscribirEntrada(const QString &ruta, const QByteArray &bytes);
QByteArray LeerSalida(const QString &ruta);

void Exigir(bool condicion, const char *regla, const QString &detalle = {});
