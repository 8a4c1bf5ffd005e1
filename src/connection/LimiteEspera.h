#pragma once

class QSqlDriver;

// A limit of the desk's own on one blocking call to a PostgreSQL server, held while this object
// lives. The server's limits (statement_timeout, lock_timeout) end a statement while it runs it,
// and libpq's connect_timeout a connection while it is made; nothing ends the wait for a server
// that stopped answering after the login (a frozen host, a stalled network path). The seconds
// count from the login; once they pass, the connection's socket is shut down and the call returns
// with the driver's error.
class TLimiteEspera
{
public:
    // No limit for 0 seconds, nor for a driver that is not PostgreSQL's. One call at a time: the
    // launcher talks to its servers from one thread.
    TLimiteEspera(const QSqlDriver *driver, int segundos);
    ~TLimiteEspera();
    TLimiteEspera(const TLimiteEspera &) = delete;
    TLimiteEspera &operator=(const TLimiteEspera &) = delete;

    // Whether the limit cut the connection.
    bool Vencido() const;

private:
    bool fArmado = false;
};

// Runs one call to the server under the limit; false when it failed or the limit cut it.
template <typename Llamada> bool ConLimite(const QSqlDriver *driver, int segundos, Llamada &&llamada)
{
    const TLimiteEspera limite(driver, segundos);
    const bool hecha = llamada();
    return hecha && !limite.Vencido();
}
