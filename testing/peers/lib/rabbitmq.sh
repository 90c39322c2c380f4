# shellcheck shell=bash
# The RabbitMQ server of the tests: a node of its own in DIR/rabbitmq with its own name, Erlang cookie and
# port mapper (epmd), served on 127.0.0.1.

# The broker's user; the stand-in cluster names it after the system's own (PEERS_AMQP_USER=quarn).
PEERS_AMQP_USER=${PEERS_AMQP_USER:-rizive}

# The server's start script in the Debian package; /usr/sbin/rabbitmq-server would switch to the system
# node's folders and logs.
PEERS_RABBITMQ_HOME=/usr/lib/rabbitmq

# rabbitmq_plugins_closure PLUGINS TARGET: links into TARGET the applications of PLUGINS that the broker
# itself needs (rabbit and what its .app files require). With the optional plugins (management, MQTT, ...)
# off its code path and out of its configuration schemas, the broker boots about a second sooner.
rabbitmq_plugins_closure() {
  local plugins=$1 target=$2
  local queue=(rabbit) seen=" " app folder deps
  mkdir -p "$target"
  while ((${#queue[@]})); do
    app=${queue[0]}
    queue=("${queue[@]:1}")
    [[ $seen == *" $app "* ]] && continue
    seen+="$app "
    # Applications of Erlang/OTP itself (kernel, ssl, ...) live elsewhere.
    folder=$(compgen -G "$plugins/$app-[0-9]*" | head -n 1) || continue
    [ -f "$folder/ebin/$app.app" ] || continue
    ln -s "$folder" "$target/"
    deps=$(tr -d ' \t\n' <"$folder/ebin/$app.app" | grep -o '{applications,\[[^]]*\]' | sed 's/.*\[//; s/\]//; s/,/ /g') || true
    # shellcheck disable=SC2206
    queue+=($deps)
  done
  compgen -G "$target/rabbit-[0-9]*" >/dev/null
}

# rabbitmq_prepare FOLDER PASSWORD: a fresh node folder: cookie, configuration and plugins.
rabbitmq_prepare() {
  local r=$1 password=$2
  rm -rf "$r"
  mkdir -p "$r/home" "$r/mnesia" "$r/log" "$r/conf.d"
  od -An -N20 -tx1 /dev/urandom | tr -d ' \n' | tr a-f A-F >"$r/home/.erlang.cookie"
  chmod 400 "$r/home/.erlang.cookie"
  echo '[].' >"$r/enabled_plugins"
  cat >"$r/rabbitmq.conf" <<EOF
default_user = $PEERS_AMQP_USER
default_pass = $password
# A nearly full disk must not block the publishers of a test.
disk_free_limit.absolute = 1MB
log.console = false
log.file.level = info
EOF
  # Sourced by the start script: points the broker at a plugins folder with only what it needs.
  : >"$r/rabbitmq-env.conf"
  local plugins_dir
  plugins_dir=$(compgen -G "$PEERS_RABBITMQ_HOME/lib/rabbitmq_server-*/plugins" | sort -V | tail -n 1) || true
  if [ -n "$plugins_dir" ] && rabbitmq_plugins_closure "$plugins_dir" "$r/lib/plugins"; then
    printf 'RABBITMQ_HOME=%q\n' "$r/lib" >"$r/rabbitmq-env.conf"
  fi
}

# rabbitmq_plugins_dir FOLDER: the plugins folder of the node in FOLDER.
rabbitmq_plugins_dir() {
  if grep -qs RABBITMQ_HOME "$1/rabbitmq-env.conf"; then
    echo "$1/lib/plugins"
  else
    compgen -G "$PEERS_RABBITMQ_HOME/lib/rabbitmq_server-*/plugins" | sort -V | tail -n 1 || true
  fi
}

# rabbitmq_start DIR AMQP_PORT DIST_PORT EPMD_PORT PASSWORD: starts the port mapper and the node and waits
# until the node answers the AMQP protocol header. Writes the address to DIR/rabbitmq/env. Returns 2 when a
# port was taken meanwhile (the caller picks others), 1 on any other failure. With PEERS_RABBITMQ_RESUME=1
# it starts a node stopped before in DIR again, with its data (durable exchanges and queues) kept.
rabbitmq_start() {
  local dir=$1 amqp_port=$2 dist_port=$3 epmd_port=$4 password=$5
  local r=$dir/rabbitmq
  local started=$EPOCHREALTIME

  local script=$PEERS_RABBITMQ_HOME/bin/rabbitmq-server epmd
  epmd=$(command -v epmd || true)
  if [ ! -x "$script" ] || [ -z "$epmd" ]; then
    peers_say "RabbitMQ is not installed (run scripts/setup)"
    return 1
  fi

  local plugins_dir
  if [ "${PEERS_RABBITMQ_RESUME:-0}" = 1 ]; then
    # The old log names the listener already.
    local log
    for log in "$r"/log/*.log; do
      if [ -e "$log" ]; then mv "$log" "$log.before-resume"; fi
    done
    plugins_dir=$(rabbitmq_plugins_dir "$r")
  else
    rabbitmq_prepare "$r" "$password"
    plugins_dir=$(rabbitmq_plugins_dir "$r")
  fi

  local user run_as=()
  user=$(peers_service_user rabbitmq "$dir")
  if [ -n "$user" ]; then
    chown -R "$user:" "$r"
    run_as=(setpriv --reuid="$user" --regid="$user" --init-groups)
  fi

  # With -d epmd says why it quits; it quits at once only when its port is taken.
  peers_spawn "$r/epmd.pid" "$r/epmd.log" "${run_as[@]}" "$epmd" -d -address 127.0.0.1 -port "$epmd_port"
  local deadline=$((SECONDS + PEERS_START_TIMEOUT))
  until timeout 2 "$epmd" -port "$epmd_port" -names >/dev/null 2>&1; do
    if ! peers_running "$r/epmd.pid"; then
      return 2
    fi
    if ((SECONDS >= deadline)); then
      peers_say "epmd did not listen on 127.0.0.1:$epmd_port within $PEERS_START_TIMEOUT s"
      peers_log_tail "$r/epmd.log"
      return 1
    fi
    sleep 0.02
  done

  local environment=(
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin
    HOME="$r/home"
    LANG=C.UTF-8
    # Schedulers bound to cores wait for those cores when other jobs of a busy test machine hold them.
    RABBITMQ_SCHEDULER_BIND_TYPE=u
    ERL_EPMD_PORT="$epmd_port"
    RABBITMQ_NODENAME=rizive@localhost
    RABBITMQ_NODE_IP_ADDRESS=127.0.0.1
    RABBITMQ_NODE_PORT="$amqp_port"
    RABBITMQ_DIST_PORT="$dist_port"
    RABBITMQ_MNESIA_BASE="$r/mnesia"
    RABBITMQ_LOG_BASE="$r/log"
    RABBITMQ_PID_FILE="$r/rabbitmq.pid"
    ERL_CRASH_DUMP="$r/log/erl_crash.dump"
    RABBITMQ_CONFIG_FILE="$r/rabbitmq.conf"
    RABBITMQ_CONFIG_FILES="$r/conf.d/*.conf"
    RABBITMQ_ADVANCED_CONFIG_FILE="$r/advanced.config"
    RABBITMQ_CONF_ENV_FILE="$r/rabbitmq-env.conf"
    RABBITMQ_ENABLED_PLUGINS_FILE="$r/enabled_plugins"
    RABBITMQ_PLUGINS_DIR="$plugins_dir"
    # The distribution port listens on loopback only, like everything else.
    RABBITMQ_SERVER_ADDITIONAL_ERL_ARGS="-kernel inet_dist_use_interface {127,0,0,1}"
  )
  peers_spawn "$r/server.pid" "$r/stdout.log" env -i "${environment[@]}" "${run_as[@]}" "$script"

  # Our node's log names the listener, so a broker of someone else on the port does not count.
  until grep -qs "started TCP listener on 127.0.0.1:$amqp_port" "$r"/log/*.log && rabbitmq_answers "$amqp_port"; do
    if ! peers_running "$r/server.pid"; then
      grep -qsiE "eaddrinuse|already in use|already_used" "$r/stdout.log" "$r"/log/*.log && return 2
      peers_say "RabbitMQ exited while starting"
      peers_log_tail "$r"/log/*.log "$r/stdout.log"
      return 1
    fi
    if ((SECONDS >= deadline)); then
      peers_say "RabbitMQ did not accept connections on 127.0.0.1:$amqp_port within $PEERS_START_TIMEOUT s"
      peers_log_tail "$r"/log/*.log "$r/stdout.log"
      return 1
    fi
    sleep 0.05
  done

  # What "rabbitmq-node resume" starts it again with, on the same ports.
  echo "$amqp_port $dist_port $epmd_port $password" >"$r/node"
  cat >"$r/env" <<EOF
export RIZIVE_TEST_AMQP_HOST=127.0.0.1
export RIZIVE_TEST_AMQP_PORT=$amqp_port
export RIZIVE_TEST_AMQP_USER=$PEERS_AMQP_USER
export RIZIVE_TEST_AMQP_PASSWORD=$password
EOF
  peers_say "RabbitMQ ready on 127.0.0.1:$amqp_port after $(peers_elapsed "$started") s"
}

# True when 127.0.0.1:PORT answers the AMQP 0-9-1 protocol header with a method frame (connection.start):
# the broker has booted and its listener is up.
rabbitmq_answers() {
  local reply
  # shellcheck disable=SC2016 # expanded by the inner shell
  reply=$(timeout 2 bash -c '
    exec 3<>"/dev/tcp/127.0.0.1/$1" || exit 1
    printf "AMQP\x00\x00\x09\x01" >&3
    head -c 1 <&3 | od -An -tx1' _ "$1" 2>/dev/null) || return 1
  [ "${reply// /}" = 01 ]
}

rabbitmq_stop() {
  local status=0
  peers_stop "$1/rabbitmq/server.pid" RabbitMQ || status=1
  peers_stop "$1/rabbitmq/epmd.pid" epmd || status=1
  return $status
}
