# shellcheck shell=bash
# The MariaDB server of the tests: a data folder of its own in DIR/mariadb, served on 127.0.0.1.

PEERS_MYSQL_USER=rizive

# mariadb_start DIR PORT PASSWORD SQLDIR: creates the data folder, starts the server, waits until the test
# account can log in over TCP and loads the *.sql files of SQLDIR in name order. Writes the address to
# DIR/mariadb/env. Returns 2 when the port was taken meanwhile (the caller picks another), 1 on any other
# failure.
mariadb_start() {
  local dir=$1 port=$2 password=$3 sqldir=$4
  local m=$dir/mariadb
  local started=$EPOCHREALTIME

  local server install client
  server=$(PATH=$PATH:/usr/sbin command -v mariadbd || true)
  install=$(command -v mariadb-install-db || true)
  client=$(command -v mariadb || true)
  if [ -z "$server" ] || [ -z "$install" ] || [ -z "$client" ]; then
    peers_say "MariaDB is not installed (run scripts/setup)"
    return 1
  fi

  rm -rf "$m"
  mkdir -p "$m/data" "$m/tmp"
  cat >"$m/my.cnf" <<EOF
[mysqld]
datadir=$m/data
tmpdir=$m/tmp
socket=$m/mariadbd.sock
pid-file=$m/mariadbd.pid
log-error=$m/error.log
port=$port
bind-address=127.0.0.1
skip-name-resolve
character-set-server=utf8mb4
collation-server=utf8mb4_unicode_ci
default-storage-engine=InnoDB
default-time-zone=+00:00
max-connections=500
# Test data need not survive a crash: no flushing on commit, no doublewrite, small buffers.
innodb-buffer-pool-size=64M
innodb-log-file-size=32M
innodb-flush-log-at-trx-commit=0
innodb-doublewrite=0
innodb-buffer-pool-dump-at-shutdown=0
innodb-buffer-pool-load-at-startup=0
EOF
  # Run by mariadb-install-db after it made the system tables; the privilege tables are loaded first.
  cat >"$m/accounts.sql" <<EOF
FLUSH PRIVILEGES;
CREATE USER '$PEERS_MYSQL_USER'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER '$PEERS_MYSQL_USER'@'localhost' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO '$PEERS_MYSQL_USER'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO '$PEERS_MYSQL_USER'@'localhost' WITH GRANT OPTION;
EOF
  cat >"$m/client.cnf" <<EOF
[client]
host=127.0.0.1
port=$port
protocol=TCP
user=$PEERS_MYSQL_USER
password=$password
default-character-set=utf8mb4
EOF

  local user user_option=()
  user=$(peers_service_user mysql "$dir")
  if [ -n "$user" ]; then
    chown -R "$user:" "$m/data" "$m/tmp"
    chown "$user:" "$m"
    user_option=(--user="$user")
  elif [ "$(id -u)" -eq 0 ]; then
    user_option=(--user=root)
  fi

  if ! timeout "$PEERS_START_TIMEOUT" "$install" --defaults-file="$m/my.cnf" "${user_option[@]}" --skip-test-db \
    --auth-root-authentication-method=socket --extra-file="$m/accounts.sql" >"$m/install.log" 2>&1; then
    peers_say "mariadb-install-db failed"
    peers_log_tail "$m/install.log" "$m/error.log"
    # InnoDB can say no more than "Generic error" when the disk is full: show the room left.
    df -h "$m" >&2
    return 1
  fi

  peers_spawn "$m/server.pid" "$m/stdout.log" "$server" --defaults-file="$m/my.cnf" "${user_option[@]}"

  local deadline=$((SECONDS + PEERS_START_TIMEOUT))
  # A socket that accepts but never greets (someone else's) must not stall the wait.
  until timeout 5 "$client" --defaults-file="$m/client.cnf" --connect-timeout=2 --batch -e 'SELECT 1' \
    >/dev/null 2>"$m/connect.log"; do
    if ! peers_running "$m/server.pid"; then
      if grep -qs "Address already in use" "$m/error.log"; then
        return 2
      fi
      peers_say "MariaDB exited while starting"
      peers_log_tail "$m/error.log" "$m/stdout.log"
      return 1
    fi
    if ((SECONDS >= deadline)); then
      peers_say "MariaDB did not accept connections on 127.0.0.1:$port within $PEERS_START_TIMEOUT s"
      peers_log_tail "$m/connect.log" "$m/error.log" "$m/stdout.log"
      return 1
    fi
    sleep 0.05
  done

  local file
  for file in "$sqldir"/*.sql; do
    [ -e "$file" ] || continue
    if ! timeout "$PEERS_START_TIMEOUT" "$client" --defaults-file="$m/client.cnf" --batch <"$file" \
      >"$m/load.log" 2>&1; then
      peers_say "loading $file into MariaDB failed"
      peers_log_tail "$m/load.log"
      return 1
    fi
  done

  cat >"$m/env" <<EOF
export RIZIVE_TEST_MYSQL_HOST=127.0.0.1
export RIZIVE_TEST_MYSQL_PORT=$port
export RIZIVE_TEST_MYSQL_USER=$PEERS_MYSQL_USER
export RIZIVE_TEST_MYSQL_PASSWORD=$password
EOF
  peers_say "MariaDB ready on 127.0.0.1:$port after $(peers_elapsed "$started") s"
}

mariadb_stop() {
  peers_stop "$1/mariadb/server.pid" MariaDB
}
