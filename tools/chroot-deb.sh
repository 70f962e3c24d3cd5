# shellcheck shell=bash disable=SC2154
# The `deb` action of tools/chroot-test.sh (sourced by it, with its root,
# package, skip, in_root, throwaway_copy and cleanup): the Debian package
# on a throwaway copy of the bare cached root, with its dependencies from the
# mirror.
[[ -f $package ]] || { echo "chroot-test: no package $package" >&2; exit 1; }
[[ -d $root ]] || skip "no bare $release root in $cache; make it first with: bash tools/chroot-test.sh make-fresh $release"
/usr/lib/apt/apt-helper download-file "$mirror/dists/$release/Release" "$(mktemp -u)" >/dev/null 2>&1 ||
  skip "cannot reach $mirror/dists/$release/Release for the package's dependencies"

throwaway_copy "$root.archives"
cp "$package" "$fresh/tmp/"
deb=/tmp/$(basename "$package")

echo "chroot-test: apt-get install $deb (dependencies from $mirror)"
in_root "$fresh" apt-get update -qq
in_root "$fresh" apt-get install -y -qq --no-install-recommends "$deb" >"$copy/install.log" ||
  { tail -n 30 "$copy/install.log"; echo "chroot-test: apt-get install failed" >&2; exit 1; }
echo "chroot-test: installed after $((SECONDS - started)) s: $(in_root "$fresh" dpkg-query -W octave octave-vesk | xargs)"

# pkg test returns nothing: its summary says whether anything failed.
home=/tmp/home
mkdir -p "$fresh$home"
in_root "$fresh" octave-cli --no-gui --no-init-file --no-history --eval "
  cd ('$home');
  pkg load vesk;
  if (isempty (strfind (which ('Vesk'), '/usr/lib/'))) error ('chroot-test: Vesk is not the installed one'); end
  printed = evalc ('pkg test vesk');
  summary = regexp (printed, 'PASS\\s+(\\d+)\\s+FAIL\\s+(\\d+)', 'tokens', 'once');
  if (numel (summary) != 2 || str2double (summary{1}) == 0 || str2double (summary{2}) > 0)
    disp (printed); error ('chroot-test: pkg test vesk did not pass');
  end
  printf ('chroot-test: Octave %s: pkg test vesk: PASS %s FAIL %s\\n', version (), summary{:});
  vesk_selftest;
"

files=$(in_root "$fresh" dpkg-query -L octave-vesk | while read -r file; do
  [[ -f $fresh$file || -L $fresh$file ]] && echo "$file"; done)
in_root "$fresh" apt-get purge -y -qq octave-vesk >>"$copy/install.log"
left=$(for file in $files; do [[ ! -e $fresh$file && ! -L $fresh$file ]] || echo "$file"; done)
! in_root "$fresh" dpkg-query -W octave-vesk >/dev/null 2>&1 ||
  { echo "chroot-test: dpkg still knows octave-vesk after apt-get purge" >&2; exit 1; }
[[ -z $left ]] || { echo "chroot-test: left after apt-get purge octave-vesk: $left" >&2; exit 1; }
echo "chroot-test: apt-get purge octave-vesk removed its $(wc -w <<<"$files") files"
echo "chroot-test: $(basename "$package") on a fresh $release done in $((SECONDS - started)) s"
