#!/usr/bin/env bash
# The build as a user installs it, run with the installed programs only:
#   InstalledProgramsTest.sh CMAKE BUILD MODULEDIR EXAMPLES DRIVER
# installs BUILD into a temporary prefix (outside the build), registers each
# server module of MODULEDIR (relative to the prefix) with the installed
# regsvr into a temporary registry, creates a database with the installed
# tarsis, and lets the installed wizard convert every file of every folder
# of EXAMPLES as the README walks a user through them, driven by the plugin
# DRIVER (copied out of the build first), after a first start from a copy
# of the install that is then removed. Every file converts without a
# refusal, and its parts and mults are in the database. Nothing the
# programs load, and no path they register, may lie in the build.
set -euo pipefail
cmake=$1 build=$2 moduledir=$3 examples=$4 driver=$5

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" \
  || { cat "$scratch/install.log" >&2; fail "cmake --install"; }
for file in bin/quillfen bin/regsvr bin/tarsis; do
  [ -x "$prefix/$file" ] || fail "$file is not installed"
done
[ "$(LC_ALL=C ls "$prefix/share/cadconversion")" = $'Quillfen.chm\ncatalog.csv' ] \
  || fail "share/cadconversion holds: $(ls "$prefix/share/cadconversion")"
# The server modules of the build (servers.txt), no test module among them.
built=$(xargs -n 1 basename <"$build/servers.txt" | LC_ALL=C sort)
installed=$(LC_ALL=C ls "$prefix/$moduledir")
[ "$installed" = "$built" ] || fail "$moduledir holds:
$installed
instead of:
$built"

# No RPATH of the install leads into the build (they are $ORIGIN-relative).
while IFS= read -r -d '' file; do
  if readelf -h "$file" >/dev/null 2>&1; then
    while IFS= read -r rpath; do
      case "$rpath" in
        "$build"*|*":$build"*) fail "$file has the RPATH $rpath into the build" ;;
      esac
    done < <(readelf -d "$file" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
  fi
done < <(find "$prefix" -type f -print0)

export VLMR_REGISTRY=$scratch/registry TARSIS_DATABASE=$scratch/tarsis.db \
       XDG_DATA_HOME=$scratch/data
unset LD_LIBRARY_PATH LD_PRELOAD
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$scratch/runtime"
  export XDG_RUNTIME_DIR=$scratch/runtime
fi

modules=("$prefix/$moduledir"/*.so)
[ -e "${modules[0]}" ] || fail "no server module in $moduledir"
for module in "${modules[@]}"; do
  "$prefix/bin/regsvr" "$module" || fail "regsvr $module"
done
if grep -rqF "$build" "$VLMR_REGISTRY"; then
  fail "the registry names the build: $(grep -rhF "$build" "$VLMR_REGISTRY" | head -n 3)"
fi
"$prefix/bin/tarsis" init || fail "tarsis init"

# The installed wizard with the user's hands: WIZARD LOG REPORT, the rest
# of the driver's settings in the environment (WizardDriver.cpp).
mkdir -p "$scratch/plugins/generic"
cp "$driver" "$scratch/plugins/generic/"
wizard() {
  QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH=$scratch/plugins QT_QPA_GENERIC_PLUGINS=wizarddriver \
    WIZARD_DRIVER_LOG=$2 WIZARD_DRIVER_REPORT=$3 WIZARD_DRIVER_FORBIDDEN=$build \
    "$1" || fail "$1 exited with $?"
  [ -f "$3" ] || fail "the wizard $1 was not driven (no report)"
}

# A first start from a copy of the install that is then removed (as a
# build folder or an earlier install is) keeps its help path in the
# profile; the installed wizard's F1 must still open its own help.
cp -a "$prefix" "$scratch/earlier"
WIZARD_DRIVER_FORMAT="DSTV For Tolvin Ver : 1.0" WIZARD_DRIVER_HELP=yes \
  WIZARD_DRIVER_FILES=$(printf '%s\n' "$examples"/dstv/*.nc1) \
  wizard "$scratch/earlier/bin/quillfen" "$scratch/earlier.log" "$scratch/earlier.report"
! grep '^fault' "$scratch/earlier.report" || fail "the first start went wrong"
rm -rf "$scratch/earlier"

# import_examples FOLDER CONVERTER JOB GROUP FILES ANSWERS [HELP]: the
# files (patterns in EXAMPLES/FOLDER) converted by the installed wizard
# with the converter, job and group typed (empty: from the files), the
# converter's dialogs answered (WIZARD_DRIVER_ANSWERS); with HELP the help
# is opened after the conversion. Every file converts, and the log says so.
imported=()
step=0
import_examples() {
  local folder=$1 converter=$2 job=$3 group=$4 patterns=$5 answers=$6 help=${7:-}
  local files=() list pattern file
  read -ra list <<<"$patterns"
  for pattern in "${list[@]}"; do
    for file in "$examples/$folder"/$pattern; do
      [ -f "$file" ] || fail "no file $folder/$pattern among the examples"
      files+=("$file")
    done
  done
  imported+=("${files[@]}")
  step=$((step + 1))
  local log=$scratch/$step.log report=$scratch/$step.report
  WIZARD_DRIVER_FORMAT=$converter WIZARD_DRIVER_JOB=$job WIZARD_DRIVER_GROUP=$group \
    WIZARD_DRIVER_FILES=$(printf '%s\n' "${files[@]}") WIZARD_DRIVER_ANSWERS=$answers \
    WIZARD_DRIVER_HELP=$help wizard "$prefix/bin/quillfen" "$log" "$report"
  # The dialogs answered, in the order of ANSWERS, then the conversion.
  local expected="" line
  while IFS= read -r line; do
    [ -n "$line" ] && expected+="dialog: ${line%%|*}"$'\n'
  done <<<"$answers"
  expected+=converted
  [ -n "$help" ] && expected+=$'\nhelp: sheet\nhelp: program'
  echo "$converter: $(paste -sd, "$report")"
  [ "$(cat "$report")" = "$expected" ] || fail "$converter: the wizard's report differs from:
$expected"
  log=$(tr -d '\r' <"$log")
  for file in "${files[@]}"; do
    grep -qxF "Converting File $file" <<<"$log" || fail "$converter: the log names no conversion of $file"
  done
  [ "$(grep -c '^File Completed$' <<<"$log")" = "${#files[@]}" ] && ! grep -q Aborted <<<"$log" \
    && [ "$(tail -n 1 <<<"$log")" = "CAD Conversion Completed" ] \
    || fail "$converter: the log does not show ${#files[@]} completed files:
$log"
}

# The README's walk-through: the DSTV parts before the bars whose pieces
# they are, one bar on a machine a new database does not know and one
# whose piece is listed under another job.
import_examples dstv "DSTV For Tolvin Ver : 1.0" "" "" "*.nc1" "" help
import_examples bar "DSTV Mult Ver : 1.0" EX1 BARS "C6X8.nc L4X3.nc W12X26.nc" "Mult Parts|201=EX1|204=G2
Change Mult Machine Name|202=PUNCH1"
import_examples tobrenn "Tobrenn Ver : 3.0" EX3 G3 "v3.0-*" ""
import_examples tobrenn "Tobrenn Ver : 2.0" EX3 G2 "v2.0-*" ""
import_examples tobrenn "Tobrenn Ver : 1.0" EX3 G1 "v1.0-*" ""
import_examples records Ferrick "" "" ferrick.txt ""
import_examples records "Ambrel (SDS)" "" "" ambrel.txt ""
import_examples records Tolvin "" "" tolvin.txt ""
import_examples dxf "Ostrane Ver : 1.0" "" "" "*.dxf" ""

# Every example file is imported above: a new folder or file is added here.
while IFS= read -r -d '' file; do
  printf '%s\n' "${imported[@]}" | grep -qxF "$file" \
    || fail "${file#"$examples"/} is not imported by this test"
done < <(find "$examples" -type f -print0)

# stored LISTING KEY...: each "job group mark" is in the installed tarsis's
# listing (parts or mults).
stored() {
  local listing key
  listing=$("$prefix/bin/tarsis" $1 list) || fail "tarsis $1 list"
  shift
  for key in "$@"; do
    grep -Eq "^${key// / +}( |$)" <<<"$listing" || fail "no '$key' in:
$listing"
  done
}
stored parts "EX1 G1 B101" "EX1 G1 A201" "EX1 G2 C301" \
  "EX3 G3 B31" "EX3 G3 C32" "EX3 G3 A33" "EX3 G2 B21" "EX3 G2 C22" "EX3 G2 A23" \
  "EX3 G1 B11" "EX3 G1 C12" "EX3 G1 A13" "EX2 G1 B201" "EX2 G1 P202" \
  "EX2 FER B1" "EX2 FER C1" "EX2 FER A1" "EX2 FER P1" "EX2 FER F1" \
  "EX2 AMB B1" "EX2 AMB C1" "EX2 AMB A1" "EX2 AMB P1" "EX2 AMB F1" \
  "EX2 TOL B1" "EX2 TOL C1" "EX2 TOL A1" "EX2 TOL P1" "EX2 TOL F1"
stored mults "EX1 BARS W12-1" "EX1 BARS L4-1" "EX1 BARS C6-1"
