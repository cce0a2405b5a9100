#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the demo's TLS identity: a certificate authority and a certificate for 127.0.0.1 it
# signs, both valid for 20 years, and a spare key for the next certificate. A loopback-only
# demo identity, committed so every build is the same: its private keys are public. Run it
# only to replace the identity, then put the printed pins into deploy/demo.json. The
# authority's key is not kept: a later identity comes with an authority of its own.
set -euo pipefail
cd "$(dirname "$0")"
days=7300
openssl req -x509 -newkey rsa:2048 -nodes -days "$days" -subj "/CN=Kivora demo authority (loopback only)" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
    -keyout demo-ca.key -out demo-ca.crt
openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout server.key -out server.csr
openssl x509 -req -in server.csr -CA demo-ca.crt -CAkey demo-ca.key -CAcreateserial -days "$days" \
    -extfile <(printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n') \
    -out server.crt
rm -f server.csr demo-ca.srl demo-ca.key
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out spare.key
pin() { openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | openssl base64; }
echo "server key pin: $(openssl x509 -in server.crt -pubkey -noout | pin)"
echo "spare key pin:  $(openssl pkey -in spare.key -pubout | pin)"
