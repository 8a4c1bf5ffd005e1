#pragma once

#include <QString>

// The stored form of a remembered password: AES-128-CBC of its UTF-16LE bytes with a zero IV and
// PKCS#7 padding, in Base64 without line breaks. The key is the first 16 bytes of the SHA-256 of
// the pass phrase's UTF-16LE bytes. An empty text stays empty.
QString CifrarConFrase(const QString &texto, const QString &frase);

// The reverse; a text that does not decipher under the pass phrase fails with ESistema.
QString DescifrarConFrase(const QString &texto, const QString &frase);
