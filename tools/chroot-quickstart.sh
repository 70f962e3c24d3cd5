# shellcheck shell=bash disable=SC2154
# The `quickstart` action of tools/chroot-test.sh (sourced by it, with its
# root, skip, in_root, make_root, throwaway_copy and cleanup): the README's
# Quick start as a newcomer meets it, on a throwaway copy of the bare cached
# Debian root, so that a package the scripts need and tools/install-deps.sh
# does not install fails here rather than on a user's machine.
#
# The newcomer has only git (apt-get install git, without recommends) and a
# fresh clone of this repository at its HEAD (committed work only: the clone
# is made from a bare repository holding HEAD, or the commit
# VESK_QUICKSTART_COMMIT names, e.g. one that leaves a package out). The
# copy has what any machine has: /sys, the host's resolv.conf and hosts, and
# the certificate authorities it trusts. In the clone, as root, each step
# must pass, in this order:
#   bash tools/demo.sh                       the first Quick start command (the
#                                            demo profile alone), one figure per
#                                            photograph
#   bash tools/install-deps.sh tests         what tools/test-all.sh runs first
#   the configure steps of build-release.sh, memcheck.sh and fuzz.sh
#                                            (VESK_CONFIGURE_ONLY=1): none of the
#                                            tests they register may be one left
#                                            out for a missing tool (MinGW-w64,
#                                            Wine, Octave, valgrind, the
#                                            workflow validator from npm, clang's
#                                            sanitizer runtime)
#   the Octave package, tools/build-deb.sh   dpkg-buildpackage with dh-octave,
#                                            the package's built-in tests
#   tools/check-deb.sh                       lintian, apt-get install, pkg test
#                                            vesk, autopkgtest, purge
#   testing/slurm/with_slurm.sh sinfo        the Slurm cluster of the Slurm suite
#                                            comes up (munge, slurm-wlm)
#   the Octave packages image and parallel load; debootstrap is there
# The archives apt downloads are kept in RELEASE-fresh.quickstart-archives
# for the next run; the whole output is in RELEASE-fresh.quickstart.log.
command -v git >/dev/null || skip "git is not installed here, to hand the repository in"
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse --verify -q "${VESK_QUICKSTART_COMMIT:-HEAD}^{commit}") ||
  skip "$repo is not a git clone with ${VESK_QUICKSTART_COMMIT:-HEAD}"
[[ -d $root ]] || make_root
/usr/lib/apt/apt-helper download-file "$mirror/dists/$release/Release" "$(mktemp -u)" >/dev/null 2>&1 ||
  skip "cannot reach $mirror/dists/$release/Release for the packages"

# One run at a time: apt locks the shared archives, and the log is one.
exec {running}>"$root.quickstart.lock"
flock "$running"
log=$root.quickstart.log
: >"$log"
throwaway_copy "$root.quickstart-archives"
# /sys with the cgroup tree under it, which slurmd reads at start; a slave
# copy, so that nothing mounted or unmounted in the copy reaches the host.
{ mount --rbind /sys "$fresh/sys" && mounts+=("$fresh/sys") && mount --make-rslave "$fresh/sys"; } ||
  skip "cannot bind-mount /sys here"
# What the newcomer clones: a bare repository holding that commit as main.
git init -q --bare -b main "$fresh/tmp/vesk.git"
git -C "$repo" push -q --no-verify "$fresh/tmp/vesk.git" "$commit:refs/heads/main"
# The certificate authorities this machine trusts, for npm's https where the
# network here intercepts it (ca-certificates, which npm pulls in, adds them).
if [[ -f /etc/ssl/certs/ca-certificates.crt ]]; then
  mkdir -p "$fresh/usr/local/share/ca-certificates"
  cp /etc/ssl/certs/ca-certificates.crt "$fresh/usr/local/share/ca-certificates/this-machine.crt"
fi
echo "chroot-test: the Quick start on a bare $release from a fresh clone of ${commit:0:12} (log: $log)"

# One step: its command in a login-like environment of the root (no
# DEBIAN_FRONTEND: the scripts set what they need), in the clone once made.
step() {
  local title=$1 began=$SECONDS
  shift
  echo "== $title" >>"$log"
  if ! in_root "$fresh" env -u DEBIAN_FRONTEND bash -c "set -euo pipefail; cd /root/vesk 2>/dev/null || cd /root; $*" \
      >>"$log" 2>&1 {running}>&-; then
    tail -n 40 "$log"
    echo "chroot-test: the Quick start on a bare $release failed at: $title (log: $log)" >&2
    exit 1
  fi
  echo "chroot-test: $title: passed in $((SECONDS - began)) s"
}

step "what a newcomer has: apt-get install git" \
  "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends git"
step "git clone" "git clone -q /tmp/vesk.git vesk"
step "bash tools/demo.sh" \
  "bash tools/demo.sh
   photographs=(data/*.png) figures=(build-demo/figures/*_contrast.png)
   ((\${#figures[@]} == \${#photographs[@]})) || { echo \"\${#figures[@]} figures\"; exit 1; }"
step "bash tools/install-deps.sh tests" "bash tools/install-deps.sh tests"
step "the configure steps of build-release.sh, memcheck.sh and fuzz.sh, no test left out" \
  "export VESK_CONFIGURE_ONLY=1
   bash tools/build-release.sh build && bash tools/memcheck.sh && bash tools/fuzz.sh
   for build in build build-memcheck; do
     ! ctest --test-dir \$build -N -V | grep -E 'Test command: .*(exit 77|not found)' || exit 1
   done"
step "the Octave package and bash tools/build-deb.sh" \
  "cmake --build build --target octave_package && bash tools/build-deb.sh build/vesk-*.tar.gz build-deb"
step "bash tools/check-deb.sh" "bash tools/check-deb.sh build-deb"
step "bash testing/slurm/with_slurm.sh sinfo" "bash testing/slurm/with_slurm.sh sinfo"
step "the Octave packages image and parallel, debootstrap" \
  "octave-cli --no-gui --norc --no-history --quiet --eval 'pkg load image; pkg load parallel' && command -v debootstrap"
echo "chroot-test: the Quick start on a bare $release done in $((SECONDS - started)) s"
