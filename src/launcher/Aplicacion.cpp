#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QLibraryInfo>
#include <QTranslator>

#include "launcher/TFrmArvelo.h"

// The layout is drawn for Tahoma 8 point at 96 pixels per inch; the desktop may lack it.
void TDisenoArvelo::CargarFuente()
{
    for (const char *ruta : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(ruta));
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setPixelSize(11);
    fuente.setStyleHint(QFont::SansSerif);
    QApplication::setFont(fuente);
}

namespace {
void CargarTraduccionesQt()
{
    static QTranslator traductor;
    if (traductor.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&traductor);
}

// The project's icon, drawn at each size beforehand (packaging/iconos/ holds the SVG's renderings).
// Read as PNG by name: a reader left to guess the format first loads every image plugin installed
// to ask each whether it knows the file, which cost start-up 2 ms with only three of them.
void PonerIcono()
{
    QIcon icono;
    for (int tamano : {16, 24, 32, 48, 64}) {
        QImageReader lector(QStringLiteral(":/arvelo/arvelo-%1.png").arg(tamano), "png");
        lector.setAutoDetectImageFormat(false);
        icono.addPixmap(QPixmap::fromImage(lector.read()));
    }
    QApplication::setWindowIcon(icono);
}
} // namespace

void TFrmArvelo::PrepararAplicacion()
{
    CargarFuente();
    CargarTraduccionesQt();
    PonerIcono();
}
