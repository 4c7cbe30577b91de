#!/usr/bin/env bash
# A throwaway PostgreSQL cluster on 127.0.0.1 for tests and benchmarks.
#   pg-cluster.sh start <folder>   creates the cluster in <folder>, starts it on a free port and
#                                  prints "port=<n> user=<role>" (the role may log in without password
#                                  from 127.0.0.1 only)
#   pg-cluster.sh restart <folder> stops and removes a cluster left in <folder>, then starts a new one
#   pg-cluster.sh stop <folder>    stops it and removes <folder>
# The server refuses to run as root: as root it runs as the unprivileged "postgres" account.
set -euo pipefail
cmd="${1:-}"; dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "uso: $0 start|restart|stop <pasta>" >&2; exit 2; }
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$bin/initdb" ] || { echo "PostgreSQL não está instalado (pacote postgresql)." >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
restart)
  # a cluster left behind by an interrupted run is replaced
  "$0" stop "$dir"
  exec "$0" start "$dir"
  ;;
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  role="$(id -un)"; [ "$(id -u)" -eq 0 ] && role=postgres
  as_owner "$bin/initdb" -D "$dir/data" -U "$role" -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  # a free port: ask the kernel for one, then hand it to the server
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-h 127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=60" start >/dev/null \
    || { cat "$dir/server.log" >&2; exit 1; }
  echo "$port" >"$dir/port"
  echo "port=$port user=$role"
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*) echo "uso: $0 start|restart|stop <pasta>" >&2; exit 2 ;;
esac
