/*
 * Small text helpers that keep no state and leave their argument unchanged. The trimming of a
 * QString runs on the view version and copies out only the part that remains.
 */
#include "comun/Texto.h"

namespace {
bool EsEspacio(QChar c) { return c.unicode() <= 32; }
}

QStringView Recortar(QStringView texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && EsEspacio(texto[inicio]))
        ++inicio;
    // Stopping at inicio makes a text of blanks alone give an empty view, not a negative length.
    while (fin > inicio && EsEspacio(texto[fin - 1]))
        --fin;
    return texto.sliced(inicio, fin - inicio);
}

QString Recortar(const QString &texto)
{
    const QStringView recortado = Recortar(QStringView(texto));
    // The view points into texto's own buffer, so the pointer difference is the start index: " ab
    // " gives mid(1, 2).
    return texto.mid(recortado.data() - texto.constData(), recortado.size());
}

QString Mayusculas(const QString &texto)
{
    QString mayusculas = texto;
    for (QChar &c : mayusculas)
        c = c.toUpper();
    return mayusculas;
}

QString Citar(const QString &texto)
{
    QString doblado = texto;
    doblado.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doblado + QLatin1Char('\'');
}

QString ConPuntoFinal(const QString &mensaje)
{
    // Character codes decide: "Listo" and "Listo?" gain a point, "Listo!" does not.
    if (!mensaje.isEmpty() && mensaje.back() > QLatin1Char('.'))
        return mensaje + QLatin1Char('.');
    return mensaje;
}

QString QuitarTodas(const QString &texto, const QString &patron)
{
    if (patron.isEmpty())
        return texto;
    QString resultado = texto;
    resultado.remove(patron, Qt::CaseInsensitive);
    return resultado;
}

QString ParaTerminal(const QString &texto)
{
    QString resultado = texto;
    // The pairs go before the lone "\r", or "\r\n" would end two lines.
    resultado.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    resultado.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    resultado.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (QChar &c : resultado)
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
            c = QLatin1Char('?');
    return resultado;
}
