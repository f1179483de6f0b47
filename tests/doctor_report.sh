# shellcheck shell=bash
# Sourced by the doctor's shell tests: reading its report.

# has OUTPUT LINE: the output holds that whole line.
has() { grep -qxF -- "$2" <<<"$1"; }

# same_file OUTPUT: the file stage 1 says the programs use is the file stage
# 2 loaded or failed on; with none, stage 2 loaded nothing.
same_file() {
  local used loaded
  used=$(sed -n 's/^\[1\] [^ ]*  찾는 곳 [^ ]* \([^:]*\): .* - \(프로그램과 맞음, 프로그램이 이 파일을 씁니다\|로더가 이 파일을 골라 불러오다 멈춥니다 (.*)\)$/\1/p' <<<"$1")
  loaded=$(sed -n 's/^\[2\] 통과  불러옴: //p; s/^\[2\] 실패  불러옴: \(.*\) - 그러나 .*/\1/p; s/^\[2\] 실패  불러올 수 없습니다: \([^:]*\): .*/\1/p' <<<"$1")
  if [ -n "$used" ]; then [ "$(wc -l <<<"$used")" = 1 ] && [ "$used" = "$loaded" ]; else ! grep -q '^\[2\] 통과' <<<"$1"; fi
}

# run COMMAND...: the doctor's report in $out and its status in $rc; every
# report is held to same_file.
inconsistent=()
run() {
  # shellcheck disable=SC2034 # read by the tests that source this
  out=$("$@")
  # shellcheck disable=SC2034
  rc=$?
  same_file "$out" || inconsistent+=("$*")
}

# The closing check of same_file over every report.
check_consistent() {
  expect "every report: the file stage 1 calls used is the file stage 2 loads" "$([ ${#inconsistent[@]} = 0 ]; echo $?)"
  for command in "${inconsistent[@]}"; do echo "  not the same file: $command"; done
}

# used_line PLACE FILE: stage 1's line for the file that the programs use.
used_line() { echo "[1] 통과  찾는 곳 $1 $2: ELF 64비트 x86-64 공유 라이브러리 - 프로그램과 맞음, 프로그램이 이 파일을 씁니다"; }

# loaded_by PROGRAM: the library file that the console program, run as
# PROGRAM, has its loader take (what signpad --version names).
loaded_by() { "$@" --version 2>/dev/null | sed -n 's/^zelkpos: //p'; }

# tried_last PROGRAM: the last file of the library's name that the loader
# tried for the console program, run as PROGRAM (LD_DEBUG=libs): the one it
# took, even where loading it then fails, crashes or hangs (stopped after 5 s).
tried_last() {
  LD_DEBUG=libs timeout 5 "$@" --version 2>&1 >/dev/null |
    sed -n 's/^ *[0-9]*:[[:space:]]*trying file=\(.*\/libzelkpos\.so\)$/\1/p' | tail -n 1
}
