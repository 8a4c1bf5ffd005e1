# CPack: one Debian package per install component (`cmake --build --preset release --target package`).
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL arvelo bibliotecas sdk demo)
set(CPACK_PACKAGE_NAME arvelo)
set(CPACK_PACKAGE_VERSION ${ARVELO_VERSION_PAQUETES})
set(CPACK_PACKAGE_VENDOR "Lumeria")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# Staged through DESTDIR, so that the installation file lands in /etc beside /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PermisosCarpetas.cmake ${CMAKE_CURRENT_LIST_DIR}/QuitarPaquetesAnteriores.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(ARVELO_MANTENEDOR "Equipo de Arvelo <arvelo@lumeria.es>" CACHE STRING "Maintainer field of the Debian packages")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ARVELO_MANTENEDOR})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Launcher: besides what its binary links, what it loads or runs at run time: the X platform plugin
# comes with libqt6gui6; the SQL drivers, the Spanish Qt texts, the Tahoma font, the crypto library
# (loaded by name at the first password) and xdg-open (the alias file and the settings folder are
# opened with the desktop's programs) do not.
set(CPACK_DEBIAN_ARVELO_PACKAGE_NAME arvelo)
set(CPACK_DEBIAN_ARVELO_PACKAGE_DEPENDS
  "velkor-bibliotecas-referencia | velkor-bibliotecas, libqt6sql6-sqlite, libqt6sql6-psql, libqt6sql6-odbc, qt6-translations-l10n, fonts-wine, libssl3, xdg-utils")
# The installation file names FreeTDS for SQL Server aliases; a site with another driver leaves it out.
set(CPACK_DEBIAN_ARVELO_PACKAGE_RECOMMENDS "tdsodbc, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_ARVELO_PACKAGE_SUGGESTS "arvelo-modulos-demo")
set(CPACK_COMPONENT_ARVELO_DESCRIPTION "lanzador de los programas de la suite Velkor
Arvelo abre la ventana «Ejecutar Programa»: prueba la conexión del alias,
carga el módulo .qmod del programa, anota la sesión del usuario en OP_SESIO
y muestra la ventana del módulo dentro de la suya. Abre los archivos .qmod
desde el gestor de archivos.")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/control/arvelo/conffiles "${ARVELO_RUTA_INSTALACION}\n")
set(CPACK_DEBIAN_ARVELO_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/control/arvelo/conffiles)

# The reference libraries stand for whatever a site installs under the virtual name: a site's
# package Provides, Conflicts with and Replaces velkor-bibliotecas, as this one does.
set(CPACK_DEBIAN_BIBLIOTECAS_PACKAGE_NAME velkor-bibliotecas-referencia)
set(CPACK_DEBIAN_BIBLIOTECAS_PACKAGE_PROVIDES velkor-bibliotecas)
set(CPACK_DEBIAN_BIBLIOTECAS_PACKAGE_CONFLICTS velkor-bibliotecas)
set(CPACK_DEBIAN_BIBLIOTECAS_PACKAGE_REPLACES velkor-bibliotecas)
set(CPACK_COMPONENT_BIBLIOTECAS_DESCRIPTION "bibliotecas de referencia de la suite Velkor para Arvelo
libVlmParams.so, libVlmMapRules.so y libVlmGnFunci.so, que el lanzador
carga por su nombre desde su propia carpeta. Un paquete propio del sitio
que provea velkor-bibliotecas las sustituye sin tocar el paquete del
lanzador.")

set(CPACK_DEBIAN_SDK_PACKAGE_NAME arvelo-sdk)
set(CPACK_DEBIAN_SDK_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_SDK_PACKAGE_RECOMMENDS "pkgconf | pkg-config, cmake")
set(CPACK_COMPONENT_SDK_DESCRIPTION "kit para escribir módulos .qmod de Arvelo
Las cabeceras C velkor/qmod.h y velkor/version.h, el paquete de CMake
VelkorQmod con la función velkor_agregar_modulo() y el archivo
velkor-qmod.pc de pkg-config.")

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME arvelo-modulos-demo)
set(CPACK_DEBIAN_DEMO_PACKAGE_DEPENDS "arvelo")
set(CPACK_COMPONENT_DEMO_DESCRIPTION "módulos de demostración de Arvelo
XGNDEMOQT.qmod, con una ventana de Qt, y XGNDEMOX11.qmod, con una ventana
de su propia conexión X, para probar el lanzador sin la suite.")

include(CPack)
