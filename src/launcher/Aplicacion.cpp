#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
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
void PonerIcono()
{
    QIcon icono;
    for (int tamano : {16, 24, 32, 48, 64})
        icono.addFile(QStringLiteral(":/arvelo/arvelo-%1.png").arg(tamano), QSize(tamano, tamano));
    QApplication::setWindowIcon(icono);
}
} // namespace

void TFrmArvelo::PrepararAplicacion()
{
    CargarFuente();
    CargarTraduccionesQt();
    PonerIcono();
}
