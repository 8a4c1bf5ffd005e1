#include "connection/SQuery.h"

#include <QVariantMap>

#include "connection/SDatabase.h"

struct SQuery::RDatos
{
    QVariantMap Parametros;
};

SQuery::SQuery() : d(std::make_unique<RDatos>()) {}

SQuery::SQuery(SDatabase *database) : Database(database), d(std::make_unique<RDatos>()) {}

SQuery::~SQuery() = default;

void SQuery::ParamByName(const QString &nombre, const QVariant &valor) { d->Parametros.insert(nombre, valor); }
