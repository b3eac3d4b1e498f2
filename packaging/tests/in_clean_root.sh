#!/usr/bin/env bash
# Run by mmdebstrap once the fresh root $1 is in place: installs the package
# $PACKAGE_FILE there with apt, as a user of a plain Debian system does, and
# then, from inside the root, runs the check $TEXTS_CHECK that every stored
# text is seen whole, at scale 1 and 2, and starts each installed program on
# the desktop of $DISPLAY until its window shows, Vandrel's with its own
# icon at each of its sizes.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../tools/desktop-lib.sh
source "$DESKTOP_LIB"

root=$1
# A command run inside the root with an environment of its own alone.
in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
}
installed() { dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Package}\n' | sort; }

package=/tmp/$(basename "$PACKAGE_FILE")
cp "$PACKAGE_FILE" "$root$package"
in_root DEBIAN_FRONTEND=noninteractive apt-get install --yes "$package" ||
  fail "apt-get could not install the package"

# The check's one addition, the toolkit's test library, must bring nothing
# else, a font least of all.
before=$(installed)
in_root DEBIAN_FRONTEND=noninteractive apt-get install --yes --no-install-recommends libqt6test6 >/dev/null
added=$(comm -13 <(echo "$before") <(installed))
[[ "$added" == libqt6test6 ]] || fail "the check's library brought more than itself: $added"

cp "$TEXTS_CHECK" "$root/tmp/texts_seen_whole_check"
for scale in 1 2; do
  in_root QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale /tmp/texts_seen_whole_check ||
    fail "a stored text is not seen whole at scale $scale"
done

for program in morlingo vandrel quobbin; do
  case "$program" in
    morlingo) title="Text formatieren" ;;
    vandrel) title=Form1 ;;
    quobbin) title=" Hallo Leute" ;;
  esac
  # chroot and env each become the next, so that the pid is the program's.
  start_program chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 \
    DISPLAY="$DISPLAY" "/usr/bin/$program"
  wait_for "$program's window \"$title\"" window_titled "$title"
  if [[ $program == vandrel ]]; then
    # Its own icon files, found where the package put them.
    sizes=$(window_icon "$(window_titled "$title")" | icon_images | cut -d' ' -f1 | sort -n | xargs)
    [[ "$sizes" == "16 24 32 48 64 128" ]] ||
      fail "vandrel's window icon from the clean root has the sizes '$sizes', not its six"
  fi
  kill "$program_pid"
  wait "$program_pid" || true
  echo "$program started from the clean root and showed its window \"$title\""
done
