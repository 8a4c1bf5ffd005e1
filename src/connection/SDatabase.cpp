#include "connection/SDatabase.h"

#include <QUuid>

SDatabase::SDatabase() : fNombreConexion(QStringLiteral("SDatabase-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

SDatabase::~SDatabase()
{
    Close();
    QSqlDatabase::removeDatabase(fNombreConexion);
}

void SDatabase::Close()
{
    if (QSqlDatabase::contains(fNombreConexion))
        QSqlDatabase::database(fNombreConexion, false).close();
}

bool SDatabase::Connected() const
{
    return QSqlDatabase::contains(fNombreConexion) && QSqlDatabase::database(fNombreConexion, false).isOpen();
}

QSqlDatabase SDatabase::Conexion() const { return QSqlDatabase::database(fNombreConexion, false); }
