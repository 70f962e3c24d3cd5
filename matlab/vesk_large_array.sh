#!/bin/bash
# vesk_large_array.sh: vesk_large over shares of the blocks of one image on a
# Slurm cluster, as two job arrays of N tasks each.
#
#   bash vesk_large_array.sh INPUT_FILE OUTPUT_FOLDER N [SBATCH_OPTION...]
#
# submits both arrays and prints their job ids:
#   1. counts: task K runs vesk_large(INPUT_FILE, OUTPUT_FOLDER,
#      'Shard', [K N], 'Pass', 'counts'): the level counts of the K-th share
#      of the blocks (a contiguous run of them), kept in
#      OUTPUT_FOLDER/.NAME.vesk_large/counts-K-of-N.mat;
#   2. maps, submitted with --dependency=afterok on the first, so it starts
#      only once every task of the first has ended well: task K runs
#      'Pass', 'maps': sums the N shares' counts and writes its share's blocks
#      into the one output of each map, tiles at their places. The task that
#      finds every block written renames the outputs to their final names
#      and writes the distribution, the level and the overviews.
# SBATCH_OPTION...: more sbatch options for both arrays, such as
# --partition=long or --time=2:00:00.
#
# Requeue and resubmission: both arrays may be requeued (#SBATCH --requeue
# below). A requeued task of the first array goes on from its share's last
# saved counts (saved every 5 seconds, so at most 5 seconds of counting are
# done again) and does nothing once its share is counted; a task of the
# second writes only the blocks no task has recorded as written. Submitting
# both arrays again (the same arguments) after a failure computes only what
# is missing; after a complete run it changes nothing.
#
# Environment (sbatch passes the submitting shell's):
#   VESK_HOST            octave (default): octave-cli --eval; matlab: matlab -batch
#   VESK_PATH            folders, separated by ':', put on the path with
#                        addpath: the folder of Vesk, Vesk2, vesk_large and
#                        vesk_tiff. Unset: in Octave the installed package
#                        is loaded (pkg load vesk); MATLAB uses its own path.
#   VESK_LARGE_OPTIONS   more name-value pairs for vesk_large, as M code,
#                        for example "'BlockSize', [2048 2048], 'Kinds', {'double', 'uint8'}"
#   OCTAVE, MATLAB       the programs (default octave-cli, matlab)
# Slurm writes a task's output to slurm-JOBID_K.out (--output to change it).
#
#SBATCH --job-name=vesk_large
#SBATCH --requeue
#SBATCH --open-mode=append
set -eu

usage='usage: bash vesk_large_array.sh INPUT_FILE OUTPUT_FOLDER N [SBATCH_OPTION...]'
if [ $# -lt 3 ]; then
  echo "$usage" >&2
  exit 2
fi
input=$1
output=$2
shares=$3
shift 3
case $shares in
  '' | *[!0-9]* | 0)
    echo "vesk_large_array.sh: N must be a whole number of at least 1, not $shares" >&2
    exit 2
    ;;
esac

if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  # Submitting: this script itself, twice, with the pass in the environment.
  script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
  first=$(VESK_LARGE_PASS=counts sbatch --parsable --array="1-$shares" "$@" \
          "$script" "$input" "$output" "$shares")
  first=${first%%;*}
  second=$(VESK_LARGE_PASS=maps sbatch --parsable --array="1-$shares" \
           --dependency="afterok:$first" "$@" "$script" "$input" "$output" "$shares")
  second=${second%%;*}
  echo "$first $second"
  exit 0
fi

pass=${VESK_LARGE_PASS:-}
if [ "$pass" != counts ] && [ "$pass" != maps ]; then
  echo "vesk_large_array.sh: VESK_LARGE_PASS must be counts or maps (set by the submission)" >&2
  exit 2
fi
host=${VESK_HOST:-octave}
if [ "$host" != octave ] && [ "$host" != matlab ]; then
  echo "vesk_large_array.sh: VESK_HOST must be octave or matlab, not $host" >&2
  exit 2
fi
share=$((SLURM_ARRAY_TASK_ID - ${SLURM_ARRAY_TASK_MIN:-1} + 1))

# TEXT as an M character vector: in single quotes, its quotes doubled.
m_text() {
  printf "'%s'" "$(printf '%s' "$1" | sed "s/'/''/g")"
}

setup=
if [ "$host" = octave ]; then
  setup='crash_dumps_octave_core(false);'
fi
if [ -n "${VESK_PATH:-}" ]; then
  setup="$setup addpath($(m_text "$VESK_PATH"));"
elif [ "$host" = octave ]; then
  setup="$setup pkg load vesk;"
fi
arguments="$(m_text "$input"), $(m_text "$output"), 'Shard', [$share $shares], 'Pass', '$pass'"
if [ -n "${VESK_LARGE_OPTIONS:-}" ]; then
  arguments="$arguments, $VESK_LARGE_OPTIONS"
fi
code="$setup vesk_large($arguments);"

echo "vesk_large_array.sh: $pass, task $SLURM_ARRAY_TASK_ID of job ${SLURM_ARRAY_JOB_ID:-?}" \
  "(restart ${SLURM_RESTART_COUNT:-0}) on $(uname -n): $code"
if [ "$host" = octave ]; then
  exec "${OCTAVE:-octave-cli}" --no-gui --quiet --no-history --eval "$code"
fi
exec "${MATLAB:-matlab}" -batch "$code"
