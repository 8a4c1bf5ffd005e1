/*
 * Translates between a permission string and RPermEjec. The table kCampos says which field belongs
 * to each position, and both directions walk it, so reading and writing share one order and the
 * text of an accepted record reads back as an equal record. Its size also sets the minimum length.
 */
#include "modules/TextoPermisos.h"

#include <array>

#include "comun/EArvelo.h"
#include "comun/Texto.h"

namespace {
// The fields in the order of the permission string.
constexpr std::array<QChar RPermEjec::*, 10> kCampos = {
    &RPermEjec::ChTipUsua, &RPermEjec::ChPerAdic, &RPermEjec::ChPerModi, &RPermEjec::ChPerBorr,
    &RPermEjec::ChPerCons, &RPermEjec::ChPerRepo, &RPermEjec::ChPerBore, &RPermEjec::ChPerBoge,
    &RPermEjec::ChPerAcre, &RPermEjec::ChPerAcge};

// The comparison is case-sensitive, so the text must be upper-cased before its characters come
// here.
void ComprobarCaracter(qsizetype posicion, QChar caracter)
{
    if (posicion == 0 && !QStringLiteral("ACD").contains(caracter))
        throw EArvelo(QStringLiteral("Tipo de usuario no válido."));
    if (posicion > 0 && !QStringLiteral("NS").contains(caracter))
        throw EArvelo(QStringLiteral("Tipo de permiso no válido."));
}
} // namespace

// The record leaves only once all ten characters have passed, so a refused string changes nothing.
RPermEjec LeerPermisos(const QString &texto)
{
    const QString cadena = Mayusculas(Recortar(texto));
    // Only a shorter text is refused: "asnsnsnsnsXY" passes, and its last two characters are
    // ignored.
    if (cadena.size() < qsizetype(kCampos.size()))
        throw EArvelo(QStringLiteral("La cadena debe contener 10 caracteres."));
    RPermEjec permisos;
    for (qsizetype i = 0; i < qsizetype(kCampos.size()); ++i) {
        ComprobarCaracter(i, cadena[i]);
        permisos.*kCampos[size_t(i)] = cadena[i];
    }
    return permisos;
}

QString TextoPermisos(const RPermEjec &permisos)
{
    QString texto;
    for (QChar RPermEjec::*campo : kCampos)
        texto += permisos.*campo;
    return texto;
}
