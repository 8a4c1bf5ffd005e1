#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class SDatabase;
class SQuery;

// The session query on the connection: the rows of OP_SESIO of one user, letter case aside.
std::unique_ptr<SQuery> CrearQryOpSesio(SDatabase &database);
