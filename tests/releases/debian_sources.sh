# Debian's source packages, fetched by apt-get source through a private apt
# configuration kept in the cache (the system's apt sources are not changed).
# Sourced by test-ocaml.sh and by tests/zarith_face/zarith_tests/run.sh,
# which set $cache, $sources and $logs and define say, die and need.  The
# apt configuration adds the deb-src lines of the running release.

apt_dir=$cache/apt
apt_options() {
  printf '%s\n' -o "Dir::Etc::SourceList=$apt_dir/sources.list" \
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" \
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" \
    -o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)"
}

prepare_apt() {
  [ -f "$apt_dir/ready" ] && return 0
  need apt-get apt
  need dpkg-source dpkg-dev
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || die "cannot tell the Debian release from /etc/os-release; Debian's source packages are needed"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  # Signed by Debian's archive key, as the system's own sources are.
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  [ -f "$keyring" ] || die "$keyring is missing (Debian package: debian-archive-keyring)"
  printf 'deb-src [signed-by=%s] http://deb.debian.org/debian %s main\n' "$keyring" "$codename" \
    > "$apt_dir/sources.list"
  say "fetching Debian's source index for $codename (private apt configuration in $apt_dir)"
  local -a opts; mapfile -t opts < <(apt_options)
  if ! apt-get "${opts[@]}" -qq update > "$logs/apt-update.log" 2>&1; then
    sed 's/^/  /' "$logs/apt-update.log" >&2
    die "apt-get update of the deb-src index failed: is deb.debian.org reachable?"
  fi
  touch "$apt_dir/ready"
}

# fetch_debian PACKAGE: leaves PACKAGE's .dsc and archives in $sources/debian.
fetch_debian() {
  local package=$1
  mkdir -p "$sources/debian"
  if ls "$sources/debian/${package}_"*.dsc >/dev/null 2>&1; then return 0; fi
  prepare_apt
  say "fetching the Debian source package $package"
  local -a opts; mapfile -t opts < <(apt_options)
  if ! (cd "$sources/debian" && apt-get "${opts[@]}" -qq source --download-only "$package") \
       > "$logs/apt-source-$package.log" 2>&1; then
    sed 's/^/  /' "$logs/apt-source-$package.log" >&2
    rm -f "$sources/debian/${package}_"*.dsc
    die "cannot fetch the Debian source package $package (apt-get source $package)"
  fi
}

# unpack_debian PACKAGE DIR [OPTION]: the source tree, with Debian's patches
# (or without them, given --skip-patches).  apt checked the .dsc against the
# signed release index; dpkg-source checks the archives against the .dsc.
unpack_debian() {
  local dsc; dsc=$(ls "$sources/debian/${1}_"*.dsc | tail -1)
  dpkg-source ${3:-} -x "$dsc" "$2" >/dev/null
}
