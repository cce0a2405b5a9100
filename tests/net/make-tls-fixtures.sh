#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make-tls-fixtures.sh DIR: throw-away certificates for the TLS tests, made at build time. An
# authority, and under it a certificate for 127.0.0.1, an expired one and one for another host,
# all with one key; a self-signed certificate for 127.0.0.1 with the same key.
set -euo pipefail
dir=$1
mkdir -p "$dir"
cd "$dir"
rm -rf ca-db && mkdir ca-db && : > ca-db/index.txt && echo 01 > ca-db/serial
openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=Test authority" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
    -keyout ca.key -out ca.crt 2>/dev/null
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out peer.key 2>/dev/null
cat > ca.cnf <<CNF
[ca]
default_ca = test
[test]
database = ca-db/index.txt
serial = ca-db/serial
new_certs_dir = ca-db
certificate = ca.crt
private_key = ca.key
default_md = sha256
policy = any
unique_subject = no
copy_extensions = none
[any]
commonName = supplied
[leaf]
basicConstraints = CA:FALSE
extendedKeyUsage = serverAuth
subjectAltName = \$ENV::SAN
CNF
sign() { # name CN SAN start end
    openssl req -new -key peer.key -subj "/CN=$2" -out "$1.csr" 2>/dev/null
    SAN=$3 openssl ca -batch -config ca.cnf -extensions leaf -startdate "$4" -enddate "$5" \
        -in "$1.csr" -out "$1.crt" 2>/dev/null
    rm -f "$1.csr"
}
sign trusted 127.0.0.1 IP:127.0.0.1 20200101000000Z 20450101000000Z
sign expired 127.0.0.1 IP:127.0.0.1 20200101000000Z 20210101000000Z
sign wronghost wrong.example DNS:wrong.example 20200101000000Z 20450101000000Z
openssl req -x509 -key peer.key -days 3650 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
    -out selfsigned.crt 2>/dev/null
rm -rf ca-db ca.cnf
openssl x509 -in trusted.crt -pubkey -noout | openssl pkey -pubin -outform der |
    openssl dgst -sha256 -binary | openssl base64 > trusted.pin
