#pragma once

#include <QString>

// The application title: the caption of every message box.
inline QString TituloAplicacion() { return QStringLiteral("Ejecutar Programa - Powered By Lumeria"); }
