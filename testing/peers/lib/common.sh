# shellcheck shell=bash
# Shared by start-all and stop-all: free ports, the accounts the servers run as, and the process groups
# that hold each server with everything it starts.

# Seconds a server gets to accept connections, and to stop before it is killed.
# shellcheck disable=SC2034 # read by the server scripts
PEERS_START_TIMEOUT=60
PEERS_STOP_TIMEOUT=30

peers_say() { echo "${PEERS_SCRIPT:-peers}: $*" >&2; }

# Prints the last lines of each readable log file given, under a header naming the file.
peers_log_tail() {
  local file
  for file in "$@"; do
    [ -s "$file" ] || continue
    echo "---- last lines of $file" >&2
    tail -n 40 "$file" >&2
  done
}

# peers_elapsed START: wall-clock seconds since START (an earlier $EPOCHREALTIME), with one decimal.
peers_elapsed() {
  local start=$1 now=$EPOCHREALTIME
  local ms=$(( (${now/./} - ${start/./}) / 1000 ))
  printf '%d.%d' $((ms / 1000)) $((ms % 1000 / 100))
}

# Prints the local TCP ports in use in any state (listening, connected, waiting), one a line. A busy
# machine lists thousands of sockets: awk reads them far faster than a shell loop.
peers_used_ports() {
  local hex
  # shellcheck disable=SC2013 # one word a line
  for hex in $(awk 'FNR > 1 { sub(/.*:/, "", $2); print $2 }' /proc/net/tcp /proc/net/tcp6 2>/dev/null); do
    echo $((16#$hex))
  done
}

# peers_pick_ports COUNT [TAKEN...]: prints COUNT distinct ports that no socket of this machine uses and
# that are not among TAKEN. They are chosen at random below the kernel's range for outgoing connections,
# so that several runs side by side rarely meet; a server that still finds its port taken is started again
# on new ports.
peers_pick_ports() {
  local count=$1
  shift
  local -A taken=()
  local port low high first last
  for port in "$@" $(peers_used_ports); do taken[$port]=1; done
  read -r low high </proc/sys/net/ipv4/ip_local_port_range
  first=10000
  last=$((low - 1))
  if ((last - first < 2000)); then
    first=$((high + 1))
    last=65535
  fi
  if ((last - first < 2000)); then
    first=10000
    last=65535
  fi
  local picked=0 tries=0
  while ((picked < count)); do
    if ((++tries > 10000)); then
      peers_say "found no free TCP port between $first and $last"
      return 1
    fi
    port=$((first + ((RANDOM << 15) | RANDOM) % (last - first + 1)))
    [ -z "${taken[$port]:-}" ] || continue
    taken[$port]=1
    echo "$port"
    picked=$((picked + 1))
  done
}

# peers_service_user ACCOUNT DIR: prints the account a server runs as. Run by root, the servers drop to
# their packages' system accounts, which must be able to reach DIR; otherwise (or when not root) they run
# as the caller and nothing is printed.
peers_service_user() {
  local account=$1 dir=$2
  [ "$(id -u)" -eq 0 ] || return 0
  id -u "$account" >/dev/null 2>&1 || return 0
  if setpriv --reuid="$account" --regid="$account" --clear-groups test -x "$dir"; then
    echo "$account"
  else
    peers_say "the $account account cannot reach $dir; running the server as root"
  fi
}

# peers_spawn PIDFILE LOG COMMAND...: runs COMMAND in the folder of LOG, in a session and process group of
# its own, so that stopping the group reaches every process it starts. PIDFILE receives the group id and
# the start time of its leader, which tells a reused id from ours.
peers_spawn() {
  local pidfile=$1 log=$2
  shift 2
  (cd "$(dirname "$log")" && exec setsid "$@" </dev/null >>"$log" 2>&1) &
  local pid=$!
  echo "$pid $(peers_start_time "$pid")" >"$pidfile"
}

# Prints the start time (in clock ticks since boot) of process PID, or nothing when it is gone.
peers_start_time() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
  stat=${stat##*) }
  local fields
  read -ra fields <<<"$stat"
  # Fields after the command name start with the state (field 3); the start time is field 22.
  echo "${fields[19]}"
}

# True while a process of group GROUP exists that has not exited (a zombie has exited: only its parent
# has not collected it yet).
peers_group_alive() {
  local group=$1 file stat state pgrp
  # Most often the leader still runs, which spares a look at every process.
  if read -r stat 2>/dev/null <"/proc/$group/stat"; then
    stat=${stat##*) }
    [ "${stat%% *}" = Z ] || return 0
  fi
  for file in /proc/[0-9]*/stat; do
    read -r stat 2>/dev/null <"$file" || continue
    stat=${stat##*) }
    read -r state _ pgrp _ <<<"$stat"
    # The leader counts even before it has made its group.
    [ "$pgrp" = "$group" ] || [ "$file" = "/proc/$group/stat" ] || continue
    [ "$state" != Z ] && return 0
  done
  return 1
}

# True while the group recorded in PIDFILE still runs.
peers_running() {
  local pidfile=$1 group started
  [ -s "$pidfile" ] || return 1
  read -r group started <"$pidfile"
  peers_group_alive "$group"
}

# peers_stop PIDFILE NAME: stops the group recorded in PIDFILE (peers_stop_group) and forgets it.
peers_stop() {
  local pidfile=$1 name=$2 group started now_started status=0
  [ -s "$pidfile" ] || return 0
  read -r group started <"$pidfile"
  now_started=$(peers_start_time "$group")
  # A leader with another start time is not ours: ours is gone and its id was given to a new process.
  if [ -z "$now_started" ] || [ "$now_started" = "$started" ]; then
    peers_stop_group "$group" "$name" || status=1
  fi
  rm -f "$pidfile"
  return $status
}

# peers_stop_group GROUP NAME: asks every process of GROUP to stop (SIGTERM, repeated every two seconds as
# a server still starting up may miss it), waits until all have exited, and kills them when they take
# longer than PEERS_STOP_TIMEOUT. Returns 1 when it had to kill.
peers_stop_group() {
  local group=$1 name=$2
  local deadline=$((SECONDS + PEERS_STOP_TIMEOUT)) next_signal=$SECONDS
  while peers_group_alive "$group"; do
    if ((SECONDS >= deadline)); then
      peers_say "$name did not stop within $PEERS_STOP_TIMEOUT s; killing it"
      kill -KILL -- "-$group" "$group" 2>/dev/null || true
      deadline=$((SECONDS + 5))
      while peers_group_alive "$group" && ((SECONDS < deadline)); do sleep 0.1; done
      return 1
    fi
    if ((SECONDS >= next_signal)); then
      kill -TERM -- "-$group" "$group" 2>/dev/null || true
      next_signal=$((SECONDS + 2))
    fi
    sleep 0.05
  done
  return 0
}

# A password for a test account: 24 hexadecimal digits from the kernel's random source.
peers_password() {
  od -An -N12 -tx1 /dev/urandom | tr -d ' \n'
}
