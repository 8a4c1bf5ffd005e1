#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A read-only INI file with the Windows profile rules: section and key names compared ignoring
// letter case, file order kept, the first of duplicate sections and keys wins, section names
// trimmed inside their brackets, values trimmed, cut at a NUL and one pair of enclosing quotes
// removed; CR and LF each end a line, and a line without "=" is no key. The alias file, the connection step, the old settings
// import and the installation settings all read through it.
class TLectorIni
{
public:
    // A missing or unreadable file reads as a file without sections, as the profile functions do;
    // so does anything but a regular file within the size limit.
    static TLectorIni DesdeArchivo(const QString &ruta);
    // The same file, none when it cannot be read, for a caller that tells the two apart.
    static std::optional<TLectorIni> LeerArchivo(const QString &ruta);
    static TLectorIni DesdeTexto(const QString &texto);

    // Section names as the file lists them, in file order.
    QStringList Secciones() const;
    // Key names of a section, in file order.
    QStringList Claves(const QString &seccion) const;
    // A key counts as present whatever its value, an empty one included.
    bool ExisteClave(const QString &seccion, const QString &clave) const;
    QString LeerTexto(const QString &seccion, const QString &clave, const QString &porDefecto) const;
    // Decimal, or hexadecimal after "0x"; any other text gives the default.
    int LeerEntero(const QString &seccion, const QString &clave, int porDefecto) const;
    // A whole number other than 0 is true, 0 is false, any other text gives the default.
    bool LeerBooleano(const QString &seccion, const QString &clave, bool porDefecto) const;

private:
    struct REntrada
    {
        QString Clave;
        QString Valor;
    };
    struct RSeccion
    {
        QString Nombre;
        std::vector<REntrada> Entradas;
    };

    // One line, trimmed, line end removed; actual is the section it falls in.
    void LeerLinea(QStringView linea, RSeccion *&actual);
    const RSeccion *BuscarSeccion(const QString &seccion) const;
    const REntrada *BuscarEntrada(const QString &seccion, const QString &clave) const;
    std::optional<int> Entero(const QString &seccion, const QString &clave) const;

    std::vector<RSeccion> fSecciones;
    QHash<QString, qsizetype> fIndice; // section name folded to lower case -> first section
};
