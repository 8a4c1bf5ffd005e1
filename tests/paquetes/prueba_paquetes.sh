#!/usr/bin/env bash
# The Debian packages, end to end, without installing anything on the machine: builds them from the
# build folder, checks them with lintian, unpacks them into a temporary root and, from that root,
# starts the launcher on a display of its own, opens a module file the way a file manager does and
# builds the example modules against the unpacked SDK; also the modes of the folders that
# `cmake --install` makes.
#   prueba_paquetes.sh <build folder> <source folder>
set -euo pipefail
construccion=$(cd "$1" && pwd)
fuentes=$(cd "$2" && pwd)
source "$fuentes/scripts/lib/servicios.sh"

temporal=$(mktemp -d /tmp/arvelo-paquetes.XXXXXX)
pids_lanzadores=()
terminar() {
  local pid
  for pid in "${pids_lanzadores[@]}"; do kill "$pid" 2>/dev/null || true; done
  detener_servicios
  rm -rf "$temporal"
}
trap terminar EXIT

falla() {
  [ -f "$temporal/xvfb.log" ] && sed 's/^/xvfb: /' "$temporal/xvfb.log" >&2
  xdotool search --name . getwindowname %@ 2>/dev/null | sed "s/^/ventana: /" >&2 || true
  echo "FALLA: $*" >&2
  exit 1
}

# Waits up to ten seconds for a command to succeed.
esperar() {
  local _
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# ---- Build, check and unpack -----------------------------------------------------------------
paquetes=$temporal/paquetes
# Built under a umask that lets no one else in: the folders must still reach the packages as 0755
# (lintian below refuses any other mode).
# An earlier build's package in the output folder goes: the folder names one build's.
mkdir -p "$paquetes" && : >"$paquetes/arvelo_0.9+20261201.1_amd64.deb"
(umask 077; cpack -G DEB --config "$construccion/CPackConfig.cmake" -B "$paquetes") >"$temporal/cpack.log" 2>&1 \
  || { cat "$temporal/cpack.log" >&2; falla "cpack no hizo los paquetes"; }
declare -A deb
for nombre in arvelo velkor-bibliotecas-referencia arvelo-sdk arvelo-modulos-demo; do
  deb[$nombre]=$(ls "$paquetes"/"$nombre"_*.deb 2>/dev/null | head -n 1)
  [ -n "${deb[$nombre]}" ] || falla "falta el paquete $nombre"
done
[ "$(ls "$paquetes"/*.deb | wc -l)" = 4 ] || falla "paquetes de más: $(ls "$paquetes")"

# The two tags that stay are explained in the README; any other warning or error fails.
# lintian leaves its index databases in TMPDIR, hence the run's own folder.
TMPDIR="$temporal" lintian --fail-on error,warning --suppress-tags maintscript-calls-ldconfig,shared-library-lacks-prerequisites \
  "${deb[@]}" >"$temporal/lintian.log" 2>&1 || { cat "$temporal/lintian.log" >&2; falla "lintian"; }

campo() { dpkg-deb -f "$1" "$2"; }
[[ ", $(campo "${deb[arvelo]}" Depends), " == *", velkor-bibliotecas-referencia | velkor-bibliotecas, "* ]] \
  || falla "arvelo no depende de velkor-bibliotecas: $(campo "${deb[arvelo]}" Depends)"
for necesario in libqt6sql6-sqlite qt6-translations-l10n fonts-wine libqt6gui6 libssl3 xdg-utils; do
  [[ "$(campo "${deb[arvelo]}" Depends)" == *"$necesario"* ]] || falla "arvelo no depende de $necesario"
done
[[ ", $(campo "${deb[arvelo]}" Recommends), " == *", tdsodbc, "* ]] \
  || falla "arvelo no recomienda el controlador de SQL Server que nombra su archivo de instalación"
[ "$(campo "${deb[velkor-bibliotecas-referencia]}" Provides)" = velkor-bibliotecas ] || falla "Provides"

# A later commit's packages are newer than an earlier one's, so that apt takes them as an upgrade,
# and a build folder follows the commits without being configured by hand: the sources as they
# stand, committed twice a second apart in a history of their own. A shallow clone of it, as CI
# checkouts are, gives the same version.
version=$(campo "${deb[arvelo]}" Version)
for nombre in "${!deb[@]}"; do
  [ "$(campo "${deb[$nombre]}" Version)" = "$version" ] || falla "$nombre no lleva la versión $version"
done
historia=$temporal/historia
mkdir -p "$historia/fuentes"
(cd "$fuentes" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$historia/fuentes")
confirmar() {
  GIT_COMMITTER_DATE=$2 GIT_AUTHOR_DATE=$2 git -C "$historia/fuentes" \
    -c user.name=prueba -c user.email=prueba@example.invalid commit -q --allow-empty -m "$1"
}
version_configurada() { sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$1/CPackConfig.cmake"; }
configurar() {
  cmake -S "$1" -B "$2" -G Ninja -DARVELO_PRUEBAS=OFF -DARVELO_BENCH=OFF >>"$temporal/historia.log" 2>&1 \
    || { cat "$temporal/historia.log" >&2; falla "no se configuran las fuentes de $1"; }
}
git -C "$historia/fuentes" init -q && git -C "$historia/fuentes" add -A && confirmar primero 2027-01-04T10:00:00Z
configurar "$historia/fuentes" "$historia/construccion"
primera=$(version_configurada "$historia/construccion")
confirmar segundo 2027-01-04T10:00:01Z
cmake --build "$historia/construccion" --target help >>"$temporal/historia.log" 2>&1 || falla "no se construye"
segunda=$(version_configurada "$historia/construccion")
[[ "$primera" == 1.0.0.0+20270104.100000 ]] || falla "versión del primer commit: $primera"
git clone -q --depth 1 "file://$historia/fuentes" "$historia/superficial"
configurar "$historia/superficial" "$historia/construccion-superficial"
[ "$(version_configurada "$historia/construccion-superficial")" = "$segunda" ] \
  || falla "un clon superficial da $(version_configurada "$historia/construccion-superficial"), no $segunda"
dpkg --compare-versions "$segunda" gt "$primera" || falla "la versión del commit posterior ($segunda) no es mayor que $primera"
# The presets set the build up for /usr, whose configuration folder is /etc.
[ "$(dpkg-deb --ctrl-tarfile "${deb[arvelo]}" | tar -xO ./conffiles)" = /etc/arvelo/instalacion.ini ] \
  || falla "el archivo de instalación no es conffile"

# Under /opt/<x> the configuration folder is /etc/opt/<x>: the installation file goes where the
# programs and the conffile name it, there and for the other prefixes.
opt=$temporal/opt
cmake -S "$fuentes" -B "$opt" -DCMAKE_INSTALL_PREFIX=/opt/arvelo -DCMAKE_INSTALL_BINDIR=herramientas/bin \
  >"$temporal/opt.log" 2>&1 || { cat "$temporal/opt.log" >&2; falla "no se configura con el prefijo /opt/arvelo"; }
[ "$(cat "$opt/packaging/control/arvelo/conffiles")" = /etc/opt/arvelo/arvelo/instalacion.ini ] \
  || falla "conffile con el prefijo /opt/arvelo: $(cat "$opt/packaging/control/arvelo/conffiles")"
# The installation file goes where GNUInstallDirs puts the configuration folder of the prefix
# given at install time.
instala_en() {
  local construccion=$1 prefijo=$2 carpeta=$3
  rm -rf "$construccion/raiz"
  DESTDIR="$construccion/raiz" cmake -DCMAKE_INSTALL_PREFIX="$prefijo" -P "$construccion/packaging/InstalarConfiguracion.cmake" >/dev/null
  [ -f "$construccion/raiz$carpeta/instalacion.ini" ] \
    || falla "con el prefijo $prefijo el archivo de instalación no quedó en $carpeta"
}
for caso in /opt/arvelo:/etc/opt/arvelo/arvelo /usr:/etc/arvelo /usr/:/etc/arvelo /:/etc/arvelo \
  /srv/arvelo:/srv/arvelo/etc/arvelo; do
  instala_en "$opt" "${caso%%:*}" "${caso#*:}"
done
# A second install leaves a site's edited installation file as it is and puts the shipped one beside
# it; an unedited one is simply installed again.
sitio=$temporal/sitio
instala_sitio() {
  DESTDIR="$sitio" cmake -DCMAKE_INSTALL_PREFIX=/usr -P "$opt/packaging/InstalarConfiguracion.cmake" >/dev/null
}
instala_sitio
instala_sitio
[ ! -e "$sitio/etc/arvelo/instalacion.ini.nuevo" ] || falla "un archivo de instalación sin editar se dejó al lado"
sed -i 's/^FraseCifrado=.*/FraseCifrado=DEL_SITIO/' "$sitio/etc/arvelo/instalacion.ini"
cp "$sitio/etc/arvelo/instalacion.ini" "$temporal/editado.ini"
instala_sitio
cmp -s "$sitio/etc/arvelo/instalacion.ini" "$temporal/editado.ini" \
  || falla "una segunda instalación pisó el archivo de instalación editado"
cmp -s "$sitio/etc/arvelo/instalacion.ini.nuevo" "$fuentes/config/instalacion.ini" \
  || falla "el archivo de instalación de esta versión no quedó junto al editado"
# One that an older version shipped and the site left as it was is replaced by this version's.
rm "$sitio/etc/arvelo/instalacion.ini.nuevo"
mkdir -p "$sitio/usr/share/arvelo"
printf '[Instalacion]\nPasswordDefecto=antigua\n' | tee "$sitio/etc/arvelo/instalacion.ini" >"$sitio/usr/share/arvelo/instalacion.ini"
instala_sitio
cmp -s "$sitio/etc/arvelo/instalacion.ini" "$fuentes/config/instalacion.ini" \
  || falla "el archivo de instalación de una versión anterior sin editar no se reemplazó"
[ ! -e "$sitio/etc/arvelo/instalacion.ini.nuevo" ] || falla "el de una versión anterior sin editar se dejó al lado"
# An absolute configuration folder stands as it is, for every prefix.
propia=$temporal/propia
cmake -S "$fuentes" -B "$propia" -DCMAKE_INSTALL_PREFIX=/usr/local -DCMAKE_INSTALL_SYSCONFDIR=/etc/velkor \
  -DCMAKE_INSTALL_BINDIR=/srv/bin >"$temporal/propia.log" 2>&1 \
  || { cat "$temporal/propia.log" >&2; falla "no se configura con /etc/velkor"; }
[ "$(cat "$propia/packaging/control/arvelo/conffiles")" = /etc/velkor/arvelo/instalacion.ini ] \
  || falla "conffile con /etc/velkor: $(cat "$propia/packaging/control/arvelo/conffiles")"
for prefijo in /usr/local /opt/arvelo /usr; do
  instala_en "$propia" "$prefijo" /etc/velkor/arvelo
done
# The links in bin/ reach the program from a bin/ deeper in the prefix, and from one outside it.
for caso in "$opt:../../lib/arvelo" "$propia:/usr/local/lib/arvelo"; do
  for programa in Arvelo ComprobarAlias; do
    [ "$(readlink "${caso%%:*}/packaging/enlace/$programa")" = "${caso#*:}/$programa" ] \
      || falla "el enlace de $programa en bin/: $(readlink "${caso%%:*}/packaging/enlace/$programa")"
  done
done

# `cmake --install` under a umask that lets no one else in: the folders it makes are 0755 all the
# same, for every component or one, whatever the prefix; those that were there keep their mode, as
# Debian's 2775 /usr/local ones.
#   component (todo: every one):prefix:the folders below DESTDIR there beforehand, made 2775
instalada=$temporal/instalada
for caso in "todo:/opt/arvelo:" "arvelo:/usr/local:. usr usr/local usr/local/share" "demo:/usr:"; do
  IFS=: read -r componente prefijo previas <<<"$caso"
  rm -rf "$instalada"
  for carpeta in $previas; do
    mkdir -p "$instalada/$carpeta"
    chmod 2775 "$instalada/$carpeta"
  done
  opciones=(--prefix "$prefijo")
  [ "$componente" = todo ] || opciones+=(--component "$componente")
  (umask 077; DESTDIR=$instalada cmake --install "$construccion" "${opciones[@]}") >"$temporal/instalada.log" 2>&1 \
    || { cat "$temporal/instalada.log" >&2; falla "cmake --install $caso"; }
  while read -r modo carpeta; do
    esperado=755
    [[ " $previas " == *" ${carpeta:-.} "* ]] && esperado=2775
    [ "$modo" = "$esperado" ] || falla "cmake --install $caso: la carpeta ${carpeta:-.} quedó $modo y no $esperado"
  done < <(find "$instalada" -type d -printf '%m %P\n')
done

raiz=$temporal/raiz
for archivo in "${deb[@]}"; do dpkg-deb -x "$archivo" "$raiz"; done
for programa in Arvelo ComprobarAlias; do
  [ "$(readlink "$raiz/usr/bin/$programa")" = "../lib/arvelo/$programa" ] || falla "usr/bin/$programa no enlaza al programa"
  [ -f "$raiz/usr/share/man/man1/$programa.1.gz" ] || falla "falta la página de manual de $programa"
done
for biblioteca in libVlmParams.so libVlmMapRules.so libVlmGnFunci.so; do
  [ -f "$raiz/usr/lib/arvelo/$biblioteca" ] || falla "falta $biblioteca junto al lanzador"
done
for definicion in "$fuentes"/sql/*.sql; do
  [ -e "$definicion" ] || continue
  cmp -s "$definicion" "$raiz/usr/share/arvelo/sql/$(basename "$definicion")" || falla "falta $(basename "$definicion")"
done
desktop-file-validate "$raiz/usr/share/applications/arvelo.desktop" || falla "entrada de escritorio no válida"
zcat "$raiz/usr/share/man/man1/Arvelo.1.gz" | grep -q ARVELO_INSTALACION || falla "la página de manual"

# ---- Example modules against the unpacked SDK --------------------------------------------------
# The guide and the examples come with the SDK: an author builds them from there.
documentos_sdk=$raiz/usr/share/doc/arvelo-sdk
grep -q "velkor_agregar_modulo" "$documentos_sdk/README.md" || falla "el SDK no trae la guía de módulos"
ejemplos=$temporal/ejemplos
cmake -S "$documentos_sdk/examples/modulo" -B "$ejemplos/modulo" -DCMAKE_PREFIX_PATH="$raiz/usr" \
  >"$temporal/ejemplo.log" 2>&1 && cmake --build "$ejemplos/modulo" >>"$temporal/ejemplo.log" 2>&1 \
  || { cat "$temporal/ejemplo.log" >&2; falla "el proyecto de ejemplo no se construye con el SDK desempaquetado"; }
grep -q "VelkorQmod_DIR:PATH=$raiz/" "$ejemplos/modulo/CMakeCache.txt" || falla "el ejemplo no halló el SDK desempaquetado"
export PKG_CONFIG_PATH=$raiz/usr/share/pkgconfig
# shellcheck disable=SC2046 # pkg-config gives several flags
cc -shared -fPIC $(pkg-config --cflags velkor-qmod xcb) -o "$ejemplos/XGNMINIMO.qmod" \
  "$documentos_sdk/examples/modulo_c/XGNMINIMO.c" $(pkg-config --libs velkor-qmod xcb) \
  || falla "el módulo en C no se construye con el SDK desempaquetado"
# A version note that is not four numbers of 16 bits, written without leading zeros, stops the
# configuration.
mkdir -p "$ejemplos/mal"
echo 'unsigned velkorNada;' >"$ejemplos/mal/XGNMAL.c"
for version in 1.2.3 1.2.3.65536 1.2.3.4.5 a.b.c.d 1.08.0.0 1.2.3.010; do
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(XGNMAL LANGUAGES C)\nfind_package(VelkorQmod CONFIG REQUIRED)\nvelkor_agregar_modulo(XGNMAL VERSION %s XGNMAL.c)\n' \
    "$version" >"$ejemplos/mal/CMakeLists.txt"
  if cmake -S "$ejemplos/mal" -B "$ejemplos/mal/build-$version" -DCMAKE_PREFIX_PATH="$raiz/usr" >"$temporal/mal.log" 2>&1; then
    falla "VERSION $version fue aceptada"
  fi
  grep -q "VERSION \"$version\"" "$temporal/mal.log" || { cat "$temporal/mal.log" >&2; falla "VERSION $version: otro error"; }
done

# A C++ module that hides its symbols by default and writes no extern "C" exports the contract
# all the same: the header's declarations give its definitions C linkage and the default visibility.
mkdir -p "$ejemplos/oculto"
cat >"$ejemplos/oculto/XGNOCULTO.cpp" <<'FIN'
#include <velkor/qmod.h>
uint32_t VlmLoadDll(uint32_t, const char16_t *, const char16_t *, const char16_t *, const char16_t *,
                    const char16_t *, const char16_t *, const char16_t *, const char16_t *) { return 0; }
void CambiarTamano(int32_t, int32_t) {}
void VlmUnLoadDll() {}
FIN
printf 'cmake_minimum_required(VERSION 3.25)\nproject(XGNOCULTO LANGUAGES CXX)\nset(CMAKE_CXX_VISIBILITY_PRESET hidden)\nfind_package(VelkorQmod CONFIG REQUIRED)\nvelkor_agregar_modulo(XGNOCULTO VERSION 1.0.0.0 XGNOCULTO.cpp)\n' \
  >"$ejemplos/oculto/CMakeLists.txt"
{ cmake -S "$ejemplos/oculto" -B "$ejemplos/oculto/build" -DCMAKE_PREFIX_PATH="$raiz/usr" \
  && cmake --build "$ejemplos/oculto/build"; } >"$temporal/oculto.log" 2>&1 \
  || { cat "$temporal/oculto.log" >&2; falla "un módulo de símbolos ocultos no se construye con el SDK"; }

# One whose exports are noexcept leaves the header's declarations out.
cat >"$ejemplos/XGNNOEXCEPT.cpp" <<'FIN'
#define VLM_SIN_DECLARACIONES
#include <velkor/qmod.h>
extern "C" VLM_EXPORTA uint32_t VlmLoadDll(uint32_t, const char16_t *, const char16_t *, const char16_t *,
                                           const char16_t *, const char16_t *, const char16_t *, const char16_t *,
                                           const char16_t *) noexcept { return 0; }
FIN
# shellcheck disable=SC2046 # pkg-config gives several flags
c++ -std=c++17 -Wall -Werror -shared -fPIC $(pkg-config --cflags velkor-qmod) -o "$ejemplos/XGNNOEXCEPT.qmod" \
  "$ejemplos/XGNNOEXCEPT.cpp" || falla "un módulo de exportaciones noexcept no se construye con el SDK"

# The pkg-config file finds the headers from its own place also when the include folder is given
# whole, not below the prefix.
absoluta=$temporal/absoluta
cmake -S "$fuentes" -B "$absoluta/build" -DCMAKE_INSTALL_PREFIX="$absoluta/pre" \
  -DCMAKE_INSTALL_INCLUDEDIR="$absoluta/cabeceras" -DARVELO_PRUEBAS=OFF -DARVELO_BENCH=OFF >"$temporal/absoluta.log" 2>&1 \
  || { cat "$temporal/absoluta.log" >&2; falla "configurar con la carpeta de cabeceras entera"; }
mkdir -p "$absoluta/pre/share/pkgconfig"
cp "$absoluta/build/sdk/velkor-qmod.pc" "$absoluta/pre/share/pkgconfig/"
read -r cabeceras <<<"$(PKG_CONFIG_PATH=$absoluta/pre/share/pkgconfig pkg-config --cflags velkor-qmod)"
[ "$(realpath -m "${cabeceras#-I}")" = "$absoluta/cabeceras" ] || falla "velkor-qmod.pc apunta a $cabeceras"

# The README's shortest module exports VlmLoadDll alone, and links as well with a linker that
# holds every name of the version script to a symbol (lld 17 and later; GNU ld when asked).
mkdir -p "$ejemplos/hola"
cat >"$ejemplos/hola/XGNSALUDO.c" <<'FIN'
#include <velkor/qmod.h>
uint32_t VlmLoadDll(uint32_t ventanaAplicacion, const char16_t *protocolo, const char16_t *alias,
                    const char16_t *servidor, const char16_t *usuario, const char16_t *password,
                    const char16_t *empresaPermisos, const char16_t *parametros, const char16_t *versionFecha)
{
    return 0;
}
FIN
printf 'cmake_minimum_required(VERSION 3.25)\nproject(XGNSALUDO LANGUAGES C)\nfind_package(VelkorQmod CONFIG REQUIRED)\nvelkor_agregar_modulo(XGNSALUDO VERSION 1.0.0.0 XGNSALUDO.c)\n' \
  >"$ejemplos/hola/CMakeLists.txt"
{ cmake -S "$ejemplos/hola" -B "$ejemplos/hola/build" -DCMAKE_PREFIX_PATH="$raiz/usr" \
    -DCMAKE_MODULE_LINKER_FLAGS=-Wl,--no-undefined-version && cmake --build "$ejemplos/hola/build"; } \
  >"$temporal/hola.log" 2>&1 || { cat "$temporal/hola.log" >&2; falla "el módulo más corto no se construye con el SDK"; }
# shellcheck disable=SC2046 # pkg-config gives several flags
cc -shared -fPIC $(pkg-config --cflags velkor-qmod) -o "$ejemplos/XGNSALUDO.qmod" "$ejemplos/hola/XGNSALUDO.c" \
  $(pkg-config --libs velkor-qmod) -Wl,--no-undefined-version || falla "el módulo más corto no se construye con pkg-config"
for modulo in "$ejemplos/hola/build/XGNSALUDO.qmod" "$ejemplos/XGNSALUDO.qmod"; do
  [ "$(nm -D --defined-only "$modulo" | awk '{print $3}')" = VlmLoadDll ] || falla "$(basename "$modulo") no exporta VlmLoadDll solo"
done

# A C++ VlmLoadDll of another type (wide texts, as in a port) is another function, of C++ linkage:
# the module must not build rather than load without its entry point.
mkdir -p "$ejemplos/maltipo"
cat >"$ejemplos/maltipo/XGNMALTIPO.cpp" <<'FIN'
#include <velkor/qmod.h>
uint32_t VlmLoadDll(uint32_t, const wchar_t *, const wchar_t *, const wchar_t *, const wchar_t *,
                    const wchar_t *, const wchar_t *, const wchar_t *, const wchar_t *) { return 0; }
FIN
printf 'cmake_minimum_required(VERSION 3.25)\nproject(XGNMALTIPO LANGUAGES CXX)\nfind_package(VelkorQmod CONFIG REQUIRED)\nvelkor_agregar_modulo(XGNMALTIPO XGNMALTIPO.cpp)\n' \
  >"$ejemplos/maltipo/CMakeLists.txt"
if cmake -S "$ejemplos/maltipo" -B "$ejemplos/maltipo/build" -DCMAKE_PREFIX_PATH="$raiz/usr" >"$temporal/maltipo.log" 2>&1 \
  && cmake --build "$ejemplos/maltipo/build" >>"$temporal/maltipo.log" 2>&1; then
  falla "un módulo cuyo VlmLoadDll es de otro tipo se construyó sin exportarlo"
fi

for modulo in "$ejemplos/modulo/XGNEJEMPLO.qmod" "$ejemplos/XGNMINIMO.qmod" "$ejemplos/oculto/build/XGNOCULTO.qmod"; do
  [ "$(nm -D --defined-only "$modulo" | awk '{print $3}' | sort | tr '\n' ' ')" = "CambiarTamano VlmLoadDll VlmUnLoadDll " ] \
    || falla "$(basename "$modulo") no exporta justo el contrato"
done

# ---- A suite folder, an installation file and a display ----------------------------------------
velkor=$temporal/velkor
mkdir -p "$velkor/Version" "$velkor/GGen/bin1" "$velkor/datos" "$temporal/usuario" "$temporal/otra"
definicion_sqlite=$raiz/usr/share/arvelo/sql/op_sesio_sqlite.sql
[ -f "$definicion_sqlite" ] || falla "el paquete no trae la definición de OP_SESIO para SQLite"
sqlite3 "$velkor/datos/velkor.db" <"$definicion_sqlite"
printf '[Velkor7]\nDriverID=SQLITE\nDataBase=%s\n' "$velkor/datos/velkor.db" >"$velkor/Version/Conexiones.ini"
cp "$ejemplos/modulo/XGNEJEMPLO.qmod" "$ejemplos/XGNMINIMO.qmod" "$velkor/GGen/bin1/"
sed -e "s|^RaizVelkor=.*|RaizVelkor=$velkor|" "$raiz/etc/arvelo/instalacion.ini" >"$temporal/instalacion.ini"
export ARVELO_INSTALACION=$temporal/instalacion.ini LOCALAPPDATA=$temporal/usuario
# The alias checker, from the same root and the same installation file, finds the alias good.
"$raiz/usr/bin/ComprobarAlias" --json >"$temporal/comprobar.json" \
  || falla "ComprobarAlias no da por bueno el alias de la suite: $(cat "$temporal/comprobar.json")"
iniciar_xvfb "$temporal"

ventana_titulada() { xdotool search --name "^$1\$" 2>/dev/null | head -n 1; }
hay_ventana() { [ -n "$(ventana_titulada "$1")" ]; }
tiene_icono() { xprop -id "$1" _NET_WM_ICON | grep -q '='; }
# The colour of the screen's pixel at x, y, as "#RRGGBB".
color_en() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n 1; }
color_es() { [ "$(color_en "$1" "$2")" = "$3" ]; }
origen_ventana() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}

# Starts the unpacked launcher through its bin/ link with the eight launch parameters, presses
# Enter and checks the module: hosted (its colour inside the hosting area), its nine arguments,
# and the version note in the ninth.
ejecutar_modulo() {
  local modulo=$1 version=$2 color=$3 salida=$temporal/$1.salida ventana x y
  (cd "$temporal" && exec "$raiz/usr/bin/Arvelo" "$modulo" DCOM Velkor7 localhost DEMO " " 9DSSSSSSSSS "modo=prueba" \
    >"$salida" 2>&1) &
  pids_lanzadores+=($!)
  esperar hay_ventana "Ejecutar QMOD - \\[$modulo\\]" \
    || { cat "$salida" >&2; falla "$modulo: la ventana no apareció"; }
  ventana=$(ventana_titulada "Ejecutar QMOD - \\[$modulo\\]")
  esperar tiene_icono "$ventana" || falla "la ventana no lleva icono"
  xdotool windowfocus --sync "$ventana" key Return
  esperar grep -q "^$modulo 9: " "$salida" || { cat "$salida" >&2; falla "$modulo no arrancó"; }
  # The examples show the password (mirtolanze) as one "*" a character.
  local -a esperados=("[1-9][0-9]*" DCOM Velkor7 localhost DEMO "\*\{10\}" 9DSSSSSSSSS "modo=prueba"
    "${version//./\\.};[0-9]\{2\}/[0-9]\{2\}/[0-9]\{4\} [0-9]\{2\}:[0-9]\{2\}:[0-9]\{2\}")
  for i in $(seq 9); do
    grep -q "^$modulo $i: ${esperados[$((i - 1))]}\$" "$salida" \
      || { cat "$salida" >&2; falla "$modulo: argumento $i"; }
  done
  read -r x y < <(origen_ventana "$ventana")
  # Deep in the hosting area, below the 32-pixel information strip, away from the module's text
  # and beyond the 400 x 240 the module's window has before it is taken in.
  esperar color_es $((x + 600)) $((y + 32 + 400)) "$color" \
    || falla "$modulo no se ve en la zona de la ventana: $(color_en $((x + 600)) $((y + 32 + 400)))"
  xwininfo -root -children | grep -q "\"$modulo\"" && falla "$modulo quedó como ventana de primer nivel"
  kill "${pids_lanzadores[-1]}"
  wait "${pids_lanzadores[-1]}" 2>/dev/null || true
}

ejecutar_modulo XGNEJEMPLO 2.1.0.7 "#3A7D44"
ejecutar_modulo XGNMINIMO 1.0.0.3 "#B03A2E"
# Started through the link, the launcher keeps its own name for its settings file.
[ -f "$temporal/usuario/Sartaven/Arvelo/Arvelo.xml" ] || falla "el archivo de opciones no se llama Arvelo.xml"

# ---- The desktop: MIME type, default application, opening a module file -------------------------
export XDG_DATA_HOME=$temporal/xdg/datos XDG_CONFIG_HOME=$temporal/xdg/config XDG_CONFIG_DIRS=$temporal/xdg/config
export XDG_DATA_DIRS=$raiz/usr/share:/usr/share
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
update-mime-database "$raiz/usr/share/mime"
update-desktop-database "$raiz/usr/share/applications"
archivo=$temporal/otra/XGNEJEMPLO.qmod
cp "$ejemplos/modulo/XGNEJEMPLO.qmod" "$archivo"
[ "$(xdg-mime query filetype "$archivo")" = application/x-velkor-qmod ] \
  || falla "tipo de $archivo: $(xdg-mime query filetype "$archivo")"
[ "$(xdg-mime query filetype "$raiz/usr/lib/arvelo/libVlmParams.so")" != application/x-velkor-qmod ] \
  || falla "cualquier biblioteca ELF pasa por módulo"
[ "$(xdg-mime query default application/x-velkor-qmod)" = arvelo.desktop ] \
  || falla "aplicación por omisión: $(xdg-mime query default application/x-velkor-qmod)"

# Opened as a file manager opens it: the entry's Exec line with the file as launch parameter 1.
# The file lies outside the working folder and the suite's folders, so the run below finds it
# only by the path in the program box.
salida=$temporal/abierto.salida
(cd "$temporal" && PATH="$raiz/usr/bin:$PATH" exec xdg-open "$archivo" >"$salida" 2>&1) &
pids_lanzadores+=($!)
esperar hay_ventana 'Ejecutar QMOD - \[XGNEJEMPLO\]' || { cat "$salida" >&2; falla "abrir el archivo no arrancó el lanzador"; }
ventana=$(ventana_titulada 'Ejecutar QMOD - \[XGNEJEMPLO\]')
pids_lanzadores+=("$(xdotool getwindowpid "$ventana")")
rm "$velkor/GGen/bin1/XGNEJEMPLO.qmod"
xdotool windowfocus --sync "$ventana" key Return
esperar grep -q "^XGNEJEMPLO 9: 2\.1\.0\.7;" "$salida" || { cat "$salida" >&2; falla "el módulo abierto no arrancó"; }
echo "Paquetes comprobados: ${deb[*]##*/}"
