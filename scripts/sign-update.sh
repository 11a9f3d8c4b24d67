#!/usr/bin/env bash
# Signs an update information file for a release:
#   scripts/sign-update.sh PRIVATE_KEY.pem Update4.txt
# writes Update4.txt.sig beside it: the base64 Ed25519 signature of the file's
# exact bytes, which the updater checks with the public key of its settings
# (share/Update.ini [Update] PublicKey). A key pair is made with
#   openssl genpkey -algorithm ED25519 -out release-private.pem
# and its public key, as the setting wants it, is printed by
#   openssl pkey -in release-private.pem -pubout -outform DER | tail -c 32 | base64
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 PRIVATE_KEY.pem INFORMATION_FILE" >&2
  exit 2
fi
key=$1
info=$2
[ -f "$key" ] || { echo "no key file: $key" >&2; exit 1; }
[ -f "$info" ] || { echo "no information file: $info" >&2; exit 1; }
signature=$(openssl pkeyutl -sign -rawin -inkey "$key" -in "$info" | base64 -w0)
printf '%s\n' "$signature" > "$info.sig.tmp"
mv "$info.sig.tmp" "$info.sig"
echo "signed: $info.sig"
