#!/usr/bin/env bash
# A PostgreSQL cluster that belongs to one test, so the test may stop it and start it again:
#   iniciar <carpeta>   makes and starts it, prints its port and its superuser's password
#   detener <carpeta>   stops it and returns once it is down
#   reanudar <carpeta>  starts it again with the options it had
set -euo pipefail
source "$(dirname "$0")/../../../scripts/lib/servicios.sh"
orden=$1
carpeta=$2
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
como=()
[ "$(id -u)" -eq 0 ] && como=(runuser -u postgres --)
case $orden in
  iniciar) iniciar_postgres "$carpeta" && echo "$ARVELO_PG_PORT $ARVELO_PG_PASSWORD" ;;
  detener) "${como[@]}" "$bin/pg_ctl" -D "$carpeta/pg/datos" -m fast -w stop >/dev/null ;;
  reanudar) "${como[@]}" "$bin/pg_ctl" -D "$carpeta/pg/datos" -l "$carpeta/pg/servidor.log" -w restart >/dev/null 2>&1 ;;
  *) echo "orden desconocida: $orden" >&2; exit 2 ;;
esac
