#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "velkor/qmod.h"

// One map rule: values of the source type whose precision and scale lie within the limits are
// read as the target type. VLM_CUALQUIERA as a limit means "any".
struct RReglaMapeo
{
    VlmTipoDato Origen = dtUnknown;
    VlmTipoDato Destino = dtUnknown;
    int32_t PrecisionMinima = VLM_CUALQUIERA;
    int32_t PrecisionMaxima = VLM_CUALQUIERA;
    int32_t EscalaMinima = VLM_CUALQUIERA;
    int32_t EscalaMaxima = VLM_CUALQUIERA;

    bool operator==(const RReglaMapeo &) const = default;
};

// What the connection keeps of fetched data besides the rows. Qt SQL keeps no metadata cache,
// so the value is carried for the suite's code and changes nothing here.
enum EOpcionCarga : uint32_t
{
    fiBlobs = 1u << 0,
    fiDetails = 1u << 1,
    fiMeta = 1u << 2,
};

// The suite's connection component over a Qt SQL connection of its own name. The parameter list
// ("Name=Value" lines, one per parameter) is the whole description of the connection: Open reads
// it each time and hands every value to the driver on its own.
class SDatabase
{
public:
    SDatabase();
    ~SDatabase();
    SDatabase(const SDatabase &) = delete;
    SDatabase &operator=(const SDatabase &) = delete;

    // Carried for the suite; the launcher never reads them.
    QString SProgramName;
    QString SUser;
    QString SPassword;
    bool STransac = false;
    int32_t SIsolationLevel = 0;

    QStringList Params;
    std::vector<RReglaMapeo> ReglasMapeo;
    uint32_t OpcionesCarga = fiBlobs | fiDetails | fiMeta;
    // The installation's ODBC driver names, and the time connecting and each statement may take.
    QString DriverOdbcMssql;
    QString DriverOdbcOracle;
    int SegundosConexion = 15;
    // What the desk waits for one call to the server before it cuts the connection: a little more
    // than the server's own limit, which ends a statement first while the server still answers.
    int SegundosEspera() const { return SegundosConexion > 0 ? SegundosConexion + 2 : 0; }

    // The value of a parameter line, the name compared ignoring letter case; empty when absent.
    QString Parametro(const QString &nombre) const;

    // Opens with the parameter list; fails with EBaseDatos when there is no driver for the
    // DriverID or the driver refuses.
    void Open();
    void Close();
    bool Connected() const;

    // The Qt connection, for the queries on this component.
    QSqlDatabase Conexion() const;

private:
    void Configurar(QSqlDatabase &conexion, const QString &driverId) const;
    QString fNombreConexion;
};
