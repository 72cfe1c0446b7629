#!/usr/bin/env bash
# `make install` then `make uninstall` in a temporary home (whose path holds a blank and a
# dollar sign): the bundles, the desktop entry (with its French name and comment), the icon,
# the launcher's autostart entry and the folders install made come and go; the
# configuration, the user's other autostart entries (also those that only bear the
# launcher's name or run another copy of it) and folders that hold anything else stay.
# Then a home holding "%", and `make run`'s script.
set -euo pipefail
scripts=$1
entry_start=$2  # the build's lumarel-entry-start
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/my \$home" XDG_CONFIG_HOME="$tmp/my \$home/.config"
unset XDG_DATA_HOME
mkdir -p "$HOME" "$tmp/build/manager/Lumarel.app" "$tmp/build/launcher/LMLauncher.app" "$tmp/build/platform" \
  "$XDG_CONFIG_HOME/autostart"
cp "$entry_start" "$tmp/build/platform/"
printf '#!/bin/sh\n' > "$tmp/build/manager/Lumarel.app/Lumarel"
printf '#!/bin/sh\n' > "$tmp/build/launcher/LMLauncher.app/LMLauncher"
chmod +x "$tmp/build/manager/Lumarel.app/Lumarel" "$tmp/build/launcher/LMLauncher.app/LMLauncher"

fail() { echo "FAIL: $*" >&2; exit 1; }

"$scripts/install-bundles" "$tmp/build" >/dev/null
entry="$HOME/.local/share/applications/lumarel.desktop"
icon="$HOME/.local/share/icons/hicolor/scalable/apps/lumarel.svg"
for f in "$HOME/Applications/Lumarel.app/Lumarel" "$HOME/Applications/LMLauncher.app/LMLauncher" "$entry" "$icon"; do
  [ -e "$f" ] || fail "not installed: $f"
done
grep -qx 'Name\[fr\]=Lumarel' "$entry" || fail "no Name[fr]"
grep -q '^Comment\[fr\]=Ouvre les applications' "$entry" || fail "no Comment[fr]"

# Autostart entries: the file name, whether uninstall removes it, and its body.
launcher="$HOME/Applications/LMLauncher.app/LMLauncher"
quoted=$(printf '%s' "$launcher" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g')  # quoted as in Exec
declare -A removed=(
  # What the Manager's first-start question writes.
  [00000100-launch_lmlauncher.desktop]=yes
  # Switched off by the user.
  [00000150-off.desktop]=yes
  # Only the launcher's names, running other programs.
  [00000200-editor.desktop]=no
  [00000300-named.desktop]=no
  # Another copy of the launcher.
  [00000400-other-copy.desktop]=no
  # The installed launcher in an action only: the entry runs another program.
  [00000500-action.desktop]=no
)
cat > "$XDG_CONFIG_HOME/autostart/00000100-launch_lmlauncher.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Launch LMLauncher
$("$entry_start" "$launcher")
X-Lumarel-Target=$HOME/Applications/LMLauncher.app
ENTRY
cat > "$XDG_CONFIG_HOME/autostart/00000150-off.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Starter
Exec= "$quoted"
X-GNOME-Autostart-enabled=false
Hidden=true
ENTRY
cat > "$XDG_CONFIG_HOME/autostart/00000200-editor.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Editor
Exec=/usr/bin/editor
ENTRY
cat > "$XDG_CONFIG_HOME/autostart/00000300-named.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Launch LMLauncher
Exec=/usr/local/bin/my-starter --LMLauncher.app/LMLauncher
X-Lumarel-Target=/opt/LMLauncher.app
ENTRY
cat > "$XDG_CONFIG_HOME/autostart/00000400-other-copy.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=LMLauncher
Exec="/opt/LMLauncher.app/LMLauncher"
ENTRY
cat > "$XDG_CONFIG_HOME/autostart/00000500-action.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Tool
Exec=/usr/bin/tool
Actions=launch;

[Desktop Action launch]
Name=Launch
Exec="$quoted"
ENTRY
echo '{"loginSets":{}}' > "$XDG_CONFIG_HOME/Lumarel.json"

"$scripts/uninstall-bundles" >/dev/null
for f in "$HOME/Applications/Lumarel.app" "$HOME/Applications/LMLauncher.app" "$entry" "$icon"; do
  [ ! -e "$f" ] || fail "left behind: $f"
done
for name in "${!removed[@]}"; do
  if [ "${removed[$name]}" = yes ]; then
    [ ! -e "$XDG_CONFIG_HOME/autostart/$name" ] || fail "launcher entry left behind: $name"
  else
    [ -f "$XDG_CONFIG_HOME/autostart/$name" ] || fail "removed another autostart entry: $name"
  fi
done
[ -f "$XDG_CONFIG_HOME/Lumarel.json" ] || fail "removed the configuration"
# The folders install made, now empty, are gone; the data folder above them stays.
for d in "$HOME/Applications" "$HOME/.local/share/applications" "$HOME/.local/share/icons"; do
  [ ! -e "$d" ] || fail "empty folder left behind: $d"
done
[ -d "$HOME/.local/share" ] || fail "removed the data folder"

# Nothing left to remove: a second run succeeds and changes nothing.
"$scripts/uninstall-bundles" >/dev/null || fail "second uninstall failed"

# Folders that hold something else stay, with what they hold.
"$scripts/install-bundles" "$tmp/build" >/dev/null
mkdir -p "$HOME/Applications/Other.app" "$HOME/.local/share/icons/hicolor/48x48/apps"
touch "$HOME/.local/share/applications/other.desktop"
"$scripts/uninstall-bundles" >/dev/null
for d in "$HOME/Applications/Other.app" "$HOME/.local/share/applications/other.desktop" \
         "$HOME/.local/share/icons/hicolor/48x48/apps"; do
  [ -e "$d" ] || fail "removed something of the user's: $d"
done
[ ! -e "$HOME/.local/share/icons/hicolor/scalable" ] || fail "empty icon folder left behind"
[ ! -e "$HOME/Applications/LMLauncher.app" ] || fail "bundle left behind"

# A home whose path holds a "%": the Manager's desktop entry loads in GIO and starts the
# Manager through "gio launch" and dex, and uninstall finds the launcher's autostart entry that
# the Manager writes there.
export HOME="$tmp/100% home" XDG_CONFIG_HOME="$tmp/100% home/.config"
printf '#!/bin/sh\ntouch "%s/manager-ran"\n' "$tmp" > "$tmp/build/manager/Lumarel.app/Lumarel"
"$scripts/install-bundles" "$tmp/build" >/dev/null
entry="$HOME/.local/share/applications/lumarel.desktop"
for start in "gio launch" dex; do
  rm -f "$tmp/manager-ran"
  $start "$entry" >/dev/null 2>&1 || fail "$start does not launch the desktop entry: $(grep -E '^(Exec|Path)=' "$entry")"
  for _ in $(seq 100); do [ -e "$tmp/manager-ran" ] && break; sleep 0.05; done
  [ -e "$tmp/manager-ran" ] || fail "$start did not start the Manager: $(grep -E '^(Exec|Path)=' "$entry")"
done
mkdir -p "$XDG_CONFIG_HOME/autostart"
cat > "$XDG_CONFIG_HOME/autostart/i-launch_lmlauncher.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Launch LMLauncher
$("$entry_start" "$HOME/Applications/LMLauncher.app/LMLauncher")
ENTRY
grep -q '^Path=' "$XDG_CONFIG_HOME/autostart/i-launch_lmlauncher.desktop" || fail "the launcher's entry names its program in Exec"
"$scripts/uninstall-bundles" >/dev/null
[ ! -e "$HOME/Applications" ] || fail "bundles left behind under a home with %"
[ ! -e "$XDG_CONFIG_HOME/autostart/i-launch_lmlauncher.desktop" ] || fail "launcher entry left behind under a home with %"

# make run: without a display it says how to get one and installs nothing; with one it
# installs as make install does and starts the installed Manager.
export HOME="$tmp/run home" XDG_CONFIG_HOME="$tmp/run home/.config"
mkdir -p "$HOME"
printf '#!/bin/sh\nprintf "%%s" "$0" > "%s/manager-ran"\n' "$tmp" > "$tmp/build/manager/Lumarel.app/Lumarel"
rm -f "$tmp/manager-ran"
if message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$scripts/run-manager" "$tmp/build" 2>&1); then
  fail "run-manager ran without a display"
fi
[[ "$message" == *"xvfb-run -a make run"* ]] || fail "no word about a virtual display: $message"
[ ! -e "$HOME/Applications" ] && [ ! -e "$tmp/manager-ran" ] || fail "run-manager installed or started without a display"
QT_QPA_PLATFORM=offscreen "$scripts/run-manager" "$tmp/build" >/dev/null || fail "run-manager failed"
[ "$(cat "$tmp/manager-ran")" = "$HOME/Applications/Lumarel.app/Lumarel" ] ||
  fail "run-manager did not start the installed Manager: $(cat "$tmp/manager-ran")"
[ -x "$HOME/Applications/LMLauncher.app/LMLauncher" ] && [ -f "$HOME/.local/share/applications/lumarel.desktop" ] ||
  fail "run-manager did not install as make install does"
"$scripts/uninstall-bundles" >/dev/null

# A home given with a closing "/": uninstall finds the launcher's entry, which names the
# program without the doubled slash.
export HOME="$tmp/plain/" XDG_CONFIG_HOME="$tmp/plain/.config"
mkdir -p "$XDG_CONFIG_HOME/autostart"
"$scripts/install-bundles" "$tmp/build" >/dev/null
cat > "$XDG_CONFIG_HOME/autostart/00000100-launch_lmlauncher.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Launch LMLauncher
Exec="$tmp/plain/Applications/LMLauncher.app/LMLauncher"
ENTRY
"$scripts/uninstall-bundles" >/dev/null
[ ! -e "$tmp/plain/Applications/LMLauncher.app" ] || fail "bundle left behind under a home ending in /"
[ ! -e "$XDG_CONFIG_HOME/autostart/00000100-launch_lmlauncher.desktop" ] ||
  fail "launcher entry left behind under a home ending in /"
echo "ok"
