#pragma once

#include <QString>

// One connection alias of the alias file, its values trimmed.
struct RAliasConn
{
    QString AliasName;
    QString DriverID;
    QString DataBase;
    QString User_Name;
    QString Password;
    QString Server;

    bool operator==(const RAliasConn &) const = default;
};
