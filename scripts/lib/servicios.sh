# Services the tests and the demo start for themselves: an X display and a PostgreSQL cluster.
# Each is stopped by its process id. Sourced by scripts/test, scripts/demo and the benchmarks.

pids_servicios=()

# A port nothing listens on, from a random place in a range below the one the system hands out
# to outgoing connections: a client's local end on the port would keep a server from binding it
# on 127.0.0.1, and the server would then start on ::1 alone. Servers that several runs start at
# the same time rarely reach for the same port between this check and their start.
puerto_libre() {
  local bajo=32768 cuantos=4000 base inicio i p
  read -r bajo _ </proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
  base=$((bajo - cuantos > 1024 ? bajo - cuantos : 1024))
  inicio=$((RANDOM % cuantos))
  for ((i = 0; i < cuantos; i++)); do
    p=$((base + (inicio + i) % cuantos))
    if ! acepta_conexiones "$p"; then
      echo "$p"; return 0
    fi
  done
  return 1
}

acepta_conexiones() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Gives the programs a runtime folder of their own, as a desktop session would (Qt warns without one).
preparar_carpeta_runtime() {
  local temporal=$1
  mkdir -p -m 700 "$temporal/runtime"
  export XDG_RUNTIME_DIR="$temporal/runtime"
}

# Starts Xvfb on a free display and exports DISPLAY. Xvfb picks the number itself (-displayfd):
# a display of another server that this shell cannot see in /tmp (another mount namespace, a
# chroot) is still taken, and a check by lock files would pick it and then talk to that server.
# Further arguments go to Xvfb after its first screen (more screens: -screen 1 1024x768x24).
iniciar_xvfb() {
  local temporal=$1 pid n=
  shift
  Xvfb -displayfd 3 -screen 0 1280x1024x24 "$@" -nolisten tcp 3>"$temporal/pantalla" >"$temporal/xvfb.log" 2>&1 &
  pid=$!
  pids_servicios+=("$pid")
  for _ in $(seq 100); do
    n=$(head -n 1 "$temporal/pantalla" 2>/dev/null || true)
    [ -n "$n" ] || ! kill -0 "$pid" 2>/dev/null && break
    sleep 0.1
  done
  if [ -z "$n" ] || ! xdpyinfo -display ":$n" >/dev/null 2>&1; then
    echo "Xvfb no arrancó" >&2; cat "$temporal/xvfb.log" >&2; return 1
  fi
  export DISPLAY=":$n"
}

# Starts a throwaway cluster with password authentication and exports ARVELO_PG_*. It listens on
# 127.0.0.1, and on ::1 where the machine has it.
iniciar_postgres() {
  local temporal=$1 bin puerto clave
  bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  puerto=$(puerto_libre)
  clave=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  # The superuser's password file is the server user's alone, and goes once the cluster exists.
  mkdir -p -m 700 "$temporal/pg"
  (umask 077; printf '%s\n' "$clave" >"$temporal/pg/clave")
  chmod 755 "$temporal"
  chown -R postgres "$temporal/pg" 2>/dev/null || true
  local como=()
  [ "$(id -u)" -eq 0 ] && como=(runuser -u postgres --)
  "${como[@]}" "$bin/initdb" -D "$temporal/pg/datos" -U postgres --auth=scram-sha-256 \
    --pwfile="$temporal/pg/clave" -E UTF8 --locale=C.UTF-8 >"$temporal/pg/initdb.log" 2>&1 \
    || { cat "$temporal/pg/initdb.log" >&2; return 1; }
  rm -f "$temporal/pg/clave"
  mkdir -p "$temporal/pg/socket"
  [ "$(id -u)" -eq 0 ] && chown postgres "$temporal/pg/socket"
  # A port taken meanwhile on 127.0.0.1 leaves the server there unreachable: another port then.
  local intento
  for intento in 1 2 3 4 5; do
    "${como[@]}" "$bin/pg_ctl" -D "$temporal/pg/datos" -l "$temporal/pg/servidor.log" -w -t 60 \
      -o "-h 127.0.0.1,::1 -p $puerto -k '$temporal/pg/socket' -c fsync=off -c max_connections=300" start >/dev/null \
      || { cat "$temporal/pg/servidor.log" >&2; return 1; }
    acepta_conexiones "$puerto" && break
    "${como[@]}" "$bin/pg_ctl" -D "$temporal/pg/datos" -m fast -w stop >/dev/null
    [ "$intento" -lt 5 ] || { echo "PostgreSQL no obtuvo un puerto en 127.0.0.1" >&2; return 1; }
    puerto=$(puerto_libre)
  done
  pids_servicios+=("$(head -n 1 "$temporal/pg/datos/postmaster.pid")")
  export ARVELO_PG_HOST=127.0.0.1 ARVELO_PG_PORT=$puerto ARVELO_PG_USER=postgres ARVELO_PG_PASSWORD=$clave
}

# Stops every service this shell started, newest first, and waits for it to end.
detener_servicios() {
  local i pid
  for ((i = ${#pids_servicios[@]} - 1; i >= 0; i--)); do
    pid=${pids_servicios[$i]}
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  pids_servicios=()
}
