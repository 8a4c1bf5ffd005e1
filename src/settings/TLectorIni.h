#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// A section or key name with its letter case folded once, for repeated look-ups.
struct TNombreIni
{
    explicit TNombreIni(QStringView nombre);

    QStringView Nombre;
    uint32_t Plegado; // hash of the name with its letter case folded
};

// A read-only INI file with the Windows profile rules: section and key names compared ignoring
// letter case, file order kept, the first of duplicate sections and keys wins, section names
// trimmed inside their brackets, values trimmed, cut at a NUL and one pair of enclosing quotes
// removed; CR and LF each end a line, and a line without "=" is no key. The alias file, the
// connection step, the old settings import and the installation settings all read through it.
// Names and values are views into the text it keeps.
class TLectorIni
{
    // A key and its value, as places in the text: 20 bytes, so a large file stays compact. 32 bits
    // reach far past the largest file read.
    struct REntrada
    {
        uint32_t Clave, LargoClave, Valor, LargoValor;
        uint32_t Plegado;
    };

public:
    // The keys of one section, found once; valid while its reader lives.
    class TSeccion
    {
    public:
        // None when the section lacks the key; a present key may have an empty value.
        std::optional<QStringView> Valor(const TNombreIni &clave) const;

    private:
        friend class TLectorIni;
        const QChar *fTexto = nullptr;
        const REntrada *fPrimera = nullptr;
        const REntrada *fFin = nullptr;
    };

    // A missing or unreadable file reads as a file without sections, as the profile functions do;
    // so does anything but a regular file within the size limit.
    static TLectorIni DesdeArchivo(const QString &ruta);
    // The same file, none when it cannot be read, for a caller that tells the two apart.
    static std::optional<TLectorIni> LeerArchivo(const QString &ruta);
    static TLectorIni DesdeTexto(const QString &texto);
    // Reads the file anew into this reader, in the memory of its last reading: a reader kept for a
    // file read again and again (the alias box reads its file at each drop-down) asks the system
    // for no new memory, whose first touch costs more than the reading of a large file. Views of
    // the last reading are invalid after it. False, and no sections, when the file cannot be read.
    bool Releer(const QString &ruta);

    // Section names as the file lists them, in file order.
    QStringList Secciones() const;
    // The i-th section as listed; a later section of a name listed before gives that one's keys.
    TSeccion Seccion(qsizetype i) const;
    // Key names of a section, in file order.
    QStringList Claves(const QString &seccion) const;
    // The keys of the i-th section as listed, in file order, each with the value a look-up of its
    // name gives (the first key of that name's): one pass, however many keys the section holds.
    std::vector<std::pair<QStringView, QStringView>> ClavesConValor(qsizetype i) const;
    // A key counts as present whatever its value, an empty one included.
    bool ExisteClave(const QString &seccion, const QString &clave) const;
    QString LeerTexto(const QString &seccion, const QString &clave, const QString &porDefecto) const;
    // Decimal, or hexadecimal after "0x"; any other text gives the default.
    int LeerEntero(const QString &seccion, const QString &clave, int porDefecto) const;
    // A whole number other than 0 is true, 0 is false, any other text gives the default.
    bool LeerBooleano(const QString &seccion, const QString &clave, bool porDefecto) const;
    static bool Booleano(const QString &texto, bool porDefecto);

private:
    struct RSeccion
    {
        QStringView Nombre;
        uint32_t Plegado = 0;
        uint32_t Primera = 0; // first entry of its keys in fEntradas
        uint32_t Fin = 0;
        uint32_t Original = 0; // the first section of the same name, itself if none
    };

    // The text's sections and keys, in place of any before.
    void Analizar();
    // One line, trimmed, line end removed.
    void LeerLinea(QStringView linea);
    void AbrirSeccion(QStringView nombre);
    void Indexar(uint32_t seccion);
    std::optional<uint32_t> BuscarSeccion(const TNombreIni &nombre) const;
    QStringView Vista(uint32_t inicio, uint32_t largo) const;
    uint32_t Posicion(QStringView vista) const;
    std::optional<QStringView> Valor(const QString &seccion, const QString &clave) const;
    static std::optional<int> Entero(const QString &texto);

    QString fTexto; // what the views point into
    std::vector<RSeccion> fSecciones;
    std::vector<REntrada> fEntradas;
    // Open addressing over the first section of each name, a power of two in size, at most half
    // full; each slot holds the name's hash, so probing reads no section.
    struct RCasilla
    {
        uint32_t Seccion = 0; // section index + 1; 0 for a free slot
        uint32_t Plegado = 0;
    };
    std::vector<RCasilla> fIndice;
};
