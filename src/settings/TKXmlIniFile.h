#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>
#include <utility>

// The per-user settings: sections of named keys with text values, over an XML document held in
// memory and written whole to its file. The root element holds one element per section; a section
// holds one element per key, found by its "Name" attribute.
class TKXmlIniFile
{
public:
    // Loads the file; a missing, unreadable or malformed one gives an empty document named after
    // the file's base name. Nothing is written to disk here.
    explicit TKXmlIniFile(const QString &archivo);
    // Saves the file. A destructor cannot report a failure, so a caller that must know calls
    // UpdateFile first.
    ~TKXmlIniFile();
    TKXmlIniFile(const TKXmlIniFile &) = delete;
    TKXmlIniFile &operator=(const TKXmlIniFile &) = delete;

    // The key's text; the default only when the section or the key is missing.
    QString ReadString(const QString &seccion, const QString &clave, const QString &porDefecto) const;
    void WriteString(const QString &seccion, const QString &clave, const QString &valor);
    // A signed 32-bit decimal; any other text gives the default.
    int ReadInteger(const QString &seccion, const QString &clave, int porDefecto) const;
    void WriteInteger(const QString &seccion, const QString &clave, int valor);
    // "True" in any letter case is true, any other text false; an empty or missing one the default.
    bool ReadBool(const QString &seccion, const QString &clave, bool porDefecto) const;
    void WriteBool(const QString &seccion, const QString &clave, bool valor);
    // The section's key names in file order; empty for a missing section.
    void ReadSection(const QString &seccion, QStringList &claves) const;
    void EraseSection(const QString &seccion);
    // A section element without keys counts as missing.
    bool SectionExists(const QString &seccion) const;
    // Whether the section ends the document holding just these keys and values, in this order, as
    // erasing it and writing them would leave it: the caller can then leave it as it stands.
    bool EsSeccionFinal(const QString &seccion, const QList<std::pair<QString, QString>> &claves) const;
    // Replaces the file whole; fails with a message naming the file.
    void UpdateFile();
    // Runs once, after the first save that works from now on, the one of the release included.
    void TrasGuardarse(std::function<void()> accion) { fTrasGuardarse = std::move(accion); }

    // When true, every write saves the file at once.
    bool UpdateFileOnWrite() const { return FUpdateFileOnWrite; }
    void SetUpdateFileOnWrite(bool valor) { FUpdateFileOnWrite = valor; }

private:
    // Loads the bytes read; true when they hold settings.
    bool Cargar(std::optional<QByteArray> bytes);
    void IndexarSecciones() const;
    void IndexarSeccion(pugi::xml_node seccion) const;
    pugi::xml_node BuscarSeccion(const QString &seccion) const;
    pugi::xml_node SeccionDeElemento(const QByteArray &nombre) const;
    pugi::xml_node BuscarClave(const QString &seccion, const QString &clave) const;
    pugi::xml_node ClaveDeSeccion(pugi::xml_node seccion, const QByteArray &nombre) const;
    void IndexarClave(pugi::xml_node seccion, pugi::xml_node clave) const;
    pugi::xml_node ObtenerClave(const QString &seccion, const QString &clave);
    void Escribir(const QString &seccion, const QString &clave, const QString &valor);
    void ApartarIlegible();
    void CopiarIlegible();

    QString FXMLFileName;
    // The file's text as read, turned into UTF-8 when it was in an encoding the library does not
    // read; the loaded document lives in it.
    QByteArray fTextoLeido;
    pugi::xml_document FXMLDoc;
    bool FUpdateFileOnWrite = false;
    // The file on disk held text that is not XML, text not of its encoding included, or more than
    // one root element, and nothing of it was loaded; or XML nested deeper than root, section and
    // key, of which the settings were: the first save copies it aside, if the file still holds it.
    bool fArchivoIlegible = false;
    QByteArray fTextoIlegible;
    std::function<void()> fTrasGuardarse;
    qsizetype fTamanoGuardado = 0;
    // The document changed since it was read or last saved: its text cannot be the file's.
    bool fCambiado = false;
    // The first section element of each element name, so that a look-up does not walk the root;
    // built once the look-ups are many.
    mutable std::unordered_map<std::string_view, pugi::xml_node> fSecciones;
    mutable bool fIndexado = false;
    mutable int fBusquedasSinIndice = 0;
    // The first key element of each name in a section, built for a section once its look-ups are
    // many: reading or filling a section of n keys then takes n steps, not n squared.
    struct RClavesSeccion
    {
        int Busquedas = 0;
        bool Indexada = false;
        std::unordered_map<std::string_view, pugi::xml_node> Claves;
    };
    mutable std::unordered_map<pugi::xml_node_struct *, RClavesSeccion> fClaves;
};
