#pragma once

class QSqlDriver;

// A limit of the desk's own on one blocking call to a database server, held while this object
// lives. The server's limits (statement_timeout, lock_timeout) end a statement while it runs it,
// and libpq's connect_timeout a connection while it is made; nothing ends the wait for a server
// that stopped answering after the login (a frozen host, a stalled network path). For PostgreSQL
// the seconds count from the login; once they pass, the connection's socket is shut down and the
// call returns with the driver's error. An ODBC driver keeps limits of its own, login included,
// but not every one keeps them (FreeTDS, left to choose its protocol version, waits for good for
// a server that takes the connection and says nothing): the seconds count from the call's start,
// and once they pass, the connection's TCP sockets are shut down (those it opened in earlier calls,
// and every one opened since the call began, also those the driver opens after) until the call
// returns; a connection still being made is given up.
class TLimiteEspera
{
public:
    // No limit for 0 seconds, nor for a driver that is neither PostgreSQL's nor ODBC's. One call at
    // a time: the launcher talks to its servers from one thread.
    TLimiteEspera(const QSqlDriver *driver, int segundos);
    ~TLimiteEspera();
    TLimiteEspera(const TLimiteEspera &) = delete;
    TLimiteEspera &operator=(const TLimiteEspera &) = delete;

    // Whether the limit cut the connection.
    bool Vencido() const;

private:
    bool fOdbc = false;
    bool fArmado = false;
};

// Runs one call to the server under the limit; false when it failed or the limit cut it.
template <typename Llamada> bool ConLimite(const QSqlDriver *driver, int segundos, Llamada &&llamada)
{
    const TLimiteEspera limite(driver, segundos);
    const bool hecha = llamada();
    return hecha && !limite.Vencido();
}
