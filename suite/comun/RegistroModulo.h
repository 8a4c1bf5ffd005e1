#pragma once
// What the test modules share: reading a text argument and recording each call they get.

#include <QFile>
#include <QString>
#include <QStringList>

#include <velkor/qmod.h>

inline QString Texto(const char16_t *cadena)
{
    return cadena ? QString::fromUtf16(cadena, VlmStringLength(cadena)) : QString();
}

// One line per call, fields separated by tabs, appended to the file that ARVELO_REGISTRO_MODULO
// names; nothing when it names none.
inline void Registrar(const QStringList &campos)
{
    QFile registro(qEnvironmentVariable("ARVELO_REGISTRO_MODULO"));
    if (registro.fileName().isEmpty() || !registro.open(QIODevice::Append))
        return;
    registro.write((campos.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
}
