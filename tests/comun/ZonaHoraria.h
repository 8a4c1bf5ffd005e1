#pragma once

#include <QByteArray>
#include <QtGlobal>

// The process's time zone for one test; the one before comes back at the end. A zone away from
// UTC tells local time from UTC, which a machine that keeps UTC cannot.
class TZonaHoraria
{
public:
    explicit TZonaHoraria(const QByteArray &zona) : fAnterior(qgetenv("TZ")), fHabia(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zona);
    }
    ~TZonaHoraria()
    {
        if (fHabia)
            qputenv("TZ", fAnterior);
        else
            qunsetenv("TZ");
    }
    TZonaHoraria(const TZonaHoraria &) = delete;
    TZonaHoraria &operator=(const TZonaHoraria &) = delete;

private:
    QByteArray fAnterior;
    bool fHabia;
};
