#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "comun/EArvelo.h"
#include "comun/Entorno.h"
#include "connection/ArchivoAlias.h"
#include "settings/TLectorIni.h"
#include "settings/TextoArchivo.h"

namespace {
// The line break is LF followed by CR, the reverse of the Windows order, and the tests compare it
// character by character.
const QString kMarcoInicio = QStringLiteral("Error al cargar la información de conexiones.\n\r");
const QString kMarcoFin = QStringLiteral("\n\rVerifique su configuración.");

class ArchivoDeAlias : public ::testing::Test
{
protected:
    // The message of a load of the given file text; empty when the load succeeds.
    QString MensajeAlCargar(const QByteArray &contenido)
    {
        EscribirArchivo(ruta, contenido);
        try {
            nombres = LeerArchivoAlias(ruta, tabla, lector);
            return {};
        } catch (const EArvelo &error) {
            return error.Mensaje();
        }
    }

    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("Version/Conexiones.ini"));
    std::vector<RAliasConn> tabla;
    TLectorIni lector; // kept from load to load, as the window keeps its own
    QStringList nombres;
};

// The server is the fourth parameter but the last field of RAliasConn, so the initialiser below
// reorders the values. A swap would compile unnoticed, since they are all strings.
RAliasConn Alias(const char *nombre, const char *driver, const char *base, const char *servidor = "",
                 const char *usuario = "", const char *password = "")
{
    return {QString::fromUtf8(nombre), QString::fromUtf8(driver), QString::fromUtf8(base),
            QString::fromUtf8(usuario), QString::fromUtf8(password), QString::fromUtf8(servidor)};
}

// Compares without printing the password fields.
void EsperarTabla(const std::vector<RAliasConn> &obtenida, const std::vector<RAliasConn> &esperada)
{
    // A different size stops the comparison here, before the loop could index past the end of the
    // shorter table.
    ASSERT_EQ(obtenida.size(), esperada.size());
    for (size_t i = 0; i < esperada.size(); ++i) {
        EXPECT_EQ(obtenida[i].AliasName, esperada[i].AliasName) << i;
        EXPECT_EQ(obtenida[i].DriverID, esperada[i].DriverID) << i;
        EXPECT_EQ(obtenida[i].DataBase, esperada[i].DataBase) << i;
        EXPECT_EQ(obtenida[i].User_Name, esperada[i].User_Name) << i;
        // EXPECT_EQ would print both values when they differ; EXPECT_TRUE shows just the
        // expression and the index.
        EXPECT_TRUE(obtenida[i].Password == esperada[i].Password) << "password of alias " << i;
        EXPECT_EQ(obtenida[i].Server, esperada[i].Server) << i;
    }
}
} // namespace

TEST_F(ArchivoDeAlias, CargaCadaAliasConSusValoresRecortados)
{
    // Keys match in any case, and LF and CRLF may be mixed. The quoted password loses its quotes
    // and then its inner blanks, giving "clave". An MSSQL alias may have an empty "SERVER=" line,
    // though a case in the next test shows that leaving the line out fails. Lower-case "mssql" and
    // both Oracle spellings load without a server line.
    const QString mensaje = MensajeAlCargar("; alias de la suite\r\n"
                                            "[Velkor7]\r\n"
                                            "driverid=MSSQL\r\n"
                                            "SERVER=\r\n"
                                            "database = Velkor \r\n"
                                            "user_name = sa\r\n"
                                            "PASSWORD=\"  clave  \"\r\n"
                                            "[ Local pg ]\n"
                                            "DriverID=PG\nServer=127.0.0.1\nDataBase=velkor\nOtra=se ignora\n"
                                            "[minusculas]\nDriverID=mssql\nDataBase=x\n"
                                            "[Ora]\nDriverID=ORA\nDataBase=ORCL\n"
                                            "[Oracle]\nDriverID=ORACLE\nDataBase=ORCL\n");
    EXPECT_EQ(mensaje, QString());
    EXPECT_EQ(nombres, QStringList({"Velkor7", "Local pg", "minusculas", "Ora", "Oracle"}));
    // The driver keeps the case it was written in: "mssql" is not turned into "MSSQL".
    EsperarTabla(tabla, {Alias("Velkor7", "MSSQL", "Velkor", "", "sa", "clave"),
                         Alias("Local pg", "PG", "velkor", "127.0.0.1"), Alias("minusculas", "mssql", "x"),
                         Alias("Ora", "ORA", "ORCL"), Alias("Oracle", "ORACLE", "ORCL")});
}

TEST_F(ArchivoDeAlias, CadaFaltaDaSuMensajeEntreLosTextosDelMarco)
{
    const struct
    {
        QByteArray contenido;
        QByteArray falta;
    } casos[] = {
        {"", "No se hallaron alias de conexión."},
        {"; solo comentarios\nDriverID=MSSQL\n", "No se hallaron alias de conexión."},
        {"[Velkor7]\nServer=s\nDataBase=d\n", "El alias 'Velkor7' no posee información del Driver."},
        {"[O'Brien]\nDriverID=MSSQL\nDataBase=d\n", "El alias 'O''Brien' no posee información del Servidor."},
        {"[ Velkor7 ]\nDriverID= MSSQL \nDataBase=d\n", "El alias 'Velkor7' no posee información del Servidor."},
        {"[Velkor7]\r\nDriverID=MSSQL\r\nServer\r\nDataBase=d\r\n", "El alias 'Velkor7' no posee información del Servidor."},
        {"[Velkor7]\rDriverID=PG\rServer=s\rDataBase=d\r[Otro]\rDriverID=PG\rServer=s\r",
         "El alias 'Otro' no posee información de la base de datos."},
        {"[PG]\nDriverID=PG\nServer=x\n", "El alias 'PG' no posee información de la base de datos."},
        {"[Ora]\nDriverID=ORA\nDatabaseName=x\n", "El alias 'Ora' no posee información de la base de datos."},
        // A NUL inside the name, as a file saved in UTF-16 without its mark gives: the message keeps it all.
        {QByteArrayLiteral("[V\0k]\nServer=s\nDataBase=d\n"),
         QByteArrayLiteral("El alias 'V\0k' no posee información del Driver.")},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(MensajeAlCargar(caso.contenido), kMarcoInicio + QString::fromUtf8(caso.falta) + kMarcoFin)
            << caso.contenido.toStdString();
}

TEST_F(ArchivoDeAlias, SinArchivoFallaSinMarcoYNoTocaLaTabla)
{
    tabla = {Alias("Anterior", "PG", "x", "y")};
    try {
        LeerArchivoAlias(ruta, tabla, lector);
        FAIL() << "a missing file must fail";
    } catch (const EArvelo &error) {
        EXPECT_EQ(error.Mensaje(), QStringLiteral("Falta el archivo de conexiones. \n\rVerifique su configuración."));
    }
    EsperarTabla(tabla, {Alias("Anterior", "PG", "x", "y")});
}

TEST_F(ArchivoDeAlias, UnaCargaFallidaDejaLaTablaHastaDondeLlego)
{
    // Three full rows, two of them with a user or a password, so that remains of this load would
    // show up in the next one.
    ASSERT_EQ(MensajeAlCargar("[A]\nDriverID=PG\nServer=a\nDataBase=a\nUser_Name=ua\n"
                              "[B]\nDriverID=PG\nServer=b\nDataBase=b\nPassword=pb\n"
                              "[C]\nDriverID=PG\nServer=c\nDataBase=c\n"),
              QString());

    // Primero is complete, Segundo lacks its database and stops the load, and Tercero is not
    // reached. The table ends with two rows, the second half filled with driver and server. It has
    // no trace of "pb", the password that B held at the same index.
    EXPECT_EQ(MensajeAlCargar("[Primero]\nDriverID=ORA\nDataBase=uno\n"
                              "[Segundo]\nDriverID=PG\nServer=dos\n"
                              "[Tercero]\nServer=tres\n"),
              kMarcoInicio + QStringLiteral("El alias 'Segundo' no posee información de la base de datos.") + kMarcoFin);
    EsperarTabla(tabla, {Alias("Primero", "ORA", "uno"), Alias("Segundo", "PG", "", "dos")});

    // Without any alias the load fails before it changes the table, so both rows of the previous
    // attempt remain.
    EXPECT_EQ(MensajeAlCargar("; sin alias\n"),
              kMarcoInicio + QStringLiteral("No se hallaron alias de conexión.") + kMarcoFin);
    EsperarTabla(tabla, {Alias("Primero", "ORA", "uno"), Alias("Segundo", "PG", "", "dos")});
}

TEST_F(ArchivoDeAlias, UnaTuberiaOUnArchivoDemasiadoGrandeSeLeenSinAlias)
{
    const QByteArray alias = "[Velkor7]\nDriverID=PG\nServer=s\nDataBase=d\n";
    const QString sinAlias = kMarcoInicio + QStringLiteral("No se hallaron alias de conexión.") + kMarcoFin;
    for (const bool tuberia : {true, false}) {
        QFile::remove(ruta);
        if (tuberia)
            CrearFifo(ruta);
        else
            CrearArchivoDisperso(ruta, alias, kTamanoMaximoArchivo + 1);
        try {
            LeerArchivoAlias(ruta, tabla, lector);
            ADD_FAILURE() << "loaded, pipe: " << tuberia;
        } catch (const EArvelo &error) {
            EXPECT_EQ(error.Mensaje(), sinAlias) << "pipe: " << tuberia;
        }
    }
}

TEST_F(ArchivoDeAlias, UnAliasRepetidoLeeLasClavesDelPrimero)
{
    // The third section is the same alias as the first once trimmed and compared without case. It
    // keeps its own name and its own row, but that row holds PG, "uno", "uno" from the first
    // section and not ORA, "dos".
    EXPECT_EQ(MensajeAlCargar("[Velkor7]\nDriverID=PG\nServer=uno\nDataBase=uno\n"
                              "[Otro]\nDriverID=ORA\nDataBase=otro\n"
                              "[ VELKOR7 ]\nDriverID=ORA\nDataBase=dos\n"),
              QString());
    EXPECT_EQ(nombres, QStringList({"Velkor7", "Otro", "VELKOR7"}));
    EsperarTabla(tabla, {Alias("Velkor7", "PG", "uno", "uno"), Alias("Otro", "ORA", "otro"),
                         Alias("VELKOR7", "PG", "uno", "uno")});
}
