/*
 * Tests the two facts read from a module file: the version it carries and its modification date as
 * text. Neither function reports an error to its caller: a version that cannot be read is empty,
 * and an unreadable date becomes a fixed one.
 */
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "comun/Entorno.h"
#include "startup/InfoArchivo.h"

namespace {
TEST(VersionArchivo, LeeLaNotaDeUnModuloConstruido)
{
    EXPECT_EQ(VersionArchivo(CarpetaBinarios() + "/XGNPRUEBA.qmod"), "1.2.3.4");
    EXPECT_EQ(VersionArchivo(CarpetaBinarios() + "/XGNDEMOX11.qmod"), "1.0.0.2");
}

TEST(VersionArchivo, VaciaSinNota)
{
    QTemporaryDir carpeta;
    const QString texto = carpeta.filePath("XGNTEXTO.qmod");
    EscribirArchivo(texto, "esto no es una biblioteca\n");
    // Three different reasons for an empty version: a library without the note, a file that is no
    // library and a path that does not exist.
    const QString rutas[] = {CarpetaBinarios() + "/libVlmParams.so", texto, carpeta.filePath("XGNNOHAY.qmod")};
    for (const QString &ruta : rutas)
        EXPECT_EQ(VersionArchivo(ruta), "") << ruta.toStdString();
}

class FechaArchivoPrueba : public testing::Test
{
protected:
    void SetUp() override
    {
        EscribirArchivo(fArchivo, "x");
        QFile archivo(fArchivo);
        ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
        // QDateTime takes this as local time, so the expected text holds in any time zone. Setting
        // the time needs the file open.
        ASSERT_TRUE(archivo.setFileTime(QDateTime(QDate(2021, 12, 8), QTime(7, 5, 42)), QFileDevice::FileModificationTime));
    }

    QTemporaryDir fCarpeta;
    QString fArchivo = fCarpeta.filePath("XGNFECHA.qmod");
};

TEST_F(FechaArchivoPrueba, HoraLocalConDosCifrasYAnoDeCuatro)
{
    EXPECT_EQ(FechaArchivo(fArchivo), "08/12/2021 07:05:42");
}

TEST_F(FechaArchivoPrueba, UnEnlaceDaLaFechaDeSuDestino)
{
    const QString enlace = fCarpeta.filePath("XGNENLACE.qmod");
    ASSERT_TRUE(QFile::link(fArchivo, enlace));
    // The link was made just now, so its own date would differ from the target's.
    EXPECT_EQ(FechaArchivo(enlace), "08/12/2021 07:05:42");
}

TEST_F(FechaArchivoPrueba, SinFechaLegibleDaElTresDeMarzoDe2014)
{
    const QString roto = fCarpeta.filePath("XGNROTO.qmod");
    // The link exists but its target does not, and it gives the same date as a missing file.
    ASSERT_TRUE(QFile::link(fCarpeta.filePath("no-existe"), roto));
    EXPECT_EQ(FechaArchivo(roto), "03/03/2014 00:00:00");
    EXPECT_EQ(FechaArchivo(fCarpeta.filePath("XGNNOHAY.qmod")), "03/03/2014 00:00:00");
}
} // namespace
