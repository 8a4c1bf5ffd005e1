/*
 * Trims, changes case, quotes and prepares texts for messages and terminals. The functions keep no
 * state and leave their argument as it was; both forms of Recortar share one scan.
 */
#include "comun/Texto.h"

#include <QList>

namespace {
bool EsEspacio(QChar c) { return c.unicode() <= 32; }

// A terminal takes control characters for commands, and format characters (a bidi override) for
// the direction or the look of what follows.
bool EsOrdenTerminal(char32_t c)
{
    const QChar::Category categoria = QChar::category(c);
    return (categoria == QChar::Other_Control && c != U'\n' && c != U'\t') || categoria == QChar::Other_Format;
}
} // namespace

// The result points into the caller's text and must not outlive it. For "  ab " inicio stops at 2
// and fin at 4; a text of blanks only gives an empty view.
QStringView Recortar(QStringView texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && EsEspacio(texto[inicio]))
        ++inicio;
    while (fin > inicio && EsEspacio(texto[fin - 1]))
        --fin;
    return texto.sliced(inicio, fin - inicio);
}

QString Recortar(const QString &texto)
{
    const QStringView recortado = Recortar(QStringView(texto));
    // The view lies in the buffer of texto, so the pointer difference is its start index.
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
    // "Listo" and "¿Sigue?" get a full stop, while a text ending in ".", "!" or ")" stays as it
    // is.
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
    // The pairs go before the lone "\r"; otherwise "\n\r" would become two line breaks.
    resultado.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    resultado.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    resultado.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // By code point: a format character may lie beyond the first plane, as a pair of halves.
    QList<uint> caracteres = resultado.toUcs4();
    for (uint &c : caracteres)
        if (EsOrdenTerminal(c))
            c = U'?';
    // A second pass changes nothing, so cells already converted keep their measured width when the
    // whole report is converted again.
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(caracteres.constData()), caracteres.size());
}
