#!/usr/bin/env bash
# The Windows program's HTTP client and mail under Wine, against servers on loopback: https
# with a certificate of a test authority (first untrusted, then trusted), https with a
# certificate for another host name, plain http, and SMTP with authentication. The server's
# certificate names localhost: Wine matches host names only against DNS names.
set -euo pipefail
cd "$(dirname "$0")/../.."

suite=build/windows/tests/framework_tests.exe
[ -f "$suite" ] || { echo "$suite is missing: build windows first" >&2; exit 1; }
/usr/bin/python3 -c 'import aiosmtpd' 2>/dev/null || { echo "python3-aiosmtpd is missing: scripts/install-deps.sh test" >&2; exit 1; }

export WINEDEBUG=-all WINEPREFIX="$PWD/build/wine" WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
folder=$(mktemp -d)
servers=""
trusted_key=""
cleanup() {
  [ -n "$servers" ] && kill "$servers" 2>/dev/null
  [ -n "$trusted_key" ] && wine reg delete "$trusted_key" /f >/dev/null 2>&1
  rm -rf "$folder"
}
trap cleanup EXIT

# The test authority and two server certificates it signs.
certificate() {  # name, subjectAltName
  openssl req -newkey rsa:2048 -nodes -keyout "$folder/$1.key" -subj "/CN=$1" -out "$folder/$1.csr" 2>/dev/null
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$2" >"$folder/$1.ext"
  openssl x509 -req -in "$folder/$1.csr" -CA "$folder/ca.pem" -CAkey "$folder/ca.key" -CAcreateserial \
    -days 2 -sha256 -extfile "$folder/$1.ext" -out "$folder/$1.pem" 2>/dev/null
}
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$folder/ca.key" -subj "/CN=RV test authority" -days 2 \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
  -out "$folder/ca.pem" 2>/dev/null
openssl x509 -in "$folder/ca.pem" -outform DER -out "$folder/ca.cer"
certificate server DNS:localhost,IP:127.0.0.1
certificate other DNS:other.invalid

# What the servers give: a text, and a body of more than one read that holds every byte.
mkdir -p "$folder/www"
printf '//Inceput update:V 8.7B9\r\n//Sfarsit update:V 8.7B9\r\n' >"$folder/www/update.txt"
/usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 1000)' >"$folder/www/large.bin"

/usr/bin/python3 tests/system/net_servers.py "$folder" &
servers=$!
for _ in $(seq 100); do [ -f "$folder/ports" ] && break; sleep 0.1; done
[ -f "$folder/ports" ] || { echo "the test servers did not start" >&2; exit 1; }
read -r https_port other_port http_port smtp_port <"$folder/ports"

# Makes the test authority a trusted root of the Wine prefix: a certificate entry of the
# machine's root store, whose value holds the certificate as its one property.
trust_authority() {
  local thumbprint blob
  thumbprint=$(openssl x509 -in "$folder/ca.pem" -noout -fingerprint -sha1 | cut -d= -f2 | tr -d :)
  blob=$(/usr/bin/python3 -c 'import struct, sys
der = open(sys.argv[1], "rb").read()
print((struct.pack("<III", 32, 1, len(der)) + der).hex())' "$folder/ca.cer")
  trusted_key="HKLM\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\$thumbprint"
  wine reg add "$trusted_key" /v Blob /t REG_BINARY /d "$blob" /f >/dev/null 2>&1
}

run_suite() {  # filter, then 1 when the test authority is trusted
  RV_TEST_HTTPS="https://localhost:$https_port" \
  RV_TEST_OTHER_HOST="https://localhost:$other_port" \
  RV_TEST_HTTP="http://127.0.0.1:$http_port" \
  RV_TEST_AUTHORITY_TRUSTED="${2:-0}" \
  RV_TEST_SMTP="127.0.0.1:$smtp_port" \
  RV_TEST_MAILBOX="$(winepath -w "$folder/mail")" \
  wine "$suite" --gtest_filter="$1" 2>&1 | tr -d '\r' | tee "$folder/log"
  grep -q '^\[  PASSED  \] [1-9]' "$folder/log" && ! grep -q 'SKIPPED\|FAILED' "$folder/log"
}
status=0
run_suite 'HttpClientTest.ACertificate*' || status=1
trust_authority
run_suite 'HttpClientTest.*:MailTest.*' 1 || status=1
wineserver --wait
exit "$status"
