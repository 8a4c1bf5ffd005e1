#pragma once

#include <QString>
#include <ostream>

// Lets GoogleTest print the toolkit's texts in failure messages.
inline void PrintTo(const QString &texto, std::ostream *salida) { *salida << '"' << texto.toStdString() << '"'; }
