#include "connection/ConexionAlias.h"

#include "connection/SDatabase.h"
#include "connection/SQuery.h"

std::unique_ptr<SQuery> CrearQryOpSesio(SDatabase &database)
{
    auto query = std::make_unique<SQuery>(&database);
    query->SQL = {QStringLiteral("SELECT *"), QStringLiteral("FROM OP_SESIO"),
                  QStringLiteral("WHERE UPPER (SES_USUA) = UPPER (:PST_SES_USUA)")};
    query->TablaPrincipal = QStringLiteral("OP_SESIO");
    query->ParamByName(QStringLiteral("PST_SES_USUA"), QString());
    const auto campo = [](const char *nombre, QMetaType::Type tipo, int tamano, bool clave, bool fijo = false) {
        return RCampoPersistente{QString::fromLatin1(nombre), tipo, tamano, true, clave, fijo};
    };
    query->Campos = {
        campo("ACT_USUA", QMetaType::QString, 10, false),   campo("ACT_HORA", QMetaType::QDateTime, 0, false),
        campo("ACT_ESTA", QMetaType::QString, 1, false, true), campo("SES_APLI", QMetaType::QString, 20, true),
        campo("SES_TOKN", QMetaType::QString, 36, true),    campo("SES_IPAD", QMetaType::QString, 50, true),
        campo("SES_USUA", QMetaType::QString, 10, true),    campo("SES_FECH", QMetaType::QDateTime, 0, false),
        campo("SES_ESTA", QMetaType::QString, 1, false, true), campo("SES_FECX", QMetaType::QDateTime, 0, false),
        campo("SES_TIPA", QMetaType::QString, 20, false),
    };
    return query;
}
