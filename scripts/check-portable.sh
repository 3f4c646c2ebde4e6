#!/usr/bin/env bash
# Fails when client code (src/, tests/, fuzz/) uses a POSIX-only header or call: the product runs
# on Windows. The demo server and the benchmarks are Linux tools and are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."

pattern='#\s*include\s*<(unistd\.h|sys/[a-z_/]+\.h|pthread\.h|dirent\.h|fcntl\.h|signal\.h|csignal|termios\.h|pwd\.h|grp\.h|dlfcn\.h|syslog\.h|poll\.h|netinet/[a-z_]+\.h|arpa/[a-z_]+\.h)>|(^|[^.>:A-Za-z_0-9])(::)?(fork|vfork|execv[pe]?|execl[pe]?|waitpid|kill|sigaction|signal|umask|getuid|geteuid|getpid|chmod|chown|symlink|readlink|mkfifo|pipe|dup2)\s*\('
files=$(git ls-files 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'fuzz/*.h' 'fuzz/*.cpp')
# shellcheck disable=SC2086
if found=$(grep -nE "$pattern" $files | grep -vE '//.*portable-ok'); then
  echo "POSIX-only code in the client:" >&2
  echo "$found" >&2
  exit 1
fi
echo "portable: ok"
