#!/usr/bin/env bash
# `make install` then `make uninstall` in a temporary home: the bundles, the desktop entry
# (with its French name and comment), the icon and the launcher's autostart entry come and
# go; the configuration and the user's other autostart entries stay.
set -euo pipefail
scripts=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config"
unset XDG_DATA_HOME
mkdir -p "$HOME" "$tmp/build/manager/Lumarel.app" "$tmp/build/launcher/LMLauncher.app" "$XDG_CONFIG_HOME/autostart"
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

# What the Manager's first-start question writes, another entry of the user's, the configuration.
cat > "$XDG_CONFIG_HOME/autostart/00000100-launch_lmlauncher.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Launch LMLauncher
Exec="$HOME/Applications/LMLauncher.app/LMLauncher"
X-Lumarel-Target=$HOME/Applications/LMLauncher.app
ENTRY
cat > "$XDG_CONFIG_HOME/autostart/00000200-editor.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Editor
Exec=/usr/bin/editor
ENTRY
echo '{"loginSets":{}}' > "$XDG_CONFIG_HOME/Lumarel.json"

"$scripts/uninstall-bundles" >/dev/null
for f in "$HOME/Applications/Lumarel.app" "$HOME/Applications/LMLauncher.app" "$entry" "$icon" \
         "$XDG_CONFIG_HOME/autostart/00000100-launch_lmlauncher.desktop"; do
  [ ! -e "$f" ] || fail "left behind: $f"
done
[ -f "$XDG_CONFIG_HOME/autostart/00000200-editor.desktop" ] || fail "removed another autostart entry"
[ -f "$XDG_CONFIG_HOME/Lumarel.json" ] || fail "removed the configuration"

# Nothing left to remove: a second run succeeds and changes nothing.
"$scripts/uninstall-bundles" >/dev/null || fail "second uninstall failed"
echo "ok"
