#!/bin/sh
# The Debian package of this build: cpack makes it, dpkg -x unpacks it into a scratch root, and
# there both programs answer --version from /usr/bin; the package holds the desktop entry, the
# icon, the commented Admin.ini (a conffile), the schema, the manual pages, the changelog and the
# copyright file, nothing in /opt, depends on every library the programs link, and nothing in it
# points into the build tree. Exits 77 (skipped) without the Debian tools.
set -eu
BUILD=$1
VERSION=$2
SOURCE=$3

for tool in cpack dpkg-deb dpkg readelf; do
  command -v "$tool" >/dev/null 2>&1 || { echo "sem $tool: teste pulado"; exit 77; }
done

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/caixa-pacote.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
FAILED=0
fail() { echo "FALHA: $*" >&2; FAILED=1; }

# given the package made from this build
if ! cpack --config "$BUILD/CPackConfig.cmake" -B "$SCRATCH/out" >"$SCRATCH/cpack.log" 2>&1; then
  cat "$SCRATCH/cpack.log" >&2
  echo "FALHA: cpack" >&2
  exit 1
fi
DEB=$(find "$SCRATCH/out" -maxdepth 1 -name "caixa_${VERSION}-*_*.deb" | head -n 1)
[ -n "$DEB" ] || { cat "$SCRATCH/cpack.log" >&2; echo "FALHA: nenhum caixa_${VERSION}-*_*.deb" >&2; exit 1; }

# when it is unpacked into a scratch root
ROOT=$SCRATCH/root
dpkg-deb -x "$DEB" "$ROOT"

# then both programs start from /usr/bin, and nothing goes to /opt
[ ! -e "$ROOT/opt" ] || fail "o pacote instala em /opt: $(find "$ROOT/opt" | sed "s|^$ROOT||" | tr '\n' ' ')"
for program in caixa caixa-relatorio; do
  bin=$ROOT/usr/bin/$program
  { [ -x "$bin" ] && [ ! -L "$bin" ]; } || { fail "$bin não é um executável"; continue; }
  got=$(env -i PATH=/usr/bin:/bin HOME="$SCRATCH" "$bin" --version 2>&1) || fail "$program --version saiu com erro"
  [ "$got" = "$program $VERSION" ] || fail "$program --version disse \"$got\", esperado \"$program $VERSION\""
  man=$ROOT/usr/share/man/man1/$program.1.gz
  gzip -dc "$man" 2>/dev/null | grep -q "^\.TH " || fail "falta a página de manual $man"
  if readelf -d "$bin" | grep -Eq '\((RPATH|RUNPATH)\)'; then
    fail "$program tem RPATH/RUNPATH: $(readelf -d "$bin" | grep -E 'RPATH|RUNPATH')"
  fi
  if grep -aqF "$BUILD" "$bin"; then fail "$program cita a pasta de compilação $BUILD"; fi
done
env -i PATH=/usr/bin:/bin "$ROOT/usr/bin/caixa-relatorio" --help | grep -q '^  diario --data' \
  || fail "caixa-relatorio --help não lista os comandos"

# the settings: with no Admin.ini beside them, the programs read the conffile in /etc
[ ! -e "$ROOT/usr/bin/Admin.ini" ] || fail "há um Admin.ini em /usr/bin"
cmp -s "$ROOT/etc/caixa/Admin.ini" "$SOURCE/packaging/Admin.ini" || fail "/etc/caixa/Admin.ini não é o exemplo"
cmp -s "$ROOT/usr/share/caixa/Admin.ini.exemplo" "$SOURCE/packaging/Admin.ini" \
  || fail "falta /usr/share/caixa/Admin.ini.exemplo"
dpkg-deb -I "$DEB" conffiles 2>/dev/null | grep -qx '/etc/caixa/Admin.ini' || fail "Admin.ini não é conffile"
# it holds passwords: 0640 in the package, and the postinst gives it to the group caixa
dpkg-deb -c "$DEB" | grep -E ' \./etc/caixa/Admin\.ini$' | grep -q '^-rw-r----- ' \
  || fail "/etc/caixa/Admin.ini não é 0640: $(dpkg-deb -c "$DEB" | grep Admin.ini)"
postinst=$(dpkg-deb -I "$DEB" postinst 2>/dev/null || true)
printf '%s\n' "$postinst" | grep -q 'addgroup --system caixa' || fail "o postinst não cria o grupo caixa"
printf '%s\n' "$postinst" | grep -q 'chmod 0640' || fail "o postinst não fecha o Admin.ini"
# every key the programs read is in the example, with its meaning on the lines above
keys=$(grep -oE '(local|geral|section), u"[A-Za-z0-9]+"' "$SOURCE/src/base/adminsettings.cpp" \
  | sed 's/.*u"\(.*\)"/\1/' | sort -u)
[ -n "$keys" ] || fail "nenhuma chave achada em adminsettings.cpp"
for key in $keys; do
  grep -Eq "^(; )?$key=" "$ROOT/etc/caixa/Admin.ini" || fail "a chave $key falta no Admin.ini de exemplo"
done

# the schema of a new store and the indexes of an existing one
cmp -s "$ROOT/usr/share/caixa/schema.sql" "$SOURCE/db/schema.sql" || fail "falta /usr/share/caixa/schema.sql"
cmp -s "$ROOT/usr/share/caixa/indexes.sql" "$SOURCE/db/indexes.sql" || fail "falta /usr/share/caixa/indexes.sql"
# the administrator's scripts: the audit trail and the store account's rights
for script in auditoria.sql contas.sql; do
  cmp -s "$ROOT/usr/share/caixa/$script" "$SOURCE/db/$script" || fail "falta /usr/share/caixa/$script"
done

# the desktop entry and its icon
desktop=$ROOT/usr/share/applications/caixa.desktop
if [ -f "$desktop" ]; then
  grep -qx 'Type=Application' "$desktop" || fail "caixa.desktop sem Type=Application"
  grep -qx 'Icon=caixa' "$desktop" || fail "caixa.desktop sem Icon=caixa"
  grep -q '^Exec=.*caixa caixa' "$desktop" || fail "caixa.desktop não abre o caixa"
else
  fail "falta $desktop"
fi
icon=$ROOT/usr/share/icons/hicolor/scalable/apps/caixa.svg
grep -q '<svg' "$icon" 2>/dev/null || fail "falta o ícone $icon"

# the changelog, whose newest entry is the package's version, and the copyright file
debversion=$(dpkg-deb -f "$DEB" Version)
changelog=$(gzip -dc "$ROOT/usr/share/doc/caixa/changelog.Debian.gz" 2>/dev/null | head -n 1)
[ "$changelog" = "caixa ($debversion) unstable; urgency=medium" ] \
  || fail "o changelog começa com \"$changelog\", não com a versão $debversion (packaging/changelog)"
grep -q '^Format: ' "$ROOT/usr/share/doc/caixa/copyright" 2>/dev/null || fail "falta /usr/share/doc/caixa/copyright"

# the control data: name, version, and a dependency for each library the programs link
[ "$(dpkg-deb -f "$DEB" Package)" = caixa ] || fail "o pacote não se chama caixa"
case "$debversion" in "$VERSION"-[0-9]*) ;; *) fail "a versão do pacote, $debversion, não é a $VERSION" ;; esac
depends=$(dpkg-deb -f "$DEB" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g')
echo "$depends" | grep -qx libqt6sql6-mysql || fail "Depends sem libqt6sql6-mysql"
for program in caixa caixa-relatorio; do
  for so in $(readelf -d "$ROOT/usr/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    owners=$(dpkg -S "*/$so" 2>/dev/null | sed 's/: .*//' | tr ',' '\n' | sed 's/:.*//; s/ //g' | sort -u)
    [ -n "$owners" ] || { fail "$so ($program) não vem de nenhum pacote instalado"; continue; }
    found=0
    for owner in $owners; do
      if echo "$depends" | grep -qx "$owner"; then found=1; fi
    done
    [ $found = 1 ] || fail "$program liga $so, do pacote $(echo $owners), que falta em Depends"
  done
done

if [ $FAILED = 0 ]; then echo "pacote $(basename "$DEB") conferido"; fi
exit $FAILED
