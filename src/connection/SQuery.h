#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

class SDatabase;

// A persistent field of a query: the column it stands for and how it is written back.
struct RCampoPersistente
{
    QString Nombre;
    QMetaType::Type Tipo = QMetaType::QString;
    int Tamano = 0; // characters, for texts
    bool Requerido = true;
    bool Clave = false; // identifies the row when an update is written back
    bool Fijo = false;  // fixed-length text, filled with blanks to its size
};

// The suite's query component on an SDatabase. Open runs the text and keeps the rows; Edit or
// Append, SetFieldByName and Post write one row back with bound parameters, an update through
// the key fields. Values are read with the map rules of the connection.
class SQuery
{
public:
    explicit SQuery(SDatabase *database = nullptr);
    ~SQuery();
    SQuery(const SQuery &) = delete;
    SQuery &operator=(const SQuery &) = delete;

    // Carried for the suite; the launcher never reads them.
    QString SMainTable;
    int32_t Company = 0;
    QString Criteria;
    QString SortCriteria;
    bool DebugMode = false;
    QString SProgramName;
    QString SUser;
    QString OriginalSQL;
    QString SIPcliente;
    QString SMaquinaCliente;
    bool SLogSQL = false;
    QString SFiltrarUsuarioLog;
    QString SFiltrarProgramaLog;
    QString STiempoLog;
    QString SHostNameLog;
    QString SDataBaseLog;
    QString SUserDataBaseLog;
    QString SPasswordDataBaseLog;

    SDatabase *Database = nullptr;
    QStringList SQL;
    QString TablaActualizar; // the table that rows are written back to
    std::vector<RCampoPersistente> Campos;

    // A named input parameter of the text, without the ":".
    void ParamByName(const QString &nombre, const QVariant &valor);
    QVariant Parametro(const QString &nombre) const;

    // Connects the database when it is closed; database failures are EBaseDatos throughout.
    void Open();
    void Close();
    bool Active() const;
    bool Eof() const;
    void First();
    void Next();

    QVariant FieldByName(const QString &nombre) const;
    void Edit();
    void Append();
    void SetFieldByName(const QString &nombre, const QVariant &valor);
    void Post();

private:
    struct RDatos;
    const RCampoPersistente &Campo(const QString &nombre) const;
    void ExigirEdicion() const;
    void ComprobarRequeridos() const;
    void EscribirActualizacion();
    void EscribirInsercion();
    std::unique_ptr<RDatos> d;
};
