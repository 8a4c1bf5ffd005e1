#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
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
    bool Clave = false; // part of the row key for writing an update back
    bool Fijo = false;  // fixed-length text
};

// The suite's query component over QSqlQuery on an SDatabase. Rows are fetched on Open; Edit or
// Append, FieldByName setters and Post write one row back through the key fields.
class SQuery
{
public:
    SQuery();
    explicit SQuery(SDatabase *database);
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
    QString TablaPrincipal; // the table rows are written back to
    std::vector<RCampoPersistente> Campos;

    void ParamByName(const QString &nombre, const QVariant &valor);

    // Runs the text (connecting the database when needed); fails with EBaseDatos.
    void Open();
    void Close();
    bool Active() const;
    bool Eof() const;
    void First();
    void Next();

    // The current row's value with the connection's map rules applied.
    QVariant FieldByName(const QString &nombre) const;
    void Edit();
    void Append();
    void SetFieldByName(const QString &nombre, const QVariant &valor);
    // Writes the edited or appended row; fails with EBaseDatos.
    void Post();

private:
    struct RDatos;
    std::unique_ptr<RDatos> d;
};
